/*
 * Checks TextCodec between UTF-8 and Big5, GB2312 or, for mode 0, ASCII. The two directions treat
 * bad input differently: decoding puts in replacement characters and goes on, while encoding gives
 * up the whole text. The byte tests and the UTF-8 check need no converter. Conversions on one
 * thread reuse a descriptor for each mode and direction, so these cases also run it after earlier
 * failures.
 */
#include "platform/text_codec.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using platform::TextCodec;
using platform::kTextModeBig5;
using platform::kTextModeGb2312;

// U+FFFD in UTF-8, the text ToUtf8 puts in for what it cannot read.
const std::string kFffd = "\xEF\xBF\xBD";

struct Named {
  int mode;
  std::string encoded;
  std::string utf8;
};

TEST(TextCodec, ChineseNamesGoBothWays) {
  const Named cases[] = {
      {kTextModeBig5, "\xAD\xBB\xB4\xE4\xBB\xC8\xA6\xE6", "\xE9\xA6\x99\xE6\xB8\xAF\xE9\x8A\x80\xE8\xA1\x8C"},  // 香港銀行
      {kTextModeBig5, "\xA5\x78\xBF\x6E\xB9\x71", "\xE5\x8F\xB0\xE7\xA9\x8D\xE9\x9B\xBB"},  // 台積電
      {kTextModeBig5, "\x9D\xF2", "\xF0\xA8\x8B\xA2"},  // a Hong Kong character beyond plain Big5
      {kTextModeBig5, "0005 HSBC", "0005 HSBC"},
      {kTextModeGb2312, "\xD6\xD0\xB9\xFA\xD2\xF8\xD0\xD0", "\xE4\xB8\xAD\xE5\x9B\xBD\xE9\x93\xB6\xE8\xA1\x8C"},  // 中国银行
      {kTextModeGb2312, "A\xB9\xC9", "A\xE8\x82\xA1"},
  };
  const TextCodec& codec = TextCodec::Instance();
  for (const Named& c : cases) {
    EXPECT_EQ(codec.ToUtf8(c.mode, c.encoded), c.utf8) << c.utf8;
    // FromUtf8 returns an optional, so this also fails if the text was refused.
    EXPECT_EQ(codec.FromUtf8(c.mode, c.utf8), c.encoded) << c.utf8;
  }
}

TEST(TextCodec, AnUnreadablePairBecomesOneReplacementAndTheRestIsKept) {
  struct Case {
    int mode;
    std::string bytes;
    std::string utf8;
  };
  // "B" stands in a literal of its own because a hex escape would otherwise take it in as another
  // digit.
  const Case cases[] = {
      {kTextModeBig5, "A\xA4\xA4\xFF\xFF" "B", "A\xE4\xB8\xAD" + kFffd + kFffd + "B"},  // 0xFF is no lead byte
      {kTextModeBig5, "\xA4\xA4\xA4", "\xE4\xB8\xAD" + kFffd},                          // cut at the end
      {kTextModeBig5, "\xA4\n\xA4\xA4", kFffd + "\n\xE4\xB8\xAD"},                      // cut before a line feed
      {kTextModeBig5, "\xA3\xC0X", kFffd + "X"},  // an unassigned pair
      {kTextModeGb2312, "\xD6\xD0\xAA\xA1Z", "\xE4\xB8\xAD" + kFffd + "Z"},
      {0, "ok\x80!", "ok" + kFffd + "!"},
  };
  // A valid lead and trail byte with no character, such as A3 C0, are dropped together for one
  // replacement. In A4 0A the second byte is no trail byte, so only A4 is dropped and the line
  // feed survives.
  for (const Case& c : cases) EXPECT_EQ(TextCodec::Instance().ToUtf8(c.mode, c.bytes), c.utf8) << c.utf8;
}

TEST(TextCodec, ACharacterTheEncodingLacksFailsTheWholeText) {
  const TextCodec& codec = TextCodec::Instance();
  EXPECT_FALSE(codec.FromUtf8(kTextModeBig5, "A\xED\x95\x9C" "B"));  // a Hangul syllable
  // The first character is the traditional form used in the Big5 cases, which GB2312 lacks.
  EXPECT_FALSE(codec.FromUtf8(kTextModeGb2312, "\xE9\xA6\x99\xF0\xA8\x8B\xA2"));
  EXPECT_FALSE(codec.FromUtf8(kTextModeBig5, "\xE4\xB8"));  // not UTF-8
  EXPECT_FALSE(codec.FromUtf8(0, "\xE4\xB8\xAD"));
  // Empty text succeeds with an empty string, which is different from the refusals above.
  EXPECT_EQ(codec.FromUtf8(kTextModeBig5, ""), "");
}

TEST(TextCodec, LeadAndTrailBytes) {
  EXPECT_TRUE(TextCodec::IsLeadByte(kTextModeBig5, 0x81));
  EXPECT_FALSE(TextCodec::IsLeadByte(kTextModeBig5, 0x7F));
  EXPECT_FALSE(TextCodec::IsLeadByte(kTextModeGb2312, 0x81));
  // Big5 trail bytes reach down into ASCII, 0x40 being "@", so a byte below 0x80 may be half of a
  // character. In GB2312 both bytes start at 0xA1.
  EXPECT_TRUE(TextCodec::IsTrailByte(kTextModeBig5, 0x40));
  EXPECT_FALSE(TextCodec::IsTrailByte(kTextModeGb2312, 0x40));
  EXPECT_FALSE(TextCodec::IsLeadByte(0, 0xA4));
}

TEST(TextCodec, Utf8CheckTellsOldBig5TextFromUtf8) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain", true},
      {"\xE5\x8F\xB0\xE7\xA9\x8D\xE9\x9B\xBB", true},  // three Chinese characters
      {"\xF0\x9F\x98\x80", true},                      // past the basic plane
      {"\xA5\x78\xBF\x6E", false},                     // the same kind of text in Big5
      {"\xC0\xAF", false},                               // overlong "/"
      {"\xED\xA0\x80", false},                          // a surrogate
      {"\xF4\x90\x80\x80", false},                     // past U+10FFFF
      {"\xE5\x8F", false},                               // cut short
      {"a\x80", false},                                   // a lone continuation byte
  };
  // C0 is never a lead byte. After ED the second byte may go up to 9F only, so A0 is refused, and
  // after F4 up to 8F, so 90 is refused. E5 announces three bytes where only two are left.
  for (const Case& c : cases) EXPECT_EQ(TextCodec::IsValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

}  // namespace
