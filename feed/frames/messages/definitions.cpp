// Definitions of quotes and pages, and their removal.

#include <span>

#include "context.h"
#include "corlette/text_modes.h"
#include "numbers.h"

namespace corlette::messages {
namespace {

// Cuts fixed columns out of a text and sends them as records that define or remove quotes and
// pages, or carry extended codes, code texts and blank-page modes. Lengths are checked before the
// columns are cut, which keeps the substr offsets in range. Names are converted only after they
// are copied into their fields, so the column positions refer to the text as it came. Nothing is
// kept between calls.
struct PriceStyle {
  char letter;
  std::int32_t base;
  std::int32_t decimals;
};
constexpr PriceStyle kPriceStyles[] = {
    {'A', 4, 1},  {'B', 8, 1},  {'C', 16, 2}, {'D', 32, 2}, {'E', 64, 2}, {'F', 128, 3}, {'G', 256, 3},
    {'H', 10, 0}, {'I', 10, 1}, {'J', 10, 2}, {'K', 10, 3}, {'L', 10, 4}, {'M', 10, 5}, {'N', 10, 6},
};

// Reaches just past the kind character at offset 32, the last one the short form needs.
constexpr std::size_t kShortQuoteDefinition = 33;
constexpr std::size_t kLongQuoteDefinition = 55;
constexpr std::size_t kLongNameFrom = 33;
// The name's offset 34 plus its 32 characters.
constexpr std::size_t kPageDefinition = 66;
constexpr std::size_t kRemovals = 8;

template <std::size_t N>
void ConvertField(char (&field)[N], int textMode) {
  ConvertText(std::span<char>(field, N), textMode);
}

// Two characters stand for each layout, so '3' and 'H' both give 3; 0 marks an unknown one and
// makes the caller drop the page.
int LayoutOf(char letter) {
  switch (letter) {
    case '1': case 'X': return 1;
    case '2': case 'S': return 2;
    case '3': case 'H': return 3;
    case '4': case 'N': return 4;
    case '5': case 'B': return 5;
    case '6': case 'F': return 6;
    case '7': case 'W': return 7;
    default: return 0;
  }
}

}  // namespace

void DecodeQuoteDefinition(const Context& c, std::uint8_t letter, std::string_view text) {
  const bool longForm = letter == '>';
  if (text.size() < (longForm ? kLongQuoteDefinition : kShortQuoteDefinition)) return;
  const PriceStyle* style = nullptr;
  // The letter at offset 30 sets both values: 'C' gives base 16 with 2 decimals. A letter not in
  // the table drops the definition.
  for (const PriceStyle& s : kPriceStyles) {
    if (s.letter == text[30]) style = &s;
  }
  const char kind = text[32];
  if (style == nullptr || !((kind >= '0' && kind <= '5') || kind == '9')) return;
  tagQZIQuoteDef d{};
  CopyField(d.leadingCode, text.substr(0, 4));
  CopyField(d.code, text.substr(4, 4));
  CopyField(d.exchange, text.substr(8, 4));
  CopyField(d.shortName, text.substr(12, 8));
  CopyField(d.extCode, text.substr(20, 10));
  d.priceBase = style->base;
  d.decimals = style->decimals;
  // '3' gives 3; a character outside '0' to '4' gives 4 instead of rejecting the quote.
  d.digits = text[31] >= '0' && text[31] <= '4' ? text[31] - '0' : 4;
  d.kind = kind - '0';
  // CopyField does not pad, so the blanks must be laid down first to fill the field behind a
  // shorter name.
  std::memset(d.name, ' ', sizeof d.name);
  if (longForm) {
    CopyField(d.name, text.substr(kLongNameFrom));
    ConvertField(d.name, c.textMode);
  } else {
    // The short form has no name column, so the leading code and the code together serve as the
    // name, unconverted.
    CopyField(d.name, text.substr(0, 8));
  }
  ConvertField(d.shortName, c.textMode);
  c.emit(FU_ADDQUOTE, &d);
}

void DecodeRemovals(const Context& c, std::uint8_t letter, std::string_view text) {
  if (text.size() < kRemovals) return;
  tagQZICodePair pair{};
  CopyField(pair.leadingCode, text);
  // One leading code serves all the codes after it, and a tail under four characters is ignored:
  // 14 bytes give two records, from offsets 4 and 8.
  for (std::size_t at = 4; at + 4 <= text.size(); at += 4) {
    CopyField(pair.code, text.substr(at, 4));
    c.emit(letter == 'g' ? FU_DELQUOTE : FU_DELPAGE, &pair);
  }
}

void DecodePageDefinition(const Context& c, std::string_view text) {
  if (text.size() < kPageDefinition) return;
  const auto rows = ReadDigits(text.substr(20, 3));
  const int layout = LayoutOf(text[23]);
  // An unreadable row count or unknown layout drops the page before a record is built.
  if (!rows || layout == 0) return;
  tagQZIPageDef d{};
  CopyField(d.leadingCode, text.substr(0, 4));
  CopyField(d.pageId, text.substr(4, 4));
  CopyField(d.groupCode, text.substr(8, 4));
  CopyField(d.shortName, text.substr(12, 8));
  CopyField(d.extId, text.substr(24, 10));
  CopyField(d.name, text.substr(34, 32));
  d.rowCount = static_cast<std::int32_t>(*rows);
  d.layout = layout;
  ConvertField(d.shortName, c.textMode);
  ConvertField(d.name, c.textMode);
  c.emit(FU_ADDPAGE, &d);
}

void DecodeExtendedCode(const Context& c, std::string_view text) {
  if (text.size() < 14) return;
  tagQZIExtCode e{};
  CopyField(e.code, text.substr(0, 4));
  CopyField(e.extCode, text.substr(4, 10));
  c.emit(FU_EXTCODE, &e);
}

void DecodeCodeText(const Context& c, std::string_view text) {
  // The length must match exactly: code 4, number 1, text 18.
  if (text.size() != 23 || text[4] < '0' || text[4] > '5') return;
  tagQZICodeText t{};
  CopyField(t.code, text.substr(0, 4));
  t.number = text[4] - '0';
  CopyField(t.text, text.substr(5, 18));
  c.emit(FU_CODETEXT, &t);
}

void DecodeBlankPages(const Context& c, std::string_view text) {
  std::size_t at = 0;
  while (true) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (text.size() - at < 5) return;
    const char letter = text[at];
    tagQZIBlankPages b{};
    CopyField(b.code, text.substr(at + 1, 4));
    // All five bytes are consumed before the letter is judged, so an unknown letter skips its
    // entry and the loop still moves on.
    at += 5;
    if (letter == 'X') {
      b.mode = 0;
    } else if (letter == 'G') {
      b.mode = 1;
    } else if (letter == 'I') {
      b.mode = 2;
      // Applies to 'I' only: "@012" goes out as "FX12", while 'X' and 'G' entries keep the code as
      // it came.
      if (b.code[0] == '@' && b.code[1] == '0') {
        b.code[0] = 'F';
        b.code[1] = 'X';
      }
    } else {
      continue;
    }
    c.emit(FU_BLANKPAGES, &b);
  }
}

}  // namespace corlette::messages
