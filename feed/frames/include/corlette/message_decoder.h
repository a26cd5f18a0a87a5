#pragma once

// Turns each frame that passed intake into records for the registered
// callback: one parser per type letter, each a pure function of the frame's
// bytes and the state below.

#include <array>
#include <cstdint>
#include <span>

#include "corlette/feed_records.h"
#include "corlette/server_clock.h"
#include "platform/export.h"

class CFrameManager;

namespace corlette {

inline constexpr int kTextBufferSize = 8191;  // run-length text, its final 0 included
inline constexpr int kMaxTicksPerBlock = 512;

// Whether each of the two bulletin streams is open.
struct BulletinStates {
  bool first = false;
  bool second = false;
};

class QZ_EXPORT MessageDecoder {
 public:
  // Registers itself as the manager's decoder; Attach does it again after
  // someone else took the hook.
  explicit MessageDecoder(CFrameManager& manager);
  ~MessageDecoder();
  MessageDecoder(const MessageDecoder&) = delete;
  MessageDecoder& operator=(const MessageDecoder&) = delete;

  void Attach();
  // A fresh start: bulletins closed, no skew strikes.
  void Reset();

  ServerClock& Clock() { return m_clock; }

  // A server time from the feed or the login reply: judged by the clock
  // rules; when taken it synchronises the manager, becomes its server time
  // and, with `report`, goes to the callback.
  bool ApplyServerTime(std::int32_t time, bool report);

  // One checked frame, as intake hands it over.
  void Decode(std::uint8_t letter, std::span<std::uint8_t> frame);

 private:
  static void Hook(void* context, CFrameManager& manager, std::uint8_t letter, std::span<std::uint8_t> frame);

  CFrameManager& m_manager;
  ServerClock m_clock;
  BulletinStates m_bulletins;
  std::array<char, kTextBufferSize> m_text;
  std::array<Stru_TickRec, kMaxTicksPerBlock> m_ticks;
};

}  // namespace corlette
