/*
 * Builds the main frame's tool bars and status bars and shows those that belong to the current
 * mode: the board and pane bars in mode 0, the port bar in mode 1, the web bar in mode 2. Create
 * makes them and ends in mode 0; until then the getters return null. The status bar of mode 0 is
 * made here, while those of modes 1 and 2 are handed over through AdoptStatusBar. A choice from
 * the search box's list is passed on as the same notification that typed text sends.
 */
#include "qelbars/frame_bars.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <cstring>

#include "platform/control_bar.h"
#include "platform/frame_wnd.h"
#include "platform/screen.h"
#include "qelbars/bar_ids.h"
#include "qelbars/bar_resources.h"
#include "qelbars/html_tool_bar.h"
#include "qelbars/port_tool_bar.h"
#include "qelbars/wq_status_bar.h"
#include "qelbars/wq_tool_bar.h"
#include "strimble/search_box.h"

namespace qelbars {

using namespace platform;

// These pointers do not own the bars. A QPointer turns null when its bar is destroyed, so the
// getters then return null and ShowMode skips that bar.
struct CFrameBars::Bars {
  QPointer<CWQToolBar> board;
  QPointer<CWQToolBar> pane;
  QPointer<CHtmlToolBar> web;
  QPointer<CPortToolBar> port;
};

namespace {

// The bar in the frame's top area on a line of its own, its buttons'
// commands and states the frame's.
template <class Bar>
Bar* MakeBar(CFrameWnd* frame, UINT id, bool firstLine) {
  QMainWindow* window = frame->GetMainWindow();
  if (!window) return nullptr;
  // The break must come before the bar is added, as it starts a new line for what follows. The
  // first bar needs none.
  if (!firstLine) window->addToolBarBreak(Qt::TopToolBarArea);
  auto* bar = new Bar;
  bar->setAllowedAreas(Qt::TopToolBarArea);
  if (!bar->Create(window, WS_CHILD | WS_VISIBLE, id)) {
    delete bar;
    return nullptr;
  }
  bar->SetOwner(frame->GetSafeHwnd());
  bar->SetCommandTarget(frame);
  return bar;
}

// A list choice is entered as if typed: the text, cut to what a
// notification carries, goes as SBN_ENTER.
void EnterChoice(CQZSearchBox* box, int index) {
  if (!box || index < 0) return;
  const std::string text = box->itemText(index).toStdString();
  if (text.empty()) return;
  NMSEARCHBOX record{};
  // One byte is kept for the closing zero, which the zeroed record already holds. When the text is
  // cut, the loop steps back over UTF-8 continuation bytes, so a character of three bytes that
  // would be split is left out whole. A text that fits is not touched.
  std::size_t length = std::min(text.size(), sizeof record.szText - 1);
  while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  std::memcpy(record.szText, text.data(), length);
  SendNotify(box, SBN_ENTER, &record.hdr);
}

}  // namespace

CFrameBars::CFrameBars() : m_bars(std::make_unique<Bars>()) {}

CFrameBars::~CFrameBars() = default;

bool CFrameBars::Create(CFrameWnd* frame) {
  if (!frame || !frame->GetMainWindow()) return false;
  m_frame = frame;
  RegisterBarResources();
  const bool small = ScreenSize().cx < 800;
  // The order of creation is the order of the lines from the top: board, pane, web, port. A load
  // that returns 0 counts as failure and ends Create.
  m_bars->board = MakeBar<CWQToolBar>(frame, IDW_BOARD_BAR, true);
  if (!m_bars->board || m_bars->board->LoadToolBar(small ? IDR_BOARD_BAR_SMALL : IDR_BOARD_BAR, small ? 8 : 13) == 0)
    return false;
  m_bars->pane = MakeBar<CWQToolBar>(frame, IDW_PANE_BAR, false);
  if (!m_bars->pane || m_bars->pane->LoadToolBar(IDR_PANE_BAR, -1) == 0) return false;
  m_bars->web = MakeBar<CHtmlToolBar>(frame, IDW_WEB_BAR, false);
  if (!m_bars->web || m_bars->web->LoadToolBar(IDR_WEB_BAR, 9) == 0) return false;
  m_bars->port = MakeBar<CPortToolBar>(frame, IDW_PORT_BAR, false);
  if (!m_bars->port || m_bars->port->LoadToolBar(IDR_PORT_BAR, 10) == 0) return false;
  m_statusBar = std::make_unique<CWQStatusBar>();
  if (!m_statusBar->Create(frame, IDW_MAIN_STATUS_BAR)) return false;

  if (CQZSearchBox* box = GetSearchBox()) {
    // `activated` fires only for a user's choice, so text set by SetSearchText does not send an
    // entry. With the box as context, the connection ends when the box does.
    QObject::connect(box, &QComboBox::activated, box, [box](int index) { EnterChoice(box, index); });
    // Esc in the search box gives the focus back to the window.
    frame->OnNotify(IDC_SEARCH_BOX, SBN_ESCAPE, [frame](NMHDR*, LRESULT*) {
      if (QWidget* widget = frame->GetWidget()) widget->setFocus();
    });
  }
  ShowMode(0);
  return true;
}

void CFrameBars::ShowMode(int mode) {
  // Remembered for AdoptStatusBar, which may bring a mode's status bar after that mode has been
  // shown.
  m_mode = mode;
  if (m_bars->board) m_bars->board->setVisible(mode == 0);
  if (m_bars->pane) m_bars->pane->setVisible(mode == 0);
  if (m_bars->web) m_bars->web->setVisible(mode == 2);
  if (m_bars->port) m_bars->port->setVisible(mode == 1);
  if (!m_frame) return;
  // The old mode's bar goes before the new one shows, so the layout never
  // holds two status bars.
  for (int each = 0; each < 3; ++each)
    if (CControlBar* bar = GetModeStatusBar(each); bar && each != mode) m_frame->ShowControlBar(bar, FALSE, FALSE);
  // A mode whose status bar has not been adopted shows none.
  if (CControlBar* bar = GetModeStatusBar(mode)) m_frame->ShowControlBar(bar, TRUE, FALSE);
}

void CFrameBars::AdoptStatusBar(int mode, std::unique_ptr<CControlBar> bar) {
  // A bar offered for another mode is destroyed on return, since the parameter owns it.
  if (mode < 1 || mode > 2) return;
  // Mode 1 is kept at index 0 and mode 2 at index 1. A bar held there before is destroyed, and
  // passing null just removes it. If the mode is the current one, the new bar shows at once.
  m_modeStatus[mode - 1] = std::move(bar);
  if (m_modeStatus[mode - 1] && m_frame) m_frame->ShowControlBar(m_modeStatus[mode - 1].get(), mode == m_mode, FALSE);
}

CControlBar* CFrameBars::GetModeStatusBar(int mode) const {
  if (mode == 0) return m_statusBar.get();
  return mode == 1 || mode == 2 ? m_modeStatus[mode - 1].get() : nullptr;
}

CWQToolBar* CFrameBars::GetBoardBar() const { return m_bars->board; }
CWQToolBar* CFrameBars::GetPaneBar() const { return m_bars->pane; }
CHtmlToolBar* CFrameBars::GetWebBar() const { return m_bars->web; }
CPortToolBar* CFrameBars::GetPortBar() const { return m_bars->port; }
CTickerBar* CFrameBars::GetTicker() const { return m_statusBar ? m_statusBar->GetTicker() : nullptr; }
CQZSearchBox* CFrameBars::GetSearchBox() const { return m_bars->board ? m_bars->board->GetSearchBox() : nullptr; }

void CFrameBars::SetSearchText(const std::string& text, BOOL focus) {
  CQZSearchBox* box = GetSearchBox();
  if (!box) return;
  box->setEditText(QString::fromStdString(text));
  if (focus) FocusSearchBox();
}

void CFrameBars::FocusSearchBox() {
  CQZSearchBox* box = GetSearchBox();
  if (!box) return;
  box->setFocus();
  // With everything selected, the next key typed replaces the old text.
  if (QLineEdit* edit = box->lineEdit()) edit->selectAll();
}

}  // namespace qelbars
