/*
 * Builds the server's side of the feed: plain frames with checks, and scrambled frames over which
 * a substitution may be laid. The writer remembers the selector of its last key frame and the
 * current substitution key, and later frames depend on them, so frames must be sent in the order
 * they are built. An input that cannot be framed gives an empty frame. Results are unrotated, and
 * ToWire is the last step before sending.
 */
#include "corlettewriter/frame_writer.h"

#include <algorithm>

#include "corlette/feed_constants.h"
#include "corlette/frame_bytes.h"
#include "corlette/scrambler.h"
#include "corlette/substitution.h"

namespace corlette {
namespace {

// Ten bytes of text, seven of selector, key halves and blanks, and the seven framing bytes of a
// plain frame.
constexpr int kKeyFrameLength = 24;
constexpr int kKeyPayloadBytes = 10;
constexpr std::size_t kMaxPlainPayload = kMaxFrame - 7;
// Five bytes surround a scrambled payload: start, letter, two after the payload, and end. There is
// no STX or ETX.
constexpr std::size_t kMaxScrambledPayload = kMaxFrame - 5;

// 0 ends a frame and 255 starts one, so either value inside would make the reader cut the frame in
// the wrong place.
bool IsInnerByte(std::uint8_t b) { return b != 0x00 && b != 0xFF; }

// An empty span passes, which allows frames without payload.
bool AllInner(std::span<const std::uint8_t> bytes) { return std::all_of(bytes.begin(), bytes.end(), IsInnerByte); }

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// FF letter STX payload ETX SUM XOR 00, the checks over the payload as given.
Frame PlainFrame(std::uint8_t letter, std::span<const std::uint8_t> payload) {
  Frame frame;
  frame.reserve(payload.size() + 7);
  frame.push_back(kFrameStart);
  frame.push_back(letter);
  frame.push_back(kStx);
  frame.insert(frame.end(), payload.begin(), payload.end());
  frame.push_back(kEtx);
  // Holds the places of the two checks, so the frame has its final length and layout when they are
  // computed.
  frame.push_back(0);
  frame.push_back(0);
  frame.push_back(kFrameEnd);
  const PlainChecks checks = ComputePlainChecks(frame);
  frame[frame.size() - 3] = checks.sum;
  frame[frame.size() - 2] = checks.xorValue;
  return frame;
}

// Scrambled letters are kept out because their frames have another layout, and a letter of 0 would
// end the frame.
bool PlainLetterFits(std::uint8_t letter) { return letter != 0 && !IsScrambledType(letter); }

}  // namespace

FrameWriter::FrameWriter(std::uint32_t seed) : m_random(seed) {}

Frame FrameWriter::Plain(std::uint8_t letter, std::span<const std::uint8_t> payload) {
  if (!PlainLetterFits(letter) || payload.size() > kMaxPlainPayload || !AllInner(payload)) return {};
  return PlainFrame(letter, payload);
}

Frame FrameWriter::Plain(std::uint8_t letter, std::string_view payload) { return Plain(letter, Bytes(payload)); }

Frame FrameWriter::KeyFrame(std::uint8_t letter, std::string_view text, std::uint8_t selector,
                            std::uint8_t secondKey) {
  // Refuses before anything is drawn or stored, so a rejected call leaves the generator and the
  // writer's state alone.
  if ((letter != '0' && letter != '1') || text.size() != 10 || !IsInnerByte(selector)) return {};
  std::uint8_t payload[kKeyFrameLength - 7];
  std::copy(text.begin(), text.end(), payload);
  // Offsets 13, 16 and 18 of the frame; the unused nibbles are drawn from
  // 1 to 14 so that neither byte can be 0 or 255.
  payload[10] = selector;
  payload[11] = ' ';
  payload[12] = ' ';
  // Takes the upper half of the key, the next byte but one the lower. For 0x5A and a drawn 3 they
  // are 0x53 and 0x3A.
  payload[13] = static_cast<std::uint8_t>((secondKey & 0xF0) | (m_random.Next() % 14 + 1));
  payload[14] = ' ';
  payload[15] = static_cast<std::uint8_t>(((m_random.Next() % 14 + 1) << 4) | (secondKey & 0x0F));
  payload[16] = ' ';
  // Catches a 0 or 255 in the text. It comes before the state is changed, so the writer never
  // adopts a selector from a frame it did not return.
  if (!AllInner(payload)) return {};
  m_selector = selector;
  // A "0" frame changes the selector but leaves substitution running; a "1" frame also ends it.
  if (letter == '1') {
    m_keyIndex = -1;
    m_keyArea = feed::kAnyArea;
  }
  return PlainFrame(letter, payload);
}

Frame FrameWriter::PageRows(std::span<const std::uint8_t> payload) {
  const std::uint8_t addend = feed::PageAddend(m_selector);
  if (addend == 0 || payload.size() > kMaxPlainPayload) return {};
  // The checks cover the rows as the reader sees them once the addend is back.
  Frame frame = PlainFrame('4', payload);
  // Covers the payload alone: three bytes stand before it and four after. The addend is taken off
  // modulo 256 after the checks were set.
  for (std::size_t i = 3; i < frame.size() - 4; ++i) {
    frame[i] = static_cast<std::uint8_t>(frame[i] - addend);
    // A payload byte equal to the addend would be sent as 0, and one less than it as 255; such
    // rows cannot be sent under this selector.
    if (!IsInnerByte(frame[i])) return {};
  }
  return frame;
}

Frame FrameWriter::PageRows(std::string_view payload) { return PageRows(Bytes(payload)); }

Frame FrameWriter::SubstitutionKey(int keyIndex, int area) {
  // Seven bits of index and three of area are what the payload has room for.
  if (keyIndex < 0 || keyIndex > 127 || area < 0 || area > 7) return {};
  std::uint8_t payload[kKeyPayloadBytes];
  std::uint8_t fixedBits[kKeyPayloadBytes] = {};
  std::uint8_t fixedValues[kKeyPayloadBytes] = {};
  // Spreads the index over the payload, bit i going to the i-th place. Index 17 sets the places
  // for bits 0 and 4. fixedBits also marks the places that hold a zero, so the random filling
  // cannot overwrite them.
  for (std::size_t i = 0; i < feed::kKeyIndexBits.size(); ++i) {
    const feed::BitPlace place = feed::kKeyIndexBits[i];
    fixedBits[place.payloadByte] |= static_cast<std::uint8_t>(1 << place.bit);
    fixedValues[place.payloadByte] |= static_cast<std::uint8_t>(((keyIndex >> i) & 1) << place.bit);
  }
  for (std::size_t i = 0; i < feed::kKeyAreaBits.size(); ++i) {
    const feed::BitPlace place = feed::kKeyAreaBits[i];
    fixedBits[place.payloadByte] |= static_cast<std::uint8_t>(1 << place.bit);
    fixedValues[place.payloadByte] |= static_cast<std::uint8_t>(((area >> i) & 1) << place.bit);
  }
  for (int i = 0; i < kKeyPayloadBytes; ++i) {
    // Fills the free bits at random and draws again when fixed and random bits together give 0 or
    // 255.
    do {
      payload[i] = static_cast<std::uint8_t>((DrawInnerByte() & ~fixedBits[i]) | fixedValues[i]);
    } while (!IsInnerByte(payload[i]));
  }
  // Takes effect from the next scrambled frame; the key frame itself goes out as a plain one.
  m_keyIndex = keyIndex >= feed::kKeyIndexOff ? -1 : keyIndex;
  m_keyArea = area;
  return PlainFrame('D', payload);
}

// -1 for method and key asks ScrambledFrame to let the generator choose.
Frame FrameWriter::Scrambled(std::uint8_t letter, std::span<const std::uint8_t> payload) {
  return ScrambledFrame(letter, payload, -1, -1);
}

Frame FrameWriter::Scrambled(std::uint8_t letter, std::string_view payload) {
  return ScrambledFrame(letter, Bytes(payload), -1, -1);
}

Frame FrameWriter::Scrambled(std::uint8_t letter, std::span<const std::uint8_t> payload, int method, int key) {
  // Negative values would be read as a request to draw, so they are refused here.
  if (method < 0 || key < 0) return {};
  return ScrambledFrame(letter, payload, method, key);
}

Frame FrameWriter::ScrambledFrame(std::uint8_t letter, std::span<const std::uint8_t> payload, int method, int key) {
  if (payload.size() > kMaxScrambledPayload) return {};
  const int length = static_cast<int>(payload.size()) + 5;
  const int encoded = feed::EncodedCount(letter, length);
  // The encoded part has to lie within the payload; a negative count is refused as well.
  if (encoded < 0 || encoded > length - 5) return {};
  Frame frame;
  frame.reserve(static_cast<std::size_t>(length));
  frame.push_back(kFrameStart);
  frame.push_back(letter);
  frame.insert(frame.end(), payload.begin(), payload.end());
  frame.push_back('@');
  frame.push_back(' ');
  frame.push_back(kFrameEnd);
  const bool scrambled =
      method < 0 ? ScrambleFrame(frame, encoded, m_random) : ScrambleFrameWith(frame, encoded, method, key);
  if (!scrambled) return {};
  // Must come after scrambling, as the reader undoes the two in reverse order.
  Substitute(frame);
  return frame;
}

void FrameWriter::Substitute(Frame& frame) const {
  if (m_keyIndex < 0) return;
  // Indices that differ by a multiple of kVariantCount select the same variant.
  ApplyVariant(frame, m_keyIndex % feed::kVariantCount, m_keyArea, SubstitutionDirection::kWrite);
}

Frame FrameWriter::ToWire(Frame frame) {
  // Qualified because the member of the same name would hide the free function. The frame came by
  // value, so the caller's copy stays unrotated.
  corlette::ToWire(frame);
  return frame;
}

// The remainder is 0 to 253, so the result is 1 to 254, just the bytes allowed inside a frame.
std::uint8_t FrameWriter::DrawInnerByte() { return static_cast<std::uint8_t>(m_random.Next() % 254 + 1); }

}  // namespace corlette
