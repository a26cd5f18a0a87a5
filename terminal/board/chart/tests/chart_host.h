#pragma once

// What the chart pane tests stand on: the test view (chart_view.h), a running store with the quotes, the main frame's session seam
// saying whether it is logged in, and the history manager fetching from the
// FTP fixture into a cache of its own. Each test runs in its own folder.

#include <QDir>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "chart_view.h"
#include "qelboardpanes/board_hints.h"
#include "feedsim/ftp_folder.h"
#include "platform/widget_window.h"
#include "platform/window_messages.h"
#include "qelboardchart/chart_pane.h"
#include "qelhistdata/hist_data_manager.h"
#include "qelres/strings.h"
#include "qelshellcore/symbol_index.h"
#include "qztest/ftp_fixture.h"
#include "qztest/loopback_peer.h"
#include "tessary/tessary.h"

namespace charttest {

namespace fs = std::filesystem;

template <std::size_t N>
void Fill(char (&field)[N], const std::string& text) {
  std::memset(field, ' ', N);
  std::memcpy(field, text.data(), std::min(N, text.size()));
}

// Hears the history manager's downloads, as the main frame does.
class DownloadWindow final : public platform::MessageWindow {
 public:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message == qel::WM_HISTDATAREADY) {
      const qel::HistDataParam param = qel::UnpackHistDataParam(wParam);
      results.push_back({param.code, param.kind, static_cast<int>(lParam)});
    }
    return 0;
  }
  struct Result {
    std::string code;
    int kind;
    int result;
  };
  std::vector<Result> results;
};

// A store, an FTP folder and a history cache in a folder of the test's own.
class Fixture {
 public:
  explicit Fixture(const std::string& address) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = (fs::path(tmp ? tmp : "/tmp") / "chartXXXXXX").string();
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    fs::create_directories(m_root / "store");
    fs::create_directories(m_root / "ftp" / "hist");
    EXPECT_TRUE(TessaryInitEx1(m_quiet.GetSafeHwnd(), (m_root / "store").c_str(), 1, 0));
    m_address = address;
  }
  ~Fixture() {
    qel::SetHistDataManager(nullptr);
    m_manager.Stop();
    m_ftp.reset();
    TessaryFini();
    qel::GetSymbolIndex().Reload();
    fs::remove_all(m_root);
  }
  void AddQuote(const std::string& code, const std::string& name, const std::string& exchange, int decimals) {
    tagQZIQuoteSymbol quote{};
    quote.kind = QZI_SYMBOL_QUOTE;
    Fill(quote.code, code);
    Fill(quote.extCode, code);
    Fill(quote.name, name);
    Fill(quote.exchange, exchange);
    quote.quoteKind = 3;  // a stock: its exchange field names the exchange
    quote.decimals = static_cast<std::uint16_t>(decimals);
    quote.priceBase = 10;
    EXPECT_TRUE(TessaryAddQuoteSymbol(&quote)) << code;
    qel::GetSymbolIndex().Reload();
  }
  // A history file on the FTP server, packed as the service packs them.
  void Serve(const std::string& code, int kind, const std::string& text) {
    const std::string name = std::string(1, "DWM"[kind]) + code + ".DAT";
    std::ofstream out(m_root / "ftp" / "hist" / name, std::ios::binary | std::ios::trunc);
    const std::string packed = feedsim::GzipBytes(text);
    out.write(packed.data(), static_cast<std::streamsize>(packed.size()));
  }
  // Starts the FTP server and the history manager, logged in.
  void StartDownloads() {
    m_ftp = std::make_unique<qztest::FtpFixture>(m_root / "ftp", m_address);
    ASSERT_TRUE(m_manager.Start(m_window.GetSafeHwnd(), (m_root / "HistData").string(), qel::WM_HISTDATAREADY));
    m_manager.SetServer(m_ftp->HostPort(), "hist");
    m_manager.Enable(true);
    qel::SetHistDataManager(&m_manager);
  }
  // The history manager with its cache only: nothing is fetched.
  void StartCacheOnly() {
    ASSERT_TRUE(m_manager.Start(m_window.GetSafeHwnd(), (m_root / "HistData").string(), qel::WM_HISTDATAREADY));
    qel::SetHistDataManager(&m_manager);
  }
  // Waits for the download of (code, kind) to end: its result.
  int WaitForDownload(const std::string& code, int kind, std::size_t from = 0) {
    int result = -2;
    loopback::PumpUntil(
        [&] {
          for (std::size_t i = from; i < m_window.results.size(); ++i)
            if (m_window.results[i].code == code && m_window.results[i].kind == kind && m_window.results[i].result != -1)
              result = m_window.results[i].result;
          return result != -2;
        },
        30000);
    return result;
  }
  std::size_t Downloads() const { return m_window.results.size(); }
  fs::path CachePath(const std::string& code, int kind) const {
    return m_root / "HistData" / qel::HistCacheName(code, kind);
  }
  const fs::path& Root() const { return m_root; }
  qel::CHistDataManager& Manager() { return m_manager; }
  qztest::FtpFixture& Ftp() { return *m_ftp; }

 private:
  class Quiet : public platform::MessageWindow {
   public:
    platform::LRESULT WindowProc(platform::UINT, platform::WPARAM, platform::LPARAM) override { return 0; }
  };
  fs::path m_root;
  std::string m_address;
  Quiet m_quiet;
  DownloadWindow m_window;
  qel::CHistDataManager m_manager;
  std::unique_ptr<qztest::FtpFixture> m_ftp;
};

// The view's picture as the screen shows it, saved for a look.
inline QImage Grabbed(QWidget* widget, const char* name) {
  const QImage image = widget->grab().toImage();
  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QString("chart_") + name + ".png");
  EXPECT_TRUE(image.save(path)) << path.toStdString();
  return image;
}

// The hint the board document sends when a download ends.
inline void SendHistoryHint(qel::CChartPane* pane, const char* code, int period, bool success) {
  qelboard::HistoryDataHint hint{code, period, success ? 1 : 0};
  pane->OnDocUpdate(nullptr, qelboard::kHintHistoryData, &hint);
}

}  // namespace charttest
