#pragma once

// Today's trades of a quote as the tick panes read them: the whole list at
// once, ticks or one-minute records (as ticks without a side). The store's
// counts are taken with care: below 0 is none, and the room is the count
// plus 5 records.

#include <cstdint>
#include <vector>

#include "platform/export.h"
#include "tessary/quote_record.h"

namespace qel {

// False when the room could not be had: `failureText` (when given) is shown, the memory
// error recorded as the thread's error and `records` left as it was.
QZ_EXPORT bool ReadQuoteTicks(const char* code, bool minutes, std::vector<Stru_TickRec>& records,
                              const char* failureText);

// Whether two times fall on the same day of the month, local time.
QZ_EXPORT bool SameDayOfMonth(std::int32_t a, std::int32_t b);

}  // namespace qel
