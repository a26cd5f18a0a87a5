// History bars ("%") and lists of period dates ("&"): the code, a period
// letter at frame byte 6, then nibble text.

#include <array>

#include "context.h"
#include "numbers.h"
#include "times.h"

namespace corlette::messages {
namespace {

struct Period {
  char letter;
  std::int32_t kind;
  int width;  // digits of its dates
};
// The letters are case-sensitive: 'm' is minutes and 'M' is months. DecodeHistory drops a message
// whose letter is not in this table.
constexpr Period kPeriods[] = {
    {'m', QZP_MINUTE, 12}, {'H', QZP_HOUR, 10}, {'D', QZP_DAY, 8}, {'W', QZP_WEEK, 8}, {'M', QZP_MONTH, 6},
};

constexpr std::size_t kMinBar = 18;
constexpr std::size_t kMinDates = 14;
constexpr std::size_t kBarTextBeyondDate = 10;

const Period* PeriodOf(std::uint8_t letter) {
  for (const Period& p : kPeriods) {
    if (static_cast<std::uint8_t>(p.letter) == letter) return &p;
  }
  return nullptr;
}

// A whole number that may be missing.
std::int32_t ReadAmount(std::string_view token) { return token.empty() ? 0 : ReadVolume(token); }

// Cuts off the fixed-width date, then reads open, high, low, close, volume and amount in that
// order. A missing, malformed or zero price drops the whole bar, while a missing volume or amount
// just becomes 0.
void DecodeBar(const Context& c, FrameBytes frame, const Period& period, std::string_view text) {
  const auto width = static_cast<std::size_t>(period.width);
  if (text.size() < width + kBarTextBeyondDate) return;
  const auto time = ReadHistoryDate(text.substr(0, width), period.width, false);
  // Future bars are refused only in clock-setting mode, where c.now is this machine's clock.
  // Otherwise it is the last server time, 0 before the first one, and the test would drop good
  // bars.
  if (!time || (c.clockSetting && *time > c.now)) return;
  Tokens tokens(text.substr(width));
  const auto open = ReadPrice(tokens.Next(), false);
  const auto high = ReadPrice(tokens.Next(), false);
  const auto low = ReadPrice(tokens.Next(), false);
  const auto close = ReadPrice(tokens.Next(), false);
  if (!open || !high || !low || !close) return;
  if (*open > *high || *close > *high || *low > *high || *low > *open || *low > *close) return;
  tagQZIBarRec bar{};
  CopyField(bar.code, Chars(frame.subspan(2, 4)));
  bar.periodKind = period.kind;
  bar.time = *time;
  bar.open = *open;
  bar.high = *high;
  bar.low = *low;
  bar.close = *close;
  bar.volume = ReadAmount(tokens.Next());
  bar.amount = ReadAmount(tokens.Next());
  c.emit(FU_HISTBAR, &bar);
}

// Emits one record per date, reusing the struct and changing only its time. Dates are cut by
// width, so they may follow each other with or without blanks.
void DecodeDates(const Context& c, FrameBytes frame, const Period& period, std::string_view text) {
  tagQZIPeriodDate date{};
  CopyField(date.code, Chars(frame.subspan(2, 4)));
  date.periodKind = period.kind;
  const auto width = static_cast<std::size_t>(period.width);
  std::size_t at = 0;
  while (true) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    // `at` stays within the text, so the subtraction cannot wrap. A rest shorter than one date,
    // say 5 characters where 8 are needed, ends the list.
    if (text.size() - at < width) return;
    const auto time = ReadHistoryDate(text.substr(at, width), period.width, true);
    at += width;
    // `at` has already moved on, so a bad date costs only itself.
    if (!time) continue;
    date.time = *time;
    c.emit(FU_HISTDATE, &date);
  }
}

}  // namespace

void DecodeHistory(const Context& c, std::uint8_t letter, FrameBytes frame) {
  const bool bar = letter == '%';
  if (frame.size() < (bar ? kMinBar : kMinDates)) return;
  const Period* period = PeriodOf(frame[6]);
  if (period == nullptr) return;
  std::array<char, kMaxNibbleText> buffer;
  // Leaves out the last three bytes: an 18-byte frame gives the 8 bytes from 7 to 14. The length
  // check above keeps size - 10 from wrapping.
  const auto nibbles = DecodeNibbles(frame.subspan(7, frame.size() - 10), buffer);
  if (!nibbles) return;
  if (bar) {
    DecodeBar(c, frame, *period, nibbles->text);
  } else {
    DecodeDates(c, frame, *period, nibbles->text);
  }
}

}  // namespace corlette::messages
