/*
 * Holds the quote grid's own context menu texts in three languages, for RegisterProgramStrings to
 * add to the program's table.
 */
#include "quote_strings.h"

#include "qelres/strings.h"

namespace qelres {
namespace {

// The tab parts a label from its key name, which stays untranslated.
constexpr platform::StringEntry kQuoteStrings[] = {
    {kQuoteMenuInsert, "&Insert\tIns", "插入(&I)\tIns", "插入(&I)\tIns"},
    {kQuoteMenuDeleteSymbol, "Delete &Symbol\tDel", "刪除商品(&S)\tDel", "删除商品(&S)\tDel"},
    {kQuoteMenuAlert, "&Alert...", "警示(&A)...", "警示(&A)..."},
};

}  // namespace

std::span<const platform::StringEntry> QuoteStrings() { return kQuoteStrings; }

}  // namespace qelres
