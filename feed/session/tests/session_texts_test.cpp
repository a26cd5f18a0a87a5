/*
 * Pins the exact bytes of the login and logout texts and the limits of acceptable account fields.
 * Each table row is run through both functions of its pair, so one input shows where the rules for
 * id and password differ.
 */
#include "feedsession/session_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace feedsession {
namespace {

TEST(SessionTexts, LoginAndLogoutBytes) {
  struct Case {
    std::string user, password, login, logout;
  };
  // The widths follow from the parts: 3 + 4 + 16 + 16 = 39 for a login and 3 + 16 = 19 for a
  // logout, with an empty password still filling its 16 blanks.
  const Case cases[] = {
      {"DEMO", "demo", "HPa0210DEMO            demo            ", "HP2DEMO            "},
      {"DEMO", "", "HPa0210DEMO                            ", "HP2DEMO            "},
      {"ABCDEFGHIJKLMNOP", "0123456789abcdef", "HPa0210ABCDEFGHIJKLMNOP0123456789abcdef", "HP2ABCDEFGHIJKLMNOP"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoginText(c.user, c.password), c.login) << c.user;
    EXPECT_EQ(LoginText(c.user, c.password).size(), 39u);
    EXPECT_EQ(LogoutText(c.user), c.logout) << c.user;
    EXPECT_EQ(LogoutText(c.user).size(), 19u);
  }
}

TEST(SessionTexts, AccountFieldsTheFramesCanCarry) {
  struct Case {
    std::string text;
    bool user, password;
  };
  // Empty and blank texts separate the two rules: refused as an id, accepted as a password. The
  // text with a zero byte needs its length of 5, or the string would end at "DE" and pass.
  const Case cases[] = {
      {"DEMO", true, true},
      {"", false, true},
      {"    ", false, true},
      {"ABCDEFGHIJKLMNOP", true, true},
      {"ABCDEFGHIJKLMNOPQ", false, false},  // cut, it would name another user
      {std::string("DE\0MO", 5), false, false},
      {"DE\xFFMO", false, false},
      {"DE\tMO", false, false},
      {"\xE4\xB8\xAD", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidUserId(c.text), c.user) << c.text;
    EXPECT_EQ(IsValidPassword(c.text), c.password) << c.text;
  }
}

}  // namespace
}  // namespace feedsession
