/*
 * Runs the store in a temporary folder and writes down in words what it reports, so tests can
 * compare plain text. The store sends its notifications to the recording sink, which turns them
 * into notices during the call, while the records they point to are still valid. The server is one
 * shared instance, so the fixture starts it for a test and stops it before removing the folder.
 * The remaining helpers build symbols with blank-padded fields and fetch stored ticks.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "data_server.h"
#include "tessary/notify.h"
#include "tessary/tessary.h"

// Defined outside the namespace so that comparisons of whole tick vectors find it through the
// record type's own scope.
inline bool operator==(const Stru_TickRec& a, const Stru_TickRec& b) {
  return a.time == b.time && a.price == b.price && a.volume == b.volume && a.direction == b.direction;
}

// Compares raw bytes, so any padding counts too. Records to be compared should be zeroed before
// they are filled.
inline bool operator==(const Stru_MinTickRec& a, const Stru_MinTickRec& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

namespace tessary::test {

// Copies of what the store reported, taken during each call.
struct Notice {
  std::uint32_t code;
  // Stays 0 for notices that are not about a quote or its ticks.
  QuoteChangeMask mask = 0;
  std::string status;  // the quote's exchange field at the time
  bool hasLive = false;
  std::string text;    // the whole notice in words
  // Good for comparing addresses only; keeping it here does not keep the record alive.
  const void* symbol = nullptr;  // the record a symbol notice pointed to
};

// The fields have a fixed width and need no terminator, so the length is given and trailing blanks
// stay in the text.
inline std::string Field(const char* field, std::size_t width) { return std::string(field, width); }

// "rows HK01 s2 r2 c5 'abc' 3", "+page HK01 k3 r24", "time 1709258400 store 0"...
inline Notice Describe(std::uint32_t code, std::intptr_t record) {
  Notice notice{code};
  std::string& text = notice.text;
  // The code decides what the record value is: usually a pointer to a notice structure, but a
  // pointer to a page pointer for a cleared page, and the time itself, not an address, for the
  // server time.
  switch (code) {
    case QIN_PAGEROWS: {
      const auto* rows = reinterpret_cast<const tagQZIPageRowsNotify*>(record);
      text = "rows " + Field(rows->page->id, 4) + " s" + std::to_string(rows->segment) + " r" +
             std::to_string(rows->row) + " c" + std::to_string(rows->column) + " '" + rows->text + "' " +
             std::to_string(rows->count);
      break;
    }
    case QIN_PAGECLEARED:
      text = "cleared " + Field((*reinterpret_cast<const tagQZIPageSymbol* const*>(record))->id, 4);
      break;
    case QIN_SYMBOLCHANGED: {
      const auto* change = reinterpret_cast<const tagQZISymbolNotify*>(record);
      notice.symbol = change->symbol;
      text = change->added ? "+" : "-";
      // The kind is read as the leading 32-bit value before the type is known, so a symbol record
      // has to begin with it.
      switch (*static_cast<const std::int32_t*>(change->symbol)) {
        case QZI_SYMBOL_PAGE: {
          const auto* page = static_cast<const tagQZIPageSymbol*>(change->symbol);
          text += "page " + Field(page->id, 4) + " k" + std::to_string(page->pageKind) + " r" +
                  std::to_string(page->rowsPerSegment);
          break;
        }
        case QZI_SYMBOL_QUOTE: {
          const auto* quote = static_cast<const tagQZIQuoteSymbol*>(change->symbol);
          text += "quote " + Field(quote->code, 4) + " k" + std::to_string(quote->quoteKind) + " b" +
                  std::to_string(quote->priceBase) + " d" + std::to_string(quote->decimals) + " " +
                  Field(quote->exchange, 4);
          break;
        }
        case QZI_SYMBOL_PAGEGROUP:
          text += "group " + Field(static_cast<const tagQZIPageGroupSymbol*>(change->symbol)->code, 4);
          break;
        case QZI_SYMBOL_EXCHANGE:
          text += "exchange " + Field(static_cast<const tagQZIExchangeSymbol*>(change->symbol)->code, 4);
          break;
        default:
          text += "?";
      }
      break;
    }
    case QIN_SERVERTIME:
      // Asks the store for its own time during the call, which shows whether it had already taken
      // over the time it reports.
      text = "time " + std::to_string(record) + " store " + std::to_string(CDataServer::Instance().Quotes().GetServerTime());
      break;
    case QIN_PAGEBATCHEND: {
      const auto* batch = reinterpret_cast<const tagQZIPageBatchNotify*>(record);
      text = "batch " + Field(batch->page->id, 4) + " s" + std::to_string(batch->segment);
      break;
    }
    case QIN_QUOTE:
    case QIN_TICKHISTORY: {
      const auto* quote = reinterpret_cast<const tagQZIQuoteNotify*>(record);
      notice.mask = quote->mask;
      // Copied now, because the next update may overwrite the exchange field.
      notice.status.assign(quote->symbol->exchange, kSymbolCodeLength);
      notice.hasLive = quote->live != nullptr;
      // Only the full mask shows in the text. A test for a partial mask has to look at the mask
      // field.
      text = std::string(code == QIN_QUOTE ? "quote " : "ticks ") + Field(quote->symbol->code, 4) +
             (quote->mask == kQuoteMaskAll ? " all" : "");
      break;
    }
    // An unexpected code still leaves a notice, so it can't slip past a test that compares the
    // list.
    default:
      text = "code " + std::to_string(code);
  }
  return notice;
}

inline std::vector<std::string> Texts(const std::vector<Notice>& notices) {
  std::vector<std::string> texts;
  for (const Notice& notice : notices) texts.push_back(notice.text);
  return texts;
}

// Keeps notices in the order sent until a test clears them. The sink belongs to the fixture, so a
// restart of the store leaves the list as it is.
class RecordingSink : public NotifySink {
 public:
  bool IsAlive() const override { return true; }
  void Send(std::uint32_t code, std::intptr_t record) override { notices.push_back(Describe(code, record)); }
  std::vector<Notice> notices;
};

// A store running in a fresh temporary folder, on local time of UTC+8.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // In this notation the sign is reversed: -8 means eight hours ahead of UTC. It is set before
    // the store starts, so that its local times follow.
    setenv("TZ", "HKT-8", 1);
    tzset();
    std::string pattern = (std::filesystem::temp_directory_path() / "tessary-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    ASSERT_TRUE(Start());
  }
  void TearDown() override {
    // The store is stopped first, so that it no longer works on files in the folder being deleted.
    Server().Stop();
    std::filesystem::remove_all(m_folder);
  }

  static CDataServer& Server() { return CDataServer::Instance(); }
  bool Start(int cacheUnits = 0, BOOL pageFile = FALSE) {
    return Server().Start(&m_sink, m_folder, cacheUnits, pageFile) != 0;
  }
  // Keeps the folder and the sink, so the new run finds what the old one saved. A failed ASSERT
  // leaves only this helper, and the calling test goes on.
  void Restart(int cacheUnits = 0, BOOL pageFile = FALSE) {
    Server().Stop();
    ASSERT_TRUE(Start(cacheUnits, pageFile));
  }

  // Seconds since 1970 of a local time on 1 March 2024.
  static std::int32_t LocalTime(int hour, int minute, int second) {
    std::tm local{};
    // Years count from 1900 and months from 0, so 124 and 2 mean March 2024. With the zone set
    // above, 10:00:00 gives 1709258400.
    local.tm_year = 124;
    local.tm_mon = 2;
    local.tm_mday = 1;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Leaves it to mktime to find out whether summer time applies.
    local.tm_isdst = -1;
    return static_cast<std::int32_t>(std::mktime(&local));
  }

  // Pads with spaces and cuts a text that is too long, without a terminator: "S1" in a field of 4
  // becomes "S1" and two blanks.
  static void Fill(char* field, const char* text, std::size_t width) {
    std::memset(field, ' ', width);
    std::memcpy(field, text, std::min(width, std::strlen(text)));
  }

  static tagQZIQuoteSymbol Quote(const char* code, std::uint16_t kind, const char* exchange = "HKSE",
                                 const char* extCode = nullptr) {
    tagQZIQuoteSymbol quote{};
    quote.kind = QZI_SYMBOL_QUOTE;
    Fill(quote.code, code, sizeof quote.code);
    // Without an external code the quote's own code serves as one.
    Fill(quote.extCode, extCode ? extCode : code, sizeof quote.extCode);
    Fill(quote.name, "Quote", sizeof quote.name);
    Fill(quote.exchange, exchange, sizeof quote.exchange);
    quote.quoteKind = kind;
    quote.decimals = 2;
    quote.priceBase = 10;
    return quote;
  }

  static tagQZIPageSymbol Page(const char* id, const char* extId, const char* group, std::uint16_t pageKind = 2,
                               std::uint16_t rows = 24) {
    tagQZIPageSymbol page{};
    page.kind = QZI_SYMBOL_PAGE;
    Fill(page.id, id, sizeof page.id);
    Fill(page.extId, extId, sizeof page.extId);
    Fill(page.name, "Page", sizeof page.name);
    Fill(page.groupCode, group, sizeof page.groupCode);
    // An empty text leaves the field all blanks, which is not the same as the zero bytes it had.
    Fill(page.templateId, "", sizeof page.templateId);
    page.pageKind = pageKind;
    page.rowsPerSegment = rows;
    return page;
  }

  // Asks for the count first because the copying call is given no buffer size. Without ticks that
  // call is skipped.
  std::vector<Stru_TickRec> Ticks(const char* code) {
    std::vector<Stru_TickRec> ticks(static_cast<std::size_t>(TessaryGetNumberOfQuoteTick(code)));
    if (!ticks.empty()) {
      EXPECT_EQ(TessaryGetAllDataOfQuoteTick(code, reinterpret_cast<char*>(ticks.data())),
                static_cast<int>(ticks.size()));
    }
    return ticks;
  }

  std::string m_folder;
  RecordingSink m_sink;
};

}  // namespace tessary::test
