// Decoding of a realistic quote stream through qzfmProcessFrame: trades,
// bid and ask, day prices, volumes, with a snapshot and a tick block now and
// then, into a callback that copies every record as the store would.

#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "corlette/qzfm.h"
#include "corlettewriter/frame_writer.h"
#include "corlettewriter/message_payloads.h"
#include "platform/msvc_random.h"

namespace {

using corlette::Frame;
using corlette::FrameWriter;

// Builds the whole stream before any timing, from fixed seeds. The loop's draw of 0 to 99 picks
// the kind by rising limits: 35 in 100 are 'k', 10 'j', 30 'n', 5 'o', 15 't' or 'x', 3 a "Q" text
// and 2 a "T" text. A draw of 40, for example, fails the first test and gives 'j'.
std::vector<Frame> QuoteStream() {
  FrameWriter writer(4242);
  platform::MsvcRandom random(99);
  std::vector<Frame> frames;
  auto add = [&](char letter, std::string_view between, const std::string& text, int scale = 8) {
    Frame frame = writer.Scrambled(static_cast<std::uint8_t>(letter), corlette::QuotePayload(
        std::to_string(1000 + random.Next() % 9000), between, text, 1 + random.Next() % 14, scale));
    // An empty result is left out, so the stream may hold fewer than 5,001 frames; later sums use
    // frames.size() for that reason.
    if (!frame.empty()) frames.push_back(FrameWriter::ToWire(std::move(frame)));
  };
  auto price = [&] { return std::to_string(10000 + random.Next() % 2000); };
  auto volume = [&] { return std::to_string(random.Next() % 100 * 1000); };
  frames.push_back(FrameWriter::ToWire(writer.Scrambled('b', corlette::NibbleText("2901150930"))));
  for (int i = 0; i < 5000; ++i) {
    const int kind = random.Next() % 100;
    if (kind < 35) {
      add('k', "", price() + " " + volume() + "    ");
    } else if (kind < 45) {
      add('j', "    ", price() + "-" + std::to_string(random.Next() % 100));
    } else if (kind < 75) {
      add('n', "", price() + " " + price() + " " + volume() + " " + volume());
    } else if (kind < 80) {
      add('o', "", price() + " " + price() + " " + price() + " " + price());
    } else if (kind < 95) {
      add(kind % 2 ? 't' : 'x', "", volume() + " " + volume());
    } else if (kind < 98) {
      add('/', "Q", "2401150930 " + price() + " " + price() + " " + price() + " " + price() + " " + price() + " " +
                        price() + " " + price() + " " + price() + " 0 0 " + volume() + " " + volume() +
                        " 0 100 200 3000 4000 90000 1.5-6 2.25-9 0");
    } else {
      std::string ticks = "40/0/20 2401150930/1" + price() + "/" + volume();
      // With the tick already in the string this makes 20. For t = 5 it adds " 1/2-1/" and a
      // volume.
      for (int t = 1; t < 20; ++t) ticks += " " + std::to_string(t % 2) + "/" + std::to_string(t % 3) + "-1/" + volume();
      add('/', "T", ticks);
    }
  }
  return frames;
}

// What the store does with a record: copies it.
struct Copier {
  // Sized for both record types together, so either one fits.
  alignas(16) unsigned char record[sizeof(tagQZISnapshot) + sizeof(tagQZIFieldUpdate)];
  // The copy goes by the block's own count, so tick blocks added to QuoteStream must stay within
  // 512.
  Stru_TickRec ticks[512];
  std::size_t records = 0;

  // The service hands back the pointer given to qzfmInit2 as `user`. Records are counted before
  // the switch, so a type that is not copied still counts towards the check at the end.
  static int Callback(int type, void* record, void* user) {
    auto* self = static_cast<Copier*>(user);
    ++self->records;
    switch (type) {
      case FU_QUOTEFIELDS:
        std::memcpy(self->record, record, sizeof(tagQZIFieldUpdate));
        break;
      case FU_QUOTESNAPSHOT:
        std::memcpy(self->record, record, sizeof(tagQZISnapshot));
        break;
      case FU_TICKHISTORY: {
        const auto* block = static_cast<const tagQZITickBlock*>(record);
        std::memcpy(self->ticks, block->ticks, sizeof(Stru_TickRec) * static_cast<std::size_t>(block->count));
        break;
      }
      default:
        break;
    }
    benchmark::DoNotOptimize(self->record);
    return 0;
  }
};

void DecodeQuoteStream(benchmark::State& state) {
  const std::vector<Frame> frames = QuoteStream();
  // Must outlive the service, which holds its address until qzfmFini.
  Copier copier;
  if (qzfmInit2(4096, 1, &Copier::Callback, &copier, 0) == 0) {
    state.SkipWithError("the service did not start");
    return;
  }
  for (auto _ : state) {
    for (const Frame& frame : frames) qzfmProcessFrame(frame.data(), static_cast<int>(frame.size()));
  }
  // The value is one round's frames; the flag makes the library multiply it by the iterations
  // before dividing by the time.
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(frames.size()), benchmark::Counter::kIsIterationInvariantRate);
  // The statistics are read while the service still runs, and the verdicts come after qzfmFini, so
  // it is shut down whether or not they fail.
  QZFrameStatistics statistics{};
  qzfmQueryStatisticInfo(&statistics);
  // Integer division rounds down, so a single missing record shows: 100 rounds of 5,001 frames
  // with 500,099 records give 5,000, which is below frames.size().
  const std::size_t perRound = copier.records / static_cast<std::size_t>(state.iterations());
  qzfmFini();
  if (statistics.errors != 0) state.SkipWithError("frames failed their checks");
  if (perRound < frames.size()) state.SkipWithError("frames gave no record");
}

BENCHMARK(DecodeQuoteStream);

}  // namespace
