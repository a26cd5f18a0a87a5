/*
 * Builds the fixed-width login and logout texts and checks account fields. The builders pad or cut
 * without validating, so a caller that wants bad input refused has to call the validity checks
 * first.
 */
#include "feedsession/session_texts.h"

#include <algorithm>

namespace feedsession {

namespace {

bool IsPrintableAscii(std::string_view text) {
  // Bytes from 0x80 up fail whether char is signed or not: they are either negative or above 0x7E.
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

}  // namespace

bool IsValidUserId(std::string_view user) {
  // The last condition rejects both an empty id and one made of blanks only.
  return user.size() <= kAccountFieldSize && IsPrintableAscii(user) &&
         user.find_first_not_of(' ') != std::string_view::npos;
}

bool IsValidPassword(std::string_view password) {
  return password.size() <= kAccountFieldSize && IsPrintableAscii(password);
}

std::string PaddedAccountField(std::string_view text) {
  std::string padded(text.substr(0, kAccountFieldSize));
  padded.resize(kAccountFieldSize, ' ');
  return padded;
}

std::string LoginText(std::string_view user, std::string_view password) {
  std::string text = "HPa";
  text += kProtocolVersion;
  text += PaddedAccountField(user);
  text += PaddedAccountField(password);
  return text;
}

std::string LogoutText(std::string_view user) { return "HP2" + PaddedAccountField(user); }

}  // namespace feedsession
