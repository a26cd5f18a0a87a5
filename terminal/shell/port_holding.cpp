#include "qelshellcore/port_holding.h"

#include <algorithm>
#include <cstring>

#include "qelshellcore/number_format.h"
#include "qelshellcore/port_detail.h"
#include "tessary/tessary.h"

namespace qel {

CPortHolding::CPortHolding(const char* code, QuoteSubscriber* subscriber) : m_subscriber(subscriber) {
  std::memcpy(m_code, code, sizeof m_code);
}

CPortHolding::~CPortHolding() {
  if (m_symbol != nullptr && m_subscriber != nullptr) m_subscriber->UnsubscribeQuotes(m_code, 1);
}

bool CPortHolding::SameCode(const char* code) const { return std::memcmp(m_code, code, sizeof m_code) == 0; }

const tagQZIQuoteSymbol* CPortHolding::GetSymbol() const {
  return m_symbol != nullptr ? m_symbol : TessaryGetQuoteSymbol(m_code);
}

bool CPortHolding::HeldStaysInRange(const std::vector<CDetail*>& transactions) {
  std::int64_t held = 0;
  for (const CDetail* t : transactions) {
    held += t->m_buy ? std::int64_t{t->m_quantity} : -std::int64_t{t->m_quantity};
    if (held > INT32_MAX || held < INT32_MIN) return false;
  }
  return true;
}

void CPortHolding::Recalc() {
  // Only a symbol the store knows is subscribed, so the destructor releases
  // every subscription made here.
  if (m_symbol == nullptr && m_code[0] != 0) {
    m_symbol = TessaryGetQuoteSymbol(m_code);
    if (m_symbol != nullptr && m_subscriber != nullptr) m_subscriber->SubscribeQuotes(m_code, 1);
  }

  // The book cost is what the shares still held cost, so profit taken by a
  // sell never flows into the cost of later buys and is realized once.
  std::int64_t held = 0;
  m_cash = m_bookCost = m_unitCost = m_realized = 0.0;
  for (const CDetail* t : m_transactions) {
    const std::int64_t quantity = t->m_quantity;
    if (quantity <= 0) continue;
    if (t->m_buy) {
      const std::int64_t covered = std::min(quantity, std::max<std::int64_t>(0, -held));
      m_realized -= t->m_amount * static_cast<double>(covered) / static_cast<double>(quantity);
      m_bookCost -= t->m_amount * static_cast<double>(quantity - covered) / static_cast<double>(quantity);
      held += quantity;
      m_cash -= t->m_amount;
      m_unitCost = held > 0 ? m_bookCost / static_cast<double>(held) : 0.0;
    } else {
      const std::int64_t sold = std::min(quantity, std::max<std::int64_t>(0, held));
      m_realized += static_cast<double>(sold) * m_unitCost + t->m_amount;
      m_bookCost = held <= quantity ? 0.0 : m_bookCost - static_cast<double>(sold) * m_unitCost;
      held -= quantity;
      m_cash += t->m_amount;
    }
  }
  // Attaching keeps the sum within 32 bits; saturate should a caller not have.
  m_held = static_cast<std::int32_t>(std::clamp<std::int64_t>(held, INT32_MIN, INT32_MAX));

  UpdateMarketPrice();
  m_marketValue = m_held * m_marketPrice;
  m_unrealized = m_marketValue + m_bookCost;
}

void CPortHolding::UpdateMarketPrice() {
  m_marketPrice = 0.0;
  if (m_symbol == nullptr) return;
  tagQZIQuoteRec* live = nullptr;
  if (!TessaryLockQuoteRec(m_symbol, &live)) return;
  if (live != nullptr) {
    const int price = live->last != 0 ? live->last : live->previousClose;
    m_marketPrice = PriceToDouble(price, m_symbol->priceBase, m_symbol->decimals);
  }
  TessaryUnlockQuoteRec(m_symbol);
}

}  // namespace qel
