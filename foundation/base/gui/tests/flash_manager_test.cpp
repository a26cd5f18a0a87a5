/*
 * Drives a flash manager through scripted scenarios on a test clock and checks which flashes end,
 * where and in what order. One parameterized test plays every scenario: its steps register
 * flashes, move the clock, scroll, clear or call FlashCheck, and the manager reports each ended
 * flash by a message to its window. The windows append these reports to one shared log, which a
 * Check step empties, refills through FlashCheck and compares. Time moves only by Advance steps,
 * so a flash can end only in a Check that follows enough of them.
 */
#include "bedrin/flash_manager.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {

using platform::CWnd;

struct Ended {
  int window;
  int row, column, count;
  friend bool operator==(const Ended&, const Ended&) = default;
};

// gtest prints a mismatching log through this operator, so a failure shows windows and cells
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Ended& e) {
  return out << "{w" << e.window << " row " << e.row << " col " << e.column << " count " << e.count << "}";
}

class Probe : public CQZFlashManager {
 public:
  // Adding the pool size keeps the difference from going negative once the tail has wrapped. In a
  // ring of 10 with head 8 and tail 1 this gives (1 - 8 + 10) % 10 = 3; equal positions give 0.
  int Records() const { return (m_tail - m_head + kPoolSize) % kPoolSize; }
};

// A window that writes down every end of a flash it is told of.
class RecordingWindow : public CWnd {
 public:
  RecordingWindow(int index, std::vector<Ended>* log) : m_index(index), m_log(log) {
    // The members are set before this runs, so a message that arrives during creation already
    // finds its index and log.
    Create(nullptr, "", 0, platform::RECT{0, 0, 10, 10}, nullptr, 0);
  }
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message != CQZFlashManager::kFlashEndMessage || wParam != 0) return CWnd::WindowProc(message, wParam, lParam);
    const auto* info = reinterpret_cast<const QZFlashInfo*>(lParam);
    EXPECT_EQ(info->window, this);
    // The fields are copied out here, before the clear below can touch the record that lParam
    // points to.
    m_log->push_back({m_index, info->row, info->column, info->count});
    // This re-enters the manager while its FlashCheck is still on the stack, which is the case the
    // last scenario tests.
    if (clearsAll) manager->FlashClear(nullptr, -1, -1);
    return 0;
  }
  bool clearsAll = false;
  CQZFlashManager* manager = nullptr;

 private:
  int m_index;
  std::vector<Ended>* m_log;
};

enum class Op { Register, Fill, Advance, Check, Clear, HScroll, VScroll, Records };

// Records counts the ring's slots in use, cancelled records not yet passed included.
// Register: window, row, column, count -> ok. Fill: `a` registrations of
// window 0, rows 0.., column 0, count 1 -> all ok. Advance: `a` ms. Check:
// the flashes ended, in order (or only how many, with `a` >= 0). Clear: window
// (-1 for none), row, column. Scrolls: window, amount. Records: `a` records in the ring.
struct Step {
  Op op;
  int window = 0, a = 0, b = 0, c = 0;
  bool ok = true;
  std::vector<Ended> ended = {};
};

struct Scenario {
  std::string name;
  std::int64_t steadyStart;
  std::vector<Step> steps;
  int clearingWindow = -1;  // its handler clears every flash
};

Step Reg(int w, int row, int col, int count, bool ok = true) { return {Op::Register, w, row, col, count, ok}; }
Step Adv(int ms) { return {Op::Advance, 0, ms}; }
// The -1 selects the comparison of the whole list, so Check() without arguments demands that
// nothing ended.
Step Check(std::vector<Ended> ended = {}) { return {Op::Check, 0, -1, 0, 0, true, std::move(ended)}; }
Step CheckCount(int count) { return {Op::Check, 0, count}; }

// In the first scenario columns 5 to 7 flash, and a second later column 2 joins them: the union is
// 2 to 7, count 6, and its two seconds start again, so it ends at 3000 ms rather than 2000. In the
// scroll scenario columns 1 to 5 of row 5 move left by 3, lose what falls below column 0 and keep
// 0 to 2; the later shifts take them to row 3, column 2, count 3. A flash pushed out entirely
// sends no message but still counts as a record.
const Scenario kScenarios[] = {
    {"WideningToTheLeftRestartsTheRow",
     1'000'000,
     {Reg(0, 3, 5, 3), Adv(1000), Reg(0, 3, 2, 1), Adv(1000), Check(), Adv(1000), Check({{0, 3, 2, 6}})}},
    {"WideningToTheRightCoversBothRuns",
     1'000'000,
     {Reg(0, 4, 2, 2), Reg(0, 4, 8, 1), Reg(0, 4, 3, 1), Adv(2000), Check({{0, 4, 2, 7}})}},
    {"ACountZeroRecordIsNotWidened",
     1'000'000,
     {Reg(0, 1, 4, 0), Reg(0, 1, 4, 2), Reg(0, 2, 6, 0), Reg(0, 2, 1, 3), {Op::Records, 0, 4}, Adv(2000),
      Check({{0, 1, 4, 2}, {0, 2, 6, 0}, {0, 2, 1, 3}})}},
    {"AgesCountAcrossTheHundredSecondWrap",
     1'099'500,  // stamp 9950
     {Reg(0, 0, 0, 1), Adv(1990), Check(), Adv(10), Check({{0, 0, 0, 1}})}},
    {"AnOlderFlashEndsBeforeAYoungerOne",
     1'000'000,
     {Reg(0, 1, 0, 1), Adv(1000), Reg(1, 2, 0, 1), Adv(1000), Check({{0, 1, 0, 1}}), Adv(500), Check(), Adv(500),
      Check({{1, 2, 0, 1}})}},
    {"ARestartedRecordHoldsBackThoseBehindIt",
     1'000'000,
     {Reg(0, 1, 0, 1), Adv(500), Reg(1, 1, 0, 1), Adv(1000), Reg(0, 1, 1, 1), Adv(1000), Check(), Adv(1000),
      Check({{0, 1, 0, 2}, {1, 1, 0, 1}})}},
    {"ScrollsShiftCutAndCancel",
     1'000'000,
     {Reg(0, 5, 1, 5), Reg(0, 1, 1, 5), Reg(1, 1, 1, 5), Reg(0, 6, 2, 2), Reg(2, 0, 1, 5),
      {Op::HScroll, 0, 3}, {Op::HScroll, 2, 6}, {Op::VScroll, 0, 2}, {Op::HScroll, 0, -2}, {Op::VScroll, 1, 0},
      {Op::Records, 0, 5}, Adv(2000), Check({{0, 3, 2, 3}, {1, 1, 1, 5}, {0, 4, 2, 1}})}},
    {"AFullRingRefusesTheNextFlash",
     1'000'000,
     {{Op::Fill, 0, 2999}, Reg(0, 5000, 0, 1, false), Adv(2000), CheckCount(2999), {Op::Records, 0, 0},
      Reg(0, 5000, 0, 1)}},
    {"ClearingByWindowRowAndColumn",
     1'000'000,
     {Reg(0, 1, 0, 1), Reg(0, 2, 0, 1), Reg(0, 3, 4, 1), Reg(1, 1, 0, 1), Reg(1, 2, 0, 1),
      {Op::Clear, 0, 1, -1}, {Op::Clear, 1, -1, -1}, {Op::Clear, -1, 3, 4}, {Op::Records, 0, 4}, Adv(2000),
      Check({{0, 2, 0, 1}})}},
    {"ClearingEverythingEmptiesTheRingAtOnce",
     1'000'000,
     {{Op::Fill, 0, 2999}, {Op::Clear, -1, -1, -1}, {Op::Records, 0, 0}, Adv(2000), Check()}},
    {"AHandlerThatClearsEverythingEndsTheWalk",
     1'000'000,
     {Reg(0, 1, 0, 1), Reg(1, 2, 0, 1), Reg(0, 3, 0, 1), Adv(2000), Check({{0, 1, 0, 1}}), {Op::Records, 0, 0},
      Reg(1, 4, 0, 1), Adv(2000), Check({{1, 4, 0, 1}})},
     0},
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

class FlashManagerTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(FlashManagerTest, Runs) {
  const Scenario& scenario = GetParam();
  // The clock is set up before the manager, so every stamp the manager takes counts from the
  // scenario's own start.
  platform::TestClock clock(platform::WallClock::now(), scenario.steadyStart);
  Probe manager;
  ASSERT_TRUE(manager.Init());
  std::vector<Ended> log;
  // Declared after the manager and the log, the windows are destroyed before both, so their raw
  // pointers never outlive what they point to.
  std::array<std::unique_ptr<RecordingWindow>, 3> windows;
  for (int i = 0; i < 3; ++i) {
    windows[i] = std::make_unique<RecordingWindow>(i, &log);
    windows[i]->manager = &manager;
    windows[i]->clearsAll = (i == scenario.clearingWindow);
  }
  auto window = [&](int i) -> CWnd* { return i < 0 ? nullptr : windows[i].get(); };

  for (std::size_t n = 0; n < scenario.steps.size(); ++n) {
    const Step& s = scenario.steps[n];
    SCOPED_TRACE("step " + std::to_string(n));
    switch (s.op) {
      case Op::Register:
        EXPECT_EQ(manager.FlashRegister(window(s.window), s.a, s.b, s.c), s.ok ? TRUE : FALSE);
        break;
      case Op::Fill:
        // ASSERT leaves the test at the first refusal, since later steps rely on the exact number
        // of records.
        for (int row = 0; row < s.a; ++row) ASSERT_TRUE(manager.FlashRegister(window(0), row, 0, 1)) << row;
        break;
      case Op::Advance: clock.Advance(std::chrono::milliseconds(s.a)); break;
      case Op::Check:
        // Emptied first, so that each Check sees only the flashes its own call ends.
        log.clear();
        manager.FlashCheck();
        if (s.a >= 0) EXPECT_EQ(static_cast<int>(log.size()), s.a);
        else EXPECT_EQ(log, s.ended);
        break;
      case Op::Clear: manager.FlashClear(window(s.window), s.a, s.b); break;
      case Op::HScroll: manager.FlashHScroll(window(s.window), s.a); break;
      case Op::VScroll: manager.FlashVScroll(window(s.window), s.a); break;
      case Op::Records: EXPECT_EQ(manager.Records(), s.a); break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, FlashManagerTest, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return info.param.name; });

TEST(FlashManager, NothingIsKeptBeforeInit) {
  CQZFlashManager manager;
  // The null log is never touched, because a refused registration leaves no flash whose end could
  // be reported.
  RecordingWindow window(0, nullptr);
  EXPECT_FALSE(manager.FlashRegister(&window, 0, 0, 1));
  manager.FlashCheck();  // no pool, nothing happens
}

}  // namespace
