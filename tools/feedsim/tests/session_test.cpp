/*
 * Drives a feed session from the client's side: each test wraps a request text in a frame, hands
 * it to the session and checks what comes out after the byte rotation is undone. Wrapped builds
 * the input with the library's own framing, while FramesOf and the first test work out rotation
 * and check bytes by hand, so an error shared by both sides of the feed would still show. The
 * fixture holds the market, options and counters that the sessions refer to. MorningTime fixes
 * both the clock and the process's time zone, on which the expected date digits depend.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "corlette/qzfm.h"
#include "feedsim/market.h"
#include "feedsim/session.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// User names and passwords are padded with blanks to 16 characters; the fixed offsets checked
// below (3 + 16 = 19 for the time) rely on that width.
const std::string kUser = "DEMO            ";

// 1 March 2024 09:35 in Hong Kong.
std::int32_t MorningTime() {
  // In a POSIX zone string the sign counts westward, so HKT-8 means eight hours ahead of UTC. The
  // setting holds for the whole process and thus also for later local time conversions.
  setenv("TZ", "HKT-8", 1);
  tzset();
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 are March 2024.
  local.tm_year = 124;
  local.tm_mon = 2;
  local.tm_mday = 1;
  local.tm_hour = 9;
  local.tm_min = 35;
  local.tm_isdst = -1;
  return static_cast<std::int32_t>(std::mktime(&local));
}

// The 7 extra bytes are three in front of the text (0xFF, type, 0x02) and four behind it (0x03,
// two check bytes, 0x00). The buffer is then cut to the length the call returns.
Bytes Wrapped(const std::string& text) {
  Bytes frame(text.size() + 7);
  frame.resize(static_cast<std::size_t>(qzfmPrepareOutputFrame(
      2, static_cast<int>(text.size()), reinterpret_cast<const std::uint8_t*>(text.data()), frame.data())));
  return frame;
}

// Rotation undone by hand, three bits right, so that a rotation done the
// wrong way round on both sides of the feed would show here.
std::vector<Bytes> FramesOf(const Bytes& wire) {
  std::vector<Bytes> frames;
  Bytes frame;
  for (std::uint8_t b : wire) {
    // Example: 0x12 on the wire gives 0x02 | 0x40 = 0x42, the letter B. Zero rotates to zero, so
    // the end of a frame can be tested on the wire byte itself. Bytes after the last zero are
    // dropped.
    frame.push_back(static_cast<std::uint8_t>((b >> 3) | (b << 5)));
    if (b == 0x00) frames.push_back(std::exchange(frame, {}));
  }
  return frames;
}

feedsim::Scenario SmallScenario() {
  feedsim::Scenario scenario;
  // The last field is the result a correct password earns: '0' lets DEMO in, '3' has OLD refused.
  scenario.users = {{"DEMO", "demo", '0'}, {"OLD", "demo", '3'}};
  scenario.quotes = {{"0005", "HKSE", 3, 3, 65300, 400, "name"}};
  return scenario;
}

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() : m_market(m_scenario, 3, MorningTime()) {
    m_options.historyPath = "127.0.0.1/hist";
    m_options.symbolHost = "127.0.0.1";
    m_options.symbolDate = "20240301";
  }

  std::vector<Bytes> LogIn(const std::string& user, const std::string& password) {
    feedsim::Session session(m_market, m_options, 9, m_counters);
    session.OnBytes(Wrapped("HPa0210" + user + password));
    // Read here because the session ends with this call.
    m_closing = session.Closing();
    return FramesOf(session.Output());
  }

  // Declared ahead of m_market, whose constructor takes it; members are built in the order of
  // declaration.
  feedsim::Scenario m_scenario = SmallScenario();
  feedsim::Market m_market;
  feedsim::SessionOptions m_options;
  feedsim::Counters m_counters;
  bool m_closing = false;
};

TEST_F(SessionTest, LoginReplyLaidOutByteByByte) {
  const std::vector<Bytes> frames = LogIn(kUser, "demo            ");
  ASSERT_GE(frames.size(), 6u);

  const std::string text = "HPb" + kUser + "202403010935" + "0" + " Welcome to the demo feed";
  Bytes expected = {0xFF, 'B', 0x02};
  expected.insert(expected.end(), text.begin(), text.end());
  expected.push_back(0x03);
  // Starting from 0xFF has the same effect as counting in the leading 0xFF, which the loop skips
  // by beginning at 1.
  std::uint8_t sum = 0xFF, xorValue = 0xFF;
  for (std::size_t i = 1; i < expected.size(); ++i) {
    sum = static_cast<std::uint8_t>(sum + expected[i]);
    xorValue ^= expected[i];
  }
  // 0x00 ends a frame and 0xFF opens one, so a check byte with either value is sent as 'S'.
  expected.push_back(sum == 0 || sum == 0xFF ? 'S' : sum);
  expected.push_back(xorValue == 0 || xorValue == 0xFF ? 'S' : xorValue);
  expected.push_back(0x00);
  EXPECT_EQ(frames[0], expected);
  // The time at offsets 19 to 30 of the text and the result at 31.
  EXPECT_EQ(std::string(frames[0].begin() + 3 + 19, frames[0].begin() + 3 + 31), "202403010935");
  EXPECT_EQ(frames[0][3 + 31], '0');

  // Then the key frames, the server time (YY from 1995 in "b"), the texts.
  EXPECT_EQ(frames[1][1], '0');
  // 24 bytes are 7 of framing and 17 of text.
  EXPECT_EQ(frames[1].size(), 24u);
  EXPECT_EQ(frames[2][1], '1');
  EXPECT_EQ(std::string(frames[2].begin() + 3, frames[2].begin() + 13), "2403010935");
  EXPECT_EQ(frames[2][13], frames[1][13]) << "one selector";
  EXPECT_TRUE(frames[2][13] == 'a' || frames[2][13] == 'b');
  EXPECT_NE(frames[3][1] & 0x80, 0) << "b is scrambled";
  EXPECT_EQ(frames[3].size(), 11u);
  // Taking 3 bytes off the front and 4 off the end leaves the bare text.
  EXPECT_EQ(std::string(frames[4].begin() + 3, frames[4].end() - 4), "HP7127.0.0.1/hist");
  EXPECT_EQ(std::string(frames[5].begin() + 3, frames[5].end() - 4), "HP5127.0.0.1,20240301");
  EXPECT_FALSE(m_closing);
}

TEST_F(SessionTest, RefusalsCarryTheirResultAndClose) {
  struct Case {
    std::string user;
    std::string password;
    std::string version;
    char result;
  };
  // Each case departs in one respect from a login that would succeed: unknown user, wrong
  // password, barred user, older version.
  const std::vector<Case> cases = {
      {"NOBODY          ", "demo            ", "0210", '1'},
      {kUser, "wrong           ", "0210", '2'},
      {"OLD             ", "demo            ", "0210", '3'},
      {kUser, "demo            ", "0209", '4'},
  };
  for (const Case& c : cases) {
    feedsim::Session session(m_market, m_options, 9, m_counters);
    session.OnBytes(Wrapped("HPa" + c.version + c.user + c.password));
    const std::vector<Bytes> frames = FramesOf(session.Output());
    ASSERT_EQ(frames.size(), 1u) << c.result;
    EXPECT_EQ(frames[0][3 + 31], c.result);
    EXPECT_TRUE(session.Closing());
    EXPECT_FALSE(session.LoggedIn());
  }
}

TEST_F(SessionTest, ASetLoginReplyAnswersInPlaceOfTheUsualOneAndTheCredentialsStillDecide) {
  // Month 13 marks the reply as one no clock would give, so finding it unchanged shows that the
  // set text went out as it was.
  const std::string reply = "HPb" + kUser + "202413010935" + "0";
  for (const auto& [password, loggedIn] : {std::pair{"demo            ", true}, {"wrong           ", false}}) {
    feedsim::Session session(m_market, m_options, 9, m_counters);
    session.SetLoginReply(reply);
    session.OnBytes(Wrapped("HPa0210" + kUser + password));
    const std::vector<Bytes> frames = FramesOf(session.Output());
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(std::string(frames[0].begin() + 3, frames[0].end() - 4), reply);
    EXPECT_EQ(session.LoggedIn(), loggedIn) << password;
  }
}

TEST_F(SessionTest, NothingBeforeLoginAndNothingWhileSilent) {
  feedsim::Session session(m_market, m_options, 9, m_counters);
  session.OnBytes(Wrapped("HP9" + kUser + "+0005"));
  EXPECT_TRUE(session.Output().empty());
  EXPECT_FALSE(session.Subscribed(0));

  // Silence is set after the first checks, so the empty output above is owed to the missing login
  // alone.
  session.SetSilent(true);
  session.OnBytes(Wrapped("HPa0210" + kUser + "demo            "));
  EXPECT_TRUE(session.Output().empty());
}

}  // namespace

namespace {

TEST_F(SessionTest, LogShowsRequestsInUtf8WithoutThePassword) {
  std::vector<std::string> lines;
  feedsim::Session session(m_market, m_options, 9, m_counters, [&](const std::string& line) { lines.push_back(line); });
  session.OnBytes(Wrapped("HPa0210" + kUser + "demo            "));
  // In Big5 the first two bytes, A4 A4, are one character (U+4E2D, in UTF-8 E4 B8 AD). The third
  // is a lead byte with nothing after it and comes out as U+FFFD, EF BF BD.
  session.OnBytes(Wrapped("HX\xA4\xA4\xA4"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "request: HPa0210" + kUser + "(password)");
  EXPECT_EQ(lines[1], "not a request: HX\xE4\xB8\xAD\xEF\xBF\xBD");
}

}  // namespace
