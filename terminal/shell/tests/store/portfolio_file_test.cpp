/*
 * Checks how a portfolio is written to disk, read back, repaired and protected from loss. A
 * typical test writes a hand-built file, loads it through a CPortfolioFile into a CPortfolio, then
 * looks at the portfolio, the folder and the notice. The fee rates are one process-wide value that
 * Load sets and Save writes, so the fixture clears them after each test. Load returns true for a
 * damaged file too; HasNotice, GetAsidePath and IsSaveRefused tell what happened.
 */
#include "qelshellcore/portfolio_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cormist/da32.h"
#include "platform/faulty_file_system.h"
#include "platform/file_exception.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "portfolio_test_support.h"
#include "qelres/strings.h"
#include "qelshellcore/portfolio.h"

namespace {

namespace fs = std::filesystem;
using porttest::Bytes;
using porttest::PortfolioBytes;
using porttest::ReadBytes;
using porttest::Record;
using porttest::WriteBytes;

// Spaces merely group the fields for the reader. Digits have to come in whole pairs, because each
// step takes two: "0200 FFFF" gives 02 00 FF FF.
Bytes Hex(const char* text) {
  Bytes bytes;
  for (const char* p = text; *p != '\0';) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
    p += 2;
  }
  return bytes;
}

std::string Code(const qel::CDetail& t) { return std::string(t.m_code, 4); }

class PortfolioFileTest : public porttest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    qelres::RegisterProgramStrings();
    platform::SetActiveLanguage(platform::Language::English);
    AddQuote("2330");
    AddQuote("1101");
  }
  // The rates and the language outlive a test, so both are put back, or a later test would start
  // with this one's values.
  void TearDown() override {
    qel::PortfolioFeeRates() = {};
    platform::SetActiveLanguage(std::nullopt);
    StoreTest::TearDown();
  }
  std::string File() const { return Path("qel.ptf").string(); }
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_folder))
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The amount is passed, not worked out, so the caller keeps it in step with the fee: buying 1000
  // at 10.0 with fee 14.25 costs 10014.25.
  qel::CDetail Deal(const char* code, int date, bool buy, int quantity, double price, double fee, double amount,
                    std::string memo = {}) {
    qel::CDetail deal;
    std::memcpy(deal.m_code, code, 4);
    deal.m_date = date;
    deal.m_buy = buy;
    deal.m_quantity = quantity;
    deal.m_price = price;
    deal.m_fee = fee;
    deal.m_amount = amount;
    deal.m_memo = std::move(memo);
    return deal;
  }
};

// Pins the layout with literal bytes, so that the writer is not merely compared with another piece
// of code. The header takes 14 bytes: four of filter code, two 32-bit rates and a 16-bit record
// count, low byte first, so 1425 (0x0591) stands as 91 05 00 00.
TEST_F(PortfolioFileTest, GoldenBytes) {
  qel::CPortfolioFile file(File());
  qel::PortfolioFeeRates() = {1425, 4425};
  {
    qel::CPortfolio empty;
    // Save writes the rates as they stand at the call, so they are set after the portfolio is
    // built.
    qel::PortfolioFeeRates() = {1425, 4425};
    ASSERT_TRUE(file.Save(empty));
    EXPECT_EQ(ReadBytes(File()), Hex("00000000 91050000 49110000 0000"));
  }
  {
    qel::CPortfolio two;
    ASSERT_NE(two.AddTransaction(nullptr, Deal("2330", 1700000000, true, 1000, 10.0, 14.25, 10014.25)), nullptr);
    ASSERT_NE(two.AddTransaction(nullptr, Deal("2330", 1700086400, false, 400, 12.0, 4.75, 4795.25, "ok")), nullptr);
    std::memcpy(two.m_filterCode, "2330", 4);
    qel::PortfolioFeeRates() = {1425, 4425};
    ASSERT_TRUE(file.Save(two));
    // The first record carries a 13-byte class header, from FFFF to the end of "CDetail"; the
    // second needs just 0180. Code, date, buy flag and quantity take four bytes apiece, then come
    // three doubles and the memo behind its length: 00 for none, 02 for "ok".
    EXPECT_EQ(ReadBytes(File()),
              Hex("32333330 91050000 49110000 0200 FFFF 0100 0700 43446574 61696C"
                  "32333330 00F15365 01000000 E8030000 0000000000002440 0000000000802C40 00000000208FC340 00"
                  "0180"
                  "32333330 80425565 00000000 90010000 0000000000002840 0000000000001340 0000000040BBB240 02 6F6B"));
  }
  {
    qel::CPortfolio memo;
    // A length of 300 does not fit one byte, so it is stored as FF and 16 bits: 2C 01 is 0x012C.
    // The marker starts at 14 + 13 + 40 = 67 and the text at 70.
    const std::string text(300, 'm');
    ASSERT_NE(memo.AddTransaction(nullptr, Deal("2330", 1700000000, true, 1, 1.0, 0.0, 1.0, text)), nullptr);
    ASSERT_TRUE(file.Save(memo));
    Bytes bytes = ReadBytes(File());
    ASSERT_EQ(bytes.size(), 14u + 13u + 40u + 3u + 300u);
    EXPECT_EQ(Bytes(bytes.begin() + 67, bytes.begin() + 70), Hex("FF 2C01"));
    EXPECT_EQ(std::string(bytes.begin() + 70, bytes.end()), text);
  }
}

// The cases list which codes survive, in file order, and whether the original must be kept under
// another name. Selling 1101 with nothing held, or naming a symbol the store lacks, is no reason
// to drop a record.
TEST_F(PortfolioFileTest, LoadingRepairsTheRecordsAndSetsTheFileAsideWhenItDropsAny) {
  const Record good{"2330", 1700000000, 1, 1000, 10.0, 99.0, 10014.25, "first"};  // the fee follows the amount
  struct Case {
    const char* name;
    std::vector<Record> records;
    std::vector<std::string> kept;
    bool setAside;
  };
  std::vector<Record> twentySix;
  // Q100 to Q125 are 26 symbols, one more than the 25 holdings allowed. Q125 is dropped, while the
  // closing sale of Q100 stays because its holding exists: 27 records go in and 26 come out.
  for (int i = 0; i < 26; ++i) {
    const std::string code = "Q" + std::to_string(100 + i);
    AddQuote(code);
    twentySix.push_back({code, 1700000000, 1, 10, 1.0, 0.0, 10.0, ""});
  }
  twentySix.push_back({"Q100", 1700000000, 0, 5, 1.0, 0.0, 5.0, ""});
  std::vector<std::string> first25;
  for (int i = 0; i < 25; ++i) first25.push_back("Q" + std::to_string(100 + i));
  first25.push_back("Q100");
  const Case cases[] = {
      {"all sound", {good, {"1101", 1700000001, 0, 5, 20.0, 0.0, 100.0, ""}}, {"2330", "1101"}, false},
      {"quantity 0", {good, {"1101", 1700000001, 1, 0, 20.0, 0.0, 100.0, ""}}, {"2330"}, true},
      {"no date", {{"1101", 0, 1, 5, 20.0, 0.0, 100.0, ""}, good}, {"2330"}, true},
      {"price not finite", {good, {"1101", 1700000001, 1, 5, HUGE_VAL, 0.0, 100.0, ""}}, {"2330"}, true},
      {"amount not a number", {good, {"1101", 1700000001, 1, 5, 1.0, 0.0, NAN, ""}}, {"2330"}, true},
      {"no code", {{std::string(4, '\0'), 1700000001, 1, 5, 1.0, 0.0, 5.0, ""}, good}, {"2330"}, true},
      {"unknown symbol", {{"ZZZZ", 1700000001, 1, 5, 1.0, 0.0, 5.0, ""}, good}, {"ZZZZ", "2330"}, false},
      {"a 26th symbol", twentySix, first25, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A .bad left by an earlier case would push this one to another name, and the check below
    // reads plain .bad.
    fs::remove(File());
    fs::remove(File() + ".bad");
    WriteBytes(File(), PortfolioBytes("", 0, 0, c.records));
    const Bytes original = ReadBytes(File());
    qel::CPortfolio portfolio;
    qel::CPortfolioFile file(File());
    ASSERT_TRUE(file.Load(portfolio));
    std::vector<std::string> kept;
    for (const auto& t : portfolio.Transactions()) kept.push_back(Code(*t));
    EXPECT_EQ(kept, c.kept);
    EXPECT_LE(portfolio.Holdings().size(), 25u);
    EXPECT_EQ(file.HasNotice(), c.setAside);
    EXPECT_EQ(fs::exists(File()), !c.setAside);
    if (c.setAside) {
      EXPECT_EQ(ReadBytes(File() + ".bad"), original);
    }
  }
}

// The fee is derived from the amount, not taken from the file. The buy gives 10014.25 - 1000 *
// 10.0 = 14.25, which replaces 99.0. The sale would give 1000.0 - 1100.0 = -100, so its fee
// becomes 0 and its amount 1000.0. Such corrections raise no notice.
TEST_F(PortfolioFileTest, LoadingAppliesTheFeeRuleAndReadsOldBig5Memos) {
  WriteBytes(File(), PortfolioBytes("2330", 1425, 4425,
                                    {{"2330", 1700000000, 1, 1000, 10.0, 99.0, 10014.25, "\xA5\x78\xBF\x6E\xB9\x71"},
                                     {"2330", 1700000001, 0, 100, 10.0, 0.0, 1100.0, "\xE5\x8F\xB0"}}));
  qel::CPortfolio portfolio;
  qel::CPortfolioFile file(File());
  ASSERT_TRUE(file.Load(portfolio));
  ASSERT_EQ(portfolio.Transactions().size(), 2u);
  const qel::CDetail& buy = *portfolio.Transactions()[0];
  EXPECT_DOUBLE_EQ(buy.m_fee, 14.25);
  EXPECT_EQ(buy.m_memo, "\xE5\x8F\xB0\xE7\xA9\x8D\xE9\x9B\xBB");  // read as Big5, held as UTF-8
  const qel::CDetail& sell = *portfolio.Transactions()[1];
  EXPECT_DOUBLE_EQ(sell.m_fee, 0.0);  // more than the value received: no fee, the amount is the value
  EXPECT_DOUBLE_EQ(sell.m_amount, 1000.0);
  // These bytes are valid UTF-8 already and stay as they are. The first memo opens with A5, which
  // cannot begin a UTF-8 character.
  EXPECT_EQ(sell.m_memo, "\xE5\x8F\xB0");
  EXPECT_EQ(std::string(portfolio.m_filterCode, 4), "2330");
  EXPECT_EQ(qel::PortfolioFeeRates().buy, 1425);
  EXPECT_EQ(qel::PortfolioFeeRates().sell, 4425);
  EXPECT_EQ(portfolio.Holdings()[0]->m_held, 900);
  EXPECT_FALSE(file.HasNotice());

  ASSERT_TRUE(file.Save(portfolio));
  qel::CPortfolio again;
  ASSERT_TRUE(file.Load(again));
  EXPECT_EQ(again.Transactions()[0]->m_memo, buy.m_memo);
  const Bytes saved = ReadBytes(File());
  const Bytes utf8Memo = Hex("09 E58FB0 E7A98D E99BBB");
  EXPECT_NE(std::search(saved.begin(), saved.end(), utf8Memo.begin(), utf8Memo.end()), saved.end());
}

// Fee and amount agree in both records (5 * 2.0 = 10.0), so the load corrects nothing and the
// files can be compared byte for byte. A record whose IsValid is false must still be written, or
// its deal would be lost at the next save.
TEST_F(PortfolioFileTest, AnUnknownSymbolIsKeptAndWrittenBack) {
  const Bytes original = PortfolioBytes("", 0, 0, {{"ZZZZ", 1700000000, 1, 5, 2.0, 0.0, 10.0, "delisted"},
                                                  {"2330", 1700000001, 1, 10, 1.0, 0.0, 10.0, ""}});
  WriteBytes(File(), original);
  qel::CPortfolio portfolio;
  qel::CPortfolioFile file(File());
  ASSERT_TRUE(file.Load(portfolio));
  ASSERT_EQ(portfolio.Holdings().size(), 2u);
  const qel::CPortHolding& unknown = *portfolio.Holdings()[0];
  EXPECT_EQ(unknown.m_symbol, nullptr);
  EXPECT_EQ(unknown.m_held, 5);
  EXPECT_EQ(unknown.m_marketPrice, 0.0);
  EXPECT_FALSE(portfolio.Transactions()[0]->IsValid());  // the store does not know it
  EXPECT_TRUE(portfolio.Transactions()[1]->IsValid());
  ASSERT_TRUE(file.Save(portfolio));
  EXPECT_EQ(ReadBytes(File()), original);
}

// The filter needs both a holding and a symbol the store knows: 1101 is known but not held, ZZZZ
// is held but not known.
TEST_F(PortfolioFileTest, AFilterCodeWithoutAKnownHoldingIsCleared) {
  struct Case {
    const char* filter;
    const char* kept;
  };
  const Case cases[] = {{"2330", "2330"}, {"1101", ""}, {"ZZZZ", ""}};
  for (const Case& c : cases) {
    WriteBytes(File(), PortfolioBytes(c.filter, 0, 0, {{"2330", 1700000000, 1, 5, 2.0, 0.0, 10.0, ""},
                                                       {"ZZZZ", 1700000000, 1, 5, 2.0, 0.0, 10.0, ""}}));
    qel::CPortfolio portfolio;
    qel::CPortfolioFile file(File());
    ASSERT_TRUE(file.Load(portfolio));
    // A cleared code starts with a zero byte and a full one has no terminator within its four, so
    // the length is bounded.
    EXPECT_EQ(std::string(portfolio.m_filterCode, strnlen(portfolio.m_filterCode, 4)), c.kept) << c.filter;
  }
}

// The cut removes the second record's memo length and half of its amount. Nothing of the file is
// used then: the first record, though whole, is dropped too, and the buy rate is 0 instead of
// 1425. As .bad is taken, the file moves to .bad2.
TEST_F(PortfolioFileTest, ATruncatedFileIsSetAsideAndTheUserToldOnce) {
  const Bytes whole = PortfolioBytes("", 1425, 0, {{"2330", 1700000000, 1, 5, 2.0, 0.0, 10.0, ""},
                                                  {"2330", 1700000001, 0, 5, 2.0, 0.0, 10.0, ""}});
  WriteBytes(File() + ".bad", {1, 2, 3});  // an older one stays
  const Bytes cut(whole.begin(), whole.end() - 5);
  WriteBytes(File(), cut);
  platform::MessageBoxRecorder messages;
  qel::CPortfolio portfolio;
  qel::CPortfolioFile file(File());
  ASSERT_TRUE(file.Load(portfolio));
  EXPECT_TRUE(portfolio.Transactions().empty());
  EXPECT_EQ(qel::PortfolioFeeRates().buy, 0);
  EXPECT_EQ(file.GetAsidePath(), File() + ".bad2");
  EXPECT_EQ(ReadBytes(File() + ".bad2"), cut);
  EXPECT_EQ(ReadBytes(File() + ".bad"), (Bytes{1, 2, 3}));
  EXPECT_FALSE(fs::exists(File()));
  file.TellUserOnce();
  file.TellUserOnce();
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text,
            "The portfolio file could not be read in full.\nIt was kept as " + File() + ".bad2.");

  // The empty portfolio is saved afresh; the old file stays aside.
  ASSERT_TRUE(file.Save(portfolio));
  EXPECT_EQ(ReadBytes(File()).size(), 14u);
  EXPECT_EQ(ReadBytes(File() + ".bad2"), cut);
}

// After a failed rename the unreadable file still has its own name, so Save has to refuse or it
// would destroy the sole copy.
TEST_F(PortfolioFileTest, AFileThatCannotBeSetAsideIsNeverSavedOver) {
  const Bytes foreign = Hex("00000000 00000000 00000000 0100 FFFF 0100 0700 4344657461696D");  // "CDetaim"
  WriteBytes(File(), foreign);
  platform::MessageBoxRecorder messages;
  qel::CPortfolio portfolio;
  qel::CPortfolioFile file(File());
  {
    // The fault covers the load alone. Save runs on the normal file system, so its failure comes
    // from the refusal.
    platform::FaultyFileSystem faulty;
    platform::ScopedFileSystem scoped(faulty);
    faulty.FailWrite(1);  // the rename
    ASSERT_TRUE(file.Load(portfolio));
  }
  EXPECT_TRUE(file.IsSaveRefused());
  EXPECT_EQ(file.GetAsidePath(), "");
  ASSERT_TRUE(portfolio.AddTransaction(nullptr, Deal("2330", 1700000000, true, 1, 1.0, 0.0, 1.0)));
  da32ResetErrCode();
  EXPECT_FALSE(file.Save(portfolio));
  EXPECT_EQ(da32GetErrCode(), qel::kMsgPortfolioNotSetAside);
  EXPECT_EQ(ReadBytes(File()), foreign);
  file.TellUserOnce();
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_NE(messages.Messages()[0].text.find(File()), std::string::npos);
}

TEST_F(PortfolioFileTest, AMissingFileGivesAnEmptyPortfolioAndNoNotice) {
  qel::CPortfolio portfolio;
  qel::CPortfolioFile file(File());
  ASSERT_TRUE(file.Load(portfolio));
  EXPECT_TRUE(portfolio.Transactions().empty());
  EXPECT_FALSE(file.HasNotice());
  EXPECT_TRUE(FolderNames().empty());
}

// Fails the first write, then the second, and so on until a save needs fewer than n writes and
// goes through. After each failure the old bytes must be intact, with no temporary file beside
// them.
TEST_F(PortfolioFileTest, AFailedSaveLeavesTheOldFileWhole) {
  qel::CPortfolio portfolio;
  qel::CPortfolioFile file(File());
  ASSERT_TRUE(portfolio.AddTransaction(nullptr, Deal("2330", 1700000000, true, 1, 1.0, 0.0, 1.0)));
  ASSERT_TRUE(file.Save(portfolio));
  const Bytes old = ReadBytes(File());
  ASSERT_TRUE(portfolio.AddTransaction(nullptr, Deal("1101", 1700000001, true, 2, 1.0, 0.0, 2.0, "new")));
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    platform::FaultyFileSystem faulty;
    // Declared after faulty, so it is destroyed first, while the file system it refers to still
    // exists.
    platform::ScopedFileSystem scoped(faulty);
    faulty.FailWrite(n);
    da32ResetErrCode();
    if (file.Save(portfolio)) {
      EXPECT_FALSE(faulty.Failed());
      break;
    }
    EXPECT_TRUE(faulty.Failed());
    EXPECT_EQ(da32GetErrCode(), 10511u + platform::FileException::hardIO);
    EXPECT_EQ(ReadBytes(File()), old);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"qel.ptf"}));
    ASSERT_LT(n, 20);
  }
  qel::CPortfolio again;
  ASSERT_TRUE(file.Load(again));
  ASSERT_EQ(again.Transactions().size(), 2u);
  EXPECT_EQ(again.Transactions()[1]->m_memo, "new");
}

// QEL_HOME supplies the folder for the default name; a path with a folder of its own comes back
// unchanged.
TEST_F(PortfolioFileTest, ANameWithoutAFolderIsInTheProgramFolder) {
  ::setenv("QEL_HOME", m_folder.c_str(), 1);
  EXPECT_EQ(qel::PortfolioFilePath(), File());
  ::unsetenv("QEL_HOME");
  EXPECT_EQ(qel::PortfolioFilePath("/tmp/x/qel.ptf"), "/tmp/x/qel.ptf");
}

}  // namespace
