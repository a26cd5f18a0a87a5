/*
 * Gives pane tests a board to live on and a store to read from. TestHost builds frames through
 * BuildPanes on its own page data and keeps what they report in public members, which a test reads
 * afterwards. Store starts the store in a scratch folder and adds space-padded symbol records to
 * it. A test adds its symbols first, calls Index to load them into the program's index, and then
 * opens frames on them.
 */
#pragma once

// A test host for pane frames: a window holding a split window, standing in
// for the board view, with a running store in a folder of its own.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bedrin/font_manager.h"
#include "larkwin/split_wnd.h"
#include "platform/screen.h"
#include "platform/widget_window.h"
#include "platform/window_messages.h"
#include "qelboardpanes/pane_frame.h"
#include "qelpanetest/build_panes.h"
#include "qelshellcore/symbol_index.h"
#include "tessary/tessary.h"

namespace panetest {

// Calls from a frame are recorded here instead of acted on. Build hands the same m_page to the
// panes that GetPageData returns, so host and frames work on one set of page data.
class TestHost final : public QWidget, public platform::WidgetWindow, public CPaneView {
 public:
  TestHost() : QWidget(nullptr), WidgetWindow(this) {
    m_split = new CQZSplitWnd(this);
    m_gdi.Init();
  }
  // One frame per rectangle, each on a pane of the page.
  bool Build(platform::Size size, std::initializer_list<platform::RECT> rects, const char* symbol = "",
             int mode = 0) {
    return BuildPanes(this, m_split, m_page, size, rects, symbol, mode);
  }
  // Null when the pane at the index is not a CPaneFrame.
  CPaneFrame* Frame(int index) const { return dynamic_cast<CPaneFrame*>(m_split->GetPane(index)); }

  CPaneFrame* GetActivePaneFrame() const override { return m_active; }
  void ActivatePaneFrame(CPaneFrame* frame) override { m_active = frame; }
  void ActivateNextPane(BOOL previous) override { m_nextPane.push_back(previous); }
  // Hints are kept in the order of arrival, so m_hints.back() is the latest one.
  void UpdatePanes(int hint) override { m_hints.push_back(hint); }
  CQZGdiManager* GetGdiManager() override { return &m_gdi; }
  qel::CPageData* GetPageData() override { return &m_page; }
  void SetSearchText(const std::string& text, BOOL focus) override {
    m_searchText = text;
    m_searchFocus = focus;
  }
  void OnSymbolNotFound() override { ++m_notFound; }
  // Opens no menu, so a frame that asks for one gets control back at once.
  void ShowPaneMenu(CPaneFrame*, const QPoint&) override {}

  qel::CPageData m_page;
  CQZSplitWnd* m_split;
  CQZGdiManager m_gdi;
  CPaneFrame* m_active = nullptr;
  std::vector<BOOL> m_nextPane;
  std::vector<int> m_hints;
  std::string m_searchText;
  BOOL m_searchFocus = FALSE;
  int m_notFound = 0;
};

// Lends the store a window handle for its messages and answers each of them with 0.
class QuietWindow : public platform::MessageWindow {
 public:
  platform::LRESULT WindowProc(platform::UINT, platform::WPARAM, platform::LPARAM) override { return 0; }
};

template <std::size_t N>
void Fill(char (&field)[N], const char* text) {
  // The field is padded with spaces and gets no terminating null: "0005" in a field of six becomes
  // "0005" and two spaces. Longer text is cut at N.
  std::memset(field, ' ', N);
  std::memcpy(field, text, std::min(N, std::strlen(text)));
}

// A running store in a scratch folder, its symbols in the program's index.
class Store {
 public:
  Store() {
    // mkdtemp replaces the six X in place, so the pattern has to be a writable string; afterwards
    // it holds the folder's real name.
    std::string pattern = std::filesystem::temp_directory_path() / "panesXXXXXX";
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    m_path = pattern;
    EXPECT_TRUE(TessaryInitEx1(m_window.GetSafeHwnd(), m_path.c_str(), 1, 0));
  }
  ~Store() {
    // The order matters: the store stops first, then the shared index is reloaded so that it does
    // not go on with this store's symbols, and the folder is removed last.
    TessaryFini();
    qel::GetSymbolIndex().Reload();
    std::filesystem::remove_all(m_path);
  }
  void AddPage(const char* id, const char* extId, int kind) {
    tagQZIPageSymbol page{};
    page.kind = QZI_SYMBOL_PAGE;
    Fill(page.id, id);
    Fill(page.extId, extId);
    Fill(page.name, "page");
    Fill(page.groupCode, "GRP1");
    Fill(page.templateId, "");
    page.pageKind = static_cast<std::uint16_t>(kind);
    page.rowsPerSegment = 24;
    EXPECT_TRUE(TessaryAddPageSymbol(&page)) << id;
  }
  void AddExchange(const char* code, const char* name) {
    tagQZIExchangeSymbol exchange{};
    exchange.kind = QZI_SYMBOL_EXCHANGE;
    Fill(exchange.code, code);
    Fill(exchange.name, name);
    EXPECT_TRUE(TessaryAddExchangeSymbol(&exchange)) << code;
  }
  // A quote of exchange "HKEX"; kind 0 (a quoted pair) keeps no exchange.
  void AddQuote(const char* code, const char* extCode, int kind = 0) {
    tagQZIQuoteSymbol quote{};
    quote.kind = QZI_SYMBOL_QUOTE;
    Fill(quote.code, code);
    Fill(quote.extCode, extCode);
    Fill(quote.name, "quote");
    Fill(quote.exchange, "HKEX");
    quote.quoteKind = static_cast<std::uint16_t>(kind);
    quote.priceBase = 10;
    EXPECT_TRUE(TessaryAddQuoteSymbol(&quote)) << code;
  }
  // Call it after the last Add, and again when a test adds more symbols later.
  void Index() { qel::GetSymbolIndex().Reload(); }

 private:
  std::string m_path;
  QuietWindow m_window;
};

// The image goes to the test temp folder, so the name "a" gives panes_a.png and a second call with
// that name overwrites it. A failed save is reported, but the path is returned all the same.
inline std::string Saved(QWidget* widget, const char* name) {
  const QImage image = widget->grab().toImage();
  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QString("panes_") + name + ".png");
  EXPECT_TRUE(image.save(path)) << path.toStdString();
  return path.toStdString();
}

}  // namespace panetest
