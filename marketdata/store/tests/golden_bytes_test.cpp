// The bytes of a symbol file item, a tick file item and a page file item, as
// other programs that read these files see them.
#include "store_fixture.h"

namespace tessary::test {
namespace {

std::string Hex(const std::vector<unsigned char>& bytes) {
  std::string text;
  char pair[3];
  for (unsigned char byte : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", byte);
    text += pair;
  }
  return text;
}

std::vector<unsigned char> ItemBytes(CQZDFFile& file, const char* name) {
  CQZDFStream stream;
  EXPECT_TRUE(file.FindItem(name, &stream)) << name;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(stream.GetLength()));
  stream.Read(bytes.data(), static_cast<unsigned>(bytes.size()));
  return bytes;
}

TEST_F(StoreTest, QuoteItemIsTheRecordFollowedByItsLiveRecord) {
  tagQZIQuoteSymbol quote = Quote("0005", kQuoteKindStock, "HKSE", "HSBC");
  std::memset(quote.name, ' ', sizeof quote.name);
  std::memcpy(quote.name, "HSBC HOLDINGS", 13);
  quote.decimals = 2;
  quote.priceBase = 10;
  quote.sectors[0] = 3;
  ASSERT_TRUE(TessaryAddQuoteSymbol(&quote));
  std::vector<unsigned char> bytes = ItemBytes(Server().Symbols().SymbolFile(), "Q_0005HSBC      HKSE,3");
  ASSERT_EQ(bytes.size(), 168u);
  bytes.resize(68);
  EXPECT_EQ(Hex(bytes),
            "06000000"                                                          // kind
            "30303035"                                                          // code
            "48534243202020202020"                                              // extended code
            "4853424320484f4c44494e4753" "20202020202020202020202020202020202020"  // name, blank-padded
            "484b5345"                                                          // exchange
            "0300"                                                              // quote kind
            "0200"                                                              // decimals
            "0a00"                                                              // price base
            "0300000000000000");                                                // sectors
}

TEST_F(StoreTest, TickItemIsAHeaderAndTheTicksInOrder) {
  tagQZIQuoteSymbol quote = Quote("0005", kQuoteKindStock);
  ASSERT_TRUE(TessaryAddQuoteSymbol(&quote));
  CQuoteSymbol* symbol = Server().Symbols().FindQuote("0005");
  const std::int32_t start = 0x65E13A00;  // 2024-03-01 10:00 in UTC+8
  for (int i = 0; i < 30; ++i) {
    Stru_TickRec tick{};
    tick.time = start + i;
    tick.price = 0x100 + i;
    tick.volume = 2;
    tick.direction = 1;
    Server().Quotes().TickFile().AddTick(*symbol, tick);
  }
  std::vector<unsigned char> bytes = ItemBytes(Server().Quotes().TickFile(), "0005");
  ASSERT_EQ(bytes.size(), 48048u);
  bytes.resize(48 + 32);
  EXPECT_EQ(Hex(bytes),
            "1e000000"                  // tick count
            "01000000"                  // minute records
            "000000000000000000000000"  // unused
            "003ae165"                  // time of the last tick that began a minute
            "003ae165"                  // minute record: its first tick's time,
            "1d010000"                  //   its last price,
            "3c000000"                  //   the volume of its ticks,
            "1e000000"                  //   their number
            "0000000000000000"          // unused
            "003ae165000100000200000001000000"    // tick 0: time, price, volume, direction
            "013ae165010100000200000001000000");  // tick 1
}

TEST_F(StoreTest, PageItemIsTheTextRowByRow) {
  Restart(5, TRUE);
  tagQZIPageSymbol page = Page("NEWS", "NEWS", "GRP1", 1, 2);
  ASSERT_TRUE(TessaryAddPageSymbol(&page));
  tagQZIPageText rows{};
  std::memcpy(rows.pageId, "NEWS", 4);
  rows.row = 1;
  rows.column = 3;
  std::strcpy(rows.text, "Hi");
  TessaryOnFrameUpdate(FU_PAGEROWS, &rows);
  Server().Stop();  // the cached text goes to the file

  CQZDFFile file;
  ASSERT_TRUE(file.Open((m_folder + "/wqPage").c_str(), 0, TRUE, FALSE));
  std::vector<unsigned char> bytes = ItemBytes(file, "NEWS");
  file.Close();
  std::string blanks80;
  for (int i = 0; i < 80; ++i) blanks80 += "20";
  std::string row1 = "202020" "4869";  // three blanks, "Hi"
  for (int i = 5; i < 80; ++i) row1 += "20";
  EXPECT_EQ(Hex(bytes), blanks80 + row1);
  ASSERT_TRUE(Start());
}

}  // namespace
}  // namespace tessary::test
