/*
 * Implements the base pane window that the pane kinds build on: painting, key and mouse routing,
 * font commands and the search box text. Input goes first to the owning frame, and what the frame
 * leaves goes to the search box or back to Qt. The view is reached through the frame, and either
 * may be missing, so each use checks for null. A paint erases the background, registers the
 * palette, calls Draw and releases the palette, in that order.
 */
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>

#include "bedrin/font_manager.h"
#include "platform/gdi_objects.h"
#include "platform/key_messages.h"
#include "platform/window_dc.h"
#include "qelboardcore/pane_symbols.h"
#include "qelboardpanes/pane_frame.h"
#include "qelshellcore/app_palette.h"
#include "qelshellcore/session_host.h"

using platform::LRESULT;
using platform::UINT;

namespace {

// Registered while the program's statics are set up, so the class can be made by name without a
// call to RegisterPaneClass.
const bool g_registered = platform::RegisterWindowClass(CModePaneWnd::kClassName, [](const platform::CreateParams& p) {
  return new CModePaneWnd(p);
});

}  // namespace

CModePaneWnd::CModePaneWnd(const platform::CreateParams& params) : CQZModePaneWnd(params) {
  (void)g_registered;
  // '+' and '-' held down arrive as one event with the count of the keys queued.
  setAttribute(Qt::WA_KeyCompression);
  // Control ids are the mode plus one, so id 3 records mode 2. The page's data thus follows the
  // kind of pane now shown.
  if (qel::CPaneData* data = GetPaneData()) data->m_mode = params.id - 1;
  CreateAppPalette(m_palette);

  OnCommand(kCmdLargeFont, [this] {
    // At the end of the size range nothing changes, and the views are not asked to lay out again.
    if (SetBoardFontSize(qel::BoardFont(), TRUE))
      if (CPaneFrame* frame = GetFrame(); frame && frame->GetView()) frame->GetView()->UpdatePanes(kHintFont);
  });
  OnCommand(kCmdSmallFont, [this] {
    if (SetBoardFontSize(qel::BoardFont(), FALSE))
      if (CPaneFrame* frame = GetFrame(); frame && frame->GetView()) frame->GetView()->UpdatePanes(kHintFont);
  });
  for (const UINT id : {UINT{kCmdLargeFont}, UINT{kCmdSmallFont}}) {
    OnUpdateCommand(id, [this, id](platform::CCmdUI* ui) {
      CPaneFrame* frame = GetFrame();
      CPaneView* view = frame ? frame->GetView() : nullptr;
      CPaneFrame* active = view ? view->GetActivePaneFrame() : nullptr;
      // Looks at the view's active pane, which need not be this one: while it shows news, both
      // font commands are disabled.
      const bool news = active && active->GetMode() == qel::kNewsMode;
      // With no place for the result, this only asks whether a step is possible.
      ui->Enable(!news && StepBoardFontSize(qel::BoardFont(), id == kCmdLargeFont, nullptr));
    });
  }
}

CModePaneWnd::~CModePaneWnd() = default;

CPaneFrame* CModePaneWnd::GetFrame() const { return dynamic_cast<CPaneFrame*>(GetPaneFrame()); }

CPaneView* CModePaneWnd::GetView() const {
  CPaneFrame* frame = GetFrame();
  return frame ? frame->GetView() : nullptr;
}

// Only the palette hint matters here. The repaint call draws at once instead of waiting for the
// event loop.
void CModePaneWnd::OnDocUpdate(void*, int hint, void*) {
  if (hint == kHintPalette) {
    platform::InvalidateRect(this);
    repaint();
  }
}

// Pairs with ReleasePalette: the view's GDI manager is given the address of m_palette, and
// paintEvent withdraws it after Draw.
void CModePaneWnd::RealizePalette(platform::CDC* dc) {
  dc->SelectPalette(&m_palette, !dc->IsPrinting());
  dc->RealizePalette();
  CPaneFrame* frame = GetFrame();
  if (CPaneView* view = frame ? frame->GetView() : nullptr)
    if (CQZGdiManager* gdi = view->GetGdiManager()) gdi->RegisterPalette(&m_palette);
}

void CModePaneWnd::ReleasePalette(platform::CDC*) {
  CPaneFrame* frame = GetFrame();
  if (CPaneView* view = frame ? frame->GetView() : nullptr)
    if (CQZGdiManager* gdi = view->GetGdiManager()) gdi->UnRegisterPalette();
}

void CModePaneWnd::Draw(platform::CDC*) {}

// Only activation writes to the search box, so a pane losing its place does not overwrite the new
// one's text. The focus stays where it is.
void CModePaneWnd::OnActivatePane(BOOL active) {
  if (!active) return;
  CPaneFrame* frame = GetFrame();
  CPaneView* view = frame ? frame->GetView() : nullptr;
  if (!view) return;
  std::string name;
  GetDisplayName(&name);
  view->SetSearchText(name, FALSE);
}

// Without pane data the name comes back empty rather than keeping the caller's old text.
void CModePaneWnd::GetDisplayName(std::string* name) {
  const qel::CPaneData* data = GetPaneData();
  if (!data) {
    name->clear();
    return;
  }
  qel::GetSymbolDisplayText(name, data->m_symbol, FALSE);
}

BOOL CModePaneWnd::EraseBackground(platform::CDC* dc, const platform::RECT* rect, platform::COLORREF colour) {
  CPaneFrame* frame = GetFrame();
  CPaneView* view = frame ? frame->GetView() : nullptr;
  CQZGdiManager* gdi = view ? view->GetGdiManager() : nullptr;
  if (!gdi) return FALSE;
  // The marker is replaced by the page's colour before the brush is fetched, so page data is
  // needed only in this case.
  if (colour == static_cast<platform::COLORREF>(-1)) {
    const qel::CPageData* page = view->GetPageData();
    if (!page) return FALSE;
    colour = page->m_colorSet.m_colors[0];
  }
  const platform::HBRUSH brush = gdi->GetBrush(colour);
  if (!brush) return FALSE;
  const platform::RECT area = rect ? *rect : platform::RECT{0, 0, width(), height()};
  dc->FillRect(area, brush);
  return TRUE;
}

BOOL CModePaneWnd::IsActivePane() const {
  CPaneFrame* frame = GetFrame();
  CPaneView* view = frame ? frame->GetView() : nullptr;
  return view && view->GetActivePaneFrame() == frame;
}

void CModePaneWnd::paintEvent(QPaintEvent* event) {
  platform::CPaintDC dc(this, event);
  // Comes before Draw, which paints over the background. Without a view nothing is erased, but the
  // painting goes on.
  EraseBackground(&dc, nullptr, GetBackgroundColour());
  RealizePalette(&dc);
  Draw(&dc);
  ReleasePalette(&dc);
}

void CModePaneWnd::keyPressEvent(QKeyEvent* event) {
  CPaneFrame* frame = GetFrame();
  const UINT repeat = static_cast<UINT>(std::max(event->count(), 1));
  const UINT flags = event->isAutoRepeat() ? 0x4000 : 0;
  if (const platform::WPARAM key = platform::VirtualKeyOf(event->key()); key && frame) {
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, so that key also counts as shifted.
    const UINT shift = (event->modifiers() & Qt::ShiftModifier) || event->key() == Qt::Key_Backtab ? 0x100 : 0;
    // A key the frame refuses goes on as text, so one press can reach the frame twice, first as a
    // key and then as a character.
    if (frame->OnPaneKey(platform::WM_KEYDOWN, static_cast<UINT>(key), repeat, flags | shift)) return;
  }
  ForwardTypedText(event);
}

void CModePaneWnd::ForwardTypedText(QKeyEvent* event) {
  CPaneFrame* frame = GetFrame();
  const UINT repeat = static_cast<UINT>(std::max(event->count(), 1));
  const UINT flags = event->isAutoRepeat() ? 0x4000 : 0;
  const QString text = event->text();
  if (text.isEmpty()) {
    QWidget::keyPressEvent(event);
    return;
  }
  // Only the first UTF-16 unit of the text is used.
  const QChar ch = text.at(0);
  if (frame && frame->OnPaneKey(platform::WM_CHAR, ch.unicode(), repeat, flags)) return;
  // Typing 7 puts "7" in the search box and moves the focus there, so the next characters are
  // typed into the box. Spaces and control characters are left to Qt.
  if (ch.isPrint() && !ch.isSpace() && frame && frame->GetView()) {
    frame->GetView()->SetSearchText(QString(ch).toStdString(), TRUE);
    return;
  }
  QWidget::keyPressEvent(event);
}

void CModePaneWnd::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    if (CPaneFrame* frame = GetFrame()) {
      const QPoint at = event->position().toPoint();
      // A non-zero answer means the frame used the click, and Qt's own handling is skipped.
      if (frame->OnPaneMouse(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, at.x(), at.y()) != 0) return;
    }
  QWidget::mousePressEvent(event);
}

void CModePaneWnd::contextMenuEvent(QContextMenuEvent* event) {
  CPaneFrame* frame = GetFrame();
  CPaneView* view = frame ? frame->GetView() : nullptr;
  if (!view) return;
  // Activation comes first because command states, such as those of the font commands, are worked
  // out from the active pane.
  view->ActivatePaneFrame(frame);
  view->ShowPaneMenu(frame, event->globalPos());
}

LRESULT CModePaneWnd::DefWindowProc(UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
  // A non-zero wParam means the data service is running. The message ends here and does not reach
  // the base class.
  if (message == qel::WM_DATASERVICE) {
    OnDataService(wParam != 0 ? TRUE : FALSE);
    return 0;
  }
  return CQZModePaneWnd::DefWindowProc(message, wParam, lParam);
}

void CModePaneWnd::OnAlertStateChanged(const tagQZIQuoteSymbol*) {}

// Panes that keep no symbol of the store have nothing to let go.
void CModePaneWnd::OnDataService(BOOL) {}
