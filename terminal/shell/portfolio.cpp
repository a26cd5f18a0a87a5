/*
 * Keeps transactions in list order and groups them by code into holdings, which point at the
 * transactions without owning them. CPortfolio owns both lists; Attach links a transaction and its
 * holding in both directions, and Recalc then derives the holding's totals. Loading restores the
 * transactions, the rates and the filter code, so RepairAndBuild has to follow before there are
 * holdings. Adding or taking one transaction rebuilds just the holding it belongs to. The fee
 * rates are shared through PortfolioFeeRates, so clearing or loading a portfolio changes them too.
 */
#include "qelshellcore/portfolio.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "cormist/da32.h"
#include "platform/archive.h"
#include "qelshellcore/portfolio_file.h"
#include "tessary/tessary.h"

namespace qel {

namespace {

// Removes the holding when no transaction points to it any more.
void DropEmptyHolding(std::vector<std::unique_ptr<CPortHolding>>& holdings, CPortHolding* holding) {
  if (holding == nullptr || !holding->m_transactions.empty()) return;
  std::erase_if(holdings, [&](const std::unique_ptr<CPortHolding>& h) { return h.get() == holding; });
}

}  // namespace

CPortfolio::CPortfolio(QuoteSubscriber* subscriber) : m_subscriber(subscriber) {}

CPortfolio::~CPortfolio() = default;

void CPortfolio::DeleteContents() {
  m_holdings.clear();
  m_transactions.clear();
  std::memset(m_filterCode, 0, sizeof m_filterCode);
  PortfolioFeeRates() = PortFeeRates{};
}

void CPortfolio::Serialize(platform::Archive& archive) {
  if (archive.IsStoring()) {
    Store(archive);
    return;
  }
  PortFeeRates& rates = PortfolioFeeRates();

  // Everything is read into locals first, so an archive that throws partway leaves the portfolio
  // and the shared rates as they were.
  char filterCode[4];
  PortFeeRates loaded;
  archive.ReadExact(filterCode, sizeof filterCode);
  archive >> loaded.buy >> loaded.sell;
  const std::uint32_t count = archive.ReadCount(2);  // an object takes 2 bytes at the least
  std::vector<std::unique_ptr<CDetail>> transactions;
  transactions.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::unique_ptr<CDetail> t = archive.ReadObject<CDetail>();
    if (t != nullptr) transactions.push_back(std::move(t));
  }
  DeleteContents();
  std::memcpy(m_filterCode, filterCode, sizeof m_filterCode);
  rates = loaded;
  m_transactions = std::move(transactions);
}

void CPortfolio::Store(platform::Archive& archive) const {
  const PortFeeRates& rates = PortfolioFeeRates();
  archive.Write(m_filterCode, sizeof m_filterCode);
  archive << rates.buy << rates.sell;
  archive.WriteCount(static_cast<std::uint32_t>(m_transactions.size()));
  for (const std::unique_ptr<CDetail>& t : m_transactions) archive.WriteObject(t.get());
}

CPortHolding* CPortfolio::FindHolding(const char* code) const {
  for (const std::unique_ptr<CPortHolding>& h : m_holdings)
    if (h->SameCode(code)) return h.get();
  return nullptr;
}

bool CPortfolio::CanAdd(const CDetail& transaction) const {
  return FindHolding(transaction.m_code) != nullptr || m_holdings.size() < kMaxPortHoldings;
}

// Appends to the holding, so the order of calls becomes the order in which Recalc runs up the
// cost. The result is false when a new symbol would pass the limit or an exception was caught; a
// holding made here is then removed again.
bool CPortfolio::Attach(CDetail* transaction, CPortHolding* holding) {
  CPortHolding* made = nullptr;
  try {
    if (holding == nullptr) holding = FindHolding(transaction->m_code);
    if (holding == nullptr) {
      if (m_holdings.size() >= kMaxPortHoldings) return false;
      holding = made =
          m_holdings.emplace_back(std::make_unique<CPortHolding>(transaction->m_code, m_subscriber)).get();
    }
    holding->m_transactions.push_back(transaction);
    transaction->m_holding = holding;
    return true;
  } catch (const std::exception&) {
    cormist::RecordCurrentException();
    DropEmptyHolding(m_holdings, made);
    return false;
  }
}

// Walks the whole list, so the holding's transactions end up in list order even when one was
// inserted in the middle.
void CPortfolio::RebuildHolding(CPortHolding* holding) {
  holding->m_transactions.clear();
  for (const std::unique_ptr<CDetail>& t : m_transactions)
    if (t->SameCode(holding->m_code)) Attach(t.get(), holding);
}

int CPortfolio::RepairAndBuild(bool* ok) {
  if (ok != nullptr) *ok = true;
  const std::size_t before = m_transactions.size();
  m_holdings.clear();
  std::erase_if(m_transactions, [](const std::unique_ptr<CDetail>& t) { return !t->HasValidFields(); });

  std::vector<std::unique_ptr<CDetail>> kept;
  kept.reserve(m_transactions.size());
  for (std::unique_ptr<CDetail>& t : m_transactions) {
    t->FeeFromAmount();
    // A pointer left from before would refer to a holding cleared above.
    t->m_holding = nullptr;
    if (!Attach(t.get())) {
      // A 26th symbol is dropped; anything else was an exception.
      if (CanAdd(*t) && ok != nullptr) *ok = false;
      continue;
    }
    CPortHolding* holding = t->m_holding;
    // The running total is checked after each transaction, so the one that leaves the 32-bit range
    // is dropped and later ones are judged without it. After a buy of 2000000000, a buy of
    // 200000000 would make 2200000000 and is dropped. Attach has just appended it, so pop_back
    // removes the right one.
    if (!CPortHolding::HeldStaysInRange(holding->m_transactions)) {
      holding->m_transactions.pop_back();
      DropEmptyHolding(m_holdings, holding);
      continue;
    }
    // Moving the unique_ptr does not move the CDetail, so the holdings' raw pointers stay valid.
    kept.push_back(std::move(t));
  }
  m_transactions = std::move(kept);
  for (const std::unique_ptr<CPortHolding>& h : m_holdings) h->Recalc();

  CPortHolding* filtered = FindHolding(m_filterCode);
  if (filtered == nullptr || TessaryGetQuoteSymbol(m_filterCode) == nullptr)
    std::memset(m_filterCode, 0, sizeof m_filterCode);
  return static_cast<int>(before - m_transactions.size());
}

CDetail* CPortfolio::AddTransaction(const CDetail* after, const CDetail& templ, bool* newHolding) {
  if (newHolding != nullptr) *newHolding = false;
  CDetail* added = nullptr;
  try {
    auto copy = std::make_unique<CDetail>(templ);
    copy->m_holding = nullptr;
    auto at = std::find_if(m_transactions.begin(), m_transactions.end(),
                           [&](const std::unique_ptr<CDetail>& t) { return t.get() == after; });
    // With after null or not in the list, the copy goes to the end.
    added = m_transactions.insert(at == m_transactions.end() ? at : at + 1, std::move(copy))->get();
  } catch (const std::exception&) {
    cormist::RecordCurrentException();
    return nullptr;
  }
  auto forget = [&] {
    std::erase_if(m_transactions, [&](const std::unique_ptr<CDetail>& t) { return t.get() == added; });
  };
  // Has to be asked before Attach, which creates a missing holding.
  const bool existed = FindHolding(added->m_code) != nullptr;
  if (!Attach(added)) {
    forget();
    return nullptr;
  }
  CPortHolding* holding = added->m_holding;
  // Attach put the new transaction last; the rebuild moves it to its place in the list, on which
  // both the range check and Recalc depend.
  RebuildHolding(holding);
  if (!CPortHolding::HeldStaysInRange(holding->m_transactions)) {
    forget();
    // The holding still lists the transaction just destroyed, so it is rebuilt before anything
    // reads it, and dropped if nothing else is left in it.
    RebuildHolding(holding);
    DropEmptyHolding(m_holdings, holding);
    _da32SetErrCode(kMsgPortfolioHeldRange, __FILE__, __LINE__);
    return nullptr;
  }
  holding->Recalc();
  if (newHolding != nullptr) *newHolding = !existed;
  return added;
}

std::unique_ptr<CDetail> CPortfolio::TakeTransaction(CDetail* transaction, std::unique_ptr<CPortHolding>* emptied) {
  auto at = std::find_if(m_transactions.begin(), m_transactions.end(),
                         [&](const std::unique_ptr<CDetail>& t) { return t.get() == transaction; });
  if (at == m_transactions.end()) return nullptr;
  std::unique_ptr<CDetail> taken = std::move(*at);
  m_transactions.erase(at);
  CPortHolding* holding = taken->m_holding;
  if (holding == nullptr) return taken;
  // The taken transaction has already left the list, so the rebuild does not pick it up again.
  RebuildHolding(holding);
  if (!holding->m_transactions.empty()) {
    holding->Recalc();
    return taken;
  }
  auto place = std::find_if(m_holdings.begin(), m_holdings.end(),
                            [&](const std::unique_ptr<CPortHolding>& h) { return h.get() == holding; });
  if (place != m_holdings.end()) {
    std::unique_ptr<CPortHolding> gone = std::move(*place);
    m_holdings.erase(place);
    // The taken transaction still points at this holding; a caller that passes emptied keeps it
    // alive, otherwise it is destroyed here.
    if (emptied != nullptr) *emptied = std::move(gone);
  }
  return taken;
}

void CPortfolio::RemoveClosedHoldings() {
  // Transactions go first because the test reads m_held through their holding. The value is that
  // of the last Recalc.
  std::erase_if(m_transactions, [](const std::unique_ptr<CDetail>& t) {
    return t->m_holding != nullptr && t->m_holding->m_held == 0;
  });
  std::erase_if(m_holdings, [](const std::unique_ptr<CPortHolding>& h) { return h->m_held == 0; });
}

}  // namespace qel
