#pragma once

// A pane's hold on the live quote it shows, through the main frame's
// session: taking another quote subscribes it before the old one is let go
// (the same quote again never drops out between), asks for its ticks of
// the day while logged in, and the hold goes with its owner.

#include <string>
#include <string_view>

#include "platform/export.h"
#include "tessary/symbol_records.h"

namespace qel {

class QZ_EXPORT CQuoteHold {
 public:
  CQuoteHold() = default;
  ~CQuoteHold();
  CQuoteHold(const CQuoteHold&) = delete;
  CQuoteHold& operator=(const CQuoteHold&) = delete;

  // Null lets the held quote go.
  void Take(const tagQZIQuoteSymbol* quote, bool requestTicks);
  void Release();
  const std::string& Code() const { return m_code; }

 private:
  std::string m_code;
};

// The quote's name as the store holds it (Big5 or GB2312 bytes), up to a
// NUL, trailing blanks gone.
QZ_EXPORT std::string_view QuoteNameBytes(const tagQZIQuoteSymbol& quote);

}  // namespace qel
