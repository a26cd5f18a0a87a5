#pragma once

// Turns each frame that passed intake into records for the registered
// callback: one parser per type letter, each a pure function of the frame's
// bytes and the state below.

#include <array>
#include <cstdint>
#include <span>

#include "corlette/feed_records.h"
#include "corlette/qzfm.h"
#include "corlette/server_clock.h"
#include "platform/export.h"

namespace corlette {

inline constexpr int kTextBufferSize = 8191;  // run-length text, its final 0 included
inline constexpr int kMaxTicksPerBlock = 512;

// Whether each of the two bulletin streams is open.
struct BulletinStates {
  bool first = false;
  bool second = false;
};

// Owns what only decoding needs: where the records go, the text mode, the
// server time and the clock rules. Intake hands it each frame together with
// intake's synchronisation.
class QZ_EXPORT MessageDecoder {
 public:
  MessageDecoder() = default;
  MessageDecoder(const MessageDecoder&) = delete;
  MessageDecoder& operator=(const MessageDecoder&) = delete;

  // A fresh start: bulletins closed, no skew strikes, no server time.
  void Reset();

  // A null callback sends the records nowhere.
  void SetCallback(QZFrameCallback callback, void* user) {
    m_callback = callback;
    m_callbackUser = user;
  }
  QZFrameCallback Callback() const { return m_callback; }
  void* CallbackUser() const { return m_callbackUser; }
  // 0 blank double-byte text, 1 keep Big5, 2 convert to GB2312.
  void SetTextMode(int textMode) { m_textMode = textMode; }
  int TextMode() const { return m_textMode; }
  // Seconds since 1970, 0 while none has come; quote messages carry it while
  // clock setting is off.
  std::int32_t ServerTime() const { return m_serverTime; }
  void SetServerTime(std::int32_t time) { m_serverTime = time; }
  ServerClock& Clock() { return m_clock; }

  // One checked frame, as intake hands it over. A server time in it, judged
  // by the clock rules, may set or clear `synchronised`; when taken it
  // becomes the server time and goes to the callback.
  void Decode(std::uint8_t letter, std::span<std::uint8_t> frame, bool& synchronised);

  // Decode in the shape of the frame manager's decoder hook, `context` being
  // the decoder: manager.SetDecoder(&MessageDecoder::Hook, &decoder).
  static void Hook(void* context, std::uint8_t letter, std::span<std::uint8_t> frame, bool& synchronised);

 private:
  bool ApplyServerTime(std::int32_t time, bool& synchronised);

  QZFrameCallback m_callback = nullptr;
  void* m_callbackUser = nullptr;
  int m_textMode = 1;
  std::int32_t m_serverTime = 0;
  ServerClock m_clock;
  BulletinStates m_bulletins;
  std::array<char, kTextBufferSize> m_text;
  std::array<Stru_TickRec, kMaxTicksPerBlock> m_ticks;
};

}  // namespace corlette
