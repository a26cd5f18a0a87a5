/*
 * Holds the quote subscription of one symbol at a time: Take changes it, a null quote or Release
 * gives it up, and so does destruction.
 */
#include "qelboardcore/quote_hold.h"

#include "qelshellcore/session_host.h"

namespace qel {

CQuoteHold::~CQuoteHold() { Release(); }

void CQuoteHold::Take(const tagQZIQuoteSymbol* quote, bool requestTicks) {
  const std::string previous = m_code;
  m_code.clear();
  SessionHost* host = GetSessionHost();
  if (quote) {
    // Copies the whole fixed-length field, so padding stays in m_code, while c_str() hands the
    // host just the part before the first null byte.
    m_code.assign(quote->code, kSymbolCodeLength);
    if (host) host->SubscribeQuotes(m_code.c_str(), 1);
  }
  if (host && !previous.empty()) host->UnsubscribeQuotes(previous.c_str(), 1);
  if (quote && requestTicks && host && host->IsLoggedIn()) host->SendTickRequest(m_code.c_str(), 1, nullptr, 0);
}

void CQuoteHold::Release() {
  if (m_code.empty()) return;
  if (SessionHost* host = GetSessionHost()) host->UnsubscribeQuotes(m_code.c_str(), 1);
  m_code.clear();
}

// The view points into the quote's own name field and is valid just as long as that quote.
std::string_view QuoteNameBytes(const tagQZIQuoteSymbol& quote) {
  std::string_view name(quote.name, kSymbolNameLength);
  if (const std::size_t end = name.find('\0'); end != std::string_view::npos) name = name.substr(0, end);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

}  // namespace qel
