#pragma once

// The logs' font: "Courier New" 9 points at the screen's resolution, fixed
// pitch, of the modern family.

#include <QFont>

QFont LogFont();
