/*
 * Tests CQZFixedStringArray: how its capacity grows, how texts are cut to the element width, how
 * elements move on insertion and removal, and which bytes Serialize writes and accepts. Texts and
 * Serialized turn an array into plain vectors, so a test compares the whole content at once,
 * either as strings or as the exact stream.
 */
#include "bedrin/fixed_string_array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cormist/da32.h"
#include "platform/memory_file.h"

namespace {

using platform::Archive;
using platform::MemoryFile;

// Makes GetCapacity callable from the growth test.
class Array : public CQZFixedStringArray {
 public:
  using CQZFixedStringArray::CQZFixedStringArray;
  using CQZFixedStringArray::GetCapacity;
};

std::vector<std::string> Texts(const CQZFixedStringArray& array) {
  std::vector<std::string> texts;
  // Holds a text and its terminator, so arrays passed here must have widths below 64.
  char text[64];
  for (int i = 0; i < array.GetSize(); ++i) {
    array.GetAt(i, text);
    texts.emplace_back(text);
  }
  return texts;
}

std::vector<std::uint8_t> Serialized(CQZFixedStringArray& array) {
  MemoryFile file;
  Archive archive(file, Archive::store);
  array.Serialize(archive);
  // Closed before the bytes are taken, so that the stream is finished.
  archive.Close();
  return file.Bytes();
}

TEST(FixedStringArray, GrowthSequence) {
  Array array(4);
  std::vector<int> capacities;
  for (int i = 0; i < 100; ++i) {
    array.Add("0001");
    // Notes a capacity only when it changes, which leaves the sequence of growth steps.
    if (capacities.empty() || capacities.back() != array.GetCapacity()) capacities.push_back(array.GetCapacity());
  }
  // Steps of 4 while the size is below 40, then size / 8.
  EXPECT_EQ(capacities, (std::vector<int>{1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51, 57, 64, 72, 81, 91, 102}));

  Array large(0);
  large.SetSize(9000);
  EXPECT_EQ(large.GetCapacity(), 9000);  // the first block is exact
  large.SetSize(9001);
  EXPECT_EQ(large.GetCapacity(), 10024);  // at most 1024 at a time
  // The step of 10 stays in force: 10024 + 10 is short of 20000, so the request itself is used,
  // and the next element then brings 20010.
  large.SetSize(20000, 10);
  EXPECT_EQ(large.GetCapacity(), 20000);
  large.SetSize(20001);
  EXPECT_EQ(large.GetCapacity(), 20010);
  large.FreeExtra();
  EXPECT_EQ(large.GetCapacity(), 20001);
  large.SetSize(0);
  EXPECT_EQ(large.GetSize(), 0);
  EXPECT_EQ(large.GetCapacity(), 0);
}

TEST(FixedStringArray, StoresAtMostTheWidth) {
  Array array(4);
  array.Add("0005");
  array.Add("AB");
  array.SetAt(0, "ABCDEFG", false);
  array.Add("HSKI    ");  // a blank-padded field without terminator in its width
  EXPECT_EQ(Texts(array), (std::vector<std::string>{"ABCD", "AB", "HSKI"}));
  // Two count bytes, low byte first, then five per element: the width of 4 and a terminator, with
  // zeros after short texts.
  EXPECT_EQ(Serialized(array),
            (std::vector<std::uint8_t>{3, 0, 'A', 'B', 'C', 'D', 0, 'A', 'B', 0, 0, 0, 'H', 'S', 'K', 'I', 0}));

  Array grown(4);
  // The last argument decides about an index past the end: true grows the array with empty
  // elements, false ignores the call.
  grown.SetAt(5, "X", true);
  EXPECT_EQ(Texts(grown), (std::vector<std::string>{"", "", "", "", "", "X"}));
  grown.SetAt(9, "Y", false);
  EXPECT_EQ(grown.GetSize(), 6);
}

TEST(FixedStringArray, InsertAndRemove) {
  CQZFixedStringArray array(4);
  array.Add("A");
  array.Add("B");
  array.InsertAt(1, "X");
  EXPECT_EQ(Texts(array), (std::vector<std::string>{"A", "X", "B"}));
  // Index 4 lies past the three elements, so an empty one fills position 3.
  array.InsertAt(4, "Y");
  EXPECT_EQ(Texts(array), (std::vector<std::string>{"A", "X", "B", "", "Y"}));
  array.RemoveAt(1, 2);
  EXPECT_EQ(Texts(array), (std::vector<std::string>{"A", "", "Y"}));
  array.RemoveAt(1, 2);  // the tail
  EXPECT_EQ(Texts(array), (std::vector<std::string>{"A"}));
  array.Add("Z");  // a reused element is empty again
  EXPECT_EQ(Serialized(array), (std::vector<std::uint8_t>{2, 0, 'A', 0, 0, 0, 0, 'Z', 0, 0, 0, 0}));

  CQZFixedStringArray copy(8);
  copy = array;
  EXPECT_EQ(Texts(copy), Texts(array));
}

TEST(FixedStringArray, SerializesAndReadsBack) {
  // The counts lie on both sides of 0xFFFF, where the count field changes from 2 bytes to 6: 65534
  // elements take 2 + 327670 bytes, 65535 take 6 + 327675.
  for (int count : {0, 3, 65534, 65535, 70000}) {
    CQZFixedStringArray array(4);
    for (int i = 0; i < count; ++i) array.Add(std::to_string(i % 10000).c_str());
    std::vector<std::uint8_t> bytes = Serialized(array);
    std::size_t countBytes = count < 0xFFFF ? 2 : 6;
    ASSERT_EQ(bytes.size(), countBytes + 5u * static_cast<std::size_t>(count)) << count;

    MemoryFile file(bytes);
    Archive archive(file, Archive::load);
    CQZFixedStringArray back(4);
    // Loading must replace this element, not append to it.
    back.Add("old");
    back.Serialize(archive);
    EXPECT_EQ(Texts(back), Texts(array)) << count;
  }
}

TEST(FixedStringArray, ShortStreamsFailBeforeAllocating) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"two of three elements", {3, 0, 'A', 0, 0, 0, 0, 'B', 0, 0, 0, 0}},
      {"a huge count", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'A'}},
      {"no count", {3}},
  };
  for (const Case& c : cases) {
    MemoryFile file(c.bytes);
    Archive archive(file, Archive::load);
    CQZFixedStringArray array(4);
    array.Add("KEEP");
    try {
      array.Serialize(archive);
      ADD_FAILURE() << c.what;
    } catch (const platform::ArchiveException& e) {
      EXPECT_EQ(e.m_cause, platform::ArchiveException::endOfFile) << c.what;
      _da32SetErrException(&e, __FILE__, __LINE__);
      // An ArchiveException is neither a bad_alloc nor a FileException, so it gets the general
      // code.
      EXPECT_EQ(da32GetErrCode(), 10506u);
    }
    // A failed load leaves the earlier content in place.
    EXPECT_EQ(Texts(array), (std::vector<std::string>{"KEEP"})) << c.what;
  }
}

TEST(FixedStringArray, IsCreatableByName) {
  const platform::CRuntimeClass* cls = platform::CRuntimeClass::FromName("CQZFixedStringArray");
  // Stops the test here on a mismatch, as the next lines dereference cls.
  ASSERT_EQ(cls, &CQZFixedStringArray::kRuntimeClass);
  EXPECT_EQ(cls->StoredSchema(), 0);
  EXPECT_NE(cls->CreateObject(), nullptr);
}

}  // namespace
