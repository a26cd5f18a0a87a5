// Backs up and restores about 50 MiB of mixed files (settings-like text,
// tick-like binary records, incompressible data, many small files) with
// Savrel's code, and the same files with `zip -9 -q` and `unzip -q`.
// The counters give the archive sizes; "size_vs_zip" is ours over Info-ZIP's.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "savrelcore/backup_job.h"
#include "savreltesting/test_util.h"

namespace {

// Printed above the figures, so the ratio is read the right way round.
const bool kSizeVsZipLegend =
    (benchmark::AddCustomContext("size_vs_zip", "our archive's size over zip -9's (lower is better)"), true);

namespace fs = std::filesystem;
using namespace savrelzip::testing;

// Records of a tick file: time, price and volume that move a little.
Bytes RecordBytes(std::size_t size, std::uint32_t seed) {
  Bytes out;
  out.reserve(size);
  std::uint32_t time = 34200, price = 10000 + seed, volume = 0;
  const Bytes noise = NoiseBytes(size / 12 + 1, seed);
  for (std::size_t i = 0; out.size() < size; ++i) {
    time += noise[i] & 3;
    price += (noise[i] >> 2 & 7) - 3;
    volume += (noise[i] >> 5) * 100;
    for (std::uint32_t v : {time, price, volume})
      for (int b = 0; b < 4; ++b) out.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
  }
  out.resize(size);
  return out;
}

struct DataSet {
  TempFolder root;
  std::vector<std::string> names;
  std::string list;  // the names for a command line
  std::uint64_t bytes = 0;
  std::uint64_t zipSize = 0;

  DataSet() {
    fs::create_directories(root / "src");
    constexpr std::size_t kMiB = 1 << 20;
    std::uint32_t seed = 1;
    const auto add = [&](const std::string& name, const Bytes& data) {
      WriteFile(root / ("src/" + name), data);
      names.push_back(name);
      list += " " + name;
      bytes += data.size();
    };
    for (int i = 0; i < 10; ++i) add("board" + std::to_string(i) + ".ini", TextLikeBytes(3 * kMiB, seed++));
    for (int i = 0; i < 3; ++i) add("ticks" + std::to_string(i) + ".dat", RecordBytes(3 * kMiB, seed++));
    for (int i = 0; i < 3; ++i) add("cache" + std::to_string(i) + ".bin", NoiseBytes(3 * kMiB, seed++));
    for (int i = 0; i < 300; ++i) add("list" + std::to_string(i) + ".dat", TextLikeBytes(4096 + 37 * i, seed++));
    fs::remove(root / "zip.bkf");
    RunCommand("cd " + Quote(root / "src") + " && zip -9 -q ../zip.bkf" + list);
    zipSize = fs::file_size(root / "zip.bkf");
    savrel::BackupFiles(root / "src", names, root / "ours.bkf");
  }
};

DataSet& Data() {
  static DataSet data;
  return data;
}

void Report(benchmark::State& state, const std::string& archive) {
  const std::uint64_t size = fs::file_size(archive);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Data().bytes));
  state.counters["archive_bytes"] = static_cast<double>(size);
  state.counters["size_vs_zip"] = static_cast<double>(size) / static_cast<double>(Data().zipSize);
}

void BM_SavrelBackup(benchmark::State& state) {
  DataSet& data = Data();
  for (auto _ : state) {
    const savrel::JobResult result = savrel::BackupFiles(data.root / "src", data.names, data.root / "ours.bkf");
    if (result.status != savrel::JobResult::ok) state.SkipWithError("backup failed");
  }
  Report(state, data.root / "ours.bkf");
}

void BM_InfoZipBackup(benchmark::State& state) {
  DataSet& data = Data();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(data.root / "zip.bkf");  // zip would update an existing archive
    state.ResumeTiming();
    if (RunCommand("cd " + Quote(data.root / "src") + " && zip -9 -q ../zip.bkf" + data.list).exitCode != 0)
      state.SkipWithError("zip failed");
  }
  Report(state, data.root / "zip.bkf");
}

void BM_SavrelRestore(benchmark::State& state) {
  DataSet& data = Data();
  fs::create_directories(data.root / "restored");
  for (auto _ : state) {
    const savrel::JobResult result = savrel::RestoreFiles(data.root / "restored", data.names, data.root / "ours.bkf");
    if (result.status != savrel::JobResult::ok) state.SkipWithError("restore failed");
  }
  Report(state, data.root / "ours.bkf");
}

void BM_InfoUnzipRestore(benchmark::State& state) {
  DataSet& data = Data();
  for (auto _ : state) {
    if (RunCommand("unzip -q -o " + Quote(data.root / "zip.bkf") + " -d " + Quote(data.root / "unzipped")).exitCode != 0)
      state.SkipWithError("unzip failed");
  }
  Report(state, data.root / "zip.bkf");
}

// Info-ZIP runs in a child process, whose time the parent's CPU clock does
// not see: every rate here comes from the wall clock, ours too, so the
// figures compare.
BENCHMARK(BM_SavrelBackup)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_InfoZipBackup)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SavrelRestore)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_InfoUnzipRestore)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
