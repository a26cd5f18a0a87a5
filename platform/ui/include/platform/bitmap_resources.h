#pragma once

// Bitmaps by id in a module's resources, beside its string table.

#include <QImage>

#include "platform/export.h"
#include "platform/string_table.h"

namespace platform {

// A null module means the program.
QZ_EXPORT void SetBitmapResource(ModuleHandle module, int id, const QImage& image);
// A null image when the module has no bitmap of that id.
QZ_EXPORT QImage LoadBitmapResource(ModuleHandle module, int id);

}  // namespace platform
