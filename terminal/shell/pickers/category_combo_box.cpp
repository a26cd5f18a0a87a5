/*
 * Fills combo boxes with exchanges or page groups and supplies the quote or page codes behind each
 * entry. Each entry carries a shared CategoryItem as its item data; Fill creates them and ends
 * with an "Others" entry for the store's categories that were not listed. The codes are not loaded
 * by Fill but on the first GetCodes call for an entry, which keeps them in the item. Codes travel
 * as one string of 4-character pieces without separators.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QStyle>
#include <cstring>

#include "platform/string_table.h"
#include "qelpickers/picker_resources.h"
#include "qelpickers/store_text.h"
#include "qelpickers/symbol_combo_box.h"
#include "qelshellcore/symbol_index.h"
#include "tessary/tessary.h"

// Lets QVariant hold the pointer; the macro has to stand outside any namespace and ahead of the
// code that stores or reads the value.
Q_DECLARE_METATYPE(std::shared_ptr<qel::CategoryItem>)

namespace qel {

namespace {

// The code may fill all 4 characters without a terminator, so the length is bounded at 4.
std::string Terminated(const char code[4]) { return std::string(code, strnlen(code, 4)); }

bool IsListed(int n, const char* const* listed, const char* code) {
  // Null entries in the caller's list are skipped; the others must have 4 readable characters.
  for (int i = 0; i < n; ++i)
    if (listed[i] != nullptr && std::memcmp(listed[i], code, 4) == 0) return true;
  return false;
}

template <class List>
void Append(std::string& out, List& list) {
  list.Reload();
  char code[5];
  for (int i = 0; i < list.GetCount(); ++i) {
    // The terminator, if one is written, is left out: exactly 4 characters per code keep the
    // string divisible into equal pieces.
    list.GetCodeAt(i, code);
    out.append(code, 4);
  }
}

// Every code of a store list as one run of 4-character codes.
std::string StoreList(int count, int (*list)(char*)) {
  // The buffer is sized from the count up front, 3 codes taking 12 bytes, and the list function
  // writes straight into it. A count of 0 or a failed call gives an empty string.
  if (count <= 0) return {};
  std::string codes(static_cast<std::size_t>(count) * 4, '\0');
  if (!list(codes.data())) return {};
  return codes;
}

// The codes of an item: those of its category and sector, or for "Others"
// those of every category it gathers that the store still knows. Codes once
// found are kept; an empty result is looked for again.
template <class Known, class MakeList>
std::optional<std::string> CategoryCodes(CategoryItem* item, Known known, MakeList makeList) {
  // No value means there is no such entry or the store does not know its category; an empty string
  // means the category was looked up and holds no codes.
  if (item == nullptr) return std::nullopt;
  // Codes kept here are not compared with the store again, so they last until the box is refilled.
  if (item->codes && !item->codes->empty()) return item->codes;
  std::string codes;
  // An empty code marks the "Others" entry, for which AddOthers sets no code. Its categories are
  // joined in store order, with sector 0 passed for each.
  if (item->code[0] == '\0') {
    for (std::size_t at = 0; at + 4 <= item->others.size(); at += 4) {
      const std::string code = item->others.substr(at, 4);
      if (!known(code.c_str())) continue;
      auto list = makeList(code.c_str(), 0);
      Append(codes, list);
    }
  } else {
    const std::string code = Terminated(item->code);
    if (!known(code.c_str())) return std::nullopt;
    auto list = makeList(code.c_str(), item->sector);
    Append(codes, list);
  }
  item->codes = codes;
  return codes;
}

}  // namespace

CCategoryComboBox::CCategoryComboBox(QWidget* parent) : QComboBox(parent) {}

CCategoryComboBox::~CCategoryComboBox() = default;

CategoryItem* CCategoryComboBox::GetCategory(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  // The QVariant gives a copy of the shared pointer, but it points to the same item, so codes
  // stored through the result persist. The raw pointer is valid only while the entry stays in the
  // box.
  return itemData(index).value<std::shared_ptr<CategoryItem>>().get();
}

void CCategoryComboBox::AddCategory(const QString& text, std::unique_ptr<CategoryItem> item) {
  // QVariant needs a copyable value, so the unique_ptr is turned into a shared_ptr here.
  addItem(text, QVariant::fromValue(std::shared_ptr<CategoryItem>(std::move(item))));
}

void CCategoryComboBox::AddOthers(int n, const char* const* listed, const std::string& all) {
  auto others = std::make_unique<CategoryItem>();
  // With "AAAABBBBCCCC" in the store and "BBBB" listed, others becomes "AAAACCCC". The entry is
  // added even when nothing is left over.
  for (std::size_t at = 0; at + 4 <= all.size(); at += 4)
    if (!IsListed(n, listed, all.data() + at)) others->others.append(all, at, 4);
  PickerResources();
  AddCategory(QString::fromStdString(platform::ProgramModule().LoadString(kStrOthers)), std::move(others));
}

void CCategoryComboBox::FitDropDownWidth() {
  int widest = 0;
  const QFontMetrics metrics(font());
  for (int i = 0; i < count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
  // Leaves room for a vertical scroll bar beside the longest text: 120 pixels of text and a
  // 16-pixel bar give 146. It measures existing entries, so it has to run after the last one is
  // added.
  view()->setMinimumWidth(widest + QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 10);
}

void CExchangeComboBox::Fill(int n, const char* const* codes) {
  clear();
  for (int i = 0; i < n; ++i) {
    const tagQZIExchangeSymbol* exchange = codes[i] != nullptr ? TessaryGetExchangeSymbol(codes[i]) : nullptr;
    // A code the store does not know gets no entry, so an entry's index can differ from its
    // position in codes.
    if (exchange == nullptr) continue;
    auto item = std::make_unique<CategoryItem>();
    std::memcpy(item->code, exchange->code, 4);
    AddCategory(QString::fromStdString(StoreNameText(exchange->name, sizeof exchange->name)), std::move(item));
  }
  AddOthers(n, codes, StoreList(TessaryGetNumberOfExchange(), &TessaryGetExchangeIDList));
  FitDropDownWidth();
}

// The two lambdas are all that separates this from the page group version: how a category is
// recognised and which list supplies its codes.
std::optional<std::string> CExchangeComboBox::GetCodes(int index) {
  return CategoryCodes(
      GetCategory(index), [](const char* code) { return TessaryGetExchangeSymbol(code) != nullptr; },
      [](const char* code, std::uint16_t sector) { return CQuoteCodeList(code, 0, sector); });
}

void CPageGroupComboBox::Fill(int n, const char* const* codes) {
  clear();
  for (int i = 0; i < n; ++i) {
    const tagQZIPageGroupSymbol* group = codes[i] != nullptr ? TessaryGetPageGroupSymbol(codes[i]) : nullptr;
    if (group == nullptr) continue;
    const std::string name = StoreNameText(group->name, sizeof group->name);
    // The sectors come first and the whole group after them: group G with sectors X and Y gives "G
    // - X", "G - Y", "G".
    for (const tagQZISectorDef& sector : tessary::SectorDefinitions(group)) {
      auto item = std::make_unique<CategoryItem>();
      std::memcpy(item->code, group->code, 4);
      item->sector = sector.sector;
      AddCategory(QString::fromStdString(name + " - " + StoreNameText(sector.name, sizeof sector.name)),
                  std::move(item));
    }
    // The whole-group entry leaves sector at its default, which GetCodes passes on to the code
    // list.
    auto item = std::make_unique<CategoryItem>();
    std::memcpy(item->code, group->code, 4);
    AddCategory(QString::fromStdString(name), std::move(item));
  }
  AddOthers(n, codes, StoreList(TessaryGetNumberOfPageGroup(), &TessaryGetPageGroupIDList));
  FitDropDownWidth();
}

std::optional<std::string> CPageGroupComboBox::GetCodes(int index) {
  return CategoryCodes(
      GetCategory(index), [](const char* code) { return TessaryGetPageGroupSymbol(code) != nullptr; },
      [](const char* code, std::uint16_t sector) { return CPageCodeList(code, sector); });
}

}  // namespace qel
