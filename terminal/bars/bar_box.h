#pragma once

// What the three bars share in placing their box.

#include <QFont>

#include "platform/geometry.h"
#include "strimble/flat_tool_bar.h"

namespace qelbars {

// The height of a box's open list.
inline constexpr int kBoxListHeight = 150;

// The default interface font, which measures and dresses the boxes.
QFont BoxFont();

// The resource's buttons with the flat look; false when it cannot be loaded.
bool LoadFlatBar(CQZFlatToolBar& bar, int resourceId);

// Button `index` (one past the last appends) becomes a separator with the
// box's id, `chars` average characters wide; its item rectangle with the
// open list's height below.
platform::RECT MakeBoxPlace(CQZFlatToolBar& bar, int index, platform::UINT id, int chars);

}  // namespace qelbars
