#pragma once

// The subscription request texts: "HP4" (pages), "HP9" (quotes) and "HPT"
// (today's ticks), each the kind, the user id and entries of "-" or "+" and
// a code, removals first. A text is cut before an entry would bring it to
// 505 bytes or more, so a frame holds at most 96 quotes or 80 pages.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"

namespace qelsession {

inline constexpr std::string_view kPageRequest = "HP4";
inline constexpr std::string_view kQuoteRequest = "HP9";
inline constexpr std::string_view kTickRequest = "HPT";
inline constexpr std::size_t kQuoteCodeSize = 4;
inline constexpr std::size_t kPageKeySize = 5;
inline constexpr std::size_t kRequestTextLimit = 505;
inline constexpr int kSegmentedPageKind = 3;

struct RequestText {
  std::string text;
  int removals = 0;   // entries of each sort in this text
  int additions = 0;
};

// `removals` and `additions` are codes of `codeSize` characters each, run
// together.
QZ_EXPORT std::vector<RequestText> SubscriptionTexts(std::string_view kind, std::string_view user,
                                                     std::string_view removals, std::string_view additions,
                                                     std::size_t codeSize);

// A page's key: its 4-character code and the segment digit, which only
// segmented pages (kind 3) keep; every other page is keyed with 0. Empty
// for a segment of a segmented page that one digit cannot hold.
QZ_EXPORT std::string PageKey(std::string_view code, int segment, int pageKind);

}  // namespace qelsession
