// A block of a symbol's ticks of the day ("/" sub-kind T): total/start/count,
// then one tick per field, the first absolute and the others relative to the
// tick before.

#include <array>

#include "context.h"
#include "numbers.h"
#include "scaled.h"
#include "times.h"

namespace corlette::messages {
namespace {

struct Header {
  std::int64_t total, start, count;
};

std::optional<Header> ReadHeader(std::string_view token) {
  std::array<std::string_view, 3> parts;
  if (!Fields(token, '/').TakeAll(parts)) return std::nullopt;
  const auto total = ReadSigned(parts[0]);
  const auto start = ReadSigned(parts[1]);
  const auto count = ReadSigned(parts[2]);
  if (!total || !start || !count) return std::nullopt;
  return Header{*total, *start, *count};
}

class TickReader {
 public:
  explicit TickReader(const Scale& scale) : m_scale(scale) {}

  // time/<flag><price>/volume
  bool Read(std::string_view token, bool first, Stru_TickRec& tick) {
    std::array<std::string_view, 3> parts;
    if (!Fields(token, '/').TakeAll(parts)) return false;
    const auto [time, price, volume] = parts;
    if (price.size() < 2 || price[0] < '0' || price[0] > '2') return false;
    if (first) {
      const auto stamp = ReadStamp(time);
      if (!stamp) return false;
      m_time = *stamp;
    } else {
      const auto minutes = ReadDigits(time);
      if (!minutes) return false;
      m_time += *minutes * 60;
      if (m_time > kMaxField) return false;
    }
    const auto value = ReadSigned(price.substr(1));
    if (!value) return false;
    m_price = first ? *value : m_price + *value;
    const auto scaled = m_scale.Apply(m_price);
    if (!scaled || *scaled == 0) return false;
    tick = Stru_TickRec{};
    tick.time = static_cast<std::int32_t>(m_time);
    tick.price = *scaled;
    tick.volume = ReadVolume(volume);
    tick.direction = static_cast<std::uint8_t>(price[0] - '0');
    return true;
  }

 private:
  Scale m_scale;
  // Both stay within 32 bits once a tick is taken, so the next sum cannot
  // leave 64 bits.
  std::int64_t m_time = 0;
  std::int64_t m_price = 0;
};

}  // namespace

void DecodeTicks(const Context& c, FrameBytes frame, const NibbleText& text) {
  Fields fields(text.text, ' ');
  const auto header = ReadHeader(fields.Next());
  if (!header || header->total < 0) return;
  tagQZITickBlock block{};
  CopyField(block.code, Chars(frame.subspan(2, 4)));
  block.ticks = c.ticks.data();
  if (header->total == 0) {
    c.emit(FU_TICKHISTORY, &block);
    return;
  }
  if (header->total > kMaxField || header->start < 0 || header->start >= header->total || header->count < 0 ||
      header->start + header->count > header->total) {
    return;
  }
  // A count beyond the ticks in the frame fails at the first missing one,
  // before any record; one beyond the room is refused before any is read.
  if (header->count > static_cast<std::int64_t>(c.ticks.size())) return;
  const auto scale = ScaleOf(text.scale);
  if (!scale) return;
  TickReader reader(*scale);
  for (std::int64_t i = 0; i < header->count; ++i) {
    if (!reader.Read(fields.Next(), i == 0, c.ticks[static_cast<std::size_t>(i)])) return;
  }
  block.total = static_cast<std::int32_t>(header->total);
  block.start = static_cast<std::int32_t>(header->start);
  block.count = static_cast<std::int32_t>(header->count);
  c.emit(FU_TICKHISTORY, &block);
}

}  // namespace corlette::messages
