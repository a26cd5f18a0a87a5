// The news pane in a pane frame on a real page, over the fake browser.
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>

#include "bedrin/font_manager.h"
#include "larkwin/split_wnd.h"
#include "platform/cmd_ui.h"
#include "platform/dialog_items.h"
#include "platform/screen.h"
#include "qelboardnews/news_pane.h"
#include "qelshellcore/settings.h"
#include "qelweb/fake_browser.h"

namespace {

using platform::RECT;

// The board view's part for the frames: a split window over a page.
class TestHost final : public QWidget, public platform::WidgetWindow, public CPaneView {
 public:
  // The split window is a child of this widget, so Qt deletes it with the host.
  TestHost() : QWidget(nullptr), WidgetWindow(this) {
    m_split = new CQZSplitWnd(this);
    m_gdi.Init();
  }
  // Adds one pane of the given mode to the page for each rectangle and hands the split window a
  // pointer to each as its creation parameter. Meant for one call per host: the pane index starts
  // at 0 here, while InsertPane appends behind whatever the page already holds.
  bool Build(platform::Size size, std::initializer_list<platform::RECT> rects, int mode) {
    CArea area;
    area.m_size = size;
    std::vector<std::intptr_t> params;
    for (const RECT& rect : rects) {
      auto pane = std::make_unique<qel::CPaneData>();
      pane->m_mode = mode;
      m_page.InsertPane(-1, std::move(pane));
      area.m_rcPanes[area.m_nPanes] = rect;
      // The page owns the pane through a unique_ptr, so this address stays good while further
      // panes are appended.
      params.push_back(reinterpret_cast<std::intptr_t>(m_page.GetPane(area.m_nPanes)));
      ++area.m_nPanes;
    }
    resize(size.cx, size.cy);
    m_split->setGeometry(0, 0, size.cx, size.cy);
    return m_split->CreatePanes(area, params.data(), CPaneFrame::kClassName);
  }
  // Null when the split window has no pane there or holds one of another class.
  CPaneFrame* Frame(int index) const { return dynamic_cast<CPaneFrame*>(m_split->GetPane(index)); }
  CPaneFrame* GetActivePaneFrame() const override { return m_active; }
  void ActivatePaneFrame(CPaneFrame* frame) override { m_active = frame; }
  void ActivateNextPane(BOOL) override {}
  void UpdatePanes(int) override {}
  CQZGdiManager* GetGdiManager() override { return &m_gdi; }
  qel::CPageData* GetPageData() override { return &m_page; }
  void SetSearchText(const std::string&, BOOL) override {}
  void OnSymbolNotFound() override {}
  void ShowPaneMenu(CPaneFrame*, const QPoint&) override {}

  qel::CPageData m_page;
  CQZSplitWnd* m_split;
  CQZGdiManager m_gdi;
  // Written by ActivatePaneFrame and by the tests themselves, which set a known starting value
  // before they check a change.
  CPaneFrame* m_active = nullptr;
};

class NewsPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = std::filesystem::temp_directory_path() / "newsXXXXXX";
    // mkdtemp replaces the X characters inside the string itself, so the folder's name can be
    // taken from pattern only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    qel::SetProfileFile(m_folder + "/Qel.ini");
    platform::SetScreenSize(platform::Size{1024, 768});
    RegisterNewsPane();
    // The second call is deliberate: registering the pane class again must do no harm.
    RegisterNewsPane();
    // The fixture hands over the address of its pointer, so m_browser follows the fake made last.
    qelweb::UseFakeBrowsers(&m_browser);
  }
  // The browser factory, screen size and settings file are process-wide and would otherwise carry
  // over into the next test. The folder goes last, once the settings no longer name a file inside
  // it.
  void TearDown() override {
    qelweb::SetBrowserFactory({});
    platform::SetScreenSize(std::nullopt);
    qel::SetProfileFile({});
    std::filesystem::remove_all(m_folder);
  }
  std::string m_folder;
  qelweb::CFakeBrowser* m_browser = nullptr;
};

TEST_F(NewsPaneTest, ThePaneOpensTheSettingsAddressOnceAndFillsThePaneWithoutBars) {
  // Written before Build, because the pane asks for its address while it is being created.
  qel::WriteProfileString(qel::settings::kNewsSection, qel::settings::kHostKey, "https://news.qel.invalid/today");
  TestHost host;
  // Both panes are news panes, and m_browser ends up at the later one's browser, which is why
  // frame 1 is examined below.
  ASSERT_TRUE(host.Build({400, 300}, {RECT{0, 0, 200, 300}, RECT{200, 0, 400, 300}}, qel::kNewsMode));
  // Without a shown host every scroll bar would report itself invisible, and the check on the bars
  // below would prove nothing.
  host.show();
  CPaneFrame* frame = host.Frame(1);
  auto* pane = dynamic_cast<CNewsPane*>(frame->GetPane());
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(pane->GetBrowser(), m_browser);
  ASSERT_EQ(m_browser->m_requests.size(), 1u);
  EXPECT_EQ(m_browser->m_requests[0].address, "https://news.qel.invalid/today");
  EXPECT_TRUE(m_browser->m_requests[0].headers.empty()) << "the news pane adds no service headers";
  EXPECT_EQ(platform::GetDlgCtrlID(m_browser->Widget()), 32773);
  // Lets pending layout and resize events arrive before geometry is compared.
  QApplication::processEvents();
  EXPECT_EQ(m_browser->Widget()->geometry(), pane->rect());
  EXPECT_EQ(pane->geometry(), frame->rect());
  for (QScrollBar* bar : frame->findChildren<QScrollBar*>()) EXPECT_FALSE(bar->isVisible());
  frame->resize(180, 120);
  QApplication::processEvents();
  EXPECT_EQ(m_browser->Widget()->size(), QSize(180, 120));
  // Showing and resizing the pane must not have asked for the page a second time.
  EXPECT_EQ(m_browser->m_requests.size(), 1u) << "loaded once";

  // A click into the page makes the pane the active one.
  host.m_active = host.Frame(0);
  QTest::mouseClick(m_browser->Widget(), Qt::LeftButton, {}, QPoint(20, 20));
  // The active frame was set to frame 0 just before, so only the click can have changed it.
  EXPECT_EQ(host.m_active, frame);
  // Font sizes and Find are off while it is active.
  for (const platform::UINT id : {platform::UINT{kCmdLargeFont}, platform::UINT{kCmdSmallFont}, platform::UINT{kCmdFind}}) {
    // A new object for each command, so that one command's state cannot pass for the next one's.
    platform::CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(frame, TRUE);
    EXPECT_FALSE(ui.m_enabled) << id;
  }
  // No expectation follows: the update only has to get through with null pointers.
  pane->OnDocUpdate(nullptr, kHintPalette, nullptr);
}

TEST_F(NewsPaneTest, WithoutABrowserTheFrameKeepsItsKind) {
  // Replaces the fake factory from SetUp with one that yields no browser, the case in which a news
  // pane cannot be built.
  qelweb::SetBrowserFactory([](QWidget*, const qelweb::BrowserOptions&) { return std::unique_ptr<qelweb::IBrowser>(); });
  TestHost host;
  ASSERT_TRUE(host.Build({300, 200}, {RECT{0, 0, 300, 200}}, qel::kQuoteMode));
  CPaneFrame* frame = host.Frame(0);
  CQZModePaneWnd* old = frame->GetPane();
  // A refused switch must leave both the old pane object and the old mode in place, not an empty
  // frame.
  EXPECT_FALSE(frame->SetMode(qel::kNewsMode));
  EXPECT_EQ(frame->GetPane(), old);
  EXPECT_EQ(frame->GetMode(), qel::kQuoteMode);
}

TEST_F(NewsPaneTest, SwitchingToNewsAgainLoadsThePageAgain) {
  TestHost host;
  ASSERT_TRUE(host.Build({300, 200}, {RECT{0, 0, 300, 200}}, qel::kQuoteMode));
  CPaneFrame* frame = host.Frame(0);
  ASSERT_TRUE(frame->SetMode(qel::kNewsMode));
  ASSERT_NE(m_browser, nullptr);
  // This test writes no address and its settings folder is new, so the built-in address is used.
  EXPECT_EQ(m_browser->m_requests.at(0).address, qel::settings::kDefaultNewsUrl);
  qelweb::CFakeBrowser* first = m_browser;
  // Going by way of quote mode gives up the first news pane, so the second switch has to build a
  // pane and browser afresh.
  ASSERT_TRUE(frame->SetMode(qel::kQuoteMode));
  ASSERT_TRUE(frame->SetMode(qel::kNewsMode));
  EXPECT_NE(m_browser, first);
  // The count belongs to the new browser, which has made its own single request.
  EXPECT_EQ(m_browser->m_requests.size(), 1u);
}

}  // namespace
