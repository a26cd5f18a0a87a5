// The board document on a real user file, and the options around their sheet.

#include <QApplication>
#include <fstream>

#include "board_fixture.h"
#include "folvane/qzdfstream.h"
#include "platform/faulty_file_system.h"
#include "qelboardcore/page_file.h"
#include "qelboardpanes/board_hints.h"
#include "qelboardview/board_host.h"
#include "qelshellcore/user_files.h"

namespace boardtest {
namespace {

// A missing item and an empty one both give an empty vector. The second resize drops the bytes
// that a short read did not fill.
std::vector<std::uint8_t> ItemBytes(const char* name) {
  CQZDFStream stream;
  if (!GetUserFile().FindItem(name, &stream)) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream.GetLength()));
  bytes.resize(stream.Read(bytes.data(), bytes.size()));
  stream.Close();
  return bytes;
}

// Reuses an existing item. SetLength cuts off what a longer old content would leave behind:
// writing 3 bytes over 13 must leave 3.
void WriteItem(const char* name, const std::vector<std::uint8_t>& bytes) {
  CQZDFStream stream;
  if (!GetUserFile().FindItem(name, &stream)) {
    ASSERT_TRUE(GetUserFile().AddItem(name, &stream, 64));
  }
  stream.Seek(0, platform::CFile::begin);
  stream.Write(bytes.data(), bytes.size());
  stream.SetLength(static_cast<std::int64_t>(bytes.size()));
  stream.Close();
}

class FrameHost : public qelboard::BoardFrameHost {
 public:
  void SetSearchText(const std::string& text, BOOL) override { search = text; }
  void OnSymbolNotFound() override {}
  void SetSecondDatabaseHost(const std::string& host) override { databaseHost = host; }
  std::string search;
  // A value no sheet returns, so a host that was never called differs from one that was given an
  // empty string.
  std::string databaseHost = "unset";
};

TEST_F(BoardTest, APageThatCannotBeReadIsKeptAsideAndTheDefaultPageOpens) {
  // Too damaged for the page reader; the test compares the kept item with these bytes to see that
  // they were moved unchanged.
  const std::vector<std::uint8_t> broken = {0xFF, 0xFF, 0x04, 0x00, 0x09, 0x00, 'C', 'P', 'a', 'g', 'e', 'D', 'a'};
  WriteItem("PageUnread", {1, 2, 3});  // an older one is replaced
  WriteItem(CUserFile::kItemPage, broken);
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(m_messages.empty());
  EXPECT_EQ(ItemBytes(qel::kPageUnreadItem), broken);
  const qel::CPageData* page = m_view->GetPageData();
  EXPECT_EQ(page->GetPaneCount(), 1);
  EXPECT_EQ(m_view->GetSplitWnd()->GetPaneCount(), 1);
  // The next save writes a good page; what could not be read stays.
  ASSERT_TRUE(m_doc->OnSaveDocument(nullptr));
  EXPECT_EQ(ItemBytes(qel::kPageUnreadItem), broken);
  qel::CPageData again;
  EXPECT_TRUE(qel::ReadPage(GetUserFile(), again));
}

// A page with no panes is still readable, so nothing is put aside; the view has to supply the
// pane, and the split command must work on it.
TEST_F(BoardTest, APageWithoutPanesGetsOnePaneOverItsLayout) {
  StorePage(500, 300, {});
  ASSERT_NE(Open(), nullptr);
  const qel::CPageData* page = m_view->GetPageData();
  ASSERT_EQ(page->GetPaneCount(), 1);
  EXPECT_EQ(m_view->GetSplitWnd()->GetPaneCount(), 1);
  ASSERT_NE(m_view->GetActiveFrame(), nullptr);
  EXPECT_TRUE(Enabled(kCmdSplitHorizontal));
  EXPECT_TRUE(ItemBytes(qel::kPageUnreadItem).empty());
}

TEST_F(BoardTest, AFileWithoutAPageOpensTheDefaultPageWithoutKeepingAnything) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(m_view->GetPageData()->GetPaneCount(), 1);
  EXPECT_TRUE(ItemBytes(qel::kPageUnreadItem).empty());
  EXPECT_TRUE(m_messages.empty());
}

// The flags expected in the hint are the sheet's change bits moved down by one: 2 gives 1, 4 and
// 32 give 2 and 16, 8 and 16 give 4 and 8. Bit 1 has no flag, so that case expects no hint at all,
// though the page is still taken over and saved.
TEST_F(BoardTest, OptionsOkTakesTheCopySavesAndTellsThePanesWhatChanged) {
  StoreThreePanes(0);
  FrameHost host;
  qelboard::SetBoardFrameHost(&host);
  ASSERT_NE(Open(), nullptr);
  qel::CPaneData* first = m_view->GetPageData()->GetPane(0);
  struct Case {
    unsigned changes;
    unsigned flags;  // -1: no hint
  };
  for (const Case& c : {Case{1u << 1, 1}, Case{(1u << 2) | (1u << 5), 2 | 16}, Case{(1u << 3) | (1u << 4), 4 | 8},
                        Case{1u << 0, 0}}) {
    SCOPED_TRACE(c.changes);
    qelboard::SetOptionsSheetRunner([&](CWQView& view, qel::CPageData& page) {
      EXPECT_EQ(&view, m_view);
      // The sheet must work on a copy, or Cancel could not drop its edits.
      EXPECT_NE(&page, view.GetPageData());
      page.m_lineSpacing = static_cast<int>(c.changes);
      std::strcpy(page.GetPane(0)->m_symbol, "OPTS");
      return qelboard::OptionsSheetResult{platform::IDOK, c.changes, "db.example"};
    });
    EXPECT_TRUE(Enabled(kCmdPaneOption));
    HeardLog().clear();
    Run(kCmdPaneOption);
    EXPECT_EQ(m_view->GetPageData()->m_lineSpacing, static_cast<int>(c.changes));
    // The frames keep their pane data; it took the new values.
    EXPECT_EQ(m_view->GetPageData()->GetPane(0), first);
    EXPECT_STREQ(first->m_symbol, "OPTS");
    EXPECT_EQ(host.databaseHost, "db.example");
    if (c.flags == 0) {
      EXPECT_TRUE(HeardLog().empty());
    } else {
      // One hint for each of the three panes.
      ASSERT_EQ(HeardLog().size(), 3u);
      EXPECT_EQ(HeardLog()[0].hint, qelboard::kHintOptions);
      EXPECT_EQ(qelboard::OptionFlagsOf(HeardLog()[0].object), c.flags);
    }
    // Saved at once.
    qel::CPageData stored;
    ASSERT_TRUE(qel::ReadPage(GetUserFile(), stored));
    EXPECT_EQ(stored.m_lineSpacing, static_cast<int>(c.changes));
  }
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(BoardTest, CancelAfterAPreviewPutsTheColoursBack) {
  StoreThreePanes(0);
  FrameHost host;
  qelboard::SetBoardFrameHost(&host);
  ASSERT_NE(Open(), nullptr);
  qel::CPageData* page = m_view->GetPageData();
  const qel::CColorSet before = page->m_colorSet;
  qelboard::SetOptionsSheetRunner([&](CWQView& view, qel::CPageData& copy) {
    qel::CColorSet preview = copy.m_colorSet;
    preview.m_colors[0] = platform::RGB(1, 2, 3);
    view.PreviewColors(preview);
    // The preview changes the document's own page while the sheet is still open, not only the
    // copy.
    EXPECT_EQ(page->m_colorSet.m_colors[0], platform::RGB(1, 2, 3));
    copy.m_lineSpacing = 77;
    // Cancel comes with a change bit and a host name on purpose: neither may have any effect.
    return qelboard::OptionsSheetResult{platform::IDCANCEL, 2, "ignored"};
  });
  HeardLog().clear();
  Run(kCmdPaneOption);
  EXPECT_EQ(page->m_colorSet.m_colors[0], before.m_colors[0]);
  EXPECT_NE(page->m_lineSpacing, 77);
  EXPECT_FALSE(m_view->IsPreviewing());
  EXPECT_EQ(host.databaseHost, "unset");
  // Hint 2 for the preview and again for the colours put back.
  ASSERT_EQ(HeardLog().size(), 6u);
  for (const Heard& heard : HeardLog()) EXPECT_EQ(heard.hint, qelboard::kHintColors);
}

// A failed save does not undo the options: the new line spacing stays in memory and the user gets
// exactly one message.
TEST_F(BoardTest, ASaveFailingAfterOkIsShownAndTheNewPageStays) {
  StoreThreePanes(0);
  ASSERT_NE(Open(), nullptr);
  qelboard::SetOptionsSheetRunner([](CWQView&, qel::CPageData& copy) {
    copy.m_lineSpacing = 42;
    return qelboard::OptionsSheetResult{platform::IDOK, 0, ""};
  });
  {
    platform::FaultyFileSystem faulty;
    platform::ScopedFileSystem scoped(faulty);
    // Reopened inside the scope so that the user file works through the faulty file system. The
    // failure is armed only afterwards, which keeps it for the save and not for the opening.
    GetUserFile().Close();
    ASSERT_TRUE(GetUserFile().Open(UserPath().c_str()));
    faulty.FailWrite(1, true);
    Run(kCmdPaneOption);
    // Closed before the scope ends, so no open file still depends on the faulty file system when
    // that is destroyed; the file is then opened again normally for the rest of the test and
    // TearDown.
    GetUserFile().Close();
  }
  ASSERT_TRUE(GetUserFile().Open(UserPath().c_str()));
  EXPECT_EQ(m_view->GetPageData()->m_lineSpacing, 42);
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_FALSE(m_messages[0].empty());
}

}  // namespace
}  // namespace boardtest
