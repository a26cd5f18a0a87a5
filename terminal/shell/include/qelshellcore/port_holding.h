#pragma once

// One symbol of the portfolio: its transactions summed into shares held,
// money, cost and profit at the live market price. Rebuilt from the
// transactions, never saved.

#include <cstdint>
#include <vector>

#include "platform/export.h"

struct tagQZIQuoteSymbol;

namespace qel {

class CDetail;

// Whoever keeps the live quote subscriptions (the main frame).
class QuoteSubscriber {
 public:
  virtual void SubscribeQuotes(const char* code, int count) = 0;
  virtual void UnsubscribeQuotes(const char* code, int count) = 0;

 protected:
  ~QuoteSubscriber() = default;
};

class QZ_EXPORT CPortHolding {
 public:
  CPortHolding(const char* code, QuoteSubscriber* subscriber);
  ~CPortHolding();
  CPortHolding(const CPortHolding&) = delete;
  CPortHolding& operator=(const CPortHolding&) = delete;

  // Sums the transactions in list order at average cost: a sell takes the
  // book cost of the shares it sells (up to those held), a buy first covers
  // a short at its own price. realized + unrealized = market value + cash.
  // The symbol is looked up (and subscribed once found) until the store knows it.
  void Recalc();
  // The live trade price, else the previous close; 0.0 without a symbol.
  void UpdateMarketPrice();
  const tagQZIQuoteSymbol* GetSymbol() const;
  // The store's symbols go when the data service stops: the next Recalc looks
  // the symbol up again in the new store. Its subscription went with the
  // service's lists, so nothing is released here.
  void ForgetSymbol() { m_symbol = nullptr; }
  bool SameCode(const char* code) const;

  // Whether the shares held stay within 32 bits over the transactions in order.
  static bool HeldStaysInRange(const std::vector<CDetail*>& transactions);

  char m_code[4];
  std::int32_t m_held = 0;
  double m_cash = 0.0;       // minus every buy's amount, plus every sell's
  double m_bookCost = 0.0;   // minus the cost of the shares held; 0 or below
  double m_unitCost = 0.0;   // book cost / held after a buy; a sell leaves it
  double m_realized = 0.0;
  double m_unrealized = 0.0;  // held x market price + book cost
  double m_marketPrice = 0.0;
  double m_marketValue = 0.0;
  std::vector<CDetail*> m_transactions;  // not owned, in the document's order
  const tagQZIQuoteSymbol* m_symbol = nullptr;

 private:
  QuoteSubscriber* m_subscriber;
};

}  // namespace qel
