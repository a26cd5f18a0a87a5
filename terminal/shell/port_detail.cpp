/*
 * Models one buy or sell in a portfolio: the arithmetic that ties its amount to its fee, the
 * checks on its numbers and its archive form. A buy's amount is value plus fee, a sell's is value
 * minus fee, and FeeFromAmount and AmountFromFee each derive one side from the other.
 * HasValidFields judges the record by itself, while IsValid also needs the quote store to know the
 * code.
 */
#include "qelshellcore/port_detail.h"

#include <cmath>
#include <cstring>

#include "platform/archive.h"
#include "platform/text_codec.h"
#include "qelshellcore/port_holding.h"
#include "tessary/tessary.h"

namespace qel {

QZ_IMPLEMENT_SERIAL(CDetail, platform::CObject, 1)

PortFeeRates& PortfolioFeeRates() {
  static PortFeeRates rates;
  return rates;
}

CDetail::CDetail()
    : m_code{}, m_date(0), m_buy(1), m_quantity(0), m_price(0.0), m_fee(0.0), m_amount(0.0), m_holding(nullptr) {}

CDetail::CDetail(const CDetail& other) = default;
CDetail& CDetail::operator=(const CDetail& other) = default;
CDetail::~CDetail() = default;

bool CDetail::SameCode(const char* code) const { return std::memcmp(m_code, code, sizeof m_code) == 0; }

std::uint32_t CheckDetailNumbers(std::int64_t quantity, double price, double fee, double amount) {
  if (quantity < 1 || quantity > 2147483647) return kMsgEnterPositiveInteger;
  if (!std::isfinite(price) || !std::isfinite(fee) || !std::isfinite(amount)) return kMsgEnterNumber;
  // Two finite factors can still overflow: 2000000000 times 1e300 is infinite.
  if (!std::isfinite(static_cast<double>(quantity) * price)) return kMsgEnterNumber;
  return 0;
}

bool CDetail::HasValidFields() const {
  return HasCode() && m_date >= 1 && CheckDetailNumbers(m_quantity, m_price, m_fee, m_amount) == 0 &&
         m_price > 0 && m_fee >= 0 && m_amount >= 0;
}

BOOL CDetail::IsValid() const { return HasValidFields() && TessaryGetQuoteSymbol(m_code) != nullptr; }

const tagQZIQuoteSymbol* CDetail::GetSymbol() const {
  if (m_holding != nullptr && m_holding->m_symbol != nullptr) return m_holding->m_symbol;
  return HasCode() ? TessaryGetQuoteSymbol(m_code) : nullptr;
}

void CDetail::FeeFromAmount() {
  const double value = m_quantity * m_price;
  m_fee = m_buy ? m_amount - value : value - m_amount;
  // A buy of 1000 at 10 with amount 9990 gives a fee of -10; the fee becomes 0 and the amount is
  // rebuilt as 10000, so the two agree.
  if (m_fee < 0) m_fee = 0;
  m_amount = m_buy ? value + m_fee : value - m_fee;
}

void CDetail::AmountFromFee() {
  const double value = m_quantity * m_price;
  m_amount = m_buy ? value + m_fee : value - m_fee;
  if (m_amount < 0) m_amount = 0;
  m_fee = m_buy ? m_amount - value : value - m_amount;
}

void CDetail::FeeFromRate(const PortFeeRates& rates) {
  const std::int32_t rate = m_buy ? rates.buy : rates.sell;
  // Rates are in millionths: 1425 on a value of 100000 gives 142.5. A rate of zero or less keeps
  // the present fee.
  if (rate > 0) m_fee = m_quantity * m_price * rate * 0.000001;
  AmountFromFee();
}

void CDetail::Serialize(platform::Archive& archive) {
  if (archive.IsStoring()) {
    archive.Write(m_code, sizeof m_code);
    archive << m_date << m_buy << m_quantity << m_price << m_fee << m_amount << std::string_view(m_memo);
    return;
  }
  archive.ReadExact(m_code, sizeof m_code);
  archive >> m_date >> m_buy >> m_quantity >> m_price >> m_fee >> m_amount >> m_memo;
  // A memo that is not valid UTF-8 is taken as Big5 and converted.
  if (!platform::TextCodec::IsValidUtf8(m_memo))
    m_memo = platform::TextCodec::Instance().ToUtf8(platform::kTextModeBig5, m_memo);
}

}  // namespace qel
