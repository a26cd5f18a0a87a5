// Page rows ("h" run-length packed, plain "4" as they are): a page id, then
// items of 10, row byte, column byte and text, closed by the end of a batch.

#include "context.h"
#include "corlette/text_modes.h"

namespace corlette::messages {
namespace {

constexpr char kItemMark = 0x10;
constexpr int kLastRow = 206;
constexpr int kLastColumn = 79;
constexpr std::size_t kIdLength = 4;

// "@0" stands for "FX" in page ids.
bool IsShortFx(std::string_view id) { return id[0] == '@' && id[1] == '0'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void DecodeItems(const Context& c, const char (&pageId)[4], std::string_view text) {
  tagQZIPageText record{};
  std::memcpy(record.pageId, pageId, sizeof pageId);
  std::size_t at = kIdLength;
  while (at < text.size()) {
    // text[at] is the item mark
    if (at + 2 >= text.size()) return;  // no column, or no text
    const int row = static_cast<unsigned char>(text[at + 1]) - '0';
    const int column = static_cast<unsigned char>(text[at + 2]) - '0';
    const std::size_t from = at + 3;
    std::size_t end = text.find(kItemMark, from);
    if (end == std::string_view::npos) {
      end = text.size();
      if (from == end) return;
    }
    const std::size_t length = std::min(end - from, static_cast<std::size_t>(kRecordTextBytes - 1));
    if (row >= 0 && row <= kLastRow && column >= 0 && column <= kLastColumn && length > 0) {
      record.row = row;
      record.column = column;
      std::memcpy(record.text, text.data() + from, length);
      record.text[length] = '\0';
      ConvertText(std::span(record.text, length), c.textMode);
      c.emit(FU_PAGEROWS, &record);
    }
    at = end;
  }
  record.row = -1;
  record.column = -1;
  record.text[0] = '\0';
  c.emit(FU_PAGEROWS, &record);
}

}  // namespace

void DecodePageRows(const Context& c, std::string_view text) {
  if (text.size() < kIdLength + 1 || text[kIdLength] != kItemMark) return;
  char pageId[4];
  CopyField(pageId, text);
  if (IsShortFx(text) && IsDigit(text[2]) && IsDigit(text[3])) {
    pageId[0] = 'F';
    pageId[1] = 'X';
  }
  DecodeItems(c, pageId, text);
}

void DecodePlainPageRows(const Context& c, FrameBytes frame) {
  const std::string_view text = Chars(PlainPayload(frame));
  if (text.size() < kIdLength + 1 || text[kIdLength] != kItemMark) return;
  char pageId[4];
  CopyField(pageId, text);
  if (text[0] == '@') {
    if (!IsShortFx(text)) return;
    pageId[0] = 'F';
    pageId[1] = 'X';
  }
  DecodeItems(c, pageId, text);
}

}  // namespace corlette::messages
