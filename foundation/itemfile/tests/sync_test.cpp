// A shared reader follows a writer through delayed syncs.
#include <chrono>

#include "probe.h"

namespace {

using Sync = ContainerTest;
using namespace std::chrono_literals;

TEST_F(Sync, AReaderSeesTheWritersChangesAfterSync) {
  CQZDFFile writer;
  ASSERT_TRUE(writer.Create(Path().c_str(), TRUE));
  ASSERT_TRUE(AddWithContent(writer, "A", 10));
  ASSERT_TRUE(AddWithContent(writer, "B", 20));

  Probe reader;
  ASSERT_TRUE(reader.Open(Path().c_str(), 0, TRUE, TRUE));
  EXPECT_TRUE(reader.IsReadOnlySharedFile());
  EXPECT_FALSE(reader.AddItem("X", nullptr, 1));
  CQZDFStream a, b;
  ASSERT_TRUE(reader.FindItem("A", &a));
  ASSERT_TRUE(reader.FindItem("B", &b));

  m_clock.Advance(1s);
  ASSERT_TRUE(AddWithContent(writer, "C", 30));
  {
    CQZDFStream grow;
    ASSERT_TRUE(writer.FindItem("A", &grow));
    std::string text = Content("A", 2000);
    grow.Write(text.data(), 2000);  // A moves
  }

  reader.Sync("A");
  char buffer[4096];
  EXPECT_EQ(b.Read(buffer, sizeof buffer), 20u);  // B is not pending: no reload
  EXPECT_EQ(reader.TableSize(), 2);
  EXPECT_EQ(a.GetLength(), 2000);  // A is: the index is reloaded
  EXPECT_EQ(reader.TableSize(), 3);
  EXPECT_TRUE(b);  // still attached after the reload
  b.Seek(0, CQZDFStream::begin);
  EXPECT_EQ(std::string(buffer, b.Read(buffer, sizeof buffer)), Content("B", 20));
  EXPECT_EQ(std::string(buffer, a.Read(buffer, sizeof buffer)), Content("A", 2000));
  EXPECT_EQ(ReadItem(reader, "C"), Content("C", 30));

  m_clock.Advance(1s);
  b.Close();
  ASSERT_TRUE(reader.FindItem("B", &b));
  ASSERT_TRUE(writer.RemoveItem("B"));
  reader.Sync(nullptr);
  EXPECT_EQ(reader.GetNumberOfItem(), 2);
  EXPECT_FALSE(b);  // its item is gone
  EXPECT_EQ(b.Read(buffer, sizeof buffer), 0u);
  EXPECT_TRUE(a);

  // Without a change of the time tag a sync reloads nothing.
  reader.Sync(nullptr);
  EXPECT_EQ(reader.GetNumberOfItem(), 2);
}

TEST_F(Sync, AWritableContainerIgnoresSync) {
  Probe file;
  ASSERT_TRUE(file.Create(Path().c_str(), FALSE));
  ASSERT_TRUE(file.Add("A", 5));
  file.Sync(nullptr);
  EXPECT_TRUE(file.CheckSync(nullptr));
  EXPECT_EQ(file.GetNumberOfItem(), 1);
  for (int i = 0; i < 100; ++i) {
    int scratch = file.OnGetScratchPos();
    ASSERT_GE(scratch, 256);
    ASSERT_LE(scratch, 1023);
  }
}

}  // namespace
