// The bytes of a container on disk, pinned.
#include <cstring>

#include "container_fixture.h"

namespace {

using Golden = ContainerTest;

TEST_F(Golden, NewContainerIsExactlyTheseBytes) {
  {
    CQZDFFile file;
    ASSERT_TRUE(file.Create(Path().c_str(), FALSE));
  }
  std::vector<std::uint8_t> idx = FileBytes(Path() + ".idx");
  EXPECT_EQ(idx, FileBytes(QZ_TEST_DATA_DIR "/empty.idx"));
  // 20 bytes of leading fields, 1008 zero bytes, 16 of time tag, 4 more, 1 for the empty type text
  // and 4 each for data end, item count and free count make 1061.
  EXPECT_EQ(idx.size(), 1061u);
  EXPECT_EQ(FileBytes(Path() + ".mir"), idx);
  EXPECT_EQ(FileBytes(Path() + ".bdf"), std::vector<std::uint8_t>(1024, 0));
}

TEST_F(Golden, FieldsOfTheIndex) {
  {
    CQZDFFile file;
    ASSERT_TRUE(file.Create(Path().c_str(), FALSE));
    file.SetUserVersion(1800);
    ASSERT_TRUE(file.SetType("SymbolList"));
    CQZDFStream stream;
    ASSERT_TRUE(file.AddItem(" Page ", &stream, 100));
  }
  std::vector<std::uint8_t> idx = FileBytes(Path() + ".idx");
  // The type text adds 10 bytes and the one record 48, so the fields after the type sit 10 bytes
  // further on than in an index without one.
  ASSERT_EQ(idx.size(), 1061u + 10 + 48);
  EXPECT_EQ(std::memcmp(idx.data(), "QZDF   \0", 8), 0);
  EXPECT_EQ(U32At(idx, 8), 201u);
  EXPECT_EQ(U32At(idx, 12), 1800u);
  EXPECT_EQ(U32At(idx, 16), 1024u);
  EXPECT_EQ(std::vector<std::uint8_t>(idx.begin() + 20, idx.begin() + 1028), std::vector<std::uint8_t>(1008, 0));
  // 2023-11-14 22:13:20.123 UTC, a Tuesday.
  const std::uint8_t time[16] = {0xE7, 0x07, 11, 0, 2, 0, 14, 0, 22, 0, 13, 0, 20, 0, 123, 0};
  EXPECT_EQ(std::memcmp(&idx[1028], time, 16), 0);
  EXPECT_EQ(U32At(idx, 1044), 0u);
  EXPECT_EQ(idx[1048], 10);
  EXPECT_EQ(std::memcmp(&idx[1049], "SymbolList", 10), 0);
  // The item of 100 bytes takes a granule of 1024 after the first 1024 bytes.
  EXPECT_EQ(U32At(idx, 1059), 2048u);  // data end
  EXPECT_EQ(U32At(idx, 1063), 1u);
  EXPECT_EQ(U32At(idx, 1067), 1024u);  // offset, length, allocated, name
  EXPECT_EQ(U32At(idx, 1071), 100u);
  EXPECT_EQ(U32At(idx, 1075), 1024u);
  // The blanks around the name given to AddItem are gone.
  EXPECT_EQ(std::memcmp(&idx[1079], "Page\0", 5), 0);
  EXPECT_EQ(U32At(idx, 1115), 0u);  // free blocks
  EXPECT_EQ(std::filesystem::file_size(Path() + ".bdf"), 2048u);
}

// Up to 254, one byte holds the length. From 255 on, FF leads to a 16-bit number, and from 65534
// on, FF FF FF leads to a 32-bit one, so 65533 is the longest in the middle form.
TEST_F(Golden, LongTypeTextsUseTheWiderLengthForms) {
  struct Case {
    std::size_t length;
    std::vector<std::uint8_t> prefix;
  } cases[] = {
      {254, {254}},
      {255, {0xFF, 0xFF, 0x00}},
      {65533, {0xFF, 0xFD, 0xFF}},
      {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::string type(c.length, 't');
    {
      CQZDFFile file;
      ASSERT_TRUE(file.Create(Path().c_str(), FALSE));
      ASSERT_TRUE(file.SetType(type.c_str()));
    }
    std::vector<std::uint8_t> idx = FileBytes(Path() + ".idx");
    EXPECT_EQ(std::vector<std::uint8_t>(idx.begin() + 1048, idx.begin() + 1048 + c.prefix.size()), c.prefix);
    // 1060 is the empty index less its single length byte: length 255 gives 1060 + 3 + 255 = 1318.
    EXPECT_EQ(idx.size(), 1060u + c.prefix.size() + c.length);
    CQZDFFile file;
    ASSERT_TRUE(file.Open(Path().c_str(), 0, TRUE, FALSE));
    std::string back(c.length + 1, '\0');
    file.GetType(back.data());
    EXPECT_EQ(back.c_str(), type);
  }
}

}  // namespace
