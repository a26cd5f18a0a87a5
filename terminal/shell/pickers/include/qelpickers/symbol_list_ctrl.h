#pragma once

// A list of quote symbols, ID and name, with one empty row always last on
// which the user types a new symbol. Each filled row holds its symbol (the
// store's record); the list holds at most a limit of symbols.

#include "larkwin/report_list_ctrl.h"
#include "platform/export.h"
#include "qelshellcore/quote_arrays.h"

struct tagQZIQuoteSymbol;

namespace qel {

class QZ_EXPORT CSymbolListCtrl : public CQZReportListCtrl {
 public:
  static constexpr int kDefaultLimit = 25;

  explicit CSymbolListCtrl(QWidget* parent = nullptr);
  ~CSymbolListCtrl() override;

  BOOL Create(platform::DWORD style, const platform::RECT& rect, QWidget* parent, platform::UINT id) override;

  void SetLimit(int limit) { m_limit = limit; }
  int GetLimit() const { return m_limit; }
  // Empties the list (the first time also making the columns and the empty
  // row) and appends each code the store knows as a quote.
  void Fill(const CSymbolCodeArray& codes);
  // The codes of the filled rows in order, each the code of the row's symbol.
  void GetCodes(CSymbolCodeArray& codes) const;
  // The rows less the empty one.
  int GetSymbolCount() const;
  bool IsFull() const { return GetSymbolCount() >= m_limit; }
  bool IsEmptyRow(int row) const { return row >= 0 && row == GetItemCount() - 1; }
  const tagQZIQuoteSymbol* GetSymbol(int row) const;

  // Below the limit and for a quote the store knows: a row of the symbol at
  // `position` (-1: before the empty row), with `removeDuplicate` another
  // row of the same symbol deleted. The new row's index, or -1.
  int InsertRow(int position, const char* code, BOOL removeDuplicate);
  // The row takes the symbol of the code; FALSE when the store knows none.
  BOOL SetRow(int row, const char* code);
  // The first filled row of a symbol with that code (compared exactly), or -1.
  int FindCode(const char* code) const;
  int GetSelected() const;
  // Selected and focused.
  void Select(int row);
  BOOL DeleteRow(int row);

 protected:
  BOOL OnChildNotify(platform::NMHDR* header, platform::LRESULT* result) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Tells the parent (LVN_ITEMCHANGED) that rows or the selection changed.
  void NotifyChanged();

 private:
  bool OnBeginEdit(int row);
  void OnEndEdit(int row, const char* text);
  void WriteRow(int row, const tagQZIQuoteSymbol* symbol);

  int m_limit = kDefaultLimit;
  bool m_madeColumns = false;
};

}  // namespace qel
