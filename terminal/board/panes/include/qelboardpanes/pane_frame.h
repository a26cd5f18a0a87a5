#pragma once

// The board's pane frames and panes: the seven pane kinds on a page's pane
// data, key and mouse routing to the board view, the palette, painting into
// the window's back buffer, the board font commands, and the symbol a pane
// shows with its history.

#include <cstdint>
#include <string>
#include <vector>

#include "bedrin/font_param.h"
#include "platform/dc.h"
#include "platform/export.h"
#include "platform/menu_resources.h"
#include "qelboardcore/page_data.h"
#include "qelboardcore/pane_history.h"
#include "qelboardpanes/alert_watch_list.h"
#include "qelboardpanes/qz_pane_frame.h"

class CQZFlashManager;
class CQZGdiManager;
class CPaneFrame;
namespace qel {
class CFindDlg;
}

// What frames ask of the board view that holds their split window; the view
// implements it on its window (an ancestor of the frames).
class QZ_EXPORT CPaneView {
 public:
  virtual ~CPaneView() = default;
  virtual CPaneFrame* GetActivePaneFrame() const = 0;
  // Makes the frame's pane the active one; nothing when it already is.
  virtual void ActivatePaneFrame(CPaneFrame* frame) = 0;
  virtual void ActivateNextPane(BOOL previous) = 0;
  // The document's update of every view with `hint` (above 0xFFFF: the active pane only).
  virtual void UpdatePanes(int hint) = 0;
  virtual CQZGdiManager* GetGdiManager() = 0;
  // The program's cell flashing manager; null where nothing flashes.
  virtual CQZFlashManager* GetFlashManager() { return nullptr; }
  virtual qel::CPageData* GetPageData() = 0;
  // The main window's search box: its whole text, the focus when asked.
  virtual void SetSearchText(const std::string& text, BOOL focus) = 0;
  // Typed text that named no symbol, after its message: the focus back to the box.
  virtual void OnSymbolNotFound() = 0;
  // The pane's context menu (menu 3's first popup) at the screen point, owned
  // by the main window, which routes its commands and their states.
  virtual void ShowPaneMenu(CPaneFrame* frame, const QPoint& globalPos);
  // The frame is being destroyed: the view forgets it.
  virtual void OnPaneFrameDestroyed(CPaneFrame*) {}
};

// The pane's context menu: its resource id, and its registration with the
// program's menus (texts from the program's strings).
inline constexpr platform::UINT kPaneMenuResource = 3;
QZ_EXPORT void RegisterPaneMenu();
// Its items (split, delete, zoom, find, print, options), which other
// panes' menus begin with.
QZ_EXPORT std::vector<platform::MenuItem> PaneMenuCommands();

// Update hints the frames send; the board's own are in board_hints.h.
inline constexpr int kHintFont = 1;
inline constexpr int kHintPaneSymbol = 3;
inline constexpr int kHintActiveOnly = 0x10000;
inline constexpr int kHintPalette = 5;

// Command ids of panes and frames.
enum PaneCommand : platform::UINT {
  kCmdSplitHorizontal = 10005,
  kCmdSplitVertical = 10006,
  kCmdDeletePane = 10007,
  kCmdZoomPane = 10008,
  kCmdSearchText = 10009,
  kCmdForward = 10010,
  kCmdBackward = 10012,
  kCmdPaneOption = 10013,
  kCmdFind = 10014,
  kCmdLargeFont = 10015,
  kCmdSmallFont = 10016,
  kCmdPrintPane = 10017,
  kCmdQuotesPage = 10018,
  kCmdBrokerTrace = 10019,
  kCmdFundamental = 10020,
  kCmdCandleSticks = 10021,
  kCmdCyclePage = 10022,
  kCmdQuotes = 10030,
  kCmdTickChart = 11312,
  kCmdTimeSale = 11315,
  kCmdHistogram = 11318,
  kCmdNews = 32774,
};

class QZ_EXPORT CModePaneWnd : public CQZModePaneWnd {
 public:
  static constexpr const char* kClassName = "CModePaneWnd";

  explicit CModePaneWnd(const platform::CreateParams& params);
  ~CModePaneWnd() override;

  virtual void OnDocUpdate(void* sender, int hint, void* hintObject);
  virtual void RealizePalette(platform::CDC* dc);
  virtual void ReleasePalette(platform::CDC* dc);
  virtual void Draw(platform::CDC* dc);
  virtual void OnActivatePane(BOOL active);
  virtual void GetDisplayName(std::string* name);
  // The frame's alert watch of the quote changed its state (the beep has
  // sounded); panes that show the quote repaint it.
  virtual void OnAlertStateChanged(const tagQZIQuoteSymbol* symbol);
  // The data service stopped (the store's symbols are about to go: the pane
  // lets go of every pointer into them) or runs again (it looks its symbol
  // up afresh).
  virtual void OnDataService(BOOL running);

  // Fills the rectangle (the client area when null) with the colour, or with
  // colour slot 0 of the page when it is -1; FALSE when there is no brush.
  BOOL EraseBackground(platform::CDC* dc, const platform::RECT* rect, platform::COLORREF colour);
  BOOL IsActivePane() const;
  // What painting erases with: -1 for colour slot 0 of the page.
  virtual platform::COLORREF GetBackgroundColour() const { return static_cast<platform::COLORREF>(-1); }

  qel::CPaneData* GetPaneData() const { return static_cast<qel::CPaneData*>(m_pCreateParam); }
  CPaneFrame* GetFrame() const;
  // The board view the pane's frame stands in, or null.
  CPaneView* GetView() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The key's text as a character to the frame, else to the search box.
  void ForwardTypedText(QKeyEvent* event);
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Tab goes to the frame's key routing, not to the focus chain.
  bool focusNextPrevChild(bool) override { return false; }
  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

  platform::CPalette m_palette;
};

// Registers a pane kind's window class under its class name; again does nothing.
template <class Pane>
void RegisterPaneClass() {
  static const bool registered = platform::RegisterWindowClass(
      Pane::kClassName, [](const platform::CreateParams& p) -> platform::WidgetWindow* { return new Pane(p); });
  (void)registered;
}

class QZ_EXPORT CPaneFrame : public CQZPaneFrame {
 public:
  static constexpr const char* kClassName = "CPaneFrame";

  CPaneFrame(QWidget* parent, void* createParam);
  ~CPaneFrame() override;
  BOOL Create() override;

  int GetPaneClasses(const char* const** classes) const override;
  const char* GetDefaultPaneClass() const override { return CModePaneWnd::kClassName; }
  int GetInitialMode() const override;

  virtual CPaneView* GetView() const;
  // WM_KEYDOWN, WM_KEYUP or WM_CHAR; TRUE when handled.
  virtual BOOL OnPaneKey(platform::UINT message, platform::UINT key, platform::UINT repeat, platform::UINT flags);
  virtual platform::LRESULT OnPaneMouse(platform::UINT message, platform::UINT flags, int x, int y);
  virtual CPaneFrame* GetFrameWnd() { return this; }
  virtual void ActivatePane(BOOL active);

  // The symbol a pane shows.
  BOOL CheckPaneSymbol(const char* code, int* subMode, int* mode) const;
  void ValidatePaneSymbol();
  BOOL SelectSymbol(const char* code, int subMode, int mode, BOOL record);
  BOOL SelectSymbolKeepMode(const char* code);
  void UpdateIndexPos();
  void AddHistory(const char* code, int subMode, int mode);
  void GoHistory();
  void StepSymbol(BOOL next);
  // The search box's text (command 10009).
  void OnSearchText(const char* text);

  // The board's update hint: the watches follow the pane's symbol lists,
  // then the pane takes the hint unless it sent it.
  void OnBoardUpdate(void* sender, int hint, void* hintObject);
  // The price alerts of the pane's quotes, watched for as long as the frame lives.
  CAlertWatchList& GetAlertWatches() { return m_alertWatches; }
  // The watches from the pane's alerts and symbol list as they now stand.
  void RebuildAlertWatches();

  qel::CPaneData* GetPaneData() const { return m_pPaneData; }
  int GetIndexPos() const { return m_nIndexPos; }
  // The Find dialog while it runs from this frame, else null.
  qel::CFindDlg* GetFindDialog() const { return m_pFindDialog; }
  const qel::CPaneHistory& GetHistory() const { return m_history; }

 protected:
  void OnBarAction(int bar, unsigned code, int pos) override;
  void mousePressEvent(QMouseEvent* event) override;
  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  void RegisterCommands();
  void OnFind();
  void SelectKind(int mode);
  // The last quote when it is a quote, else the pane's symbol when it is one; null for neither.
  const char* QuoteForCharts() const;

  qel::CPaneData* m_pPaneData = nullptr;
  int m_nIndexPos = -1;
  qel::CPaneHistory m_history;
  qel::CFindDlg* m_pFindDialog = nullptr;
  CAlertWatchList m_alertWatches;
};

// The board font one step larger or smaller: 1 below 20 points, 2 to 39, 6
// from 40, kept within 4-72. FALSE for a face the font manager does not
// know, a size outside 4-72, or no change.
QZ_EXPORT BOOL StepBoardFontSize(const QZFontParam& font, BOOL larger, int* newSize);
QZ_EXPORT BOOL SetBoardFontSize(QZFontParam& font, BOOL larger);
