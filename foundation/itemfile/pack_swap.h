#pragma once

#include <string>

#include "container_names.h"

namespace folvane {

// A packed container replaces the old one file by file. While it does,
// "<base>.pak" names the packed container (a "ttt..." container in the same
// folder) and each old file waits under "<file>.old", so that an interrupted
// swap can always be finished: the next writable open (or pack) does that.

// Finishes a swap that was cut short; false when files could not be renamed.
bool FinishPackSwap(const ContainerNames& target);
// Puts the closed container `packed` in place of `target`. On failure the
// old files are put back (or, when even that fails, the next open finishes
// the swap) and false is returned.
bool SwapInPacked(const ContainerNames& target, const ContainerNames& packed);

}  // namespace folvane
