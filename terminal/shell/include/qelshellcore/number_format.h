#pragma once

#include <cstdint>
#include <string>
#include <optional>
#include <string_view>

#include "platform/decimal_text.h"
#include "platform/export.h"

// Prices travel as scaled 32-bit integers with the symbol's price base and
// number of decimals. Price base 10 is a decimal price (integer / 10^decimals);
// bases 8 to 256 are fraction prices whose last digits hold the numerator.
// Every text here uses "." whatever the user's locale.
namespace qel {

// Buffers: FormatPrice needs kPriceTextSize bytes; FormatVolume and
// AbbreviateNumber need the width + 2 bytes, and at least kVolumeTextSize.
inline constexpr int kPriceTextSize = 32;
inline constexpr int kVolumeTextSize = 13;

// At most 4 decimals (a negative number of decimals prints 6); a price base
// other than 10 shows "*" in place of the first ".".
QZ_EXPORT void FormatPrice(int price, int priceBase, int decimals, char* out);
QZ_EXPORT void FormatPriceText(int price, int priceBase, int decimals, std::string& text);

// The value shortened to `width` characters with K, M or B; 0 gives an empty
// text; a negative value gets a "-" in front, one character over the width.
QZ_EXPORT void FormatVolume(int value, int width, char* out);
// The same for a volume past 32 bits (a stored volume times its divisor);
// `out` holds kPriceTextSize bytes.
QZ_EXPORT void FormatLargeVolume(std::int64_t value, int width, char* out);
// The shortening of FormatVolume for a value of 0 or more.
QZ_EXPORT void AbbreviateNumber(char* out, int value, int width);

// Characters of the value printed in decimal, the minus sign included.
QZ_EXPORT int GetDigitCount(int value);

QZ_EXPORT double PriceToDouble(int price, int priceBase, int decimals);

// The scaled price of a typed number, read exactly ("1.15" with 2 decimals is
// 115) and truncated toward zero past the decimals; 0 when the price base is
// not 10; -1 when the text is no number or the price does not fit 32 bits.
QZ_EXPORT int ParsePrice(std::string_view text, int priceBase, int decimals);
// The same reading as a value of its own: the typed number times the scale of
// the decimals, exactly, truncated toward zero; nothing when the text is no
// number or the price does not fit 32 bits ("-0.01" at 2 decimals is -1).
QZ_EXPORT std::optional<int> ReadScaledPrice(std::string_view text, int decimals);

// The platform's strict number reading, see decimal_text.h.
using platform::ParseNumber;

}  // namespace qel
