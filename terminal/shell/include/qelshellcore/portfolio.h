#pragma once

// The portfolio's records without a window: the transactions in the user's
// order, one holding per symbol (at most 25) and the filter code. The
// portfolio document owns one and sends the views its hints.

#include <memory>
#include <vector>

#include "platform/export.h"
#include "qelshellcore/port_detail.h"
#include "qelshellcore/port_holding.h"

namespace platform {
class Archive;
}

namespace qel {

inline constexpr int kMaxPortHoldings = 25;

class QZ_EXPORT CPortfolio {
 public:
  explicit CPortfolio(QuoteSubscriber* subscriber = nullptr);
  ~CPortfolio();
  CPortfolio(const CPortfolio&) = delete;
  CPortfolio& operator=(const CPortfolio&) = delete;

  // Deletes every holding and transaction, clears the filter code and sets
  // both fee rates to 0.
  void DeleteContents();

  // Filter code, buy and sell fee rates, transactions. Loading reads
  // everything aside and replaces the contents only when all of it was read;
  // the holdings are built by RepairAndBuild.
  void Serialize(platform::Archive& archive);
  void Store(platform::Archive& archive) const;

  // After loading: drops the records whose fields are unfit, applies
  // FeeFromAmount to the rest, attaches each to its holding (dropping those
  // of a 26th symbol or that take the shares held outside 32 bits),
  // recalculates every holding and clears a filter code that no known
  // holding has. Records of symbols the store does not know are kept.
  // Returns how many records were dropped; `ok` false when an attach failed.
  int RepairAndBuild(bool* ok = nullptr);

  // Appends the transaction to the given holding, else to the holding of its
  // code, made when there are fewer than 25. False when it cannot be attached
  // (the error is recorded when it was an exception).
  bool Attach(CDetail* transaction, CPortHolding* holding = nullptr);
  // Empties the holding's list and attaches every transaction of its code
  // again in document order.
  void RebuildHolding(CPortHolding* holding);
  // A holding of the transaction's code exists, or fewer than 25 do.
  bool CanAdd(const CDetail& transaction) const;
  CPortHolding* FindHolding(const char* code) const;

  // A copy of the template after `after` (at the end when null), attached and
  // its holding recalculated; null when it cannot be (the transaction is not
  // kept then; 12587 is recorded when the shares held would leave 32 bits).
  // `newHolding` tells whether the holding was made for it.
  CDetail* AddTransaction(const CDetail* after, const CDetail& templ, bool* newHolding = nullptr);

  // Takes the transaction out of the list (null when the portfolio does not
  // hold it) and rebuilds its holding: recalculated, or handed out through
  // `emptied` when no transaction is left, so that the caller can still
  // read both while it tells the views.
  std::unique_ptr<CDetail> TakeTransaction(CDetail* transaction, std::unique_ptr<CPortHolding>* emptied);
  // Deletes every holding of 0 shares held and its transactions.
  void RemoveClosedHoldings();

  const std::vector<std::unique_ptr<CDetail>>& Transactions() const { return m_transactions; }
  std::vector<std::unique_ptr<CDetail>>& Transactions() { return m_transactions; }
  const std::vector<std::unique_ptr<CPortHolding>>& Holdings() const { return m_holdings; }
  std::vector<std::unique_ptr<CPortHolding>>& Holdings() { return m_holdings; }

  char m_filterCode[4] = {};  // all zero: every symbol

 private:
  QuoteSubscriber* m_subscriber;
  std::vector<std::unique_ptr<CDetail>> m_transactions;
  std::vector<std::unique_ptr<CPortHolding>> m_holdings;
};

}  // namespace qel
