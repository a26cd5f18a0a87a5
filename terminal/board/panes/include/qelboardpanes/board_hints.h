#pragma once

// The board's update hints beyond those the frames send (pane_frame.h), and
// the records that go with them. A record lives only during the update: a
// pane that needs it later copies what it needs.

#include <cstdint>

struct tagQZIQuoteSymbol;

namespace qelboard {

inline constexpr int kHintColors = 2;        // the page's colours changed
inline constexpr int kHintOptions = 4;       // object: the option flags below
inline constexpr int kHintSymbolDatabase = 6;  // the symbol database was replaced
inline constexpr int kHintRefresh = 7;       // read the data anew
inline constexpr int kHintHistoryData = 8;   // object: HistoryDataHint
inline constexpr int kHintSymbolReset = 9;   // object: SymbolResetHint

// What the options changed (hint 4).
inline constexpr unsigned kOptionFontColors = 1;
inline constexpr unsigned kOptionIndicators = 2;
inline constexpr unsigned kOptionTAParams = 4;
inline constexpr unsigned kOptionQuoteFields = 8;
inline constexpr unsigned kOptionSymbolLists = 16;

// Hint 4 carries its flags as the object value.
inline void* OptionFlagsObject(unsigned flags) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(flags)); }
inline unsigned OptionFlagsOf(const void* object) {
  return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(object));
}

// A history download ended (hint 8).
struct HistoryDataHint {
  const char* code;  // 4 characters
  std::int32_t period;
  std::int32_t success;
};

// A subscribed page was cleared and read again, or a quote record was reset (hint 9).
struct SymbolResetHint {
  static constexpr std::int32_t kPage = 0;
  static constexpr std::int32_t kQuote = 1;
  std::int32_t kind;
  // Kind 0: the page code (const char*, 4 characters); kind 1: the quote
  // symbol (const tagQZIQuoteSymbol*).
  const void* symbol;
  std::int32_t segment = 0;  // kind 0 only
  const char* PageCode() const { return kind == kPage ? static_cast<const char*>(symbol) : nullptr; }
  const tagQZIQuoteSymbol* Quote() const {
    return kind == kQuote ? static_cast<const tagQZIQuoteSymbol*>(symbol) : nullptr;
  }
};

}  // namespace qelboard
