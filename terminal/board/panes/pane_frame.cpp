/*
 * Ties one pane of a board to its CPaneData and turns keys, bar actions, commands and notices into
 * changes of what the pane shows. Create repairs the stored symbol and builds the alert watches
 * before the base frame makes the pane. Step keys, search text, menu commands and the find dialog
 * then meet in SelectSymbol, which writes the pane data and either has the view refresh or swaps
 * the pane through SetMode. History and the program-wide back-step flag serve Forward and
 * Backward. The frame does not own the data, which must stay valid while the frame lives.
 */
#include "qelboardpanes/pane_frame.h"

#include <QGuiApplication>
#include <QMouseEvent>

#include <algorithm>
#include <cstring>

#include "cormist/da32.h"
#include "platform/message_box.h"
#include "qelboardcore/pane_symbols.h"
#include "qelpickers/find_dlg.h"
#include "qelres/strings.h"
#include "qelboardpanes/board_hints.h"
#include "qelshellcore/session_host.h"
#include "qelshellcore/symbol_index.h"
#include "tessary/notify.h"
#include "tessary/tessary.h"

using platform::UINT;

namespace {

// The index is the pane mode: SetMode takes classes[mode], so the order has to match the mode
// constants and the last index has to agree with kLastPaneMode.
const char* const kPaneClasses[] = {"CInfoPagePane", "CChartPane", "CQuotePane", "CPriceVolumePane",
                                    "CTSPane",       "CPVHPane",   "CNewsPane"};

const bool g_registered = platform::RegisterWindowClass(CPaneFrame::kClassName, [](const platform::CreateParams& p)
                                                            -> platform::WidgetWindow* {
  auto* frame = new CPaneFrame(p.parent, p.createParam);
  // Create reports failure, which the constructor cannot. The frame is then deleted here, since
  // the caller gets null and has nothing to free.
  if (frame->Create()) return frame;
  delete frame;
  return nullptr;
});

// Clears the whole target, then copies at most one character less than its size, so the result
// stays terminated. Null gives an empty code. The clearing comes first, so code must not point
// into the target.
void CopyCode(char (&to)[qel::CPaneData::kSymbolSize], const char* code) {
  std::memset(to, 0, sizeof to);
  if (code) std::strncpy(to, code, sizeof to - 1);
}

bool IsQuote(const char* code) { return code && code[0] && TessaryGetQuoteSymbol(code) != nullptr; }

const tagQZIPageSymbol* PageOf(const char* code) { return code && code[0] ? TessaryGetPageSymbol(code) : nullptr; }

}  // namespace

CPaneFrame::CPaneFrame(QWidget* parent, void* createParam)
    : CQZPaneFrame(parent, createParam), m_pPaneData(static_cast<qel::CPaneData*>(createParam)) {
  (void)g_registered;
  // The handlers read the pane data when they run, so they can be registered before Create has
  // tested the pointer.
  RegisterCommands();
}

CPaneFrame::~CPaneFrame() {
  // The parent chain can still be walked here, because the QWidget part is destroyed after this
  // body.
  if (CPaneView* view = GetView()) view->OnPaneFrameDestroyed(this);
}

BOOL CPaneFrame::Create() {
  if (!m_pPaneData) return FALSE;  // a board frame stands on its pane's data
  // Comes before the base Create: the check gets the stored mode by pointer, and GetInitialMode
  // reads that mode when the pane is made.
  ValidatePaneSymbol();
  RebuildAlertWatches();
  if (!CQZPaneFrame::Create()) return FALSE;
  if (m_pPaneData->m_symbol[0]) AddHistory(m_pPaneData->m_symbol, m_pPaneData->m_subMode, m_pPaneData->m_mode);
  return TRUE;
}

int CPaneFrame::GetPaneClasses(const char* const** classes) const {
  *classes = kPaneClasses;
  return static_cast<int>(std::size(kPaneClasses));
}

int CPaneFrame::GetInitialMode() const {
  const int mode = m_pPaneData ? m_pPaneData->m_mode : 0;
  // A stored mode outside 0 to kLastPaneMode opens as mode 0, the first class in the table.
  return mode >= 0 && mode <= qel::kLastPaneMode ? mode : 0;
}

CPaneView* CPaneFrame::GetView() const {
  // Finds the view by walking up the parents, so a frame outside a view gets null and callers have
  // to test for it.
  for (QWidget* up = parentWidget(); up; up = up->parentWidget())
    if (auto* view = dynamic_cast<CPaneView*>(up)) return view;
  return nullptr;
}

BOOL CPaneFrame::OnPaneKey(UINT message, UINT key, UINT repeat, UINT) {
  if (message == platform::WM_KEYDOWN) {
    if (key == platform::VK_TAB) {
      if (CPaneView* view = GetView())
        view->ActivateNextPane((QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) ? TRUE : FALSE);
      return TRUE;
    }
    if (key == platform::VK_INSERT) {
      // Sent as a command, so the pane is asked first and the page-kind test of the command
      // applies to the key too.
      OnCmdMsg(kCmdCyclePage, platform::CN_COMMAND, nullptr);
      return TRUE;
    }
    return FALSE;
  }
  if (message == platform::WM_CHAR) {
    // Keys queued behind a held '-' came folded into this one event: one step.
    if ((key == '+' && repeat == 1) || key == '-') {
      // A '+' with a repeat count of 3 fails the test above and is reported as unhandled, while a
      // '-' with the same count steps back once.
      StepSymbol(key == '+');
      return TRUE;
    }
  }
  return FALSE;
}

platform::LRESULT CPaneFrame::OnPaneMouse(UINT message, UINT, int, int) {
  if (message == platform::WM_LBUTTONDOWN)
    if (CPaneView* view = GetView()) view->ActivatePaneFrame(this);
  return 0;
}

void CPaneFrame::ActivatePane(BOOL active) {
  if (auto* pane = dynamic_cast<CModePaneWnd*>(GetPane())) pane->OnActivatePane(active);
}

void CPaneFrame::OnBarAction(int bar, unsigned code, int pos) {
  // Using a bar counts as a click in the pane: the frame becomes the active one before the pane
  // scrolls.
  OnPaneMouse(platform::WM_LBUTTONDOWN, 0, 0, 0);
  ForwardBarAction(bar, code, pos);
}

void CPaneFrame::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const QPoint at = event->position().toPoint();
    OnPaneMouse(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, at.x(), at.y());
  }
  CQZPaneFrame::mousePressEvent(event);
}

// Symbols

BOOL CPaneFrame::CheckPaneSymbol(const char* code, int* subMode, int* mode) const {
  return qel::CheckPaneSymbol(code, subMode, mode);
}

// A rejected symbol gives way to the first code of the index. The second check covers that
// replacement, and also the old symbol when the index is empty; if it fails too, the pane is left
// without a symbol. Needs pane data, which Create has tested.
void CPaneFrame::ValidatePaneSymbol() {
  qel::CPaneData& data = *m_pPaneData;
  const qel::CSymbolIndex& index = qel::GetSymbolIndex();
  if (!CheckPaneSymbol(data.m_symbol, &data.m_subMode, &data.m_mode) && index.GetCount() > 0)
    CopyCode(data.m_symbol, index.GetCodeAt(0));
  if (!data.m_symbol[0]) return;
  if (!CheckPaneSymbol(data.m_symbol, &data.m_subMode, &data.m_mode)) {
    CopyCode(data.m_symbol, "");
    return;
  }
  if (!IsQuote(data.m_lastQuote) && index.GetCount() > 0) CopyCode(data.m_lastQuote, index.GetCodeAt(0));
  UpdateIndexPos();
}

// Returns TRUE when the pane shows the selection, also when it did already, and FALSE when the
// symbol is refused or the new pane cannot be made. The check works on the local copies of both
// modes, so a refusal leaves the pane data untouched.
BOOL CPaneFrame::SelectSymbol(const char* code, int subMode, int mode, BOOL record) {
  if (!CheckPaneSymbol(code, &subMode, &mode)) return FALSE;
  qel::CPaneData& data = *m_pPaneData;
  // Reselecting what is shown neither refreshes the pane nor adds a history entry. Four characters
  // are compared, the length of a code.
  if (std::strncmp(data.m_symbol, code, 4) == 0 && data.m_subMode == subMode && data.m_mode == mode) return TRUE;
  // Kept for the way back: the data has to be changed before SetMode, because the new pane is
  // created on this same data.
  const qel::CPaneData before = data;
  const int indexPos = m_nIndexPos;
  // The temporary string is complete before CopyCode clears the target, so code may point to
  // m_symbol itself. It also need not be terminated after four characters.
  CopyCode(data.m_symbol, std::string(code, strnlen(code, 4)).c_str());
  data.m_subMode = subMode;
  CopyCode(data.m_lastQuote, data.m_symbol);
  UpdateIndexPos();
  if (mode == GetMode()) {
    if (CPaneView* view = GetView()) view->UpdatePanes(kHintPaneSymbol | kHintActiveOnly);
  } else if (!SetMode(mode)) {
    data = before;  // the old pane stays, and with it what it shows
    m_nIndexPos = indexPos;
    return FALSE;
  }
  if (record) AddHistory(data.m_symbol, data.m_subMode, data.m_mode);
  return TRUE;
}

// Leaves the history alone, so symbols tried out from the open find dialog do not become steps for
// Backward.
BOOL CPaneFrame::SelectSymbolKeepMode(const char* code) {
  return SelectSymbol(code, m_pPaneData->m_subMode, m_pPaneData->m_mode, FALSE);
}

void CPaneFrame::UpdateIndexPos() {
  m_nIndexPos = m_pPaneData->m_symbol[0] ? qel::GetSymbolIndex().FindCode(m_pPaneData->m_symbol) : -1;
}

void CPaneFrame::AddHistory(const char* code, int subMode, int mode) {
  m_history.Add(code, subMode, mode);
  qel::ClearBackStepFlag();  // a recorded selection is no transient page
}

void CPaneFrame::GoHistory() {
  qel::CPaneHistory::Entry entry;
  // Selected without recording: moving through the history must not append to it.
  if (m_history.Current(&entry)) SelectSymbol(entry.code, entry.subMode, entry.mode, FALSE);
}

void CPaneFrame::StepSymbol(BOOL next) {
  const qel::CSymbolIndex& index = qel::GetSymbolIndex();
  const int count = index.GetCount();
  if (count == 0) return;
  // Stops at both ends without wrapping: at position 49 of 50, next gives 50, is clamped to 49 and
  // does nothing. From -1, which stands for no symbol, either direction lands on 0.
  const int pos = std::clamp(m_nIndexPos + (next ? 1 : -1), 0, count - 1);
  if (pos == m_nIndexPos) return;
  char code[5];
  index.GetCodeAt(pos, code);
  SelectSymbol(code, m_pPaneData->m_subMode, m_pPaneData->m_mode, TRUE);
}

void CPaneFrame::OnSearchText(const char* text) {
  const int mode = GetMode();
  if (mode == qel::kQuoteMode) return;  // the quote pane takes its own entry
  std::string code;
  // These three modes look up quotes only. In the others a page that matches the text wins over a
  // quote.
  if (mode != qel::kPriceVolumeMode && mode != qel::kTimeSalesMode && mode != qel::kPriceVolumeHistogramMode)
    if (const tagQZIPageSymbol* page = qel::FindPageSymbolByText(text)) code.assign(page->id, 4);
  if (code.empty())
    if (const tagQZIQuoteSymbol* quote = qel::FindQuoteSymbolByText(text)) code.assign(quote->code, 4);
  if (code.empty()) {
    da32ShowMessage(qelres::kMsgSymbolNotFound, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    if (CPaneView* view = GetView()) view->OnSymbolNotFound();
    return;
  }
  // A transient page stays out of the history. The flag set after the selection makes Backward
  // return to the entry that is still current, instead of the one before it.
  const bool transient = qel::IsTransientPage(code.c_str());
  SelectSymbol(code.c_str(), m_pPaneData->m_subMode, m_pPaneData->m_mode, transient ? FALSE : TRUE);
  if (transient) qel::SetBackStepFlag(this);
  // SetMode makes the pane the frame's focus proxy, so this hands the keyboard from the search
  // entry to the pane.
  setFocus(Qt::OtherFocusReason);
}

// Prefers the last quote and falls back on the symbol shown. Both are looked up again at the time
// of the call, and null means the chart kinds have nothing to show.
const char* CPaneFrame::QuoteForCharts() const {
  if (IsQuote(m_pPaneData->m_lastQuote)) return m_pPaneData->m_lastQuote;
  if (IsQuote(m_pPaneData->m_symbol)) return m_pPaneData->m_symbol;
  return nullptr;
}

// Commands

void CPaneFrame::SelectKind(int mode) {
  if (const char* quote = QuoteForCharts()) {
    const std::string code = quote;  // the pane data changes under it
    SelectSymbol(code.c_str(), 0, mode, TRUE);
  }
}

void CPaneFrame::RegisterCommands() {
  // The command ids must be consecutive, because the distance from kCmdQuotesPage is the sub mode:
  // kCmdQuotesPage + 2 selects sub mode 2. Sub mode 0 needs a page of any kind, the rest a page of
  // kind 3.
  for (UINT id = kCmdQuotesPage; id <= kCmdFundamental; ++id) {
    const int sub = static_cast<int>(id - kCmdQuotesPage);
    const auto allowed = [this, sub] {
      const tagQZIPageSymbol* page = PageOf(m_pPaneData->m_symbol);
      return page && (sub == 0 || page->pageKind == 3);
    };
    OnCommand(id, [this, sub, allowed] {
      // Tested again here, since a command can arrive by a route that never asked whether its menu
      // item was enabled.
      if (!allowed()) return;
      const std::string code = m_pPaneData->m_symbol;
      SelectSymbol(code.c_str(), sub, qel::kInfoPageMode, TRUE);
    });
    OnUpdateCommand(id, [this, sub, allowed](platform::CCmdUI* ui) {
      ui->Enable(allowed());
      ui->SetCheck(GetMode() == qel::kInfoPageMode && m_pPaneData->m_subMode == sub);
    });
  }
  const struct {
    UINT id;
    int mode;
    bool anySymbol;  // else a quote for the charts
  } kinds[] = {{kCmdCandleSticks, qel::kHistoryChartMode, false}, {kCmdQuotes, qel::kQuoteMode, true},
               {kCmdTickChart, qel::kPriceVolumeMode, false},     {kCmdTimeSale, qel::kTimeSalesMode, false},
               {kCmdHistogram, qel::kPriceVolumeHistogramMode, false}, {kCmdNews, qel::kNewsMode, true}};
  for (const auto& kind : kinds) {
    // Copied into the handlers by value, as the table is gone once this function returns.
    const int mode = kind.mode;
    if (kind.anySymbol)
      OnCommand(kind.id, [this, mode] {
        const std::string code = m_pPaneData->m_symbol;
        SelectSymbol(code.c_str(), 0, mode, TRUE);
      });
    else
      OnCommand(kind.id, [this, mode] { SelectKind(mode); });
    OnUpdateCommand(kind.id, [this, mode, any = kind.anySymbol](platform::CCmdUI* ui) {
      ui->Enable(any || QuoteForCharts() != nullptr);
      ui->SetCheck(GetMode() == mode);
    });
  }
  const auto canCycle = [this] {
    const tagQZIPageSymbol* page = PageOf(m_pPaneData->m_symbol);
    return (GetMode() == qel::kInfoPageMode || GetMode() == qel::kHistoryChartMode) && page && page->pageKind == 3;
  };
  OnCommand(kCmdCyclePage, [this, canCycle] {
    if (!canCycle()) return;
    // The cycle runs from the chart to sub modes 0, 1 and 2 and back to the chart: from sub mode 2
    // the sum is 3, which is passed on as the candlestick command.
    const int sub = GetMode() == qel::kHistoryChartMode ? 0 : m_pPaneData->m_subMode + 1;
    if (sub == 3) {
      OnCmdMsg(kCmdCandleSticks, platform::CN_COMMAND, nullptr);
      return;
    }
    const std::string code = m_pPaneData->m_symbol;
    SelectSymbol(code.c_str(), sub, qel::kInfoPageMode, TRUE);
  });
  OnUpdateCommand(kCmdCyclePage, [canCycle](platform::CCmdUI* ui) { ui->Enable(canCycle()); });

  OnCommand(kCmdForward, [this] {
    if (m_history.GetPosition() >= m_history.GetCount() - 1) return;
    m_history.SetPosition(m_history.GetPosition() + 1);
    // GoHistory does not record, so AddHistory will not clear the flag on this path.
    qel::ClearBackStepFlag();
    GoHistory();
  });
  OnUpdateCommand(kCmdForward,
                  [this](platform::CCmdUI* ui) { ui->Enable(m_history.GetPosition() < m_history.GetCount() - 1); });
  // After a transient page one Backward returns to the entry that was current.
  OnCommand(kCmdBackward, [this] {
    const int flag = qel::GetBackStepFlag(this);
    if (m_history.GetPosition() <= 0 && flag == 0) return;
    // At position 3 a flag of 2 keeps 3, while 0 or 1 goes to 2. At position 0 a flag of 1 would
    // give -1, which is raised to 0.
    m_history.SetPosition(std::max(m_history.GetPosition() - 1 + flag / 2, 0));
    qel::ClearBackStepFlag();
    GoHistory();
  });
  OnUpdateCommand(kCmdBackward, [this](platform::CCmdUI* ui) {
    ui->Enable(m_history.GetCount() > 0 && (m_history.GetPosition() > 0 || qel::GetBackStepFlag(this) != 0));
  });
  OnUpdateCommand(kCmdSearchText, [this](platform::CCmdUI* ui) { ui->Enable(GetMode() != qel::kQuoteMode); });
  OnCommand(kCmdFind, [this] { OnFind(); });
  OnUpdateCommand(kCmdFind, [this](platform::CCmdUI* ui) {
    ui->Enable(GetMode() != qel::kQuoteMode && GetMode() != qel::kNewsMode);
  });
}

void CPaneFrame::OnFind() {
  if (GetMode() == qel::kQuoteMode || m_pPaneData == nullptr) return;
  qel::CFindDlg dialog(this);
  dialog.m_bPagesMode = GetMode() == qel::kInfoPageMode;
  // The code is copied as four plain bytes, so the terminator is set separately.
  std::memcpy(dialog.m_szCode, m_pPaneData->m_symbol, 4);
  dialog.m_szCode[4] = '\0';
  // The dialog lives on the stack. The pointer is set just for the modal loop, in which
  // WM_SYMBOLFOUND reads the code through it, and is cleared before the dialog goes.
  m_pFindDialog = &dialog;
  dialog.DoModal();
  m_pFindDialog = nullptr;
}

void CPaneFrame::RebuildAlertWatches() {
  if (m_pPaneData) m_alertWatches.Rebuild(m_pPaneData->m_quoteData);
}

// For kHintOptions the hint object is no address but a set of option bits carried in the pointer.
// The watches are rebuilt before the pane is told, and a pane that sent the update does not get it
// back.
void CPaneFrame::OnBoardUpdate(void* sender, int hint, void* hintObject) {
  if (hint == qelboard::kHintOptions &&
      (static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(hintObject)) & qelboard::kOptionSymbolLists))
    RebuildAlertWatches();
  auto* pane = dynamic_cast<CModePaneWnd*>(GetPane());
  if (pane && pane != sender) pane->OnDocUpdate(sender, hint, hintObject);
}

// Quote and data service messages are handled here and still go on to the base. WM_SYMBOLFOUND
// ends here, with or without an open dialog.
platform::LRESULT CPaneFrame::DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message == WM_QUOTEINSTANT && wParam == QIN_QUOTE && lParam != 0) {
    // Before the pane's own handling: the watches beep whatever the pane shows.
    const auto* notify = reinterpret_cast<const tagQZIQuoteNotify*>(lParam);
    if (notify->symbol != nullptr && notify->mask != 0 && m_alertWatches.Update(notify->symbol))
      if (auto* pane = dynamic_cast<CModePaneWnd*>(GetPane())) pane->OnAlertStateChanged(notify->symbol);
  }
  if (message == qel::WM_DATASERVICE) {
    // The watches point into the store: they go with it and come back from
    // the page's alerts, looked up in the store that runs now.
    if (wParam != 0)
      RebuildAlertWatches();
    else
      m_alertWatches.Clear();
  }
  if (message == qel::WM_SYMBOLFOUND) {
    if (m_pFindDialog != nullptr && m_pFindDialog->m_szCode[0] != '\0') SelectSymbolKeepMode(m_pFindDialog->m_szCode);
    return 0;
  }
  return CQZPaneFrame::DefWindowProc(message, wParam, lParam);
}
