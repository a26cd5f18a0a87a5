#pragma once

// A number that is the whole text as from_chars reads it: no blanks, no sign
// on an unsigned type, nothing after the digits, within the type's range.

#include <charconv>
#include <string_view>

namespace feedsim {

template <class T>
bool WholeNumber(std::string_view text, T& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc{} && end == text.data() + text.size();
}

}  // namespace feedsim
