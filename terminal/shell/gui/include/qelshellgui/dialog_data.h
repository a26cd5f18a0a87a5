#pragma once

// The terminal's own dialog data exchange, on the platform's: a date picker
// bound to a 32-bit time, edits bound to a number with fixed decimals, to a
// scaled price and to a quote symbol of the store. Each serves both
// directions; a text that cannot be taken shows its message, leaves the
// focus on the control and fails the exchange. Numbers are read and shown in
// the C locale.

#include <cstdint>

#include "platform/clock.h"
#include "platform/data_exchange.h"
#include "platform/export.h"

struct tagQZIQuoteSymbol;

namespace qel {

// Seconds since 1970-01-01 00:00 UTC; a valid time is 1 or more and fits 32 bits.
using Time32 = std::int32_t;

// A QDateTimeEdit. Reading takes the picker's local date and time (daylight
// saving as the system decides); a time below 1 or past 2038-01-19 03:14:07
// UTC gives 61720. Showing sets the picker to the time's local date and time
// within the range a 32-bit time holds.
QZ_EXPORT void DDX_DateTime(platform::CDataExchange* pDX, int id, Time32& time);
// The local date and time of the time, 0 milliseconds; a time below 1 is now.
QZ_EXPORT void TimeToSystemTime(Time32 time, platform::SystemTime* out);

// An edit: a whole-field number (61713 otherwise), shown with "%.*f".
QZ_EXPORT void DDX_Double(platform::CDataExchange* pDX, int id, double& value, int decimals);
// An edit: the typed digits times the scale of the decimals, exactly and
// truncated toward zero (61713 for no number or a price beyond 32 bits);
// shown as the price over the scale with the decimals. The price base is
// taken and not used: every price is a decimal number here.
QZ_EXPORT void DDX_Price(platform::CDataExchange* pDX, int id, int& price, int priceBase, int decimals);
// An edit: a quote symbol of the store. Blanks around the text are dropped;
// a text starting with a digit and at most 4 long is padded with "0" on the
// left ("5" is 0005); nothing found gives 12016. With `allowEmpty` an empty
// text is the null symbol. Shown as the symbol's display text.
QZ_EXPORT void DDX_QuoteSymbol(platform::CDataExchange* pDX, int id, const tagQZIQuoteSymbol*& symbol,
                               bool allowEmpty);

}  // namespace qel
