#pragma once

// A self-drawn view of a very long table whose cells a derived view gives
// on demand (OnGetText): a row of raised column titles and below it only the
// visible rows, their texts kept in a small cache. It scrolls by units of
// whole rows and whole characters, so that more rows than a scroll bar
// counts still scroll, keeps one selected row, reports clicks on titles and
// prints the table over as many pages as its rows and columns need. The
// scrolled area is the platform's list control, which the view draws on.

#include <memory>
#include <string>
#include <vector>

#include "platform/dc.h"
#include "platform/export.h"
#include "platform/gdi_objects.h"
#include "platform/list_ctrl.h"
#include "platform/print_info.h"
#include "platform/view.h"

class CQZListArea;

// A column as the caller describes it: its title and its width in characters.
struct ColInfo {
  std::string title;
  int width = 0;
};

// The print layout in the printer's units.
struct PageLayout {
  int headerHeight = 0;
  int footerHeight = 0;
  int leftMargin = 0;
  int rightMargin = 0;
  int titleHeight = 0;
  int rowHeight = 0;
  int rowGap = 0;
};

// The joined texts of the visible rows. An empty text is a row not cached.
class QZ_EXPORT CRowTextCache {
 public:
  // Aims the cache at `count` rows from `first` of `total`; texts that stay
  // covered keep their places (nothing when count < 1).
  void Reset(int first, int count, int total);
  // Moves the covered rows by `rows`, keeping what stays covered.
  void Scroll(int rows);
  // The cached text of a covered row, or null.
  const std::string* Get(int row) const;
  void Set(int row, std::string text);
  void Invalidate(int row);
  void Clear();

  int m_nCount = 0;
  int m_nTotal = 0;
  int m_nFirst = 0;
  std::vector<std::string> m_texts;

 private:
  void Shift(int rows);
};

class QZ_EXPORT CQZListView : public platform::CView {
  QZ_DECLARE_SERIAL(CQZListView)

 public:
  CQZListView();
  ~CQZListView() override;

  // Replaces the columns and sets the row count; FALSE when the font or
  // brushes cannot be made.
  BOOL SetInfo(int rows, int columns, const ColInfo* info);
  void SetRows(int rows);
  int GetRowCount() const { return m_nRows < 0 ? 0 : m_nRows; }
  int GetColCount() const { return m_nCols; }
  BOOL GetColumnInfo(int column, ColInfo* info) const;

  void InvalidateCache();
  void InvalidateRow(int row);

  int GetTopRowIndex() const;
  int GetVisibleRowCount() const;
  int GetSel() const { return m_nSel; }
  // Selects the row (-1: none), scrolling it into view unless `scroll` is
  // FALSE and it is wholly visible. OnSelChange is not called.
  void SetSel(int row, BOOL scroll);

  // Client coordinates of the row area; the header takes the first row.
  void GetRowRect(int row, platform::RECT& rect) const;
  void GetRowColRect(int column, const platform::RECT& row, platform::RECT& rect) const;
  void GetHeaderRect(platform::RECT& rect) const;
  // The row (-1 for the header) and column at a point; FALSE when neither.
  BOOL HitTest(platform::POINT point, int& row, int& column) const;

  // Works the scroll bars out from the sizes in units.
  void UpdateBars();
  // The total scroll sizes in units: columns of characters, rows (the
  // header's unit included).
  platform::Size GetTotalUnits() const { return m_totalUnits; }
  // The scroll positions in units.
  platform::POINT GetScrollPosition() const;
  // Scrolls by units; FALSE when nothing moved.
  BOOL OnScrollBy(platform::Size units, BOOL doScroll = TRUE);

  // Keys and mouse, as the row area passes them on (client coordinates).
  void OnKeyDown(platform::UINT key);
  void OnLButtonDown(platform::POINT point);
  void OnMouseMove(platform::POINT point);
  void OnLButtonUp(platform::POINT point);
  void OnCancelMode();
  void OnSize();
  void OnSysColorChange();

  // Printing: the view's dialog, the pagination and the default pages.
  BOOL DoPreparePrinting(platform::CPrintInfo* info);
  BOOL OnPreparePrinting(platform::CPrintInfo* info) override;
  void OnBeginPrinting(platform::CDC* dc, platform::CPrintInfo* info) override;
  void OnPrepareDC(platform::CDC* dc, platform::CPrintInfo* info = nullptr) override;
  void OnPrint(platform::CDC* dc, platform::CPrintInfo* info) override;
  void OnEndPrinting(platform::CDC* dc, platform::CPrintInfo* info) override;
  void OnDraw(platform::CDC* dc) override;

  // What the user may print and what was chosen.
  static constexpr int kPrintAll = 1;
  static constexpr int kPrintSelection = 2;
  static constexpr int kPrintRange = 4;
  static constexpr platform::DWORD kOfferSelection = 2;
  static constexpr platform::DWORD kOfferRange = 4;
  int m_nPrintRange = kPrintAll;
  int m_nPrintFrom = 1;
  int m_nPrintTo = 1;
  platform::DWORD m_dwPrintOptions = 7;

  // The row area, a platform list control.
  platform::CListCtrl* GetListArea() const;
  int GetPrintPageCount() const { return m_nPrintPages; }
  int GetRowsPerPage() const { return m_nRowsPerPage; }
  int GetColumnPageCount() const { return m_nColPages; }

 protected:
  // The cells and their drawing, in this order in the table of operations.
  virtual void OnGetText(int row, int column, std::string& text);
  virtual void OnDrawHeader(platform::CDC* dc, const platform::RECT& header);
  virtual void OnDrawText(platform::CDC* dc, int row, BOOL selected, const platform::RECT& rect);
  virtual void OnDrawTrackHeader(BOOL pressed);
  virtual void OnSelChange();
  virtual void OnHeaderClicked(int column);
  virtual int OnGetPrintColumnCount();
  virtual void OnGetPrintColumnInfo(int column, ColInfo* info);
  virtual void OnGetPrintColumnText(int row, int column, std::string& text);
  virtual void OnGetPageLayout(platform::CPrintInfo* info, PageLayout& layout);
  virtual void OnPrintHeader(platform::CDC* dc, platform::CPrintInfo* info, int first, int last,
                             const platform::RECT& rect);
  virtual void OnPrintFooter(platform::CDC* dc, platform::CPrintInfo* info, int first, int last,
                             const platform::RECT& rect);
  virtual void OnPrintTitle(platform::CDC* dc, platform::CPrintInfo* info, int first, int count,
                            const platform::RECT& rect);
  virtual void OnPrintRow(platform::CDC* dc, platform::CPrintInfo* info, int row, int first, int count,
                          const platform::RECT& rect);

  platform::WidgetWindow* CreateViewWindow(QWidget* parent) override;

  struct ColumnRecord {
    std::string title;
    int chars = 0;  // width in characters
    int x = 0;      // left edge in pixels from the table's left
    int width = 0;  // in pixels
  };

  void CalTextInfo();
  int CalcColWidth(platform::CDC* dc, const ColumnRecord& column, int charWidth) const;
  BOOL CreateGdiObjects();
  BOOL HasScrollBar(bool horizontal) const;
  int GetRightmostPos() const;
  void UpdateSelection(int row);
  int GetCompleteVisibleRowCount() const;
  void DrawHeaderFieldUp(platform::CDC* dc, const platform::RECT& rect, const std::string& text);
  void DrawHeaderFieldDown(platform::CDC* dc, const platform::RECT& rect, const std::string& text);
  void TrackChange(platform::POINT point, bool click);
  BOOL DoPagination(platform::CPrintInfo* info);
  void ResetPrintVars();
  BOOL CreatePrintFont(platform::CDC* dc);
  void CalcPrintArea(platform::CDC* dc);
  BOOL CalcPrintColumnInfo();
  void CalcPrintColWidth(platform::CDC* dc);

  int m_nRows = -1;
  int m_nCols = 0;
  int m_nTotalWidth = 0;
  std::vector<ColumnRecord> m_pColumns;
  platform::CFont m_font;
  int m_cxChar = 0;
  int m_cyRow = 0;
  int m_nHScrollUnit = 1;
  int m_nVScrollUnit = 1;
  std::unique_ptr<CRowTextCache> m_pCache;
  int m_nSel = -1;
  platform::CBrush m_brFace;
  platform::CBrush m_brHighlight;
  BOOL m_bTracking = FALSE;
  int m_nTrackCol = -1;
  platform::RECT m_rcTrack{};
  BOOL m_bTrackPressed = FALSE;
  int m_nPrintPages = 0;
  PageLayout m_layout;
  std::vector<ColumnRecord> m_pPrintColumns;
  int m_nPrintCols = 0;
  platform::CFont m_printFont;
  platform::RECT m_rcPage{}, m_rcHeader{}, m_rcFooter{}, m_rcTitle{}, m_rcBody{};
  int m_nColPages = 0;
  std::vector<int> m_pColPageFirst;
  std::vector<int> m_pColPageCount;
  int m_nRowsPerPage = 0;
  int m_nPrintCharWidth = 0;
  int m_nPrintRowHeight = 0;

 private:
  friend class CQZListArea;
  void ReaimCache();
  void Scrolled(int dx, int dy);
  std::string RowText(int row);
  platform::Size m_totalUnits{0, 0};
  bool m_sizesSet = false;
  bool m_inUpdateBars = false;
  CQZListArea* m_area = nullptr;
};
