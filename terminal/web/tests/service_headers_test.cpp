// The service's header lines: which addresses get them, the digest, and the
// credentials that give none.

#include <gtest/gtest.h>

#include "qelweb/service_headers.h"
#include "qelweb/web_settings.h"
#include "web_test_support.h"

namespace {

using qelweb::HeaderLine;

// One address and whether IsServicePage must accept it.
struct PageCase {
  const char* address;
  bool service;
};

TEST(ServiceHeaders, OnlyHttpsPagesOfTheTwoDomainsAreServicePages) {
  // The scheme must be https and the host must be a domain itself or end in a dot and the domain,
  // in upper or lower case and with any port. So evilqel.invalid fails for want of the dot, and a
  // domain in the path, the query or the front of a longer host does not count. Text before an @
  // is user information, not the host, and an address that has it is refused even when its host is
  // right.
  const PageCase cases[] = {
      {"https://qel.invalid/", true},
      {"https://www.qel.invalid/news?id=1", true},
      {"https://WWW.QEL.INVALID/Home", true},
      {"HTTPS://deep.sub.qelweb.invalid:8443/x", true},
      {"http://www.qel.invalid/", false},
      {"https://evil.example/?qel.invalid", false},
      {"https://evil.example/qel.invalid/", false},
      {"https://qel.invalid.evil.example/", false},
      {"https://evilqel.invalid/", false},
      {"https://qel.invalid@evil.example/", false},
      {"https://user:pw@www.qel.invalid/", false},
      {"ftp://www.qel.invalid/", false},
      {"about:blank", false},
      {"", false},
  };
  for (const PageCase& item : cases)
    EXPECT_EQ(qelweb::IsServicePage(QUrl(item.address), "qel.invalid", "qelweb.invalid"), item.service)
        << item.address;
  // Every host ends in an empty string, so an unset domain has to match nothing; otherwise all
  // https pages would count as service pages.
  EXPECT_FALSE(qelweb::IsServicePage(QUrl("https://qel.invalid/"), "", ""));
}

TEST(ServiceHeaders, TheDigestHasSixteenPartsOfThePaddedPassword) {
  // Worked out by an independent script (docs/formats/web-headers.md).
  EXPECT_EQ(qelweb::MakePasswordDigest("demo"), "35&172&182&222&1&4&16&64&1&4&16&64&1&4&16&64&");
  // Each character of the padded password gives one number. "demo" has four of its own and twelve
  // from the padding, where 1, 4, 16, 64 repeats three times; the empty password is all padding
  // and repeats it four times.
  EXPECT_EQ(qelweb::MakePasswordDigest(""), "1&4&16&64&1&4&16&64&1&4&16&64&1&4&16&64&");
  EXPECT_EQ(qelweb::MakePasswordDigest("demo"), qelweb::MakePasswordDigest("demo            "));
  for (const char* password : {"", "a", "0123456789abcdef", "\xff\xfe"}) {
    const std::string digest = qelweb::MakePasswordDigest(password);
    EXPECT_EQ(std::count(digest.begin(), digest.end(), '&'), 16) << password;
    // Sixteen parts of at most three digits and one & each make 16 * 4 = 64 characters. The last
    // password has bytes above 127, which are negative where char is signed.
    EXPECT_LE(digest.size(), 64u);
  }
}

TEST(ServiceHeaders, TheThreeLinesCarryTheVersionTheIdAndTheDigest) {
  const auto headers = qelweb::MakeServiceHeaders("demo", "demo");
  ASSERT_TRUE(headers);
  // The comparison covers the order of the lines as well as their names and values.
  const std::vector<HeaderLine> expected = {{"QELVersion", "0210"},
                                            {"QELUser", "demo"},
                                            {"QELDigest", "35&172&182&222&1&4&16&64&1&4&16&64&1&4&16&64&"}};
  EXPECT_EQ(*headers, expected);
  // Blanks at the end of the id are cut off, and an empty password is still accepted, unlike an
  // empty id.
  EXPECT_EQ(qelweb::MakeServiceHeaders("demo  ", "")->at(1).value, "demo");
  struct Refused {
    const char* id;
    const char* password;
  };
  // An id that is empty or all blanks gives no lines. Control characters are refused because a
  // line break inside a value would start a new header line. Seventeen characters are one too many
  // for either field.
  for (const Refused& item : {Refused{"", "demo"}, Refused{"   ", "demo"}, Refused{"de\nmo", "demo"},
                              Refused{"demo", "pa\rss"}, Refused{"demo", "pa\x7fss"}, Refused{"demo\t", "x"},
                              Refused{"0123456789abcdefg", "x"}, Refused{"demo", "0123456789abcdefg"}})
    EXPECT_FALSE(qelweb::MakeServiceHeaders(item.id, item.password)) << item.id << "/" << item.password;
}

TEST(ServiceHeaders, ANavigationGetsThemOnlyWhileLoggedInToAServicePage) {
  webtest::Session session;
  struct Case {
    const char* address;
    bool loggedIn;
    bool headers;
  };
  const Case cases[] = {
      {"https://www.qel.invalid/", true, true},    {"https://WWW.QELWEB.INVALID/a", true, true},
      {"https://www.qel.invalid/", false, false},  {"http://www.qel.invalid/", true, false},
      {"https://evil.example/?qel.invalid", true, false}, {"https://qel.invalid.evil.example/", true, false},
      {"https://x@www.qel.invalid/", true, false},
  };
  for (const Case& item : cases) {
    // The host is asked at each call, so changing this flag is enough to log the session in or out
    // between cases.
    session.m_host.m_loggedIn = item.loggedIn;
    const std::vector<HeaderLine> headers = qelweb::ServiceHeadersFor(QUrl(item.address));
    EXPECT_EQ(headers.size(), item.headers ? 3u : 0u) << item.address << " logged in " << item.loggedIn;
  }
  // From here the login is fixed, so the checks below turn on the domains, the page and the host
  // alone.
  session.m_host.m_loggedIn = TRUE;
  // The settings file names other domains.
  qel::WriteProfileString(qel::settings::kWebSiteSection, qel::settings::kDomain1, "example.test");
  EXPECT_EQ(qelweb::ServiceHeadersFor(QUrl("https://news.example.test/")).size(), 3u);
  // The written domain replaces the default first one and is not added to it, so the old address
  // loses its lines at once, with no reload.
  EXPECT_TRUE(qelweb::ServiceHeadersFor(QUrl("https://www.qel.invalid/")).empty());
  // No page, or no session host: nothing.
  qelweb::SetWebPageSource({});
  EXPECT_TRUE(qelweb::ServiceHeadersFor(QUrl("https://news.example.test/")).empty());
  // The page source is put back before the host is removed, so each missing part is tested by
  // itself.
  qelweb::SetWebPageSource([&] { return &session.m_page; });
  qel::SetSessionHost(nullptr);
  EXPECT_TRUE(qelweb::ServiceHeadersFor(QUrl("https://news.example.test/")).empty());
  qel::SetSessionHost(&session.m_host);
}

TEST(ServiceHeaders, TheHomePageAndDomainsHaveDefaults) {
  webtest::Session session;
  // The home address is kept between calls, so it is read again from this test's new, empty
  // settings file before the default is checked.
  qel::ReloadHomePageAddress();
  EXPECT_EQ(qel::GetHomePageAddress(), "https://www.qel.invalid/");
  EXPECT_EQ(qelweb::GetServiceDomain(1), "qel.invalid");
  EXPECT_EQ(qelweb::GetServiceDomain(2), "qelweb.invalid");
  // Unlike the domains, a changed home address has no effect until ReloadHomePageAddress runs.
  qel::WriteProfileString(qel::settings::kWebSiteSection, qel::settings::kHomeKey, "https://home.example.test/");
  EXPECT_EQ(qel::GetHomePageAddress(), "https://www.qel.invalid/") << "read once, at the program's start";
  qel::ReloadHomePageAddress();
  EXPECT_EQ(qel::GetHomePageAddress(), "https://home.example.test/");
}

}  // namespace
