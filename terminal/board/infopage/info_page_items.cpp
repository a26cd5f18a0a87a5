/*
 * Turns changed bytes of a page row into spans that can flash whole, finds four-digit numbers in a
 * row, and builds the page codes those numbers lead to. The functions keep no state.
 */
#include "qelboardinfopage/info_page_items.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "qelboardinfopage/template_attr_cache.h"
#include "qelboardinfopage/text_cells.h"

bool IsNumericChar(unsigned char c) { return (c >= '0' && c <= '9') || (c && std::strchr(".,:KMB+-sS", c)); }

namespace {

// A Big5 trail byte can equal an ASCII letter such as K, so the byte before is checked too.
bool NumericAt(const char* row, int i) { return IsNumericChar(static_cast<unsigned char>(row[i])) && !(i > 0 && IsLeadByteAt(row, i - 1)); }

}  // namespace

std::vector<TextSpan> SplitChangedSpan(const char* row, int column, int count) {
  std::vector<TextSpan> spans;
  if (!row) return spans;
  int c = std::clamp(column, 0, kTextColumns);
  int n = std::clamp(count, 0, kTextColumns - c);
  if (n == 0) return spans;
  if (c > 0 && IsLeadByteAt(row, c - 1)) {
    --c;
    ++n;
  }
  if (c + n < kTextColumns && IsLeadByteAt(row, c + n - 1)) ++n;
  // With "12.50" alone in columns 10 to 14, a change of column 12 grows both ways and gives the
  // one span {10, 5}.
  if (NumericAt(row, c))
    while (c > 0 && NumericAt(row, c - 1)) {
      --c;
      ++n;
    }
  if (NumericAt(row, c + n - 1))
    while (c + n < kTextColumns && NumericAt(row, c + n)) ++n;
  for (int start = c; start < c + n;) {
    const bool numeric = NumericAt(row, start);
    int end = start + 1;
    while (end < c + n && NumericAt(row, end) == numeric) ++end;
    spans.push_back(TextSpan{start, end - start});
    start = end;
  }
  return spans;
}

// A longer run matches at its start: "12345" at column 0 gives 0.
int FindFourDigits(const char* row, int column, int end) {
  if (!row) return -1;
  int run = 0;
  for (int i = std::max(column, 0); i < end; ++i) {
    run = row[i] >= '0' && row[i] <= '9' ? run + 1 : 0;
    if (run == 4) return i - 3;
  }
  return -1;
}

std::string MakeStockPageCode(int number) {
  char code[16];
  std::snprintf(code, sizeof code, "%0*d", 4, number);
  return std::string(code).substr(0, 4);
}

// The last digit gives way to the A, so brokers 1230 to 1239 share page "123A".
std::string MakeBrokerPageCode(int number) {
  std::string code = MakeStockPageCode(number);
  code[3] = 'A';
  return code;
}
