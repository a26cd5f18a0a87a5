#pragma once

// A grid of colour swatches with one selected cell. The parent hears of a
// cell chosen with the left button, or double-clicked, by WM_NOTIFY with the
// cell's column and row.

#include <vector>

#include "platform/export.h"
#include "platform/notify.h"
#include "platform/palette.h"
#include "platform/widget_window.h"

namespace platform {
class CDC;
}

namespace qel {

// Notification codes of the grid.
inline constexpr platform::UINT kGridCellSelected = 1;
inline constexpr platform::UINT kGridCellDoubleClicked = 2;

struct NMCOLORGRID {
  platform::NMHDR hdr;
  int column;
  int row;
};

class QZ_EXPORT CColorGridWnd : public platform::CWnd {
 public:
  static constexpr int kGap = 5;     // between cells
  static constexpr int kMargin = 2;  // inside the client area

  CColorGridWnd();
  ~CColorGridWnd() override;

  // A visible child over `rect` of the parent's client area, rows x columns
  // cells of `colours` (row by row, made palette-relative), none selected.
  // FALSE when the window or the table cannot be made.
  BOOL Create(const platform::RECT& rect, platform::CWnd* parent, platform::UINT id, int rows, int columns,
              const platform::COLORREF* colours, platform::CPalette* palette);

  void SetColor(int column, int row, platform::COLORREF colour);
  // 0 outside the grid.
  platform::COLORREF GetColor(int column, int row) const;
  // (-1, -1) selects nothing.
  void Select(int column, int row);
  int GetSelectedColumn() const { return m_selectedColumn; }
  int GetSelectedRow() const { return m_selectedRow; }

  int GetRows() const { return m_rows; }
  int GetColumns() const { return m_columns; }
  platform::RECT GetCellRect(int column, int row) const;
  // The cell at a client point, counting each cell's right and bottom pixel
  // just outside it; false in a gap.
  bool HitTest(platform::POINT point, int& column, int& row) const;

 private:
  friend class ColorGridWidget;
  void Layout();
  void OnPaint(platform::CDC& dc);
  void OnLButton(platform::POINT point, platform::UINT code);
  bool IsCell(int column, int row) const;

  int m_rows = 0;
  int m_columns = 0;
  std::vector<platform::COLORREF> m_colors;
  platform::CPalette* m_palette = nullptr;
  int m_selectedColumn = -1;
  int m_selectedRow = -1;
  int m_cellWidth = 0;
  int m_cellHeight = 0;
  int m_originX = 0;
  int m_originY = 0;
};

}  // namespace qel
