// The main frame's subscriptions: what the panes ask for through the
// session host, checked against the store, and the data that answers them.
#include <string>
#include "qelapp/main_frame.h"
#include "qelhistdata/hist_data_manager.h"
#include "qelboardcore/page_data.h"
#include "qelsession/subscription_requests.h"
#include "tessary/notify.h"
#include "tessary/quote_record.h"
#include "tessary/tessary.h"

namespace qelapp {

using namespace platform;

namespace {

// Width of one entry in a packed code list. Entries stand back to back without a separator, so
// entry i starts at i * kCode.
constexpr std::size_t kCode = qelsession::kQuoteCodeSize;
// Smallest count in a page-rows notice that is taken as an answer: 80 passes, 79 is ignored.
constexpr int kWholeRow = 80;

// Copies kCode characters whatever they are, so the list needs (index + 1) * kCode readable bytes
// but no terminator.
std::string CodeAt(const char* codes, int index) { return std::string(codes + index * kCode, kCode); }

const tagQZIQuoteSymbol* KnownQuote(const std::string& code) { return TessaryGetQuoteSymbol(code.c_str()); }

// The codes of `count` that the store knows, run together.
std::string KnownCodes(const char* codes, int count) {
  std::string known;
  for (int i = 0; codes != nullptr && i < count; ++i) {
    const std::string code = CodeAt(codes, i);
    if (KnownQuote(code)) known += code;
  }
  return known;
}

}  // namespace

// The hooks keep a plain pointer to the frame, so they may be called only while it lives.
void CMainFrame::InitSubscriptionHooks() {
  qelsession::SubscriptionHooks hooks;
  hooks.send = [this](std::string_view text) { return m_session.Handle() > 0 && m_session.SendRequest(text); };
  hooks.pageRequested = [this](std::string_view key) {
    const std::string code(key.substr(0, kCode));
    // The segment is the single digit right after the page code, so '3' gives 3. The key must be
    // longer than kCode, as this index is not checked.
    const int segment = key[kCode] - '0';
    // The store comes before the board, so a pane that reads the page on the notice does not find
    // the old rows.
    TessaryClearPage(code.c_str(), segment);
    NotifyBoardPageRead(code.c_str(), segment);
  };
  hooks.quoteRequested = [this](std::string_view code) {
    const std::string text(code);
    TessaryClearQuoteRec(text.c_str());
    NotifyBoardQuoteReset(text.c_str());
  };
  hooks.indicator = [this](bool on) { SetIndicatorOn(on); };
  m_subscriptions.SetHooks(std::move(hooks));
}

// An empty string means a null or unknown page code, and callers test for it. The page kind in the
// key comes from the store, so it can't be built for a page the store lacks.
std::string CMainFrame::PageKeyOf(const char* pageCode, int segment) const {
  if (pageCode == nullptr) return {};
  const std::string code(pageCode, ::strnlen(pageCode, kCode));
  const tagQZIPageSymbol* page = TessaryGetPageSymbol(code.c_str());
  return page ? qelsession::PageKey(code, segment, page->pageKind) : std::string();
}

BOOL CMainFrame::SubscribePage(const char* pageCode, int segment) {
  if (m_bServiceStopped) return FALSE;
  const std::string key = PageKeyOf(pageCode, segment);
  return !key.empty() && m_subscriptions.SubscribePage(key);
}

BOOL CMainFrame::UnsubscribePage(const char* pageCode, int segment) {
  if (m_bServiceStopped) return FALSE;
  const std::string key = PageKeyOf(pageCode, segment);
  return !key.empty() && m_subscriptions.UnsubscribePage(key);
}

BOOL CMainFrame::ResubscribePage(const char* pageCode, int segment) {
  if (m_bServiceStopped) return FALSE;
  const std::string key = PageKeyOf(pageCode, segment);
  return !key.empty() && m_subscriptions.ResubscribePage(key);
}

void CMainFrame::SetQuoteBatch(BOOL batch) {
  if (m_bServiceStopped) return;
  // Remembered here so that SubscribeQuotes, which turns batching on for its own loop, does not
  // end a batch its caller opened.
  m_bQuoteBatch = batch;
  m_subscriptions.SetQuoteBatch(batch != FALSE);
}

void CMainFrame::SubscribeQuotes(const char* codes, int count) {
  if (m_bServiceStopped || codes == nullptr) return;
  // One flush for all of them unless a batch runs.
  m_subscriptions.SetQuoteBatch(true);
  for (int i = 0; i < count; ++i) {
    const std::string code = CodeAt(codes, i);
    const tagQZIQuoteSymbol* symbol = KnownQuote(code);
    if (!symbol) continue;
    tagQZIQuoteRec* live = nullptr;
    m_subscriptions.SubscribeQuote(code);
    // The lock is what counts here, not the record pointer. One is taken for each known code in
    // the list, and UnsubscribeQuotes gives it back.
    TessaryLockQuoteRec(symbol, &live);
  }
  if (!m_bQuoteBatch) m_subscriptions.SetQuoteBatch(false);
}

void CMainFrame::UnsubscribeQuotes(const char* codes, int count) {
  if (m_bServiceStopped || codes == nullptr) return;
  for (int i = 0; i < count; ++i) {
    const std::string code = CodeAt(codes, i);
    const tagQZIQuoteSymbol* symbol = KnownQuote(code);
    // Only a reference dropped gives its lock back: another holder keeps the record.
    if (symbol && m_subscriptions.UnsubscribeQuote(code)) TessaryUnlockQuoteRec(symbol);
  }
}

// Stops at the first known code that is not held, with the earlier ones already asked for again.
// For A, B, C with B not held, A is requested, C is not, and the indicator is left alone. An empty
// list just turns the indicator on.
BOOL CMainFrame::ResubscribeQuotes(const char* codes, int count) {
  if (m_bServiceStopped) return FALSE;
  if (count >= 1) {
    for (int i = 0; codes != nullptr && i < count; ++i) {
      const std::string code = CodeAt(codes, i);
      if (!KnownQuote(code)) continue;
      if (!m_bLoggedIn || !m_subscriptions.Quotes().Contains(code)) return FALSE;
      m_subscriptions.ResubscribeQuote(code);
    }
  }
  SetIndicatorOn(TRUE);
  return TRUE;
}

BOOL CMainFrame::SendTickRequest(const char* additions, int addCount, const char* removals, int removeCount) {
  if (m_bServiceStopped) return FALSE;
  const std::string added = KnownCodes(additions, addCount);
  const std::string removed = KnownCodes(removals, removeCount);
  // Nothing left to ask for is a success even before login, so this test has to precede the login
  // check.
  if (added.empty() && removed.empty()) return TRUE;
  if (!m_bLoggedIn) return FALSE;
  return m_subscriptions.SendTickRequest(added, removed);
}

// m_bLoggedIn must be true by the time the loop runs, or SendTickRequest turns its requests down.
void CMainFrame::AfterLogin() {
  if (m_pHistory) m_pHistory->Enable(true);
  m_subscriptions.SetLoggedIn(true);
  m_subscriptions.AfterLogin();
  // Today's ticks of every chart, time-and-sales and histogram pane.
  if (qel::CPageData* page = GetConnectionPage()) {
    for (int i = 0; i < page->GetPaneCount(); ++i) {
      const qel::CPaneData* pane = page->GetPane(i);
      // This is a range test, so the numeric order of the modes matters: a new mode placed between
      // these two would get ticks as well.
      if (!pane || pane->m_mode < qel::kPriceVolumeMode || pane->m_mode > qel::kPriceVolumeHistogramMode) continue;
      std::string code(pane->m_symbol, ::strnlen(pane->m_symbol, kCode));
      // CodeAt reads a full kCode characters, so a shorter symbol is padded with blanks to keep
      // that read inside the string.
      code.resize(kCode, ' ');
      SendTickRequest(code.c_str(), 1, nullptr, 0);
    }
  }
}

// The code decides which structure the record points to, so each cast must stay under its own
// test.
void CMainFrame::OnQuoteInstant(WPARAM code, LPARAM record) {
  if (record == 0) return;
  if (code == QIN_PAGEROWS) {
    const auto* rows = reinterpret_cast<const tagQZIPageRowsNotify*>(record);
    if (rows->page && rows->count >= kWholeRow) {
      const std::string id(rows->page->id, ::strnlen(rows->page->id, kCode));
      m_subscriptions.OnPageRows(qelsession::PageKey(id, rows->segment, rows->page->pageKind),
                                 m_pHistory && m_pHistory->IsDownloadPending());
    }
  } else if (code == QIN_QUOTE) {
    const auto* quote = reinterpret_cast<const tagQZIQuoteNotify*>(record);
    // A notice with only part of the mask set is an ordinary update and does not count as the
    // answer to a request.
    if (quote->symbol && quote->mask == kQuoteMaskAll)
      m_subscriptions.OnFullQuote(std::string(quote->symbol->code, kCode), m_pHistory && m_pHistory->IsDownloadPending());
  }
}

}  // namespace qelapp
