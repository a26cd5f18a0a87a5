/*
 * Tests the parsing of texts sent by a server: the history location, the symbol announcement and
 * its dates. Each table pairs a text with the exact result expected, and malformed texts must be
 * refused or lose the bad part. The functions are called directly, with no server or file
 * involved.
 */
#include "qelhistdata/server_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerTexts, HistoryServer) {
  struct Case {
    const char* text;
    bool parsed;
    const char* server;
    const char* path;
  } cases[] = {
      {"127.0.0.1/hist", true, "127.0.0.1", "hist"},
      {"127.0.21.1:2121/data/hist", true, "127.0.21.1:2121", "data/hist"},
      {"ftp://host.example/hist", true, "host.example", "hist"},
      {"host\\hist", true, "host", "hist"},
      {"host", true, "host", ""},
      {"", false, "", ""},
      {"/hist", false, "", ""},
      {"user@host/hist", false, "", ""},
      {"ho st/hist", false, "", ""},
      {"host:65535/hist", true, "host:65535", "hist"},
      {"host:0/hist", false, "", ""},
      {"host:65536/hist", false, "", ""},
      {"host:21:21/hist", false, "", ""},
      {"host:/hist", false, "", ""},
      {"host\x01/hist", false, "", ""},
  };
  for (const Case& c : cases) {
    std::optional<qel::FtpLocation> location = qel::ParseHistoryServerText(c.text);
    ASSERT_EQ(location.has_value(), c.parsed) << c.text;
    // A refused text has no location to compare.
    if (!location) continue;
    EXPECT_EQ(location->server, c.server) << c.text;
    EXPECT_EQ(location->path, c.path) << c.text;
  }
}

// Text without a comma is taken as the date alone. A host with a blank, or with port 99999, comes
// back empty.
TEST(ServerTexts, SymbolAnnouncement) {
  qel::SymbolAnnouncement a = qel::ParseSymbolAnnouncement("127.0.21.1:2121/sym,20240301");
  EXPECT_EQ(a.host, "127.0.21.1:2121");
  EXPECT_EQ(a.date, "20240301");
  qel::SymbolAnnouncement b = qel::ParseSymbolAnnouncement("20240301");
  EXPECT_EQ(b.host, "");
  EXPECT_EQ(b.date, "20240301");
  EXPECT_EQ(qel::ParseSymbolAnnouncement("bad host,20240301").host, "");
  EXPECT_EQ(qel::ParseSymbolAnnouncement("host:99999,20240301").host, "");
}

// An announced date must be eight digits and a real day: 20230229 fails because 2023 is no leap
// year. If the installed date is missing or unreadable, a valid announced one counts as later.
TEST(ServerTexts, LaterDates) {
  struct Case {
    const char* announced;
    const char* installed;
    bool later;
  } cases[] = {
      {"20240302", "20240301", true},  {"20240301", "20240301", false}, {"20240229", "20240301", false},
      {"20240301", "", true},          {"20240301", "garbage1", true},  {"2024031", "20240101", false},
      {"20230229", "20220101", false}, {"2024030a", "20240101", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qel::IsLaterSymbolDate(c.announced, c.installed), c.later) << c.announced << " " << c.installed;
  // The earlier of the two dates is kept, so 20990101 is cut back to 20240301 while 20240229 stays
  // as it is.
  EXPECT_EQ(qel::SymbolDateToStore("20990101", "20240301"), "20240301");
  EXPECT_EQ(qel::SymbolDateToStore("20240229", "20240301"), "20240229");
}

}  // namespace
