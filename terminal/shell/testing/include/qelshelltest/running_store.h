#pragma once

// A running store in a temporary folder, for the tests that read symbols.
// The store runs in "store" below the test's folder.

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/window_messages.h"
#include "tessary/tessary.h"

namespace storetest {

class QuietWindow : public platform::MessageWindow {
 public:
  platform::LRESULT WindowProc(platform::UINT, platform::WPARAM, platform::LPARAM) override { return 0; }
};

template <std::size_t N>
void Fill(char (&field)[N], std::string_view text) {
  std::memset(field, ' ', N);
  std::memcpy(field, text.data(), std::min(N, text.size()));
}

// The store runs in "store" below the test's folder; the test's own files go beside it.
class RunningStore : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qel-shellstore-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    std::filesystem::create_directory(m_folder / "store");
    ASSERT_TRUE(TessaryInitEx1(m_window.GetSafeHwnd(), (m_folder / "store").c_str(), 1, 0));
  }
  void TearDown() override {
    TessaryFini();
    std::filesystem::remove_all(m_folder);
  }

  // The name is the code unless one is given.
  static void AddExchange(std::string_view code, std::string_view name = {}) {
    tagQZIExchangeSymbol exchange{};
    exchange.kind = QZI_SYMBOL_EXCHANGE;
    Fill(exchange.code, code);
    Fill(exchange.name, name.empty() ? code : name);
    ASSERT_TRUE(TessaryAddExchangeSymbol(&exchange)) << code;
  }
  // The extended code is the code unless one is given.
  static void AddQuote(std::string_view code, std::string_view exchange, int decimals = 2, std::string_view ext = {},
                       std::string_view name = "quote", int priceBase = 10) {
    tagQZIQuoteSymbol quote{};
    quote.kind = QZI_SYMBOL_QUOTE;
    Fill(quote.code, code);
    Fill(quote.extCode, ext.empty() ? code : ext);
    Fill(quote.name, name);
    Fill(quote.exchange, exchange);
    quote.quoteKind = 5;
    quote.decimals = static_cast<std::uint16_t>(decimals);
    quote.priceBase = static_cast<std::uint16_t>(priceBase);
    ASSERT_TRUE(TessaryAddQuoteSymbol(&quote)) << code;
  }

  // The name is the code unless one is given.
  static void AddPageGroup(std::string_view code, std::string_view name = {}) {
    tagQZIPageGroupSymbol group{};
    group.kind = QZI_SYMBOL_PAGEGROUP;
    Fill(group.code, code);
    Fill(group.name, name.empty() ? code : name);
    ASSERT_TRUE(TessaryAddPageGroupSymbol(&group)) << code;
  }
  static void AddPage(std::string_view id, std::string_view group, std::string_view name = "page", int kind = 1) {
    tagQZIPageSymbol page{};
    page.kind = QZI_SYMBOL_PAGE;
    Fill(page.id, id);
    Fill(page.extId, id);
    Fill(page.name, name);
    Fill(page.groupCode, group);
    Fill(page.templateId, "");
    page.pageKind = static_cast<std::uint16_t>(kind);
    page.rowsPerSegment = 24;
    ASSERT_TRUE(TessaryAddPageSymbol(&page)) << id;
  }

  QuietWindow m_window;
  std::filesystem::path m_folder;
};

}  // namespace storetest
