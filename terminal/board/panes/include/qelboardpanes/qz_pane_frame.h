#pragma once

// A pane frame holds one pane window of one kind and the two scroll bars the
// pane drives. Changing the kind replaces the pane window in place; the
// layout around the frame stays. Pane kinds are window classes made by
// name; the frame's creation parameter reaches every pane it makes.

#include <QWidget>

#include "platform/cmd_ui.h"
#include "platform/export.h"
#include "platform/geometry.h"
#include "platform/widget_window.h"

class QScrollBar;
class CQZPaneFrame;

class QZ_EXPORT CQZModePaneWnd : public QWidget, public platform::WidgetWindow, public platform::CCmdTarget {
 public:
  // Registers itself with its frame (params.parent) as the frame's pane, its
  // control id - 1 as the frame's mode.
  explicit CQZModePaneWnd(const platform::CreateParams& params);
  ~CQZModePaneWnd() override;

  // The frame's relayout: the pane sets, shows and hides the frame's bars.
  virtual void SetupScrollBars(const platform::Size* frameSize);
  // Once after the first sizing and after each change of kind.
  virtual void OnFirstLayout();

  CQZPaneFrame* GetPaneFrame() const { return m_frame; }
  void* GetCreateParam() const { return m_pCreateParam; }

  static constexpr const char* kClassName = "CQZModePaneWnd";

 protected:
  void* m_pCreateParam = nullptr;

 private:
  friend class CQZPaneFrame;
  CQZPaneFrame* m_frame = nullptr;
};

class QZ_EXPORT CQZPaneFrame : public QWidget, public platform::WidgetWindow, public platform::CCmdTarget {
 public:
  static constexpr int kHorzBarId = 1101;
  static constexpr int kVertBarId = 1102;
  static constexpr int kKeep = -32768;  // a scroll value left as it is
  // ShowScrollBar flags.
  static constexpr unsigned kShow = 1, kHide = 2, kEnable = 4, kDisable = 8;
  static constexpr const char* kClassName = "CQZPaneFrame";

  CQZPaneFrame(QWidget* parent, void* createParam);
  ~CQZPaneFrame() override;

  // The creation after the constructor: the bars, then the initial pane.
  // False when the first pane cannot be made.
  virtual BOOL Create();

  // Pane window classes by mode; a class not registered yet is made as the
  // default pane class, so every stored mode opens.
  virtual int GetPaneClasses(const char* const** classes) const;
  virtual const char* GetDefaultPaneClass() const { return CQZModePaneWnd::kClassName; }
  virtual int GetInitialMode() const { return 0; }
  // Replaces the pane by one of `mode`; a pane that cannot be made leaves the
  // old one and its mode (FALSE).
  virtual BOOL SetMode(int mode);

  void BeginScrollBars();
  void EndScrollBars();
  // Bar 0 horizontal, 1 vertical; kKeep, and a page of 0, leave a value.
  void SetScrollBar(int bar, int min, int max, int pos, int page, unsigned flags);
  BOOL ShowScrollBar(int bar, unsigned flags);
  QScrollBar* GetScrollBarCtrl(int bar) const;
  void RecalcLayout();
  void RepositionBars();

  int GetMode() const { return m_nMode; }
  CQZModePaneWnd* GetPane() const { return m_pPane; }
  void* GetCreateParam() const { return m_pCreateParam; }
  // 12 pixels below a screen width of 800, else 16; fixed by the first frame.
  static int ScrollBarWidth();

  // Commands go to the pane first, then to the frame's own handlers.
  BOOL OnCmdMsg(platform::UINT id, int code, platform::CCmdUI* cmdUI, bool probe = false) override;

 protected:
  // A bar's action as WM_HSCROLL or WM_VSCROLL to the pane.
  virtual void OnBarAction(int bar, unsigned code, int pos);
  void ForwardBarAction(int bar, unsigned code, int pos);

  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  friend class CQZModePaneWnd;
  struct BarInfo {
    int min = 0, max = 0, page = 0, pos = 0;
  };
  void ApplyBar(int bar);
  void OnSliderAction(int bar, int action);

  QScrollBar* m_wndBars[2]{};
  BarInfo m_bars[2];
  int m_nMode = -1;
  CQZModePaneWnd* m_pPane = nullptr;
  void* m_pCreateParam = nullptr;
  BOOL m_bFirstLayout = FALSE;
};
