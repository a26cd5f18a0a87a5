// Throughput of the receive road: a peer thread sends feed-shaped frames over
// loopback; the receiving loop takes them one per WM_CONNNOTIFY with
// qzcnReadFrame, as the terminal's main frame does. The baseline receives the
// same bytes with a plain blocking recv loop.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/window_messages.h"
#include "qztest/loopback_peer.h"
#include "wirelo/qzconn.h"

namespace {

constexpr const char* kAddress = "127.0.0.61";
constexpr std::int64_t kStreamBytes = 2'000'000;
constexpr int kReadBuffer = 512;  // the terminal's frame buffer

// About 2 MB of frames of `frameBytes`: FF, payload bytes that are neither FF
// nor 00, then 00.
std::vector<std::uint8_t> Stream(int frameBytes) {
  std::vector<std::uint8_t> bytes;
  const std::int64_t frames = kStreamBytes / frameBytes;
  bytes.reserve(static_cast<size_t>(frames * frameBytes));
  for (std::int64_t f = 0; f < frames; ++f) {
    bytes.push_back(0xFF);
    for (int i = 1; i < frameBytes - 1; ++i) bytes.push_back(static_cast<std::uint8_t>(1 + (f + i) % 254));
    bytes.push_back(0x00);
  }
  return bytes;
}

// Takes one frame per data notification and posts itself another while a
// frame came and input is still queued.
class FrameLoop : public platform::MessageWindow {
 public:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message != WM_CONNNOTIFY || ConnNotifyEvent(lParam) != CONN_EVENT_DATA) return 1;
    const int handle = static_cast<int>(wParam & 0xFFFF);
    std::uint8_t frame[kReadBuffer];
    const int length = qzcnReadFrame(handle, frame, kReadBuffer);
    if (length > 0) {
      ++frames;
      bytes += length;
      if (qzcnGetInputQueuedByteCount(handle) > 0) platform::PostMessage(GetSafeHwnd(), message, wParam, lParam);
    }
    return 1;
  }
  std::int64_t frames = 0;
  std::int64_t bytes = 0;
};

void SetRates(benchmark::State& state, std::int64_t frames, std::int64_t bytes) {
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(bytes);
}

// range(0): the frame size.
void BM_ReadFrameLoop(benchmark::State& state) {
  qzcnInit();
  const int frameBytes = static_cast<int>(state.range(0));
  const std::vector<std::uint8_t> stream = Stream(frameBytes);
  const std::int64_t frameCount = kStreamBytes / frameBytes;
  std::int64_t frames = 0, bytes = 0;
  for (auto _ : state) {
    loopback::Listener listener(kAddress);
    FrameLoop loop;
    QZConnParam param{};
    param.size = sizeof param;
    std::snprintf(param.host, sizeof param.host, "%s", kAddress);
    param.port = listener.Port();
    const int handle = qzcnOpen(loop.GetSafeHwnd(), 131072, 4096, QZCN_CONNSOCKET, &param, 0);
    loopback::Peer peer = listener.Accept();
    if (handle == 0 || !peer.Valid()) {
      state.SkipWithError("no connection");
      break;
    }
    std::thread sender([&] { peer.SendAll(stream); });
    const bool all = loopback::PumpUntil([&] { return loop.frames == frameCount; }, 20000);
    sender.join();
    qzcnClose(handle);
    if (!all) {
      state.SkipWithError("frames were lost");
      break;
    }
    frames += loop.frames;
    bytes += loop.bytes;
  }
  SetRates(state, frames, bytes);
}
BENCHMARK(BM_ReadFrameLoop)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes with blocking recv calls of range(1) bytes; range(0): the
// frame size.
void BM_PlainRecvLoop(benchmark::State& state) {
  const std::vector<std::uint8_t> stream = Stream(static_cast<int>(state.range(0)));
  const size_t chunk = static_cast<size_t>(state.range(1));
  std::int64_t frames = 0, bytes = 0;
  std::vector<std::uint8_t> buffer(chunk);
  for (auto _ : state) {
    loopback::Listener listener(kAddress);
    loopback::Fd client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in peerAddress{};
    peerAddress.sin_family = AF_INET;
    peerAddress.sin_port = htons(static_cast<std::uint16_t>(listener.Port()));
    ::inet_pton(AF_INET, kAddress, &peerAddress.sin_addr);
    if (::connect(client.Get(), reinterpret_cast<sockaddr*>(&peerAddress), sizeof peerAddress) != 0) {
      state.SkipWithError("no connection");
      break;
    }
    loopback::Peer peer = listener.Accept();
    std::thread sender([&] {
      peer.SendAll(stream);
      peer.Close();
    });
    std::int64_t got = 0, ends = 0;
    while (true) {
      const ssize_t n = ::recv(client.Get(), buffer.data(), chunk, 0);
      if (n <= 0) break;
      got += n;
      for (ssize_t i = 0; i < n; ++i) ends += buffer[static_cast<size_t>(i)] == 0;
    }
    sender.join();
    frames += ends;
    bytes += got;
  }
  SetRates(state, frames, bytes);
}
BENCHMARK(BM_PlainRecvLoop)
    ->Args({100, 1024})
    ->Args({100, 65536})
    ->Args({500, 1024})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
