/*
 * Tests the two steps that turn the terminal's bytes into requests. RequestReader gathers bytes
 * into frames and hands out their texts, counting bad frames and dropped bytes; ParseRequest
 * splits such a text into its fields. The frames are built with the frame library's own output
 * function, so the reader is checked against real framing and not a copy of it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corlette/qzfm.h"
#include "feedsim/requests.h"

namespace {

using feedsim::ParseRequest;
using feedsim::RequestReader;

// A request frame as the terminal builds it.
std::vector<std::uint8_t> Wrapped(const std::string& text) {
  // Seven bytes of room beyond the text are enough for the framing; the returned length then trims
  // the vector.
  std::vector<std::uint8_t> frame(text.size() + 7);
  const int length = qzfmPrepareOutputFrame(2, static_cast<int>(text.size()),
                                            reinterpret_cast<const std::uint8_t*>(text.data()), frame.data());
  frame.resize(static_cast<std::size_t>(length));
  return frame;
}

const std::string kUser = "DEMO            ";
// A login is "HPa", a four-digit version, then user id and password padded to 16 characters each,
// 39 in all.
const std::string kLogin = "HPa0210" + kUser + "demo            ";

TEST(RequestReader, TakesFramesWholeSplitAndBackToBack) {
  std::vector<std::uint8_t> stream = Wrapped(kLogin);
  const std::vector<std::uint8_t> second = Wrapped("HP2" + kUser);
  stream.insert(stream.end(), second.begin(), second.end());

  RequestReader whole;
  EXPECT_EQ(whole.Append(stream), (std::vector<std::string>{kLogin, "HP2" + kUser}));

  RequestReader split;
  std::vector<std::string> texts;
  // One byte for each call: the reader has to keep an unfinished frame between calls and still
  // give the same two texts as before.
  for (std::uint8_t byte : stream) {
    for (std::string& text : split.Append(std::span(&byte, 1))) texts.push_back(text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{kLogin, "HP2" + kUser}));
  EXPECT_EQ(split.BadFrames(), 0u);
  EXPECT_EQ(split.DroppedBytes(), 0u);
}

TEST(RequestReader, DropsAndCountsWhatIsNoRequestFrame) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint64_t bad;
    std::uint64_t dropped;
  };
  std::vector<std::uint8_t> badSum = Wrapped("HP2" + kUser);
  // Flipping one bit near the end leaves the frame's shape alone but makes its checksum wrong.
  badSum[badSum.size() - 3] ^= 0x01;
  std::vector<std::uint8_t> areaOne = Wrapped("HP2" + kUser);
  // Byte 1 tells the area, so this frame no longer passes as one for area 2.
  areaOne[1] = 'B';
  // The start of a frame that breaks off, followed at once by a whole one. The first counts as
  // bad, and its end must not swallow the FF that starts the second.
  std::vector<std::uint8_t> restarted = {0xFF, 'C', 0x02};
  const std::vector<std::uint8_t> good = Wrapped("HP2" + kUser);
  restarted.insert(restarted.end(), good.begin(), good.end());
  const std::vector<Case> cases = {
      {"checksum", badSum, 1, 0},
      {"not area 2", areaOne, 1, 0},
      {"bytes before the frame", {0x31, 0x32, 0x00, 0xFF, 0x00}, 1, 3},
      {"a frame restarted by FF", restarted, 1, 0},
  };
  for (const Case& c : cases) {
    RequestReader reader;
    const std::vector<std::string> texts = reader.Append(c.bytes);
    EXPECT_EQ(reader.BadFrames(), c.bad) << c.name;
    EXPECT_EQ(reader.DroppedBytes(), c.dropped) << c.name;
    // Only the restarted case ends in a whole frame, so it alone gives a text.
    EXPECT_EQ(texts.size(), c.name == std::string("a frame restarted by FF") ? 1u : 0u) << c.name;
  }
}

TEST(ParseRequest, ReadsTheTerminalsLayouts) {
  const auto login = ParseRequest(kLogin);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->kind, 'a');
  EXPECT_EQ(login->version, "0210");
  EXPECT_EQ(login->userId, kUser);
  EXPECT_EQ(login->password, "demo            ");

  // An entry of HP4 is a sign and five characters. "*X0010" has no valid sign, and "+0785" is one
  // character short.
  const auto pages = ParseRequest("HP4" + kUser + "-B0010+N0012*X0010+0785");
  ASSERT_TRUE(pages);
  ASSERT_EQ(pages->entries.size(), 2u) << "a bad sign is skipped, a cut entry left out";
  EXPECT_EQ(pages->entries[0].sign, '-');
  EXPECT_EQ(pages->entries[0].code, "B0010");
  EXPECT_EQ(pages->entries[1].code, "N0012");

  // An entry of HP9 is a sign and four characters, so the blank after EUR belongs to the code.
  const auto quotes = ParseRequest("HP9" + kUser + "+0005+EUR -0700");
  ASSERT_TRUE(quotes);
  ASSERT_EQ(quotes->entries.size(), 3u);
  EXPECT_EQ(quotes->entries[1].code, "EUR ");
  EXPECT_EQ(quotes->entries[2].sign, '-');

  // In order: a login without its password, a text that does not begin with HP, an unknown kind,
  // and a request without a user id.
  for (const std::string& bad : {std::string("HPa0210") + kUser, "XX9" + kUser, "HPz" + kUser, std::string("HP9")}) {
    EXPECT_FALSE(ParseRequest(bad)) << bad;
  }
}

}  // namespace
