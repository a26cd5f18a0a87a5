/*
 * Builds the header lines that identify a logged-in user to the service's own pages.
 * ServiceHeadersFor tests the session, then the address, then the page data, and returns an empty
 * list at the first failure, so the password is read only for an address that qualified.
 * MakeServiceHeaders checks both fields, and MakePasswordDigest encodes the password by rotating
 * bits according to position. The page data comes from a callback kept by SetWebPageSource.
 */
#include "qelweb/service_headers.h"

#include <string.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "qelboardcore/page_data.h"
#include "qelshellcore/session_host.h"
#include "qelweb/web_settings.h"

namespace qelweb {

namespace {

// The digest's rotation counts; the service's web server uses the same four.
constexpr int kRotateStart = 3;
constexpr int kRotateStep = 2;
constexpr int kRotateBound = 8;
constexpr int kRotateRestart = 1;

bool HostIs(const QString& host, std::string_view domain) {
  if (domain.empty()) return false;
  const QString wanted = QString::fromUtf8(domain.data(), static_cast<qsizetype>(domain.size())).toLower();
  // The host must already be in lower case. The dot keeps out a longer name that merely ends in
  // the same letters.
  return host == wanted || host.endsWith(QLatin1Char('.') + wanted);
}

bool Printable(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, bytes above 0x7F are negative and would pass for control characters
    // without the cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

PageSource& Source() {
  static PageSource source;
  return source;
}

// A field of the page, up to its terminator.
std::string_view FieldText(const char* field, std::size_t size) {
  // A field filled to its last byte has no terminator; strnlen then stops at the size.
  return std::string_view(field, strnlen(field, size));
}

}  // namespace

bool IsServicePage(const QUrl& address, std::string_view domain1, std::string_view domain2) {
  if (!address.isValid() || address.scheme() != QLatin1String("https")) return false;
  if (!address.userInfo().isEmpty()) return false;
  const QString host = address.host(QUrl::FullyDecoded).toLower();
  if (host.isEmpty()) return false;
  return HostIs(host, domain1) || HostIs(host, domain2);
}

std::string MakePasswordDigest(std::string_view password) {
  std::array<unsigned char, kFieldWidth> padded;
  padded.fill(' ');
  std::memcpy(padded.data(), password.data(), std::min(password.size(), padded.size()));
  std::string digest;
  int count = kRotateStart;
  for (const unsigned char byte : padded) {
    // The count stays between 1 and 7, so both shifts are in range. 'A' is 65; rotated by 3 it
    // becomes 10 and adds "10&".
    const auto rotated = static_cast<unsigned char>((byte << count) | (byte >> (8 - count)));
    digest += std::to_string(rotated);
    digest += '&';
    count += kRotateStep;
    // The counts run 3, 5, 7, 1 and then repeat, as 9 reaches the bound.
    if (count >= kRotateBound) count = kRotateRestart;
  }
  // A plain memset on a buffer about to go could be optimized away; explicit_bzero is not.
  explicit_bzero(padded.data(), padded.size());
  return digest;
}

std::optional<std::vector<HeaderLine>> MakeServiceHeaders(std::string_view userId, std::string_view password) {
  // The length is tested with trailing blanks included, so 15 letters and 2 blanks are refused.
  if (userId.empty() || userId.size() > kFieldWidth || password.size() > kFieldWidth) return std::nullopt;
  if (!Printable(userId) || !Printable(password)) return std::nullopt;
  std::string_view id = userId;
  while (!id.empty() && id.back() == ' ') id.remove_suffix(1);
  if (id.empty()) return std::nullopt;
  return std::vector<HeaderLine>{{"QELVersion", kProtocolVersion},
                                 {"QELUser", std::string(id)},
                                 {"QELDigest", MakePasswordDigest(password)}};
}

void SetWebPageSource(PageSource source) { Source() = std::move(source); }

std::vector<HeaderLine> ServiceHeadersFor(const QUrl& address) {
  const qel::SessionHost* host = qel::GetSessionHost();
  if (!host || !host->IsLoggedIn()) return {};
  if (!IsServicePage(address, GetServiceDomain(1), GetServiceDomain(2))) return {};
  // The first call fetches the stored function, the second runs it; calling an empty std::function
  // would throw.
  const qel::CPageData* page = Source() ? Source()() : nullptr;
  if (!page) return {};
  // The clear password lives only in this buffer, wiped after use.
  std::array<char, qel::CPageData::kPasswordSize> password{};
  // One byte less than the buffer is copied, so the last zero stays as terminator.
  std::strncpy(password.data(), page->GetPassword(), password.size() - 1);
  std::optional<std::vector<HeaderLine>> headers =
      MakeServiceHeaders(FieldText(page->m_userId, sizeof page->m_userId), FieldText(password.data(), password.size()));
  explicit_bzero(password.data(), password.size());
  return headers ? std::move(*headers) : std::vector<HeaderLine>{};
}

}  // namespace qelweb
