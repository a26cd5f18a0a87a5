#pragma once

// The writer's side of a scrambled frame. The frame comes in as 255, the type
// letter, the payload, two placeholder bytes and the final 0; it leaves with
// its first `encoded` payload bytes hidden by a method and key, the KEY and
// CHK bytes in place of the placeholders, and the type byte swapped.

#include <cstdint>
#include <span>

#include "platform/export.h"
#include "platform/msvc_random.h"

namespace corlette {

// With a given method and key; false (frame untouched) when they cannot
// make a valid frame: a type byte of 255, or a 0 or 255 among the bytes.
QZ_EXPORT bool ScrambleFrameWith(std::span<std::uint8_t> frame, int encoded, int method, int key);

// Draws the method and key from `random`, redrawing the key up to ten times
// and then falling back to method 0. False only when even method 0 cannot
// help: a 0 or 255 in the payload, or a letter that no type byte can carry.
QZ_EXPORT bool ScrambleFrame(std::span<std::uint8_t> frame, int encoded, platform::MsvcRandom& random);

}  // namespace corlette
