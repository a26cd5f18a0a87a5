#pragma once

// What the terminal's windows ask of the main frame's live session: quote and
// page subscriptions, tick requests and whether it is logged in. The main
// frame implements it and registers itself while it exists; panes, the
// portfolio and the bars ask through GetSessionHost(), which is null while
// no main frame runs (a pane then subscribes nothing).

#include "platform/bool.h"
#include "platform/export.h"
#include "platform/window_messages.h"
#include "qelshellcore/port_holding.h"

class CQZFlashManager;

namespace qel {

// The main frame's notice to every window that the data service stops
// (wParam 0: the store's symbols are about to go, so nothing may keep a
// pointer into them) or runs again (1: symbols are looked up afresh; a
// symbol database reload gives new ones).
inline constexpr platform::UINT WM_DATASERVICE = 0x46E;

class QZ_EXPORT SessionHost : public QuoteSubscriber {
 public:
  // Quote codes are packed 4 characters each (QuoteSubscriber).
  virtual void SetQuoteBatch(BOOL batch) = 0;
  virtual BOOL ResubscribeQuotes(const char* codes, int count) = 0;
  // A 4-character page code and its segment (0 for pages not segmented).
  virtual BOOL SubscribePage(const char* pageCode, int segment) = 0;
  virtual BOOL UnsubscribePage(const char* pageCode, int segment) = 0;
  virtual BOOL ResubscribePage(const char* pageCode, int segment) = 0;
  // "HPT": today's ticks of the added codes; TRUE when nothing was to be sent.
  virtual BOOL SendTickRequest(const char* additions, int addCount, const char* removals, int removeCount) = 0;
  virtual BOOL IsLoggedIn() const = 0;
  // The data service is stopped: live windows draw nothing.
  virtual BOOL IsServiceStopped() const { return FALSE; }
  // The program's cell flashing, whose two-second ends the main frame's timer
  // checks; null where nothing flashes.
  virtual CQZFlashManager* GetFlashManager() { return nullptr; }

 protected:
  ~SessionHost() = default;
};

QZ_EXPORT SessionHost* GetSessionHost();
// The main frame on creation, null when it goes; tests set their own.
QZ_EXPORT void SetSessionHost(SessionHost* host);

}  // namespace qel
