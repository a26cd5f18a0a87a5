#pragma once

// What an information page's rows hold for the pane beyond their text:
// numbers that flash as a whole when a digit of them changes, and the
// four-digit stock and broker numbers that lead to their own pages.

#include <string>
#include <vector>

#include "platform/export.h"

// The digits and . , : K M B + - s S.
QZ_EXPORT bool IsNumericChar(unsigned char c);

struct TextSpan {
  int column;
  int count;
  friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// The changed bytes of an 80-byte row widened to whole double-byte
// characters and whole numbers, cut into runs that are all numeric or all
// other bytes. A trail byte is never numeric.
QZ_EXPORT std::vector<TextSpan> SplitChangedSpan(const char* row, int column, int count);

// The first column from `column` on where four ASCII digits follow each
// other within `end` (exclusive); -1 for none.
QZ_EXPORT int FindFourDigits(const char* row, int column, int end);

// Stock 5 has the page "0005"; broker 1234 the page "123A".
QZ_EXPORT std::string MakeStockPageCode(int number);
QZ_EXPORT std::string MakeBrokerPageCode(int number);

// Items: a stock n is n (1 to 9999), a broker n is 10000 + n; tool tips are
// known by the item + 30000.
inline constexpr int kBrokerItemBase = 10000;
inline constexpr int kToolTipIdBase = 30000;
