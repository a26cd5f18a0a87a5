#pragma once

// The service's web site in the settings file: its home page and its two
// domains.

#include <string>

#include "platform/export.h"

namespace qel {

namespace settings {
inline constexpr char kWebSiteSection[] = "WebSite";
inline constexpr char kHomeKey[] = "Home";
inline constexpr char kDomain1[] = "Domain1";
inline constexpr char kDomain2[] = "Domain2";
inline constexpr char kDefaultHomePage[] = "https://www.qel.invalid/";
inline constexpr char kDefaultDomain1[] = "qel.invalid";
inline constexpr char kDefaultDomain2[] = "qelweb.invalid";
}  // namespace settings

QZ_EXPORT std::string GetHomePageAddress();

}  // namespace qel

namespace qelweb {
QZ_EXPORT std::string GetServiceDomain(int which);  // 1 or 2
}  // namespace qelweb
