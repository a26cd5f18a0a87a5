#pragma once

#include <string>
#include <string_view>

namespace folvane {

// An item name without the white space around it.
inline std::string TrimName(std::string_view name) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  std::size_t first = name.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  std::size_t last = name.find_last_not_of(kSpace);
  return std::string(name.substr(first, last - first + 1));
}

}  // namespace folvane
