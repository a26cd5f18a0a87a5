#pragma once

#include <cstdint>

namespace platform {

// The linear congruential generator of the original C run-time, as an object.
// The feed's substitution tables are drawn from it, so the terminal and the
// server side must draw the very same sequence; nothing may use std::rand.
class MsvcRandom {
 public:
  static constexpr int kMax = 0x7FFF;

  explicit MsvcRandom(std::uint32_t seed = 1) : m_state(seed) {}

  void Seed(std::uint32_t seed) { m_state = seed; }

  // 0 to 32767.
  int Next() {
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int>((m_state >> 16) & 0x7FFF);
  }

  std::uint32_t State() const { return m_state; }

 private:
  std::uint32_t m_state;
};

}  // namespace platform
