#pragma once

// A running store with the quotes a portfolio test needs, and the bytes of
// portfolio files written by hand.

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <type_traits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "qelshelltest/running_store.h"
#include "tessary/tessary.h"

namespace porttest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes& operator<<(Bytes& bytes, std::string_view raw) {
  bytes.insert(bytes.end(), raw.begin(), raw.end());
  return bytes;
}
template <class T>
  requires std::is_arithmetic_v<T>
Bytes& operator<<(Bytes& bytes, T value) {
  using Bits = std::conditional_t<
      sizeof(T) == 8, std::uint64_t,
      std::conditional_t<sizeof(T) == 4, std::uint32_t, std::conditional_t<sizeof(T) == 2, std::uint16_t, std::uint8_t>>>;
  auto bits = std::bit_cast<Bits>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  return bytes;
}

struct Record {
  std::string code;
  std::int32_t date = 1700000000;
  std::int32_t buy = 1;
  std::int32_t quantity = 100;
  double price = 10.0;
  double fee = 0.0;
  double amount = 1000.0;
  std::string memo;
};

// A portfolio file: filter code, the rates and the records, each record
// after the first referring to the class by 0x8001.
inline Bytes PortfolioBytes(std::string_view filter, std::int32_t buyRate, std::int32_t sellRate,
                            const std::vector<Record>& records) {
  Bytes bytes;
  std::string code(filter);
  code.resize(4, '\0');
  bytes << std::string_view(code) << buyRate << sellRate << static_cast<std::uint16_t>(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i == 0) bytes << std::uint16_t{0xFFFF} << std::uint16_t{1} << std::uint16_t{7} << std::string_view("CDetail");
    else bytes << std::uint16_t{0x8001};
    const Record& r = records[i];
    bytes << std::string_view(r.code) << r.date << r.buy << r.quantity << r.price << r.fee << r.amount
          << static_cast<std::uint8_t>(r.memo.size()) << std::string_view(r.memo);
  }
  return bytes;
}

inline Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// A store with the exchange "TWSE", whose quotes the tests add.
class StoreTest : public storetest::RunningStore {
 protected:
  void SetUp() override {
    RunningStore::SetUp();
    AddExchange("TWSE");
  }
  void TearDown() override {
    for (const tagQZIQuoteSymbol* quote : m_liveHeld) TessaryUnlockQuoteRec(quote);
    RunningStore::TearDown();
  }

  static void AddQuote(std::string_view code) { RunningStore::AddQuote(code, "TWSE"); }
  // The live record's trade price and previous close, scaled. The store
  // keeps a live record while someone holds it, as a quote window does; the
  // test holds it until its end.
  void SetPrices(std::string_view code, int last, int previousClose) {
    const tagQZIQuoteSymbol* quote = TessaryGetQuoteSymbol(std::string(code).c_str());
    ASSERT_NE(quote, nullptr);
    tagQZIQuoteRec* live = nullptr;
    ASSERT_TRUE(TessaryLockQuoteRec(quote, &live));
    live->last = last;
    live->previousClose = previousClose;
    if (std::find(m_liveHeld.begin(), m_liveHeld.end(), quote) == m_liveHeld.end()) m_liveHeld.push_back(quote);
    else TessaryUnlockQuoteRec(quote);
  }

  std::filesystem::path Path(const char* name) const { return m_folder / name; }

  std::vector<const tagQZIQuoteSymbol*> m_liveHeld;
};

}  // namespace porttest
