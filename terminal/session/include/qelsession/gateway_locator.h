#pragma once

// Asks a gateway host for the address of a feed server: "VQM1" with the
// user id out on port 6801, "VQM2" with the same id and an IPv4 address
// back. The exchange runs in a thread of its own, which reports each step
// to the owner's window as a posted WM_GATEWAYSTATE: wParam the code,
// lParam the turn's attempt id.
//
// Reports of a turn that is over still reach the queue (a Stop posts the
// turn's code 1 before it returns, and earlier reports may wait behind
// it): the owner drops every report for which IsCurrent(lParam) is false.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/export.h"
#include "platform/window_messages.h"

namespace qelsession {

inline constexpr platform::UINT WM_GATEWAYSTATE = 0x466;
inline constexpr std::uint16_t kGatewayPort = 6801;

// WM_GATEWAYSTATE codes of the locator.
enum GatewayCode : platform::WPARAM {
  kGatewayFound = 0,       // the address is in Address()
  kGatewayFailed = 1,      // the gateway failed, or the locator was stopped
  kExchangeFailed = 2,     // one exchange failed; another follows after a pause
  kPauseEnded = 3,
  kWaitingForAnswer = 4,
  kConnectingGateway = 5,
};

inline constexpr int kGatewayRounds = 5;

struct GatewayTimeouts {
  std::chrono::milliseconds io{125000};   // the connect, the request written, the reply read, each
  std::chrono::milliseconds pause{500};   // before each exchange and after a failed one
};

class QZ_EXPORT CGatewayLocator {
 public:
  CGatewayLocator();
  ~CGatewayLocator();  // stops a running turn
  CGatewayLocator(const CGatewayLocator&) = delete;
  CGatewayLocator& operator=(const CGatewayLocator&) = delete;

  // A new turn on `host` for `user` (blank padded or cut to 16), reporting
  // to `notify`. A running turn is stopped first. False when no thread
  // could be made.
  bool Start(platform::HWND notify, std::string_view host, std::string_view user);
  // Ends the turn promptly in every phase: a pending name lookup is left to
  // finish on its own, a connect or exchange under way fails. Waits for the
  // thread; afterwards no report of the turn is current.
  void Stop();

  // The current turn's id, 0 when none runs.
  platform::LPARAM Attempt() const { return m_attempt; }
  bool IsCurrent(platform::LPARAM attempt) const { return attempt != 0 && attempt == m_attempt; }
  // The worker has not ended yet.
  bool Running() const;

  // The feed server's address as dotted decimal text, after report 0.
  std::string Address() const;

  // Tests shorten the limits and move the port.
  void SetTimeouts(GatewayTimeouts timeouts) { m_timeouts = timeouts; }
  void SetPort(std::uint16_t port) { m_port = port; }

  struct Turn;

 private:
  GatewayTimeouts m_timeouts;
  std::uint16_t m_port = kGatewayPort;
  platform::LPARAM m_attempt = 0;
  platform::LPARAM m_lastAttempt = 0;
  std::shared_ptr<Turn> m_turn;
  std::thread m_thread;
};

// The 22 bytes of a request: "VQM1", u16 16 little-endian, the padded id.
QZ_EXPORT std::string GatewayRequest(std::string_view user);
// The address of a 26-byte reply to `request`, or empty: the id must be
// the request's and the address not 0.
QZ_EXPORT std::string GatewayReplyAddress(std::string_view request, std::string_view reply);

}  // namespace qelsession
