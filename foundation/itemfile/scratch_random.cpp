/*
 * Hands out numbers from one process-wide engine, with a mutex that guards both its state and the
 * flag that lets only the first seeding count.
 */
#include "scratch_random.h"

#include <mutex>
#include <random>

#include "platform/clock.h"

namespace folvane {
namespace {

std::mutex g_mutex;
std::minstd_rand g_engine;
bool g_seeded = false;

}  // namespace

void SeedScratchRandom() {
  std::lock_guard lock(g_mutex);
  if (g_seeded) return;
  g_engine.seed(static_cast<std::minstd_rand::result_type>(platform::Now().time_since_epoch().count()));
  g_seeded = true;
}

int NextScratchRandom() {
  std::lock_guard lock(g_mutex);
  return static_cast<int>(g_engine() & 0x7FFF);
}

}  // namespace folvane
