/*
 * Keeps the server's page and quote subscriptions in step with two reference-counted lists.
 * Subscribing adds to a list and flushes; a flush sends pending removals and codes in state 0,
 * then marks as requested only what the send hook accepted. What was not accepted stays in its
 * list, and the timer's flushes try it again. Arriving data moves entries to state 2, and when all
 * active entries are there the indicator can go off.
 */
#include "qelsession/subscriptions.h"

#include "qelsession/subscription_requests.h"

namespace qelsession {

CSubscriptions::Sent CSubscriptions::SendTexts(std::string_view kind, std::string_view removals,
                                               std::string_view additions, std::size_t codeSize) {
  // Removals come before additions and sending stops at the first refused text, so each count
  // describes a prefix of its list. With 100 new quotes and the second text refused, `additions`
  // is 96, and the last 4 codes remain unsent.
  Sent sent;
  for (const RequestText& text : SubscriptionTexts(kind, m_user, removals, additions, codeSize)) {
    if (!m_hooks.send || !m_hooks.send(text.text)) break;
    sent.removals += text.removals;
    sent.additions += text.additions;
  }
  return sent;
}

bool CSubscriptions::SendOne(std::string_view kind, char sign, std::string_view code, std::size_t codeSize) {
  const Sent sent = sign == '-' ? SendTexts(kind, code, {}, codeSize) : SendTexts(kind, {}, code, codeSize);
  // The single code makes one text with one entry, so a total of 1 means it was taken.
  return sent.removals + sent.additions == 1;
}

void CSubscriptions::Indicator(bool on) {
  if (m_hooks.indicator) m_hooks.indicator(on);
}

bool CSubscriptions::SubscribePage(std::string_view key) {
  // Also turns away the empty key that PageKey returns for a segment it cannot hold.
  if (key.size() != kPageKeySize) return false;
  // The page is added before the flush so that it counts towards the limit: with 4 active pages
  // and 1 released, a new one makes 6, and the released page's removal goes out in the same flush.
  m_pages.Add(key);
  FlushPages();
  return true;
}

bool CSubscriptions::ResubscribePage(std::string_view key) {
  if (!m_loggedIn || !m_pages.Contains(key)) return false;
  // The addition is tried only after the removal was taken.
  if (!SendOne(kPageRequest, '-', key, kPageKeySize) || !SendOne(kPageRequest, '+', key, kPageKeySize)) {
    m_pages.SetState(key, kNotRequested);  // the next flush asks again
    return false;
  }
  m_pages.SetState(key, kRequested);
  if (m_hooks.pageRequested) m_hooks.pageRequested(key);
  Indicator(true);
  return true;
}

void CSubscriptions::SetQuoteBatch(bool batch) {
  m_batch = batch;
  // Sends everything registered during the batch together, sharing texts where it fits.
  if (!batch) FlushQuotes();
}

bool CSubscriptions::SubscribeQuote(std::string_view code) {
  if (code.size() != kQuoteCodeSize) return false;
  m_quotes.Add(code);
  if (!m_batch) FlushQuotes();
  return true;
}

bool CSubscriptions::ResubscribeQuote(std::string_view code) {
  if (!m_loggedIn || !m_quotes.Contains(code)) return false;
  if (SendOne(kQuoteRequest, '-', code, kQuoteCodeSize) && SendOne(kQuoteRequest, '+', code, kQuoteCodeSize)) {
    m_quotes.SetState(code, kRequested);
    if (m_hooks.quoteRequested) m_hooks.quoteRequested(code);
  } else {
    // State 0 makes the next flush pick the code up again.
    m_quotes.SetState(code, kNotRequested);
  }
  Indicator(true);
  return true;
}

bool CSubscriptions::SendTickRequest(std::string_view additions, std::string_view removals) {
  // Counts whole codes only, as SubscriptionTexts does, so the comparison below is between like
  // numbers. With both lists empty it is 0 == 0, which is true.
  const std::size_t entries = additions.size() / kQuoteCodeSize + removals.size() / kQuoteCodeSize;
  const Sent sent = SendTexts(kTickRequest, removals, additions, kQuoteCodeSize);
  return static_cast<std::size_t>(sent.removals + sent.additions) == entries;
}

void CSubscriptions::FlushPages() {
  if (!m_loggedIn) return;
  std::string additions;
  // Without a new page the removals stay pending, so a page opened again soon can come back with
  // its state and no request.
  if (m_pages.GetByState(&additions, kNotRequested) == 0) return;
  std::string removals;
  // Read without dropping, because only those in accepted texts may leave the list.
  m_pages.GetRemovals(&removals, false);
  const Sent sent = SendTexts(kPageRequest, removals, additions, kPageKeySize);
  m_pages.DropRemovals(sent.removals);
  for (int i = 0; i < sent.additions; ++i) {
    // Cut from the local copy of the codes, not from the list, so the loop does not depend on the
    // list's order.
    const std::string_view key = std::string_view(additions).substr(i * kPageKeySize, kPageKeySize);
    // The state is set before the hook runs, so a hook that looks at the list sees the page as
    // requested.
    m_pages.SetState(key, kRequested);
    if (m_hooks.pageRequested) m_hooks.pageRequested(key);
  }
  if (sent.additions > 0) Indicator(true);
}

void CSubscriptions::FlushQuotes() {
  if (!m_loggedIn) return;
  std::string additions, removals;
  const int added = m_quotes.GetByState(&additions, kNotRequested);
  const int removed = m_quotes.GetRemovals(&removals, false);
  // Unlike pages, quote removals are enough to cause a flush; with a limit of 0 all of them are
  // given out.
  if (added + removed == 0) return;
  const Sent sent = SendTexts(kQuoteRequest, removals, additions, kQuoteCodeSize);
  m_quotes.DropRemovals(sent.removals);
  for (int i = 0; i < sent.additions; ++i) {
    const std::string_view code = std::string_view(additions).substr(i * kQuoteCodeSize, kQuoteCodeSize);
    m_quotes.SetState(code, kRequested);
    if (m_hooks.quoteRequested) m_hooks.quoteRequested(code);
  }
  if (sent.additions > 0) Indicator(true);
}

// Both lists are reset before their flush, so every active code is in state 0 and is asked for
// again. Removals are discarded unsent; kept, a revived entry would bring back its state from
// before the login and be skipped. The flushes need m_loggedIn set first.
void CSubscriptions::AfterLogin() {
  m_pages.ResetStates();
  m_pages.ClearRemovals();
  FlushPages();
  m_quotes.ResetStates();
  m_quotes.ClearRemovals();
  FlushQuotes();
}

void CSubscriptions::OnTimer() {
  // Ticks 1, 3, 5 return here and 2, 4, 6 flush, so a 250 ms timer flushes every 500 ms.
  if (++m_ticks % 2 != 0) return;
  FlushPages();
  FlushQuotes();
}

void CSubscriptions::OnPageRows(std::string_view key, bool downloadsPending) {
  // Has no effect for a page that is no longer active, but the indicator is tested anyway.
  m_pages.SetState(key, kDataReceived);
  TestIndicator(downloadsPending);
}

void CSubscriptions::OnFullQuote(std::string_view code, bool downloadsPending) {
  m_quotes.SetState(code, kDataReceived);
  TestIndicator(downloadsPending);
}

bool CSubscriptions::AllDataReceived() const {
  // Entries waiting for removal are not counted, and two empty lists count as complete.
  return m_pages.CountInState(kDataReceived) == m_pages.GetCount() &&
         m_quotes.CountInState(kDataReceived) == m_quotes.GetCount();
}

void CSubscriptions::TestIndicator(bool downloadsPending) {
  // Only ever switches the indicator off; the sending methods switch it on.
  if (AllDataReceived() && !downloadsPending) Indicator(false);
}

}  // namespace qelsession
