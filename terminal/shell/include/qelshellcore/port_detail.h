#pragma once

// One transaction of the portfolio: a buy or a sell of a quote symbol with
// its price, fee and the money paid or received.

#include <cstdint>
#include <string>

#include "platform/bool.h"
#include "platform/export.h"
#include "platform/object.h"

struct tagQZIQuoteSymbol;

namespace qel {

class CPortHolding;

// Message ids of the class library: a positive integer is asked for; a number is asked for.
inline constexpr std::uint32_t kMsgEnterPositiveInteger = 61719;
inline constexpr std::uint32_t kMsgEnterNumber = 61713;

// The two fee rates of the process, in millionths of the traded value (1425
// is 0.1425 per cent); 0 takes no fee automatically.
struct PortFeeRates {
  std::int32_t buy = 0;
  std::int32_t sell = 0;
};
QZ_EXPORT PortFeeRates& PortfolioFeeRates();

class QZ_EXPORT CDetail : public platform::CObject {
  QZ_DECLARE_SERIAL(CDetail)

 public:
  CDetail();
  CDetail(const CDetail& other);
  CDetail& operator=(const CDetail& other);
  ~CDetail() override;

  bool HasCode() const { return m_code[0] != 0; }
  bool SameCode(const char* code) const;

  // Fields fit for a transaction, the store aside: a code, a date of 1 or
  // more, a quantity of 1 or more, a finite price above 0, a finite fee and
  // amount of 0 or more.
  bool HasValidFields() const;
  // HasValidFields, and the store knows a quote symbol of the code.
  BOOL IsValid() const;
  // The holding's symbol once it found one, else the store's symbol of the code.
  const tagQZIQuoteSymbol* GetSymbol() const;

  // The fee follows the amount (negative fees become 0), then the amount the fee.
  void FeeFromAmount();
  // The amount follows the fee (a negative amount becomes 0), then the fee the amount.
  void AmountFromFee();
  // The fee from the side's rate when that rate is above 0, then AmountFromFee.
  void FeeFromRate(const PortFeeRates& rates);

  // Memos are written in UTF-8; a memo that is not UTF-8 was written in Big5.
  void Serialize(platform::Archive& archive) override;

  char m_code[4];       // blank-padded, not terminated; all zero: no code
  std::int32_t m_date;  // seconds since 1970 UTC
  std::int32_t m_buy;   // nonzero: a buy
  std::int32_t m_quantity;
  double m_price;
  double m_fee;
  double m_amount;  // paid for a buy, received for a sell
  std::string m_memo;
  CPortHolding* m_holding;  // not owned, not saved
};

// What a record built from typed or stored numbers must pass: 0, else the
// message of the first field refused: kMsgEnterPositiveInteger for a
// quantity below 1 or over 2147483647, kMsgEnterNumber for a price, fee or
// total that is not finite (or a quantity times price that is not).
QZ_EXPORT std::uint32_t CheckDetailNumbers(std::int64_t quantity, double price, double fee, double amount);

}  // namespace qel
