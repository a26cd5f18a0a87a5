#pragma once

// The status bar: panes by indicator id along the frame's bottom edge. The
// ID_SEPARATOR pane is the message pane, which shows command prompts and the
// idle message; every other pane shows the string of its id, sized to that
// text, and its text and state come from the idle pass. The status bars of
// the program derive from this one.
//
// Layout: the bar keeps a border of m_cxLeftBorder, m_cyTopBorder,
// m_cxRightBorder, m_cyBottomBorder; panes are laid out left to right with
// m_cxGap between them, each as wide as its width plus 2 * kPaneEdge; the
// stretching pane takes the width the others leave. Panes are right-aligned
// against the right border when a stretching pane is present.

#include <string>
#include <vector>

#include "platform/control_bar.h"
#include "platform/command_ids.h"
#include "platform/export.h"

namespace platform {

class CDC;

inline constexpr UINT SBPS_NORMAL = 0x0000;
inline constexpr UINT SBPS_NOBORDERS = 0x0100;
inline constexpr UINT SBPS_POPOUT = 0x0200;
inline constexpr UINT SBPS_OWNERDRAW = 0x1000;
inline constexpr UINT SBPS_DISABLED = 0x04000000;  // the text is not shown
inline constexpr UINT SBPS_STRETCH = 0x08000000;

class QZ_EXPORT CStatusBar : public CControlBar {
  QZ_DECLARE_DYNAMIC(CStatusBar)

 public:
  static constexpr int kPaneEdge = 2;  // a pane's bevel and inner margin, each side

  CStatusBar();
  ~CStatusBar() override;

  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
  // One pane per id; the first ID_SEPARATOR stretches.
  BOOL SetIndicators(const UINT* ids, int count);

  int GetCount() const { return static_cast<int>(m_panes.size()); }
  UINT GetItemID(int index) const;
  int CommandToIndex(UINT id) const;  // -1 when no pane has it
  // The pane's rectangle in the bar's client coordinates.
  void GetItemRect(int index, RECT* rect) const;
  void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
  void SetPaneInfo(int index, UINT id, UINT style, int width);
  UINT GetPaneStyle(int index) const;
  void SetPaneStyle(int index, UINT style);
  std::string GetPaneText(int index) const;
  BOOL SetPaneText(int index, const std::string& text, BOOL update = TRUE);

  // The bar is never lower than this (its font's height otherwise decides).
  void SetMinHeight(int height);
  int GetMinHeight() const { return m_minHeight; }

  Size CalcFixedLayout(BOOL stretch, BOOL horz) override;
  // Panes with an id ask the target for their text and state.
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  // WM_SETTEXT puts the text into the message pane.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Paints the bar; derived bars add to it or replace it.
  virtual void OnDraw(CDC* dc);
  // One pane's face: the bevel unless SBPS_NOBORDERS, then the text.
  virtual void DrawPane(CDC* dc, int index, const RECT& rect);

  int m_cxLeftBorder = 2;
  int m_cyTopBorder = 2;
  int m_cxRightBorder = 2;
  int m_cyBottomBorder = 1;
  int m_cxGap = 2;

 private:
  struct Pane {
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    std::string text;
  };
  void Repaint() const;
  std::vector<Pane> m_panes;
  int m_minHeight = 0;
};

}  // namespace platform
