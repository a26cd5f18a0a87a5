/*
 * Formats the feed's data as text: times, a quote's snapshot, its ticks in blocks, and single
 * updates. The functions keep no state, but dates follow the process's time zone through
 * localtime_r. SnapshotText and TickBlockTexts take their dates from LocalText, while
 * TimeFrameDigits has its own year count. UpdateLetter and UpdateText both switch on the update's
 * kind, so a new kind has to be considered in both.
 */
#include "feedsim/texts.h"

#include <cstdio>
#include <ctime>

namespace feedsim {

std::string LocalText(std::int32_t time, const char* format) {
  const std::time_t when = time;
  std::tm local{};
  localtime_r(&when, &local);
  char text[64];
  // strftime returns 0 when the result and its terminator do not fit into 64 bytes, which gives an
  // empty string.
  const std::size_t length = std::strftime(text, sizeof text, format, &local);
  return std::string(text, length);
}

std::string TimeFrameDigits(std::int32_t time) {
  const std::time_t when = time;
  std::tm local{};
  localtime_r(&when, &local);
  char text[64];
  // The year is counted from 1995 in two digits: 1 March 2024 09:35 gives 29 and so "2903010935".
  std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d", (local.tm_year + 1900 - 1995) % 100, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min);
  return text;
}

std::string SnapshotText(const QuoteState& s, std::int32_t time) {
  // The price before the latest one is the last tick but one; with fewer than two ticks it is sent
  // as 0.
  const std::int32_t previous = s.ticks.size() >= 2 ? s.ticks[s.ticks.size() - 2].price : 0;
  char text[512];
  // The values stand in the order of the format, with the total volume in two places. Turnover is
  // rounded to a whole number and a fixed 0 closes the line.
  std::snprintf(text, sizeof text,
                "%s %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %.0f 0",
                LocalText(time, "%y%m%d%H%M").c_str(), s.last, previous, s.bid, s.ask, s.open, s.high, s.low,
                s.previousClose, s.upperLimit, s.lowerLimit, s.tradeVolume, s.totalVolume, s.openInterest, s.bidQuantity, s.askQuantity,
                s.volumeAtBid, s.volumeAtAsk, s.previousTotalVolume, s.totalVolume, s.turnover);
  return text;
}

// Each block opens with total/start/count: 5 ticks at 2 per block give "5/0/2", "5/2/2" and
// "5/4/1". perBlock must be at least 1, as the loop advances by it.
std::vector<std::string> TickBlockTexts(std::span<const Tick> ticks, int perBlock) {
  if (ticks.empty()) return {"0/0/0"};
  std::vector<std::string> blocks;
  const auto total = static_cast<int>(ticks.size());
  for (int start = 0; start < total; start += perBlock) {
    const int count = std::min(perBlock, total - start);
    std::string text = std::to_string(total) + "/" + std::to_string(start) + "/" + std::to_string(count);
    for (int i = start; i < start + count; ++i) {
      const Tick& tick = ticks[static_cast<std::size_t>(i)];
      text += ' ';
      // The first tick of a block is absolute; the others count minutes and
      // the price change from the one before.
      if (i == start) {
        text += LocalText(tick.time, "%y%m%d%H%M") + "/" + std::to_string(tick.flag) + std::to_string(tick.price);
      } else {
        const Tick& before = ticks[static_cast<std::size_t>(i - 1)];
        // Seconds are dropped by the division. A tick 125 seconds later, with flag 1, a price 50
        // lower and volume 800, reads "2/1-50/800"; flag and price have no separator between them.
        text += std::to_string((tick.time - before.time) / 60) + "/" + std::to_string(tick.flag) +
                std::to_string(tick.price - before.price);
      }
      text += "/" + std::to_string(tick.volume);
    }
    blocks.push_back(std::move(text));
  }
  return blocks;
}

char UpdateLetter(UpdateKind kind) {
  switch (kind) {
    case UpdateKind::kQuote:
      return 'n';
    case UpdateKind::kTrade:
      return 'k';
    case UpdateKind::kPair:
      return 'j';
    case UpdateKind::kHighLow:
      return 'p';
    case UpdateKind::kVolumes:
      return 't';
  }
  // Reached for a value outside the listed kinds; 0 then stands for no letter.
  return 0;
}

std::string UpdateText(const Update& update) {
  const std::int32_t* v = update.values;
  char text[96];
  switch (update.kind) {
    case UpdateKind::kQuote:
      std::snprintf(text, sizeof text, "%d %d %d %d", v[0], v[1], v[2], v[3]);
      break;
    case UpdateKind::kPair:
      std::snprintf(text, sizeof text, "%d/%d", v[0], v[1]);
      break;
    // Trades, high/low and volumes share this form of two values.
    default:
      std::snprintf(text, sizeof text, "%d %d", v[0], v[1]);
      break;
  }
  return text;
}

}  // namespace feedsim
