/*
 * Cuts a data line into fields and turns their text into fixed-width characters, 32-bit numbers
 * and sector slots. The views from SplitFields point into the caller's line, so its characters
 * must outlive them. FieldNumber rests on ScanNumber, and ReadSectors on FieldNumber.
 */
#include "desc_fields.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace glintel {

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t position = 0;
  while (position < line.size()) {
    // The last field has no comma after it and ends at the line's size; position then becomes size
    // + 1 and the loop stops.
    const std::size_t comma = std::min(line.find(',', position), line.size());
    if (comma > position) fields.push_back(line.substr(position, comma - position));
    position = comma + 1;
  }
  return fields;
}

void CopyField(char* field, std::size_t width, std::string_view text) {
  const std::size_t length = std::min(width, text.size());
  std::memcpy(field, text.data(), length);
  std::memset(field + length, ' ', width - length);
}

std::optional<std::int32_t> ScanNumber(std::string_view text, std::size_t& position) {
  std::size_t at = position;
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  if (at == text.size() || !IsDigit(text[at])) return std::nullopt;
  // Collected as a negative number, whose range is one larger.
  constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
  std::int64_t value = 0;
  // Clamping after each digit keeps value * 10 well inside 64 bits, however long the number is.
  for (; at < text.size() && IsDigit(text[at]); ++at) value = std::max(kLowest, value * 10 - (text[at] - '0'));
  position = at;
  // Without a minus sign, -2147483648 turns into 2147483648 and is cut to 2147483647.
  if (!negative) value = std::min<std::int64_t>(-value, std::numeric_limits<std::int32_t>::max());
  return static_cast<std::int32_t>(value);
}

std::int32_t FieldNumber(std::string_view text) {
  std::size_t position = 0;
  return ScanNumber(text, position).value_or(0);
}

void ReadSectors(const std::vector<std::string_view>& fields, std::size_t first, std::uint16_t* sectors,
                 std::size_t slots) {
  std::fill(sectors, sectors + slots, std::uint16_t{0});
  std::size_t used = 0;
  for (std::size_t i = first; i < fields.size() && used < slots; ++i) {
    // front() needs a non-empty field, which SplitFields guarantees. A skipped field uses no slot:
    // 5,x,6 gives 5, 6, then zeros.
    if (IsDigit(fields[i].front())) sectors[used++] = static_cast<std::uint16_t>(FieldNumber(fields[i]));
  }
}

}  // namespace glintel
