#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/export.h"
#include "platform/string_table.h"

namespace qel {

// The quote fields a quote page can show in its columns, ids 0 to 28.
inline constexpr int kQuoteFieldCount = 29;
inline constexpr int kQuoteFieldTextSize = 32;  // name and width template, terminator included

enum QuoteFieldAlignment { alignLeft = 0, alignCenter = 1, alignRight = 2 };

struct QuoteFieldDef {
  char name[kQuoteFieldTextSize];
  std::int32_t alignment;
  char format[kQuoteFieldTextSize];  // a sample text that sizes an automatic column
};

// One field from its string resource "name,alignment,width template"; a
// missing part leaves an empty text or alignment 0.
QZ_EXPORT QuoteFieldDef ParseQuoteFieldText(std::string_view text);
// The 29 fields from the strings 12100 + id of `module` in `language`.
QZ_EXPORT std::array<QuoteFieldDef, kQuoteFieldCount> LoadQuoteFieldTable(const platform::ResourceModule& module,
                                                                          platform::Language language);

// The process-wide table, built on first use from the current resource module
// in the active language and never again: a later change of language leaves
// the names as they were. Buffers hold kQuoteFieldTextSize bytes; an id
// outside 0..28 gives an empty text and alignment 0.
QZ_EXPORT void GetQuoteFieldName(int id, char* buffer);
QZ_EXPORT int GetQuoteFieldType(int id);
QZ_EXPORT void GetQuoteFieldFormat(int id, char* buffer);

inline bool IsQuoteFieldId(std::int32_t id) { return id >= 0 && id < kQuoteFieldCount; }

// One column of a quote page, 8 bytes in files.
struct QuoteColumn {
  std::int32_t nFieldId = 0;
  std::int32_t nWidth = 0;  // pixels; below 1 the grid sizes the column itself

  void GetName(char* buffer) const { GetQuoteFieldName(nFieldId, buffer); }
  friend bool operator==(const QuoteColumn&, const QuoteColumn&) = default;
};

// One price alert of a quote page, 12 bytes in files. Bounds are scaled
// prices of the symbol; 0 means the bound is not set.
struct AlertEntry {
  char code[4] = {};  // blank-padded, not terminated
  std::int32_t nUpper = 0;
  std::int32_t nLower = 0;

  friend bool operator==(const AlertEntry&, const AlertEntry&) = default;
};

}  // namespace qel
