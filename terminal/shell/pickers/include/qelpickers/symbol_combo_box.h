#pragma once

// Drop-down lists for picking symbols: one of symbols, drawn as code and
// name, and two of categories (exchanges, page groups) that turn a choice
// into the codes of its symbols.

#include <QComboBox>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/bool.h"
#include "platform/export.h"

namespace qel {

// Items are the codes as text, trailing blanks removed.
class QZ_EXPORT CSymbolComboBox : public QComboBox {
 public:
  explicit CSymbolComboBox(QWidget* parent = nullptr);
  ~CSymbolComboBox() override;

  // A sorted box keeps its items in the order of their texts, case ignored
  // and ties in byte order, so "abcd" and "ABCD" both stay.
  void SetSorted(BOOL sorted) { m_sorted = sorted != FALSE; }
  // The index of the new item.
  int AddSymbol(const char* code);
  // The first item whose text is the code's exactly (codes differ by case), or -1.
  int FindSymbol(const char* code) const;
  // The item's text, or for -1 the shown text (at most 4 characters),
  // blank-padded to 4 characters; FALSE for an index outside the items.
  BOOL GetCodeAt(int index, char code[4]) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  friend class SymbolItemDelegate;
  // Draws an item: the symbol's display text and its name when the text is a
  // known code, else the text itself.
  void DrawItem(QPainter* painter, const QRect& rect, const QString& text, bool selected, bool focused) const;

  bool m_sorted = false;
};

// What an item of a category box stands for; the box owns it.
struct CategoryItem {
  char code[4] = {};  // all zero for "Others"
  std::uint16_t reserved = 0;
  std::uint16_t sector = 0;  // 0: the whole exchange or group
  std::optional<std::string> codes;  // 4 characters each, kept once found
  std::string others;  // "Others": the codes of the categories not listed
};

class QZ_EXPORT CCategoryComboBox : public QComboBox {
 public:
  explicit CCategoryComboBox(QWidget* parent = nullptr);
  ~CCategoryComboBox() override;

  // The listed categories of the store, then "Others" for the rest.
  virtual void Fill(int n, const char* const* codes) = 0;
  // The symbol codes of the item (4 characters each); none for an item
  // without category, or whose category the store no longer knows, apart
  // from an empty result for one that holds no symbols.
  virtual std::optional<std::string> GetCodes(int index) = 0;

  CategoryItem* GetCategory(int index) const;

 protected:
  void AddCategory(const QString& text, std::unique_ptr<CategoryItem> item);
  // The "Others" item over every category of the store that is not listed.
  void AddOthers(int n, const char* const* listed, const std::string& all);
  void FitDropDownWidth();
};

// Exchanges; the codes of quotes.
class QZ_EXPORT CExchangeComboBox : public CCategoryComboBox {
 public:
  using CCategoryComboBox::CCategoryComboBox;
  void Fill(int n, const char* const* codes) override;
  std::optional<std::string> GetCodes(int index) override;
};

// Page groups with their sectors before each group; the codes of pages.
class QZ_EXPORT CPageGroupComboBox : public CCategoryComboBox {
 public:
  using CCategoryComboBox::CCategoryComboBox;
  void Fill(int n, const char* const* codes) override;
  std::optional<std::string> GetCodes(int index) override;
};

}  // namespace qel
