#pragma once

// The main frame's subscriptions without its windows: the page list (5
// pages stay subscribed on the server, shown or not) and the quote list,
// their flushes to the feed server and the request states. The frame owns
// one, checks codes against the store before adding them, gives the store
// and board steps as hooks, and calls OnTimer from its 250 ms timer.

#include <functional>
#include <string>
#include <string_view>

#include "platform/export.h"
#include "qelsession/subscription_list.h"

namespace qelsession {

inline constexpr int kCachedPages = 5;

struct SubscriptionHooks {
  // One request text to the server; true when its frame was taken whole.
  std::function<bool(std::string_view text)> send;
  // After a page key or quote code went to state 1: the store's record is
  // cleared and the board told.
  std::function<void(std::string_view key)> pageRequested;
  std::function<void(std::string_view code)> quoteRequested;
  // The menu bar's activity indicator.
  std::function<void(bool on)> indicator;
};

class QZ_EXPORT CSubscriptions {
 public:
  CSubscriptions() : m_pages(kCachedPages), m_quotes(0) {}

  void SetHooks(SubscriptionHooks hooks) { m_hooks = std::move(hooks); }
  void SetUser(std::string_view user) { m_user = std::string(user); }
  // Flushes go out only while logged in.
  void SetLoggedIn(bool loggedIn) { m_loggedIn = loggedIn; }
  bool LoggedIn() const { return m_loggedIn; }

  CSubscriptionList& Pages() { return m_pages; }
  CSubscriptionList& Quotes() { return m_quotes; }

  // A page key added, then a page flush.
  bool SubscribePage(std::string_view key);
  // The removal goes out with a later flush that adds a page.
  bool UnsubscribePage(std::string_view key) { return m_pages.Release(key); }
  // The page asked for again, removal then addition; only for an active key
  // while logged in.
  bool ResubscribePage(std::string_view key);

  // While batching, SubscribeQuote only registers; ending the batch flushes.
  void SetQuoteBatch(bool batch);
  bool SubscribeQuote(std::string_view code);
  // True when a reference was dropped, so the store's lock goes with it.
  bool UnsubscribeQuote(std::string_view code) { return m_quotes.Release(code); }
  bool ResubscribeQuote(std::string_view code);

  // "HPT" texts; true when everything, or nothing, was to be sent.
  bool SendTickRequest(std::string_view additions, std::string_view removals);

  // New pages with the removals beyond the limit; nothing without a new
  // page. What went out in frames taken counts as sent.
  void FlushPages();
  // New quotes and every pending removal.
  void FlushQuotes();
  // Every entry requested afresh; the frame adds the panes' tick requests.
  void AfterLogin();
  // The frame's 250 ms timer: both flushes every second tick while logged in.
  void OnTimer();

  // Full data came: state 2; the indicator goes off once everything came
  // and `downloadsPending` is false.
  void OnPageRows(std::string_view key, bool downloadsPending = false);
  void OnFullQuote(std::string_view code, bool downloadsPending = false);
  bool AllDataReceived() const;
  void TestIndicator(bool downloadsPending);

 private:
  // Sends the texts in order until one is not taken; the entries of the
  // texts taken, of each sort.
  struct Sent {
    int removals = 0;
    int additions = 0;
  };
  Sent SendTexts(std::string_view kind, std::string_view removals, std::string_view additions, std::size_t codeSize);
  bool SendOne(std::string_view kind, char sign, std::string_view code, std::size_t codeSize);
  void Indicator(bool on);

  CSubscriptionList m_pages;
  CSubscriptionList m_quotes;
  SubscriptionHooks m_hooks;
  std::string m_user;
  bool m_loggedIn = false;
  bool m_batch = false;
  unsigned m_ticks = 0;
};

}  // namespace qelsession
