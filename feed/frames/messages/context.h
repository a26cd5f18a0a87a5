#pragma once

// What every parser is given: where its records go and the little state of
// decoding and intake it depends on. Parsers are pure functions of this and the
// frame's bytes; a parser that finds its payload invalid returns without a
// further record, and the records it already sent stand.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "corlette/message_decoder.h"
#include "corlette/qzfm.h"
#include "text_codings.h"

namespace corlette::messages {

struct Sink {
  QZFrameCallback callback = nullptr;
  void* user = nullptr;

  void operator()(int type, void* record) const {
    if (callback != nullptr) callback(type, record, user);
  }
};

struct Context {
  Sink emit;
  int textMode = 1;
  bool synchronised = false;
  bool clockSetting = false;
  // The time quote messages carry: the computer's clock in clock-setting
  // mode, else the last server time.
  std::int64_t now = 0;
  BulletinStates* bulletins = nullptr;
  std::span<char> text;  // kTextBufferSize bytes for run-length text
  std::span<Stru_TickRec> ticks;  // room for a block
};

// The frame as intake hands it over: 255, the letter, the payload, and for
// scrambled frames KEY, CHK and 0 (for plain ones ETX, SUM, XOR and 0).
using FrameBytes = std::span<const std::uint8_t>;

inline std::string_view Chars(FrameBytes bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Scrambled payload: offset 2 to L - 4.
inline FrameBytes ScrambledPayload(FrameBytes frame) { return frame.subspan(2, frame.size() - 5); }
// Plain payload: between STX and ETX.
inline FrameBytes PlainPayload(FrameBytes frame) { return frame.subspan(3, frame.size() - 7); }

// A fixed-width field from the start of `from`.
template <std::size_t N>
void CopyField(char (&field)[N], std::string_view from) {
  if (from.empty()) return;
  std::memcpy(field, from.data(), std::min(N, from.size()));
}

// The family parsers, by the letters they take.
std::optional<std::int32_t> ServerTimeOfMessage(FrameBytes frame);   // b
std::optional<std::int32_t> ServerTimeOfKeyFrame(FrameBytes frame);   // plain 1
void DecodeAreaText(const Context& c, std::uint8_t letter, FrameBytes frame);          // plain A B C
void DecodeQuote(const Context& c, std::uint8_t letter, FrameBytes frame);  // j k l ... and / but Q T
void DecodeSnapshot(const Context& c, FrameBytes frame, const NibbleText& text);  // / Q
void DecodeTicks(const Context& c, FrameBytes frame, const NibbleText& text);     // / T
void DecodeHistory(const Context& c, std::uint8_t letter, FrameBytes frame);  // % &
void DecodePlainPageRows(const Context& c, FrameBytes frame);                 // plain 4
// The run-length letters, given the text unpacked.
void DecodePageRows(const Context& c, std::string_view text);                      // h
void DecodeItemStates(const Context& c, std::string_view text);                    // d
void DecodeCodes(const Context& c, std::string_view text);                         // e
void DecodeNames(const Context& c, std::string_view text);                         // ?
void DecodeQuoteDefinition(const Context& c, std::uint8_t letter, std::string_view text);  // f >
void DecodeRemovals(const Context& c, std::uint8_t letter, std::string_view text);         // g ,
void DecodePageDefinition(const Context& c, std::string_view text);                         // ;
void DecodeBulletin(const Context& c, std::string_view text);                               // i
void DecodeExtendedCode(const Context& c, std::string_view text);                           // -
void DecodeCodeText(const Context& c, std::string_view text);                               // <
void DecodeBlankPages(const Context& c, std::string_view text);                             // =

}  // namespace corlette::messages
