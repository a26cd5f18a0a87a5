/*
 * Makes the main window's title in two steps: session state and clock are reduced to a small
 * comparable value, then the text is composed from it. A caller can compare two such values and
 * skip the composing when they are equal.
 */
#include "qelapp/frame_title.h"
#include <cstdio>
#include <ctime>
#include "platform/string_table.h"
#include "qelapp/app_strings.h"

namespace qelapp {

TitleInputs CurrentTitleInputs(bool connecting, bool loggedIn, long long loginTime, long long now) {
  TitleInputs inputs;
  inputs.connecting = connecting;
  inputs.loggedIn = loggedIn;
  inputs.minutesSinceLogin = loggedIn ? static_cast<int>((now - loginTime) / 60) : -1;
  std::time_t when = static_cast<std::time_t>(now);
  std::tm local{};
  localtime_r(&when, &local);
  inputs.fiveMinuteMark = local.tm_min % 5 == 0;
  return inputs;
}

std::string ComposeFrameTitle(const TitleInputs& inputs, const std::string& gatewayHost) {
  const auto text = [](std::uint32_t id) { return platform::ProgramModule().LoadString(id); };
  std::string title = text(kStrAppTitle);
  if (inputs.connecting) {
    title += " - " + text(kStrConnecting);
  } else if (inputs.loggedIn) {
    // A login time ahead of the clock counts as 0. Hours don't wrap at 24: 125 minutes show as
    // 02:05, 1500 as 25:00.
    const int minutes = inputs.minutesSinceLogin < 0 ? 0 : inputs.minutesSinceLogin;
    char gateway[300];
    std::snprintf(gateway, sizeof gateway, "[Gateway=%s %s %02d:%02d]", gatewayHost.c_str(),
                  text(kStrConnectingTime).c_str(), minutes / 60, minutes % 60);
    title += " - ";
    title += gateway;
  }
  if (inputs.fiveMinuteMark && !inputs.connecting) title += text(kStrDisclaimer);
  return title;
}

}  // namespace qelapp
