/*
 * Exercises the qzfm calls from outside: start and stop, area code, callback, server time, latest
 * frame, statistics and checksum. They all act on one service shared by the whole process, so the
 * fixture starts it before each test and ends it afterwards. Results are read back through the
 * same calls or from the shared manager and decoder.
 */
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "cormist/da32.h"
#include "corlette/qzfm.h"
#include "corlette/service.h"
#include "corlettewriter/frame_writer.h"

namespace {

using corlette::Frame;
using corlette::FrameWriter;

// Does nothing; the tests only compare its address.
int Record(int, void*, void*) { return 0; }

class Service : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(qzfmInit2(4096, 1, &Record, this, 0), 1); }
  void TearDown() override { qzfmFini(); }

  static QZFrameStatistics Statistics() {
    QZFrameStatistics s{};
    qzfmQueryStatisticInfo(&s);
    return s;
  }
  static void Process(const Frame& frame) { qzfmProcessFrame(frame.data(), static_cast<int>(frame.size())); }

  FrameWriter m_writer{11};
};

// Not on the fixture, because it makes the start calls itself and two of them must fail.
TEST(ServiceStart, ClockSettingIsRefused) {
  da32ResetErrCode();
  EXPECT_EQ(qzfmInit(0, 1, &Record, nullptr), 0);
  EXPECT_EQ(da32GetErrCode(), 13101u);
  EXPECT_EQ(qzfmInit2(-5, 1, &Record, nullptr, 0), 0);
  EXPECT_EQ(da32GetErrCode(), 10503u);
  // Here a size of 0 is accepted and gives a ring of 8192 bytes.
  ASSERT_EQ(qzfmInit2(0, 1, &Record, nullptr, 0), 1);
  QZFrameStatistics s{};
  qzfmQueryStatisticInfo(&s);
  EXPECT_EQ(s.ringSize, 8192u);
  qzfmFini();
}

TEST_F(Service, AreaCodeAndCallback) {
  EXPECT_EQ(qzfmSetAreaCode(3), 1);
  EXPECT_EQ(qzfmSetAreaCode(8), 0);
  EXPECT_EQ(qzfmSetAreaCode(-1), 0);
  EXPECT_EQ(corlette::TheFrameManager().AreaCode(), 3);
  // Registering null leaves the callback and user pointer from the start call in place.
  qzfmRegCallBack(nullptr, nullptr);
  EXPECT_EQ(corlette::TheMessageDecoder().Callback(), &Record);
  EXPECT_EQ(corlette::TheMessageDecoder().CallbackUser(), this);
}

TEST_F(Service, ServerTimeSynchronises) {
  const Frame key = FrameWriter::ToWire(m_writer.KeyFrame('0', "0000000000", 'a', 0x10));
  const Frame page = FrameWriter::ToWire(m_writer.PageRows("FX01\x10" "00x"));
  Process(key);
  // Neither zero nor a negative time synchronises; the first positive one does.
  qzfmSetServerTime(0);
  qzfmSetServerTime(-20);
  Process(page);
  EXPECT_FALSE(corlette::TheFrameManager().IsSynchronised());
  qzfmSetServerTime(1700000000);
  EXPECT_TRUE(corlette::TheFrameManager().IsSynchronised());
  EXPECT_EQ(corlette::TheMessageDecoder().ServerTime(), 1700000000);
}

TEST_F(Service, LatestFrameIsTheWireFormOfTheLastFrame) {
  std::array<std::uint8_t, 512> latest{};
  EXPECT_EQ(qzfmGetLatestFrame(latest.data()), 0);
  const Frame wire = FrameWriter::ToWire(m_writer.Scrambled('d', "HSI 0001M"));
  Process(wire);
  ASSERT_EQ(qzfmGetLatestFrame(latest.data()), static_cast<int>(wire.size()));
  // The bytes come back as they arrived, still rotated and scrambled.
  EXPECT_EQ(Frame(latest.begin(), latest.begin() + static_cast<std::ptrdiff_t>(wire.size())), wire);
}

TEST_F(Service, ResetKeepsRingSizeAndPendingBytes) {
  const Frame wire = FrameWriter::ToWire(m_writer.Plain('A', "x"));
  Process(wire);
  // Four bytes without a final 0 stay pending and are not counted as a frame.
  qzfmInsertDataStream(wire.data(), 4);
  QZFrameStatistics s = Statistics();
  EXPECT_EQ(s.framesReceived, 1u);
  EXPECT_EQ(s.pendingBytes, 4u);
  qzfmResetStatisticInfo();
  s = Statistics();
  EXPECT_EQ(s.framesReceived, 0u);
  EXPECT_EQ(s.ringSize, 4096u);
  EXPECT_EQ(s.pendingBytes, 4u);
}

TEST_F(Service, VerifyChecksum) {
  std::array<std::uint8_t, 16> request{};
  ASSERT_EQ(qzfmPrepareOutputFrame(2, 3, reinterpret_cast<const std::uint8_t*>("HP2"), request.data()), 10);
  EXPECT_EQ(qzfmVerifyChecksum(request.data(), 10), 1);
  // Offset 4 is the 'P' of "HP2", which both SUM and XOR cover.
  request[4] = 'Q';
  EXPECT_EQ(qzfmVerifyChecksum(request.data(), 10), 0);
  // Given in frame form, without ToWire, like the unrotated area 2 request above.
  const Frame scrambled = m_writer.Scrambled('j', "0005 8650");
  EXPECT_EQ(qzfmVerifyChecksum(scrambled.data(), static_cast<int>(scrambled.size())), 1);
  const std::uint8_t shortPlain[] = {0xFF, 'A', 0x02, 0x03, 0x00};
  EXPECT_EQ(qzfmVerifyChecksum(shortPlain, 5), 0);
  EXPECT_EQ(qzfmVerifyChecksum(nullptr, 5), 0);
}

}  // namespace
