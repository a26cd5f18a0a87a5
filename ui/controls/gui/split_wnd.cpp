/*
 * Keeps the panes of a split window and the layout that places them in step. m_area holds the
 * rectangles and m_hPanes the handles, and the same index means the same pane in both. Splits,
 * merges and drags change the area, move or retire the pane widgets, sort both arrays together and
 * save the result with SaveLastArea. A resize starts again from that saved layout, so rounding
 * does not pile up over many resizes. Pane ids come from a small pool and return to it when a pane
 * goes.
 */
#include "larkwin/split_wnd.h"

#include <QPaintEvent>
#include <QResizeEvent>

#include "platform/dialog_items.h"
#include "split_tracker.h"

using platform::HWND;
using platform::RECT;
using platform::WidgetWindow;

namespace {

constexpr platform::UINT kSizeRestored = 0;
constexpr platform::UINT kSizeMinimized = 1;

RECT Inflated(RECT rect, int by) { return RECT{rect.left - by, rect.top - by, rect.right + by, rect.bottom + by}; }

RECT Union(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

void Invalidate(QWidget* widget, const RECT& rect) {
  widget->update(QRect(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height())));
}

void MoveTo(QWidget* widget, const RECT& rect) {
  if (widget) widget->setGeometry(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
}

// Split windows made by name; the library registers the class when it loads.
const bool g_registered = platform::RegisterWindowClass(
    CQZSplitWnd::kClassName, [](const platform::CreateParams& p) { return new CQZSplitWnd(p.parent); });

}  // namespace

QZ_IMPLEMENT_SERIAL(CQZSplitWnd, platform::CObject, platform::kNoSchema)

CQZSplitWnd::CQZSplitWnd(QWidget* parent) : QWidget(parent), WidgetWindow(this) {
  (void)g_registered;
  // Both areas need the same border, as RestoreLastArea copies one over the other and CalcMinSize
  // reads both.
  m_area.SetBorder(2);
  m_lastArea.SetBorder(2);
  // Moves must arrive with no button down too, so that the cursor can change over a bar.
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  m_tracker = new larkwin::SplitTracker(this);
}

// Ends a running drag, so that the mouse grab and the program-wide filter do not outlast the
// window.
CQZSplitWnd::~CQZSplitWnd() { OnDestroy(); }

// Layout and panes

QWidget* CQZSplitWnd::PaneWidget(int index) const {
  if (index < 0 || index >= kMaxPanes) return nullptr;
  return platform::WidgetFromHandle(m_hPanes[index]);
}

WidgetWindow* CQZSplitWnd::GetPane(int index) const {
  if (index < 0 || index >= GetPaneCount()) return nullptr;
  return WidgetWindow::FromHandle(m_hPanes[index]);
}

int CQZSplitWnd::IndexOfHandle(HWND pane) const {
  // 0 marks an empty slot and must not match one.
  if (pane == 0) return -1;
  for (int i = 0; i < GetPaneCount(); ++i)
    if (m_hPanes[i] == pane) return i;
  return -1;
}

int CQZSplitWnd::GetPaneIndex(const WidgetWindow* pane) const {
  return pane ? IndexOfHandle(pane->GetSafeHwnd()) : -1;
}

// Works once, on a window without panes. params may be null, and then each pane gets 0. When a
// pane fails, the ones made before it stay and the call returns FALSE.
BOOL CQZSplitWnd::CreatePanes(const CArea& area, const std::intptr_t* params, const char* paneClass) {
  if (GetPaneCount() != 0 || area.m_nPanes < 0 || area.m_nPanes > kMaxPanes || !paneClass) return FALSE;
  m_area = area;
  // The count grows with each pane made, so it never covers a slot without a handle.
  m_area.m_nPanes = 0;
  m_paneClass = paneClass;
  for (int i = 0; i < area.m_nPanes; ++i) {
    if (!CreatePaneWindow(i, area.m_rcPanes[i], GetNextPaneID(), params ? params[i] : 0)) {
      SaveLastArea();  // a resize scales the panes that were made
      return FALSE;
    }
    m_area.m_rcPanes[i] = area.m_rcPanes[i];
    m_area.m_nPanes = i + 1;
  }
  // The size already equals m_area.m_size, so OnSize does not rescale. A rescale here would
  // restore m_lastArea, which is saved only further down.
  resize(m_area.m_size.cx, m_area.m_size.cy);
  for (int i = 0; i < GetPaneCount(); ++i)
    if (QWidget* pane = PaneWidget(i)) pane->show();
  update();
  SaveLastArea();
  return TRUE;
}

// Takes an id already drawn from the pool; 0 means the pool was empty. If the window cannot be
// made, the id is given back here, so callers have nothing to undo.
BOOL CQZSplitWnd::CreatePaneWindow(int index, const RECT& rect, int id, std::intptr_t param) {
  if (index < 0 || index >= kMaxPanes || id == 0) return FALSE;
  HWND pane = 0;
  try {
    pane = platform::CreateWindowOfClass(m_paneClass.c_str(), "", platform::WS_CHILD, rect, GetSafeHwnd(), id,
                                         reinterpret_cast<void*>(param));
  } catch (...) {
    pane = 0;  // a pane class that throws makes no pane
  }
  if (pane == 0) {
    m_bPaneIdUsed[id - 1] = FALSE;  // the id goes back to the pool
    return FALSE;
  }
  m_hPanes[index] = pane;
  return TRUE;
}

int CQZSplitWnd::GetNextPaneID() {
  // Finds the lowest free id. Slot k stands for id k + 1, so with ids 1 and 3 in use the next is
  // 2.
  for (int k = 0; k < kMaxPanes; ++k) {
    if (!m_bPaneIdUsed[k]) {
      m_bPaneIdUsed[k] = TRUE;
      return k + 1;
    }
  }
  return 0;
}

void CQZSplitWnd::ReleasePaneID(int index) {
  // The id is read from the widget, so this has to run before RetirePane sets it to 0.
  const int id = platform::GetDlgCtrlID(PaneWidget(index));
  if (id >= 1 && id <= kMaxPanes) m_bPaneIdUsed[id - 1] = FALSE;
}

void CQZSplitWnd::RetirePane(HWND pane) {
  QWidget* widget = platform::WidgetFromHandle(pane);
  if (!widget) return;
  widget->hide();
  platform::SetDlgCtrlID(widget, 0);  // its id may go to a new pane before it is deleted
  // Deletion waits for the event loop, so a pane whose own handler asked for the merge is not
  // destroyed while that handler runs.
  widget->deleteLater();
}

// Moves each rectangle together with its handle. Indexes taken before the sort may be stale after
// it, so callers find their panes again by handle.
void CQZSplitWnd::SortPaneInfoList_Y() {
  // Insertion sort: the later of two equal keys stays later.
  for (int i = 1; i < m_area.m_nPanes; ++i) {
    const RECT rect = m_area.m_rcPanes[i];
    const HWND pane = m_hPanes[i];
    int j = i;
    for (; j > 0 && CArea::CompareRect_Y(rect, m_area.m_rcPanes[j - 1]) < 0; --j) {
      m_area.m_rcPanes[j] = m_area.m_rcPanes[j - 1];
      m_hPanes[j] = m_hPanes[j - 1];
    }
    m_area.m_rcPanes[j] = rect;
    m_hPanes[j] = pane;
  }
}

BOOL CQZSplitWnd::CanSplit(const WidgetWindow* pane, SplitType type) const {
  const int index = GetPaneIndex(pane);
  return index >= 0 && m_area.CanSplit(index, type) ? TRUE : FALSE;
}

BOOL CQZSplitWnd::Split(const WidgetWindow* pane, SplitType type, std::intptr_t param) {
  const int index = GetPaneIndex(pane);
  if (index < 0 || !m_area.CanSplit(index, type)) return FALSE;
  const HWND old = m_hPanes[index];
  // Taken before the split shrinks the rectangle; the extra pixel covers the frame drawn around
  // the pane.
  const RECT repaint = Inflated(m_area.m_rcPanes[index], 1);
  const int added = GetPaneCount();
  // The window is made before the area changes, so a failure leaves the layout untouched.
  if (!CreatePaneWindow(added, RECT{}, GetNextPaneID(), param)) return FALSE;
  const HWND created = m_hPanes[added];
  // Relies on the area adding the new rectangle at index added, where the new handle already
  // stands.
  m_area.Split(index, type);
  SortPaneInfoList_Y();
  if (QWidget* widget = platform::WidgetFromHandle(old)) {
    const RECT& rect = m_area.m_rcPanes[IndexOfHandle(old)];
    // Sets the size alone, which relies on the split leaving the old pane's top left corner in
    // place.
    widget->resize(rect.Width(), rect.Height());
  }
  if (QWidget* widget = platform::WidgetFromHandle(created)) {
    MoveTo(widget, m_area.m_rcPanes[IndexOfHandle(created)]);
    widget->show();
  }
  Invalidate(this, repaint);
  OnAction(actionSplit);
  SaveLastArea();
  return TRUE;
}

BOOL CQZSplitWnd::CanMerge(const WidgetWindow* pane, MergeType side) const {
  const int index = GetPaneIndex(pane);
  return index >= 0 && m_area.CanMerge(index, side) ? TRUE : FALSE;
}

BOOL CQZSplitWnd::Merge(const WidgetWindow* pane, MergeType side) {
  const int index = GetPaneIndex(pane);
  int other = -1;
  if (index < 0 || !m_area.CanMerge(index, side, &other)) return FALSE;
  // Handles are kept because the shift and the sort below change the indexes.
  const HWND kept = m_hPanes[index];
  const HWND gone = m_hPanes[other];
  const RECT repaint = Inflated(Union(m_area.m_rcPanes[index], m_area.m_rcPanes[other]), 1);
  ReleasePaneID(other);
  // Closes the gap in the handles: of 4 panes with other = 1, handles 2 and 3 move to 1 and 2 and
  // slot 3 becomes 0. m_area.Merge has to drop the rectangle in the same way, or the sort would
  // pair handles with the wrong rectangles.
  std::copy(m_hPanes + other + 1, m_hPanes + GetPaneCount(), m_hPanes + other);
  m_hPanes[GetPaneCount() - 1] = 0;
  m_area.Merge(index, side);
  SortPaneInfoList_Y();
  MoveTo(platform::WidgetFromHandle(kept), m_area.m_rcPanes[IndexOfHandle(kept)]);
  RetirePane(gone);
  Invalidate(this, repaint);
  OnAction(actionMerge);
  SaveLastArea();
  return TRUE;
}

BOOL CQZSplitWnd::CanMergedBy(const WidgetWindow* pane, MergeType side) const {
  const int index = GetPaneIndex(pane);
  return index >= 0 && m_area.CanMergedBy(index, side) != 0 ? TRUE : FALSE;
}

BOOL CQZSplitWnd::MergedBy(const WidgetWindow* pane, MergeType side) {
  const int index = GetPaneIndex(pane);
  int list[kMaxPanes];
  if (index < 0) return FALSE;
  // list holds the indexes of the panes taking part. They stay good until ResortPanes, so all
  // panes are placed before it runs.
  const int count = m_area.CanMergedBy(index, side, list);
  if (count == 0 || !m_area.MergedBy(index, side)) return FALSE;
  for (int i = 0; i < count; ++i) SetPaneWindowPos(list[i]);
  SetPaneWindowPos(index);
  ResortPanes();
  OnAction(actionMerge);
  return TRUE;
}

// Moves a pane to its rectangle, or retires it when the rectangle has become empty. The handle of
// a retired pane stays in its slot until ResortPanes drops it, so the two belong together.
void CQZSplitWnd::SetPaneWindowPos(int index) {
  if (index < 0 || index >= GetPaneCount()) return;
  const RECT& rect = m_area.m_rcPanes[index];
  if (!rect.IsRectEmpty()) {
    MoveTo(PaneWidget(index), rect);
    return;
  }
  ReleasePaneID(index);
  RetirePane(m_hPanes[index]);
}

// Packs the panes that still have an area to the front. With 4 panes and number 1 empty, 2 and 3
// move to 1 and 2, slot 3 is cleared and the count becomes 3. The count is set after both loops,
// as they run over the old one.
void CQZSplitWnd::ResortPanes() {
  int kept = 0;
  for (int i = 0; i < GetPaneCount(); ++i) {
    if (m_area.m_rcPanes[i].IsRectEmpty()) continue;
    m_area.m_rcPanes[kept] = m_area.m_rcPanes[i];
    m_hPanes[kept] = m_hPanes[i];
    ++kept;
  }
  for (int i = kept; i < GetPaneCount(); ++i) {
    m_area.m_rcPanes[i] = RECT{};
    m_hPanes[i] = 0;
  }
  m_area.m_nPanes = kept;
  SortPaneInfoList_Y();
  update();
  SaveLastArea();
}

void CQZSplitWnd::SaveLastArea() {
  m_lastArea = m_area;
  // Handles are saved with the rectangles, since sorting after a rescale can change their order.
  std::copy(m_hPanes, m_hPanes + kMaxPanes, m_hLastPanes);
}

void CQZSplitWnd::RestoreLastArea() {
  m_area = m_lastArea;
  std::copy(m_hLastPanes, m_hLastPanes + kMaxPanes, m_hPanes);
}

// A resize scales m_lastArea rather than m_area, so the window must be large enough for both.
platform::Size CQZSplitWnd::CalcMinSize() const {
  const platform::Size now = m_area.CalcMinSize();
  const platform::Size last = m_lastArea.CalcMinSize();
  return platform::Size{std::max(now.cx, last.cx), std::max(now.cy, last.cy)};
}

// Does not save its result. A window taken from 400 wide to 200 and back is scaled from the same
// saved layout each time and regains its proportions.
void CQZSplitWnd::RescaleLayout(int cx, int cy) {
  RestoreLastArea();
  m_area.Scale(platform::Size{cx, cy});
  SortPaneInfoList_Y();
  // One batch: the panes show their new places together.
  setUpdatesEnabled(false);
  for (int i = 0; i < GetPaneCount(); ++i) {
    QWidget* pane = PaneWidget(i);
    const RECT& rect = m_area.m_rcPanes[i];
    if (pane && pane->geometry() != QRect(rect.left, rect.top, rect.Width(), rect.Height())) MoveTo(pane, rect);
  }
  setUpdatesEnabled(true);
  OnAction(actionRescale);
}

// Called once the new layout is in place; does nothing in this class.
void CQZSplitWnd::OnAction(ActionType) {}

// Painting and size

void CQZSplitWnd::OnDrawPaneBorder(platform::CDC* dc, WidgetWindow*, const RECT& rect) {
  // The frame lies one pixel outside the pane, on this window, which is why Split and Merge
  // repaint one pixel more than the panes.
  const RECT frame = Inflated(rect, 1);
  dc->Draw3dRect(frame, platform::GetSysColor(platform::COLOR_BTNSHADOW, this),
                 platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT, this));
}

BOOL CQZSplitWnd::OnEraseBkgnd(platform::CDC* dc) {
  if (GetPaneCount() > 0) dc->FillSolidRect(RECT{0, 0, width(), height()}, platform::GetSysColor(platform::COLOR_3DFACE, this));
  return TRUE;
}

void CQZSplitWnd::OnPaint(platform::CDC* dc) {
  for (int i = 0; i < GetPaneCount(); ++i) OnDrawPaneBorder(dc, GetPane(i), m_area.m_rcPanes[i]);
}

void CQZSplitWnd::paintEvent(QPaintEvent* event) {
  platform::CDC dc(this);
  const QRect area = event->rect();
  // QRect's right and bottom are the last pixels inside, while the clip wants the first ones
  // outside.
  dc.IntersectClipRect(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
  OnEraseBkgnd(&dc);
  OnPaint(&dc);
}

void CQZSplitWnd::OnSize(platform::UINT type, int cx, int cy) {
  // A minimized or empty window keeps its layout, and an unchanged size needs no work.
  if (GetPaneCount() > 0 && type != kSizeMinimized && cx > 0 && cy > 0 &&
      (cx != m_area.m_size.cx || cy != m_area.m_size.cy))
    RescaleLayout(cx, cy);
}

void CQZSplitWnd::resizeEvent(QResizeEvent* event) {
  // Qt's resize event does not tell of minimizing, so the state is taken from the top-level
  // window.
  const QWidget* top = window();
  OnSize(top && top->isMinimized() ? kSizeMinimized : kSizeRestored, event->size().width(), event->size().height());
}

void CQZSplitWnd::OnDestroy() { StopTracking(FALSE); }
