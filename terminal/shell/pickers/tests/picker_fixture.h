#pragma once

// A running store of a few exchanges, quotes and one page group, and the
// symbol-list file, all in a temporary folder of the test's own.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "platform/string_table.h"
#include "platform/window_messages.h"
#include "qelpickers/picker_resources.h"
#include "qelshellcore/symbol_index.h"
#include "qelshellcore/user_files.h"
#include "tessary/tessary.h"

namespace pickertest {

class QuietWindow : public platform::MessageWindow {
 public:
  platform::LRESULT WindowProc(platform::UINT, platform::WPARAM, platform::LPARAM) override { return 0; }
};

template <std::size_t N>
void Fill(char (&field)[N], std::string_view text) {
  std::memset(field, ' ', N);
  std::memcpy(field, text.data(), std::min(N, text.size()));
}

inline void Settle() {
  for (int i = 0; i < 3; ++i) {
    QApplication::sendPostedEvents();
    QApplication::processEvents();
  }
}

// Runs `act` on the modal dialog the next step opens.
inline void OnNextModal(std::function<void(QWidget*)> act) {
  QTimer::singleShot(0, [act] { act(QApplication::activeModalWidget()); });
}

inline void Grab(QWidget* widget, const std::string& name) {
  widget->show();
  Settle();
  const QImage image = widget->grab().toImage();
  const QString path = QDir::temp().filePath(QString::fromStdString("qelpickers_" + name + ".png"));
  EXPECT_TRUE(image.save(path)) << path.toStdString();
}

class PickerStore : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetActiveLanguage(platform::Language::English);
    qel::PickerResources();
    std::string pattern = (std::filesystem::temp_directory_path() / "qel-pickers-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    std::filesystem::create_directory(m_folder / "store");
    ASSERT_TRUE(TessaryInitEx1(m_window.GetSafeHwnd(), (m_folder / "store").c_str(), 1, 0));
    AddExchange("HKSE", "Hong Kong");
    AddExchange("frex", "Forex");
    AddExchange("NYSE", "New York");
    AddExchange("TKYO", "Tokyo");
    AddExchange("EMPT", "Empty");
    AddQuote("0005", "5", "HKSE", "HSBC");
    AddQuote("0011", "11", "HKSE", "Hang Seng Bank");
    AddQuote("abcd", "abcd", "HKSE", "Lower");
    AddQuote("ABCD", "ABCD", "HKSE", "Upper");
    AddQuote("IBM ", "IBM", "NYSE", "Big Blue");
    AddQuote("7203", "7203.T", "TKYO", "Motors");
    ASSERT_TRUE(GetSymbolListFile().Open((m_folder / "SList").c_str()));
  }
  void TearDown() override {
    GetSymbolListFile().Close();
    TessaryFini();
    qel::GetSymbolIndex().Reload();
    std::filesystem::remove_all(m_folder);
    platform::SetActiveLanguage(std::nullopt);
  }
  static CSymbolListFile& GetSymbolListFile() { return ::GetSymbolListFile(); }

  static void AddExchange(std::string_view code, std::string_view name) {
    tagQZIExchangeSymbol exchange{};
    exchange.kind = QZI_SYMBOL_EXCHANGE;
    Fill(exchange.code, code);
    Fill(exchange.name, name);
    ASSERT_TRUE(TessaryAddExchangeSymbol(&exchange)) << code;
  }
  static void AddQuote(std::string_view code, std::string_view ext, std::string_view exchange, std::string_view name) {
    tagQZIQuoteSymbol quote{};
    quote.kind = QZI_SYMBOL_QUOTE;
    Fill(quote.code, code);
    Fill(quote.extCode, ext);
    Fill(quote.name, name);
    Fill(quote.exchange, exchange);
    quote.quoteKind = 5;
    quote.decimals = 2;
    quote.priceBase = 10;
    ASSERT_TRUE(TessaryAddQuoteSymbol(&quote)) << code;
  }

  QuietWindow m_window;
  std::filesystem::path m_folder;
  platform::MessageBoxRecorder m_messages;
};

}  // namespace pickertest
