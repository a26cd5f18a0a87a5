// Bulletins ("i"): two streams, each opened and closed by its own letters.

#include "context.h"
#include "corlette/text_modes.h"

namespace corlette::messages {
namespace {

// Turns a bulletin's text into one tagQZIBulletin. The first character picks a row of kKinds, and
// that row's gate tests or changes its stream's open flag before the body is copied, converted and
// sent. The flags live in the decoder's BulletinStates, so an opening letter in one frame lets
// through the texts of later ones until a closing letter comes.
enum class Gate : std::uint8_t { kOpen, kClose, kNeedsOpen, kNeedsOpenThenClose, kNone };

struct BulletinKind {
  char letter;
  std::int32_t kind;
  bool second;  // the second stream, taken only when double-byte text is kept
  Gate gate;
};
constexpr BulletinKind kKinds[] = {
    {'C', 0, false, Gate::kClose},     {'E', 1, false, Gate::kOpen}, {'G', 2, false, Gate::kNeedsOpen},
    {'I', 3, false, Gate::kNeedsOpenThenClose}, {'B', 4, true, Gate::kClose},  {'D', 5, true, Gate::kOpen},
    {'F', 6, true, Gate::kNeedsOpen},  {'H', 7, true, Gate::kNeedsOpenThenClose}, {'S', 0, false, Gate::kNone},
};

constexpr std::size_t kTextFrom = 5;

}  // namespace

void DecodeBulletin(const Context& c, std::string_view text) {
  if (text.size() < 6) return;
  const BulletinKind* kind = nullptr;
  for (const BulletinKind& k : kKinds) {
    if (k.letter == text[0]) kind = &k;
  }
  // In blank mode the second stream's letters return before the gate, so they neither open nor
  // close it.
  if (kind == nullptr || (kind->second && c.textMode == kTextBlank)) return;
  bool& open = kind->second ? c.bulletins->second : c.bulletins->first;
  switch (kind->gate) {
    case Gate::kOpen:
      open = true;
      break;
    case Gate::kClose:
      open = false;
      break;
    case Gate::kNeedsOpen:
      if (!open) return;
      break;
    case Gate::kNeedsOpenThenClose:
      if (!open) return;
      // Closed before the record goes out: this text passes, the next gated one needs a new
      // opening.
      open = false;
      break;
    case Gate::kNone:
      break;
  }
  tagQZIBulletin b{};
  b.kind = kind->kind;
  if (kind->letter == 'S') {
    CopyField(b.reference, text.substr(1, 4));
    CopyField(b.code, "   *");
  } else {
    CopyField(b.code, text.substr(1, 4));
  }
  // The body starts at offset 5, so the shortest text let in, 6 bytes, has a body of 1; a long one
  // is cut.
  const std::size_t length = std::min(text.size() - kTextFrom, static_cast<std::size_t>(kRecordTextBytes - 1));
  if (length == 0) return;
  std::memcpy(b.text, text.data() + kTextFrom, length);
  ConvertText(std::span<char>(b.text, length), c.textMode);
  c.emit(FU_BULLETIN, &b);
}

}  // namespace corlette::messages
