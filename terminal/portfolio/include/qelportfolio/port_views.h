#pragma once

// The portfolio's two lists in its frame: the transactions above, one row
// per holding with its profit below. Both print together on one run of pages.

#include <string>
#include <vector>

#include "mossel/list_view_ex.h"
#include "platform/dc.h"
#include "platform/export.h"
#include "platform/print_info.h"

namespace qel {

class CDetail;
class CPortDoc;
class CPortHolding;
struct PortPrintLayout;

// Commands of the transaction view.
inline constexpr platform::UINT ID_PORT_ADD = 11301;
inline constexpr platform::UINT ID_PORT_DELETE = 11302;
inline constexpr platform::UINT ID_PORT_MODIFY = 11303;
inline constexpr platform::UINT ID_PORT_PACK = 11304;
inline constexpr platform::UINT ID_PORT_PRINT = 11306;
// The status bar's panes.
inline constexpr platform::UINT ID_PORT_REALIZED_SUM = 11310;
inline constexpr platform::UINT ID_PORT_UNREALIZED_SUM = 11311;

// "Too Many symbols (at most  %d symbols)."
inline constexpr std::uint32_t kMsgTooManySymbols = 12581;

struct PortColumn {
  std::uint32_t title;  // string id
  int format;           // LVCFMT_LEFT or LVCFMT_RIGHT
  int printChars;       // 0: not printed
};

class QZ_EXPORT CPortBaseView : public CQZListViewEx {
  QZ_DECLARE_SERIAL(CPortBaseView)

 public:
  CPortBaseView();
  ~CPortBaseView() override;

  CPortDoc* GetPortDoc() const;

  // Printing, driven by the document for both views.
  virtual int GetPrintLineLength();
  // Draw at y and return the y below.
  virtual int PrintTitle(platform::CDC* dc, int y);
  virtual int PrintRow(platform::CDC* dc, int row, int y);
  virtual int GetPrintRowCount();
  virtual void BeginPrint(platform::CDC* dc, platform::CPrintInfo* info);
  virtual void EndPrint();
  virtual int GetPrintColumnCount();
  virtual int MapPrintColumn(int column);
  virtual std::uint32_t GetPrintTitleId();

  BOOL OnPreparePrinting(platform::CPrintInfo* info) override;
  void OnBeginPrinting(platform::CDC* dc, platform::CPrintInfo* info) override;
  void OnPrint(platform::CDC* dc, platform::CPrintInfo* info) override;
  void OnEndPrinting(platform::CDC* dc, platform::CPrintInfo* info) override;

  void OnInitialUpdate() override;
  // Every column fits its title; the last also the rows on screen.
  void FitColumns();
  // Widens the columns whose text in the row no longer fits (a live price
  // came); they narrow again at the next fill.
  void WidenColumnsFor(int row);
  // Whether the data service runs: while it is stopped every text is empty.
  bool IsDataActive() const { return m_dataActive; }

  BOOL OnCmdMsg(platform::UINT id, int code, platform::CCmdUI* cmdUI, bool probe = false) override;
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 protected:
  void SetColumns(const PortColumn* columns, int count);
  // The other view of the document, which gets the commands this one leaves.
  virtual CPortBaseView* GetPartnerView() const { return nullptr; }

  std::vector<PortColumn> m_columns;
  std::vector<int> m_printPixels;  // per printed column, measured at print start
  const PortPrintLayout* m_layout = nullptr;

 private:
  bool m_dataActive = true;
  bool m_routing = false;
};

class QZ_EXPORT CPortView : public CPortBaseView {
  QZ_DECLARE_SERIAL(CPortView)

 public:
  CPortView();

  void OnUpdate(platform::CView* sender, platform::LPARAM hint, platform::CObject* hintObject) override;
  std::string OnNeedText(void* item, int column) override;
  std::uint32_t GetPrintTitleId() override { return 12583; }
  // Fills the rows from the document and selects the first.
  void Refill();
  CDetail* GetSelectedTransaction() const;

  void OnAdd();
  void OnModify();
  void OnDelete();
  void OnPack();

 protected:
  CPortBaseView* GetPartnerView() const override;
  void OnDblClick(int index) override;
  void OnKeyDown(platform::UINT key) override;
  bool IsActive() const;
  bool Shows(const CDetail* transaction) const;
};

class QZ_EXPORT CPortSummaryView : public CPortBaseView {
  QZ_DECLARE_SERIAL(CPortSummaryView)

 public:
  CPortSummaryView();

  void OnUpdate(platform::CView* sender, platform::LPARAM hint, platform::CObject* hintObject) override;
  std::string OnNeedText(void* item, int column) override;
  int OnCompareItems(void* item1, void* item2, int column) override;
  std::uint32_t GetPrintTitleId() override { return 12584; }
  int GetPrintRowCount() override;
  int PrintRow(platform::CDC* dc, int row, int y) override;
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

  void Refill();
  void RecalcTotals();
  double GetRealizedTotal() const { return m_realizedTotal; }
  double GetUnrealizedTotal() const { return m_unrealizedTotal; }
  bool IsAscending() const { return m_ascending; }
  int GetSortColumn() const { return m_sortedColumn; }

 protected:
  CPortBaseView* GetPartnerView() const override;
  void OnColumnClick(int column) override;

 private:
  bool Shows(const CPortHolding* holding) const;
  void ShowTotals();

  bool m_ascending = true;
  int m_sortedColumn = -1;
  double m_realizedTotal = 0.0;
  double m_unrealizedTotal = 0.0;
};

}  // namespace qel
