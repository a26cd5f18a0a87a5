/*
 * Plays the server's side of a feed session with one terminal, turning requests and market changes
 * into frames. Received bytes pass through the reader and ParseRequest to Handle, which lets Login
 * through first and refuses other requests until m_state is kLoggedIn and the user id matches.
 * Subscriptions are kept in m_pages, m_quotes and m_tickQuotes; a subscription sends the current
 * state at once, and OnUpdate and OnRetick later send changes by consulting the same sets. Frames
 * are appended to m_output by Send, where pending faults are applied, while SendGarbage appends
 * raw bytes directly. Ending a session here means setting m_closing.
 */
#include "feedsim/session.h"

#include <algorithm>

#include "corlette/feed_constants.h"
#include "corlettewriter/message_payloads.h"
#include "feedsim/stock_pages.h"
#include "feedsim/texts.h"
#include "platform/text_codec.h"

namespace feedsim {

namespace {

constexpr std::uint8_t kItemMark = 0x10;
constexpr std::size_t kMaxScrambledPayload = 512 - 5;
constexpr std::size_t kMaxPlainPayload = 512 - 7;
// Short quote texts are padded with blanks, which the reader cuts, so that
// every quote frame has the length its letter needs ("k": 16 bytes).
constexpr std::size_t kMinQuoteText = 12;

// A request as the log shows it: its Big5 in UTF-8, a login's password hidden.
std::string LoggedText(std::string_view text) {
  return platform::TextCodec::Instance().ToUtf8(platform::kTextModeBig5, LoggedRequest(text));
}

// Builds one positioned piece of page text: the mark, then row and column each as one byte counted
// up from '0'. Row 12, column 0 gives the position bytes '<' and '0'.
std::string PageItem(int row, int column, std::string_view text) {
  std::string item;
  item += static_cast<char>(kItemMark);
  item += static_cast<char>('0' + row);
  item += static_cast<char>('0' + column);
  item += text;
  return item;
}

}  // namespace

// The XOR with a nonzero constant gives m_random a start value different from the one m_writer
// gets, whatever the seed. The log callback may be empty, so each use tests it first.
Session::Session(Market& market, const SessionOptions& options, std::uint32_t seed, Counters& counters, Log log)
    : m_market(market),
      m_options(options),
      m_counters(counters),
      m_log(std::move(log)),
      m_writer(seed),
      m_random(seed ^ 0x5EED5EEDu) {}

void Session::OnBytes(std::span<const std::uint8_t> bytes) {
  // BadFrames is a running total, so only its growth during this call is added at the end: 3
  // before and 5 after adds 2.
  const std::uint64_t badBefore = m_reader.BadFrames();
  for (const std::string& text : m_reader.Append(bytes)) {
    std::optional<Request> request = ParseRequest(text);
    if (!request) {
      ++m_counters.badRequests;
      if (m_log) m_log("not a request: " + LoggedText(text));
      continue;
    }
    ++m_counters.requests;
    if (m_log) m_log("request: " + LoggedText(text));
    Handle(*request);
  }
  m_counters.badRequests += m_reader.BadFrames() - badBefore;
}

void Session::Handle(const Request& request) {
  if (request.kind == 'a') {
    Login(request);
    return;
  }
  // A request refused here was already counted in requests by OnBytes, so it appears in both
  // counters.
  if (m_state != State::kLoggedIn || request.userId != m_userId) {
    ++m_counters.badRequests;
    if (m_log) m_log("refused: not logged in as that user");
    return;
  }
  const Scenario& scenario = m_market.GetScenario();
  switch (request.kind) {
    case '2':
      m_closing = true;
      break;
    case '4':
      for (const Entry& entry : request.entries) {
        const PageDef* page = scenario.FindPage(entry.code.substr(0, 4));
        // The fifth character is the segment digit: "12341" means page "1234", segment 1. Any
        // character other than '0' to '2' falls outside the range and the entry is skipped.
        const int segment = entry.code[4] - '0';
        if (page == nullptr || segment < 0 || segment > 2) continue;
        if (entry.sign == '+') {
          m_pages.insert({page->id, segment});
          // Sent on every '+', even when the pair is already in m_pages, so a repeated
          // subscription refreshes the page.
          SendPage(*page, segment);
        } else {
          m_pages.erase({page->id, segment});
        }
      }
      break;
    case '9':
    case 'T':
      for (const Entry& entry : request.entries) {
        const QuoteDef* quote = scenario.FindQuote(entry.code);
        if (quote == nullptr) continue;
        // Quotes are identified by their index in scenario.quotes, which is also what
        // Market::State and Update use. The subtraction relies on FindQuote returning a pointer
        // into that vector.
        const auto index = static_cast<std::size_t>(quote - scenario.quotes.data());
        if (request.kind == 'T') {
          if (entry.sign == '+') {
            m_tickQuotes.insert(index);
            SendTicks(index);
          } else {
            m_tickQuotes.erase(index);
          }
        } else if (entry.sign == '+') {
          m_quotes.insert(index);
          SendSnapshot(index);
        } else {
          m_quotes.erase(index);
        }
      }
      break;
  }
}

// The checks run in a fixed order and the first failure decides the result: version, user,
// password, then the result configured for the user. That last one can refuse a login whose
// credentials are right.
void Session::Login(const Request& request) {
  const Scenario& scenario = m_market.GetScenario();
  const User* user = scenario.FindUser(request.userId);
  char result = '0';
  if (request.version != kProtocolVersion) {
    result = '4';
  } else if (user == nullptr) {
    result = '1';
  } else if (Padded(user->password, kUserIdLength) != request.password) {
    result = '2';
  } else {
    result = user->result;
  }
  // Bytes 3 to 18 are not read; the server repeats the user id there.
  std::string reply = "HPb" + request.userId + LocalText(m_market.Time(), "%Y%m%d%H%M") + result;
  reply += result == '0' ? " Welcome to the demo feed" : "";
  // m_loginReply replaces only the text that is sent; the computed result still decides below
  // whether the session logs in.
  SendText(m_loginReply.empty() ? reply : m_loginReply);
  if (result != '0') {
    ++m_counters.refusals;
    m_closing = true;
    return;
  }
  ++m_counters.logins;
  m_state = State::kLoggedIn;
  m_userId = request.userId;
  m_newLogin = true;

  // The key frames: a selector for the page addend, then the server time,
  // which synchronises the terminal and switches substitution off; a "D"
  // frame after it switches it on again.
  const std::uint8_t selector = m_random.Chance(0.5) ? corlette::feed::kSelectorA : corlette::feed::kSelectorB;
  // Ten random digits, the same length as the "%y%m%d%H%M" time text in the second key frame.
  std::string filler;
  for (int i = 0; i < 10; ++i) filler += static_cast<char>('0' + m_random.Below(10));
  Send(m_writer.KeyFrame('0', filler, selector, static_cast<std::uint8_t>(1 + m_random.Below(254))));
  Send(m_writer.KeyFrame('1', LocalText(m_market.Time(), "%y%m%d%H%M"), selector,
                         static_cast<std::uint8_t>(1 + m_random.Below(254))));
  SendTime();
  if (m_options.substitution) {
    Send(m_writer.SubstitutionKey(static_cast<int>(m_random.Below(64)), m_options.substitutionArea));
  }
  if (!m_options.historyPath.empty()) SendText("HP7" + m_options.historyPath);
  // One setting is enough to send the message, and the comma is always written. With only a date
  // set, the text is "HP5," followed by the date.
  if (!m_options.symbolHost.empty() || !m_options.symbolDate.empty()) {
    SendText("HP5" + m_options.symbolHost + "," + m_options.symbolDate);
  }
}

void Session::OnMinute(std::int32_t) {
  if (m_state == State::kLoggedIn) SendTime();
}

void Session::SendTime() {
  Send(m_writer.Scrambled('b', corlette::NibbleText(TimeFrameDigits(m_market.Time()), NextH())));
}

void Session::SendText(const std::string& text) {
  Send(m_writer.Plain('B', text));
  // These two prefixes end the session whoever supplied the text, including a login reply set
  // through m_loginReply.
  if (text.rfind("HP6", 0) == 0 || text.rfind("HP8", 0) == 0) m_closing = true;
}

// Sends a page in as few steps as its rows allow, packing whole rows into each frame until the
// next would not fit. It works on a copy of the rows, so the live values written into a stock page
// leave the scenario untouched.
void Session::SendPage(const PageDef& page, int segment) {
  // A stock's page shows the market as it is now.
  std::vector<std::string> rows = page.rows;
  const Scenario& scenario = m_market.GetScenario();
  if (const QuoteDef* quote = scenario.FindQuote(page.id); quote && segment == 0) {
    const auto index = static_cast<std::size_t>(quote - scenario.quotes.data());
    for (UpdateKind kind : {UpdateKind::kTrade, UpdateKind::kHighLow}) {
      const std::optional<PageText> change = StockPageChange(scenario, Update{kind, index, {}, ""}, m_market.State(index));
      // The change overwrites as many characters as it has, so a row keeps its width when the text
      // lies within it.
      if (change && change->row < static_cast<int>(rows.size()))
        rows[static_cast<std::size_t>(change->row)].replace(static_cast<std::size_t>(change->column), change->text.size(),
                                                            change->text);
    }
  }
  int first = 0;
  int count = page.TotalRows();
  // Only this kind is divided by segment: segment 2 covers rows 48 to 71. Other kinds send all
  // their rows whichever segment was asked for.
  if (page.pageKind == 3) {
    first = segment * 24;
    count = 24;
  }
  int row = first;
  const int end = first + count;
  while (row < end) {
    // In mixed mode odd counts go plain and even ones scrambled. The count carries on from page to
    // page, so the alternation does not restart with each one.
    const bool plain = m_options.pageFrames == PageFrames::kPlain ||
                       (m_options.pageFrames == PageFrames::kMixed && m_pageFrameCount % 2 == 1);
    ++m_pageFrameCount;
    std::string text = page.id;
    int taken = 0;
    corlette::Frame frame;
    // As many whole rows as the frame holds.
    while (row + taken < end) {
      std::string longer = text + PageItem(row + taken, 0, rows[static_cast<std::size_t>(row + taken)]);
      // The limit applies to what goes into the frame, so a scrambled frame is measured after
      // run-length coding and may hold more rows than a plain one.
      const std::size_t size = plain ? longer.size() : corlette::RunLengthText(longer).size();
      if (size > (plain ? kMaxPlainPayload : kMaxScrambledPayload)) break;
      text = std::move(longer);
      ++taken;
    }
    // A row too long for a frame of its own ends the page here; without this the outer loop would
    // never advance.
    if (taken == 0) return;
    if (plain) frame = m_writer.PageRows(text);
    // A row holding a byte the addend cannot carry goes packed instead.
    if (frame.empty()) frame = m_writer.Scrambled('h', corlette::RunLengthText(text));
    Send(std::move(frame));
    row += taken;
  }
}

// The text between code and quote data is "Q" for a snapshot, "T" for ticks, the contributor for a
// pair update and empty for other updates.
void Session::SendQuoteMessage(char letter, std::size_t quote, std::string_view between, const std::string& text) {
  std::string padded = text;
  if (padded.size() < kMinQuoteText) padded.resize(kMinQuoteText, ' ');
  const std::string& code = m_market.GetScenario().quotes[quote].code;
  Send(m_writer.Scrambled(static_cast<std::uint8_t>(letter), corlette::QuotePayload(code, between, padded, NextH())));
}

void Session::SendSnapshot(std::size_t quote) {
  SendQuoteMessage('/', quote, "Q", SnapshotText(m_market.State(quote), m_market.Time()));
}

void Session::SendTicks(std::size_t quote) {
  for (const std::string& block : TickBlockTexts(m_market.State(quote).ticks, m_options.ticksPerBlock)) {
    SendQuoteMessage('/', quote, "T", block);
  }
}

void Session::OnUpdate(const Update& update) {
  if (m_state != State::kLoggedIn) return;
  if (Subscribed(update.quote))
    SendQuoteMessage(UpdateLetter(update.kind), update.quote, update.kind == UpdateKind::kPair ? update.contributor : "",
                     UpdateText(update));
  // Page changes are independent of quote subscriptions, so a session with only a page open still
  // gets them. They go to segment 0, the same segment SendPage fills with live values.
  if (m_pages.empty()) return;
  const std::optional<PageText> change = StockPageChange(m_market.GetScenario(), update, m_market.State(update.quote));
  if (change && PageSubscribed(change->id, 0)) SendPageText(change->id, change->row, change->column, change->text);
}

void Session::OnRetick(std::size_t quote) {
  if (m_state != State::kLoggedIn) return;
  if (Subscribed(quote)) SendSnapshot(quote);
  // Snapshot subscribers get the ticks again too, although subscribing with '9' sends them only
  // the snapshot.
  if (Subscribed(quote) || TicksAsked(quote)) SendTicks(quote);
}

// Lists the quotes behind the subscribed stock pages, as indices into scenario.quotes. Pages of
// other groups, or without a quote of the same id, are left out.
std::vector<std::size_t> Session::PageQuotes() const {
  std::vector<std::size_t> quotes;
  const Scenario& scenario = m_market.GetScenario();
  for (const auto& [id, segment] : m_pages) {
    if (segment != 0) continue;
    const QuoteDef* quote = scenario.FindQuote(id);
    const PageDef* page = scenario.FindPage(id);
    if (quote && page && page->group == kStockPageGroup)
      quotes.push_back(static_cast<std::size_t>(quote - scenario.quotes.data()));
  }
  return quotes;
}

void Session::SendPageText(const std::string& id, int row, int column, std::string_view text) {
  // Row 206 is the last one whose position byte, '0' + 206 = 254, stays below 0xFF.
  if (row < 0 || row > 206 || column < 0 || column > 79 || text.empty()) return;
  std::string payload = Padded(id, 4) + PageItem(row, column, text);
  // Text that does not fit is cut off: a four-byte id and three position bytes leave 498 of the
  // 505 bytes.
  payload.resize(std::min(payload.size(), kMaxPlainPayload));
  corlette::Frame frame = m_writer.PageRows(payload);
  if (frame.empty()) frame = m_writer.Scrambled('h', corlette::RunLengthText(payload));
  Send(std::move(frame));
}

void Session::SendBlankPage(const std::string& id) { Send(m_writer.Scrambled('=', corlette::RunLengthText("I" + Padded(id, 4)))); }

// Writes to m_output without going through Send, so pending faults are not used up and framesSent
// does not change. The 5 to 44 random bytes lie between 1 and 254, which keeps 0x00 and 0xFF out
// of them.
void Session::SendGarbage() {
  if (m_silent) return;
  const std::size_t length = 5 + m_random.Below(40);
  for (std::size_t i = 0; i < length; ++i) m_output.push_back(static_cast<std::uint8_t>(1 + m_random.Below(254)));
  // Too short for any kind of frame: one format error on the terminal's side.
  const std::uint8_t shortFrame[] = {0xFF, static_cast<std::uint8_t>(1 + m_random.Below(254)),
                                     static_cast<std::uint8_t>(1 + m_random.Below(254)), 0x00};
  m_output.insert(m_output.end(), std::begin(shortFrame), std::end(shortFrame));
  m_counters.bytesSent += length + sizeof shortFrame;
  ++m_counters.garbageRuns;
}

// The single way out for real frames. A silent session or an empty frame returns before the fault
// counters are touched, so a pending fault waits for the next frame actually written.
void Session::Send(corlette::Frame frame) {
  if (m_silent) return;
  if (frame.empty()) {
    if (m_log) m_log("a frame could not be written");
    return;
  }
  // One fault a frame: a cut frame first, then a wrong check byte.
  const bool cut = m_cutPending > 0;
  if (cut) {
    --m_cutPending;
  } else if (m_corruptPending > 0) {
    --m_corruptPending;
    // The check byte just before the end: CHK, or XOR of a plain frame.
    std::uint8_t& check = frame[frame.size() - 2];
    // Choosing between two values guarantees a change even when the right check byte is already
    // 'T'. It is done before ToWire so that the wire form carries the wrong byte.
    check = static_cast<std::uint8_t>(check == 'T' ? 'U' : 'T');
    ++m_counters.checksumFaults;
  }
  corlette::Frame wire = corlette::FrameWriter::ToWire(std::move(frame));
  if (cut) {
    // Keeps the first half, but at least two bytes: 40 become 20, and 3 become 2. A cut frame
    // counts in cutFrames and not in framesSent, while a frame with a wrong check byte counts in
    // framesSent as well.
    wire.resize(std::max<std::size_t>(2, wire.size() / 2));
    ++m_counters.cutFrames;
  } else {
    ++m_counters.framesSent;
  }
  m_counters.bytesSent += wire.size();
  m_output.insert(m_output.end(), wire.begin(), wire.end());
}

}  // namespace feedsim
