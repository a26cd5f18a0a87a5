#pragma once

namespace folvane {

// The random numbers behind the scratch bytes of shared readers: a private
// engine, so that no other user of random numbers sees its draws.
void SeedScratchRandom();  // with the time, once per process
int NextScratchRandom();   // 0 to 32767

}  // namespace folvane
