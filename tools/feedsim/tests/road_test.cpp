// The market-data road without the terminal's windows: the simulator on a
// loopback address of its own, the feed session over a Wirelo connection,
// the frame manager and the store, and a check of the store against what
// the simulator sent.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qztest/event_pump.h"
#include "corlette/qzfm.h"
#include "feedsession/feed_session.h"
#include "feedsim/scenario.h"
#include "feedsim/server.h"
#include "feedsim/stock_pages.h"
#include "feedsim/symbol_database.h"
#include "platform/window_messages.h"
#include "tessary/notify.h"
#include "tessary/tessary.h"
#include "wirelo/qzconn.h"

namespace {

// The login layout has fixed fields, so both are padded to 16 characters.
const std::string kUser = "DEMO            ";
const std::string kPassword = "demo            ";

using qztest::PumpUntil;
using qztest::PumpFor;

// What the terminal's main frame does with the feed, reduced to the road:
// the feed session takes the frames and hands the records to the store;
// the server texts and the store's notices are kept.
class Terminal : public platform::MessageWindow {
 public:
  // The handler keeps a pointer to this object. The text arrives as a view, so a string is made of
  // it for keeping.
  Terminal() {
    session.SetServerTextHandler([this](std::string_view text) { texts.emplace_back(text); });
  }

  // Connection notices go to the session, which says whether input is waiting; store notices are
  // only counted. Both arrive through the message queue, so nothing moves unless a test pumps it.
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message == WM_CONNNOTIFY) {
      if (session.OnConnNotify(wParam, lParam) != feedsession::FeedSession::Next::kMoreInput) return 0;
      if (oneFrameAMessage) {
        ++reposts;
        // Posting instead of calling lets the messages already in the queue go first; the session
        // then takes the next frame when this one comes round again.
        platform::PostMessage(GetSafeHwnd(), message, wParam, lParam);
      } else {
        session.TakeFrames();
      }
    } else if (message == WM_QUOTEINSTANT) {
      if (wParam == QIN_QUOTE) {
        const auto* notice = reinterpret_cast<const tagQZIQuoteNotify*>(lParam);
        // The code field has four characters and no terminating zero, so its length is given. The
        // keys are therefore padded codes such as "EUR ".
        ++quoteNotices[std::string(notice->symbol->code, 4)];
      }
      if (wParam == QIN_PAGEBATCHEND) ++pageBatchEnds;
      if (wParam == QIN_TICKHISTORY) ++tickHistories;
    }
    return 0;
  }

  bool Send(const std::string& text) { return session.SendRequest(text); }

  feedsession::FeedSession session;
  // As the main frame does it: one frame a message, the message posted again
  // while input waits. Otherwise the rest is taken at once.
  bool oneFrameAMessage = false;
  int reposts = 0;
  std::vector<std::string> texts;
  std::map<std::string, int> quoteNotices;
  int pageBatchEnds = 0;
  int tickHistories = 0;
};

// The frame manager counts for the whole process, so a test that needs its own share compares two
// readings.
QZFrameStatistics Statistics() {
  QZFrameStatistics statistics{};
  qzfmQueryStatisticInfo(&statistics);
  return statistics;
}

// One simulator per test on an address of its own, so that tests may run
// side by side; the ports are the service's.
class RoadTest : public ::testing::Test {
 protected:
  // Brings up the whole road in the order it depends on: the symbol files, the simulator, the
  // connection library, the session and last the store that reads those files. Call it first in
  // each test, with an address no other test uses.
  void Begin(const std::string& address, std::optional<feedsim::Scenario> scenario = std::nullopt) {
    // In this notation the sign is reversed: HKT-8 is eight hours ahead of UTC. It is set before a
    // date is worked out, so the results do not depend on the machine's zone.
    setenv("TZ", "HKT-8", 1);
    tzset();
    std::string pattern = (std::filesystem::temp_directory_path() / "feedsim-road-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    m_address = address;
    m_scenario = scenario ? *scenario : feedsim::DemoScenario(61);
    std::string error;
    // This opens and closes the store itself, so it must be finished before TessaryInitEx1 below
    // opens the same folder for the test.
    ASSERT_TRUE(feedsim::WriteSymbolDatabase(m_scenario, m_folder, &error)) << error;

    feedsim::ServerOptions options;
    options.address = address;
    options.seed = 61;
    options.runSeconds = 120;  // a bound on a test that hangs
    // A high rate, so that waits of well under a second still see trades.
    options.updatesPerQuote = 25;
    options.session.substitution = true;
    m_server = std::make_unique<feedsim::Server>(m_scenario, options);
    ASSERT_TRUE(m_server->Start(&error)) << error;

    ASSERT_TRUE(qzcnInit());
    ASSERT_TRUE(m_terminal.session.Start());
    ASSERT_TRUE(TessaryInitEx1(m_terminal.GetSafeHwnd(), m_folder.c_str(), 5, 0));
  }

  // The connection is closed before the store goes, so no late frame is written into a closed
  // store; the folder is deleted last, when nothing has it open. The checks cover a Begin that
  // stopped early.
  void TearDown() override {
    m_terminal.session.Close();
    TessaryFini();
    m_terminal.session.Stop();
    qzcnFini();
    if (m_server) m_server->Stop();
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
  }

  // Returns 0 if the connection could not be opened or no answer came in time, otherwise the
  // server's result character, where '0' is success.
  char LogIn(const std::string& user, const std::string& password) {
    feedsession::FeedSession& session = m_terminal.session;
    session.SetAccount(user, password);
    if (!session.OpenFeedConnection(m_terminal.GetSafeHwnd(), m_address)) return 0;
    PumpUntil([&] { return session.LoginResult() != 0; });
    return session.LoginResult();
  }

  // Everything the simulator sent has been taken: each frame once, each
  // run of garbage once.
  bool CaughtUp() {
    // A reference, so each round of the pump compares with the server's present count. While the
    // stream runs this target keeps moving, so the tests pause the market before comparing data.
    const feedsim::Counters& sent = m_server->GetCounters();
    return PumpUntil([&] { return Statistics().framesReceived == sent.framesSent + sent.garbageRuns; });
  }

  const feedsim::QuoteDef& Quote(const char* code) { return *m_scenario.FindQuote(feedsim::Padded(code, 4)); }
  // FindQuote returns a pointer into m_scenario.quotes, so the distance from its start is the
  // index. The same index selects the quote's state in MarketCopy.
  std::size_t Index(const char* code) { return static_cast<std::size_t>(&Quote(code) - m_scenario.quotes.data()); }

  std::string m_folder;
  std::string m_address;
  feedsim::Scenario m_scenario;
  std::unique_ptr<feedsim::Server> m_server;
  Terminal m_terminal;
};

std::vector<Stru_TickRec> StoreTicks(const std::string& code) {
  // A negative count is treated as no ticks. The vector must have its full size before the store
  // copies into it, because the copying call is given no length.
  std::vector<Stru_TickRec> ticks(static_cast<std::size_t>(std::max(0, TessaryGetNumberOfQuoteTick(code.c_str()))));
  if (!ticks.empty()) TessaryGetAllDataOfQuoteTick(code.c_str(), reinterpret_cast<char*>(ticks.data()));
  return ticks;
}

void ExpectSameTicks(const std::vector<Stru_TickRec>& store, const std::vector<feedsim::Tick>& sent,
                     const std::string& code) {
  // A fatal check, because the loop below indexes both lists by the length of one.
  ASSERT_EQ(store.size(), sent.size()) << code;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(store[i].time, sent[i].time) << code << " tick " << i;
    EXPECT_EQ(store[i].price, sent[i].price) << code << " tick " << i;
    EXPECT_EQ(store[i].volume, sent[i].volume) << code << " tick " << i;
    EXPECT_EQ(store[i].direction, sent[i].flag) << code << " tick " << i;
  }
}

// The gateway exchange by hand: 22 bytes out, 26 back, or nothing.
std::optional<std::vector<std::uint8_t>> AskGateway(const std::string& address, const std::string& id) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // 400000 microseconds: a gateway that never answers costs 0.4 seconds and does not hang the
  // test.
  timeval wait{0, 400000};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(feedsim::kGatewayPort);
  ::inet_pton(AF_INET, address.c_str(), &peer.sin_addr);
  std::vector<std::uint8_t> reply;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0) {
    // The request is four letters, the bytes 0x10 and 0, and the 16-character id, 22 in all. The
    // zero is appended as a character, since inside a literal it would end the text.
    std::string request = std::string("VQM1") + '\x10' + '\0' + id;
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::uint8_t buffer[64];
    ssize_t got;
    while (reply.size() < 26 && (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) reply.insert(reply.end(), buffer, buffer + got);
  }
  ::close(fd);
  // A refused connection, a timeout and an early close all leave fewer than 26 bytes and count as
  // no answer.
  if (reply.size() != 26) return std::nullopt;
  return reply;
}

// The main road from end to end: gateway, login, pages, quotes, tick histories and live ticks.
// Once the market stands still, the contents of the store are compared with what the simulator
// holds.
TEST_F(RoadTest, PagesQuotesAndTicksReachTheStoreAsSent) {
  Begin("127.0.61.1");
  const auto gateway = AskGateway(m_address, kUser);
  ASSERT_TRUE(gateway);
  EXPECT_EQ(std::string(gateway->begin(), gateway->begin() + 4), "VQM2");
  EXPECT_EQ(std::string(gateway->begin() + 6, gateway->begin() + 22), kUser);
  // The 26 bytes are four letters, two more bytes, the 16 characters of the id from offset 6 and
  // the four bytes of the feed's address from offset 22.
  EXPECT_EQ((std::vector<std::uint8_t>(gateway->begin() + 22, gateway->end())), (std::vector<std::uint8_t>{127, 0, 61, 1}));

  ASSERT_EQ(LogIn(kUser, kPassword), '0');
  ASSERT_TRUE(PumpUntil([&] { return m_terminal.texts.size() >= 3; }));
  // The history folder and the symbol date are announced after the login. The date comes from the
  // same function that stamped the database, so the two must agree.
  EXPECT_EQ(m_terminal.texts[1], "HP7127.0.61.1/hist");
  EXPECT_EQ(m_terminal.texts[2], "HP5127.0.61.1," + feedsim::SymbolDatabaseDate(m_scenario));

  // Ticks that 0002 has before it is subscribed; the live ones follow.
  const std::size_t before = m_server->MarketCopy()[Index("0002")].ticks.size();
  // Each entry is a sign, a four-character page id and a segment digit: "+N0011" asks for segment
  // 1 of N001.
  ASSERT_TRUE(m_terminal.Send("HP4" + kUser + "+B0010+N0011+07850"));
  const std::vector<const char*> quotes = {"0001", "0002", "HSKI", "HSKF", "EUR"};
  std::string subscribe = "HP9" + kUser;
  for (const char* code : quotes) subscribe += "+" + feedsim::Padded(code, 4);
  ASSERT_TRUE(m_terminal.Send(subscribe));
  // The map gains a key with a quote's first notice, so its size tells how many quotes have
  // arrived.
  ASSERT_TRUE(PumpUntil([&] { return m_terminal.quoteNotices.size() == quotes.size(); }));
  // 0002 is left out on purpose: its store must then hold live ticks only, which the end of the
  // test checks.
  ASSERT_TRUE(m_terminal.Send("HPT" + kUser + "+0001+HSKI+EUR "));
  ASSERT_TRUE(PumpUntil([&] { return m_terminal.tickHistories == 3; }));
  PumpFor(800);  // the live stream runs on

  // The order matters: stop the market, give the command a moment to act, wait until all sent
  // frames are taken, and only then copy the market. Otherwise a trade in between would make the
  // two sides differ.
  m_server->Inject(feedsim::Fault::kPause);
  PumpFor(50);
  ASSERT_TRUE(CaughtUp());
  const std::vector<feedsim::QuoteState> market = m_server->MarketCopy();
  EXPECT_EQ(Statistics().errors, 0u);

  struct PageCheck {
    const char* id;
    int segment;
    int firstRow;  // of the page's rows
    int rows;
  };
  // Segment 1 of N001 starts at row 24 of the page, because a segment has 24 rows.
  for (const PageCheck& check : {PageCheck{"B001", 0, 0, 20}, PageCheck{"N001", 1, 24, 24}, PageCheck{"0785", 0, 0, 24}}) {
    const feedsim::PageDef& page = *m_scenario.FindPage(check.id);
    // Rows lie one after another, 80 bytes each without separators, so row r starts at r * 80.
    std::string stored(static_cast<std::size_t>(check.rows) * 80, '\0');
    ASSERT_EQ(TessaryReadPage(check.id, check.segment, 0, check.rows, stored.data()), check.rows) << check.id;
    for (int row = 0; row < check.rows; ++row) {
      EXPECT_EQ(stored.substr(static_cast<std::size_t>(row) * 80, 80), page.rows[static_cast<std::size_t>(check.firstRow + row)])
          << check.id << " row " << row;
    }
  }
  // The buffer starts as zero bytes, so the blanks expected below must have been written by the
  // read. Segment 0 of N001 was never asked for.
  std::string untouched(24 * 80, '\0');
  TessaryReadPage("N001", 0, 0, 24, untouched.data());
  EXPECT_EQ(untouched, std::string(24 * 80, ' ')) << "only the segment asked for";

  for (const char* code : quotes) {
    const std::string padded = feedsim::Padded(code, 4);
    const feedsim::QuoteState& sent = market[Index(code)];
    const tagQZIQuoteSymbol* symbol = TessaryGetQuoteSymbol(padded.c_str());
    ASSERT_NE(symbol, nullptr) << code;
    tagQZIQuoteRec* live = nullptr;
    // The record stays locked until the unlock below. The checks in between do not end the test,
    // since leaving early would keep the lock.
    ASSERT_TRUE(TessaryLockQuoteRec(symbol, &live));
    EXPECT_EQ(live->last, sent.last) << code;
    EXPECT_EQ(live->open, sent.open) << code;
    EXPECT_EQ(live->high, sent.high) << code;
    EXPECT_EQ(live->low, sent.low) << code;
    EXPECT_EQ(live->previousClose, sent.previousClose) << code;
    EXPECT_EQ(live->totalVolume, sent.totalVolume) << code;
    EXPECT_EQ(live->tradeVolume, sent.tradeVolume) << code;
    TessaryUnlockQuoteRec(symbol);
    // The snapshot accounts for one notice, so more than one shows that live updates arrived as
    // well.
    EXPECT_GT(m_terminal.quoteNotices[padded], 1) << code << ": a snapshot and live updates";
  }
  for (const char* code : {"0001", "HSKI", "EUR"}) {
    ExpectSameTicks(StoreTicks(feedsim::Padded(code, 4)), market[Index(code)].ticks, code);
  }
  const std::vector<feedsim::Tick>& all = market[Index("0002")].ticks;
  // The comparison starts at the first tick after those counted before subscribing.
  ExpectSameTicks(StoreTicks("0002"), std::vector<feedsim::Tick>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
                  "0002 live");
}

TEST_F(RoadTest, OneFrameAMessageTakesEverythingInOrder) {
  Begin("127.0.61.6");
  // Set before the login, so that every frame of the connection takes the way of posted messages.
  m_terminal.oneFrameAMessage = true;
  ASSERT_EQ(LogIn(kUser, kPassword), '0');
  const std::vector<const char*> quotes = {"0001", "HSKI"};
  ASSERT_TRUE(m_terminal.Send("HP9" + kUser + "+0001+HSKI"));
  ASSERT_TRUE(PumpUntil([&] { return m_terminal.quoteNotices.size() == quotes.size(); }));
  // Time for live updates to mix with the posted messages before the market is stopped and
  // compared.
  PumpFor(500);
  m_server->Inject(feedsim::Fault::kPause);
  PumpFor(50);
  ASSERT_TRUE(CaughtUp());
  EXPECT_EQ(Statistics().errors, 0u);
  EXPECT_GT(m_terminal.reposts, 0) << "the frames after the login come in one burst";
  const std::vector<feedsim::QuoteState> market = m_server->MarketCopy();
  for (const char* code : quotes) {
    const feedsim::QuoteState& sent = market[Index(code)];
    const tagQZIQuoteSymbol* symbol = TessaryGetQuoteSymbol(feedsim::Padded(code, 4).c_str());
    ASSERT_NE(symbol, nullptr) << code;
    tagQZIQuoteRec* live = nullptr;
    ASSERT_TRUE(TessaryLockQuoteRec(symbol, &live));
    EXPECT_EQ(live->last, sent.last) << code;
    EXPECT_EQ(live->totalVolume, sent.totalVolume) << code;
    TessaryUnlockQuoteRec(symbol);
  }
}

// Each kind of refusal has its own result character: '1' for an unknown user, '2' for a wrong
// password, '3' and '4' for the demo users EXPIRED and BROKEN. After each, the server closes the
// connection itself.
TEST_F(RoadTest, RefusedLoginsEndInAServerClose) {
  Begin("127.0.61.2");
  struct Case {
    std::string user;
    std::string password;
    char result;
  };
  for (const Case& c : {Case{kUser, "wrong           ", '2'}, Case{"NOBODY          ", kPassword, '1'},
                        Case{"EXPIRED         ", kPassword, '3'}, Case{"BROKEN          ", kPassword, '4'}}) {
    EXPECT_EQ(LogIn(c.user, c.password), c.result) << c.user;
    EXPECT_TRUE(PumpUntil([&] { return m_terminal.session.Closed(); })) << c.user;
    // The same session logs in again in the next round, so its side has to be closed first.
    m_terminal.session.Close();
  }
  // All four attempts count as refusals and none as a login.
  EXPECT_EQ(m_server->GetCounters().logins, 0u);
  EXPECT_EQ(m_server->GetCounters().refusals, 4u);
}

TEST_F(RoadTest, ShutdownTextThenTheServerCloses) {
  Begin("127.0.61.3");
  ASSERT_EQ(LogIn(kUser, kPassword), '0');
  m_server->Inject(feedsim::Fault::kText8);
  ASSERT_TRUE(PumpUntil([&] { return m_terminal.session.Closed(); }));
  // The text must have been delivered although the server closed the connection right after it.
  EXPECT_EQ(m_terminal.texts.back(), "HP8");
}

TEST_F(RoadTest, GarbageAndACutFrameAreDroppedAndCountedAndWhatFollowsIsTaken) {
  Begin("127.0.61.4");
  ASSERT_EQ(LogIn(kUser, kPassword), '0');
  ASSERT_TRUE(m_terminal.Send("HP9" + kUser + "+0003"));
  ASSERT_TRUE(PumpUntil([&] { return m_terminal.quoteNotices["0003"] > 0; }));
  ASSERT_TRUE(CaughtUp());
  // The error counts are taken before the faults, so that the differences below belong to the
  // faults alone.
  const QZFrameStatistics start = Statistics();
  ASSERT_EQ(start.errors, 0u);

  m_server->Inject(feedsim::Fault::kGarbage);
  m_server->Inject(feedsim::Fault::kCutFrame);
  m_server->Inject(feedsim::Fault::kChecksum);
  // The checksum fault was injected last, so the test waits for its counter before it goes on.
  ASSERT_TRUE(PumpUntil([&] { return m_server->GetCounters().checksumFaults == 1; }));
  // Remembered here to show that notices still come in after the damage.
  const int noticesAfterFaults = m_terminal.quoteNotices["0003"];
  PumpFor(500);
  m_server->Inject(feedsim::Fault::kPause);
  PumpFor(50);
  ASSERT_TRUE(CaughtUp());

  const QZFrameStatistics end = Statistics();
  const feedsim::Counters& sent = m_server->GetCounters();
  EXPECT_EQ(sent.garbageRuns, 1u);
  EXPECT_EQ(sent.cutFrames, 1u);
  EXPECT_EQ(end.formatErrors - start.formatErrors, 1u) << "the garbage's short frame";
  EXPECT_EQ(end.checksumErrors - start.checksumErrors, 1u);
  // One format error and one checksum error make two, so the cut frame adds none of its own.
  EXPECT_EQ(end.errors - start.errors, 2u);
  EXPECT_GT(m_terminal.quoteNotices["0003"], noticesAfterFaults) << "frames after the faults are taken";
}

// Asks the gateway by hand under each fault. The short pump after each injection gives the server
// time to take the command.
TEST_F(RoadTest, GatewayFaults) {
  Begin("127.0.61.5");
  m_server->Inject(feedsim::Fault::kWrongId);
  PumpFor(20);
  auto reply = AskGateway(m_address, kUser);
  ASSERT_TRUE(reply);
  EXPECT_NE(std::string(reply->begin() + 6, reply->begin() + 22), kUser);

  // Clears the fault before setting the next, so that each answer shows one fault only.
  m_server->Inject(feedsim::Fault::kClear);
  m_server->Inject(feedsim::Fault::kAddressZero);
  PumpFor(20);
  reply = AskGateway(m_address, kUser);
  ASSERT_TRUE(reply);
  EXPECT_EQ((std::vector<std::uint8_t>(reply->begin() + 22, reply->end())), (std::vector<std::uint8_t>(4, 0)));

  for (feedsim::Fault fault : {feedsim::Fault::kSilence, feedsim::Fault::kEarlyClose}) {
    m_server->Inject(feedsim::Fault::kClear);
    m_server->Inject(fault);
    PumpFor(20);
    // Silence runs into the receive timeout and an early close ends the reading short, so both
    // give no reply.
    EXPECT_FALSE(AskGateway(m_address, kUser)) << static_cast<int>(fault);
  }
}

}  // namespace

namespace {

// Reads one row of 80 bytes, which has no terminating zero. "(none)" can never equal a real row,
// so a failed read cannot pass a comparison.
std::string StoredRow(const char* id, int segment, int row) {
  char buffer[80];
  if (TessaryReadPage(id, segment, row, 1, buffer) != 1) return "(none)";
  return std::string(buffer, 80);
}

// Follows the pages of AddStockPages through the database, the feed and the store, then lets typed
// commands write over one of them and blank it.
TEST_F(RoadTest, StockPagesFollowTheirTradesAndTheCommandsWriteAndBlankThem) {
  Begin("127.0.61.7");
  const tagQZIPageSymbol* page = TessaryGetPageSymbol("0001");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->pageKind, 3);
  EXPECT_EQ(std::string(page->groupCode, 4), "HKSE");
  // The external id is ten characters with its padding. Both look-ups must return the same record,
  // not just equal ones.
  EXPECT_EQ(TessaryGetExtPageSymbol("0001.HK   "), page);
  const tagQZIPageTemplateSymbol* pageTemplate = TessaryGetPageTemplateSymbol(page->templateId);
  ASSERT_NE(pageTemplate, nullptr);
  // The template was made with 22 regions; more than 19 of them must have come through the
  // database.
  EXPECT_GT(pageTemplate->regionCount, 19);
  // Every broker number of the blocks has its page.
  const feedsim::PageDef& stockPage = *m_scenario.FindPage("0001");
  // The first bid number stands at column 40 of row 7. Its first three digits and an A name the
  // broker's page: 3014 leads to "301A".
  const std::string bid = stockPage.rows[7].substr(40, 4);
  const tagQZIPageSymbol* broker = TessaryGetPageSymbol((bid.substr(0, 3) + "A").c_str());
  ASSERT_NE(broker, nullptr) << bid;
  EXPECT_EQ(broker->pageKind, 5);
  EXPECT_EQ(std::string(broker->groupCode, 4), "HKBK");

  ASSERT_EQ(LogIn(kUser, kPassword), '0');
  ASSERT_TRUE(m_terminal.Send("HP4" + kUser + "+00010"));
  // The page comes with the market's price; 0001 trades while its page is
  // subscribed, and its price moves on the page.
  ASSERT_TRUE(PumpUntil([&] { return StoredRow("0001", 0, 21) == stockPage.rows[21]; }));
  // Row 21 lists related stocks and does not change with trades, so its arrival showed that the
  // page is there; the price read now is the one to see moving.
  const std::string first = StoredRow("0001", 0, feedsim::kStockPriceRow);
  EXPECT_TRUE(PumpUntil([&] { return StoredRow("0001", 0, feedsim::kStockPriceRow) != first; }));
  m_server->Inject(feedsim::Fault::kPause);
  PumpFor(50);
  ASSERT_TRUE(CaughtUp());
  // The pause may come a few trades late: the last price shown is the market's.
  const auto priceShown = [&] {
    // The market is copied anew on each try, because a trade may still slip in before the pause
    // acts.
    const feedsim::QuoteState state = m_server->MarketCopy()[Index("0001")];
    const auto change =
        feedsim::StockPageChange(m_scenario, feedsim::Update{feedsim::UpdateKind::kTrade, Index("0001"), {}, ""}, state);
    // Compares just the cells that the change covers, at the column and length that
    // StockPageChange itself gives.
    return change && StoredRow("0001", 0, change->row).substr(static_cast<std::size_t>(change->column),
                                                              change->text.size()) == change->text;
  };
  EXPECT_TRUE(PumpUntil(priceShown));
  EXPECT_EQ(StoredRow("0001", 0, 21), stockPage.rows[21]);

  // Twenty characters from column 70: ten fill the row up to column 79, and the other ten go on at
  // the start of row 11.
  m_server->Inject(feedsim::Fault::kPageRow, "0001 10 70 ABCDEFGHIJ0123456789");
  m_server->Inject(feedsim::Fault::kPageRow, "0001 2 0 hex:A4A4");
  // The command is typed in UTF-8 but the page holds Big5, so the two characters arrive as AA F8
  // A6 BF.
  m_server->Inject(feedsim::Fault::kPageRow, "0001 4 0 長江");
  ASSERT_TRUE(PumpUntil([&] { return StoredRow("0001", 0, 4).substr(0, 4) == "\xAA\xF8\xA6\xBF"; }));
  EXPECT_EQ(StoredRow("0001", 0, 10).substr(70), "ABCDEFGHIJ");
  EXPECT_EQ(StoredRow("0001", 0, 11).substr(0, 10), "0123456789");
  EXPECT_EQ(StoredRow("0001", 0, 2).substr(0, 2), "\xA4\xA4");
  // Clearing blanks the whole page; row 4, written just above, shows it.
  m_server->Inject(feedsim::Fault::kPageClear, "0001");
  ASSERT_TRUE(PumpUntil([&] { return StoredRow("0001", 0, 4) == std::string(80, ' '); }));
  EXPECT_EQ(Statistics().errors, 0u);
}

// Limits of the typed page commands: column 79 is taken and 80 is not, the id must have four
// characters, and hex text needs pairs of digits in either case. "hex:0010" is refused although
// its digits are well formed.
TEST(PageCommands, TakeTheirWordsAndRefuseWhatCannotBeSent) {
  struct Case {
    feedsim::Fault fault;
    const char* argument;
    bool taken;
    int row, column;
    std::string text;
  } const cases[] = {
      {feedsim::Fault::kPageRow, "0001 3 10 1.260", true, 3, 10, "1.260"},
      {feedsim::Fault::kPageRow, "0001 23 79 hex:a440A4", true, 23, 79, "\xA4\x40\xA4"},
      {feedsim::Fault::kPageRow, "0001 0 0 港", true, 0, 0, "\xB4\xE4"},
      {feedsim::Fault::kPageRow, "0001 0 80 x", false, 0, 0, ""},
      {feedsim::Fault::kPageRow, "0001 207 0 x", false, 0, 0, ""},
      {feedsim::Fault::kPageRow, "0001 1 1", false, 0, 0, ""},
      {feedsim::Fault::kPageRow, "0001 1 1 hex:0010", false, 0, 0, ""},
      {feedsim::Fault::kPageRow, "0001 1 1 hex:abc", false, 0, 0, ""},
      {feedsim::Fault::kPageRow, "01 1 1 x", false, 0, 0, ""},
      {feedsim::Fault::kPageClear, "0001", true, 0, 0, ""},
      {feedsim::Fault::kPageClear, "", false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    const std::optional<feedsim::PageWrite> write = feedsim::ParsePageCommand(c.fault, c.argument);
    ASSERT_EQ(write.has_value(), c.taken) << c.argument;
    // A refused command has no fields to compare.
    if (!write) continue;
    EXPECT_EQ(write->id, "0001");
    EXPECT_EQ(write->row, c.row) << c.argument;
    EXPECT_EQ(write->column, c.column) << c.argument;
    EXPECT_EQ(write->text, c.text) << c.argument;
  }
  feedsim::Fault fault{};
  std::string argument;
  // Only the first word is the command; the rest, with its blanks, is passed on whole.
  ASSERT_TRUE(feedsim::ParseFault("page-row 0001 3 10 x y", &fault, &argument));
  EXPECT_EQ(fault, feedsim::Fault::kPageRow);
  EXPECT_EQ(argument, "0001 3 10 x y");
}

}  // namespace

namespace {

TEST(MarketCommands, TakeTheirWordsAndRefuseWhatTheMarketCannotPlay) {
  std::string error;
  // Two quotes are enough: 0005 has index 0 and EUR index 1, which the quote column of the cases
  // refers to.
  const auto scenario =
      feedsim::ParseScenario("user A b\nquote 0005 HKSE 3 3 65300 400 x\nquote EUR 0 9 4 84712 1 y\n", &error);
  ASSERT_TRUE(scenario) << error;
  struct Case {
    feedsim::Fault fault;
    const char* argument;
    bool taken;
    std::size_t quote;
    std::int32_t price, volume;
    std::uint8_t side;
    std::int32_t seconds;
    int count;
  } const cases[] = {
      {feedsim::Fault::kTrade, "0005 65400 2000", true, 0, 65400, 2000, 0, 0, 0},
      {feedsim::Fault::kTrade, "0005 65400 2000 bid", true, 0, 65400, 2000, 1, 0, 0},
      {feedsim::Fault::kTrade, "EUR 84720 1 ask", true, 1, 84720, 1, 2, 0, 0},
      {feedsim::Fault::kTrade, "0005 65400 2000 mid", false, 0, 0, 0, 0, 0, 0},
      {feedsim::Fault::kTrade, "0005 65400 2000 bid x", false, 0, 0, 0, 0, 0, 0},
      {feedsim::Fault::kTrade, "0005 0 2000", false, 0, 0, 0, 0, 0, 0},
      {feedsim::Fault::kTrade, "0005 65400 -5", false, 0, 0, 0, 0, 0, 0},
      {feedsim::Fault::kTrade, "0005 65.4 100", false, 0, 0, 0, 0, 0, 0},
      {feedsim::Fault::kTrade, "0009 65400 100", false, 0, 0, 0, 0, 0, 0},
      {feedsim::Fault::kTrade, "0005 65400", false, 0, 0, 0, 0, 0, 0},
      {feedsim::Fault::kClock, "60", true, 0, 0, 0, 0, 60, 0},
      {feedsim::Fault::kClock, "0", true, 0, 0, 0, 0, 0, 0},
      {feedsim::Fault::kClock, "-60", false, 0, 0, 0, 0, 0, 0},
      {feedsim::Fault::kClock, "99999999", false, 0, 0, 0, 0, 0, 0},
      {feedsim::Fault::kClock, "", false, 0, 0, 0, 0, 0, 0},
      {feedsim::Fault::kRetick, "0005 40", true, 0, 0, 0, 0, 0, 40},
      {feedsim::Fault::kRetick, "0005 0", true, 0, 0, 0, 0, 0, 0},
      {feedsim::Fault::kRetick, "0005", false, 0, 0, 0, 0, 0, 0},
      {feedsim::Fault::kRetick, "0005 100001", false, 0, 0, 0, 0, 0, 0},
      {feedsim::Fault::kRetick, "XXXX 5", false, 0, 0, 0, 0, 0, 0},
  };
  // Sides are 0 for none, 1 for bid and 2 for ask. Fields that a command does not use must stay 0,
  // so every field is checked for every command taken.
  for (const Case& c : cases) {
    const std::optional<feedsim::MarketCommand> command = feedsim::ParseMarketCommand(c.fault, c.argument, *scenario);
    ASSERT_EQ(command.has_value(), c.taken) << c.argument;
    if (!command) continue;
    EXPECT_EQ(command->quote, c.quote) << c.argument;
    EXPECT_EQ(command->price, c.price) << c.argument;
    EXPECT_EQ(command->volume, c.volume) << c.argument;
    EXPECT_EQ(command->side, c.side) << c.argument;
    EXPECT_EQ(command->seconds, c.seconds) << c.argument;
    EXPECT_EQ(command->count, c.count) << c.argument;
  }
  feedsim::Fault fault{};
  std::string argument;
  ASSERT_TRUE(feedsim::ParseFault("retick 0005 3", &fault, &argument));
  EXPECT_EQ(fault, feedsim::Fault::kRetick);
  EXPECT_EQ(argument, "0005 3");
}

// A small market with exact numbers: 0005 starts with 95 ticks and no limits, 2330 with limits and
// no ticks.
feedsim::Scenario TickScenario() {
  std::string error;
  auto scenario = feedsim::ParseScenario(
      "user DEMO demo\n"
      "exchange HKSE Exchange\n"
      "exchange TWSE Taiwan\n"
      "quote 0005 HKSE 3 3 65300 400 Bank\n"
      "ticks 0005 95\n"
      "quote 2330 TWSE 3 2 58500 1000 Chips\n"
      "limits 2330 64300 52700\n"
      "ticks 2330 0\n",
      &error);
  EXPECT_TRUE(scenario) << error;
  // A failed parse is reported above and gives an empty scenario, so the pointer is not followed
  // when there is nothing behind it.
  return scenario ? *scenario : feedsim::Scenario{};
}

struct Limits {
  std::int32_t upper, lower;
  // Lets a test compare upper and lower limit in one check.
  friend bool operator==(const Limits&, const Limits&) = default;
};

// Copies the two values while the record is locked. A missing symbol or a refused lock gives -1
// for both, which differs from the 0 of a quote without limits.
Limits StoreLimits(const char* code) {
  const tagQZIQuoteSymbol* symbol = TessaryGetQuoteSymbol(code);
  tagQZIQuoteRec* live = nullptr;
  if (symbol == nullptr || !TessaryLockQuoteRec(symbol, &live)) return {-1, -1};
  const Limits limits{live->value34, live->value35};
  TessaryUnlockQuoteRec(symbol);
  return limits;
}

TEST_F(RoadTest, ScenarioLimitsAndTickCountsReachTheStore) {
  Begin("127.0.61.8", TickScenario());
  ASSERT_EQ(LogIn(kUser, kPassword), '0');
  // Paused before the subscription, so no live trade adds to the 95 ticks that the scenario asks
  // for.
  m_server->Inject(feedsim::Fault::kPause);
  ASSERT_TRUE(m_terminal.Send("HP9" + kUser + "+0005+2330"));
  ASSERT_TRUE(PumpUntil([&] { return m_terminal.quoteNotices.size() == 2; }));
  ASSERT_TRUE(m_terminal.Send("HPT" + kUser + "+0005+2330"));
  // Both requests are answered with a notice, including the one for 2330, which has no ticks to
  // bring.
  ASSERT_TRUE(PumpUntil([&] { return m_terminal.tickHistories == 2; }));
  EXPECT_EQ(StoreLimits("2330"), (Limits{64300, 52700}));
  EXPECT_EQ(StoreLimits("0005"), (Limits{0, 0}));
  const std::vector<feedsim::QuoteState> market = m_server->MarketCopy();
  ASSERT_EQ(market[Index("0005")].ticks.size(), 95u);
  ExpectSameTicks(StoreTicks("0005"), market[Index("0005")].ticks, "0005");
  EXPECT_EQ(TessaryGetNumberOfQuoteTick("2330"), 0);
}

TEST_F(RoadTest, TypedTradesTheClockAndReticksReachTheStore) {
  Begin("127.0.61.9", TickScenario());
  ASSERT_EQ(LogIn(kUser, kPassword), '0');
  // With the market paused, the typed commands are the only source of new ticks, so their places
  // in the list are known.
  m_server->Inject(feedsim::Fault::kPause);
  // 0005 is subscribed; 2330's ticks are only asked for.
  ASSERT_TRUE(m_terminal.Send("HP9" + kUser + "+0005"));
  ASSERT_TRUE(m_terminal.Send("HPT" + kUser + "+0005+2330"));
  ASSERT_TRUE(PumpUntil([&] { return m_terminal.tickHistories == 2; }));
  // The time of the last tick from the history; the typed trades must come later.
  const std::int32_t start = m_server->MarketCopy()[Index("0005")].ticks.back().time;

  m_server->Inject(feedsim::Fault::kTrade, "0005 65400 2000 bid");
  m_server->Inject(feedsim::Fault::kTrade, "0005 65300 400 ask");
  m_server->Inject(feedsim::Fault::kClock, "60");
  m_server->Inject(feedsim::Fault::kTrade, "0005 65350 800");
  m_server->Inject(feedsim::Fault::kTrade, "0005 -3 800");  // refused
  // 95 ticks and three accepted trades make 98, at indexes 95, 96 and 97; the trade with a
  // negative price adds none.
  ASSERT_TRUE(PumpUntil([&] { return StoreTicks("0005").size() == 98; }));
  ASSERT_TRUE(CaughtUp());
  std::vector<feedsim::QuoteState> market = m_server->MarketCopy();
  const std::vector<Stru_TickRec> ticks = StoreTicks("0005");
  ExpectSameTicks(ticks, market[Index("0005")].ticks, "0005");
  EXPECT_EQ(ticks[95].price, 65400);
  EXPECT_EQ(ticks[95].volume, 2000);
  EXPECT_EQ(ticks[95].direction, 1) << "at the bid";
  EXPECT_EQ(ticks[96].direction, 2) << "at the ask";
  EXPECT_GT(ticks[95].time, start);
  // The clock command moved the time on by 60 seconds between the second trade and the third.
  EXPECT_EQ(ticks[97].time, ticks[96].time + 60) << "stamped with the server time its frame brought";
  EXPECT_EQ(ticks[97].price, 65350);
  EXPECT_EQ(ticks[97].direction, 0) << "no book since the trade before";

  // A fresh day: the store starts again from index 0, for the subscribed
  // quote and for the one whose ticks were only asked for.
  const int before = m_terminal.tickHistories;
  m_server->Inject(feedsim::Fault::kRetick, "0005 7");
  m_server->Inject(feedsim::Fault::kRetick, "2330 45");
  ASSERT_TRUE(PumpUntil([&] { return m_terminal.tickHistories == before + 2; }));
  ASSERT_TRUE(CaughtUp());
  market = m_server->MarketCopy();
  // The 98 ticks are replaced by the 7 asked for, not added to.
  ASSERT_EQ(market[Index("0005")].ticks.size(), 7u);
  ExpectSameTicks(StoreTicks("0005"), market[Index("0005")].ticks, "0005 again");
  ExpectSameTicks(StoreTicks("2330"), market[Index("2330")].ticks, "2330 again");
  // Ticks made anew must respect the limits the scenario set for 2330.
  for (const feedsim::Tick& tick : market[Index("2330")].ticks) {
    ASSERT_LE(tick.price, 64300);
    ASSERT_GE(tick.price, 52700);
  }
  // A count of 0 is a valid order: the store is emptied, and the notice still comes.
  m_server->Inject(feedsim::Fault::kRetick, "0005 0");
  ASSERT_TRUE(PumpUntil([&] { return m_terminal.tickHistories == before + 3; }));
  EXPECT_EQ(TessaryGetNumberOfQuoteTick("0005"), 0);
  EXPECT_EQ(Statistics().errors, 0u);
}

}  // namespace
