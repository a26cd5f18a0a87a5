/*
 * Gives a test a store in a temporary folder, a view with real panes, and a session host that
 * records requests instead of sending them. Rows put in through Store::Row come back as notices to
 * NoticeWindow, which passes them to the panes of the view set in it. Store::Index is called after
 * pages are added, to bring the symbol index up to date. The store, settings path, board font and
 * session host are process-wide, so a process can hold only one such setup at a time.
 */
#pragma once

// What the information page tests stand on: a running store in a folder of
// its own whose notices go on to the panes, a board view holding a split
// window of real pane frames, a session host over the real subscription
// lists that keeps the request texts, and page rows fed to the store as the
// feed's records.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bedrin/flash_manager.h"
#include "bedrin/font_manager.h"
#include "corlette/feed_records.h"
#include "larkwin/split_wnd.h"
#include "platform/screen.h"
#include "platform/text_codec.h"
#include "platform/widget_window.h"
#include "platform/window_messages.h"
#include "qelboardinfopage/info_page_pane.h"
#include "qelsession/subscriptions.h"
#include "qelshellcore/session_host.h"
#include "qelshellcore/settings.h"
#include "qelshellcore/symbol_index.h"
#include "tessary/notify.h"
#include "tessary/tessary.h"

namespace infotest {

inline constexpr char kTestFace[] = "DejaVu Sans";

// Fills a fixed-width record field: padded with blanks, cut at N, and without a terminator. "0001"
// in a field of six becomes the code and two blanks.
template <std::size_t N>
void Fill(char (&field)[N], std::string_view text) {
  std::memset(field, ' ', N);
  std::memcpy(field, text.data(), std::min(N, text.size()));
}

inline std::string Big5(std::string_view utf8) {
  return platform::TextCodec::Instance().FromUtf8(platform::kTextModeBig5, utf8).value_or("??");
}

// The board view: frames in a split window; hints go to the panes as the
// document's update sends them.
class TestView final : public QWidget, public platform::WidgetWindow, public CPaneView {
 public:
  TestView() : QWidget(nullptr), WidgetWindow(this) {
    // Qt would delete a child widget only in the QWidget destructor, after m_page, m_gdi and
    // m_flash are gone, so the destructor of this class deletes it itself.
    m_split = new CQZSplitWnd(this);
    m_gdi.Init();
    m_flash.Init();
    // Slots not named below share one grey, so a cell drawn with an unexpected slot stands out
    // from the background, the text and the regions. Slots 3 and 4 are those TemplateRegionSlot
    // gives for regions 0 and 2.
    for (int i = 0; i < qel::kColorSlotCount; ++i) m_page.m_colorSet.m_colors[i] = platform::RGB(200, 200, 200);
    m_page.m_colorSet.m_colors[0] = platform::RGB(0, 0, 0);        // background
    m_page.m_colorSet.m_colors[1] = platform::RGB(255, 255, 255);  // text
    m_page.m_colorSet.m_colors[2] = platform::RGB(255, 0, 255);    // flash
    m_page.m_colorSet.m_colors[3] = platform::RGB(255, 255, 0);    // region 0
    m_page.m_colorSet.m_colors[4] = platform::RGB(0, 255, 255);    // region 2
    m_page.m_colorSet.m_colors[12] = platform::RGB(0, 255, 0);     // outside the regions
  }
  // The panes go before the managers and the page they use.
  ~TestView() override { delete m_split; }
  // Puts the pane data into the page first, because each frame is created with a pointer to its
  // entry there. The page keeps ownership. Panes stand side by side, and the first becomes the
  // active one.
  bool Build(platform::Size size, const char* symbol, int subMode = 0, int panes = 1) {
    for (int i = 0; i < panes; ++i) {
      auto pane = std::make_unique<qel::CPaneData>();
      // Four characters are copied and no terminator is added, so a full code relies on the byte
      // after it already being zero in a new CPaneData.
      std::strncpy(pane->m_symbol, symbol, 4);
      pane->m_subMode = subMode;
      pane->m_mode = qel::kInfoPageMode;
      m_page.InsertPane(-1, std::move(pane));
    }
    resize(size.cx, size.cy);
    m_split->setGeometry(0, 0, size.cx, size.cy);
    CArea area;
    area.m_size = size;
    std::vector<std::intptr_t> params;
    for (int i = 0; i < panes; ++i) {
      // The division rounds down: 1000 pixels in three panes gives 333 each and leaves the last
      // column of pixels unused.
      const int w = size.cx / panes;
      area.m_rcPanes[i] = platform::RECT{i * w, 0, (i + 1) * w, size.cy};
      params.push_back(reinterpret_cast<std::intptr_t>(m_page.GetPane(i)));
      ++area.m_nPanes;
    }
    if (!m_split->CreatePanes(area, params.data(), CPaneFrame::kClassName)) return false;
    m_active = Frame(0);
    return true;
  }
  // Gives null where there is no pane frame; the loops over four indexes depend on that to skip
  // the panes a test did not build.
  CPaneFrame* Frame(int index) const { return dynamic_cast<CPaneFrame*>(m_split->GetPane(index)); }
  CInfoPagePane* Pane(int index = 0) const {
    CPaneFrame* frame = Frame(index);
    return frame ? dynamic_cast<CInfoPagePane*>(frame->GetPane()) : nullptr;
  }
  // Shown, active and painted, as a user sees it.
  void ShowActive() {
    // Events are processed first so that the window is really shown, then repaint draws at once.
    // The panes' back buffers therefore hold a picture when this returns.
    show();
    activateWindow();
    QApplication::setActiveWindow(this);
    QApplication::processEvents();
    for (int i = 0; i < 4; ++i)
      if (CPaneFrame* frame = Frame(i); frame && frame->GetPane()) frame->GetPane()->repaint();
  }

  CPaneFrame* GetActivePaneFrame() const override { return m_active; }
  void ActivatePaneFrame(CPaneFrame* frame) override { m_active = frame; }
  void ActivateNextPane(BOOL) override {}
  // The hint carries a number in its low 16 bits and flags above them. The panes get only the
  // number, while m_hints keeps the full value for tests to look at. With kHintActiveOnly set,
  // frames other than the active one are skipped.
  void UpdatePanes(int hint) override {
    m_hints.push_back(hint);
    for (int i = 0; i < 4; ++i) {
      CPaneFrame* frame = Frame(i);
      if (!frame || ((hint & kHintActiveOnly) && frame != m_active)) continue;
      if (auto* pane = dynamic_cast<CModePaneWnd*>(frame->GetPane())) pane->OnDocUpdate(nullptr, hint & 0xFFFF, nullptr);
    }
  }
  CQZGdiManager* GetGdiManager() override { return &m_gdi; }
  CQZFlashManager* GetFlashManager() override { return &m_flash; }
  qel::CPageData* GetPageData() override { return &m_page; }
  void SetSearchText(const std::string& text, BOOL) override { m_searchText = text; }
  void OnSymbolNotFound() override {}

  qel::CPageData m_page;
  CQZSplitWnd* m_split;
  CQZGdiManager m_gdi;
  CQZFlashManager m_flash;
  CPaneFrame* m_active = nullptr;
  std::vector<int> m_hints;
  std::string m_searchText;
};

// The main frame's page subscriptions, on the real lists; the request texts
// are kept as they would go to the server.
class TestSessionHost final : public qel::SessionHost {
 public:
  TestSessionHost() {
    qelsession::SubscriptionHooks hooks;
    // Reports success each time, so the lists treat the request as sent.
    hooks.send = [this](std::string_view text) {
      m_sent.emplace_back(text);
      return true;
    };
    m_subscriptions.SetHooks(std::move(hooks));
    m_subscriptions.SetUser("DEMO");
    m_subscriptions.SetLoggedIn(true);
    qel::SetSessionHost(this);
  }
  // Withdraws the address registered in the constructor before it goes stale.
  ~TestSessionHost() { qel::SetSessionHost(nullptr); }

  void SubscribeQuotes(const char*, int) override {}
  void UnsubscribeQuotes(const char*, int) override {}
  void SetQuoteBatch(BOOL) override {}
  BOOL ResubscribeQuotes(const char*, int) override { return FALSE; }
  // A page the store does not know gives an empty key, and the call then fails without touching
  // the lists.
  BOOL SubscribePage(const char* code, int segment) override {
    const std::string key = Key(code, segment);
    return !key.empty() && m_subscriptions.SubscribePage(key);
  }
  BOOL UnsubscribePage(const char* code, int segment) override {
    const std::string key = Key(code, segment);
    return !key.empty() && m_subscriptions.UnsubscribePage(key);
  }
  BOOL ResubscribePage(const char* code, int segment) override {
    const std::string key = Key(code, segment);
    return !key.empty() && m_subscriptions.ResubscribePage(key);
  }
  BOOL SendTickRequest(const char*, int, const char*, int) override { return TRUE; }
  BOOL IsLoggedIn() const override { return TRUE; }

  std::vector<std::string> m_sent;
  qelsession::CSubscriptions m_subscriptions;

 private:
  // A segmented page 0100 at segment 2 gives "01002"; an unsegmented one gives "01000" whatever
  // the segment asked for.
  static std::string Key(const char* code, int segment) {
    const tagQZIPageSymbol* page = TessaryGetPageSymbol(code);
    if (!page) return {};
    return std::string(code, 4) + std::to_string(page->pageKind == kPageKindSegmented ? segment : 0);
  }
};

// The store's notification window: every notice goes on to the view's
// panes, as the main frame hands them to the board.
class NoticeWindow : public platform::MessageWindow {
 public:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    // Notices are dropped while no view is set, for instance when a test fills the store before
    // building its view.
    if (message != WM_QUOTEINSTANT || !m_view) return 0;
    for (int i = 0; i < 4; ++i)
      if (CPaneFrame* frame = m_view->Frame(i); frame && frame->GetPane()) frame->GetPane()->WindowProc(message, wParam, lParam);
    return 0;
  }
  // Not owned. It has to be set back to null before the view goes if the store may still send
  // notices.
  TestView* m_view = nullptr;
};

// A running store in a scratch folder.
class Store {
 public:
  Store() {
    std::string pattern = std::filesystem::temp_directory_path() / "infopageXXXXXX";
    // A constructor cannot use ASSERT_NE, which returns from the function, so a failure here is
    // only recorded and the setup goes on.
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    m_path = pattern;
    ::setenv("QEL_HOME", m_path.c_str(), 1);
    qel::SetProfileFile(qel::DefaultSettingsPath());
    EXPECT_TRUE(TessaryInitEx1(m_window.GetSafeHwnd(), m_path.c_str(), 1, 0));
  }
  ~Store() {
    // The store is closed before its folder is removed, and the index is reloaded with the store
    // already closed.
    TessaryFini();
    qel::GetSymbolIndex().Reload();
    ::unsetenv("QEL_HOME");
    std::filesystem::remove_all(m_path);
  }
  // The id must have at least four characters, as exactly four are read for the external code:
  // "0001" gives "0001.HK".
  void AddPage(const char* id, const char* group, int kind, std::string_view name = "page", const char* tpl = "") {
    tagQZIPageSymbol page{};
    page.kind = QZI_SYMBOL_PAGE;
    Fill(page.id, id);
    Fill(page.extId, std::string(id, 4) + ".HK");
    Fill(page.name, name);
    Fill(page.groupCode, group);
    Fill(page.templateId, tpl);
    page.pageKind = static_cast<std::uint16_t>(kind);
    page.rowsPerSegment = 24;
    EXPECT_TRUE(TessaryAddPageSymbol(&page)) << id;
  }
  // Regions as {top, left, bottom, right}.
  void AddTemplate(const char* id, std::initializer_list<tagQZIPageRegion> regions, int count = -1) {
    // A count of zero or more is stored as it is, so a test can claim more or fewer regions than
    // it supplies; a negative one means the number supplied. The list must fit the record's array,
    // since the loop does not check.
    tagQZIPageTemplateSymbol pageTemplate{};
    pageTemplate.kind = QZI_SYMBOL_PAGETEMPLATE;
    Fill(pageTemplate.id, id);
    Fill(pageTemplate.name, "template");
    int i = 0;
    for (const tagQZIPageRegion& region : regions) pageTemplate.regions[i++] = region;
    pageTemplate.regionCount = count < 0 ? i : count;
    EXPECT_TRUE(TessaryAddPageTemplateSymbol(&pageTemplate, nullptr)) << id;
  }
  // One FU_PAGEROWS record as the feed decoder hands it over.
  static void Row(const char* id, int frameRow, int column, std::string_view text) {
    tagQZIPageText rows{};
    std::memcpy(rows.pageId, id, 4);
    rows.row = frameRow;
    rows.column = column;
    // One byte less than the field is copied at most, so the zero from the initialisation stays as
    // the terminator.
    std::memcpy(rows.text, text.data(), std::min(text.size(), sizeof rows.text - 1));
    TessaryOnFrameUpdate(FU_PAGEROWS, &rows);
  }
  static std::string Read(const char* id, int segment, int row) {
    // The store fills all 80 characters and the buffer has no room for a terminator, so the length
    // is passed on explicitly.
    char buffer[80];
    if (TessaryReadPage(id, segment, row, 1, buffer) != 1) return "(none)";
    return std::string(buffer, 80);
  }
  void Index() { qel::GetSymbolIndex().Reload(); }
  NoticeWindow& Notices() { return m_window; }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  NoticeWindow m_window;
};

inline std::string Saved(QWidget* widget, const char* name) {
  const QImage image = widget->grab().toImage();
  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QString("infopage_") + name + ".png");
  EXPECT_TRUE(image.save(path)) << path.toStdString();
  return path.toStdString();
}

// The board font the tests pin.
inline void PinBoardFont(int points = 12) {
  QZFontParam& font = qel::BoardFont();
  // The font is shared by the whole program, so it has to be pinned before panes measure their
  // cells. Clearing it first also leaves the face terminated, as strncpy stops one short of the
  // end.
  std::memset(&font, 0, sizeof font);
  std::strncpy(font.face, kTestFace, sizeof font.face - 1);
  font.points = points;
}

}  // namespace infotest
