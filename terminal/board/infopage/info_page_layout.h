#pragma once

// The program's information page layout, read from the settings once a run.

#include "platform/export.h"
#include "qelshellcore/settings.h"

// Reads the layout when its first stock row is still below 1.
QZ_EXPORT const qel::InfoPageLayout& LoadInfoPageLayout();
// For tests: the next load reads the settings again.
QZ_EXPORT void ForgetInfoPageLayout();
