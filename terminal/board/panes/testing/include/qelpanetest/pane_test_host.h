#pragma once

// A board for one pane kind's tests: a view holding a split window of pane
// frames on a real page, which is also the notification window of a store
// running in a scratch folder, so the store's notices reach the panes as in
// the terminal; a session host over the real subscription lists whose
// request texts are recorded; and feed records (tick history, trades, bid
// and ask) handed to the store as the frame intake hands them.

#include <QDir>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bedrin/font_manager.h"
#include "corlette/feed_records.h"
#include "corlette/field_ids.h"
#include "larkwin/split_wnd.h"
#include "platform/text_codec.h"
#include "platform/widget_window.h"
#include "platform/window_dc.h"
#include "platform/window_messages.h"
#include "qelboardpanes/pane_frame.h"
#include "qelpanetest/build_panes.h"
#include "qelsession/subscriptions.h"
#include "qelshellcore/session_host.h"
#include "qelshellcore/symbol_index.h"
#include "tessary/notify.h"
#include "tessary/tessary.h"

namespace panetest {

// The main frame's part in the tests: the subscriptions with their request
// texts as they would go to the server.
class RecordingSession final : public qel::SessionHost {
 public:
  RecordingSession() {
    qelsession::SubscriptionHooks hooks;
    hooks.send = [this](std::string_view text) {
      m_texts.emplace_back(text);
      return m_forward ? m_forward(text) : true;
    };
    m_subscriptions.SetHooks(hooks);
    m_subscriptions.SetUser("DEMO");
    m_subscriptions.SetLoggedIn(true);
    qel::SetSessionHost(this);
  }
  ~RecordingSession() { qel::SetSessionHost(nullptr); }

  void SubscribeQuotes(const char* codes, int count) override {
    for (int i = 0; i < count; ++i) m_subscriptions.SubscribeQuote(std::string_view(codes + 4 * i, 4));
  }
  void UnsubscribeQuotes(const char* codes, int count) override {
    for (int i = 0; i < count; ++i) m_subscriptions.UnsubscribeQuote(std::string_view(codes + 4 * i, 4));
  }
  void SetQuoteBatch(BOOL batch) override { m_subscriptions.SetQuoteBatch(batch != FALSE); }
  BOOL ResubscribeQuotes(const char* codes, int count) override {
    for (int i = 0; i < count; ++i) m_subscriptions.ResubscribeQuote(std::string_view(codes + 4 * i, 4));
    return TRUE;
  }
  BOOL SubscribePage(const char*, int) override { return FALSE; }
  BOOL UnsubscribePage(const char*, int) override { return FALSE; }
  BOOL ResubscribePage(const char*, int) override { return FALSE; }
  BOOL SendTickRequest(const char* additions, int addCount, const char* removals, int removeCount) override {
    return m_subscriptions.SendTickRequest(std::string_view(additions ? additions : "", additions ? 4 * addCount : 0),
                                           std::string_view(removals ? removals : "", removals ? 4 * removeCount : 0));
  }
  BOOL IsLoggedIn() const override { return m_subscriptions.LoggedIn(); }

  // Request texts of a kind ("HP9", "HPT") in the order sent.
  std::vector<std::string> Texts(std::string_view kind) const {
    std::vector<std::string> texts;
    for (const std::string& text : m_texts)
      if (text.compare(0, kind.size(), kind) == 0) texts.push_back(text);
    return texts;
  }
  int References(const char* code) { return m_subscriptions.Quotes().References(code); }
  void Flush() { m_subscriptions.FlushQuotes(); }
  void Clear() { m_texts.clear(); }

  qelsession::CSubscriptions m_subscriptions;
  std::vector<std::string> m_texts;
  // Where the texts go on, when set: a feed session to the simulator.
  std::function<bool(std::string_view)> m_forward;
};

// The board view: the split window's frames on the page, and the store's
// notices to every pane.
class TestView final : public QWidget, public platform::WidgetWindow, public CPaneView {
 public:
  TestView() : QWidget(nullptr), WidgetWindow(this) {
    m_split = new CQZSplitWnd(this);
    m_gdi.Init();
  }
  bool Build(platform::Size size, std::initializer_list<platform::RECT> rects, const char* symbol, int mode) {
    const bool built = BuildPanes(this, m_split, m_page, size, rects, symbol, mode);
    if (built && Frame(0)) m_active = Frame(0);
    return built;
  }
  // One pane of the kind on the symbol filling the view, shown and painted.
  QWidget* Open(const char* symbol, int mode, platform::Size size) {
    if (!Build(size, {platform::RECT{0, 0, size.cx, size.cy}}, symbol, mode) || !Frame(0)) return nullptr;
    show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
    QWidget* pane = Frame(0)->GetPane();
    if (pane) pane->repaint();
    return pane;
  }
  CPaneFrame* Frame(int index) const { return dynamic_cast<CPaneFrame*>(m_split->GetPane(index)); }

  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message == WM_QUOTEINSTANT) {
      platform::SendMessageToDescendants(GetSafeHwnd(), message, wParam, lParam, true);
      return 0;
    }
    if (m_messageHook && m_messageHook(message, wParam, lParam)) return 0;
    return WidgetWindow::DefWindowProc(message, wParam, lParam);
  }

  CPaneFrame* GetActivePaneFrame() const override { return m_active; }
  void ActivatePaneFrame(CPaneFrame* frame) override { m_active = frame; }
  void ActivateNextPane(BOOL) override { ++m_nextPaneCalls; }
  void UpdatePanes(int hint) override { m_hints.push_back(hint); }
  CQZGdiManager* GetGdiManager() override { return &m_gdi; }
  qel::CPageData* GetPageData() override { return &m_page; }
  void SetSearchText(const std::string& text, BOOL) override { m_searchText = text; }
  void OnSymbolNotFound() override {}
  void ShowPaneMenu(CPaneFrame*, const QPoint&) override {}

  qel::CPageData m_page;
  CQZSplitWnd* m_split;
  CQZGdiManager m_gdi;
  CPaneFrame* m_active = nullptr;
  std::vector<int> m_hints;
  std::string m_searchText;
  int m_nextPaneCalls = 0;
  // The rest of the main frame's messages (a feed connection's), when set.
  std::function<bool(platform::UINT, platform::WPARAM, platform::LPARAM)> m_messageHook;
};

// A name in the store's bytes.
inline std::string Big5(const char* utf8) {
  return platform::TextCodec::Instance().FromUtf8(platform::kTextModeBig5, utf8).value_or("?");
}

template <std::size_t N>
void Fill(char (&field)[N], std::string_view text) {
  std::memset(field, ' ', N);
  std::memcpy(field, text.data(), std::min(N, text.size()));
}

// A running store in a scratch folder notifying the view; its quotes in the
// program's symbol index.
class Store {
 public:
  // `prepare` fills the folder before the store starts on it.
  explicit Store(TestView& view, const std::function<void(const std::string& folder)>& prepare = {}) {
    std::string pattern = std::filesystem::temp_directory_path() / "tickpanesXXXXXX";
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    m_path = pattern;
    if (prepare) prepare(m_path);
    EXPECT_TRUE(TessaryInitEx1(view.GetSafeHwnd(), m_path.c_str(), 1, 0));
  }
  ~Store() {
    TessaryFini();
    qel::GetSymbolIndex().Reload();
    std::filesystem::remove_all(m_path);
  }
  // The data service stopped and started as around a symbol database
  // reload: the view's windows are told, the store and its symbols go,
  // `whileStopped` runs, a new store starts in a fresh folder, `fill` adds
  // its symbols, and the windows are told it runs.
  void Restart(TestView& view, const std::function<void()>& fill, const std::function<void()>& whileStopped = {}) {
    platform::SendMessageToDescendants(view.GetSafeHwnd(), qel::WM_DATASERVICE, 0, 0, true);
    TessaryFini();
    qel::GetSymbolIndex().Reload();
    std::filesystem::remove_all(m_path);
    if (whileStopped) whileStopped();
    std::string pattern = std::filesystem::temp_directory_path() / "tickpanesXXXXXX";
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    m_path = pattern;
    EXPECT_TRUE(TessaryInitEx1(view.GetSafeHwnd(), m_path.c_str(), 1, 0));
    if (fill) fill();
    platform::SendMessageToDescendants(view.GetSafeHwnd(), qel::WM_DATASERVICE, 1, 0, true);
  }
  // `name` in the store's own bytes (Big5 for Chinese).
  void AddQuote(const char* code, std::string_view name, int decimals = 2, int priceBase = 10,
                const char* exchange = "HKSE", std::uint16_t kind = kQuoteKindStock) {
    tagQZIQuoteSymbol quote{};
    quote.kind = QZI_SYMBOL_QUOTE;
    Fill(quote.code, code);
    Fill(quote.extCode, code);
    Fill(quote.name, name);
    Fill(quote.exchange, exchange);
    quote.decimals = static_cast<std::uint16_t>(decimals);
    quote.priceBase = static_cast<std::uint16_t>(priceBase);
    quote.quoteKind = kind;
    EXPECT_TRUE(TessaryAddQuoteSymbol(&quote)) << code;
    qel::GetSymbolIndex().Reload();
  }

 private:
  std::string m_path;
};

inline Stru_TickRec Tick(std::int32_t time, std::int32_t price, std::int32_t volume, std::uint8_t side = 0) {
  Stru_TickRec tick{};
  tick.time = time;
  tick.price = price;
  tick.volume = volume;
  tick.direction = side;
  return tick;
}

// What the server sends first for a quote subscribed: its snapshot, which
// opens the trading day.
inline void SendSnapshot(const char* code, std::int32_t time, int last, int previousClose) {
  tagQZISnapshot snapshot{};
  std::memcpy(snapshot.code, code, 4);
  snapshot.time = time;
  snapshot.last = last;
  snapshot.previousClose = previousClose;
  TessaryOnFrameUpdate(FU_QUOTESNAPSHOT, &snapshot);
}

// Today's ticks as the server sends them on a tick request: one block.
inline void SendTickHistory(const char* code, const std::vector<Stru_TickRec>& ticks) {
  tagQZITickBlock block{};
  std::memcpy(block.code, code, 4);
  block.total = static_cast<std::int32_t>(ticks.size());
  block.start = 0;
  block.count = block.total;
  block.ticks = ticks.data();
  TessaryOnFrameUpdate(FU_TICKHISTORY, &block);
}

// A field update of (id, value) pairs at a time.
inline void SendFields(const char* code, std::int32_t time, std::initializer_list<std::pair<int, int>> pairs) {
  tagQZIFieldUpdate update{};
  std::memcpy(update.code, code, 4);
  for (const auto& [id, value] : pairs) {
    update.ids[update.pairCount] = id;
    update.values[update.pairCount] = value;
    ++update.pairCount;
  }
  update.time = time;
  TessaryOnFrameUpdate(FU_QUOTEFIELDS, &update);
}

// A trade of `volume` at `price`: its side follows the bid and ask sent before.
inline void SendTrade(const char* code, std::int32_t time, int price, int volume) {
  SendFields(code, time, {{FID_TRADEVOLUME, volume}, {FID_TRADE, price}});
}
inline void SendBidAsk(const char* code, std::int32_t time, int bid, int ask) {
  SendFields(code, time, {{FID_BID, bid}, {FID_ASK, ask}});
}

// Seconds since 1970 of a local time on 1 March 2024.
inline std::int32_t LocalTime(int hour, int minute, int second = 0, int day = 1) {
  std::tm local{};
  local.tm_year = 124;
  local.tm_mon = 2;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  return static_cast<std::int32_t>(std::mktime(&local));
}

// The regions a widget was asked to paint, as they came.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(QWidget* widget) : QObject(widget), m_widget(widget) {
    platform::WindowBackBuffer::Of(widget);  // the buffer's filter first, so this one sees every paint
    widget->installEventFilter(this);
  }
  std::vector<QRegion> m_regions;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_widget && event->type() == QEvent::Paint)
      m_regions.push_back(static_cast<QPaintEvent*>(event)->region());
    return false;
  }

 private:
  QWidget* m_widget;
};

inline QImage BackBuffer(QWidget* widget) { return platform::WindowBackBuffer::Of(widget)->Image().copy(); }

// The picture after a full repaint of the widget.
inline QImage FullRepaint(QWidget* widget) {
  platform::InvalidateRect(widget);
  widget->repaint();
  return BackBuffer(widget);
}

inline std::string SaveImage(const QImage& image, const char* name) {
  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QString(name) + ".png");
  EXPECT_TRUE(image.save(path)) << path.toStdString();
  return path.toStdString();
}

}  // namespace panetest
