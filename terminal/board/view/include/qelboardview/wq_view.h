#pragma once

// The price board view: up to four pane frames in the board's split window,
// the active one marked by its border; it splits, deletes and zooms panes,
// passes the document's hints to the panes, runs the options and prints the
// board.

#include <memory>
#include <vector>

#include "platform/dc.h"
#include "platform/export.h"
#include "platform/gdi_objects.h"
#include "platform/view.h"
#include "qelboardview/wq_doc.h"
#include "qelboardview/wq_split_wnd.h"
#include "qelshellcore/color_set.h"

class CPaneFrame;

// The view's own messages.
inline constexpr platform::UINT WM_VIEWPALETTE = platform::WM_USER + 105;

class QZ_EXPORT CWQView : public platform::CView {
  QZ_DECLARE_SERIAL(CWQView)

 public:
  CWQView();
  ~CWQView() override;

  CWQDoc* GetBoardDocument() const;
  qel::CPageData* GetPageData() const;
  CWQSplitWnd* GetSplitWnd() const { return m_pSplit; }
  CPaneFrame* GetActiveFrame() const { return m_pActiveFrame; }

  void OnInitialUpdate() override;
  void OnUpdate(platform::CView* sender, platform::LPARAM hint, platform::CObject* hintObject) override;
  // The hint to each frame's pane but the sender's; above 0xFFFF only the
  // active pane, with the low 16 bits.
  void UpdatePanes(void* sender, int hint, void* hintObject);
  void OnActivateView(BOOL activate, platform::CView* activated, platform::CView* deactivated) override;
  // The view's own commands, then the active frame's (its pane first), then the document's.
  BOOL OnCmdMsg(platform::UINT id, int code, platform::CCmdUI* cmdUI, bool probe = false) override;
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

  // The split window's minimum size with the main window's menu: the main
  // window's minimum tracking size in the board mode.
  platform::Size GetMinFrameSize() const;
  // The options' colour preview on the document's page (hint 2), and back.
  void PreviewColors(const qel::CColorSet& colors);
  void RestoreColors();
  BOOL IsPreviewing() const { return m_bPreviewing; }

  BOOL ActivatePane(int index);
  // Tab from a frame: the next frame (the previous with `previous`), not while zoomed.
  void ActivateNextPane(CPaneFrame* frame, BOOL previous);
  // 0 when the frame is already active: the pane handles the click itself.
  platform::LRESULT OnPaneClick(CPaneFrame* frame);
  void OnPaneFrameDestroyed(CPaneFrame* frame);
  int GetPaneIndex(const CPaneFrame* frame) const;
  void DrawPaneBorder(platform::CDC* dc, platform::WidgetWindow* pane, const platform::RECT& rect);
  // The split window's report of a layout change.
  void OnAction(int action);

  BOOL IsZoomed() const;
  BOOL CanZoom() const;
  void Zoom(BOOL on);
  BOOL SplitPane(CPaneFrame* frame, CQZSplitWnd::SplitType type);
  void DeletePane();
  void OnOptions();

  // Printing: page 1 only; the main window's title, the board scaled into
  // the body with each pane framed and drawn by its kind, and a footer with
  // the date and the service line.
  BOOL OnPreparePrinting(platform::CPrintInfo* info) override;
  void OnBeginPrinting(platform::CDC* dc, platform::CPrintInfo* info) override;
  void OnPrint(platform::CDC* dc, platform::CPrintInfo* info) override;
  void OnEndPrinting(platform::CDC* dc, platform::CPrintInfo* info) override;

 protected:
  platform::WidgetWindow* CreateViewWindow(QWidget* parent) override;

 private:
  friend class BoardViewWindow;
  CPaneFrame* FrameAt(int index) const;
  BOOL CreatePanes(qel::CPageData& page);
  void RemoveOrphanPanes();
  void ActivateByLastRect();
  void SaveLayout();
  platform::RECT FrameRect(const QWidget* frame) const;
  void RepaintBorder(CPaneFrame* frame);
  void RegisterCommands();
  void PrintTitle(platform::CDC* dc);
  // A source of zero size (never shown) prints no body.
  void PrintBody(platform::CDC* dc);
  void PrintFooter(platform::CDC* dc);
  // The pane drawn by its kind into `rect` (logical units), mapped from its client size.
  void PrintPane(platform::CDC* dc, QWidget* pane, const platform::RECT& rect);

  CWQSplitWnd* m_pSplit = nullptr;
  CPaneFrame* m_pActiveFrame = nullptr;
  platform::RECT m_rcLastActive{};   // where the active frame was when it went
  platform::RECT m_rcSplitSource{};  // the pane being split
  qel::CColorSet m_savedColors;
  BOOL m_bPreviewing = FALSE;
  BOOL m_bPrintZoomed = FALSE;
  platform::CFont m_titleFont;
  platform::CFont m_footerFont;
  platform::RECT m_rcTitle{};
  platform::RECT m_rcFooter{};
  platform::RECT m_rcBody{};
  bool m_closing = false;
  // Pane data of frames a merge or drag took away, kept until those frames are gone.
  struct Retired;
  std::vector<std::unique_ptr<Retired>> m_retired;
};

// The price board view, set when its window is made; null without one.
QZ_EXPORT CWQView* GetPriceBoardView();
