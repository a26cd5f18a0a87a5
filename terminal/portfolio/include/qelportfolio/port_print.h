#pragma once

// Printing the portfolio: the transactions, then the summary, on one run of
// pages with a title per section and a footer per page. The pages are laid
// out before the job starts, so the last page is known and a chosen range
// prints the right pages.

#include <vector>

#include "platform/dc.h"
#include "platform/export.h"
#include "platform/print_info.h"

namespace qel {

class CPortDoc;
class CPortBaseView;

// "Nothing fits on a page of this size: the portfolio was not printed."
inline constexpr std::uint32_t kMsgPortPrintNoRoom = 23900;
// "Page %d".
inline constexpr std::uint32_t kPortPrintPageNumber = 12052;
// The service line at the right of the footer, the board's line.
inline constexpr std::uint32_t kPortPrintFooterLine = 12053;

// One section's part of a page: a view's title (and column headers) when
// `title`, then rows [first, first + count).
struct PortPrintPart {
  CPortBaseView* view = nullptr;
  bool title = false;
  int first = 0;
  int count = 0;
  int top = 0;  // y of the part
};

struct PortPrintLayout {
  platform::RECT page{};
  platform::RECT body{};
  platform::RECT footer{};
  int titleHeight = 0;
  int footerLine = 0;
  int lineHeight = 0;
  platform::HFONT title = nullptr;
  platform::HFONT footerFont = nullptr;
  platform::HFONT bodyFont = nullptr;
  std::vector<std::vector<PortPrintPart>> pages;
};

// Lays the pages out on the chosen printer; FALSE (with the message) when a
// page holds nothing.
QZ_EXPORT BOOL PreparePortfolioPrint(CPortDoc& doc, platform::CPrintInfo* info);
QZ_EXPORT void BeginPortfolioPrint(CPortDoc& doc, platform::CDC* dc, platform::CPrintInfo* info);
QZ_EXPORT void PrintPortfolioPage(CPortDoc& doc, platform::CDC* dc, platform::CPrintInfo* info);
QZ_EXPORT void EndPortfolioPrint(CPortDoc& doc, platform::CDC* dc, platform::CPrintInfo* info);

// The layout on a context of the device; empty pages when nothing fits.
QZ_EXPORT void LayOutPortfolio(CPortDoc& doc, platform::CDC* dc, PortPrintLayout& layout);

}  // namespace qel
