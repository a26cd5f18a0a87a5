// qelpage: writes a price board page of the given panes into the user file
// of the program folder ($QEL_HOME), the connection taken from its settings
// file as at a first start. For display tests and demonstrations that need a
// board laid out before the terminal starts.

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "qelboardcore/page_data.h"
#include "qelboardcore/page_file.h"
#include "qelshellcore/settings.h"
#include "qelshellcore/user_files.h"

namespace {

// Ties a word of the command line to a pane mode. The words are also listed in kUsage, which has
// to be kept in step by hand.
struct PaneKind {
  const char* word;
  qel::PaneMode mode;
};
constexpr PaneKind kKinds[] = {
    {"infopage", qel::kInfoPageMode},   {"chart", qel::kHistoryChartMode},
    {"quote", qel::kQuoteMode},         {"pricevolume", qel::kPriceVolumeMode},
    {"timesales", qel::kTimeSalesMode}, {"histogram", qel::kPriceVolumeHistogramMode},
    {"news", qel::kNewsMode},
};

// One pane as asked for on the command line; codes stays empty when the argument has no colon.
struct PaneSpec {
  qel::PaneMode mode = qel::kInfoPageMode;
  std::vector<std::string> codes;
};

constexpr const char kUsage[] =
    "usage: qelpage [--width W] [--height H] [--active N] [--zoomed] PANE...\n"
    "  PANE  KIND[:CODE[,CODE...]], up to four, laid out side by side\n"
    "        KIND: infopage, chart, quote, pricevolume, timesales, histogram, news\n"
    "        CODE: up to 4 characters; the first is the pane's symbol (the page of an\n"
    "        information page), all of them a quote pane's list\n"
    "  Writes the page into $QEL_HOME/Qel, replacing the page there.\n";

// Splits KIND[:CODE,...] at the colon, then at the commas: "quote:0005,0011" gives the quote mode
// and two codes. On failure it returns nothing and sets *error; on success *error is left alone.
std::optional<PaneSpec> ParsePane(const std::string& text, std::string* error) {
  const std::size_t colon = text.find(':');
  const std::string word = text.substr(0, colon);
  PaneSpec spec;
  const PaneKind* kind = nullptr;
  for (const PaneKind& known : kKinds)
    if (word == known.word) kind = &known;
  if (!kind) {
    *error = "unknown pane kind \"" + word + "\"";
    return std::nullopt;
  }
  spec.mode = kind->mode;
  if (colon == std::string::npos) return spec;
  std::size_t start = colon + 1;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string code = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // An empty code is refused too, so "chart:" and "quote:0005," both fail rather than yield a
    // pane without a symbol or a blank entry.
    if (code.empty() || code.size() > 4) {
      *error = "a code has 1 to 4 characters, not \"" + code + "\"";
      return std::nullopt;
    }
    spec.codes.push_back(code);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return spec;
}

bool Number(const char* text, int low, int high, int& value) {
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  // end == text means no digits were found, and *end catches trailing characters such as "800px".
  // A number too large for long comes back as the type's limit, which the range test refuses.
  // value is left untouched on failure.
  if (end == text || *end != '\0' || parsed < low || parsed > high) return false;
  value = static_cast<int>(parsed);
  return true;
}

// Needs the pane's mode to be set already, because just a quote pane goes on to take the whole
// list. Without codes the pane keeps its defaults.
void SetCodes(qel::CPaneData& pane, const std::vector<std::string>& codes) {
  if (codes.empty()) return;
  std::strncpy(pane.m_symbol, codes.front().c_str(), qel::CPaneData::kSymbolSize - 1);
  if (pane.m_mode != qel::kQuoteMode) return;
  std::string packed;
  // Each code fills a slot of exactly four characters, padded with blanks: "5" and "0011" become
  // "5   0011", passed with a count of 2.
  for (const std::string& code : codes) packed += (code + "    ").substr(0, 4);
  const int count = static_cast<int>(codes.size());
  pane.m_quoteData.m_symbols.SetPackedCodes(packed.c_str(), count);
  pane.m_quoteData.m_shownSymbols.SetPackedCodes(packed.c_str(), count);
}

}  // namespace

// Reads all arguments before it touches any file, so a usage error leaves the user file as it was.
// Returns 0 on success or help, 1 when the file cannot be opened or written, 2 for bad arguments.
int main(int argc, char** argv) {
  int width = 0, height = 0, active = 0;
  bool zoomed = false;
  std::vector<PaneSpec> panes;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // Points at the variable a numeric option fills; null means the argument is --help, --zoomed
    // or a pane.
    int* target = option == "--width" ? &width : option == "--height" ? &height : option == "--active" ? &active : nullptr;
    if (option == "--help" || option == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (option == "--zoomed") {
      zoomed = true;
    } else if (target) {
      // The test for a following argument comes first, so ++i cannot step past the end. The pane
      // index may be 0 to 3, a size 100 to 4000.
      if (i + 1 >= argc || !Number(argv[++i], option == "--active" ? 0 : 100, option == "--active" ? 3 : 4000, *target)) {
        std::fprintf(stderr, "qelpage: %s takes a number in range\n", option.c_str());
        return 2;
      }
    } else {
      std::string error;
      std::optional<PaneSpec> spec = ParsePane(option, &error);
      if (!spec) {
        std::fprintf(stderr, "qelpage: %s\n%s", error.c_str(), kUsage);
        return 2;
      }
      panes.push_back(*spec);
    }
  }
  // The active index is checked against the pane count here, since --active may stand before the
  // panes. With two panes, --active 2 is refused.
  if (panes.empty() || panes.size() > qel::CPageData::kMaxPanes || active >= static_cast<int>(panes.size())) {
    std::fprintf(stderr, "qelpage: one to four panes, the active one among them\n%s", kUsage);
    return 2;
  }

  // The terminal's settings file, not one named after this program.
  const std::string folder = platform::GetProgramFolder();
  // Done ahead of InitDefaultPage, so that the settings file is in place when the default page is
  // built.
  qel::SetProfileFile(platform::JoinPath(folder, "Qel.ini"));
  qel::CPageData page;
  qel::InitDefaultPage(page, 1024);
  if (width > 0) page.m_width = width;
  if (height > 0) page.m_height = height;
  page.RemovePane(0);
  const int count = static_cast<int>(panes.size());
  const int inner = page.m_width - 4;
  for (int i = 0; i < count; ++i) {
    auto pane = std::make_unique<qel::CPaneData>();
    // Each edge is computed from the full inner width, so neighbours share an edge and the
    // rounding remainder is spread out. Three panes on a width of 800 (inner 796) have edges at 2,
    // 267, 532 and 798, with a margin of 2 on either side.
    pane->m_rect = {2 + inner * i / count, 2, 2 + inner * (i + 1) / count, page.m_height - 2};
    pane->m_mode = panes[i].mode;
    SetCodes(*pane, panes[i].codes);
    page.InsertPane(-1, std::move(pane));
  }
  // Set after the panes are in place, so that these values stand whatever the calls above did to
  // them.
  page.m_activePane = active;
  page.m_zoomed = zoomed ? 1 : 0;

  const std::string path = platform::JoinPath(folder, "Qel");
  CUserFile file;
  if (!file.Open(path.c_str())) {
    std::fprintf(stderr, "qelpage: cannot open the user file %s\n", path.c_str());
    return 1;
  }
  const bool written = qel::WritePage(file, page);
  // Closed before the result is looked at, so both outcomes leave the file closed.
  file.Close();
  if (!written) {
    std::fprintf(stderr, "qelpage: cannot write the page into %s\n", path.c_str());
    return 1;
  }
  std::fprintf(stderr, "qelpage: %d pane(s) written to %s\n", count, path.c_str());
  return 0;
}
