/*
 * Holds the board's split window and keeps its frames, the page data and the active frame in step.
 * The view window creates the split window and passes the frames' notices on to CWQView, which
 * acts on them. OnInitialUpdate builds the frames from the page; commands then split, merge or
 * zoom, and OnAction writes the resulting geometry back into the page. The page owns the pane data
 * and frames refer to it by plain pointer, so data taken from the page is kept until the frame
 * showing it is gone. On closing, the frames must go while the view still exists.
 */
#include "qelboardview/wq_view.h"

#include <QMenuBar>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>
#include <algorithm>
#include <exception>

#include "cormist/da32.h"
#include "larkwin/area.h"
#include "platform/color.h"
#include "platform/dialog_items.h"
#include "platform/frame_wnd.h"
#include "platform/message_box.h"
#include "platform/win_app.h"
#include "qelboardpanes/board_hints.h"
#include "qelboardpanes/pane_frame.h"
#include "qelboardview/board_host.h"
#include "qelboardview/board_resources.h"
#include "qelboardview/select_area_dlg.h"
#include "qelshellcore/session_host.h"

using platform::RECT;

QZ_IMPLEMENT_SERIAL(CWQView, platform::CView, platform::kNoSchema)

namespace {

// Set when a view creates its window and cleared by that view's destructor, so it is null before
// the first window.
CWQView* g_boardView = nullptr;

constexpr int kSplitWindowId = 1;

RECT Inflated(const RECT& rect, int by) { return RECT{rect.left - by, rect.top - by, rect.right + by, rect.bottom + by}; }

// The comparisons are strict: {0,0,10,10} and {10,0,20,10} share an edge but do not overlap, since
// 10 < 10 fails. An empty RECT{} overlaps nothing.
bool Overlap(const RECT& a, const RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// Edges may coincide, so a rectangle lies inside itself.
bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

// Pane data taken out of the page but still reachable from a frame that awaits deletion. The
// QPointer turns null by itself when that frame dies.
struct CWQView::Retired {
  QPointer<QWidget> frame;
  std::unique_ptr<qel::CPaneData> data;
};

// The view's window: it holds the split window, stands for the view to the
// frames (CPaneView) and gives the focus to the active frame.
class BoardViewWindow final : public QWidget, public platform::WidgetWindow, public CPaneView {
 public:
  // The split window starts with no size; a resize event or OnInitialUpdate gives it one.
  BoardViewWindow(QWidget* parent, CWQView* view) : QWidget(parent), WidgetWindow(this), m_view(view) {
    m_split = new CWQSplitWnd(this, view);
    platform::SetDlgCtrlID(m_split, kSplitWindowId);
    m_split->setGeometry(0, 0, 0, 0);
    m_split->show();
    setFocusPolicy(Qt::StrongFocus);
  }
  ~BoardViewWindow() override { ReleaseView(); }
  CWQSplitWnd* Split() const { return m_split; }
  // The frames go while the view still knows them; the window then stands alone.
  void ReleaseView() {
    // Both this window's destructor and the view's destructor come here, in either order; the
    // second call finds no view and does nothing.
    if (!m_view) return;
    // Set before the frames go, so that UpdatePanes and OnAction ignore whatever the teardown sets
    // off.
    m_view->m_closing = true;
    delete m_split.data();
    // Cleared last, because OnPaneFrameDestroyed passes a frame's farewell on only while m_view is
    // set.
    m_view = nullptr;
  }

  CPaneFrame* GetActivePaneFrame() const override { return m_view ? m_view->m_pActiveFrame : nullptr; }
  void ActivatePaneFrame(CPaneFrame* frame) override {
    if (m_view) m_view->OnPaneClick(frame);
  }
  void ActivateNextPane(BOOL previous) override {
    if (m_view) m_view->ActivateNextPane(m_view->m_pActiveFrame, previous);
  }
  void UpdatePanes(int hint) override {
    if (CWQDoc* doc = m_view ? m_view->GetBoardDocument() : nullptr) doc->UpdateBoard(nullptr, hint, nullptr);
  }
  CQZGdiManager* GetGdiManager() override { return qelboard::GetBoardGdiManager(); }
  CQZFlashManager* GetFlashManager() override {
    qel::SessionHost* host = qel::GetSessionHost();
    return host ? host->GetFlashManager() : nullptr;
  }
  qel::CPageData* GetPageData() override { return m_view ? m_view->GetPageData() : nullptr; }
  void SetSearchText(const std::string& text, BOOL focus) override {
    if (qelboard::BoardFrameHost* host = qelboard::GetBoardFrameHost()) host->SetSearchText(text, focus);
  }
  void OnSymbolNotFound() override {
    if (qelboard::BoardFrameHost* host = qelboard::GetBoardFrameHost()) host->OnSymbolNotFound();
  }
  void OnPaneFrameDestroyed(CPaneFrame* frame) override {
    if (m_view) m_view->OnPaneFrameDestroyed(frame);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    const QSize size = event->size();
    const QWidget* top = window();
    // An empty size or a minimized window leaves the split window as it is, so the pane
    // proportions are not squashed to nothing.
    if (m_split && size.width() > 0 && size.height() > 0 && !(top && top->isMinimized()))
      m_split->setGeometry(0, 0, size.width(), size.height());
  }

 private:
  CWQView* m_view;
  QPointer<CWQSplitWnd> m_split;
};

CWQView* GetPriceBoardView() { return g_boardView; }

CWQView::CWQView() {
  qelboard::RegisterBoardViewResources();
  // The handlers are registered before a split window exists. They test the active frame before
  // they use m_pSplit.
  RegisterCommands();
}

CWQView::~CWQView() {
  // Deleted before its window: the window's frames go now, while the view lives.
  if (auto* window = dynamic_cast<BoardViewWindow*>(platform::WidgetWindow::FromWidget(GetWidget())))
    window->ReleaseView();
  m_pSplit = nullptr;
  // Another view may have taken the global since; its pointer must stay.
  if (g_boardView == this) g_boardView = nullptr;
}

platform::WidgetWindow* CWQView::CreateViewWindow(QWidget* parent) {
  auto* window = new BoardViewWindow(parent, this);
  m_pSplit = window->Split();
  g_boardView = this;
  return window;
}

CWQDoc* CWQView::GetBoardDocument() const { return dynamic_cast<CWQDoc*>(GetDocument()); }

qel::CPageData* CWQView::GetPageData() const {
  CWQDoc* doc = GetBoardDocument();
  return doc ? doc->GetPageData() : nullptr;
}

CPaneFrame* CWQView::FrameAt(int index) const {
  return m_pSplit ? dynamic_cast<CPaneFrame*>(m_pSplit->GetPane(index)) : nullptr;
}

int CWQView::GetPaneIndex(const CPaneFrame* frame) const { return m_pSplit ? m_pSplit->GetPaneIndex(frame) : -1; }

// Gives a frame's place in the view's coordinates, whatever widget is its parent. Right and bottom
// are exclusive, unlike QRect::right(): x 10 with width 100 gives right 110.
RECT CWQView::FrameRect(const QWidget* frame) const {
  const QRect place = frame->geometry();
  const QPoint at = frame->parentWidget() && GetWidget() ? frame->parentWidget()->mapTo(GetWidget(), place.topLeft())
                                                         : place.topLeft();
  return RECT{at.x(), at.y(), at.x() + place.width(), at.y() + place.height()};
}

// Creation and updates

BOOL CWQView::CreatePanes(qel::CPageData& page) {
  CArea area;
  area.SetBorder(2);
  area.m_size = platform::Size{page.m_width, page.m_height};
  std::vector<std::intptr_t> params;
  // Rectangles and parameters run in parallel: entry i of both describes pane i. The parameter is
  // the address of the page's pane data, which the page goes on owning. Panes beyond kMaxPanes get
  // no frame.
  for (int i = 0; i < page.GetPaneCount() && i < CArea::kMaxPanes; ++i) {
    area.m_rcPanes[i] = page.GetPane(i)->m_rect;
    params.push_back(reinterpret_cast<std::intptr_t>(page.GetPane(i)));
    area.m_nPanes = i + 1;
  }
  return m_pSplit->CreatePanes(area, params.data(), CPaneFrame::kClassName);
}

void CWQView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  CWQDoc* doc = GetBoardDocument();
  qel::CPageData* page = GetPageData();
  if (!doc || !page || !m_pSplit || !CreatePanes(*page)) {
    if (doc) doc->SetModifiedFlag(FALSE);
    // The close is posted, not sent, so it is handled after this set-up call has returned.
    if (platform::CFrameWnd* frame = GetParentFrame()) frame->PostMessage(platform::WM_CLOSE);
    return;
  }
  m_pActiveFrame = FrameAt(page->m_activePane);
  // A saved index that yields no frame falls back to the first pane.
  if (!m_pActiveFrame) m_pActiveFrame = FrameAt(0);
  if (m_pActiveFrame && GetWidget()) GetWidget()->setFocusProxy(m_pActiveFrame);
  // The layout fits the view as it stands; later sizes follow by themselves.
  if (QWidget* widget = GetWidget(); widget && widget->width() > 0 && widget->height() > 0)
    m_pSplit->setGeometry(0, 0, widget->width(), widget->height());
  // Zooming needs an active frame, so it waits until one is chosen above.
  if (doc->IsZoomedAtLoad()) {
    doc->ClearZoomedAtLoad();
    Zoom(TRUE);
  }
  // Comes last, so that restoring the layout and the zoom does not leave the document marked as
  // changed.
  doc->SetModifiedFlag(FALSE);
}

void CWQView::OnUpdate(platform::CView* sender, platform::LPARAM hint, platform::CObject* hintObject) {
  UpdatePanes(sender, static_cast<int>(hint), hintObject);
}

void CWQView::UpdatePanes(void* sender, int hint, void* hintObject) {
  if (!m_pSplit || m_closing) return;
  // The low 16 bits are the hint itself; a value above them limits the update to the active frame.
  // 0x10003 sends hint 3 to the active frame alone, 0x3 sends it to all frames.
  const bool activeOnly = hint > 0xFFFF;
  for (int i = 0; i < m_pSplit->GetPaneCount(); ++i) {
    CPaneFrame* frame = FrameAt(i);
    if (!frame || (activeOnly && frame != m_pActiveFrame)) continue;
    frame->OnBoardUpdate(sender, hint & 0xFFFF, hintObject);
  }
}

void CWQView::OnActivateView(BOOL activate, platform::CView* activated, platform::CView* deactivated) {
  CView::OnActivateView(activate, activated, deactivated);
  if (!m_pActiveFrame) return;
  m_pActiveFrame->ActivatePane(activate);
  RepaintBorder(m_pActiveFrame);
}

BOOL CWQView::OnCmdMsg(platform::UINT id, int code, platform::CCmdUI* cmdUI, bool probe) {
  // The qualified call tries the view's own handlers first; the active frame comes next, and the
  // base view's routing gets what neither took.
  if (CCmdTarget::OnCmdMsg(id, code, cmdUI, probe)) return TRUE;
  if (m_pActiveFrame && m_pActiveFrame->OnCmdMsg(id, code, cmdUI, probe)) return TRUE;
  return CView::OnCmdMsg(id, code, cmdUI, probe);
}

platform::LRESULT CWQView::WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
  // The board draws in true colours: no palette to realize, nothing changes.
  if (message == WM_VIEWPALETTE) return 0;
  return CView::WindowProc(message, wParam, lParam);
}

platform::Size CWQView::GetMinFrameSize() const {
  // The menu bar takes its height from the frame, so it is added to what the panes need; the width
  // is left alone.
  platform::Size size = m_pSplit ? m_pSplit->CalcMinSize() : platform::Size{0, 0};
  if (auto* main = dynamic_cast<platform::CFrameWnd*>(platform::AfxGetMainWnd()))
    if (QMenuBar* menu = main->GetMenuBar()) size.cy += menu->sizeHint().height();
  return size;
}

// Writes the colours into the live page so the panes show them at once. The colours to go back to
// must already be in m_savedColors, which OnOptions fills before it runs the sheet.
void CWQView::PreviewColors(const qel::CColorSet& colors) {
  qel::CPageData* page = GetPageData();
  if (!page) return;
  m_bPreviewing = TRUE;
  page->m_colorSet = colors;
  GetBoardDocument()->UpdateBoard(nullptr, qelboard::kHintColors, nullptr);
}

void CWQView::RestoreColors() {
  qel::CPageData* page = GetPageData();
  if (!page) return;
  page->m_colorSet = m_savedColors;
  GetBoardDocument()->UpdateBoard(nullptr, qelboard::kHintColors, nullptr);
  m_bPreviewing = FALSE;
}

// Activation

void CWQView::RepaintBorder(CPaneFrame* frame) {
  if (!frame || !m_pSplit) return;
  // The border lies in the two pixels around the frame, on the split window, so that window is
  // repainted and not the frame. A 100 by 50 frame gives an area of 104 by 54.
  const QRect place = frame->geometry().adjusted(-2, -2, 2, 2);
  m_pSplit->update(place);
}

// Makes pane `index` the active one and records it in the page. FALSE means there is no such
// frame; a pane that is active already gives TRUE with nothing done.
BOOL CWQView::ActivatePane(int index) {
  CPaneFrame* frame = FrameAt(index);
  if (!frame) return FALSE;
  if (frame == m_pActiveFrame) return TRUE;
  CPaneFrame* old = m_pActiveFrame;
  RepaintBorder(old);
  // Changed before the focus moves, so a click notice caused by the new focus finds this frame
  // active and OnPaneClick returns at once.
  m_pActiveFrame = frame;
  RepaintBorder(frame);
  if (GetWidget()) GetWidget()->setFocusProxy(frame);
  frame->setFocus(Qt::OtherFocusReason);
  if (qel::CPageData* page = GetPageData()) page->m_activePane = index;
  // The old frame is told first, so two frames are not active at the same time.
  if (old) old->ActivatePane(FALSE);
  frame->ActivatePane(TRUE);
  // RepaintBorder only schedules painting; this draws both borders now.
  m_pSplit->repaint();
  return TRUE;
}

void CWQView::ActivateNextPane(CPaneFrame* frame, BOOL previous) {
  if (IsZoomed() || !m_pSplit) return;
  const int count = m_pSplit->GetPaneCount();
  const int index = GetPaneIndex(frame);
  if (index < 0 || count < 2) return;
  // Adding count - 1 steps back without a negative remainder: with 3 panes, back from 0 is (0 + 2)
  // % 3 = 2, and forward from 2 is 3 % 3 = 0.
  const int next = (index + (previous ? count - 1 : 1)) % count;
  if (next != index) ActivatePane(next);
}

// Returns 1 only when the click really moved the activation.
platform::LRESULT CWQView::OnPaneClick(CPaneFrame* frame) {
  if (!frame || frame == m_pActiveFrame) return 0;
  return ActivatePane(GetPaneIndex(frame)) ? 1 : 0;
}

void CWQView::OnPaneFrameDestroyed(CPaneFrame* frame) {
  if (!frame || frame != m_pActiveFrame) return;
  // The place is read while the frame still has its geometry; ActivateByLastRect uses it to find
  // the pane that took over the area.
  m_rcLastActive = FrameRect(frame);
  m_pActiveFrame = nullptr;
  // The focus proxy must not go on naming a frame that is going away.
  if (GetWidget() && !m_closing) GetWidget()->setFocusProxy(nullptr);
}

// Draws two rings outside the pane: at one pixel red for the active pane, otherwise black and face
// colour, and at two pixels a sunken edge. A lone pane gets no red ring, as there is nothing to
// tell it from.
void CWQView::DrawPaneBorder(platform::CDC* dc, platform::WidgetWindow* pane, const RECT& rect) {
  const QWidget* colours = m_pSplit;
  const bool active = pane && m_pActiveFrame && pane->GetSafeHwnd() == m_pActiveFrame->GetSafeHwnd() &&
                      m_pSplit && m_pSplit->GetPaneCount() >= 2;
  if (active)
    dc->Draw3dRect(Inflated(rect, 1), platform::RGB(255, 0, 0), platform::RGB(255, 0, 0));
  else
    dc->Draw3dRect(Inflated(rect, 1), platform::RGB(0, 0, 0), platform::GetSysColor(platform::COLOR_BTNFACE, colours));
  dc->Draw3dRect(Inflated(rect, 2), platform::GetSysColor(platform::COLOR_BTNSHADOW, colours),
                 platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT, colours));
}

// Layout changes

void CWQView::OnAction(int action) {
  qel::CPageData* page = GetPageData();
  if (m_closing || !page || !m_pSplit) return;
  // A merge or drag took the active frame away: it is gone for the view now.
  if (m_pActiveFrame && GetPaneIndex(m_pActiveFrame) < 0) OnPaneFrameDestroyed(m_pActiveFrame);
  if (!IsZoomed() && (action == CQZSplitWnd::actionMerge || action == CQZSplitWnd::actionTrack)) {
    RemoveOrphanPanes();
    if (!m_pActiveFrame) ActivateByLastRect();
  }
  // While zoomed, the frames do not stand at their board positions, so saving now would overwrite
  // the real layout.
  if (!IsZoomed()) SaveLayout();
  // After a split the new pane becomes active. SaveLayout has just set m_activePane to the old
  // one, which is skipped; the other frame lying within the area held before the split is the new
  // one.
  if (action == CQZSplitWnd::actionSplit) {
    for (int i = 0; i < m_pSplit->GetPaneCount(); ++i) {
      CPaneFrame* frame = FrameAt(i);
      if (i == page->m_activePane || !frame) continue;
      if (Inside(FrameRect(frame), m_rcSplitSource)) {
        ActivatePane(i);
        break;
      }
    }
  }
}

void CWQView::RemoveOrphanPanes() {
  qel::CPageData* page = GetPageData();
  // Equal counts are taken to mean that no pane lost its frame.
  if (m_pSplit->GetPaneCount() == page->GetPaneCount()) return;
  // Runs backwards, so taking pane i does not shift those still to be examined.
  for (int i = page->GetPaneCount() - 1; i >= 0; --i) {
    const qel::CPaneData* data = page->GetPane(i);
    bool held = false;
    for (int j = 0; j < m_pSplit->GetPaneCount() && !held; ++j)
      if (CPaneFrame* frame = FrameAt(j)) held = frame->GetPaneData() == data;
    if (held) continue;
    // The frame that showed it is deleted later and may read it until then.
    auto retired = std::make_unique<Retired>();
    retired->data = page->TakePane(i);
    // A frame that has left the split window's pane list can still be its child widget, so the
    // children are searched and not the panes.
    for (QWidget* child : m_pSplit->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (auto* frame = dynamic_cast<CPaneFrame*>(child); frame && frame->GetPaneData() == data) retired->frame = frame;
    if (!retired->frame) continue;  // nobody reads it any more
    // The plain pointer serves as a key to find the entry again, since the unique_ptr is moved
    // into the list below.
    Retired* kept = retired.get();
    // Qt emits destroyed from the QObject destructor, after the frame's own destructor has run, so
    // the data outlives its last use there. The view's widget is the context, so the connection
    // ends with it.
    QObject::connect(retired->frame.data(), &QObject::destroyed, GetWidget(), [this, kept] {
      std::erase_if(m_retired, [kept](const std::unique_ptr<Retired>& r) { return r.get() == kept; });
    });
    m_retired.push_back(std::move(retired));
  }
}

void CWQView::ActivateByLastRect() {
  const RECT last = m_rcLastActive;
  // Cleared at once, so that a remembered place serves one search; an empty rectangle matches no
  // frame later.
  m_rcLastActive = RECT{};
  for (int i = 0; i < m_pSplit->GetPaneCount(); ++i)
    if (CPaneFrame* frame = FrameAt(i); frame && Overlap(FrameRect(frame), last)) {
      ActivatePane(i);
      return;
    }
}

// Rebuilds the page's pane list in the split window's order, so that index i means the same pane
// in both. If the page holds A, B, C and the split window shows C, A, the page becomes C, A, B.
void CWQView::SaveLayout() {
  qel::CPageData* page = GetPageData();
  std::vector<std::unique_ptr<qel::CPaneData>> taken;
  while (page->GetPaneCount() > 0) taken.push_back(page->TakePane(0));
  for (int i = 0; i < m_pSplit->GetPaneCount(); ++i) {
    CPaneFrame* frame = FrameAt(i);
    if (!frame) continue;
    for (auto& pane : taken)
      if (pane && pane.get() == frame->GetPaneData()) {
        pane->m_rect = FrameRect(frame);
        // The move leaves a null entry in `taken`, which is how the loop below tells the unshown
        // panes.
        page->InsertPane(-1, std::move(pane));
        break;
      }
  }
  // Pane data no frame shows keeps its place behind those that are shown.
  for (auto& pane : taken)
    if (pane) page->InsertPane(-1, std::move(pane));
  if (QWidget* widget = GetWidget()) {
    // The pane rectangles are in view coordinates, so the view's size is stored with them;
    // CreatePanes uses the two together.
    page->m_width = widget->width();
    page->m_height = widget->height();
  }
  const int active = GetPaneIndex(m_pActiveFrame);
  // Without an active frame in the split window the page keeps its old index, unless that now lies
  // past the end; then it becomes 0.
  if (active >= 0) page->m_activePane = active;
  if (page->m_activePane >= page->GetPaneCount()) page->m_activePane = 0;
}

// Zoom, split and delete

BOOL CWQView::IsZoomed() const {
  const qel::CPageData* page = GetPageData();
  return page && page->m_zoomed != 0 ? TRUE : FALSE;
}

// A zoom needs an active frame and at least one other pane to hide.
BOOL CWQView::CanZoom() const {
  return !IsZoomed() && m_pActiveFrame && m_pSplit && m_pSplit->GetPaneCount() > 1 ? TRUE : FALSE;
}

void CWQView::Zoom(BOOL on) {
  qel::CPageData* page = GetPageData();
  if (!page) return;
  if (on) {
    if (!CanZoom()) return;
    // Set before the split window changes, so an OnAction call during the change already sees the
    // zoom and leaves the saved rectangles alone.
    page->m_zoomed = 1;
    m_pSplit->Zoom(m_pActiveFrame, TRUE);
    RepaintBorder(m_pActiveFrame);
    return;
  }
  if (!IsZoomed()) return;
  page->m_zoomed = 0;
  m_pSplit->Zoom(m_pActiveFrame, FALSE);
  if (QWidget* widget = GetWidget(); widget && widget->width() > 0 && widget->height() > 0)
    m_pSplit->Rescale(widget->width(), widget->height());
  m_pSplit->update();
}

// Adds fresh pane data to the page, then splits `frame` and hands the new frame that data's
// address. The page owns the data from the insertion on, so a refused split has to take it out
// again.
BOOL CWQView::SplitPane(CPaneFrame* frame, CQZSplitWnd::SplitType type) {
  qel::CPageData* page = GetPageData();
  if (!page || !frame) return FALSE;
  try {
    auto pane = std::make_unique<qel::CPaneData>();
    qel::CPaneData* added = pane.get();
    if (!page->InsertPane(-1, std::move(pane))) return FALSE;
    // Taken before the split, while the frame still covers the whole area; OnAction looks for the
    // new pane inside it.
    m_rcSplitSource = FrameRect(frame);
    if (!m_pSplit->Split(frame, type, reinterpret_cast<std::intptr_t>(added))) {
      for (int i = page->GetPaneCount() - 1; i >= 0; --i)
        if (page->GetPane(i) == added) page->RemovePane(i);
      return FALSE;
    }
    return TRUE;
  } catch (const std::exception& e) {
    _da32SetErrException(&e, __FILE__, __LINE__);
    return FALSE;
  }
}

// Removes the active pane by letting a neighbour grow over it. The pane's data is not dropped here
// but in OnAction, once the merge is reported.
void CWQView::DeletePane() {
  if (IsZoomed() || !m_pActiveFrame) return;
  int mask = 0;
  for (int side = 0; side < 4; ++side)
    if (m_pSplit->CanMergedBy(m_pActiveFrame, static_cast<CQZSplitWnd::MergeType>(side))) mask |= 1 << side;
  if (mask == 0) return;
  int side = -1;
  // True when a single bit is set: 4 & 3 is 0, so side 2 is used without asking. Sides 0 and 2
  // give 5, and 5 & 4 is 4, so the user chooses.
  if ((mask & (mask - 1)) == 0) {
    for (int candidate : {CQZSplitWnd::mergeTop, CQZSplitWnd::mergeLeft, CQZSplitWnd::mergeRight,
                          CQZSplitWnd::mergeBottom})
      if (mask & (1 << candidate)) {
        side = candidate;
        break;
      }
  } else {
    CSelectAreaDlg dialog(mask, GetWidget());
    if (dialog.DoModal() != platform::IDOK || dialog.m_nSide < 0) return;
    side = dialog.m_nSide;
  }
  // The frame is tested again because the modal dialog lets other events run, and the frame may
  // have gone meanwhile.
  if (!m_pActiveFrame || !m_pSplit->MergedBy(m_pActiveFrame, static_cast<CQZSplitWnd::MergeType>(side)))
    da32ShowErrMessage();
}

void CWQView::OnOptions() {
  const qelboard::OptionsSheetRunner& runner = qelboard::GetOptionsSheetRunner();
  CWQDoc* doc = GetBoardDocument();
  qel::CPageData* page = GetPageData();
  if (!runner || !doc || !page) return;
  // The sheet edits a copy, so cancelling leaves the page untouched except for previewed colours.
  qel::CPageData edited(*page);
  m_bPreviewing = FALSE;
  // Must be saved before the sheet runs, since PreviewColors writes into the live page.
  m_savedColors = page->m_colorSet;
  const qelboard::OptionsSheetResult result = runner(*this, edited);
  if (result.result != platform::IDOK) {
    if (m_bPreviewing) RestoreColors();
    return;
  }
  if (qelboard::BoardFrameHost* host = qelboard::GetBoardFrameHost()) host->SetSecondDatabaseHost(result.databaseHost);
  *page = edited;
  m_bPreviewing = FALSE;
  // The new page stays in memory; the user hears why it was not saved.
  if (!doc->OnSaveDocument(nullptr)) da32ShowErrMessage();
  unsigned flags = 0;
  // Change bits 1 to 5 become flags 0 to 4: changes 36 (bits 2 and 5) gives flags 18. Bit 0 has no
  // flag, so alone it causes no update.
  for (int bit = 1; bit <= 5; ++bit)
    if (result.changes & (1u << bit)) flags |= 1u << (bit - 1);
  if (flags != 0) doc->UpdateBoard(nullptr, qelboard::kHintOptions, qelboard::OptionFlagsObject(flags));
}

// Commands

void CWQView::RegisterCommands() {
  const struct {
    platform::UINT id;
    CQZSplitWnd::SplitType type;
  } splits[] = {{kCmdSplitHorizontal, CQZSplitWnd::splitTopBottom}, {kCmdSplitVertical, CQZSplitWnd::splitLeftRight}};
  for (const auto& split : splits) {
    // Copied so that the handlers capture a value; the table is gone when they run.
    const CQZSplitWnd::SplitType type = split.type;
    OnCommand(split.id, [this, type] {
      // Tests the same conditions as the update handler, so the command does nothing when invoked
      // in a state where its item would be greyed.
      if (IsZoomed() || !m_pActiveFrame || !m_pSplit->CanSplit(m_pActiveFrame, type)) return;
      if (!SplitPane(m_pActiveFrame, type)) da32ShowErrMessage();
    });
    OnUpdateCommand(split.id, [this, type](platform::CCmdUI* ui) {
      ui->Enable(!IsZoomed() && m_pActiveFrame && m_pSplit->CanSplit(m_pActiveFrame, type));
    });
  }
  OnCommand(kCmdDeletePane, [this] { DeletePane(); });
  OnUpdateCommand(kCmdDeletePane, [this](platform::CCmdUI* ui) {
    bool any = false;
    for (int side = 0; side < 4 && !any && m_pActiveFrame; ++side)
      any = m_pSplit->CanMergedBy(m_pActiveFrame, static_cast<CQZSplitWnd::MergeType>(side)) != FALSE;
    ui->Enable(!IsZoomed() && any);
  });
  OnCommand(kCmdZoomPane, [this] {
    if (IsZoomed())
      Zoom(FALSE);
    else if (CanZoom())
      Zoom(TRUE);
  });
  OnUpdateCommand(kCmdZoomPane, [this](platform::CCmdUI* ui) {
    ui->Enable(IsZoomed() || CanZoom());
    ui->SetCheck(IsZoomed() ? 1 : 0);
  });
  OnCommand(kCmdPrintPane, [this] {
    // Noted when the command is given; PrintBody reads it to choose between the active pane and
    // the whole board.
    m_bPrintZoomed = IsZoomed();
    OnFilePrint(FALSE);
  });
  OnUpdateCommand(kCmdPrintPane, [](platform::CCmdUI* ui) { ui->Enable(TRUE); });
  // The options sheet runs once it is plugged in; until then the command is greyed.
  OnCommand(kCmdPaneOption, [this] { OnOptions(); });
  OnUpdateCommand(kCmdPaneOption,
                  [](platform::CCmdUI* ui) { ui->Enable(qelboard::GetOptionsSheetRunner() ? TRUE : FALSE); });
}
