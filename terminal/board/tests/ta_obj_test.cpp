/*
 * Tests the indicator objects behind their common interface: creation by type number, titles and
 * value texts, scales and colours. An object is given its parameters first, then Compute fills its
 * lines from the bars, and CalcScale derives the drawing range from the visible part of those
 * results. Texts depend on the active language, which the fixture sets and clears again. Expected
 * numbers are mostly recomputed here from the object's own lines, so these tests check how values
 * are used more than the series themselves.
 */
#include "qelboardcore/ta_obj.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/string_table.h"
#include "qelres/strings.h"

namespace {
using qel::BAR_NO_VALUE;
using qel::Stru_BarRec;

class TaObj : public ::testing::Test {
 protected:
  void SetUp() override {
    // The titles and labels come from the registered strings, and the expected texts below are the
    // English ones.
    qelres::RegisterProgramStrings();
    platform::SetActiveLanguage(platform::Language::English);
  }
  void TearDown() override { platform::SetActiveLanguage(std::nullopt); }

  // The texts checked below come from here: 9 and 18 are the two RSI periods, the next 9 is the KD
  // period, and 12, 26, 9 are those of the MACD.
  std::int32_t m_params[qel::kTAParamCount] = {10, 20, 60, 5, 10, 20, 9, 18, 9, 12, 26, 9, 1, 2};
};

// Repeatable prices that rise and fall, with closes between 970 and 1060. Bar 5 has close 1000 +
// 50 - 30 = 1020, high 1040, low 1000 and volume 100. Every fourth volume is 0.
std::vector<Stru_BarRec> Walk(int n) {
  std::vector<Stru_BarRec> bars;
  for (int i = 0; i < n; ++i) {
    std::int32_t c = 1000 + (i % 7) * 10 - (i % 3) * 15;
    bars.push_back({i, c, c + 20, c - 20, c, 100 * (i % 4)});
  }
  return bars;
}

TEST_F(TaObj, FactoryMakesEachType) {
  EXPECT_NE(dynamic_cast<qel::CVolume*>(qel::CreateTAObject(1).get()), nullptr);
  EXPECT_NE(dynamic_cast<qel::CRSI*>(qel::CreateTAObject(2).get()), nullptr);
  EXPECT_NE(dynamic_cast<qel::CKD*>(qel::CreateTAObject(3).get()), nullptr);
  EXPECT_NE(dynamic_cast<qel::CMACD*>(qel::CreateTAObject(4).get()), nullptr);
  // Types outside 1 to 4 give a null pointer, so callers have to check the result.
  EXPECT_EQ(qel::CreateTAObject(0), nullptr);
  EXPECT_EQ(qel::CreateTAObject(5), nullptr);
  for (int type = 1; type <= 4; ++type) {
    auto object = qel::CreateTAObject(type);
    EXPECT_EQ(object->GetType(), type);
    EXPECT_EQ(object->IsScaled(), 0);
    object->SetScaled();
    EXPECT_EQ(object->IsScaled(), 1);
    // Invalidate withdraws the scaled mark, which tells a caller that the scale has to be worked
    // out again.
    object->Invalidate();
    EXPECT_EQ(object->IsScaled(), 0);
  }
}

TEST_F(TaObj, LevelObjectsStartOnTheirPerMilleScale) {
  for (int type : {qel::kTARSI, qel::kTAKD}) {
    auto object = qel::CreateTAObject(type);
    // Null bars and a count of 0 are allowed here, because the range is fixed at 0 to 1000 and
    // does not depend on data. With one decimal, 300 and 700 read as 30.0 and 70.0.
    object->CalcScale(nullptr, 0, 0);
    EXPECT_EQ(object->GetScaleMin(), 0);
    EXPECT_EQ(object->GetScaleMax(), 1000);
    EXPECT_EQ(object->GetLevelCount(), 2);
    EXPECT_EQ(object->GetLevel(0), 300);
    EXPECT_EQ(object->GetLevel(1), 700);
    EXPECT_EQ(object->GetDecimals(0), 1);
    EXPECT_EQ(object->GetLineCount(), 2);
  }
}

TEST_F(TaObj, TitlesAndValueTexts) {
  auto bars = Walk(40);
  std::vector<std::unique_ptr<qel::CTAObj>> objects;
  for (int type = 1; type <= 4; ++type) {
    objects.push_back(qel::CreateTAObject(type));
    objects.back()->SetParams(m_params);
    objects.back()->Compute(bars.data(), 2, 40);
  }
  // Type numbers start at 1 and the vector at 0, so type 2 sits at index 1.
  auto& rsi = *objects[1];
  auto& kd = *objects[2];
  auto& macd = *objects[3];
  EXPECT_EQ(objects[0]->GetTitle(), "");
  EXPECT_EQ(rsi.GetTitle(), "RSI");
  EXPECT_EQ(kd.GetTitle(), "KD(9)");
  EXPECT_EQ(macd.GetTitle(), "MACD(12,26,9)");
  // A 9-bar RSI needs nine price changes and has its first value at bar 9, so bar 3 has none.
  EXPECT_EQ(rsi.GetValueText(0, 3), "  9MA: N/A");
  EXPECT_EQ(rsi.GetValueText(0, 20), "  9MA: " + qel::FormatTAValue(rsi.GetLine(0)[20], 1));
  EXPECT_EQ(qel::FormatTAValue(523, 1), "52.3");
  // KD over 9 bars starts at bar 8, one bar earlier than the RSI, and bar 7 is the last without a
  // value.
  EXPECT_EQ(kd.GetValueText(0, 7), "%K: N/A");
  EXPECT_EQ(kd.GetValueText(1, 30), "%D: " + qel::FormatTAValue(kd.GetLine(1)[30], 1));
  auto& m = static_cast<qel::CMACD&>(macd);
  // The bars have two decimals and MACD values carry one more, hence the 3.
  EXPECT_EQ(macd.GetValueText(0, 30), "Dif: " + qel::FormatTAValue(m.GetDif().GetValues()[30], 3));
  EXPECT_EQ(macd.GetValueText(2, 30), "Dif-EMA(Dif): " + qel::FormatTAValue(m.GetHistogram(30), 3));
  // Bar 99 lies past the 40 computed bars and must read as no value instead of reaching outside
  // the buffer.
  EXPECT_EQ(macd.GetValueText(1, 99), "EMA(Dif): N/A");
  // The language is looked up when the text is made, so an object that already exists changes its
  // label too.
  platform::SetActiveLanguage(platform::Language::TraditionalChinese);
  EXPECT_EQ(rsi.GetValueText(1, 3), "  18日: N/A");
}

TEST_F(TaObj, KdSeededWithRsv) {
  auto bars = Walk(12);
  qel::CKD kd;
  kd.SetPeriod(9);
  kd.Compute(bars.data(), 0, 12);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(kd.GetLine(0)[i], BAR_NO_VALUE);
    EXPECT_EQ(kd.GetLine(1)[i], BAR_NO_VALUE);
  }
  // The first K is the RSV itself and the first D is that K. After that K moves by a third: RSV
  // 166 at bar 8 and 500 at bar 9 give K = (2 * 166 + 500) / 3 = 277, truncated.
  EXPECT_EQ(kd.GetLine(0)[8], kd.GetRSV().GetValues()[8]);
  EXPECT_EQ(kd.GetLine(1)[8], kd.GetLine(0)[8]);
  EXPECT_EQ(kd.GetLine(0)[9], (2 * kd.GetLine(0)[8] + kd.GetRSV().GetValues()[9]) / 3);

  // Without a period the object is off: Compute leaves it with no line and an empty title.
  qel::CKD off;
  off.Compute(bars.data(), 0, 12);
  EXPECT_EQ(off.GetLine(0), nullptr);
  EXPECT_EQ(off.GetTitle(), "");
}

TEST_F(TaObj, MacdIsOffWhenAnyPeriodIsZero) {
  auto bars = Walk(30);
  // One period is zero in each row, which shows that any of the three alone switches the whole
  // indicator off.
  for (auto periods : {std::array{0, 26, 9}, std::array{12, 0, 9}, std::array{12, 26, 0}}) {
    qel::CMACD macd;
    macd.SetPeriods(periods[0], periods[1], periods[2]);
    macd.Compute(bars.data(), 2, 30);
    EXPECT_FALSE(macd.IsOn());
    EXPECT_EQ(macd.GetDif().GetCount(), 0);
    EXPECT_EQ(macd.GetTitle(), "");
    EXPECT_EQ(macd.GetValueText(0, 10), "");
  }
}

TEST_F(TaObj, MacdScalesAreSymmetric) {
  auto bars = Walk(60);
  qel::CMACD macd;
  macd.SetParams(m_params);
  macd.Compute(bars.data(), 2, 60);
  // The arguments are first bar and count, so the visible bars are 20 to 49, as in the loop below.
  macd.CalcScale(bars.data(), 20, 30);
  std::int64_t m = 0, h = 0;
  for (int i = 20; i < 50; ++i) {
    m = std::max({m, std::int64_t{std::abs(macd.GetDif().GetValues()[i])},
                  std::int64_t{std::abs(macd.GetSignal().GetValues()[i])}});
    h = std::max<std::int64_t>(h, std::abs(macd.GetHistogram(i)));
  }
  // A fifth of headroom in whole numbers: a largest value of 25 gives 30. Lines and histogram have
  // separate ranges, each centred on zero.
  EXPECT_EQ(macd.GetScaleMax(), m * 12 / 10);
  EXPECT_EQ(macd.GetScaleMin(), -macd.GetScaleMax());
  EXPECT_EQ(macd.GetHistMax(), h * 12 / 10);
  EXPECT_EQ(macd.GetHistMin(), -macd.GetHistMax());
  EXPECT_EQ(macd.GetLineColor(2, -1), 0u);

  // A flat close gives a 0..0 scale, which the drawing maps to the bottom.
  std::vector<Stru_BarRec> flat(20, Stru_BarRec{0, 500, 500, 500, 500, 1});
  macd.Compute(flat.data(), 2, 20);
  macd.CalcScale(flat.data(), 0, 20);
  EXPECT_EQ(macd.GetScaleMin(), 0);
  EXPECT_EQ(macd.GetScaleMax(), 0);
}

TEST_F(TaObj, VolumeScale) {
  // The expected maximum is 1.2 times the largest visible value, rounded to nearest and at least
  // 1. In the second row 7 gives 8.4 and so 8, since the 99 is outside the two visible bars. In
  // the third the average at bar 1 is (100 + 0) / 2 = 50, which gives 60.
  struct Case {
    const char* what;
    std::vector<std::int32_t> volumes;
    int ma;
    int first, n;
    int max;
  } const cases[] = {
      {"all volumes 0, no lines", {0, 0, 0}, 0, 0, 3, 1},
      {"largest visible volume, rounded", {5, 7, 99}, 0, 0, 2, 8},
      {"a line above the volumes", {100, 0, 0}, 3, 1, 2, 60},
      {"near the divisor's limit", {99'999'999}, 0, 0, 1, 119'999'999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Stru_BarRec> bars;
    for (auto v : c.volumes) bars.push_back({0, 1, 1, 1, 1, v});
    std::int32_t params[qel::kTAParamCount] = {};
    // Slot 3 is the period of the first volume average. The other slots stay 0, so no other line
    // can raise the scale.
    params[3] = c.ma;
    qel::CVolume volume;
    volume.SetParams(params);
    volume.Compute(bars.data(), 0, static_cast<int>(bars.size()));
    volume.CalcScale(bars.data(), c.first, c.n);
    EXPECT_EQ(volume.GetScaleMin(), 0);
    EXPECT_EQ(volume.GetScaleMax(), c.max);
  }
}

TEST_F(TaObj, ColoursFromTheirSlots) {
  std::uint32_t slots[200];
  // Every slot gets a different colour, so a colour read from the wrong slot cannot pass.
  for (int i = 0; i < 200; ++i) slots[i] = 0x010000u * i;
  qel::CVolume volume;
  volume.SetColors(slots);
  EXPECT_EQ(volume.m_upColour, slots[53]);
  EXPECT_EQ(volume.m_equalColour, slots[55]);
  EXPECT_EQ(volume.Line(2).m_colour, slots[58]);
  qel::CRSI rsi;
  rsi.SetColors(slots);
  EXPECT_EQ(rsi.GetLineColor(1, 0), slots[60]);
  qel::CKD kd;
  kd.SetColors(slots);
  EXPECT_EQ(kd.GetLineColor(0, 0), slots[61]);
  qel::CMACD macd;
  macd.SetColors(slots);
  // The fall from 100 to 50 pulls the fast average further down than the slow one, so the
  // histogram at bar 1 turns negative.
  std::vector<Stru_BarRec> bars = {{0, 100, 100, 100, 100, 1}, {0, 50, 50, 50, 50, 1}};
  macd.SetPeriods(2, 4, 3);
  macd.Compute(bars.data(), 0, 2);
  EXPECT_EQ(macd.GetLineColor(0, 0), slots[63]);
  EXPECT_EQ(macd.GetLineColor(2, 1), macd.GetHistogram(1) < 0 ? slots[66] : slots[65]);
}

}  // namespace
