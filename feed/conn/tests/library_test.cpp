// The library's edges: the parameter block, handles, the frame reader.
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "conn_test_support.h"
#include "platform/message_box.h"
#include "wirelo/conn_lib_app.h"
#include "wirelo/qzconn.h"

namespace {

using conntest::MakeParam;
using loopback::PumpUntil;

TEST(ConnParam, IsA264ByteBlockOfSizeHostAndPort) {
  // Checked at compile time, so a field that is moved, resized or padded differently stops the
  // build. The offsets leave 260 - 4 = 256 bytes for host and the last 4 for port.
  static_assert(sizeof(QZConnParam) == 264);
  static_assert(offsetof(QZConnParam, size) == 0);
  static_assert(offsetof(QZConnParam, host) == 4);
  static_assert(offsetof(QZConnParam, port) == 260);
  EXPECT_EQ(WM_CONNNOTIFY, 0x537u);

  QZConnParam param = MakeParam("10.1.2.3", 6802);
  std::vector<std::uint8_t> bytes(sizeof param);
  std::memcpy(bytes.data(), &param, sizeof param);
  std::vector<std::uint8_t> golden(264, 0);
  // 264 is 0x108, so the size field reads 08 01 00 00 in little-endian order. The whole block is
  // compared, so the rest of host and the upper port bytes have to be 0 as well.
  const std::uint8_t head[] = {0x08, 0x01, 0x00, 0x00, '1', '0', '.', '1', '.', '2', '.', '3'};
  std::copy(std::begin(head), std::end(head), golden.begin());
  golden[260] = 0x92;  // 6802 = 0x1A92
  golden[261] = 0x1A;
  EXPECT_EQ(bytes, golden);
}

TEST(ConnParam, AnInvalidBlockOpensNothingAndLeavesNoEntry) {
  // A listener is up at this address, so a result of 0 comes from the block and not from a missing
  // peer.
  loopback::Listener listener("127.0.0.51");
  conntest::NotifyWindow window;
  struct Case {
    const char* name;
    QZConnParam param;
  };
  QZConnParam shortBlock = MakeParam(listener.Address(), listener.Port());
  // 260 is the offset of port, so a block of this size would end just before that field.
  shortBlock.size = 260;
  QZConnParam noHost = MakeParam("", listener.Port());
  QZConnParam noPort = MakeParam(listener.Address(), 0);
  QZConnParam bigPort = MakeParam(listener.Address(), 65536);
  QZConnParam unterminated = MakeParam(listener.Address(), listener.Port());
  // Fills all 256 bytes of host, which leaves no terminating 0 inside the field.
  std::memset(unterminated.host, 'a', sizeof unterminated.host);
  const Case cases[] = {{"size 260", shortBlock},
                        {"empty host", noHost},
                        {"port 0", noPort},
                        {"port beyond 65535", bigPort},
                        {"host without end", unterminated}};
  // Compared with a count taken here and not with 0, so entries already in the shared ConnLibApp()
  // do not matter.
  const std::size_t before = ConnLibApp().Count();
  for (int type : {QZCN_CONNSOCKET, QZCN_MTCONNSOCKET}) {
    for (const Case& c : cases) {
      EXPECT_EQ(qzcnOpen(window.GetSafeHwnd(), 0, 0, type, &c.param, 0), 0) << c.name;
      EXPECT_EQ(ConnLibApp().Count(), before) << c.name;
    }
    EXPECT_EQ(qzcnOpen(window.GetSafeHwnd(), 0, 0, type, nullptr, 0), 0);
  }
  QZConnParam good = MakeParam(listener.Address(), listener.Port());
  // The block is valid here, so only the type can be the cause of the 0.
  for (int type : {0, 1, 4}) EXPECT_EQ(qzcnOpen(window.GetSafeHwnd(), 0, 0, type, &good, 0), 0) << type;
  EXPECT_EQ(ConnLibApp().Count(), before);
}

TEST(ConnParam, ShowParamDbShowsANoticeForTheKnownTypesOnly) {
  platform::MessageBoxRecorder recorder;
  // The return value is 0 for known and unknown types alike; only the recorded message tells them
  // apart.
  EXPECT_EQ(qzcnShowParamDB(0, nullptr, 1), 0);
  EXPECT_TRUE(recorder.Messages().empty());
  EXPECT_EQ(qzcnShowParamDB(0, nullptr, QZCN_CONNSOCKET), 0);
  EXPECT_EQ(qzcnShowParamDB(0, nullptr, QZCN_MTCONNSOCKET), 0);
  ASSERT_EQ(recorder.Messages().size(), 2u);
  EXPECT_EQ(recorder.Messages()[0].text, "Not Implemented yet");
}

TEST(ConnHandles, CountUpSkipHandlesInUseAndWrapPast65535ToFreeLowOnes) {
  CConnLibApp app;
  EXPECT_EQ(app.AddEntry()->handle, 1);
  EXPECT_EQ(app.AddEntry()->handle, 2);
  EXPECT_EQ(app.AddEntry()->handle, 3);
  app.RemoveEntry(2);
  EXPECT_EQ(app.AddEntry()->handle, 4);

  // Each call moves the counter on without making an entry. Once it has given 65534, the next
  // AddEntry has to take 65535, the last handle before the wrap.
  while (app.NextConnectionId() != CConnLibApp::kMaxHandle - 1) {
  }
  EXPECT_EQ(app.AddEntry()->handle, CConnLibApp::kMaxHandle);
  EXPECT_EQ(app.AddEntry()->handle, 2);  // 1 is in use; never 0
  // 3 and 4 still have entries, so the count goes from 2 straight to 5.
  EXPECT_EQ(app.AddEntry()->handle, 5);
}

TEST(ConnHandles, NoneIsGivenWhenAll65535AreInUse) {
  CConnLibApp app;
  for (int i = 1; i <= CConnLibApp::kMaxHandle; ++i) ASSERT_NE(app.AddEntry(), nullptr);
  EXPECT_EQ(app.AddEntry(), nullptr);
  EXPECT_EQ(app.NextConnectionId(), 0);
  // This opens a single gap, so the next search has to pass the handles in use until it meets
  // 40000.
  app.RemoveEntry(40000);
  EXPECT_EQ(app.AddEntry()->handle, 40000);
}

TEST(ConnHandles, EntriesBeingSetUpAreNotFound) {
  CConnLibApp app;
  ConnEntry* entry = app.AddEntry();
  // An entry is hidden from FindEntry until its type is set, so a lookup by handle cannot reach a
  // connection that is still being set up. Setting type has to be the step that makes it visible.
  EXPECT_EQ(app.FindEntry(entry->handle), nullptr);
  entry->type = QZCN_CONNSOCKET;
  EXPECT_EQ(app.FindEntry(entry->handle), entry);
}

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> bytes;
  for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
  return bytes;
}

TEST(ConnReadFrame, CutsFramesOutOfTheReceivedBytes) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> input;
    int bufferSize;
    std::vector<std::vector<std::uint8_t>> reads;  // each read's frame; empty = 0
    std::vector<std::uint8_t> left;                // still queued afterwards
  };
  std::vector<std::uint8_t> longFrame(600, 0x41);
  longFrame[0] = 0xFF;
  // The long frame fills the 512-byte buffer without an end, so 512 bytes go and 600 - 512 = 88
  // stay. With a buffer of 3, FF 31 32 is dropped the same way and the lone 0 stays. With a buffer
  // of 2, the first read sees 41 FF and drops only the 41; the second sees FF 31, a full buffer
  // without an end, and drops both.
  const Case cases[] = {
      {"a frame between junk and a partial one", Bytes({0xAB, 0xFF, 0x31, 0x32, 0x00, 0xFF, 0x33}), 512,
       {Bytes({0xFF, 0x31, 0x32, 0x00}), {}}, Bytes({0xFF, 0x33})},
      {"the latest start counts", Bytes({0xFF, 0x31, 0xFF, 0x32, 0x00}), 512, {Bytes({0xFF, 0x32, 0x00})}, {}},
      {"a frame longer than the buffer is dropped", longFrame, 512, {{}}, std::vector<std::uint8_t>(88, 0x41)},
      {"bytes without a start are dropped", Bytes({0x41, 0x00, 0x42}), 512, {{}}, {}},
      {"an end before any start is skipped", Bytes({0x00, 0xFF, 0x31, 0x00}), 512, {Bytes({0xFF, 0x31, 0x00})}, {}},
      {"frames back to back, one a read", Bytes({0xFF, 0x31, 0x00, 0xFF, 0x32, 0x00}), 512,
       {Bytes({0xFF, 0x31, 0x00}), Bytes({0xFF, 0x32, 0x00}), {}}, {}},
      {"junk before a partial frame goes", Bytes({0x41, 0x42, 0xFF, 0x31}), 512, {{}}, Bytes({0xFF, 0x31})},
      {"a buffer that ends inside a frame", Bytes({0xFF, 0x31, 0x32, 0x00}), 3, {{}}, Bytes({0x00})},
      {"the buffer bounds the search", Bytes({0x41, 0xFF, 0x31, 0x00}), 2, {{}, {}}, Bytes({0x00})},
  };
  conntest::OpenConnection c(QZCN_CONNSOCKET, "127.0.0.52");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(c.peer.SendAll(k.input));
    // The bytes come through a socket and may arrive in parts, so the reads wait until the whole
    // input is queued.
    ASSERT_TRUE(PumpUntil([&] { return qzcnGetInputQueuedByteCount(c.handle) == k.input.size(); }));
    for (const auto& expected : k.reads) {
      std::vector<std::uint8_t> buffer(static_cast<size_t>(k.bufferSize));
      const int length = qzcnReadFrame(c.handle, buffer.data(), k.bufferSize);
      EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + length), expected);
    }
    std::vector<std::uint8_t> left(1024);
    // 1024 is more than any case leaves. Cutting the vector to the returned count makes one byte
    // too many or too few fail the comparison.
    left.resize(static_cast<size_t>(qzcnRead(c.handle, left.data(), 1024, 0)));
    EXPECT_EQ(left, k.left);
    qzcnRead(c.handle, left.data(), 1024, 1);  // clear for the next case
  }
  std::uint8_t buffer[4];
  EXPECT_EQ(qzcnReadFrame(c.handle, buffer, 0), 0);
  EXPECT_EQ(qzcnReadFrame(c.handle, nullptr, 4), 0);
}

}  // namespace
