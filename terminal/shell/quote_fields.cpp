/*
 * Serves the name, alignment and format of quote fields from a table parsed out of string
 * resources. The table is built at first use in the language active then, and a later change of
 * language does not alter it. An id outside the table gives empty text or 0.
 */
#include "qelshellcore/quote_fields.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/profile.h"
#include "qelres/strings.h"

namespace qel {
namespace {

// Copies at most 31 bytes and never cuts a UTF-8 character in two.
void CopyField(std::string_view text, char (&field)[kQuoteFieldTextSize]) {
  std::size_t size = text.size();
  if (size > kQuoteFieldTextSize - 1) {
    // text[size] is the first byte left out; while it is a continuation byte, the cut moves back.
    // A three-byte character starting at byte 30 moves the size from 31 to 30.
    size = kQuoteFieldTextSize - 1;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
  }
  if (size) std::memcpy(field, text.data(), size);
  field[size] = '\0';
}

const std::array<QuoteFieldDef, kQuoteFieldCount>& Table() {
  static const std::array<QuoteFieldDef, kQuoteFieldCount> table = [] {
    qelres::RegisterProgramStrings();
    return LoadQuoteFieldTable(*platform::CurrentResourceModule(), platform::ActiveLanguage());
  }();
  return table;
}

}  // namespace

QuoteFieldDef ParseQuoteFieldText(std::string_view text) {
  QuoteFieldDef field{};
  std::string_view parts[3];
  // "Last,1,0.00,x" gives "Last", "1" and "0.00", and drops the rest. Missing parts stay empty.
  for (std::string_view& part : parts) {
    std::size_t comma = text.find(',');
    part = text.substr(0, comma);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  CopyField(parts[0], field.name);
  field.alignment = platform::ProfileTextToInt(parts[1]);
  CopyField(parts[2], field.format);
  return field;
}

std::array<QuoteFieldDef, kQuoteFieldCount> LoadQuoteFieldTable(const platform::ResourceModule& module,
                                                                platform::Language language) {
  std::array<QuoteFieldDef, kQuoteFieldCount> table{};
  for (int id = 0; id < kQuoteFieldCount; ++id) {
    const std::string text = module.LoadString(qelres::kQuoteFieldFirst + id, language);
    table[static_cast<std::size_t>(id)] = ParseQuoteFieldText(text);
  }
  return table;
}

// The buffer needs room for kQuoteFieldTextSize bytes, the longest name with its terminator.
void GetQuoteFieldName(int id, char* buffer) {
  buffer[0] = '\0';
  if (IsQuoteFieldId(id)) std::strcpy(buffer, Table()[static_cast<std::size_t>(id)].name);
}

int GetQuoteFieldType(int id) { return IsQuoteFieldId(id) ? Table()[static_cast<std::size_t>(id)].alignment : 0; }

void GetQuoteFieldFormat(int id, char* buffer) {
  buffer[0] = '\0';
  if (IsQuoteFieldId(id)) std::strcpy(buffer, Table()[static_cast<std::size_t>(id)].format);
}

}  // namespace qel
