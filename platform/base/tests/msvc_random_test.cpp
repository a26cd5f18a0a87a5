/*
 * Pins the first ten values for seed 1 and checks that reseeding starts over.
 */
#include "platform/msvc_random.h"

#include <gtest/gtest.h>

namespace {

TEST(MsvcRandom, MatchesTheRuntimeSequenceForSeedOne) {
  platform::MsvcRandom random(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int value : expected) EXPECT_EQ(random.Next(), value);
}

TEST(MsvcRandom, ReseedingRestartsTheSequence) {
  platform::MsvcRandom random(12345);
  int first = random.Next();
  // Moves the state further on, so that Seed has something to undo.
  random.Next();
  random.Seed(12345);
  EXPECT_EQ(random.Next(), first);
}

}  // namespace
