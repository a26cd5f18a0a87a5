#pragma once

// Names and texts of the store hold the feed's double-byte text: Big5, or
// GB2312 when the program runs in Simplified Chinese (the feed's text mode).

#include <string>
#include <string_view>

#include "platform/export.h"

// The store's bytes up to the first NUL as UTF-8.
QZ_EXPORT std::string StoreTextToUtf8(std::string_view bytes);
// The text mode the store's text is in.
QZ_EXPORT int StoreTextMode();
