// The server time ("b", plain "1") and the server's texts (plain "A", "B", "C").

#include <array>

#include "context.h"
#include "times.h"

namespace corlette::messages {
namespace {

// Both sizes are exact, not minimums: a longer frame is refused too.
constexpr std::size_t kServerTimeFrame = 11;
constexpr std::size_t kKeyFrame = 24;

std::optional<std::int32_t> TimeOf(const std::optional<Civil>& civil) {
  if (!civil || !IsValidCivil(*civil, 60)) return std::nullopt;
  const auto time = LocalSeconds(*civil);
  // Refusing times below 1 keeps 0 free to mean that no server time is known yet, as
  // MessageDecoder uses it.
  if (!time || *time < 1) return std::nullopt;
  return time;
}

}  // namespace

std::optional<std::int32_t> ServerTimeOfMessage(FrameBytes frame) {
  if (frame.size() != kServerTimeFrame) return std::nullopt;
  std::array<char, kMaxNibbleText> buffer;
  const auto nibbles = DecodeNibbles(ScrambledPayload(frame), buffer);
  if (!nibbles) return std::nullopt;
  return TimeOf(ReadTenDigits(nibbles->text, &YearOfServerTime));
}

// The ten digits stand as plain characters in bytes 3 to 12, so no nibble decoding is needed, and
// the year is worked out by a different rule than for "b".
std::optional<std::int32_t> ServerTimeOfKeyFrame(FrameBytes frame) {
  if (frame.size() != kKeyFrame) return std::nullopt;
  return TimeOf(ReadTenDigits(Chars(frame.subspan(3, 10)), &YearOfKeyFrame));
}

void DecodeAreaText(const Context& c, std::uint8_t letter, FrameBytes frame) {
  const FrameBytes payload = PlainPayload(frame);
  tagQZIAreaText area{};
  area.length = static_cast<std::int32_t>(payload.size());
  // A payload larger than area.data is cut; after a shorter one the rest stays zero.
  std::memcpy(area.data, payload.data(), std::min(payload.size(), sizeof area.data));
  const int type = letter == 'A' ? FU_AREATEXT_A : letter == 'B' ? FU_AREATEXT_B : FU_AREATEXT_C;
  c.emit(type, &area);
}

}  // namespace corlette::messages
