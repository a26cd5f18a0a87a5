/*
 * Hosts a quote grid as a child that fills the pane, and hands it the commands, board hints,
 * printing and alert changes. RegisterQuotePane ties the class name to MakeQuotePane; the
 * constructor then binds the commands and creates the grid, and resizeEvent keeps the grid at the
 * pane's size.
 */
#include "qelboardquote/quote_pane.h"

#include <QPaintEvent>
#include <QResizeEvent>

#include <cstring>

#include "qelboardcore/pane_symbols.h"
#include "strimble/search_box.h"

using namespace platform;

namespace {

WidgetWindow* MakeQuotePane(const CreateParams& params) { return new CQuotePane(params); }

}  // namespace

CQuotePane::CQuotePane(const CreateParams& params) : CModePaneWnd(params), m_grid(this) {
  setAttribute(Qt::WA_OpaquePaintEvent);  // the grid covers the pane
  RegisterCommands();
  m_grid.CreateGrid();
  // Focus given to the pane lands in the grid, so keys reach it without a click.
  setFocusProxy(&m_grid);
}

CQuotePane::~CQuotePane() { m_grid.Destroy(); }

void CQuotePane::RegisterCommands() {
  OnCommand(kCmdInsertSymbol, [this] { m_grid.InsertSymbolRow(); });
  OnUpdateCommand(kCmdInsertSymbol, [this](CCmdUI* ui) { ui->Enable(m_grid.CanInsert()); });
  OnCommand(kCmdDeleteSymbol, [this] { m_grid.DeleteCursorSymbol(); });
  OnUpdateCommand(kCmdDeleteSymbol, [this](CCmdUI* ui) { ui->Enable(m_grid.CanDelete()); });
  OnCommand(kCmdAlert, [this] { m_grid.OnAlert(); });
  OnUpdateCommand(kCmdAlert, [this](CCmdUI* ui) { ui->Enable(GetPaneData() != nullptr); });
  OnCommand(kCmdFind, [this] { m_grid.OnFind(); });
  OnUpdateCommand(kCmdFind, [this](CCmdUI* ui) { ui->Enable(m_grid.MayTakeSymbol(m_grid.GetCursorRow())); });
  // Empty on purpose: the typed text arrives with the SBN_ENTER notification below.
  OnCommand(kCmdSearchText, [] {});
  OnUpdateCommand(kCmdSearchText,
                  [this](CCmdUI* ui) { ui->Enable(m_grid.MayTakeSymbol(m_grid.GetCursorRow())); });
  OnNotify(kCmdSearchText, SBN_ENTER, [this](NMHDR* header, LRESULT* result) {
    const auto* box = reinterpret_cast<const NMSEARCHBOX*>(header);
    m_grid.OnSearchEnter(box->szText);
    *result = 0;
  });
}

// Hides and disables both of the frame's scroll bars; a pane without a frame has nothing to set.
void CQuotePane::SetupScrollBars(const Size*) {
  CQZPaneFrame* frame = GetPaneFrame();
  if (!frame) return;
  frame->BeginScrollBars();
  frame->ShowScrollBar(0, CQZPaneFrame::kHide | CQZPaneFrame::kDisable);
  frame->ShowScrollBar(1, CQZPaneFrame::kHide | CQZPaneFrame::kDisable);
  frame->EndScrollBars();
}

void CQuotePane::OnFirstLayout() {}

// The grid sees each hint first; the base class gets those for which it returns false.
void CQuotePane::OnDocUpdate(void* sender, int hint, void* hintObject) {
  if (!m_grid.OnBoardHint(hint, hintObject)) CModePaneWnd::OnDocUpdate(sender, hint, hintObject);
}

void CQuotePane::Draw(CDC* dc) {
  if (dc && dc->IsPrinting()) m_grid.PrintGrid(dc);
}

void CQuotePane::GetDisplayName(std::string* name) {
  name->clear();
  if (const tagQZIQuoteSymbol* symbol = m_grid.GetCursorSymbol()) {
    // The code is copied as four bytes, so the zeroed fifth byte ends the string.
    char code[5] = {};
    std::memcpy(code, symbol->code, 4);
    qel::GetSymbolDisplayText(name, code, FALSE);
  }
}

void CQuotePane::OnAlertStateChanged(const tagQZIQuoteSymbol* symbol) { m_grid.OnAlertStateChanged(symbol); }

// Nothing to paint, as the grid covers the pane.
void CQuotePane::paintEvent(QPaintEvent*) {}

void CQuotePane::resizeEvent(QResizeEvent* event) {
  CModePaneWnd::resizeEvent(event);
  m_grid.setGeometry(0, 0, width(), height());
}

LRESULT CQuotePane::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CModePaneWnd::DefWindowProc(message, wParam, lParam);
}

void RegisterQuotePane() {
  // The static's initialiser runs once, so repeated calls register the class and menu a single
  // time.
  static const bool registered = [] {
    RegisterWindowClass(CQuotePane::kClassName, MakeQuotePane);
    RegisterQuoteMenu();
    return true;
  }();
  (void)registered;
}
