/*
 * Sets up the board on which the quote tests run and gives them helpers to feed it and read it
 * back. A test adds quotes to the store first, then calls Open, which writes the codes and columns
 * into a page and builds the frames from it. Feed records enter through TessaryOnFrameUpdate; the
 * notices come back to the Relay window, which hands them to the board's windows once SendTo has
 * named the board. Subscription changes made by the grid end up as texts in
 * RecordingSession::sent. The panes have to be destroyed while store and session still exist,
 * which TearDown and the member order see to.
 */
#pragma once

// A quotes pane in a real pane frame on a page of a test board view, the
// store running in a scratch folder and fed decoded feed records, and a
// session host over the real subscription lists that records the request
// texts it sends.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../panes/tests/pane_host.h"
#include "bedrin/flash_manager.h"
#include "corlette/feed_records.h"
#include "corlette/field_ids.h"
#include "platform/text_codec.h"
#include "platform/window_messages.h"
#include "qelboardquote/quote_cells.h"
#include "qelboardquote/quote_pane.h"
#include "qelres/strings.h"
#include "qelsession/subscriptions.h"
#include "qelshellcore/session_host.h"
#include "qelshellcore/symbol_index.h"
#include "tessary/notify.h"
#include "tessary/tessary.h"

namespace quotetest {

using platform::COLORREF;
using platform::RGB;
using platform::GetRValue;
using platform::GetGValue;
using platform::GetBValue;

// The main frame's side: subscriptions, the service state and the flashes.
class RecordingSession final : public qel::SessionHost {
 public:
  // Registers this object as the program-wide session host, and the hook below captures its
  // address, so it has to stay where it was built. The user name set here appears in the head of
  // each request text the tests compare.
  RecordingSession() {
    m_flashes.Init();
    m_subscriptions.SetUser("DEMO");
    m_subscriptions.SetLoggedIn(true);
    m_subscriptions.SetHooks({[this](std::string_view text) {
                                // The view is copied into a string, so the record stays valid
                                // after the call. Returning true reports the text as sent.
                                sent.emplace_back(text);
                                return true;
                              },
                              {}, {}, {}});
    qel::SetSessionHost(this);
  }
  // The body runs before the members are destroyed, so the global pointer is cleared while the
  // object is still whole.
  ~RecordingSession() { qel::SetSessionHost(nullptr); }

  // Codes come packed, four characters each and without separators: "00010002" with a count of 2
  // gives "0001" and "0002".
  void SubscribeQuotes(const char* code, int count) override {
    for (int i = 0; i < count; ++i) m_subscriptions.SubscribeQuote(std::string_view(code + 4 * i, 4));
  }
  void UnsubscribeQuotes(const char* code, int count) override {
    for (int i = 0; i < count; ++i) m_subscriptions.UnsubscribeQuote(std::string_view(code + 4 * i, 4));
  }
  void SetQuoteBatch(BOOL batch) override { m_subscriptions.SetQuoteBatch(batch != FALSE); }
  BOOL ResubscribeQuotes(const char* codes, int count) override {
    for (int i = 0; i < count; ++i) m_subscriptions.ResubscribeQuote(std::string_view(codes + 4 * i, 4));
    return TRUE;
  }
  // Page and tick requests report success and leave nothing in sent, so the tests compare quote
  // requests alone.
  BOOL SubscribePage(const char*, int) override { return TRUE; }
  BOOL UnsubscribePage(const char*, int) override { return TRUE; }
  BOOL ResubscribePage(const char*, int) override { return TRUE; }
  BOOL SendTickRequest(const char*, int, const char*, int) override { return TRUE; }
  BOOL IsLoggedIn() const override { return TRUE; }
  BOOL IsServiceStopped() const override { return stopped; }
  CQZFlashManager* GetFlashManager() override { return &m_flashes; }

  // Reads exactly four characters, so the code must have at least that many.
  int References(const char* code) { return m_subscriptions.Quotes().References(std::string_view(code, 4)); }
  int Subscribed() { return m_subscriptions.Quotes().GetCount(); }
  void Flush() { m_subscriptions.FlushQuotes(); }
  CQZFlashManager& Flashes() { return m_flashes; }

  // Declared before m_subscriptions and therefore destroyed after it: the send hook writes into
  // this vector.
  std::vector<std::string> sent;
  BOOL stopped = FALSE;

 private:
  qelsession::CSubscriptions m_subscriptions;
  CQZFlashManager m_flashes;
};

// Fills the whole field with spaces and copies at most N characters, without a terminator. "HKEX"
// in a field of 6 becomes HKEX and two spaces; a longer text is cut. N is deduced, so it takes
// arrays, not pointers.
template <std::size_t N>
void Put(char (&field)[N], std::string_view text) {
  std::memset(field, ' ', N);
  std::memcpy(field, text.data(), std::min(N, text.size()));
}

// A text that cannot be converted yields "?" instead of an error.
inline std::string Big5(const char* utf8) {
  return platform::TextCodec::Instance().FromUtf8(platform::kTextModeBig5, utf8).value_or("?");
}

// The store's notices go to every window of the board, as the main frame sends them.
class Relay final : public platform::MessageWindow {
 public:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    // Other messages are dropped, and so are notices that arrive before a board is set. Delivery
    // happens inside the feed call: the tests check the flashes right after Store::Fields without
    // running the event loop.
    if (message == WM_QUOTEINSTANT && board != 0) platform::SendMessageToDescendants(board, message, wParam, lParam);
    return 0;
  }
  platform::HWND board = 0;
};

class Store {
 public:
  Store() {
    // The zone is fixed before the store starts, so that local times do not depend on the machine.
    // In POSIX notation HKT-8 means eight hours ahead of UTC.
    setenv("TZ", "HKT-8", 1);
    tzset();
    // mkdtemp overwrites the six X in place, which is why it gets the string's own buffer. Each
    // Store thus has a folder of its own.
    std::string pattern = (std::filesystem::temp_directory_path() / "quotesXXXXXX").string();
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    m_path = pattern;
    EXPECT_TRUE(TessaryInitEx1(m_relay.GetSafeHwnd(), m_path.c_str(), 1, 0));
  }
  // The store stops before its folder is removed. The symbol index outlives this object, so it is
  // reloaded after the stop.
  ~Store() {
    TessaryFini();
    qel::GetSymbolIndex().Reload();
    std::filesystem::remove_all(m_path);
  }
  void SendTo(platform::HWND board) { m_relay.board = board; }

  // A quote of the feed: kind 3 on HKEX, or a pair kind (0, 1, 9) without one.
  void AddQuote(const char* code, const std::string& name, int kind = 3, int priceBase = 10, int decimals = 3) {
    tagQZIQuoteDef def{};
    Put(def.leadingCode, "HKQ ");
    Put(def.code, code);
    // Stock numbers are typed without their leading zeros.
    std::string ext(code);
    // "0005" becomes "5" and "0000" becomes "0", while "ab1c" and "EURU" stay as they are. The
    // code must not be empty, because std::stoi throws on an empty string.
    if (ext.find_first_not_of("0123456789") == std::string::npos) ext = std::to_string(std::stoi(ext));
    Put(def.extCode, ext);
    Put(def.name, name);
    Put(def.exchange, "HKEX");
    def.kind = kind;
    def.priceBase = priceBase;
    def.decimals = decimals;
    TessaryOnFrameUpdate(FU_ADDQUOTE, &def);
    EXPECT_NE(TessaryGetQuoteSymbol(code), nullptr) << code;
  }
  // AddQuote leaves the index alone, so a test that adds quotes by itself calls this afterwards.
  void Index() { qel::GetSymbolIndex().Reload(); }
  static void Snapshot(const tagQZISnapshot& snapshot) { TessaryOnFrameUpdate(FU_QUOTESNAPSHOT, &snapshot); }
  static tagQZISnapshot Quote(const char* code, std::int32_t last, std::int32_t close) {
    tagQZISnapshot snapshot{};
    Put(snapshot.code, code);
    snapshot.time = 1709258400;
    snapshot.last = last;
    snapshot.previousClose = close;
    return snapshot;
  }
  // One field update of the feed.
  static void Fields(const char* code, std::initializer_list<std::pair<std::int32_t, std::int32_t>> pairs) {
    tagQZIFieldUpdate update{};
    Put(update.code, code);
    // pairCount is both the next free index and the final count; {{FID_BID, 1110}} fills slot 0
    // and leaves it at 1. Nothing checks the array size, so the caller must keep the list within
    // it.
    for (const auto& [id, value] : pairs) {
      update.ids[update.pairCount] = id;
      update.values[update.pairCount] = value;
      ++update.pairCount;
    }
    // 60 later than the time Quote puts into a snapshot, so updates follow the snapshot.
    update.time = 1709258460;
    TessaryOnFrameUpdate(FU_QUOTEFIELDS, &update);
  }

 private:
  std::string m_path;
  Relay m_relay;
};

// Code(7) is "0007". Keep n between 0 and 9999: five digits would shift every later code in a
// packed list.
inline std::string Code(int n) {
  char code[8];
  std::snprintf(code, sizeof code, "%04d", n);
  return code;
}

inline std::string Packed(std::initializer_list<const char*> codes) {
  std::string packed;
  for (const char* code : codes) packed += code;
  return packed;
}

// Distinct colours in the grid's slots, so that pixels tell the slot.
inline COLORREF SlotColour(int slot) {
  switch (slot) {
    case qel::kSlotGridBack: return RGB(0, 0, 0);
    case qel::kSlotUp: return RGB(255, 0, 0);
    case qel::kSlotDown: return RGB(0, 220, 0);
    case qel::kSlotSteady: return RGB(255, 255, 255);
    case qel::kSlotAlertAbove: return RGB(0, 0, 200);
    case qel::kSlotAlertBelow: return RGB(120, 0, 160);
    // Field slots differ only in blue, in steps of 4: the fourth field slot has an offset of 3 and
    // gets blue 12.
    default: return RGB(200, 200, 0 + (slot - qel::kSlotFieldFirst) * 4);
  }
}

// The alpha byte is masked off, as it is from the pixels this is compared with.
inline QRgb Rgb(COLORREF colour) { return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)) & 0xFFFFFF; }

// The board with one quotes pane over the store.
class QuoteBoard : public ::testing::Test {
 protected:
  // The pane type, the strings and the colours are in place before a test builds frames. A derived
  // fixture that overrides this has to call it first.
  void SetUp() override {
    RegisterQuotePane();
    qelres::RegisterProgramStrings();
    for (int slot = qel::kSlotGridBack; slot <= qel::kSlotFieldFirst + qel::kFieldSpot; ++slot)
      m_host.m_page.m_colorSet.m_colors[static_cast<std::size_t>(slot)] = SlotColour(slot);
    m_store.SendTo(m_host.GetSafeHwnd());
  }
  void TearDown() override {
    delete m_host.m_split;  // the frames and panes go while the store still runs
    // Cleared so that nothing later follows the deleted pointer.
    m_host.m_split = nullptr;
  }

  void AddQuotes(int count) {
    for (int n = 1; n <= count; ++n) m_store.AddQuote(Code(n).c_str(), "Quote " + Code(n));
    m_store.Index();
  }
  // A page whose pane lists `codes` (4 characters each) and shows `columns`.
  CQuotePane* Open(const std::string& codes, std::vector<int> columns = {1, 2, 3, 4, 5, 9, 15}, int width = 640,
                   int height = 420) {
    auto pane = std::make_unique<qel::CPaneData>();
    pane->m_mode = qel::kQuoteMode;
    const int count = static_cast<int>(codes.size() / 4);
    // The list and the shown order get the same codes, so the rows start in the order given.
    // Trailing characters that make no full code of 4 are ignored.
    pane->m_quoteData.m_symbols.SetPackedCodes(codes.data(), count);
    pane->m_quoteData.m_shownSymbols.SetPackedCodes(codes.data(), count);
    pane->m_quoteData.m_columns.SetFieldIds(columns.data(), static_cast<int>(columns.size()));
    // The page takes over the data here, and Build comes after it because the frames are made from
    // the page's panes.
    m_host.m_page.InsertPane(-1, std::move(pane));
    EXPECT_TRUE(m_host.Build(platform::Size{width, height}, {platform::RECT{0, 0, width, height}}));
    m_host.show();
    QCoreApplication::processEvents();
    auto* quotes = dynamic_cast<CQuotePane*>(m_host.Frame(0)->GetPane());
    // EXPECT only records the failure, so the caller would still receive the null pointer.
    EXPECT_NE(quotes, nullptr);
    return quotes;
  }
  qel::CPaneData& Pane() { return *m_host.m_page.GetPane(0); }
  std::string Codes(const qel::CSymbolCodeArray& codes) {
    std::string text;
    for (int i = 0; i < codes.GetSize(); ++i) {
      char code[8] = {};
      codes.GetAt(i, code);
      text += std::string(code).substr(0, 4) + (i + 1 < codes.GetSize() ? " " : "");
    }
    return text;
  }
  // A row without a symbol prints as "-", so two symbols and the insertion row read "0001 0002 -".
  // The length of 4 is given because the code field need not be terminated.
  static std::string RowCodes(CQuoteGrid& grid) {
    std::string text;
    for (int row = 0; row < grid.GetRowCount(); ++row) {
      const tagQZIQuoteSymbol* symbol = grid.GetRowSymbol(row);
      text += (row ? " " : "") + (symbol ? std::string(symbol->code, 4) : std::string("-"));
    }
    return text;
  }
  static QImage Grab(QWidget* widget, const char* name) {
    const QImage image = widget->grab().toImage();
    const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QString("quotes_") + name + ".png");
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return image;
  }
  // Whether any pixel of the rectangle has the colour.
  static bool Shows(const QImage& image, const platform::RECT& rect, COLORREF colour, QPoint offset = {}) {
    // Right and bottom are exclusive. The offset moves the rectangle into the image when a parent
    // of the rectangle's widget was grabbed. Positions are used as pixel indexes, which fits a
    // device pixel ratio of 1.
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x)
        if ((image.pixel(x + offset.x(), y + offset.y()) & 0xFFFFFF) == Rgb(colour)) return true;
    return false;
  }

  // Destroyed in reverse order: the host first, then the store, and the session last.
  RecordingSession m_session;
  Store m_store;
  panetest::TestHost m_host;
};

}  // namespace quotetest
