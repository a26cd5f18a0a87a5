/*
 * Keeps the page of a price board between the user file and the views. OnNewDocument reads the
 * page, or builds a default one, and sees to it that it has a pane; OnSaveDocument writes it back.
 * In between, news from the shell is packed into a hint record and sent through UpdateBoard to the
 * views, which pass it to their panes. The zoomed state is taken out of the page on loading and
 * held apart, for the view to apply.
 */
#include "qelboardview/wq_doc.h"

#include <QApplication>
#include <exception>

#include "cormist/da32.h"
#include "folvane/qzdfstream.h"
#include "platform/screen.h"
#include "qelboardcore/page_file.h"
#include "qelboardpanes/board_hints.h"
#include "qelboardview/wq_view.h"
#include "qelshellcore/symbol_index.h"
#include "qelshellcore/user_files.h"

QZ_IMPLEMENT_SERIAL(CWQDoc, platform::CDocument, platform::kNoSchema)

namespace {

// A board always has a pane, or no frame could take a command.
void GiveOnePane(qel::CPageData& page) {
  if (page.GetPaneCount() > 0) return;
  auto pane = std::make_unique<qel::CPaneData>();
  // A page of 600 by 400 gives {2, 2, 598, 398}. At 4 or less in either direction the inset would
  // leave nothing, so the pane takes the whole page.
  const int inset = page.m_width > 4 && page.m_height > 4 ? 2 : 0;
  pane->m_rect = {inset, inset, page.m_width - inset, page.m_height - inset};
  page.InsertPane(-1, std::move(pane));
  page.m_activePane = 0;
}

// Tells a file that has a page which could not be read from one that has none. FindItem opens the
// stream on success, so it is closed again here.
bool HasPageItem(CUserFile& file) {
  if (!file.IsOpen()) return false;
  CQZDFStream stream;
  if (!file.FindItem(CUserFile::kItemPage, &stream)) return false;
  stream.Close();
  return true;
}

}  // namespace

CWQDoc::CWQDoc() = default;

CWQDoc::~CWQDoc() = default;

BOOL CWQDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  try {
    m_pPage = std::make_unique<qel::CPageData>();
  } catch (const std::exception& e) {
    _da32SetErrException(&e, __FILE__, __LINE__);
    return FALSE;
  }
  CUserFile& file = GetUserFile();
  if (!qel::ReadPage(file, *m_pPage)) {
    // The next save writes "Page": what could not be read is kept first.
    if (HasPageItem(file)) qel::KeepUnreadPage(file);
    // The default layout is built for the width of the screen.
    qel::InitDefaultPage(*m_pPage, platform::ScreenSize().cx);
    // Clears the error left by the failed read, since a default page is a valid outcome and the
    // document opens normally.
    _da32SetErrCode(0, __FILE__, __LINE__);
  }
  GiveOnePane(*m_pPage);
  // The page is handed on unzoomed, so its rectangles are laid out as a normal board first and the
  // zoom follows from the flag.
  m_bZoomedAtLoad = m_pPage->m_zoomed != 0 ? TRUE : FALSE;
  m_pPage->m_zoomed = 0;
  // Loaded when empty, so opening further boards doesn't read the index again.
  if (qel::GetSymbolIndex().GetCount() == 0) qel::GetSymbolIndex().Reload();
  return TRUE;
}

// The path is ignored; the page goes to the user file.
BOOL CWQDoc::OnSaveDocument(const char*) {
  if (!m_pPage) return FALSE;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const BOOL saved = qel::WritePage(GetUserFile(), *m_pPage);
  QApplication::restoreOverrideCursor();
  return saved;
}

// `sender` may be a view, which is skipped here, or a pane, which matches no view and is left for
// UpdatePanes to skip. Views of other kinds get the hint without sender or record.
void CWQDoc::UpdateBoard(void* sender, int hint, void* hintObject) {
  for (platform::CView* view : GetViews()) {
    if (view == sender) continue;
    if (auto* board = dynamic_cast<CWQView*>(view))
      board->UpdatePanes(sender, hint, hintObject);
    else
      view->OnUpdate(nullptr, hint, nullptr);
  }
}

void CWQDoc::NotifyHistoryData(const char* code, int period, BOOL success) {
  // The record lives on the stack and is passed by address, so receivers must copy what they want
  // to keep after the call.
  qelboard::HistoryDataHint record{code, period, success ? 1 : 0};
  UpdateBoard(nullptr, qelboard::kHintHistoryData, &record);
}

void CWQDoc::NotifyPageRead(const char* pageCode, int segment) {
  qelboard::SymbolResetHint record{qelboard::SymbolResetHint::kPage, pageCode, segment};
  UpdateBoard(nullptr, qelboard::kHintSymbolReset, &record);
}

void CWQDoc::NotifyQuoteReset(const tagQZIQuoteSymbol* quote) {
  qelboard::SymbolResetHint record{qelboard::SymbolResetHint::kQuote, quote, 0};
  UpdateBoard(nullptr, qelboard::kHintSymbolReset, &record);
}

// Null when there is no board view.
CWQDoc* GetPriceBoardDoc() {
  CWQView* view = GetPriceBoardView();
  return view ? view->GetBoardDocument() : nullptr;
}
