// Quote messages: the code at frame bytes 2 to 5, then nibble text, read
// into one field update of up to four pairs.

#include <array>

#include "context.h"
#include "corlette/field_ids.h"
#include "numbers.h"
#include "text_codings.h"
#include "times.h"

namespace corlette::messages {
namespace {

// How a value in a quote message reads.
enum class ValueForm : std::uint8_t { kNone, kPrice, kPriceOrZero, kVolume };

// A quote field that a place in a pair fills, and how its value reads.
struct PairField {
  ValueForm kind = ValueForm::kNone;
  std::int32_t id = 0;
};

// Slot 0 and the further slots, of which the first `required` - 1 must be there.
struct PairLayout {
  char letter;
  int minLength;
  int required;
  // Unfilled slots keep kNone, and DecodePairs stops at the first of them. The order here is the
  // order of the values in the text.
  std::array<PairField, 4> slots;
};

// P refuses a 0, Z accepts it, and V refuses nothing: text without digits gives 0.
constexpr PairField P(std::int32_t id) { return {ValueForm::kPrice, id}; }
constexpr PairField Z(std::int32_t id) { return {ValueForm::kPriceOrZero, id}; }
constexpr PairField V(std::int32_t id) { return {ValueForm::kVolume, id}; }

// Slot order matters: 'x' and 'y' fill the same two fields, but 'x' has the bid quantity first and
// 'y' the ask quantity.
constexpr PairLayout kPairLayouts[] = {
    {'l', 11, 1, {Z(FID_BID), V(FID_BIDQUANTITY)}},
    {'m', 11, 1, {Z(FID_ASK), V(FID_ASKQUANTITY)}},
    {'n', 12, 2, {Z(FID_BID), Z(FID_ASK), V(FID_BIDQUANTITY), V(FID_ASKQUANTITY)}},
    {'o', 11, 1, {P(FID_OPEN), P(FID_HIGH), P(FID_LOW), P(FID_PREVCLOSE)}},
    {'p', 11, 1, {P(FID_HIGH), P(FID_LOW)}},
    {'q', 11, 1, {P(FID_LOW)}},
    {'r', 11, 1, {P(FID_NOMINAL)}},
    {'s', 11, 1, {P(FID_PREVCLOSE)}},
    {'z', 11, 1, {Z(FID_NEWDAY)}},
    {'+', 11, 1, {Z(FID_UNREAD_4), Z(FID_UNREAD_5)}},
    {'!', 11, 1, {Z(FID_UNREAD_5)}},
    {'#', 11, 1, {Z(FID_UNREAD_9), Z(FID_UNREAD_10)}},
    {'$', 11, 1, {Z(FID_UNREAD_10)}},
    {'t', 11, 1, {V(FID_TOTALVOLUME), V(FID_OPENINTEREST)}},
    {'u', 11, 1, {V(FID_TRADEVOLUME)}},
    {'w', 11, 1, {V(FID_OPENINTEREST)}},
    {'x', 11, 1, {V(FID_BIDQUANTITY), V(FID_ASKQUANTITY)}},
    {'y', 11, 1, {V(FID_ASKQUANTITY), V(FID_BIDQUANTITY)}},
};

// "/" sub-kinds with one value.
struct SubKind {
  char letter;
  ValueForm kind;
  std::int32_t id;
};
// '1', 'Q' and 'T' are handled before this table is searched, so an entry for one of them would
// have no effect. A letter found nowhere is ignored.
constexpr SubKind kSubKinds[] = {
    {'d', ValueForm::kPriceOrZero, FID_UNREAD_13}, {'f', ValueForm::kPriceOrZero, FID_UNREAD_14},
    {'j', ValueForm::kPriceOrZero, FID_UNREAD_16}, {'l', ValueForm::kPriceOrZero, FID_UNREAD_17},
    {'n', ValueForm::kPrice, FID_UNREAD_32},       {'a', ValueForm::kVolume, FID_UNREAD_36},
    {'e', ValueForm::kVolume, FID_UNREAD_21},      {'g', ValueForm::kVolume, FID_UNREAD_22},
    {'k', ValueForm::kVolume, FID_UNREAD_24},      {'m', ValueForm::kVolume, FID_UNREAD_25},
    {'p', ValueForm::kVolume, FID_UNREAD_27},      {'q', ValueForm::kVolume, FID_UNREAD_28},
    {'r', ValueForm::kVolume, FID_UNREAD_29},      {'s', ValueForm::kVolume, FID_UNREAD_30},
    {'t', ValueForm::kVolume, FID_UNREAD_31},
};

// Two ways, not three: the two price kinds differ only in taking 0. Callers
// pass no kNone slot.
inline std::optional<std::int32_t> ReadValue(ValueForm kind, std::string_view token) {
  if (kind == ValueForm::kVolume) return ReadVolume(token);
  return ReadPrice(token, kind == ValueForm::kPriceOrZero);
}

// Gathers the pairs of one message under its code. Nothing goes out before Send, so a decoder that
// returns early drops the whole update, including pairs already added.
class Update {
 public:
  explicit Update(FrameBytes frame) { CopyField(m_record.code, Chars(frame.subspan(2, 4))); }

  // Does not check for room, so callers must stay within four pairs: DecodePairs adds up to four,
  // DecodeTrade three and DecodeSubKind two. `second` is used only for the upper bound of a range.
  void Add(std::int32_t id, std::int32_t value, std::int32_t second = 0) {
    const int slot = m_record.pairCount++;
    m_record.ids[slot] = id;
    m_record.values[slot] = value;
    m_record.values2[slot] = second;
  }
  tagQZIFieldUpdate& Record() { return m_record; }
  void Send(const Context& c, std::int64_t time) {
    m_record.time = static_cast<std::int32_t>(time);
    c.emit(FU_QUOTEFIELDS, &m_record);
  }

 private:
  tagQZIFieldUpdate m_record{};
};

// The time of a trade message: a time-of-day token, when present, must be
// valid, and only counts in clock-setting mode.
std::optional<std::int64_t> TradeTime(const Context& c, std::string_view token) {
  if (token.empty()) return c.now;
  // The token is read against c.now, so a message that carries one is dropped until time is
  // synchronised. One without a token still goes out.
  if (!c.synchronised) return std::nullopt;
  const auto time = ReadTimeOfDay(token, c.now);
  if (!time) return std::nullopt;
  return c.clockSetting ? *time : c.now;
}

// j . ( k ): a trade price or price range, for k and ) with its volume.
void DecodeTrade(const Context& c, std::uint8_t letter, FrameBytes frame, std::string_view text) {
  Update update(frame);
  Tokens tokens(text);
  const std::string_view priceToken = tokens.Next();
  std::int32_t price = 0;
  // These two take a single price above 0. The other letters go through ReadPriceText, which also
  // lets through 0 and ranges.
  if (letter == '(' || letter == ')') {
    const auto value = ReadPrice(priceToken, false);
    if (!value) return;
    price = *value;
    update.Add(FID_TRADE, price);
  } else {
    const auto value = ReadPriceText(priceToken);
    if (!value) return;
    price = static_cast<std::int32_t>(value->value);
    if (!value->range) {
      update.Add(FID_TRADE, price);
    } else {
      // The lower bound goes into values and the upper into values2. "198/05" gives 198 and 205:
      // 05 replaces the last two digits, and as 105 is below 198, 100 is added.
      update.Add(value->dash ? FID_PRICEPAIR_NOTRADE : FID_PRICEPAIR, price, static_cast<std::int32_t>(value->upper));
    }
  }
  if (letter == 'k' || letter == ')') {
    const std::string_view volume = tokens.Next();
    if (volume.empty()) return;
    update.Add(FID_TRADEVOLUME, ReadVolume(volume));
    // ReadVolume stops at the first character that is no digit, so a closing mark does not disturb
    // the volume. "500/" adds volume 500 and then the price again as FID_VALUE34; "500-" uses
    // FID_VALUE35.
    if (volume.back() == '/' || volume.back() == '-')
      update.Add(volume.back() == '/' ? FID_VALUE34 : FID_VALUE35, price);
  }
  const auto time = TradeTime(c, tokens.Next());
  if (!time) return;
  // For 'j' and '.' bytes 6 to 9 hold this field, which is why kQuoteShapes starts their text at
  // 10.
  if (letter == 'j') CopyField(update.Record().status, Chars(frame.subspan(6, 4)));
  if (letter == '.') CopyField(update.Record().tag, Chars(frame.subspan(6, 4)));
  update.Send(c, *time);
}

// Reads tokens and slots in step. A missing optional value ends the update early, but a malformed
// one drops it all.
void DecodePairs(const Context& c, const PairLayout& layout, FrameBytes frame, std::string_view text) {
  Update update(frame);
  Tokens tokens(text);
  for (int slot = 0; slot < static_cast<int>(layout.slots.size()) && layout.slots[slot].kind != ValueForm::kNone;
       ++slot) {
    const std::string_view token = tokens.Next();
    if (token.empty()) {
      // For 'n', with 2 required, a bid alone is dropped, while bid and ask without quantities are
      // sent. For 'l' the bid alone is enough.
      if (slot < layout.required) return;
      break;
    }
    const auto value = ReadValue(layout.slots[slot].kind, token);
    if (!value) return;
    update.Add(layout.slots[slot].id, *value);
  }
  update.Send(c, c.now);
}

void DecodeSubKind(const Context& c, std::uint8_t subKind, FrameBytes frame, std::string_view text) {
  Update update(frame);
  // Only the first token counts; text after it is ignored.
  const std::string_view token = Tokens(text).Next();
  if (subKind == '1') {
    // Two values joined by "-".
    const std::size_t dash = token.find('-');
    // The token is split before reading because ReadPrice would take "120-125" for a range and
    // refuse it. Either side may be 0 but not empty.
    if (dash == std::string_view::npos) return;
    const auto first = ReadPrice(token.substr(0, dash), true);
    const auto second = ReadPrice(token.substr(dash + 1), true);
    if (!first || !second) return;
    update.Add(FID_VALUE34, *first);
    update.Add(FID_VALUE35, *second);
    update.Send(c, c.now);
    return;
  }
  for (const SubKind& kind : kSubKinds) {
    if (kind.letter != subKind) continue;
    // Without this test ReadVolume would turn a missing value into a volume of 0 and send it.
    if (token.empty()) return;
    const auto value = ReadValue(kind.kind, token);
    if (!value) return;
    update.Add(kind.id, *value);
    update.Send(c, c.now);
    return;
  }
}

// What a quote letter's frame looks like, looked up once per frame.
struct QuoteShape {
  const PairLayout* layout;  // for the pair letters
  std::uint8_t minLength;
  std::uint8_t textStart;
};

// Indexed by the letter's byte value. Defaults are written first, then the pair letters, then the
// exceptions, so a later step overrides an earlier one.
constexpr auto kQuoteShapes = [] {
  std::array<QuoteShape, 256> table{};
  // '(' is a quote letter that keeps this default.
  for (QuoteShape& shape : table) shape = {nullptr, 11, 6};
  for (const PairLayout& layout : kPairLayouts) {
    table[static_cast<unsigned char>(layout.letter)] = {&layout, static_cast<std::uint8_t>(layout.minLength), 6};
  }
  table['j'] = table['.'] = {nullptr, 15, 10};
  table['k'] = {nullptr, 16, 6};
  table[')'] = {nullptr, 12, 6};
  table['/'] = {nullptr, 12, 7};
  return table;
}();

}  // namespace

void DecodeQuote(const Context& c, std::uint8_t letter, FrameBytes frame) {
  const QuoteShape& shape = kQuoteShapes[letter];
  const PairLayout* layout = shape.layout;
  if (frame.size() < shape.minLength) return;
  const std::size_t start = shape.textStart;
  std::array<char, kMaxNibbleText> buffer;
  // The text ends three bytes before the frame does. Each minLength in the table is at least
  // textStart + 3, so this length cannot wrap; keep that true when changing a shape.
  const auto nibbles = DecodeNibbles(frame.subspan(start, frame.size() - 3 - start), buffer);
  if (!nibbles) return;
  if (layout != nullptr) {
    DecodePairs(c, *layout, frame, nibbles->text);
  } else if (letter == '/') {
    // The sub-kind takes byte 6, so the text of '/' starts at 7. Snapshots and ticks get the whole
    // NibbleText, because their prices need its scale as well.
    const std::uint8_t subKind = frame[6];
    if (subKind == 'Q') {
      DecodeSnapshot(c, frame, *nibbles);
    } else if (subKind == 'T') {
      DecodeTicks(c, frame, *nibbles);
    } else {
      DecodeSubKind(c, subKind, frame, nibbles->text);
    }
  } else {
    DecodeTrade(c, letter, frame, nibbles->text);
  }
}

}  // namespace corlette::messages
