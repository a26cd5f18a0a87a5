#pragma once

#include "notifier.h"
#include "platform/window_messages.h"

namespace tessary {

// The notification window: WM_QUOTEINSTANT sent to it synchronously. The
// store runs while the window exists.
class WindowSink : public NotifySink {
 public:
  explicit WindowSink(platform::HWND window) : m_hwnd(window) {}
  bool IsAlive() const override { return platform::IsWindow(m_hwnd); }
  void Send(std::uint32_t code, std::intptr_t record) override;

 private:
  platform::HWND m_hwnd;
};

}  // namespace tessary
