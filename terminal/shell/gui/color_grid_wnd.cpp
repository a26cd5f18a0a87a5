/*
 * A grid of colour cells with one selectable cell, drawn in a child widget. Create copies the
 * colours row by row into m_colors and makes the widget; Layout derives cell size and origin from
 * the widget's size, and painting and hit testing both go through GetCellRect, so they agree. A
 * left click runs from the widget through OnLButton to HitTest and Select and ends as a
 * notification that carries column and row.
 */
#include "qelshellgui/color_grid_wnd.h"

#include <QMouseEvent>
#include <QWidget>

#include "platform/dc.h"
#include "platform/window_dc.h"
#include "qelshellcore/color_tables.h"

namespace qel {

namespace {
constexpr const char* kGridClass = "QZColorGrid";
constexpr platform::COLORREF kLightGrey = platform::RGB(192, 192, 192);
}  // namespace

// The grid's window: paints and takes the mouse for its CColorGridWnd.
class ColorGridWidget final : public QWidget, public platform::WidgetWindow {
 public:
  explicit ColorGridWidget(QWidget* parent) : QWidget(parent), WidgetWindow(this) {
    setCursor(Qt::ArrowCursor);
    // Qt does not clear the background with this attribute set, so paintEvent has to fill the
    // whole dirty area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  // Null until Create sets it. Events that arrive earlier, such as a first resize, are skipped,
  // which is why Create calls Layout itself.
  CColorGridWnd* m_grid = nullptr;

 protected:
  void paintEvent(QPaintEvent* e) override {
    platform::CPaintDC dc(this, e);
    dc.FillSolidRect(dc.m_rcPaint, kLightGrey);
    if (m_grid) m_grid->OnPaint(dc);
  }
  void mousePressEvent(QMouseEvent* e) override { Forward(e, kGridCellSelected); }
  // Qt sends a press before the double click, so a double click on a cell gives a selection notice
  // first and this one after it.
  void mouseDoubleClickEvent(QMouseEvent* e) override { Forward(e, kGridCellDoubleClicked); }
  void resizeEvent(QResizeEvent*) override {
    if (m_grid) m_grid->Layout();
  }

 private:
  void Forward(QMouseEvent* e, platform::UINT code) {
    if (e->button() != Qt::LeftButton || !m_grid) return;
    const QPoint at = e->position().toPoint();
    m_grid->OnLButton(platform::POINT{at.x(), at.y()}, code);
  }
};

CColorGridWnd::CColorGridWnd() = default;
CColorGridWnd::~CColorGridWnd() = default;

BOOL CColorGridWnd::Create(const platform::RECT& rect, platform::CWnd* parent, platform::UINT id, int rows,
                           int columns, const platform::COLORREF* colours, platform::CPalette* palette) {
  // The colour array must hold at least rows * columns values; its length cannot be checked here.
  if (rows < 1 || columns < 1 || !colours || !parent) return FALSE;
  // The window class is registered once and shared by later grids.
  if (!platform::IsWindowClassRegistered(kGridClass))
    platform::RegisterWindowClass(kGridClass,
                                  [](const platform::CreateParams& p) { return new ColorGridWidget(p.parent); });
  m_rows = rows;
  m_columns = columns;
  m_colors.assign(colours, colours + rows * columns);
  // Colours are stored in palette-relative form here and in SetColor, so GetColor returns them in
  // that form too.
  for (platform::COLORREF& colour : m_colors) colour = PaletteRelative(colour);
  // The palette is not copied and must live as long as the grid paints. Null is allowed.
  m_palette = palette;
  m_selectedColumn = m_selectedRow = -1;
  if (!CWnd::Create(kGridClass, "", platform::WS_CHILD | platform::WS_VISIBLE, rect, parent, id)) return FALSE;
  // The cast holds because the class registered above creates a ColorGridWidget.
  static_cast<ColorGridWidget*>(GetWidget())->m_grid = this;
  Layout();
  return TRUE;
}

// Whole-pixel cells rarely fill the width exactly, so the rest is split to centre the grid: with 5
// pixels left over, 5 / 2 = 2 go to the left. Runs on each resize and once from Create.
void CColorGridWnd::Layout() {
  QWidget* widget = GetWidget();
  if (!widget || m_columns < 1 || m_rows < 1) return;
  const int width = widget->width() - 2 * kMargin, height = widget->height() - 2 * kMargin;
  m_cellWidth = (width - (m_columns - 1) * kGap) / m_columns;
  m_cellHeight = (height - (m_rows - 1) * kGap) / m_rows;
  m_originX = kMargin + (width - (m_cellWidth * m_columns + (m_columns - 1) * kGap)) / 2;
  m_originY = kMargin + (height - (m_cellHeight * m_rows + (m_rows - 1) * kGap)) / 2;
  widget->update();
}

bool CColorGridWnd::IsCell(int column, int row) const {
  return column >= 0 && column < m_columns && row >= 0 && row < m_rows;
}

platform::RECT CColorGridWnd::GetCellRect(int column, int row) const {
  const int left = m_originX + column * (m_cellWidth + kGap);
  const int top = m_originY + row * (m_cellHeight + kGap);
  return platform::RECT{left, top, left + m_cellWidth, top + m_cellHeight};
}

// The right and bottom edges count as part of a cell, though GetCellRect gives them as exclusive.
// A miss returns false and leaves column and row as the caller set them.
bool CColorGridWnd::HitTest(platform::POINT point, int& column, int& row) const {
  for (int r = 0; r < m_rows; ++r)
    for (int c = 0; c < m_columns; ++c) {
      const platform::RECT cell = GetCellRect(c, r);
      if (point.x >= cell.left && point.x <= cell.right && point.y >= cell.top && point.y <= cell.bottom) {
        column = c;
        row = r;
        return true;
      }
    }
  return false;
}

void CColorGridWnd::SetColor(int column, int row, platform::COLORREF colour) {
  if (!IsCell(column, row)) return;
  m_colors[static_cast<std::size_t>(row * m_columns + column)] = PaletteRelative(colour);
  if (QWidget* widget = GetWidget()) widget->update();
}

platform::COLORREF CColorGridWnd::GetColor(int column, int row) const {
  // The bounds check makes a wrong cell give 0, which is also the value of plain black.
  return IsCell(column, row) ? m_colors[static_cast<std::size_t>(row * m_columns + column)] : 0;
}

void CColorGridWnd::Select(int column, int row) {
  // A cell outside the grid clears the selection, so Select(-1, -1) is the way to have none.
  if (!IsCell(column, row)) column = row = -1;
  m_selectedColumn = column;
  m_selectedRow = row;
  if (QWidget* widget = GetWidget()) widget->update();
}

void CColorGridWnd::OnPaint(platform::CDC& dc) {
  platform::CPalette* previous = m_palette ? dc.SelectPalette(m_palette, FALSE) : nullptr;
  dc.RealizePalette();
  for (int r = 0; r < m_rows; ++r)
    for (int c = 0; c < m_columns; ++c) {
      platform::RECT cell = GetCellRect(c, r);
      dc.FillSolidRect(cell, GetColor(c, r));
      dc.DrawEdge(&cell, platform::EDGE_SUNKEN, platform::BF_RECT);
    }
  // The selection frame is drawn after all cells, one and two pixels outside its cell, so that no
  // later cell paints over it.
  if (IsCell(m_selectedColumn, m_selectedRow)) {
    const platform::RECT cell = GetCellRect(m_selectedColumn, m_selectedRow);
    const platform::COLORREF light = platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT, GetWidget());
    const platform::COLORREF shadow = platform::GetSysColor(platform::COLOR_BTNSHADOW, GetWidget());
    for (int out = 1; out <= 2; ++out)
      dc.Draw3dRect(platform::RECT{cell.left - out, cell.top - out, cell.right + out, cell.bottom + out}, light, shadow);
  }
  // The earlier palette is put back because the device context belongs to the caller.
  if (m_palette) dc.SelectPalette(previous, FALSE);
}

void CColorGridWnd::OnLButton(platform::POINT point, platform::UINT code) {
  int column = -1, row = -1;
  if (!HitTest(point, column, row)) return;
  // The selection is set before the notice goes out, so the receiver already finds the new cell
  // selected.
  Select(column, row);
  // The notice lives on the stack, so a receiver must take what it needs while it handles the
  // message.
  NMCOLORGRID notice{{}, column, row};
  platform::SendNotify(GetWidget(), code, &notice.hdr);
}

}  // namespace qel
