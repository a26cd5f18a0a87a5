// Writes the price board page a display test starts on into a program
// folder's user file, as the terminal saves it at the end: the connection
// from the folder's settings file, then one pane per argument, the first
// on the left half, the others shared out over the right half.
// Usage: seed_board_page FOLDER MODE:CODE [MODE:CODE ...]   (at most four)

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "qelboardcore/page_file.h"
#include "qelshellcore/settings.h"
#include "qelshellcore/user_files.h"

namespace {

int Usage(const char* why) {
  std::fprintf(stderr, "seed_board_page: %s\nusage: seed_board_page FOLDER MODE:CODE [MODE:CODE ...]\n", why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int panes = argc - 2;
  if (panes < 1 || panes > qel::CPageData::kMaxPanes) return Usage("one to four panes");
  const std::string folder = argv[1];
  // The terminal's settings file, not this program's.
  qel::SetProfileFile(folder + "/Qel.ini");
  qel::CPageData page;
  qel::InitDefaultPage(page, 1024);
  while (page.GetPaneCount() > 0) page.RemovePane(0);
  const int width = page.m_width > 0 ? page.m_width : 1000;
  const int height = page.m_height > 0 ? page.m_height : 600;
  const int middle = panes == 1 ? width : width / 2;
  const int right = panes - 1;
  for (int i = 0; i < panes; ++i) {
    const std::string word = argv[2 + i];
    const std::size_t colon = word.find(':');
    const std::string code = colon == std::string::npos ? std::string() : word.substr(colon + 1);
    char* end = nullptr;
    const long mode = std::strtol(word.c_str(), &end, 10);
    if (colon == std::string::npos || end != word.c_str() + colon || mode < qel::kInfoPageMode ||
        mode > qel::kLastPaneMode || code.empty() || code.size() > 4)
      return Usage(("not MODE:CODE: " + word).c_str());
    auto pane = std::make_unique<qel::CPaneData>();
    if (i == 0) {
      pane->m_rect = {2, 2, middle - 3, height - 2};
    } else {
      const int top = (i - 1) * height / right, bottom = i * height / right;
      pane->m_rect = {middle + 4, top + 2, width - 2, bottom - 3};
    }
    pane->m_mode = static_cast<qel::PaneMode>(mode);
    std::strncpy(pane->m_symbol, code.c_str(), 4);
    std::strncpy(pane->m_lastQuote, code.c_str(), 4);
    page.InsertPane(-1, std::move(pane));
  }
  page.m_activePane = 0;
  page.m_zoomed = 0;
  CUserFile file;
  const std::string path = folder + "/Qel";
  if (!file.Open(path.c_str())) return Usage(("cannot open " + path).c_str());
  const bool written = qel::WritePage(file, page);
  file.Close();
  if (!written) return Usage("the page could not be written");
  return 0;
}
