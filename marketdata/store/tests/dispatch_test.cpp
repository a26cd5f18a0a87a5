// The store started on a real notification window, fed decoded records.
#include <functional>

#include "cormist/da32.h"
#include "platform/window_messages.h"
#include "store_fixture.h"

namespace tessary::test {
namespace {

// Stands in for the application's window. The text of a notice is made by Describe while the
// message is still being handled, so a notice shows the store as it was at that moment; the "time
// ... store ..." steps below depend on this.
class RecordingWindow : public platform::MessageWindow {
 public:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message == WM_QUOTEINSTANT) notices.push_back(Describe(static_cast<std::uint32_t>(wParam), lParam));
    return 0;
  }
  // In order of arrival. Feed empties it before each record, so a test that calls
  // TessaryOnFrameUpdate directly clears it first if it counts notices.
  std::vector<Notice> notices;
};

// Fills a fixed field the way the feed does: padded with blanks and without a terminating zero. ""
// gives a field of blanks, and "ONE1" in a 10-character field is followed by six blanks.
template <std::size_t N>
void Put(char (&field)[N], const char* text) {
  std::memset(field, ' ', N);
  // The smaller length keeps a longer text from running past the field. The blanks must already be
  // there, since this copies the characters of the text alone.
  std::memcpy(field, text, std::min(N, std::strlen(text)));
}

// Feed records as the frame manager hands them over.
template <class Record>
std::vector<char> Bytes(const Record& record) {
  // Copies the record's raw bytes into a vector that owns them. A pointer inside the record is
  // copied as an address, and what it points to is not.
  const char* at = reinterpret_cast<const char*>(&record);
  return std::vector<char>(at, at + sizeof record);
}

// Layout and row count go in raw, and the store turns them into page kind and rows per segment.
// The steps below expect layout 3 with 10 rows to become kind 3 with 24 rows, and layout 6 with
// 0x10012 to become kind 2 with 18 rows, 18 being the low 16 bits (0x12).
std::vector<char> PageDef(const char* id, const char* group, std::int32_t layout, std::int32_t rows) {
  tagQZIPageDef def{};
  Put(def.leadingCode, "HKP ");
  Put(def.pageId, id);
  Put(def.extId, id);
  Put(def.groupCode, group);
  Put(def.name, "Page name");
  def.layout = layout;
  def.rowCount = rows;
  return Bytes(def);
}

// Price base 10 and decimals 3 are the same for each quote, which is why the added quotes are
// described with "b10 d3".
std::vector<char> QuoteDef(const char* code, const char* exchange, std::int32_t kind) {
  tagQZIQuoteDef def{};
  Put(def.code, code);
  Put(def.extCode, code);
  Put(def.name, "Quote name");
  Put(def.exchange, exchange);
  def.kind = kind;
  def.priceBase = 10;
  def.decimals = 3;
  return Bytes(def);
}

std::vector<char> Named(const char* code) {
  tagQZINamedCode def{};
  Put(def.code, code);
  Put(def.name, "Name");
  return Bytes(def);
}

// The bare four characters with no terminator, the form in which the group and exchange removals
// are fed.
std::vector<char> Code(const char* code) {
  char field[4];
  Put(field, code);
  return std::vector<char>(field, field + 4);
}

// The leading code is filled with a text that matches nothing stored, so a removal that looked at
// it instead of the second code would find no symbol and fail its step.
std::vector<char> CodePair(const char* code) {
  tagQZICodePair pair{};
  Put(pair.leadingCode, "XXXX");
  Put(pair.code, code);
  return Bytes(pair);
}

// The row counts through the whole frame, not within a segment. The record starts zeroed and the
// copy stops one byte short of the field, so the text ends in a zero even when it is cut.
std::vector<char> PageRows(const char* id, std::int32_t row, std::int32_t column, const char* text) {
  tagQZIPageText rows{};
  Put(rows.pageId, id);
  rows.row = row;
  rows.column = column;
  std::strncpy(rows.text, text, sizeof rows.text - 1);
  return Bytes(rows);
}

// Row and column of -1 mark the end of a batch of rows; the text is left empty.
std::vector<char> BatchEnd(const char* id) { return PageRows(id, -1, -1, ""); }

// The steps use mode 2 with a page id to clear one page and mode 1 with a group code to clear the
// pages of that group. Mode 0 is expected to do nothing.
std::vector<char> Blank(std::int32_t mode, const char* code) {
  tagQZIBlankPages blank{};
  blank.mode = mode;
  Put(blank.code, code);
  return Bytes(blank);
}

// Two id and value pairs, so pairCount has to stay in step with the entries filled in below it.
// The price is the part that varies between steps.
std::vector<char> Trade(const char* code, std::int32_t price) {
  tagQZIFieldUpdate update{};
  Put(update.code, code);
  update.pairCount = 2;
  update.ids[0] = 0;
  update.values[0] = price;
  update.ids[1] = 18;
  update.values[1] = 100;
  update.time = 1709258400;
  return Bytes(update);
}

std::vector<char> Snapshot(const char* code) {
  tagQZISnapshot snapshot{};
  Put(snapshot.code, code);
  snapshot.time = 1709258400;
  snapshot.last = 1234;
  return Bytes(snapshot);
}

// The block refers to the caller's ticks by address, and Bytes copies just that address, so the
// vector passed in must outlive the feeding of the record. Total and count are equal because the
// whole history comes in one block.
std::vector<char> TickBlock(const char* code, const std::vector<Stru_TickRec>& ticks) {
  tagQZITickBlock block{};
  Put(block.code, code);
  block.total = static_cast<std::int32_t>(ticks.size());
  block.count = block.total;
  block.ticks = ticks.data();
  return Bytes(block);
}

std::vector<char> Time(std::int32_t time) { return Bytes(time); }

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fixes local time before the store starts, so that days and minutes don't depend on the
    // machine. In a POSIX zone string the sign is reversed: HKT-8 is eight hours east of UTC,
    // which makes 1709258400 ten o'clock in the morning.
    setenv("TZ", "HKT-8", 1);
    tzset();
    std::string pattern = (std::filesystem::temp_directory_path() / "tessary-dispatch-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern names the new folder afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    m_window = std::make_unique<RecordingWindow>();
    ASSERT_EQ(TessaryInitEx1(m_window->GetSafeHwnd(), m_folder.c_str(), 5, 0), 1);
  }
  void TearDown() override {
    // The store has to let go of its files before the folder is removed. A test may have stopped
    // it already; a second stop does nothing.
    TessaryFini();
    std::filesystem::remove_all(m_folder);
  }

  // Sends one record and returns what the window was told. This relies on the notices arriving
  // before TessaryOnFrameUpdate returns. They also stay in m_window->notices, where a test can
  // look at their symbol pointers.
  std::vector<std::string> Feed(int type, const std::vector<char>& record) {
    m_window->notices.clear();
    TessaryOnFrameUpdate(type, record.data());
    return Texts(m_window->notices);
  }

  std::string m_folder;
  // Held by pointer so that a test can destroy the window while the store is running.
  std::unique_ptr<RecordingWindow> m_window;
};

using Texts_ = std::vector<std::string>;

// The steps share one store, so their order matters: rows need their page to exist, and the
// removals at the end take away what the first steps added.
TEST_F(DispatchTest, EachRecordChangesTheStoreAndTellsTheWindowInOrder) {
  // Declared before the steps because the tick block among them keeps the address of these
  // elements.
  const std::vector<Stru_TickRec> ticks = {{1709258400, 1000, 10, 1, {}}, {1709258460, 1001, 20, 2, {}}};
  struct Step {
    int type;
    std::vector<char> record;
    // The expected texts in order; an empty list means that the record must pass in silence.
    Texts_ notices;
  };
  // SEG1 has three segments of 24 rows, so frame row 71 is 2 * 24 + 23, row 23 of segment 2, and
  // row 72 lies past the end. Text at column 78 has two of the 80 columns left, which cuts "xyz"
  // to "xy". A second batch end with no rows in between says nothing. Blanking GRP1 leaves TWO1
  // alone, as that page belongs to OTHR.
  const std::vector<Step> steps = {
      {FU_ADDPAGEGROUP, Named("GRP1"), {"+group GRP1"}},
      {FU_ADDEXCHANGE, Named("HKSE"), {"+exchange HKSE"}},
      {FU_ADDPAGE, PageDef("SEG1", "GRP1", 3, 10), {"+page SEG1 k3 r24"}},
      {FU_ADDPAGE, PageDef("ONE1", "GRP1", 1, 20), {"+page ONE1 k1 r20"}},
      {FU_ADDPAGE, PageDef("TWO1", "OTHR", 6, 0x10012), {"+page TWO1 k2 r18"}},
      {FU_ADDPAGE, PageDef("0000", "GRP1", 1, 20), {}},  // no page of that id
      {FU_ADDQUOTE, QuoteDef("0005", "HKSE", 3), {"+quote 0005 k3 b10 d3 HKSE"}},
      {FU_ADDQUOTE, QuoteDef("EURU", "CONT", 0), {"+quote EURU k0 b10 d3     "}},
      // Page rows: the segment of a frame row, the text cut at the page's end.
      {FU_PAGEROWS, PageRows("SEG1", 2, 5, "abc"), {"rows SEG1 s0 r2 c5 'abc' 3"}},
      {FU_PAGEROWS, PageRows("SEG1", 71, 78, "xyz"), {"rows SEG1 s2 r23 c78 'xy' 2"}},
      {FU_PAGEROWS, PageRows("SEG1", 72, 0, "beyond"), {}},
      {FU_PAGEROWS, PageRows("SEG1", 3, 80, "beyond"), {}},
      {FU_PAGEROWS, PageRows("NONE", 0, 0, "unknown"), {}},
      {FU_PAGEROWS, BatchEnd("SEG1"), {"batch SEG1 s2"}},
      {FU_PAGEROWS, BatchEnd("SEG1"), {}},
      {FU_PAGEROWS, PageRows("ONE1", 19, 0, "last row"), {"rows ONE1 s0 r19 c0 'last row' 8"}},
      {FU_PAGEROWS, BatchEnd("ONE1"), {"batch ONE1 s0"}},
      // The time reaches the window before the store's clock takes it.
      {FU_SERVERTIME, Time(1709258400), {"time 1709258400 store 0"}},
      {FU_SERVERTIME, Time(1709258460), {"time 1709258460 store 1709258400"}},
      {FU_BLANKPAGES, Blank(2, "TWO1"), {"cleared TWO1"}},
      {FU_BLANKPAGES, Blank(1, "GRP1"), {"cleared SEG1", "cleared ONE1"}},
      {FU_BLANKPAGES, Blank(0, "SEG1"), {}},
      {FU_QUOTEFIELDS, Trade("0005", 1000), {"quote 0005 all"}},  // the first of a day rolls the quote over
      {FU_QUOTEFIELDS, Trade("0005", 1001), {"quote 0005"}},
      {FU_QUOTEFIELDS, Trade("NONE", 1000), {}},
      {FU_QUOTESNAPSHOT, Snapshot("0005"), {"quote 0005 all"}},
      {FU_TICKHISTORY, TickBlock("0005", ticks), {"ticks 0005 all"}},
      // Removals report the stored record; unknown ones say nothing.
      {FU_DELPAGE, CodePair("NONE"), {}},
      {FU_DELPAGE, CodePair("ONE1"), {"-page ONE1 k1 r20"}},
      {FU_DELQUOTE, CodePair("0005"), {"-quote 0005 k3 b10 d3 HKSE"}},
      {FU_DELQUOTE, CodePair("0005"), {}},
      {FU_DELPAGEGROUP, Code("GRP1"), {"-group GRP1"}},
      {FU_DELEXCHANGE, Code("HKSE"), {"-exchange HKSE"}},
      {FU_DELEXCHANGE, Code("NONE"), {}},
      // Types the store leaves to others.
      {FU_EXTCODE, Code("0005"), {}},
      {FU_STATUSALL, Code("GRP1"), {}},
      {29, Time(1709258400), {}},
      {-1, Time(1709258400), {}},
  };
  // A failed step doesn't stop the loop, so one fault can show up again in later steps; the first
  // step reported is the one to look at.
  for (std::size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ(Feed(steps[i].type, steps[i].record), steps[i].notices) << "step " << i << ", type " << steps[i].type;

  EXPECT_EQ(CDataServer::Instance().Quotes().GetServerTime(), 1709258460);
  EXPECT_EQ(TessaryGetNumberOfQuoteTick("0005"), 0);  // removed with its ticks
  EXPECT_NE(TessaryGetPageSymbol("SEG1"), nullptr);
  EXPECT_EQ(TessaryGetPageSymbol("ONE1"), nullptr);
  // SEG1 and TWO1 are left: three pages were stored, the one with id 0000 was not, and ONE1 was
  // removed. Deleting group GRP1 did not take SEG1 with it.
  EXPECT_EQ(TessaryGetNumberOfPageSymbol(nullptr, 0), 2);
  char row[80];
  // Row 2 held "abc" from column 5 before the blanking. The row comes back as 80 characters
  // without a terminator, hence the explicit length in the next check.
  ASSERT_EQ(TessaryReadPage("SEG1", 0, 2, 1, row), 1);
  EXPECT_EQ(std::string(row, 80), std::string(80, ' '));  // blanked by its group
}

// Callers keep record pointers they got from the store, so a removal must not free the record
// under them at once.
TEST_F(DispatchTest, ARemovedRecordStaysReadableAfterItsMessage) {
  Feed(FU_ADDPAGE, PageDef("ONE1", "GRP1", 1, 20));
  const tagQZIPageSymbol* stored = TessaryGetPageSymbol("ONE1");
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(Feed(FU_DELPAGE, CodePair("ONE1")), Texts_{"-page ONE1 k1 r20"});
  // The removal notice carries the address of the stored record itself, not of a copy.
  EXPECT_EQ(m_window->notices[0].symbol, stored);
  EXPECT_EQ(Field(stored->id, 4), "ONE1");
  EXPECT_EQ(stored->rowsPerSegment, 20);

  // An added symbol arrives as a copy of what was stored.
  Feed(FU_ADDQUOTE, QuoteDef("0005", "HKSE", 3));
  EXPECT_NE(m_window->notices[0].symbol, TessaryGetQuoteSymbol("0005"));
}

// The rows must already be stored when the window is told of them, and the store must be able to
// serve a read from inside its own message.
TEST_F(DispatchTest, AHandlerMayCallBackIntoTheStore) {
  Feed(FU_ADDPAGE, PageDef("ONE1", "GRP1", 1, 20));
  // A pane reading the rows it was told of, inside the message.
  class Reader : public platform::MessageWindow {
   public:
    platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
      if (message != WM_QUOTEINSTANT || wParam != QIN_PAGEROWS) return 0;
      const auto* rows = reinterpret_cast<const tagQZIPageRowsNotify*>(lParam);
      char buffer[80];
      // The text is kept just when the call reports success, so a refused read leaves it empty and
      // the final check fails.
      if (TessaryReadPage(rows->page->id, rows->segment, rows->row, 1, buffer) == 1) read.assign(buffer, 80);
      return 0;
    }
    std::string read;
  };
  // A start is refused while the store runs, so it is stopped to change windows. Page ONE1 comes
  // back from the files in the same folder.
  TessaryFini();
  Reader reader;
  ASSERT_EQ(TessaryInit(reader.GetSafeHwnd(), m_folder.c_str()), 1);
  TessaryOnFrameUpdate(FU_PAGEROWS, PageRows("ONE1", 4, 0, "hello").data());
  // The sixth character is a blank, which shows that the rest of the row is padded rather than
  // ended by a zero.
  EXPECT_EQ(reader.read.substr(0, 6), "hello ");
}

TEST_F(DispatchTest, StartsAreRefusedWhileRunningAndFailedOnesLeaveNothingOpen) {
  // Gives the four start functions one signature, so that each goes through the same checks.
  struct Start {
    const char* what;
    std::function<int(platform::HWND, const char*)> start;
  };
  const std::vector<Start> starts = {
      {"Init", [](platform::HWND w, const char* f) { return TessaryInit(w, f); }},
      {"InitEx", [](platform::HWND w, const char* f) { return TessaryInitEx(w, f, 77); }},
      {"InitEx1", [](platform::HWND w, const char* f) { return TessaryInitEx1(w, f, 5, 1); }},
      {"InitEx2", [](platform::HWND w, const char* f) { return TessaryInitEx2(w, f, 77, 5, 1); }},
  };
  RecordingWindow other;
  const std::string notAFolder = m_folder + "/WqSymbol.idx";
  // Each round begins with a running store, from SetUp or from the end of the round before, and
  // has to leave one running for the next.
  for (const Start& s : starts) {
    // Running: refused, and the store keeps its window.
    EXPECT_EQ(s.start(other.GetSafeHwnd(), m_folder.c_str()), 0) << s.what;
    EXPECT_EQ(da32GetErrCode(), 10503u);
    m_window->notices.clear();
    // One notice in the first window, and none in the other, proves that the refused start did not
    // take over the store.
    TessaryOnFrameUpdate(FU_SERVERTIME, Time(1).data());
    EXPECT_EQ(m_window->notices.size(), 1u) << s.what;
    EXPECT_TRUE(other.notices.empty());

    // Without this stop the starts below would be refused for the running store, and their bad
    // arguments would never be tested.
    TessaryFini();
    EXPECT_EQ(s.start(m_window->GetSafeHwnd(), notAFolder.c_str()), 0) << s.what;
    EXPECT_EQ(da32GetErrCode(), 10512u);
    EXPECT_EQ(s.start(m_window->GetSafeHwnd(), nullptr), 0);
    EXPECT_EQ(s.start(0, m_folder.c_str()), 0);  // no window, no store
    // Nothing held the files: the store starts in the same process at once.
    ASSERT_EQ(s.start(m_window->GetSafeHwnd(), m_folder.c_str()), 1) << s.what;
  }
  // The store running here is the one that InitEx2 started last with 77, 5 and 1. TessaryInit
  // takes no such numbers, so after the restart the budget is the one worked out from physical
  // memory.
  EXPECT_EQ(CDataServer::Instance().Pages().GetCacheBudget(), 80000);
  TessaryFini();
  ASSERT_EQ(TessaryInit(m_window->GetSafeHwnd(), m_folder.c_str()), 1);
  EXPECT_EQ(CDataServer::Instance().Pages().GetCacheBudget(), PageCacheBudget(0, PhysicalMemoryBytes()));
}

// Destroying the window stops the service but doesn't close the store: lookups return null,
// records are ignored and the clock stays at 0, yet a new start is refused until TessaryFini,
// which TearDown calls.
TEST_F(DispatchTest, TheStoreStopsWithItsWindow) {
  Feed(FU_ADDPAGE, PageDef("ONE1", "GRP1", 1, 20));
  m_window.reset();
  EXPECT_EQ(TessaryGetPageSymbol("ONE1"), nullptr);
  TessaryOnFrameUpdate(FU_SERVERTIME, Time(1).data());
  EXPECT_EQ(CDataServer::Instance().Quotes().GetServerTime(), 0);
  // Still open until TessaryFini.
  m_window = std::make_unique<RecordingWindow>();
  EXPECT_EQ(TessaryInit(m_window->GetSafeHwnd(), m_folder.c_str()), 0);
}

TEST_F(DispatchTest, EveryFunctionFailsAfterFini) {
  // Puts in the symbols that the calls below ask for, so that a 0 from them means a stopped store
  // and not an empty one.
  Feed(FU_ADDPAGEGROUP, Named("GRP1"));
  Feed(FU_ADDEXCHANGE, Named("HKSE"));
  Feed(FU_ADDPAGE, PageDef("ONE1", "GRP1", 1, 20));
  Feed(FU_ADDQUOTE, QuoteDef("0005", "HKSE", 3));
  const tagQZIQuoteSymbol* quote = TessaryGetQuoteSymbol("0005");
  ASSERT_NE(quote, nullptr);
  TessaryFini();

  char buffer[4096] = {};
  tagQZISectorDef sector{1, {}};
  // The records to add are filled in properly and use codes not yet stored, such as TWO1 and 0006,
  // so that an add has no other reason to fail.
  tagQZIPageSymbol page{QZI_SYMBOL_PAGE};
  Put(page.id, "TWO1");
  Put(page.extId, "TWO1");
  Put(page.groupCode, "GRP1");
  Put(page.templateId, "");
  page.pageKind = 2;
  page.rowsPerSegment = 20;
  tagQZIPageGroupSymbol group{QZI_SYMBOL_PAGEGROUP, {'G', 'R', 'P', '2'}, {}, 0, 0};
  tagQZIPageTemplateSymbol pageTemplate{QZI_SYMBOL_PAGETEMPLATE, {'T', 'P', 'L', '1'}, {}, 0, {}, {}};
  tagQZIExchangeSymbol exchange{QZI_SYMBOL_EXCHANGE, {'T', 'W', 'S', 'E'}, {}, 0, {}, {}, 0, 0};
  tagQZIQuoteSymbol newQuote{QZI_SYMBOL_QUOTE};
  Put(newQuote.code, "0006");
  Put(newQuote.extCode, "0006");
  Put(newQuote.exchange, "HKSE");
  newQuote.quoteKind = 3;
  // Starts as a non-null address so that the null check after the loop proves that
  // TessaryLockQuoteRec cleared it.
  tagQZIQuoteRec* live = reinterpret_cast<tagQZIQuoteRec*>(buffer);
  struct Call {
    const char* name;
    // Wide enough for a pointer, so that null pointers and counts of 0 can be compared in the same
    // way.
    std::function<std::intptr_t()> call;
  };
  const std::vector<Call> calls = {
      {"OnIdle", [] { return TessaryOnIdle(); }},
      {"GetPageSymbol", [] { return reinterpret_cast<std::intptr_t>(TessaryGetPageSymbol("ONE1")); }},
      {"GetExtPageSymbol", [] { return reinterpret_cast<std::intptr_t>(TessaryGetExtPageSymbol("ONE1      ")); }},
      {"AddPageSymbol", [&] { return TessaryAddPageSymbol(&page); }},
      {"DelPageSymbol", [] { return TessaryDelPageSymbol("ONE1"); }},
      {"GetNumberOfPageSymbol", [] { return TessaryGetNumberOfPageSymbol(nullptr, 0); }},
      {"GetPageSymbolIDList", [&] { return TessaryGetPageSymbolIDList(buffer, nullptr, 0); }},
      {"GetPageExtSymbolIDList", [&] { return TessaryGetPageExtSymbolIDList(buffer, nullptr, 0); }},
      {"GetPageDatabaseMaxSize", [] { return TessaryGetPageDatabaseMaxSize("ONE1"); }},
      {"ReadPage", [&] { return TessaryReadPage("ONE1", 0, 0, 1, buffer); }},
      {"MapSegmentToFrameRow", [] { return TessaryMapSegmentToFrameRow("ONE1", 0); }},
      {"GetNumberOfPageGroup", [] { return TessaryGetNumberOfPageGroup(); }},
      {"GetPageGroupIDList", [&] { return TessaryGetPageGroupIDList(buffer); }},
      {"GetPageGroupSymbol", [] { return reinterpret_cast<std::intptr_t>(TessaryGetPageGroupSymbol("GRP1")); }},
      {"AddPageGroupSymbol", [&] { return TessaryAddPageGroupSymbol(&group); }},
      {"DelPageGroupSymbol", [] { return TessaryDelPageGroupSymbol("GRP1"); }},
      {"ClearPageGroupSectorDef", [] { return TessaryClearPageGroupSectorDef("GRP1"); }},
      {"AddPageGroupSectorDef", [&] { return TessaryAddPageGroupSectorDef("GRP1", &sector); }},
      {"GetNumberOfPageTemplate", [] { return TessaryGetNumberOfPageTemplate(); }},
      {"GetPageTemplateIDList", [&] { return TessaryGetPageTemplateIDList(buffer); }},
      {"GetPageTemplateSymbol",
       [] { return reinterpret_cast<std::intptr_t>(TessaryGetPageTemplateSymbol("TPL1")); }},
      {"SetPageTemplateDirty", [] { return TessarySetPageTemplateDirty("TPL1"); }},
      {"AddPageTemplateSymbol", [&] { return TessaryAddPageTemplateSymbol(&pageTemplate, nullptr); }},
      {"DelPageTemplateSymbol", [] { return TessaryDelPageTemplateSymbol("TPL1"); }},
      {"GetNumberOfExchange", [] { return TessaryGetNumberOfExchange(); }},
      {"GetExchangeIDList", [&] { return TessaryGetExchangeIDList(buffer); }},
      {"GetExchangeSymbol", [] { return reinterpret_cast<std::intptr_t>(TessaryGetExchangeSymbol("HKSE")); }},
      {"AddExchangeSymbol", [&] { return TessaryAddExchangeSymbol(&exchange); }},
      {"DelExchangeSymbol", [] { return TessaryDelExchangeSymbol("HKSE"); }},
      {"ClearExchangeSectorDef", [] { return TessaryClearExchangeSectorDef("HKSE"); }},
      {"AddExchangeSectorDef", [&] { return TessaryAddExchangeSectorDef("HKSE", &sector); }},
      {"GetQuoteSymbol", [] { return reinterpret_cast<std::intptr_t>(TessaryGetQuoteSymbol("0005")); }},
      {"GetExtQuoteSymbol", [] { return reinterpret_cast<std::intptr_t>(TessaryGetExtQuoteSymbol("0005      ")); }},
      {"AddQuoteSymbol", [&] { return TessaryAddQuoteSymbol(&newQuote); }},
      {"DelQuoteSymbol", [] { return TessaryDelQuoteSymbol("0005"); }},
      {"GetNumberOfQuoteSymbol", [] { return TessaryGetNumberOfQuoteSymbol(nullptr, 0); }},
      {"GetQuoteSymbolIDList", [&] { return TessaryGetQuoteSymbolIDList(nullptr, 0, buffer); }},
      {"GetQuoteExtSymbolIDList", [&] { return TessaryGetQuoteExtSymbolIDList(nullptr, 0, buffer); }},
      {"GetNumberOfQuoteSymbol2", [] { return TessaryGetNumberOfQuoteSymbol2(nullptr, 0, 0); }},
      {"GetQuoteSymbolIDList2", [&] { return TessaryGetQuoteSymbolIDList2(nullptr, 0, 0, buffer); }},
      {"GetQuoteExtSymbolIDList2", [&] { return TessaryGetQuoteExtSymbolIDList2(nullptr, 0, 0, buffer); }},
      {"ClearQuoteRec", [] { return TessaryClearQuoteRec("0005"); }},
      {"LockQuoteRec", [&] { return TessaryLockQuoteRec(quote, &live); }},
      {"UnlockQuoteRec", [&] { return TessaryUnlockQuoteRec(quote); }},
      {"GetRegData", [&] { return TessaryGetRegData(0, buffer); }},
      {"SetRegData", [&] { return TessarySetRegData(0, buffer); }},
      {"GetNumberOfQuoteTick", [] { return TessaryGetNumberOfQuoteTick("0005"); }},
      {"GetAllDataOfQuoteTick", [&] { return TessaryGetAllDataOfQuoteTick("0005", buffer); }},
      {"GetOneRecOfQuoteTick", [&] { return TessaryGetOneRecOfQuoteTick("0005", buffer, 1); }},
      {"GetNumberOfMinQuoteTick", [] { return TessaryGetNumberOfMinQuoteTick("0005"); }},
      {"GetAllDataOfMinQuoteTick", [&] { return TessaryGetAllDataOfMinQuoteTick("0005", buffer); }},
      {"GetLastRecOfMinQuoteTick", [&] { return TessaryGetLastRecOfMinQuoteTick("0005", buffer); }},
  };
  for (const Call& c : calls) EXPECT_EQ(c.call(), 0) << c.name;
  EXPECT_EQ(live, nullptr);
  m_window->notices.clear();
  // These functions give no result to check, so the test looks for the absence of notices instead.
  TessaryOnFrameUpdate(FU_SERVERTIME, Time(1).data());
  TessaryOnFrameUpdate(FU_ADDPAGE, PageDef("ONE2", "GRP1", 1, 20).data());
  TessaryClearPage("ONE1", 0);
  TessaryFini();  // a second stop is harmless
  EXPECT_TRUE(m_window->notices.empty());
}

}  // namespace
}  // namespace tessary::test
