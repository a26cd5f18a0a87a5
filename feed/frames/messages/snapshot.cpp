// The full quote of a symbol ("/" sub-kind Q): a stamp with the price base,
// then exactly 21 values, one blank between each.

#include <array>

#include "context.h"
#include "numbers.h"
#include "scaled.h"
#include "times.h"

namespace corlette::messages {
namespace {

// Made up of 10 prices, 8 volumes, 2 sums and the nominal flag. The stamp is not counted.
constexpr std::size_t kValues = 21;
constexpr int kPrices = 10;
constexpr int kVolumes = 8;
constexpr std::size_t kStampDigits = 10;

}  // namespace

// Walks `field` once through the values, so the reads must stay in text order. The record is sent
// only when every check has passed.
void DecodeSnapshot(const Context& c, FrameBytes frame, const NibbleText& text) {
  const auto scale = ScaleOf(text.scale);
  if (!scale) return;
  std::array<std::string_view, kValues + 1> fields;
  if (!Fields(text.text, ' ').TakeAll(fields)) return;
  const std::string_view* field = fields.data();
  const std::string_view stamp = *field++;
  if (stamp.size() < kStampDigits) return;
  const auto time = ReadStamp(stamp.substr(0, kStampDigits));
  std::int64_t base = 0;
  // Digits after the tenth are the price base: a 14-digit stamp has a 4-digit base. With exactly
  // ten the base stays 0.
  if (stamp.size() > kStampDigits) {
    const auto digits = ReadDigits(stamp.substr(kStampDigits));
    if (!digits) return;
    base = *digits;
  }
  if (!time) return;

  tagQZISnapshot s{};
  CopyField(s.code, Chars(frame.subspan(2, 4)));
  s.time = *time;
  std::int32_t* prices[kPrices] = {&s.last, &s.previous1, &s.bid,  &s.ask,     &s.open,
                                   &s.high, &s.low,       &s.previousClose, &s.value34, &s.value35};
  for (std::int32_t* price : prices) {
    const std::string_view token = *field++;
    // An empty price means 0, not the base itself.
    if (token.empty()) {
      *price = 0;
      continue;
    }
    const auto value = ReadSigned(token);
    if (!value) return;
    // Prices are signed differences from the base. With base 1200, token "-5" and scale 10, the
    // result is 1195 * 100 = 119500.
    const auto scaled = scale->Apply(*value + base);
    if (!scaled) return;
    *price = *scaled;
  }
  std::int32_t* volumes[kVolumes] = {&s.tradeVolume, &s.totalVolume, &s.openInterest, &s.bidQuantity,
                                     &s.askQuantity, &s.volumeAtBid, &s.volumeAtAsk,  &s.previousTotalVolume};
  // Volumes take neither base nor scale, and an empty one gives 0.
  for (std::int32_t* volume : volumes) *volume = ReadVolume(*field++);
  const auto volumeSum = ReadFloat(*field++);
  const auto turnoverSum = ReadFloat(*field++);
  if (!volumeSum || !turnoverSum) return;
  s.volumeSum = *volumeSum;
  s.turnoverSum = *turnoverSum;
  const std::string_view nominal = *field++;
  // Comparing the whole token also guarantees the one character read below.
  if (nominal != "0" && nominal != "1") return;
  s.nominal = nominal[0] - '0';
  c.emit(FU_QUOTESNAPSHOT, &s);
}

}  // namespace corlette::messages
