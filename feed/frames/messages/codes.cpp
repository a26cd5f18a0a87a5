// Exchanges, three-character codes and page groups ("e", "?"), and the
// states of items ("d").

#include "context.h"
#include "corlette/text_modes.h"

namespace corlette::messages {
namespace {

// Splits text into codes, named codes or item states and sends a record for each entry it accepts.
// DecodeCodes and DecodeNames look letters up in kCodeKinds and share SendCode, which picks the
// record's shape from the row's type. DecodeItemStates reads a group code once, then five-byte
// entries whose last letter StateOf turns into a record type and two values.
struct CodeKind {
  char letter;
  std::size_t length;
  FrameUpdateType type;
};
constexpr CodeKind kCodeKinds[] = {
    {'X', 4, FU_ADDEXCHANGE}, {'N', 3, FU_ADDCODE3},    {'G', 4, FU_ADDPAGEGROUP},
    {'Y', 4, FU_DELEXCHANGE}, {'M', 3, FU_DELCODE3},    {'H', 4, FU_DELPAGEGROUP},
};
constexpr std::size_t kNamedKinds = 3;  // the first three carry names in "?"
constexpr std::size_t kNameLength = 32;

const CodeKind* KindOf(char letter, std::size_t kinds) {
  for (std::size_t i = 0; i < kinds; ++i) {
    if (kCodeKinds[i].letter == letter) return &kCodeKinds[i];
  }
  return nullptr;
}

std::size_t NextBlank(std::string_view text, std::size_t at) {
  const std::size_t blank = text.find(' ', at);
  return blank == std::string_view::npos ? text.size() : blank;
}

// The code (and name) as the type's record has it.
void SendCode(const Context& c, const CodeKind& kind, std::string_view code, std::string_view name) {
  if (kind.type == FU_ADDCODE3) {
    tagQZINamedCode3 r{};
    CopyField(r.code, code);
    CopyField(r.name, name);
    // DecodeCodes passes an empty name; the field then stays zeroed and ConvertText stops at its
    // first byte.
    ConvertText(std::span<char>(r.name, kNameLength), c.textMode);
    c.emit(kind.type, &r);
  } else if (kind.type == FU_ADDEXCHANGE || kind.type == FU_ADDPAGEGROUP) {
    tagQZINamedCode r{};
    CopyField(r.code, code);
    CopyField(r.name, name);
    ConvertText(std::span<char>(r.name, kNameLength), c.textMode);
    c.emit(kind.type, &r);
  } else {
    // A three-character code keeps a final 0 here, but a four-character one fills r and leaves
    // none.
    char r[4] = {};
    std::memcpy(r, code.data(), kind.length);
    c.emit(kind.type, r);
  }
}

struct ItemState {
  FrameUpdateType type;
  std::int32_t first, second;
};

// "N" and "Y": the whole group, a 3-character code, or an item.
std::optional<ItemState> OnOffState(std::string_view item, bool on) {
  // Tested before the fourth character is looked at, or "****" would fall to the default case and
  // go out as a single item.
  if (item == "****") return ItemState{FU_STATUSALL, on ? 3 : 0, 0};
  if (item[0] == '@') return std::nullopt;
  // The fourth character tells a code from an item: "ABC#" with 'Y' gives code "ABC" and states 2,
  // 2, with 'N' 2, 0; "ABCD" is an item with 3, 3 or 3, 0.
  switch (item[3]) {
    case '#':
      return ItemState{FU_STATUSCODE3, 2, on ? 2 : 0};
    case '$':
      return ItemState{FU_STATUSCODE3, 3, on ? 3 : 0};
    case '?':
      return ItemState{FU_STATUSCODE3, 1, on ? 1 : 0};
    default:
      return ItemState{FU_STATUSCODE, 3, on ? 3 : 0};
  }
}

std::optional<ItemState> StateOf(std::string_view item, char letter) {
  switch (letter) {
    case 'M': case 'D': case 'W': case 'm': return ItemState{FU_STATUSCODE, 2, 2};
    case 'T': return ItemState{FU_STATUSCODE, 1, 1};
    case 'I': return ItemState{FU_STATUSFLAG, 3, 0};
    case 'J': return ItemState{FU_STATUSFLAG, 0, 0};
    case 'K': return ItemState{FU_STATUSFLAG, 3, 1};
    case 'L': return ItemState{FU_STATUSFLAG, 0, 1};
    case 'N': return OnOffState(item, false);
    case 'Y': return OnOffState(item, true);
    default: return std::nullopt;
  }
}

}  // namespace

void DecodeCodes(const Context& c, std::string_view text) {
  if (text.size() < 4) return;
  std::size_t at = 0;
  while (at < text.size()) {
    if (IsBlank(text[at])) {
      ++at;
      continue;
    }
    const CodeKind* kind = KindOf(text[at], std::size(kCodeKinds));
    const std::size_t end = NextBlank(text, at);
    // The code must end before the next blank: "XABC" has three characters after a letter that
    // needs four, so the whole word is skipped.
    if (kind == nullptr || end - at - 1 < kind->length) {
      at = end;
      continue;
    }
    SendCode(c, *kind, text.substr(at + 1, kind->length), {});
    // Moves by the code's length, not to the blank, so entries may touch: "NABCNDEF" sends ABC and
    // then DEF.
    at += 1 + kind->length;
  }
}

void DecodeNames(const Context& c, std::string_view text) {
  // The shortest entry is 36 bytes: 'N', a code of 3 and a name of 32.
  if (text.size() < 36) return;
  std::size_t at = 0;
  while (at < text.size()) {
    if (IsBlank(text[at])) {
      ++at;
      continue;
    }
    // Only the naming rows are searched, so 'Y', 'M' and 'H' count as unknown here and their word
    // is skipped.
    const CodeKind* kind = KindOf(text[at], kNamedKinds);
    if (kind == nullptr) {
      at = NextBlank(text, at);
      continue;
    }
    // Names are fixed in width and may hold blanks, so the check runs against the whole text; a
    // cut entry ends the parse.
    if (text.size() - at - 1 < kind->length + kNameLength) return;
    SendCode(c, *kind, text.substr(at + 1, kind->length), text.substr(at + 1 + kind->length, kNameLength));
    at += 1 + kind->length + kNameLength;
  }
}

void DecodeItemStates(const Context& c, std::string_view text) {
  if (text.size() < 9) return;
  const std::string_view group = text.substr(0, 4);
  std::size_t at = 4;
  while (true) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    // `at` never passes the end, because it grows by 5 only after this check; the unsigned
    // subtraction cannot wrap.
    if (text.size() - at < 5) return;
    const std::string_view item = text.substr(at, 4);
    const auto state = StateOf(item, text[at + 4]);
    // Stepping on before the state is tested lets an entry without one be skipped without looping
    // on it.
    at += 5;
    if (!state) continue;
    if (state->type == FU_STATUSALL) {
      tagQZIStatusAll all{};
      CopyField(all.groupCode, group);
      all.state = state->first;
      c.emit(FU_STATUSALL, &all);
      continue;
    }
    tagQZIStatusItem s{};
    CopyField(s.groupCode, group);
    // For a three-character code the fourth character was only the marker, so it is left out.
    CopyField(s.itemCode, item.substr(0, state->type == FU_STATUSCODE3 ? 3 : 4));
    s.state1 = state->first;
    s.state2 = state->second;
    c.emit(state->type, &s);
  }
}

}  // namespace corlette::messages
