#pragma once

// The quotes pane of the price board: one grid of up to 25 quote symbols and
// an insertion row, a column per quote field, live from the store. Changed
// cells are invalidated and repainted by the grid's paint; a new Last or Spot
// flashes in its rise or fall colour for two seconds. The symbol list, the
// row order and the columns go back into the pane's quote data at once.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "mossel/grid.h"
#include "platform/export.h"
#include "platform/gdi_objects.h"
#include "qelboardcore/page_data.h"
#include "qelboardpanes/board_hints.h"
#include "qelboardpanes/pane_frame.h"
#include "qelshellcore/quote_arrays.h"
#include "tessary/notify.h"

class CQuotePane;
class CQZFlashManager;

class QZ_EXPORT CQuoteGrid : public CQZGrid {
 public:
  static constexpr int kRowLimit = 25;
  static constexpr int kGridId = 1;
  static constexpr int kMinColumnWidth = 20;

  explicit CQuoteGrid(CQuotePane* owner);
  ~CQuoteGrid() override;

  // The grid in its pane: fonts, colours, columns and the rows in their saved order.
  BOOL CreateGrid();
  void Destroy();

  // The rows with a symbol: neither the insertion row nor an inserted row
  // still waiting for its symbol.
  int GetSymbolCount() const;
  int GetInsertionRow() const { return GetRowCount() - 1; }
  int GetCursorRow() const { return m_nCursorRow; }
  int GetCursorColumn() const { return m_nCursorColumn; }
  int GetPendingInsertRow() const { return m_nPendingInsertRow; }
  int GetSortColumn() const { return m_nSortColumn; }
  BOOL IsSortAscending() const { return m_bSortAscending; }
  const tagQZIQuoteSymbol* GetRowSymbol(int row) const;
  const qel::CSymbolPtrArray& GetSymbols() const { return m_symbols; }
  // The cursor row's symbol, null on the insertion row or an empty row.
  const tagQZIQuoteSymbol* GetCursorSymbol() const { return GetRowSymbol(m_nCursorRow); }

  BOOL MayTakeSymbol(int row) const;
  BOOL CanInsert() const;
  BOOL CanDelete() const;
  void InsertSymbolRow();
  void DeleteCursorSymbol();
  void PutSymbol(int row, const tagQZIQuoteSymbol* symbol);
  void MoveCursor(int row, BOOL force);
  void SortByField(int field);
  // The search box's Enter: TRUE when the text found a symbol.
  BOOL OnSearchEnter(const char* text);
  // The Find dialog on the cursor row's symbol; each symbol it finds goes to the cursor row.
  void OnFind();
  qel::CFindDlg* GetFindDialog() const { return m_pFindDialog; }

  void BuildFonts();
  void BuildColumns();
  // From the saved display order at creation, else from the user's order.
  void BuildRows(BOOL fromSavedOrder);
  void ApplyBackground();
  // The board's update hints the grid takes; FALSE for the others.
  BOOL OnBoardHint(int hint, void* hintObject);
  // WM_QUOTEINSTANT with QIN_QUOTE.
  void OnQuoteNotify(const tagQZIQuoteNotify* notify);
  void ClearFlashes();
  BOOL IsFlashing(const tagQZIQuoteSymbol* symbol, int field) const;

  // The pane frame's alert watches, which the rows are painted from; null
  // outside a frame.
  CAlertWatchList* GetAlertWatches() const;
  // The alert settings dialog on the rows' symbols; after OK the page's
  // alerts are the dialog's and the watches follow them.
  void OnAlert();
  // The frame's watch of the quote changed state: its row is repainted.
  void OnAlertStateChanged(const tagQZIQuoteSymbol* symbol);

  // The titles and the visible rows into a printer's context, texts only.
  virtual void PrintGrid(platform::CDC* dc);

  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 protected:
  BOOL OnDisplayCell(platform::CDC* dc, int row, int columnId, const platform::RECT& cell, AlignStyle align,
                     void* data) override;
  void OnPrePaint(platform::CDC* dc) override;
  void OnPostPaint(platform::CDC* dc) override;
  void OnColumnOrderChanged() override;
  void OnColumnWidthChanged() override;
  int OnCompareItems(void* data1, void* data2, int columnId) override;
  BOOL OnBeginEdit(int row, int columnId, std::string& text) override;
  void OnEndEdit(int row, int columnId, const char* text) override;
  BOOL OnChildNotify(platform::NMHDR* header, platform::LRESULT* result) override;

  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Tab goes on to the pane frame's keys, not to the focus chain.
  bool focusNextPrevChild(bool) override { return false; }

 private:
  enum class DrawMode { kScreen, kPrint };
  void DrawCell(platform::CDC* dc, int row, int field, const platform::RECT& cell, AlignStyle align,
                const tagQZIQuoteSymbol* symbol, DrawMode mode);
  platform::COLORREF Slot(int slot) const;
  int RowOf(const tagQZIQuoteSymbol* symbol) const;
  int UserIndexOf(const tagQZIQuoteSymbol* symbol) const;
  void Subscribe(const tagQZIQuoteSymbol* symbol, bool on);
  void SymbolLeaves(const tagQZIQuoteSymbol* symbol);
  void SaveUserOrder();
  void SaveDisplayOrder();
  void SaveColumns();
  void DropPendingInsert();
  void Repaint();
  void RebuildAlertWatches();
  // WM_SYMBOLFOUND: the Find dialog's symbol goes to the cursor row.
  void OnSymbolFound();
  void EndFlash(std::int32_t key, int field);
  bool IsServiceStopped() const;
  CQZFlashManager* FlashManager() const;
  qel::CPaneData* PaneData() const;
  const qel::CPageData* PageData() const;

  CQuotePane* m_pOwner;
  platform::CFont m_cellFont;
  platform::CFont m_listFont;
  qel::CSymbolPtrArray m_symbols;
  int m_nCursorRow = -1;
  // The quote whose alert state the frame saw change in the notice now going round.
  const tagQZIQuoteSymbol* m_pAlertChanged = nullptr;
  int m_nSortColumn = 0;
  BOOL m_bSortAscending = TRUE;
  int m_nRowLimit = kRowLimit;
  int m_nCursorColumn = -1;
  int m_nPendingInsertRow = -1;
  qel::CFindDlg* m_pFindDialog = nullptr;  // the Find dialog while it is open from this grid
  // The Last and Spot cells drawn in their flash colour: {code as int32, field}.
  std::vector<std::pair<std::int32_t, int>> m_flashing;
  const qel::CPageData* m_paintPage = nullptr;  // the page's colours while painting
  int m_nMarkWidth = 0;  // an arrow's width: that of "X" in the cell font
  std::string m_editSeed;  // a typed character that opens the edit box
  bool m_hasEditSeed = false;
};

class QZ_EXPORT CQuotePane : public CModePaneWnd {
 public:
  static constexpr const char* kClassName = "CQuotePane";

  explicit CQuotePane(const platform::CreateParams& params);
  ~CQuotePane() override;

  CQuoteGrid* GetGrid() { return &m_grid; }

  void SetupScrollBars(const platform::Size* frameSize) override;
  void OnFirstLayout() override;
  void OnDocUpdate(void* sender, int hint, void* hintObject) override;
  void Draw(platform::CDC* dc) override;
  void GetDisplayName(std::string* name) override;
  void OnAlertStateChanged(const tagQZIQuoteSymbol* symbol) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  void RegisterCommands();

  CQuoteGrid m_grid;
};

// Commands of the quote grid and its menu.
inline constexpr platform::UINT kCmdInsertSymbol = 10031;
inline constexpr platform::UINT kCmdDeleteSymbol = 10032;
inline constexpr platform::UINT kCmdAlert = 10034;
inline constexpr platform::UINT kQuoteMenuResource = 7;
// Registers the pane's window class and its menu; once per process.
QZ_EXPORT void RegisterQuotePane();
// Menu 7, the grid's context menu, in the program's languages.
QZ_EXPORT void RegisterQuoteMenu();
