#pragma once

// The simulator's one source of chance: a seeded engine whose sequence is
// fixed by the standard, so a seed replays the same market everywhere.
// Distributions of the standard library are not portable, hence the plain
// arithmetic below.

#include <cstdint>
#include <random>

namespace feedsim {

class Random {
 public:
  explicit Random(std::uint32_t seed) : m_engine(seed) {}

  // 0 to n - 1; n must be above 0.
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(m_engine() % n); }
  // lo to hi, both included.
  std::int64_t Between(std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(m_engine() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  // 0 (included) to 1 (excluded).
  double Unit() { return static_cast<double>(m_engine()) / 4294967296.0; }
  bool Chance(double p) { return Unit() < p; }

 private:
  std::mt19937 m_engine;
};

}  // namespace feedsim
