// The login reply and its server time, as the session reads them.

#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "feedsession/login_reply.h"

namespace {

using feedsession::ReadLoginReply;
using feedsession::ReadServerTime;

class LoginReply : public ::testing::Test {
 protected:
  // POSIX zone strings count west as positive, so "HKT-8" lies eight hours east of UTC. The
  // expected seconds depend on this zone, and tzset makes the C library take it up.
  void SetUp() override {
    setenv("TZ", "HKT-8", 1);
    tzset();
  }
};

TEST_F(LoginReply, ServerTimeDigits) {
  struct Case {
    const char* digits;
    std::int32_t time;
  };
  // 09:30 on 15 January 2024 is 01:30 UTC, giving 1705282200. The 1988 case is the earliest
  // accepted minute, and the one before it must give 0.
  const Case cases[] = {
      {"202401150930", 1705282200},
      {"198801010000", 567964800},
      {"198712312359", 0},  // before 1988
      {"202413150930", 0},  // month 13
      {"202400150930", 0},
      {"202401320930", 0},  // day 32
      {"202402310930", 0},  // no 31 February
      {"202302290930", 0},
      {"202402290930", 1709170200},  // a leap day
      {"202401152400", 0},
      {"202401150960", 0},
      {"2024011509 0", 0},
      {"20240115093", 0},   // eleven digits
      {"2024011509301", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadServerTime(c.digits), c.time) << c.digits;
}

TEST_F(LoginReply, Reply) {
  // The head is 3 + 16 + 12 = 31 bytes, one short of a reply, so adding a single result character
  // makes the shortest valid text.
  const std::string head = "HPb" + std::string(16, 'x') + "202401150930";
  // The text is kept in a named string because the reply's status is a view into it; a temporary
  // would be gone before the status is compared.
  const std::string welcome = head + "0  welcome";
  const auto accepted = ReadLoginReply(welcome);
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->result, '0');
  EXPECT_EQ(accepted->serverTime, 1705282200);
  EXPECT_EQ(accepted->status, "  welcome");
  const std::string wrongPassword = head + "2";
  const auto refused = ReadLoginReply(wrongPassword);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->result, '2');
  EXPECT_EQ(refused->status, "");
  EXPECT_FALSE(ReadLoginReply(head)) << "31 bytes";
  EXPECT_FALSE(ReadLoginReply("HPc" + head.substr(3) + "0")) << "another kind";
}

}  // namespace
