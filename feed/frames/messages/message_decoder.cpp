/*
 * Turns one frame at a time into records for the registered callback. Server time messages are
 * dealt with first and change the state that later frames are read with; for other letters Decode
 * fills a Context from the members and picks a decoder by letter. Quotes, history, plain page rows
 * and area texts work on the frame itself, the rest on text that UnpackRuns has expanded first.
 * The clock, the server time and the bulletins last from frame to frame until Reset.
 */
#include "corlette/message_decoder.h"

#include <chrono>

#include "context.h"
#include "corlette/frame_bytes.h"
#include "platform/clock.h"

namespace corlette {
namespace {

std::int64_t ClockSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(platform::Now().time_since_epoch()).count();
}

// The plain letters intake lets through; the scrambled set has none of them.
bool IsPlainLetter(std::uint8_t letter) {
  return letter == '0' || letter == '1' || letter == '4' || letter == 'A' || letter == 'B' || letter == 'C';
}

// DecodeQuote does not check its letter and would read an unknown one as a trade, so this list is
// the gate. Of the letters from 'j' to 'z' only 'v' is absent.
bool IsQuoteLetter(std::uint8_t letter) {
  switch (letter) {
    case 'j': case 'k': case 'l': case 'm': case 'n': case 'o': case 'p': case 'q': case 'r': case 's':
    case 't': case 'u': case 'w': case 'x': case 'y': case 'z': case '+': case '!': case '#': case '$':
    case '(': case ')': case '.': case '/':
      return true;
    default:
      return false;
  }
}

}  // namespace

void MessageDecoder::Reset() {
  m_bulletins = {};
  m_clock.Reset();
  m_serverTime = 0;
}

// `context` must be the MessageDecoder itself, since it is cast back without a check.
void MessageDecoder::Hook(void* context, std::uint8_t letter, std::span<std::uint8_t> frame, bool& synchronised) {
  static_cast<MessageDecoder*>(context)->Decode(letter, frame, synchronised);
}

bool MessageDecoder::ApplyServerTime(std::int32_t time, bool& synchronised) {
  const bool taken = m_clock.Accept(time, ClockSeconds(), synchronised);
  // A refused time does not undo a synchronisation reached earlier.
  synchronised = synchronised || taken;
  if (!taken) return false;
  m_serverTime = time;
  // The callback gets the address of a parameter, valid only until it returns.
  if (m_callback != nullptr) m_callback(FU_SERVERTIME, &time, m_callbackUser);
  return true;
}

void MessageDecoder::Decode(std::uint8_t letter, std::span<std::uint8_t> bytes, bool& synchronised) {
  using namespace messages;
  const FrameBytes frame(bytes.data(), bytes.size());
  // Intake passes no shorter frame; the payload views below rely on it.
  if (frame.size() < static_cast<std::size_t>(IsPlainLetter(letter) ? kMinPlainFrame : kMinScrambledFrame)) return;
  if (letter == 'b' || letter == '1') {
    const auto time = letter == 'b' ? ServerTimeOfMessage(frame) : ServerTimeOfKeyFrame(frame);
    if (time) ApplyServerTime(*time, synchronised);
    return;
  }
  Context c;
  c.emit = Sink{m_callback, m_callbackUser};
  c.textMode = m_textMode;
  c.synchronised = synchronised;
  c.clockSetting = m_clock.ClockSetting();
  // Outside clock-setting mode this is the last accepted server time, which is 0 after Reset until
  // a new one arrives.
  c.now = c.clockSetting ? ClockSeconds() : m_serverTime;
  c.bulletins = &m_bulletins;
  c.text = m_text;
  c.ticks = m_ticks;

  if (IsQuoteLetter(letter)) {
    DecodeQuote(c, letter, frame);
    return;
  }
  switch (letter) {
    case '%':
    case '&':
      DecodeHistory(c, letter, frame);
      return;
    case '4':
      DecodePlainPageRows(c, frame);
      return;
    case 'A':
    case 'B':
    case 'C':
      DecodeAreaText(c, letter, frame);
      return;
    default:
      break;
  }
  using TextParser = void (*)(const Context&, std::string_view);
  TextParser parser = nullptr;
  switch (letter) {
    case 'd': parser = &DecodeItemStates; break;
    case 'e': parser = &DecodeCodes; break;
    case 'h': parser = &DecodePageRows; break;
    case 'i': parser = &DecodeBulletin; break;
    case '-': parser = &DecodeExtendedCode; break;
    case '?': parser = &DecodeNames; break;
    case ';': parser = &DecodePageDefinition; break;
    case '<': parser = &DecodeCodeText; break;
    case '=': parser = &DecodeBlankPages; break;
    // These stay without a parser because their decoders also need the letter; they are told apart
    // after unpacking.
    case 'f': case '>': case 'g': case ',': break;
    default: return;  // checked, but no message of ours
  }
  const auto text = UnpackRuns(ScrambledPayload(frame), c.text);
  if (!text) return;
  if (parser != nullptr) {
    parser(c, *text);
  } else if (letter == 'f' || letter == '>') {
    DecodeQuoteDefinition(c, letter, *text);
  } else {
    DecodeRemovals(c, letter, *text);
  }
}

}  // namespace corlette
