#pragma once

// What the bars' tests stand on: a running store in a scratch folder that
// holds the ticker's symbols and the futures page, whose notices go to a
// test window and on to its children; a session host over the real
// subscription lists that keeps the request texts and the store's locks as
// the main frame takes them; and feed records handed to the store.

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "corlette/feed_records.h"
#include "platform/string_table.h"
#include "platform/widget_window.h"
#include "qelsession/subscriptions.h"
#include "qelshellcore/session_host.h"
#include "tessary/notify.h"
#include "tessary/tessary.h"

namespace barstest {

template <std::size_t N>
void Fill(char (&field)[N], std::string_view text) {
  std::memset(field, ' ', N);
  std::memcpy(field, text.data(), std::min(N, text.size()));
}

inline std::string Code(const char* code) {
  std::string text(code, 4);
  return text;
}

// The main frame's part: subscriptions with the store's locks and the texts
// that would go to the server.
class RecordingSession final : public qel::SessionHost {
 public:
  RecordingSession() {
    qelsession::SubscriptionHooks hooks;
    hooks.send = [this](std::string_view text) {
      m_texts.emplace_back(text);
      return true;
    };
    m_subscriptions.SetHooks(hooks);
    m_subscriptions.SetUser("DEMO");
    m_subscriptions.SetLoggedIn(true);
    qel::SetSessionHost(this);
  }
  ~RecordingSession() { qel::SetSessionHost(nullptr); }

  void SubscribeQuotes(const char* codes, int count) override {
    for (int i = 0; i < count; ++i) {
      const tagQZIQuoteSymbol* quote = TessaryGetQuoteSymbol(codes + 4 * i);
      if (!quote) continue;
      m_subscriptions.SubscribeQuote(std::string_view(codes + 4 * i, 4));
      tagQZIQuoteRec* live = nullptr;
      if (TessaryLockQuoteRec(quote, &live)) ++m_locks[Code(codes + 4 * i)];
    }
  }
  void UnsubscribeQuotes(const char* codes, int count) override {
    for (int i = 0; i < count; ++i) {
      const tagQZIQuoteSymbol* quote = TessaryGetQuoteSymbol(codes + 4 * i);
      if (!quote || !m_subscriptions.UnsubscribeQuote(std::string_view(codes + 4 * i, 4))) continue;
      TessaryUnlockQuoteRec(quote);
      --m_locks[Code(codes + 4 * i)];
    }
  }
  void SetQuoteBatch(BOOL batch) override { m_subscriptions.SetQuoteBatch(batch != FALSE); }
  BOOL ResubscribeQuotes(const char*, int) override { return TRUE; }
  BOOL SubscribePage(const char* page, int segment) override {
    const tagQZIPageSymbol* symbol = TessaryGetPageSymbol(page);
    if (!symbol) return FALSE;
    return m_subscriptions.SubscribePage(PageKey(*symbol, segment));
  }
  BOOL UnsubscribePage(const char* page, int segment) override {
    const tagQZIPageSymbol* symbol = TessaryGetPageSymbol(page);
    return symbol && m_subscriptions.UnsubscribePage(PageKey(*symbol, segment));
  }
  BOOL ResubscribePage(const char*, int) override { return FALSE; }
  BOOL SendTickRequest(const char*, int, const char*, int) override { return TRUE; }
  BOOL IsLoggedIn() const override { return m_subscriptions.LoggedIn(); }

  static std::string PageKey(const tagQZIPageSymbol& page, int segment) {
    return std::string(page.id, 4) + std::to_string(page.pageKind == 3 ? segment : 0);
  }
  std::vector<std::string> Texts(std::string_view kind) const {
    std::vector<std::string> texts;
    for (const std::string& text : m_texts)
      if (text.compare(0, kind.size(), kind) == 0) texts.push_back(text);
    return texts;
  }
  // Locks taken and not given back, by code; none when all were.
  std::map<std::string, int> HeldLocks() const {
    std::map<std::string, int> held;
    for (const auto& [code, count] : m_locks)
      if (count != 0) held[code] = count;
    return held;
  }

  qelsession::CSubscriptions m_subscriptions;
  std::vector<std::string> m_texts;
  std::map<std::string, int> m_locks;
};

// The store's notices to every child, as the main frame sends them on.
class NoticeWindow final : public QWidget, public platform::WidgetWindow {
 public:
  NoticeWindow() : QWidget(nullptr), WidgetWindow(this) {}
  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message == WM_QUOTEINSTANT) {
      platform::SendMessageToDescendants(GetSafeHwnd(), message, wParam, lParam, true);
      return 0;
    }
    return WidgetWindow::DefWindowProc(message, wParam, lParam);
  }
};

struct TickerQuote {
  const char* code;
  int decimals;
};

// The ticker's symbols: rates with 4 decimals, indices with 2, the local
// index and its futures with 0.
inline const std::vector<TickerQuote>& TickerQuotes() {
  static const std::vector<TickerQuote> quotes = {
      {"EUR", 4},  {"JPY", 4},  {"GBP", 4},  {"AUD", 4},  {"CAD", 4},  {"CHF", 4},  {"NIXI", 2}, {"INDI", 0},
      {"COMI", 2}, {"SPCI", 2}, {"A000", 2}, {"ZCPI", 2}, {"HSKI", 2}, {"HSKF", 0}, {"HSKG", 0}, {"HSKH", 0},
      {"HSKJ", 0}, {"HSKK", 0}, {"HSKM", 0}, {"HSKN", 0}, {"HSKQ", 0}, {"HSKU", 0}, {"HSKV", 0}, {"HSKX", 0},
      {"HSKZ", 0}};
  return quotes;
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.isValid());
    ASSERT_TRUE(QDir().mkpath(m_folder.filePath("store")));
    ASSERT_TRUE(TessaryInitEx1(m_notices.GetSafeHwnd(), m_folder.filePath("store").toUtf8().constData(), 1, 0));
    for (const TickerQuote& entry : TickerQuotes()) AddQuote(entry.code, entry.decimals);
    tagQZIPageSymbol page{};
    page.kind = QZI_SYMBOL_PAGE;
    Fill(page.id, "0785");
    Fill(page.extId, "0785");
    Fill(page.name, "Futures");
    Fill(page.groupCode, "HKFE");
    Fill(page.templateId, "");
    page.pageKind = 1;
    page.rowsPerSegment = 24;
    ASSERT_TRUE(TessaryAddPageSymbol(&page));
    platform::SetActiveLanguage(platform::Language::English);
  }
  void TearDown() override {
    TessaryFini();
    platform::SetActiveLanguage(std::nullopt);
  }

  static void AddQuote(const char* code, int decimals) {
    tagQZIQuoteSymbol quote{};
    quote.kind = QZI_SYMBOL_QUOTE;
    Fill(quote.code, code);
    Fill(quote.extCode, code);
    Fill(quote.name, code);
    Fill(quote.exchange, "HKSE");
    quote.quoteKind = 5;
    quote.decimals = static_cast<std::uint16_t>(decimals);
    quote.priceBase = 10;
    ASSERT_TRUE(TessaryAddQuoteSymbol(&quote)) << code;
  }

  // A full record from the feed, as the server's snapshot.
  static void Snapshot(const char* code, int last, int previousClose, int bid = 0, int ask = 0, int totalVolume = 0,
                       int openInterest = 0) {
    tagQZISnapshot record{};
    Fill(record.code, code);
    record.last = last;
    record.previousClose = previousClose;
    record.bid = bid;
    record.ask = ask;
    record.totalVolume = totalVolume;
    record.openInterest = openInterest;
    TessaryOnFrameUpdate(FU_QUOTESNAPSHOT, &record);
  }
  // A row of a page from the feed.
  static void PageRow(const char* page, int row, std::string_view text) {
    tagQZIPageText record{};
    Fill(record.pageId, page);
    record.row = row;
    record.column = 0;
    std::memcpy(record.text, text.data(), std::min(text.size(), sizeof record.text - 1));
    TessaryOnFrameUpdate(FU_PAGEROWS, &record);
  }

  // Saves a grab for looking at.
  static void SaveGrab(QWidget& widget, const std::string& name) {
    const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QString::fromStdString(name) + ".png");
    EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
  }

  QTemporaryDir m_folder;
  NoticeWindow m_notices;
};

}  // namespace barstest
