#pragma once

// The price board page in the user file: the item "Page", the box of its
// password in the item "PageSecret" written before it, and the page of a
// user file that has none.

#include "platform/bool.h"
#include "platform/export.h"
#include "qelboardcore/page_data.h"
#include "qelshellcore/user_files.h"

namespace qel {

inline constexpr char kPageSecretItem[] = "PageSecret";
// Where a page that is there but cannot be read is kept before a new one is saved.
inline constexpr char kPageUnreadItem[] = "PageUnread";

// FALSE when the file has no page or the page cannot be read (the error is
// recorded); `page` changes only when a whole page was read. A file of the
// older version holds the older layout. A sealed password is opened with the
// user's key; without its box it is empty.
QZ_EXPORT BOOL ReadPage(CUserFile& file, CPageData& page);
// Copies the bytes of the item "Page" as they stand into "PageUnread",
// replacing what that held; FALSE (the error recorded) when there is no page
// or the copy fails.
QZ_EXPORT BOOL KeepUnreadPage(CUserFile& file);
// Seals the password under the user's key and writes its box and then the
// page; only after both the file says it holds the present layout. A failure
// is recorded and gives FALSE.
QZ_EXPORT BOOL WritePage(CUserFile& file, CPageData& page);
// A page of one pane for a screen `screenWidth` pixels wide, the connection
// from the settings file (a clear password there is taken and sealed at the
// next save) and the default indicator parameters.
QZ_EXPORT void InitDefaultPage(CPageData& page, int screenWidth);

}  // namespace qel
