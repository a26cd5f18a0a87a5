#pragma once

// Windows as message targets: every window has a stable handle, receives
// posted messages in order on the thread that created it, sent messages
// synchronously, and timer ticks by id. A handle never comes back to life:
// once its window is gone, posting to it does nothing and returns false.

#include <cstdint>
#include <vector>

#include "platform/export.h"

namespace platform {

using HWND = std::uint32_t;  // 0 = no window
using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_USER = 0x0400;

class QZ_EXPORT MessageWindow {
 public:
  // Registers the window on the calling thread, which must run a Qt event loop
  // for posted messages and timers to arrive.
  explicit MessageWindow(HWND parent = 0);
  virtual ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  HWND GetSafeHwnd() const { return m_hwnd; }
  HWND GetParentHwnd() const;
  void SetParentHwnd(HWND parent);

  // Called on the window's own thread for every message it receives.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;

 protected:
  // Unregisters early, for a derived class that must stop receiving before its
  // members go; the destructor does it otherwise.
  void DestroyHandle();

 private:
  HWND m_hwnd;
};

QZ_EXPORT bool IsWindow(HWND hwnd);
// Queues the message for the window's thread; FIFO per window from any thread.
QZ_EXPORT bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Delivers at once on the window's thread (blocking when called from another
// thread); 0 when the window is gone.
QZ_EXPORT LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Sends to every descendant, parents before their children, in creation order.
QZ_EXPORT void SendMessageToDescendants(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool deep = true);
QZ_EXPORT std::vector<HWND> GetChildWindows(HWND hwnd);

// WM_TIMER with wParam = id every `elapse` ms; a second SetTimer with the same
// id restarts it. Returns the id, or 0 when the window is gone or lives on
// another thread.
QZ_EXPORT UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs);
QZ_EXPORT bool KillTimer(HWND hwnd, UINT id);

}  // namespace platform
