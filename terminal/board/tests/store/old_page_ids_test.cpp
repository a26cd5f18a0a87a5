// Schema-1 panes name their information page by its extended id, which the
// running store turns into the page's id.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "../old_pages.h"
#include "platform/window_messages.h"
#include "tessary/tessary.h"

namespace {

using namespace pagetest;

// The store wants a window handle when it starts. This window answers 0 to every message, so the
// test needs no message handling.
class QuietWindow : public platform::MessageWindow {
 public:
  platform::LRESULT WindowProc(platform::UINT, platform::WPARAM, platform::LPARAM) override { return 0; }
};

// Pads with blanks and writes no terminating zero. Text longer than the field is cut to N
// characters, and an empty text leaves the field all blanks.
template <std::size_t N>
void Fill(char (&field)[N], const char* text) {
  std::memset(field, ' ', N);
  std::memcpy(field, text, std::min(N, std::strlen(text)));
}

TEST(OldPageIds, AKnownExtendedIdBecomesThePagesId) {
  ScratchFolder folder;
  QuietWindow window;
  ASSERT_TRUE(TessaryInitEx1(window.GetSafeHwnd(), folder.Path().c_str(), 1, 0));
  tagQZIPageSymbol page{};
  page.kind = QZI_SYMBOL_PAGE;
  Fill(page.id, "012A");
  Fill(page.extId, "HSIINDEX01");
  Fill(page.name, "index");
  Fill(page.groupCode, "GRP1");
  Fill(page.templateId, "");
  page.pageKind = 1;
  page.rowsPerSegment = 24;
  ASSERT_TRUE(TessaryAddPageSymbol(&page));

  Bytes bytes = OldPage(1);
  const std::string unknown = "NO-SUCH-ID";
  auto at = std::search(bytes.begin(), bytes.end(), unknown.begin(), unknown.end());
  ASSERT_NE(at, bytes.end());
  // Both ids are ten characters long, so the replacement shifts no later field. The second pane
  // keeps an id the store does not know and therefore ends with an empty symbol.
  std::memcpy(&*at, "HSIINDEX01", unknown.size());  // the first pane's id
  const std::unique_ptr<qel::CPageData> read = Loaded(bytes);
  // The lookup happens during the load, so the store may stop only after it.
  TessaryFini();
  ASSERT_TRUE(read);
  EXPECT_STREQ(read->GetPane(0)->m_symbol, "012A");
  EXPECT_STREQ(read->GetPane(1)->m_symbol, "");
}

}  // namespace
