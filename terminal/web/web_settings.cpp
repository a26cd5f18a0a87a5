/*
 * Looks up one of two web domains in the profile, with a default each; any value but 1 means the
 * second.
 */
#include "qelweb/web_settings.h"

#include "qelshellcore/settings.h"

namespace qelweb {

std::string GetServiceDomain(int which) {
  using namespace qel::settings;
  return which == 1 ? qel::GetProfileString(kWebSiteSection, kDomain1, kDefaultDomain1)
                    : qel::GetProfileString(kWebSiteSection, kDomain2, kDefaultDomain2);
}

}  // namespace qelweb
