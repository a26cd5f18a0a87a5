/*
 * Checks the series calculations in two ways: against a Python reference script and against small
 * cases worked by hand. The script's output is read once for the suite and parsed into fixtures,
 * each with its bars and the expected series by name. The plain functions are compared first, then
 * the indicator objects built on the same values. Values are 32-bit integers with truncated
 * division, and BAR_NO_VALUE marks bars for which a series has no value yet.
 */
#include "qelboardcore/ta_series.h"

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qelboardcore/ta_obj.h"
#include "qelres/strings.h"

namespace {
using qel::BAR_NO_VALUE;
using qel::Stru_BarRec;

constexpr std::int32_t NA = BAR_NO_VALUE;

struct Fixture {
  std::string name;
  int decimals = 0;
  std::vector<Stru_BarRec> bars;
  std::map<std::string, std::vector<std::int32_t>> series;
};

// The fixtures and their series from the reference script.
std::vector<Fixture> LoadReference() {
  // The script has to print a fixture line before the bar and series lines that belong to it,
  // because those are added to the latest fixture.
  std::string command = std::string("python3 ") + QEL_TA_REFERENCE_SCRIPT;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::vector<Fixture> fixtures;
  // If the pipe cannot be opened the list is empty, and the comparison of names in the first test
  // fails.
  if (!pipe) return fixtures;
  // A series stands on one line, which has to fit in this buffer, as fgets would hand over a
  // longer one in pieces.
  char line[1 << 16];
  while (std::fgets(line, sizeof line, pipe.get())) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "fixture") {
      fixtures.emplace_back();
      in >> fixtures.back().name >> fixtures.back().decimals;
    } else if (kind == "bar") {
      Stru_BarRec bar{};
      in >> bar.date >> bar.open >> bar.high >> bar.low >> bar.close >> bar.volume;
      fixtures.back().bars.push_back(bar);
    } else if (kind == "series") {
      std::string name, token;
      in >> name;
      auto& values = fixtures.back().series[name];
      while (in >> token) values.push_back(token == "NA" ? NA : static_cast<std::int32_t>(std::stoll(token)));
    }
  }
  return fixtures;
}

// A null line becomes an empty vector, so a missing result shows as a failed comparison and not as
// a crash.
std::vector<std::int32_t> Line(const std::int32_t* values, int n) {
  return values ? std::vector<std::int32_t>(values, values + n) : std::vector<std::int32_t>{};
}

class TaReference : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the script is not started again for each
  // test.
  static void SetUpTestSuite() { s_fixtures = LoadReference(); }
  static std::vector<Fixture> s_fixtures;
};
std::vector<Fixture> TaReference::s_fixtures;

TEST_F(TaReference, SeriesFunctionsMatchTheScript) {
  std::vector<std::string> names;
  for (const auto& f : s_fixtures) names.push_back(f.name);
  // Without this check an empty list would skip the loop below and the test would pass without
  // comparing anything.
  ASSERT_EQ(names, (std::vector<std::string>{"walk", "flat", "gaps", "short", "one", "index"}));
  for (const auto& f : s_fixtures) {
    SCOPED_TRACE(f.name);
    int n = static_cast<int>(f.bars.size());
    // Presents the bars as one run of 32-bit words. The stride steps from bar to bar and the field
    // number picks the column, so the same function averages closes or volumes.
    const std::int32_t* words = qel::BarWords(f.bars.data());
    std::vector<std::int32_t> out(n);
    qel::CalcSMA(words, qel::kBarStride, qel::kBarFieldClose, n, out.data(), 5);
    EXPECT_EQ(out, f.series.at("sma_close_5"));
    qel::CalcSMA(words, qel::kBarStride, qel::kBarFieldVolume, n, out.data(), 10);
    EXPECT_EQ(out, f.series.at("sma_volume_10"));
    qel::CalcEMA(words, qel::kBarStride, qel::kBarFieldClose, n, out.data(), 12);
    EXPECT_EQ(out, f.series.at("ema_close_12"));
    qel::CalcRSI(f.bars.data(), n, out.data(), 9);
    EXPECT_EQ(out, f.series.at("rsi_9"));
    qel::CalcRSI(f.bars.data(), n, out.data(), 18);
    EXPECT_EQ(out, f.series.at("rsi_18"));
    qel::CalcRSV(f.bars.data(), n, out.data(), 9);
    EXPECT_EQ(out, f.series.at("rsv_9"));
  }
}

TEST_F(TaReference, IndicatorObjectsMatchTheScript) {
  qelres::RegisterProgramStrings();
  // The two zeros after the second 10 switch off the other volume averages, which is why Line(1)
  // is expected to be empty at the end.
  std::int32_t params[qel::kTAParamCount] = {10, 20, 60, 10, 0, 0, 9, 18, 9, 12, 26, 9, 1, 2};
  for (const auto& f : s_fixtures) {
    SCOPED_TRACE(f.name);
    int n = static_cast<int>(f.bars.size());
    auto rsi = qel::CreateTAObject(qel::kTARSI);
    auto kd = qel::CreateTAObject(qel::kTAKD);
    auto macd = qel::CreateTAObject(qel::kTAMACD);
    auto volume = qel::CreateTAObject(qel::kTAVolume);
    for (auto* object : {rsi.get(), kd.get(), macd.get(), volume.get()}) {
      object->SetParams(params);
      object->Compute(f.bars.data(), f.decimals, n);
    }
    EXPECT_EQ(Line(rsi->GetLine(0), n), f.series.at("rsi_9"));
    EXPECT_EQ(Line(rsi->GetLine(1), n), f.series.at("rsi_18"));
    EXPECT_EQ(Line(kd->GetLine(0), n), f.series.at("k_9"));
    EXPECT_EQ(Line(kd->GetLine(1), n), f.series.at("d_9"));
    auto& m = static_cast<qel::CMACD&>(*macd);
    EXPECT_EQ(Line(m.GetDif().GetValues(), n), f.series.at("dif"));
    EXPECT_EQ(Line(m.GetSignal().GetValues(), n), f.series.at("signal"));
    // The MACD keeps one decimal more than the prices it is computed from.
    EXPECT_EQ(m.GetDecimals(0), f.decimals + 1);
    auto& v = static_cast<qel::CVolume&>(*volume);
    EXPECT_EQ(Line(v.Line(0).m_values.GetValues(), n), f.series.at("sma_volume_10"));
    EXPECT_EQ(v.Line(1).m_values.GetCount(), 0);
  }
}

// The hand-worked cases, one row each.
Stru_BarRec Bar(std::int32_t close, std::int32_t high = 0, std::int32_t low = 0) {
  // A high or low of 0 stands for "same as the close", so this helper cannot make a bar whose high
  // or low is really 0 with another close.
  return {0, close, high ? high : close, low ? low : close, close, 1};
}

std::vector<Stru_BarRec> Closes(std::initializer_list<std::int32_t> closes) {
  std::vector<Stru_BarRec> bars;
  for (auto c : closes) bars.push_back(Bar(c));
  return bars;
}

TEST(TaSeries, HandCases) {
  struct Case {
    const char* what;
    std::vector<Stru_BarRec> bars;
    int period;
    char series;  // S sma, E ema, R rsi, V rsv
    std::vector<std::int32_t> expected;
  };
  // EMA: 100 + 26 * 2 / 13 = 104. RSI share of rises: nine changes of 1, seven of them up, give
  // 7000 / 9 = 777. RSI over 2: a rise of 2 and a fall of 1 give 666, then the rise leaves the
  // window and the result is 0. Where nothing moves, RSI and RSV take the middle, 500.
  const Case cases[] = {
      {"SMA runs over the first values", Closes({10, 20, 60}), 10, 'S', {10, 15, 30}},
      {"SMA then moves", Closes({10, 20, 60, 30}), 2, 'S', {10, 15, 40, 45}},
      {"EMA seeded, truncated", Closes({100, 126}), 12, 'E', {100, 104}},
      {"RSI over too few bars", Closes({1, 2, 3, 4, 5, 6, 7, 8, 9}), 9, 'R', std::vector<std::int32_t>(9, NA)},
      {"RSI share of rises", Closes({10, 11, 12, 11, 12, 13, 14, 13, 14, 15}), 9, 'R',
       {NA, NA, NA, NA, NA, NA, NA, NA, NA, 777}},
      {"RSI flat", Closes({5, 5, 5, 5, 5, 5, 5, 5, 5, 5}), 9, 'R', {NA, NA, NA, NA, NA, NA, NA, NA, NA, 500}},
      {"RSI plain sums move on", Closes({10, 12, 11, 11}), 2, 'R', {NA, NA, 666, 0}},
      {"RSV flat window", Closes({7, 7, 7}), 3, 'V', {NA, NA, 500}},
      {"RSV close at the high", {Bar(5, 6, 4), Bar(8, 9, 3), Bar(9, 9, 5)}, 3, 'V', {NA, NA, 1000}},
      {"RSV period longer than bars", Closes({1, 2}), 5, 'V', {NA, NA}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int n = static_cast<int>(c.bars.size());
    // Prefilled with a value no case expects, so an element the function leaves unwritten is
    // noticed.
    std::vector<std::int32_t> out(n, 12345);
    const std::int32_t* words = qel::BarWords(c.bars.data());
    switch (c.series) {
      case 'S': qel::CalcSMA(words, qel::kBarStride, qel::kBarFieldClose, n, out.data(), c.period); break;
      case 'E': qel::CalcEMA(words, qel::kBarStride, qel::kBarFieldClose, n, out.data(), c.period); break;
      case 'R': qel::CalcRSI(c.bars.data(), n, out.data(), c.period); break;
      case 'V': qel::CalcRSV(c.bars.data(), n, out.data(), c.period); break;
    }
    EXPECT_EQ(out, c.expected);
  }
}

TEST(TaSeries, Smooth3IsTruncatedThirds) {
  std::int32_t in[] = {500, 1000, 0, 999, 3, 1};
  std::int32_t out[6];
  qel::Smooth3(in, 1, 0, 6, out);
  // Each result is (2 * previous + input) / 3, truncated, and the first input is taken as it is:
  // (2 * 500 + 1000) / 3 = 666, then (2 * 666 + 0) / 3 = 444.
  std::int32_t expected[] = {500, 666, 444, 629, 420, 280};
  EXPECT_TRUE(std::equal(out, out + 6, expected));
}

TEST(TaSeries, RsiAndRsvDoNotOverflowIndexPrices) {
  // Rises of 100 million bar units: 32-bit products would wrap.
  auto bars = Closes({1'900'000'000, 2'000'000'000, 2'100'000'000, 2'000'000'000});
  std::int32_t out[4];
  qel::CalcRSI(bars.data(), 4, out, 3);
  // Rises of 200 million against 300 million of movement in total give 666 per mille.
  EXPECT_EQ(out[3], 666);
  bars = {Bar(2'000'000'000, 2'100'000'000, 1'000'000'000)};
  qel::CalcRSV(bars.data(), 1, out, 1);
  // The close is 1000 million above the low in a range of 1100 million: 1000 * 1000 / 1100 = 909.
  EXPECT_EQ(out[0], 909);
}

TEST(TaSeries, NiceStep) {
  struct Case {
    int max, rows, step;
  } const cases[] = {{1234, 1, 2000}, {8, 1, 5}, {0, 4, 1}, {50, 1, 50}, {12, 4, 3}, {10, 1, 5},
                     {11, 1, 20},     {-5, 1, 1}, {7, 0, 5}, {INT32_MAX, 1, INT32_MAX}};
  // The step is at least 1, also for a zero or negative maximum. Zero rows must not divide by
  // zero, and the largest integer must come back without wrapping.
  for (const auto& c : cases) EXPECT_EQ(qel::NiceStep(c.max, c.rows), c.step) << c.max << "/" << c.rows;
}

TEST(TaSeries, ValueBufferResize) {
  qel::CTAValueBuffer buffer;
  ASSERT_TRUE(buffer.Resize(3));
  buffer.GetValues()[1] = 7;
  const std::int32_t* array = buffer.GetValues();
  // The same size keeps the array but clears it, so the 7 written above is gone while the pointer
  // still holds.
  ASSERT_TRUE(buffer.Resize(3));
  EXPECT_EQ(buffer.GetValues(), array);
  EXPECT_EQ(buffer.GetValues()[1], 0);
  ASSERT_TRUE(buffer.Resize(5));
  EXPECT_EQ(buffer.GetCount(), 5);
  // Covering gives null when fewer values are held than asked for, here 5 against 6.
  EXPECT_EQ(buffer.Covering(6), nullptr);
  // Size 0 reports failure and also empties the buffer, so the old values are not kept.
  EXPECT_FALSE(buffer.Resize(0));
  EXPECT_EQ(buffer.GetCount(), 0);
  EXPECT_EQ(buffer.GetValues(), nullptr);
}

}  // namespace
