// Intake of a realistic feed: mostly short scrambled quote frames, some
// longer page and definition frames, a few plain replies, 20 to 120 bytes.
// Each run reports frames per second; the plain copy of the same bytes is the
// baseline the ratio refers to.

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "corlette/frame_manager.h"
#include "corlettewriter/frame_writer.h"

namespace {

// Printed above the figures, so the ratio is read the right way round.
const bool kXCopyLegend =
    (benchmark::AddCustomContext("x_copy", "a round's time over a plain copy of the same frames (lower is better)"), true);

using corlette::Frame;
using corlette::FrameWriter;

struct Feed {
  std::vector<Frame> frames;  // wire form
  std::vector<std::uint8_t> bytes;
};

Feed MakeFeed(bool substitution) {
  FrameWriter writer(31337);
  platform::MsvcRandom random(7);
  Feed feed;
  auto add = [&](Frame frame) {
    if (frame.empty()) return;
    Frame wire = FrameWriter::ToWire(std::move(frame));
    feed.bytes.insert(feed.bytes.end(), wire.begin(), wire.end());
    feed.frames.push_back(std::move(wire));
  };
  add(writer.KeyFrame('1', "2401150930", 'a', 0x21));
  if (substitution) add(writer.SubstitutionKey(13, 7));
  const char* quoteLetters = "jklmnopqstuxy";
  for (int i = 0; i < 4000; ++i) {
    const int kind = random.Next() % 20;
    std::string text = std::to_string(1000 + random.Next() % 9000);
    if (kind < 14) {
      // quote: code, then nibble-coded digits, 20 to 40 bytes in all
      text.resize(15 + random.Next() % 21, static_cast<char>(0x35 + random.Next() % 100));
      add(writer.Scrambled(static_cast<std::uint8_t>(quoteLetters[random.Next() % 13]), text));
    } else if (kind < 17) {
      // page rows or definitions, 60 to 120 bytes
      text = "FX01\x10" "0" + text;
      text.resize(55 + random.Next() % 61, 'a' + static_cast<char>(random.Next() % 26));
      add(writer.Scrambled(kind == 16 ? 'f' : 'h', text));
    } else if (kind < 19) {
      text = "FX02\x10" "10" + text;
      text.resize(30 + random.Next() % 60, 'p');
      add(writer.PageRows(text));
    } else {
      text.resize(13 + random.Next() % 50, 'r');
      add(writer.Plain('B', "HPc" + text));
    }
  }
  return feed;
}

void CopyFrames(const Feed& feed) {
  std::uint8_t buffer[512];
  for (const Frame& frame : feed.frames) {
    std::memcpy(buffer, frame.data(), frame.size());
    benchmark::DoNotOptimize(buffer);
    benchmark::ClobberMemory();
  }
}

using Clock = std::chrono::steady_clock;

// Seconds a plain copy of the feed's frames takes, measured once.
double CopySeconds(const Feed& feed) {
  static const double seconds = [&] {
    const auto start = Clock::now();
    int rounds = 0;
    while (Clock::now() - start < std::chrono::milliseconds(200)) {
      CopyFrames(feed);
      ++rounds;
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / rounds;
  }();
  return seconds;
}

// frames/s, and x_copy: how many times as long as a plain copy of the same
// frames a round took.
void Report(benchmark::State& state, const Feed& feed, Clock::time_point start) {
  const double round = std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations());
  const auto frames = static_cast<double>(feed.frames.size());
  state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["x_copy"] = round / CopySeconds(feed);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * feed.bytes.size()));
}

void ProcessFrames(benchmark::State& state) {
  const Feed feed = MakeFeed(state.range(0) != 0);
  CFrameManager manager;
  manager.Start(8192);
  manager.SetSynchronised(true);
  const auto start = Clock::now();
  for (auto _ : state) {
    for (const Frame& frame : feed.frames) manager.ProcessFrame(frame.data(), static_cast<int>(frame.size()));
  }
  Report(state, feed, start);
  if (manager.Statistics().errors != 0) state.SkipWithError("frames failed their checks");
}

void InsertStream(benchmark::State& state) {
  const Feed feed = MakeFeed(state.range(0) != 0);
  CFrameManager manager;
  manager.Start(8192);
  manager.SetSynchronised(true);
  const auto start = Clock::now();
  for (auto _ : state) {
    manager.InsertDataStream(feed.bytes.data(), static_cast<int>(feed.bytes.size()));
  }
  Report(state, feed, start);
  if (manager.Statistics().errors != 0) state.SkipWithError("frames failed their checks");
}

// The baseline: the same frames copied into a frame buffer, nothing more.
void PlainCopy(benchmark::State& state) {
  const Feed feed = MakeFeed(false);
  const auto start = Clock::now();
  for (auto _ : state) CopyFrames(feed);
  Report(state, feed, start);
}

BENCHMARK(PlainCopy);
BENCHMARK(ProcessFrames)->ArgName("substitution")->Arg(0)->Arg(1);
BENCHMARK(InsertStream)->ArgName("substitution")->Arg(0)->Arg(1);

}  // namespace
