#pragma once

// The header lines the service's own web pages get while the user is logged
// in: the protocol version, the user id and a digest of the password. Only
// https pages whose host is one of the service's two domains, or below one,
// qualify; the digest is reversible, so it must never go anywhere else.

#include <QUrl>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"

namespace qel {
class CPageData;
}

namespace qelweb {

inline constexpr char kProtocolVersion[] = "0210";  // the login request's
inline constexpr int kFieldWidth = 16;             // user id and password, padded with blanks

struct HeaderLine {
  std::string name;
  std::string value;
  bool operator==(const HeaderLine&) const = default;
};

// https, no user info, and the host equal to a domain or ending in "." and
// it (both compared in lower case). Empty domains match nothing.
QZ_EXPORT bool IsServicePage(const QUrl& address, std::string_view domain1, std::string_view domain2);

// The digest of the password blank-padded to 16 characters: each byte
// rotated left within 8 bits, printed as "%d&".
QZ_EXPORT std::string MakePasswordDigest(std::string_view password);

// "QELVersion", "QELUser" (the id without trailing blanks, as HTTP would
// leave it) and "QELDigest"; none for an empty id, an id or password longer
// than 16 characters or holding a control character.
QZ_EXPORT std::optional<std::vector<HeaderLine>> MakeServiceHeaders(std::string_view userId,
                                                                     std::string_view password);

// The page whose connection data the headers carry (the price board's);
// set by whoever owns it, null when there is none.
using PageSource = std::function<const qel::CPageData*()>;
QZ_EXPORT void SetWebPageSource(PageSource source);

// What a navigation to the address carries: the headers while the session
// host says logged in, the address is a service page (domains from the
// settings file) and the page has usable credentials; else nothing.
QZ_EXPORT std::vector<HeaderLine> ServiceHeadersFor(const QUrl& address);

}  // namespace qelweb
