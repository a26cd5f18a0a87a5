#pragma once
#include <string>
#include "platform/export.h"

namespace qelapp {

// What the main window's title depends on; the title changes only when one
// of the four changed.
struct TitleInputs {
  bool connecting = true;
  bool loggedIn = true;
  int minutesSinceLogin = -1;  // -1 when not logged in
  bool fiveMinuteMark = false; // the local minute is a multiple of 5
  friend bool operator==(const TitleInputs&, const TitleInputs&) = default;
};

// The inputs at `now` (seconds since 1970, read as local time) for a login
// at `loginTime`.
QZ_EXPORT TitleInputs CurrentTitleInputs(bool connecting, bool loggedIn, long long loginTime, long long now);

// "Velmont Tickora", the session's state and, on the five-minute marks, the
// disclaimer.
QZ_EXPORT std::string ComposeFrameTitle(const TitleInputs& inputs, const std::string& gatewayHost);

}  // namespace qelapp
