#pragma once

// The list view control in report mode: rows that hold one value of the
// owner's (a pointer) and no text, columns with a format, a width and a
// sub-item number, and a movable, resizable, clickable header. The owner paints
// the rows through the custom-draw stages, which the control first offers to
// itself (OnChildNotify) and then sends to its parent as WM_NOTIFY.
//
// Coordinates are those of the row area below the header: the top row starts
// at y 0 and the first column at x 0 minus the horizontal scroll position.
// Rows scroll vertically by whole rows, columns horizontally by pixels.

#include <QAbstractScrollArea>
#include <QHeaderView>
#include <string>
#include <vector>

#include "platform/dc.h"
#include "platform/export.h"
#include "platform/notify.h"
#include "platform/owner_draw.h"
#include "platform/widget_window.h"

namespace platform {

inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;

// List view styles (the low word of the window style).
inline constexpr DWORD LVS_ICON = 0x0000;
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SMALLICON = 0x0002;
inline constexpr DWORD LVS_LIST = 0x0003;
inline constexpr DWORD LVS_TYPEMASK = 0x0003;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_SORTASCENDING = 0x0010;
inline constexpr DWORD LVS_SORTDESCENDING = 0x0020;
inline constexpr DWORD LVS_EDITLABELS = 0x0200;      // the first column's text can be edited in place
inline constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;  // every row goes to DrawItem
inline constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
inline constexpr DWORD LVS_NOSORTHEADER = 0x8000;

// Extended styles.
inline constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
inline constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x0010;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;

// Column formats and the fields of LVCOLUMN that count.
inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;
inline constexpr int LVCFMT_CENTER = 0x0002;
inline constexpr int LVCFMT_JUSTIFYMASK = 0x0003;
inline constexpr UINT LVCF_FMT = 0x0001;
inline constexpr UINT LVCF_WIDTH = 0x0002;
inline constexpr UINT LVCF_TEXT = 0x0004;
inline constexpr UINT LVCF_SUBITEM = 0x0008;
inline constexpr UINT LVCF_ORDER = 0x0020;

struct LVCOLUMN {
  UINT mask = 0;
  int fmt = LVCFMT_LEFT;
  int cx = 0;
  std::string text;  // UTF-8
  int iSubItem = 0;
  int iOrder = 0;  // display position
};

// Rectangles of a row or a sub-item.
inline constexpr int LVIR_BOUNDS = 0;
inline constexpr int LVIR_ICON = 1;
inline constexpr int LVIR_LABEL = 2;
inline constexpr int LVIR_SELECTBOUNDS = 3;

// Row states and GetNextItem's flags.
inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr UINT LVNI_ALL = 0x0000;
inline constexpr UINT LVNI_FOCUSED = 0x0001;
inline constexpr UINT LVNI_SELECTED = 0x0002;

// Notifications.
inline constexpr UINT NM_CLICK = static_cast<UINT>(-2);
inline constexpr UINT NM_CUSTOMDRAW = static_cast<UINT>(-12);
inline constexpr UINT LVN_ITEMCHANGED = static_cast<UINT>(-101);
inline constexpr UINT LVN_BEGINLABELEDIT = static_cast<UINT>(-105);
inline constexpr UINT LVN_ENDLABELEDIT = static_cast<UINT>(-106);
inline constexpr UINT LVN_COLUMNCLICK = static_cast<UINT>(-108);
inline constexpr UINT LVN_GETDISPINFO = static_cast<UINT>(-177);
inline constexpr UINT HDN_ENDTRACK = static_cast<UINT>(-307);
inline constexpr UINT HDN_ENDDRAG = static_cast<UINT>(-311);

// Custom-draw stages and answers.
inline constexpr DWORD CDDS_PREPAINT = 0x00000001;
inline constexpr DWORD CDDS_POSTPAINT = 0x00000002;
inline constexpr DWORD CDDS_ITEM = 0x00010000;
inline constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
inline constexpr DWORD CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
inline constexpr LRESULT CDRF_DODEFAULT = 0x00;
inline constexpr LRESULT CDRF_SKIPDEFAULT = 0x04;
inline constexpr LRESULT CDRF_NOTIFYPOSTPAINT = 0x10;
inline constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x20;

struct NMCUSTOMDRAW {
  NMHDR hdr;
  DWORD dwDrawStage = 0;
  CDC* hdc = nullptr;  // clipped to the region being painted
  RECT rc{};
  std::uintptr_t dwItemSpec = 0;  // the row, or the header item
  UINT uItemState = 0;
  LPARAM lItemlParam = 0;  // the row's value, or the header item's
};

struct NMLVCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  COLORREF clrText = CLR_INVALID;
  COLORREF clrTextBk = CLR_INVALID;
  int iSubItem = 0;
};

struct NMLISTVIEW {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;  // a column click: the column index
  LPARAM lParam = 0;
};

// A row's item: the in-place edit of its first column gives pszText, the
// row's text when the edit begins (an answer of TRUE refuses it) and the
// typed text when it ends, or null when it was cancelled (an answer of TRUE
// to the end keeps the typed text as the row's); a row whose texts come by
// callback is asked with iItem, iSubItem and lParam, and the owner puts the
// cell's text in `text`, at most cchTextMax - 1 characters (longer is cut).
inline constexpr int kListTextMax = 260;
struct LVITEM {
  UINT mask = 0;
  int iItem = -1;
  int iSubItem = 0;
  const char* pszText = nullptr;  // UTF-8
  LPARAM lParam = 0;
};
struct NMLVDISPINFO {
  NMHDR hdr;
  LVITEM item;
  std::string text;  // UTF-8, the callback's answer
  int cchTextMax = kListTextMax;
};

// A click in the row area: where, in the row area's coordinates.
struct NMITEMACTIVATE {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;
  POINT ptAction{};
};
// Image lists a list shows.
inline constexpr int LVSIL_NORMAL = 0;
inline constexpr int LVSIL_SMALL = 1;
class CImageList;
struct NMHEADER {
  NMHDR hdr;
  int iItem = -1;  // the column index
  int iButton = 0;
};

// The sort comparison: the two rows' values and the caller's value; below 0
// puts the first before the second.
using PFNLVCOMPARE = int (*)(LPARAM value1, LPARAM value2, LPARAM sortValue);

class CListCtrl;
class HeaderModel;
}  // namespace platform
class QLineEdit;
namespace platform {

// The list's column header. Its notifications (custom draw of the titles, the
// end of a title drag and of a resize) go to the list as WM_NOTIFY.
class QZ_EXPORT CHeaderCtrl : public QHeaderView, public WidgetWindow {
 public:
  explicit CHeaderCtrl(CListCtrl* list);
  ~CHeaderCtrl() override;

  int GetItemCount() const { return count(); }
  // The application value of a title, handed to its custom-draw stages.
  LPARAM GetItemData(int column) const;
  void SetItemData(int column, LPARAM value);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  friend class CListCtrl;
  LRESULT NotifyList(UINT code, NMHDR* header) const;
  LRESULT CustomDraw(QPainter* painter, DWORD stage, const QRect& rect, int column) const;
  void DrawTitle(CDC* dc, Rect cell, int column) const;
  std::vector<int> VisualOrder() const;

  CListCtrl* m_list;
  HeaderModel* m_model;
  mutable LRESULT m_paintAnswer = CDRF_DODEFAULT;
  std::vector<int> m_orderAtPress;
  bool m_pressed = false;
  int m_resized = -1;  // the column resized since the button went down
};

class QZ_EXPORT CListCtrl : public QAbstractScrollArea, public WidgetWindow {
 public:
  explicit CListCtrl(QWidget* parent = nullptr);
  ~CListCtrl() override;

  // A list in `parent` at `rect` with the control id. Report mode is the one
  // view; LVS_NOCOLUMNHEADER hides the header, LVS_NOSORTHEADER keeps its
  // titles from being clicked, WS_BORDER draws a one-pixel frame.
  virtual BOOL Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);
  DWORD GetStyle() const { return m_style; }
  void ModifyStyle(DWORD remove, DWORD add);
  DWORD GetExtendedStyle() const { return m_exStyle; }
  // Returns the styles before.
  DWORD SetExtendedStyle(DWORD styles);

  // Rows. An index past the end appends; -1 when refused.
  int GetItemCount() const { return static_cast<int>(m_rows.size()); }
  int InsertItem(int index, LPARAM value);
  // A row whose first column holds `text`.
  int InsertItem(int index, const std::string& text);
  // A row that keeps no texts: each is asked for with LVN_GETDISPINFO when
  // it is read or drawn, and the default drawing shows them.
  int InsertCallbackItem(int index, LPARAM value);
  BOOL DeleteItem(int index);
  BOOL DeleteAllItems();
  LPARAM GetItemData(int index) const;
  BOOL SetItemData(int index, LPARAM value);
  // The texts of a row by sub-item; empty for one never set. The owner draws
  // them.
  std::string GetItemText(int index, int subItem) const;
  BOOL SetItemText(int index, int subItem, const std::string& text);
  // The row's image in the small image list; -1 for none.
  int GetItemImage(int index) const;
  BOOL SetItemImage(int index, int image);
  // Not owned; returns the one set before.
  CImageList* SetImageList(CImageList* list, int which);
  CImageList* GetImageList(int which) const;
  UINT GetItemState(int index, UINT mask) const;
  BOOL SetItemState(int index, UINT state, UINT mask);
  // The next row after `start` (-1: from the first) with all of the flags.
  int GetNextItem(int start, UINT flags) const;
  // Stable; the comparison may be inconsistent without harm.
  BOOL SortItems(PFNLVCOMPARE compare, LPARAM sortValue);

  // Columns, by column index (the order of insertion, not of display). A
  // negative index or one past the end appends; -1 when refused.
  int GetColumnCount() const;
  int InsertColumn(int index, const LVCOLUMN& column);
  BOOL DeleteColumn(int index);
  BOOL GetColumn(int index, LVCOLUMN* column) const;
  BOOL SetColumn(int index, const LVCOLUMN& column);
  int GetColumnWidth(int index) const;
  BOOL SetColumnWidth(int index, int width);
  // Display position -> column index.
  BOOL GetColumnOrderArray(int* order, int count) const;
  BOOL SetColumnOrderArray(int count, const int* order);
  CHeaderCtrl* GetHeaderCtrl() const { return m_header; }

  // Scrolling and geometry.
  int GetTopIndex() const;
  // The rows that fit whole in the row area.
  int GetCountPerPage() const;
  int GetRowHeight() const { return m_rowHeight; }
  BOOL GetItemRect(int index, RECT* rect, int code) const;
  // Sub-item 0 with LVIR_BOUNDS is the whole row, as for GetItemRect; with
  // LVIR_LABEL it is the first column's cell.
  BOOL GetSubItemRect(int index, int column, int code, RECT* rect) const;
  BOOL EnsureVisible(int index, BOOL partialOk);
  // dy in pixels, taken as whole rows; dx in pixels.
  BOOL Scroll(Size size);
  void GetClientRect(RECT* rect) const;
  // The row area's widget: what to invalidate and where the mouse arrives.
  QWidget* GetRowArea() const { return viewport(); }

  // The object side of the list's window, for what takes windows as CWnd
  // (the flashing of cells); what it sends arrives in DefWindowProc.
  CWnd* GetCWnd() { return &m_wnd; }

  // Starts editing the row's first column in place (LVN_BEGINLABELEDIT may
  // refuse); Enter or the focus leaving ends it, Escape cancels, and either
  // sends LVN_ENDLABELEDIT. The edit field, or null when refused.
  QLineEdit* EditLabel(int index);
  // The edit field while an edit runs, else null.
  QLineEdit* GetEditControl() const { return m_edit; }
  // Ends a running edit as Enter (`cancel` false) or Escape would.
  void EndLabelEdit(bool cancel);

  COLORREF GetBkColor() const { return m_bkColour; }
  BOOL SetBkColor(COLORREF colour);

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // The control's own notifications come here first; TRUE with `result` set
  // keeps them from the parent.
  virtual BOOL OnChildNotify(NMHDR* header, LRESULT* result);
  // The rows' values as they go: after the row is gone when one row is
  // deleted; for all rows, each in row order before they go together.
  virtual void OnDeleteItem(LPARAM value);
  // Before the rows are drawn; the default fills the region to paint with the
  // background colour.
  virtual void OnEraseBkgnd(CDC* dc);
  // The drawing of a row that custom draw did not take: the selection, and
  // the texts of a row whose texts come by callback.
  virtual void DrawItemDefault(CDC* dc, int index, const RECT& rect);
  // With LVS_OWNERDRAWFIXED, each row custom draw did not take; the default
  // draws it as DrawItemDefault.
  virtual void DrawItem(DRAWITEMSTRUCT* item);

  // Fills the header and sends the notification: first to OnChildNotify,
  // then to the parent.
  LRESULT Notify(UINT code, NMHDR* header);

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void changeEvent(QEvent* event) override;
  // A left press in the row area sends NM_CLICK.
  void mousePressEvent(QMouseEvent* event) override;

 private:
  friend class CHeaderCtrl;
  struct Row {
    LPARAM value = 0;
    UINT state = 0;
    std::vector<std::string> texts;
    int image = -1;
    bool callback = false;
  };
  struct Column {
    int fmt = LVCFMT_LEFT;
    int subItem = 0;
    std::string text;
    LPARAM headerValue = 0;
  };

  void UpdateRowHeight();
  void UpdateScrollRanges();
  void PlaceHeader();
  int ContentWidth() const;

  CWnd m_wnd;
  std::vector<Row> m_rows;
  std::vector<Column> m_columns;
  CHeaderCtrl* m_header;
  DWORD m_style = WS_CHILD | LVS_REPORT;
  DWORD m_exStyle = 0;
  COLORREF m_bkColour;
  int m_rowHeight = 16;
  CImageList* m_smallImages = nullptr;
  CImageList* m_normalImages = nullptr;
  QLineEdit* m_edit = nullptr;
  int m_editRow = -1;
  bool m_ending = false;
};

}  // namespace platform
