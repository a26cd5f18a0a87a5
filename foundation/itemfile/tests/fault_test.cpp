// A crash at any write of a flush or of an item write: every item committed
// before (by a close) stays readable with its bytes.
#include <filesystem>
#include <functional>

#include "platform/faulty_file_system.h"
#include "probe.h"

namespace {

using Crash = ContainerTest;
namespace fs = std::filesystem;

void Commit(const std::string& path) {
  CQZDFFile file;
  ASSERT_TRUE(file.Create(path.c_str(), FALSE));
  ASSERT_TRUE(ContainerTest::AddWithContent(file, "A", 3000));
  ASSERT_TRUE(ContainerTest::AddWithContent(file, "B", 500));
  ASSERT_TRUE(ContainerTest::AddWithContent(file, "Gone", 100));
  ASSERT_TRUE(file.RemoveItem("Gone"));  // a free block to reuse
}

// Runs `work` on the committed container with a crash at its n-th write, for
// every n until a run sees no crash.
void Sweep(Crash& test, const std::function<void(CQZDFFile&)>& work) {
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    fs::remove_all(test.m_dir);
    fs::create_directory(test.m_dir);
    Commit(test.Path());
    bool hit;
    {
      platform::FaultyFileSystem faulty;
      platform::ScopedFileSystem scoped(faulty);
      CQZDFFile file;
      ASSERT_TRUE(file.Open(test.Path().c_str(), 0, FALSE, FALSE));
      faulty.FailWrite(n, /*crash=*/true);
      work(file);
      hit = faulty.Failed();
    }  // the close after the crash writes nothing
    CQZDFFile file;
    ASSERT_TRUE(file.Open(test.Path().c_str(), 0, FALSE, FALSE));
    EXPECT_EQ(ContainerTest::ReadItem(file, "A").substr(0, 3000), ContainerTest::Content("A", 3000));
    EXPECT_EQ(ContainerTest::ReadItem(file, "B"), ContainerTest::Content("B", 500));
    EXPECT_FALSE(fs::exists(test.Path() + ".idx.bad"));
    if (!hit) break;
    ASSERT_LT(n, 200);
  }
}

TEST_F(Crash, AtEachWriteOfItemWrites) {
  Sweep(*this, [](CQZDFFile& file) {
    AddWithContent(file, "C", 80);  // into the freed block
    CQZDFStream stream;
    if (!file.FindItem("B", &stream)) return;
    std::string more(5000, 'm');
    try {
      stream.Seek(0, CQZDFStream::end);
      stream.Write(more.data(), static_cast<unsigned>(more.size()));  // B moves
    } catch (const std::exception&) {
    }
  });
}

TEST_F(Crash, AtEachWriteOfAFlush) {
  Sweep(*this, [](CQZDFFile& file) {
    file.SetHeaderUpdateMode(FALSE);
    AddWithContent(file, "C", 5000);
    file.Flush(TRUE);
  });
}

}  // namespace
