/*
 * Hosts one exchangeable pane with a horizontal and a vertical scroll bar. SetMode creates the
 * pane by class name, and the pane's constructor enters itself in the frame, which is how SetMode
 * recognises success. The pane describes its bars through SetScrollBar, and the frame lays bars
 * and pane out around each other. Bar movements travel back to the pane as WM_HSCROLL and
 * WM_VSCROLL. The flags for bar changes are shared by all frames, so this code belongs on the
 * user-interface thread.
 */
#include "qelboardpanes/qz_pane_frame.h"

#include <QApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

#include "platform/dc.h"
#include "platform/gdi_objects.h"
#include "platform/last_error.h"
#include "platform/screen.h"
#include "platform/window_dc.h"

using platform::RECT;

namespace {

constexpr std::uint32_t kErrorClassNotFound = 1411;

// Program-wide: one user-interface thread, one bar batch at a time.
int g_barWidth = 0;
bool g_barsChanged = false;
// Set while RecalcLayout asks the pane for its bars. EndScrollBars then leaves the layout alone,
// as RecalcLayout does it right afterwards.
bool g_insideRelayout = false;
bool g_batchOpen = false;
// A pane that changes its bars while it is sized gets one reposition more at most.
int g_repositionDepth = 0;

const bool g_registered = platform::RegisterWindowClass(CQZModePaneWnd::kClassName, [](const platform::CreateParams& p) {
  return new CQZModePaneWnd(p);
});
const bool g_frameRegistered = platform::RegisterWindowClass(CQZPaneFrame::kClassName, [](const platform::CreateParams& p)
                                                                 -> platform::WidgetWindow* {
  auto* frame = new CQZPaneFrame(p.parent, p.createParam);
  if (frame->Create()) return frame;
  delete frame;
  return nullptr;
});

unsigned ScrollCode(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return platform::SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return platform::SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return platform::SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return platform::SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return platform::SB_TOP;
    case QAbstractSlider::SliderToMaximum: return platform::SB_BOTTOM;
    // Dragging arrives here as SliderMove.
    default: return platform::SB_THUMBTRACK;
  }
}

}  // namespace

// Pane

CQZModePaneWnd::CQZModePaneWnd(const platform::CreateParams& params)
    : QWidget(params.parent), WidgetWindow(this), m_pCreateParam(params.createParam) {
  (void)g_registered;
  setFocusPolicy(Qt::StrongFocus);
  // Qt no longer erases the background, so a pane has to paint its whole area.
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_frame = dynamic_cast<CQZPaneFrame*>(params.parent);
  if (m_frame) {
    m_frame->m_pPane = this;
    // SetMode passes the mode plus one as the window id, so mode 0 arrives as 1.
    m_frame->m_nMode = params.id - 1;
  }
}

CQZModePaneWnd::~CQZModePaneWnd() {
  // A replaced pane is deleted late, when the frame may hold its successor, so the link is cleared
  // only if it still names this pane.
  if (m_frame && m_frame->m_pPane == this) {
    m_frame->m_pPane = nullptr;
    m_frame->m_nMode = -1;
  }
}

void CQZModePaneWnd::SetupScrollBars(const platform::Size*) {}
void CQZModePaneWnd::OnFirstLayout() {}

// Frame

CQZPaneFrame::CQZPaneFrame(QWidget* parent, void* createParam)
    : QWidget(parent), WidgetWindow(this), m_pCreateParam(createParam) {
  (void)g_frameRegistered;
  // Chosen once, by the first frame: a screen 799 wide gets 12, one 800 wide gets 16.
  if (g_barWidth == 0) g_barWidth = platform::ScreenSize().cx < 800 ? 12 : 16;
  setFocusPolicy(Qt::StrongFocus);
}

CQZPaneFrame::~CQZPaneFrame() {
  if (m_pPane) {
    CQZModePaneWnd* pane = m_pPane;
    // Cleared before the delete, so the pane's destructor leaves the frame alone. Left to Qt, the
    // pane would go in the QWidget destructor, after the frame's own members.
    m_pPane = nullptr;
    m_nMode = -1;
    delete pane;
  }
}

int CQZPaneFrame::ScrollBarWidth() { return g_barWidth ? g_barWidth : (platform::ScreenSize().cx < 800 ? 12 : 16); }

BOOL CQZPaneFrame::Create() {
  // Bar 0 is horizontal and bar 1 vertical throughout. Both must exist before SetMode, whose new
  // pane may set them up at once.
  for (int bar = 0; bar < 2; ++bar) {
    auto* control = new QScrollBar(bar == 0 ? Qt::Horizontal : Qt::Vertical, this);
    control->setObjectName(bar == 0 ? "1101" : "1102");
    control->setFocusPolicy(Qt::NoFocus);
    control->hide();
    connect(control, &QAbstractSlider::actionTriggered, this, [this, bar](int action) { OnSliderAction(bar, action); });
    connect(control, &QAbstractSlider::sliderReleased, this, [this, bar] {
      OnBarAction(bar, platform::SB_THUMBPOSITION, m_wndBars[bar]->sliderPosition());
      OnBarAction(bar, platform::SB_ENDSCROLL, 0);
    });
    m_wndBars[bar] = control;
  }
  return SetMode(GetInitialMode());
}

int CQZPaneFrame::GetPaneClasses(const char* const** classes) const {
  *classes = nullptr;
  // With no classes to offer, SetMode refuses every mode but the current one.
  return 0;
}

BOOL CQZPaneFrame::SetMode(int mode) {
  if (mode == m_nMode) return TRUE;
  const char* const* classes = nullptr;
  const int count = GetPaneClasses(&classes);
  if (mode < 0 || mode >= count) {
    platform::SetLastError(kErrorClassNotFound);
    return FALSE;
  }
  const char* name = platform::IsWindowClassRegistered(classes[mode]) ? classes[mode] : GetDefaultPaneClass();
  CQZModePaneWnd* const old = m_pPane;
  const int oldMode = m_nMode;
  platform::HWND made = 0;
  try {
    made = platform::CreateWindowOfClass(name, "", platform::WS_CHILD | platform::WS_VISIBLE, RECT{}, GetSafeHwnd(),
                                         mode + 1, m_pCreateParam);
  } catch (...) {
    made = 0;
    platform::SetLastError(kErrorClassNotFound);
  }
  // An unchanged m_pPane means that no pane entered itself. If a pane did so and its construction
  // then failed, its destructor has emptied the link, so pane and mode are both put back.
  if (made == 0 || m_pPane == old) {
    if (made) platform::DestroyWindow(made);  // a window that is no pane of ours
    m_pPane = old;
    m_nMode = oldMode;
    return FALSE;
  }
  CQZModePaneWnd* const pane = m_pPane;
  setFocusProxy(pane);
  if (old) {
    // Read before the old pane is hidden, because hiding a focused widget moves the focus away.
    QWidget* focus = QApplication::focusWidget();
    const bool hadFocus = focus && (focus == old || old->isAncestorOf(focus));
    pane->raise();
    // The bars still describe the old pane. They start hidden, and RecalcLayout lets the new pane
    // show those it needs.
    m_wndBars[0]->hide();
    m_wndBars[1]->hide();
    RecalcLayout();
    // The old pane may be in one of its own handlers: hidden now, deleted later.
    old->hide();
    // Cut before the delayed deletion, so the old pane can no longer reach the frame.
    old->m_frame = nullptr;
    old->deleteLater();
    if (hadFocus) pane->setFocus(Qt::OtherFocusReason);
    pane->OnFirstLayout();
  }
  platform::InvalidateRect(this);
  repaint();
  return TRUE;
}

// Bars

void CQZPaneFrame::BeginScrollBars() {
  g_batchOpen = true;
  g_barsChanged = false;
}

void CQZPaneFrame::EndScrollBars() {
  const bool changed = g_barsChanged;
  g_batchOpen = false;
  g_barsChanged = false;
  // The first reposition runs at depth 0 and may resize the pane, whose own bar change repositions
  // once more at depth 1. At depth 2 the change is ignored, which ends the loop.
  if (!changed || g_insideRelayout || g_repositionDepth > 1) return;
  ++g_repositionDepth;
  RepositionBars();
  --g_repositionDepth;
}

// With min 0, max 99 and page 10 the bar runs to 90. A page larger than the range, such as 10 for
// 0 to 5, gives -4, which is raised to min, so the bar cannot move.
void CQZPaneFrame::ApplyBar(int bar) {
  const BarInfo& info = m_bars[bar];
  QScrollBar* control = m_wndBars[bar];
  // The largest position the platform allows is max - page + 1.
  const int top = std::max(info.min, info.max - std::max(info.page - 1, 0));
  const QSignalBlocker block(control);
  control->setRange(info.min, top);
  control->setPageStep(std::max(info.page, 1));
  control->setValue(std::clamp(info.pos, info.min, top));
}

void CQZPaneFrame::SetScrollBar(int bar, int min, int max, int pos, int page, unsigned flags) {
  if (bar != 0 && bar != 1) return;
  BarInfo& info = m_bars[bar];
  // The range changes only when both ends are given. A page of 0 keeps the old page just as kKeep
  // does.
  if (min != kKeep && max != kKeep) {
    info.min = min;
    info.max = max;
  }
  if (pos != kKeep) info.pos = pos;
  if (page != 0 && page != kKeep) info.page = page;
  ApplyBar(bar);
  ShowScrollBar(bar, flags);
}

BOOL CQZPaneFrame::ShowScrollBar(int bar, unsigned flags) {
  if (bar != 0 && bar != 1) return FALSE;
  QScrollBar* control = m_wndBars[bar];
  // isHidden is asked and not isVisible, which would be false for a shown bar in a frame not yet
  // on screen.
  const bool visible = !control->isHidden();
  if ((flags & kShow) ? !visible : ((flags & kHide) && visible)) {
    control->setVisible(!visible);
    g_barsChanged = true;
  }
  if (flags & kEnable)
    control->setEnabled(true);
  else if (flags & kDisable)
    control->setEnabled(false);
  return TRUE;
}

QScrollBar* CQZPaneFrame::GetScrollBarCtrl(int bar) const { return bar == 0 || bar == 1 ? m_wndBars[bar] : nullptr; }

void CQZPaneFrame::RecalcLayout() {
  if (m_pPane) {
    // The pane gets the full frame size, with no bar deducted, and decides from it which bars it
    // needs.
    const platform::Size size{width(), height()};
    g_insideRelayout = true;
    m_pPane->SetupScrollBars(&size);
    g_insideRelayout = false;
  }
  RepositionBars();
}

// In a 200 by 100 frame with both bars 16 wide, the vertical one gets x 184 and height 84, the
// horizontal one y 84 and width 184, and the pane 184 by 84.
void CQZPaneFrame::RepositionBars() {
  const int w = ScrollBarWidth();
  const bool vert = m_wndBars[1] && !m_wndBars[1]->isHidden();
  const bool horz = m_wndBars[0] && !m_wndBars[0]->isHidden();
  QRect client = rect();
  if (vert) m_wndBars[1]->setGeometry(client.width() - w, 0, w, client.height() - (horz ? w : 0));
  if (horz) m_wndBars[0]->setGeometry(0, client.height() - w, client.width() - (vert ? w : 0), w);
  if (vert) client.setRight(client.right() - w);
  if (horz) client.setBottom(client.bottom() - w);
  if (m_pPane) m_pPane->setGeometry(client);
}

void CQZPaneFrame::OnSliderAction(int bar, int action) {
  QScrollBar* control = m_wndBars[bar];
  const unsigned code = ScrollCode(action);
  OnBarAction(bar, code, control->sliderPosition());
  // The pane moves the thumb itself, except while the user drags it.
  if (code != platform::SB_THUMBTRACK) control->setSliderPosition(m_bars[bar].pos);
}

void CQZPaneFrame::OnBarAction(int bar, unsigned code, int pos) { ForwardBarAction(bar, code, pos); }

void CQZPaneFrame::ForwardBarAction(int bar, unsigned code, int pos) {
  if (!m_pPane) return;
  // The code takes the low word and the position the high word, so 70000 arrives as 4464. For
  // longer ranges a pane can ask the bar, whose handle goes along as lParam.
  const auto wParam = static_cast<platform::WPARAM>((code & 0xFFFF) | (static_cast<unsigned>(pos & 0xFFFF) << 16));
  m_pPane->WindowProc(bar == 0 ? platform::WM_HSCROLL : platform::WM_VSCROLL, wParam,
                      static_cast<platform::LPARAM>(platform::HandleOf(m_wndBars[bar])));
}

BOOL CQZPaneFrame::OnCmdMsg(platform::UINT id, int code, platform::CCmdUI* cmdUI, bool probe) {
  // The pane is asked first and can take a command before the frame's own handlers see it.
  if (m_pPane && m_pPane->OnCmdMsg(id, code, cmdUI, probe)) return TRUE;
  return CCmdTarget::OnCmdMsg(id, code, cmdUI, probe);
}

void CQZPaneFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (event->size().isEmpty()) return;
  RecalcLayout();
  // Runs once, at the first size that is not empty. Panes that replace another get this call from
  // SetMode.
  if (m_pPane && !m_bFirstLayout) {
    m_bFirstLayout = TRUE;
    m_pPane->OnFirstLayout();
  }
}

void CQZPaneFrame::paintEvent(QPaintEvent*) {
  // Only the corner between two bars shows; it takes the button face.
  QPainter painter(this);
  painter.fillRect(rect(), platform::QColorOf(platform::GetSysColor(platform::COLOR_BTNFACE, this)));
}
