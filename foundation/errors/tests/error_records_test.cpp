/*
 * Exercises the table of per-thread error records and the process-wide record behind it. A thread
 * claims a record when it first uses the error functions and gives it back when it ends. The tests
 * share one process and one table, so they compare free counts with a count taken earlier instead
 * of a fixed number.
 */
#include <barrier>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cormist/da32.h"
#include "platform/last_error.h"

namespace {

// A threadId of 0 marks a free record. The loop stops before index kDa32ThreadRecords, which is
// the process-wide record.
int FreeRecords() {
  int free = 0;
  for (int i = 0; i < kDa32ThreadRecords; ++i) free += cormist::ErrInfoTable()[i].threadId == 0;
  return free;
}

TEST(ErrorRecords, EachThreadKeepsItsOwnCode) {
  _da32SetErrCode(10512, nullptr, 0);
  EXPECT_EQ(da32GetErrCode(), 10512u);
  // The last error carries the code with bit 29 set, the bit Windows reserves for
  // application-defined errors.
  EXPECT_EQ(platform::GetLastError(), 10512u | 0x20000000u);

  std::uint32_t otherCode = 99;
  Da32ErrInfo* otherInfo = nullptr;
  std::thread([&] { otherInfo = da32GetErrInfo(&otherCode); }).join();
  EXPECT_EQ(otherCode, 0u);
  EXPECT_NE(otherInfo, nullptr);
  EXPECT_EQ(da32GetErrCode(), 10512u);
}

TEST(ErrorRecords, ResetClearsTheCodeAndSetsTheFlagOnly) {
  _da32SetErrCode(10503, nullptr, 0);
  EXPECT_EQ(da32ResetErrCode(), 0);
  EXPECT_EQ(da32GetErrCode(), 0u);
  EXPECT_EQ(platform::GetLastError(), 0x20000000u);
}

TEST(ErrorRecords, AFinishedThreadsRecordIsFreedAndReusedClean) {
  int before = FreeRecords();
  std::thread([] { _da32SetErrCode(10514, nullptr, 0); }).join();
  EXPECT_EQ(FreeRecords(), before);

  std::uint32_t code = 1;
  // This thread may get the record just freed, where a leftover 10514 would show.
  std::thread([&] { da32GetErrInfo(&code); }).join();
  EXPECT_EQ(code, 0u);
}

TEST(ErrorRecords, AThreadWithoutARecordUsesTheProcessWideRecord) {
  da32GetErrCode();  // this thread holds its record
  const int holders = FreeRecords();
  // The extra place is this thread's. `claimed` opens once every record is taken; `release` keeps
  // the holders alive meanwhile, as a thread that ended would free its record.
  std::barrier claimed(holders + 1);
  std::barrier release(holders + 1);
  std::vector<std::thread> threads;
  for (int i = 0; i < holders; ++i) {
    threads.emplace_back([&] {
      _da32SetErrCode(10501, nullptr, 0);
      claimed.arrive_and_wait();
      release.arrive_and_wait();
    });
  }
  claimed.arrive_and_wait();
  ASSERT_EQ(FreeRecords(), 0);

  // The starting values differ from the expected ones, so an untouched variable fails the test.
  Da32ErrInfo* info = reinterpret_cast<Da32ErrInfo*>(1);
  std::uint32_t seen = 0;
  int reset = 1;
  std::thread([&] {
    _da32SetErrCode(10521, nullptr, 0);
    info = da32GetErrInfo(&seen);
    reset = da32ResetErrCode();
  }).join();
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(seen, 10521u);
  // Without a record of its own the thread gets -1 from the reset, yet the process-wide code is
  // cleared.
  EXPECT_EQ(reset, -1);
  EXPECT_EQ(cormist::ErrInfoTable()[kDa32ThreadRecords].code, 0u);

  release.arrive_and_wait();
  for (auto& t : threads) t.join();
  EXPECT_EQ(FreeRecords(), holders);
}

}  // namespace
