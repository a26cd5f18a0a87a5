/*
 * Builds the request texts for subscription changes and the keys that name pages.
 * SubscriptionTexts packs fixed-width codes behind a repeated head of kind and padded user id,
 * starting a new text whenever the next entry might not fit, and counts the entries in each text
 * so a sender knows what went out.
 */
#include "qelsession/subscription_requests.h"

#include "feedsession/session_texts.h"

namespace qelsession {

std::vector<RequestText> SubscriptionTexts(std::string_view kind, std::string_view user, std::string_view removals,
                                           std::string_view additions, std::size_t codeSize) {
  const std::string head = std::string(kind) + feedsession::PaddedAccountField(user);
  std::vector<RequestText> texts;
  RequestText current{head};
  const auto append = [&](std::string_view codes, char sign, int RequestText::*counter) {
    // A trailing piece shorter than `codeSize` is ignored. `codeSize` must be above 0 for the loop
    // to advance.
    for (std::size_t at = 0; at + codeSize <= codes.size(); at += codeSize) {
      // The cut tests the page entry's width for every kind.
      if (current.text.size() + kPageKeySize + 1 >= kRequestTextLimit) {
        // The head takes 3 + 16 = 19 bytes. After 80 page entries of 6 bytes the text has 499, and
        // 499 + 6 reaches 505, so it is cut; 96 quote entries of 5 bytes also make 499.
        texts.push_back(std::move(current));
        current = RequestText{head};
      }
      current.text += sign;
      current.text += codes.substr(at, codeSize);
      ++(current.*counter);
    }
  };
  append(removals, '-', &RequestText::removals);
  append(additions, '+', &RequestText::additions);
  // With no codes at all the result is empty, not a text holding only the head.
  if (current.removals + current.additions > 0) texts.push_back(std::move(current));
  return texts;
}

std::string PageKey(std::string_view code, int segment, int pageKind) {
  if (pageKind == kSegmentedPageKind && (segment < 0 || segment > 9)) return {};
  // The code is cut or blank padded to 4 characters: "AB" with segment 3 gives "AB  3" for kind 3
  // and "AB  0" for any other kind.
  std::string key(code.substr(0, kQuoteCodeSize));
  key.resize(kQuoteCodeSize, ' ');
  key += static_cast<char>('0' + (pageKind == kSegmentedPageKind ? segment : 0));
  return key;
}

}  // namespace qelsession
