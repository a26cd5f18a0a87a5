// Containers beside plain file I/O on the same bytes. Each benchmark times
// the container and its plain counterpart in the same iteration and reports
// the ratio (container / plain): items against pwrite/pread of the same
// blocks ("vs_plain"), Pack against a plain copy of the data file ("vs_copy").
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "folvane/qzdffile.h"

namespace {

// Printed above the figures, so the ratios are read the right way round.
const bool kLegend =
    (benchmark::AddCustomContext("vs_plain", "the container's time over plain files' (lower is better)"),
     benchmark::AddCustomContext("vs_copy", "packing's time over a plain copy's (lower is better)"), true);

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A folder for one benchmark, removed with all it holds when the benchmark function returns.
struct TempFolder {
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "itemfile-bench-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempFolder() { fs::remove_all(path); }
  std::string path;
};

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

constexpr int kItems = 1000;
constexpr int kItemSize = 4096;

// Writes all items and then finds each again by name. Creating and closing the container are timed
// as well, as PlainItems times its open, sync and close. The reads land in the block the writes
// came from, so its bytes stay the same for the next caller.
double ContainerItems(const std::string& path, std::vector<char>& block) {
  auto start = Clock::now();
  CQZDFFile file;
  file.Create(path.c_str(), FALSE);
  for (int i = 0; i < kItems; ++i) {
    CQZDFStream stream;
    file.AddItem(("item" + std::to_string(i)).c_str(), &stream, kItemSize);  // made at its size, as owners do
    stream.Write(block.data(), kItemSize);
  }
  for (int i = 0; i < kItems; ++i) {
    CQZDFStream stream;
    file.FindItem(("item" + std::to_string(i)).c_str(), &stream);
    benchmark::DoNotOptimize(stream.Read(block.data(), kItemSize));
  }
  file.Close();
  return Seconds(start);
}

double PlainItems(const std::string& path, std::vector<char>& block) {
  auto start = Clock::now();
  // Truncating makes each round start from an empty file, as the container does after its Remove.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // The blocks lie one after another from byte 1024, the last at 1024 + 999 * 4096 = 4092928.
  // `off_t{i}` makes the product in the file offset's type rather than in int.
  for (int i = 0; i < kItems; ++i) benchmark::DoNotOptimize(::pwrite(fd, block.data(), kItemSize, 1024 + off_t{i} * kItemSize));
  for (int i = 0; i < kItems; ++i) benchmark::DoNotOptimize(::pread(fd, block.data(), kItemSize, 1024 + off_t{i} * kItemSize));
  ::fdatasync(fd);
  ::close(fd);
  return Seconds(start);
}

void BM_Items1000x4KiB(benchmark::State& state) {
  TempFolder folder;
  std::vector<char> block(kItemSize, 'q');
  double container = 0, plain = 0;
  for (auto _ : state) {
    double c = ContainerItems(folder.path + "/box", block);
    plain += PlainItems(folder.path + "/plain", block);
    container += c;
    // Only the container's time is reported as the benchmark's own; the plain time shows in the
    // counters alone.
    state.SetIterationTime(c);
    // The container has to go before the next round creates it again under the same name.
    CQZDFFile::Remove((folder.path + "/box").c_str());
  }
  state.counters["plain_s"] = benchmark::Counter(plain, benchmark::Counter::kAvgIterations);
  // A ratio of the sums over all rounds, not a mean of each round's ratio.
  state.counters["vs_plain"] = container / plain;
}
BENCHMARK(BM_Items1000x4KiB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// About 100 MiB of items with a free block after every tenth one.
void MakeBigContainer(const std::string& path) {
  CQZDFFile file;
  file.Create(path.c_str(), FALSE);
  file.SetHeaderUpdateMode(FALSE);
  std::vector<char> block(100 * 1024, 'p');
  for (int i = 0; i < 1000; ++i) {
    CQZDFStream stream;
    // Made with size 0, so the write that follows has to grow the item, unlike in ContainerItems.
    file.AddItem(("item" + std::to_string(i)).c_str(), &stream, 0);
    stream.Write(block.data(), static_cast<unsigned>(block.size()));
  }
  // Removes items 0, 10 and so on to 990: 100 of the 1000, about 10 of the 100 MiB written.
  for (int i = 0; i < 1000; i += 10) file.RemoveItem(("item" + std::to_string(i)).c_str());
  file.Close();
}

double PlainCopy(const std::string& from, const std::string& to) {
  auto start = Clock::now();
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  std::vector<char> buffer(64 * 1024);
  // Ends at end of file or on a read error. Each write takes just the bytes read, since the last
  // chunk is usually short.
  for (ssize_t got; (got = ::read(in, buffer.data(), buffer.size())) > 0;) benchmark::DoNotOptimize(::write(out, buffer.data(), static_cast<std::size_t>(got)));
  ::fdatasync(out);
  ::close(in);
  ::close(out);
  return Seconds(start);
}

void BM_Pack100MiB(benchmark::State& state) {
  TempFolder folder;
  std::string path = folder.path + "/box";
  double pack = 0, copy = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Built anew each round, because Pack changes the file and a second run would find nothing
    // left to close up.
    MakeBigContainer(path);
    state.ResumeTiming();
    auto start = Clock::now();
    if (!CQZDFFile::Pack(path.c_str())) state.SkipWithError("Pack failed");
    double p = Seconds(start);
    pack += p;
    state.SetIterationTime(p);
    // The copy runs after Pack, so it reads the data file as packing left it, without the removed
    // items.
    copy += PlainCopy(path + ".bdf", folder.path + "/copy.bdf");
  }
  state.counters["copy_s"] = benchmark::Counter(copy, benchmark::Counter::kAvgIterations);
  state.counters["vs_copy"] = pack / copy;
}
// Manual time takes the value set in each round, so neither building the container nor the plain
// copy counts in the reported time.
BENCHMARK(BM_Pack100MiB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
