#pragma once

// The owner-painted grid: every row carries one pointer of the owner's, every
// column an id of the owner's; the owner gives each cell's text and colours
// at paint time, the order of two rows when sorting and the text to edit.
// Painting goes row by row through the paint stages, so a grid of live values
// repaints by invalidating cells. The grid never frees a row's data: when a
// row goes its pointer is handed to OnDeleteRowData. A derived class that
// owns row data deletes the rows in its own destructor, since the hooks of a
// class being destroyed are no longer its own.

#include <QLineEdit>
#include <string>
#include <vector>

#include "mossel/grid_edit.h"
#include "mossel/grid_header_ctrl.h"
#include "mossel/list_ctrl2.h"
#include "platform/dc.h"
#include "platform/export.h"
#include "platform/key_messages.h"

enum AlignStyle : std::int32_t { alignLeft = 0, alignCenter = 1, alignRight = 2 };

// Sent to the grid by its header after the user dropped a dragged title, and
// after a resize (wParam = the column index).
inline constexpr platform::UINT WM_GRID_COLUMNORDER = platform::WM_USER + 200;
inline constexpr platform::UINT WM_GRID_COLUMNWIDTH = platform::WM_USER + 201;

class QZ_EXPORT CQZGrid : public CListCtrl2 {
 public:
  struct CellDisplayInfo {
    char text[256];  // UTF-8, zero-terminated; empty draws nothing
    platform::COLORREF textColour;
    platform::COLORREF backColour;
    BOOL fillBackground;  // fill the cell with backColour first
  };
  // -1 keeps the header's own colour.
  struct TitleItemDisplayInfo {
    platform::COLORREF textColour = static_cast<platform::COLORREF>(-1);
    platform::COLORREF backColour = static_cast<platform::COLORREF>(-1);
  };

  // The insets of a cell's text from its rectangle; derived classes drawing
  // cells themselves use the same.
  static int m_nLeftBorder;
  static int m_nRightBorder;
  static int m_nTopBorder;

  static constexpr int kEditId = 1234;

  explicit CQZGrid(QWidget* parent = nullptr);
  ~CQZGrid() override;

  // Report mode with a header whatever the style asks; the header hooked, the
  // edit box made, titles draggable.
  BOOL Create(platform::DWORD style, const platform::RECT& rect, QWidget* parent,
                        platform::UINT id) override;

  int GetRowCount() const { return GetItemCount(); }
  // -1 appends.
  BOOL InsertRow(int position, void* data);
  BOOL DeleteRow(int row);
  void DeleteAllRows();
  BOOL SetRowData(int row, void* data);
  void* GetRowData(int row) const;

  int GetColumnCount() const;
  // -1 appends. Widths above 32767 are 32767.
  BOOL InsertColumn(int position, const char* title, int columnId, int width, AlignStyle align);
  BOOL DeleteColumn(int columnId);
  BOOL DeleteAllColumns();
  // The ids by column index; their number (0 for null).
  int GetColumnIDList(int* ids) const;
  BOOL SetColumnIDList(const int* ids);
  int GetColumnWidth(int columnId) const;
  BOOL SetColumnWidth(int columnId, int width);
  int GetMinColumnWidth() const { return m_nMinColumnWidth; }
  // 0 or less: no minimum.
  void SetMinColumnWidth(int width) { m_nMinColumnWidth = width; }

  int GetTopRowIndex() const { return GetTopIndex(); }
  // The rows that fit whole.
  int GetRowsPerPage() const { return GetCountPerPage(); }
  // The last row that meets the row area, a half-shown one too; -1 without rows.
  int GetBottomRowIndex() const;
  BOOL GetRowRectangle(int row, platform::RECT* rect) const;
  int GetRowHeight() const;
  BOOL GetCellRectangle(int row, int columnId, platform::RECT* rect) const;
  void InvalidateCell(int row, int columnId, BOOL erase);
  void InvalidateRow(int row, BOOL erase);

  CGridEdit* GetEditControl() { return &m_edit; }
  void BeginEdit(int row, int columnId);
  // Nothing when the box is not shown.
  void CancelEdit(BOOL commit);
  void SortColumn(int columnId, BOOL ascending);
  // Nonzero when the point of the row area lies on a cell of a visible row.
  BOOL HitTest(platform::POINT point, int* row, int* columnId) const;

  // Keys and clicks of the grid and its edit box before they are handled;
  // TRUE consumes them.
  virtual BOOL PreTranslateMessage(platform::MSG* message);

  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 protected:
  friend class CGridHeaderCtrl;
  friend class CGridEdit;

  int GetColumnID(int index) const;
  AlignStyle GetColumnAlignStyle(int index) const;
  int GetColumnIndexByOrder(int position) const;
  int GetColumnIndex(int columnId) const;
  BOOL SetColumnID(int index, int columnId);
  BOOL GetCellRectangle2(int row, int index, platform::RECT* rect) const;
  CGridHeaderCtrl* GetHeaderCtrl();
  void HookHeaderCtrl();
  void UnhookHeaderCtrl();
  void ResetColumnInfo();

  // Hooks.
  virtual BOOL OnGetCellDisplayInfo(int row, void* data, int columnId, CellDisplayInfo* info);
  virtual BOOL OnDisplayCell(platform::CDC* dc, int row, int columnId, const platform::RECT& cell,
                                       AlignStyle align, void* data);
  virtual void OnDisplayRow(platform::CDC* dc, const platform::RECT& clip, const platform::RECT& rowRect, int row,
                            void* data);
  virtual void OnPrePaint(platform::CDC* dc);
  virtual void OnPostPaint(platform::CDC* dc);
  virtual BOOL OnDisplayTitleItem(platform::CDC* dc, platform::LPARAM columnValue,
                                            const platform::RECT& title);
  virtual BOOL OnGetTitleItemDisplayInfo(platform::LPARAM columnValue, TitleItemDisplayInfo* info);
  virtual void OnTitlePrePaint(platform::CDC* dc);
  virtual void OnTitlePostPaint(platform::CDC* dc);
  virtual void OnDeleteRowData(void* data);
  virtual void OnColumnOrderChanged();
  virtual void OnColumnWidthChanged();
  virtual int OnCompareItems(void* data1, void* data2, int columnId);
  virtual BOOL OnBeginEdit(int row, int columnId, std::string& text);
  // `text` is null when the edit was cancelled.
  virtual void OnEndEdit(int row, int columnId, const char* text);
  virtual void OnNcDestroy();

  // The list control's side.
  BOOL OnChildNotify(platform::NMHDR* header, platform::LRESULT* result) override;
  void OnDeleteItem(platform::LPARAM value) override;
  void OnEraseBkgnd(platform::CDC* dc) override;

  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void changeEvent(QEvent* event) override;

 private:
  // The first and last rows that meet the row area, and the union of their
  // rectangles; false when no row shows.
  bool VisibleRows(int* first, int* last, platform::RECT* bounds) const;
  static int CompareRows(platform::LPARAM value1, platform::LPARAM value2, platform::LPARAM sort);

  CGridHeaderCtrl m_header;
  std::vector<int> m_columnIds;
  std::vector<AlignStyle> m_columnAligns;
  std::vector<int> m_columnOrder;
  int m_nMinColumnWidth = 25;
  CGridEdit m_edit;
  bool m_closingEdit = false;
};
