/*
 * Tests one transaction record: how its fee and amount are derived from each other or from rates,
 * which numbers it refuses, and what survives a copy or an archive. The arithmetic tests build a
 * record with Deal, call one method that derives a figure, then check fee and amount together,
 * since a correction can change both.
 */
#include "qelshellcore/port_detail.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "platform/archive.h"
#include "platform/memory_file.h"

namespace {

using qel::CDetail;

// Code and date are filled in so that validity depends on the numbers passed. Exactly four bytes
// of the code are copied, without a terminator.
CDetail Deal(bool buy, int quantity, double price, double fee, double amount) {
  CDetail deal;
  std::memcpy(deal.m_code, "2330", 4);
  deal.m_date = 1;
  deal.m_buy = buy;
  deal.m_quantity = quantity;
  deal.m_price = price;
  deal.m_fee = fee;
  deal.m_amount = amount;
  return deal;
}

// A fresh record already has the buy flag set, yet it does not count as valid until it is filled
// in. The class name and schema are pinned as well, so changing either shows up here.
TEST(PortDetail, ANewRecordIsABuyOfNothing) {
  const CDetail deal;
  EXPECT_FALSE(deal.HasCode());
  EXPECT_EQ(deal.m_buy, 1);
  EXPECT_EQ(deal.m_date, 0);
  EXPECT_EQ(deal.m_quantity, 0);
  EXPECT_EQ(deal.m_holding, nullptr);
  EXPECT_FALSE(deal.HasValidFields());
  EXPECT_STREQ(CDetail::kRuntimeClass.m_lpszClassName, "CDetail");
  EXPECT_EQ(CDetail::kRuntimeClass.StoredSchema(), 1);
  EXPECT_NE(platform::CRuntimeClass::FromName("CDetail"), nullptr);
}

// A buy pays value plus fee and a sell receives value minus fee. With a value of 10000, a buy
// total of 10030 gives a fee of 30. A total of 9000 would need a fee of -1000, so the fee becomes
// 0 and the amount goes back to 10000. A sell fee of 12000 is cut to the value, which leaves an
// amount of 0.
TEST(PortDetail, FeeAndAmountFollowEachOther) {
  struct Case {
    const char* name;
    bool buy;
    double fee, amount;       // typed
    bool fromAmount;          // the fee follows the amount, else the amount the fee
    double wantFee, wantAmount;
  };
  // 1000 at 10: a value of 10000.
  const Case cases[] = {
      {"buy, total typed", true, 0, 10030, true, 30, 10030},
      {"buy, total below the value", true, 0, 9000, true, 0, 10000},
      {"sell, total typed", false, 0, 9955.75, true, 44.25, 9955.75},
      {"sell, total above the value", false, 0, 10100, true, 0, 10000},
      {"buy, fee typed", true, 20, 0, false, 20, 10020},
      {"sell, fee typed", false, 20, 0, false, 20, 9980},
      {"sell, fee above the value", false, 12000, 0, false, 10000, 0},
  };
  for (const Case& c : cases) {
    CDetail deal = Deal(c.buy, 1000, 10.0, c.fee, c.amount);
    if (c.fromAmount) deal.FeeFromAmount();
    else deal.AmountFromFee();
    EXPECT_NEAR(deal.m_fee, c.wantFee, 1e-9) << c.name;
    EXPECT_NEAR(deal.m_amount, c.wantAmount, 1e-9) << c.name;
  }
}

TEST(PortDetail, FeesFromTheRates) {
  // 0.1425 per cent brokerage, and with 0.3 per cent tax on a sell.
  const qel::PortFeeRates rates{1425, 4425};
  // Rates are in millionths of the value: 10000 * 1425 / 1000000 = 14.25. The second rate is for
  // sells and already includes the brokerage, 1425 + 3000 = 4425, so the two are not added again.
  CDetail buy = Deal(true, 1000, 10.0, 0, 0);
  buy.FeeFromRate(rates);
  EXPECT_NEAR(buy.m_fee, 14.25, 1e-9);
  EXPECT_NEAR(buy.m_amount, 10014.25, 1e-9);
  CDetail sell = Deal(false, 1000, 10.0, 0, 0);
  sell.FeeFromRate(rates);
  EXPECT_NEAR(sell.m_fee, 44.25, 1e-9);
  EXPECT_NEAR(sell.m_amount, 9955.75, 1e-9);
  CDetail typed = Deal(true, 1000, 10.0, 20, 0);
  typed.FeeFromRate(qel::PortFeeRates{});  // no rate: the typed fee stays
  EXPECT_NEAR(typed.m_fee, 20, 1e-9);
  EXPECT_NEAR(typed.m_amount, 10020, 1e-9);
}

// A result of 0 means the numbers are accepted; otherwise it is the message to show.
TEST(PortDetail, NumbersThatCannotBeARecordAreRefused) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    // Wider than the field of the record, so that 2147483648 arrives intact and is refused instead
    // of wrapping to a negative count.
    std::int64_t quantity;
    double price, fee, amount;
    std::uint32_t message;
  };
  const Case cases[] = {
      {1000, 10, 0, 10000, 0},
      {2147483647, 10, 0, 1, 0},
      {2147483648LL, 10, 0, 1, qel::kMsgEnterPositiveInteger},
      {0, 10, 0, 1, qel::kMsgEnterPositiveInteger},
      {-5, 10, 0, 1, qel::kMsgEnterPositiveInteger},
      {1, inf, 0, 1, qel::kMsgEnterNumber},
      {1, 10, nan, 1, qel::kMsgEnterNumber},
      {1, 10, 0, -inf, qel::kMsgEnterNumber},
      {2147483647, 1e308, 0, 1, qel::kMsgEnterNumber},  // the value overflows
  };
  for (const Case& c : cases)
    EXPECT_EQ(qel::CheckDetailNumbers(c.quantity, c.price, c.fee, c.amount), c.message)
        << c.quantity << " " << c.price << " " << c.fee << " " << c.amount;
  // The record applies rules of its own: an infinite price and a negative fee make it invalid, a
  // zero fee does not.
  EXPECT_FALSE(Deal(true, 1, inf, 0, 1).HasValidFields());
  EXPECT_FALSE(Deal(true, 1, 1, -1, 1).HasValidFields());
  EXPECT_TRUE(Deal(true, 1, 1, 0, 1).HasValidFields());
}

// The copy constructor takes over the holding pointer, but the archive leaves it out, because an
// address means nothing once the record is read back.
TEST(PortDetail, ACopyKeepsEveryFieldAndAnArchiveTheSavedOnes) {
  CDetail deal = Deal(false, 7, 1.5, 0.25, 10.25);
  deal.m_memo = "memo";
  // Any non-null address will do; the pointer is compared and not followed.
  deal.m_holding = reinterpret_cast<qel::CPortHolding*>(&deal);
  CDetail copy(deal);
  EXPECT_EQ(copy.m_holding, deal.m_holding);
  EXPECT_EQ(copy.m_memo, "memo");

  platform::MemoryFile memory;
  platform::Archive out(memory, platform::Archive::store);
  deal.Serialize(out);
  // Storing has to be finished before the same memory is rewound and read from its start.
  out.Close();
  memory.Seek(0, platform::CFile::begin);
  platform::Archive in(memory, platform::Archive::load);
  CDetail back;
  back.Serialize(in);
  EXPECT_TRUE(back.SameCode("2330"));
  EXPECT_EQ(back.m_buy, 0);
  EXPECT_EQ(back.m_quantity, 7);
  // 10.25 is exact in binary, so plain equality is enough after the round trip.
  EXPECT_EQ(back.m_amount, 10.25);
  EXPECT_EQ(back.m_memo, "memo");
  EXPECT_EQ(back.m_holding, nullptr);
}

}  // namespace
