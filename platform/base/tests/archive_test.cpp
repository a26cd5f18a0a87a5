/*
 * Checks the binary format of Archive byte by byte and its behaviour on damaged input. The format
 * tests store values into bytes through Store, compare them with a hand-written list, then load
 * the same bytes from a MemoryFile and compare the result. Classes and objects share one running
 * number per archive, starting at 1, and later tags refer back to these numbers, so reads must
 * follow the order of the writes. Malformed input goes through LoadCause, which turns the
 * exception into a number that a table can hold.
 */
#include "platform/archive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/file_exception.h"
#include "platform/file_stream.h"
#include "platform/memory_file.h"
#include "qztest/archive_test_support.h"

namespace {

using archive_test::ByteList;
using archive_test::Bytes;
using archive_test::CTestNode;
using archive_test::CTestPoint;
using archive_test::Store;
using platform::Archive;
using platform::ArchiveException;
using platform::MemoryFile;

// Runs `read` on a loading archive over `bytes`; the archive exception's
// cause, or -1 when reading went through.
int LoadCause(const Bytes& bytes, const std::function<void(Archive&)>& read) {
  MemoryFile file(bytes);
  Archive archive(file, Archive::load);
  // Other exception types are not caught here: they escape into the test and fail it, which the
  // byte-changing test below needs to prove its point.
  try {
    read(archive);
  } catch (const ArchiveException& e) {
    return e.m_cause;
  }
  return -1;
}

TEST(Archive, NumbersAreLittleEndian) {
  Bytes bytes = Store([](Archive& ar) {
    ar << std::uint8_t{0x01} << std::int16_t{-2} << std::uint32_t{0x12345678} << std::int64_t{-1} << 1.5;
  });
  // The values follow each other without padding, 1 + 2 + 4 + 8 + 8 = 23 bytes. The int16 -2 is
  // 0xFFFE and gives FE FF; the double 1.5 is 0x3FF8000000000000 and so ends in F8 3F.
  Bytes expected = ByteList()({0x01, 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12})({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})(
                       {0, 0, 0, 0, 0, 0, 0xF8, 0x3F})
                       .bytes();
  EXPECT_EQ(bytes, expected);

  MemoryFile file(bytes);
  Archive ar(file, Archive::load);
  std::uint8_t a = 0;
  std::int16_t b = 0;
  std::uint32_t c = 0;
  std::int64_t d = 0;
  double e = 0;
  ar >> a >> b >> c >> d >> e;
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, -2);
  EXPECT_EQ(c, 0x12345678u);
  EXPECT_EQ(d, -1);
  EXPECT_EQ(e, 1.5);
}

TEST(Archive, CountsTakeTwoOrSixBytes) {
  struct Case {
    std::uint32_t count;
    Bytes bytes;
  } cases[] = {
      {0, {0x00, 0x00}},
      {0xFFFE, {0xFE, 0xFF}},
      {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {0x12345, {0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00}},
  };
  // 0xFFFF in the first two bytes announces a 32-bit count, so 0xFFFE is the largest count in the
  // short form and 0xFFFF itself needs six bytes. 0x12345 becomes FF FF, then 45 23 01 00.
  for (const Case& c : cases) {
    Bytes bytes = Store([&](Archive& ar) { ar.WriteCount(c.count); });
    EXPECT_EQ(bytes, c.bytes) << c.count;
    MemoryFile file(bytes);
    Archive ar(file, Archive::load);
    EXPECT_EQ(ar.ReadCount(), c.count);
  }
}

TEST(Archive, StringLengthsTakeOneThreeOrSevenBytes) {
  // A length below 255 takes one byte. 0xFF leads to a 16-bit length, and 0xFFFF there to a 32-bit
  // one. 65534 already takes the long form, because FF FE FF at the start marks a wide-character
  // string. 70000 is 0x11170, hence 70 11 01 00 after three FF bytes.
  struct Case {
    std::size_t length;
    Bytes prefix;
  } cases[] = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {65533, {0xFF, 0xFD, 0xFF}},
      {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    std::string text(c.length, 'x');
    if (!text.empty()) text.back() = 'z';
    Bytes bytes = Store([&](Archive& ar) { ar << text; });
    ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.prefix.size())), c.prefix) << c.length;

    MemoryFile file(bytes);
    Archive ar(file, Archive::load, 128);  // longer strings than the buffer
    std::string back;
    ar >> back;
    EXPECT_EQ(back, text) << c.length;
  }
}

TEST(Archive, TwoObjectsOfOneClassWriteTheClassOnce) {
  CTestPoint first(1, 2);
  CTestPoint second(-1, 3);
  // A new class is the tag 0xFFFF, its 16-bit schema, the name's length and the name; the object's
  // body follows. The second point needs only the class tag 0x8001, which is 0x8000 plus class
  // number 1. A repeated object is its bare number, 02 00, and null is 00 00. The archive knows an
  // object by its address.
  Bytes bytes = Store([&](Archive& ar) {
    ar.WriteObject(&first);
    ar.WriteObject(&second);
    ar.WriteObject(&first);  // the same object again: its number
    ar.WriteObject(nullptr);
  });
  // Class 1, objects 2 and 3.
  Bytes expected = ByteList()({0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00})("CTestPoint")({1, 0, 0, 0, 2, 0, 0, 0})(
                       {0x01, 0x80})({0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0})({0x02, 0x00})({0x00, 0x00})
                       .bytes();
  EXPECT_EQ(bytes, expected);

  MemoryFile file(bytes);
  Archive ar(file, Archive::load);
  std::unique_ptr<CTestPoint> a = ar.ReadObject<CTestPoint>();
  std::unique_ptr<CTestPoint> b = ar.ReadObject<CTestPoint>();
  CTestPoint* again = ar.ReadObjectRef<CTestPoint>();
  std::unique_ptr<CTestPoint> none = ar.ReadObject<CTestPoint>();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->m_x, 1);
  EXPECT_EQ(a->m_y, 2);
  EXPECT_EQ(b->m_x, -1);
  EXPECT_EQ(again, a.get());
  EXPECT_EQ(none, nullptr);
}

// The second tag is 02 00, the number of a point that no longer exists. ReadObject gives ownership
// and so accepts only an object that is new in the stream; it must refuse the number without
// touching the deleted point.
TEST(Archive, AnObjectReadAndDeletedCannotBeOwnedAgainByReference) {
  CTestPoint point(4, 5);
  const Bytes bytes = Store([&](Archive& ar) {
    ar.WriteObject(&point);
    ar.WriteObject(&point);
  });
  MemoryFile file(bytes);
  Archive ar(file, Archive::load);
  // A reader that copies from an object and deletes it, as page readers do.
  ar.ReadObject<CTestPoint>().reset();
  try {
    ar.ReadObject<CTestPoint>();
    ADD_FAILURE() << "a reference was owned";
  } catch (const ArchiveException& e) {
    EXPECT_EQ(e.m_cause, ArchiveException::badIndex);
  }
}

// A node's body is its name, its parent as an object tag, the child count and the children. The
// whole is 37 bytes: 21 for the class and the root up to its count, then 8 for each child.
Bytes NestedGraphBytes() {
  // Class 1, root 2, a 3, b 4; the children name their parent by number.
  return ByteList()({0xFF, 0xFF, 0x00, 0x00, 0x09, 0x00})("CTestNode")({1})("r")({0x00, 0x00})({0x02, 0x00})(
             {0x01, 0x80})({1})("a")({0x02, 0x00})({0x00, 0x00})({0x01, 0x80})({1})("b")({0x02, 0x00})({0x00, 0x00})
      .bytes();
}

TEST(Archive, NestedObjectGraph) {
  CTestNode root("r");
  root.Add("a");
  root.Add("b");
  EXPECT_EQ(Store([&](Archive& ar) { ar.WriteObject(&root); }), NestedGraphBytes());

  MemoryFile file(NestedGraphBytes());
  Archive ar(file, Archive::load);
  // The children's parent tags name object 2 while that root is still being read, so the archive
  // must enter an object under its number before its body is loaded. Otherwise these tags would
  // fail as badIndex.
  std::unique_ptr<CTestNode> back = ar.ReadObject<CTestNode>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->m_name, "r");
  EXPECT_EQ(back->m_parent, nullptr);
  ASSERT_EQ(back->m_children.size(), 2u);
  EXPECT_EQ(back->m_children[0]->m_name, "a");
  EXPECT_EQ(back->m_children[1]->m_name, "b");
  EXPECT_EQ(back->m_children[0]->m_parent, back.get());
  EXPECT_EQ(back->m_children[1]->m_parent, back.get());
}

TEST(Archive, NumbersFrom0x7FFFTakeTheBigForm) {
  constexpr int kPoints = 0x7FFF;  // class 1, points 2..0x8000
  std::vector<CTestPoint> points(kPoints);
  CTestNode nodeA("a");
  CTestNode nodeB("b");
  Bytes bytes = Store([&](Archive& ar) {
    for (const CTestPoint& p : points) ar.WriteObject(&p);
    ar.WriteObject(&nodeA);  // class 0x8001, object 0x8002
    ar.WriteObject(&nodeB);  // object 0x8003
    ar.WriteObject(&nodeA);
    ar.WriteObject(&points[0]);
  });
  std::size_t nodeBody = 2 + 2 + 2;  // name "b", null parent, no children
  // The tail starts at nodeB: a 6-byte class tag and its 6-byte body, then 6 bytes for the
  // reference to nodeA and 2 for the first point, 20 in all. The big form is 0x7FFF and a 32-bit
  // number; a class sets its top bit, so 0x8001 is stored as 0x80008001.
  std::size_t tail = 6 + nodeBody + 6 + 2;
  Bytes expectedTail =
      ByteList()({0xFF, 0x7F, 0x01, 0x80, 0x00, 0x80})({1})("b")({0, 0, 0, 0})({0xFF, 0x7F, 0x02, 0x80, 0x00, 0x00})(
          {0x02, 0x00})
          .bytes();
  ASSERT_GT(bytes.size(), tail);
  EXPECT_EQ(Bytes(bytes.end() - static_cast<std::ptrdiff_t>(tail), bytes.end()), expectedTail);

  MemoryFile file(bytes);
  Archive ar(file, Archive::load);
  std::vector<std::unique_ptr<CTestPoint>> read;
  for (int i = 0; i < kPoints; ++i) read.push_back(ar.ReadObject<CTestPoint>());
  auto a = ar.ReadObject<CTestNode>();
  auto b = ar.ReadObject<CTestNode>();
  EXPECT_EQ(b->m_name, "b");
  EXPECT_EQ(ar.ReadObjectRef<CTestNode>(), a.get());
  EXPECT_EQ(ar.ReadObjectRef<CTestPoint>(), read[0].get());
}

// A class whose schema 3 reads older schemas too.
class CTestVersioned : public platform::CObject {
  QZ_DECLARE_SERIAL(CTestVersioned)
 public:
  void Serialize(Archive& ar) override {
    if (ar.IsLoading()) m_seen = ar.GetObjectSchema();
  }
  std::uint32_t m_seen = 0;
};
// The versionable flag lets older stored schemas reach Serialize, which must then tell them apart
// by GetObjectSchema.
QZ_IMPLEMENT_SERIAL(CTestVersioned, platform::CObject, 3 | platform::kVersionableSchema)

TEST(Archive, ObjectsReadWithTheStoredSchema) {
  Bytes schema1 = ByteList()({0xFF, 0xFF, 0x01, 0x00, 0x0E, 0x00})("CTestVersioned")({0x01, 0x80}).bytes();
  MemoryFile file(schema1);
  Archive ar(file, Archive::load);
  EXPECT_EQ(ar.ReadObject<CTestVersioned>()->m_seen, 1u);
  EXPECT_EQ(ar.ReadObject<CTestVersioned>()->m_seen, 1u);  // the class tag keeps the stored schema
  EXPECT_EQ(ar.GetObjectSchema(), 0xFFFFFFFFu);

  CTestVersioned current;
  Bytes stored = Store([&](Archive& w) { w.WriteObject(&current); });
  EXPECT_EQ(stored[2], 3);  // written without the versionable flag
}

TEST(Archive, MalformedArchivesFailWithTheirCause) {
  auto readPoint = [](Archive& ar) { ar.ReadObject<CTestPoint>(); };
  auto readTwoPoints = [](Archive& ar) {
    auto first = ar.ReadObject<CTestPoint>();
    auto second = ar.ReadObject<CTestPoint>();
  };
  // A whole valid point: its class becomes number 1 and the point number 2. Cases append a second
  // tag to a copy of it, so 02 80 asks for a class where an object stands and 01 00 for an object
  // where a class stands.
  ByteList point = ByteList()({0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00})("CTestPoint")({1, 0, 0, 0, 2, 0, 0, 0});
  struct Case {
    const char* what;
    Bytes bytes;
    std::function<void(Archive&)> read;
    int cause;
  } cases[] = {
      {"empty", {}, readPoint, ArchiveException::endOfFile},
      {"cut in the class", {0xFF, 0xFF, 0x01, 0x00}, readPoint, ArchiveException::endOfFile},
      {"cut in the name", ByteList()({0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00})("CTest").bytes(), readPoint,
       ArchiveException::endOfFile},
      {"cut in the body", ByteList()({0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00})("CTestPoint")({1, 0}).bytes(), readPoint,
       ArchiveException::endOfFile},
      {"unknown class", ByteList()({0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00})("CNone").bytes(), readPoint,
       ArchiveException::badClass},
      {"name of 64", ByteList()({0xFF, 0xFF, 0x01, 0x00, 0x40, 0x00})(std::string(64, 'C')).bytes(), readPoint,
       ArchiveException::badClass},
      {"other schema", ByteList()({0xFF, 0xFF, 0x02, 0x00, 0x0A, 0x00})("CTestPoint")({1, 0, 0, 0, 2, 0, 0, 0}).bytes(),
       readPoint, ArchiveException::badSchema},
      {"other class", NestedGraphBytes(), readPoint, ArchiveException::badClass},
      {"class tag first", {0x01, 0x80}, readPoint, ArchiveException::badIndex},
      {"object not read yet", {0x05, 0x00}, readPoint, ArchiveException::badIndex},
      {"big object not read yet", {0xFF, 0x7F, 0x00, 0x00, 0x01, 0x00}, readPoint, ArchiveException::badIndex},
      {"cut big tag", {0xFF, 0x7F, 0x01}, readPoint, ArchiveException::endOfFile},
      {"class tag naming an object", ByteList(point)({0x02, 0x80}).bytes(), readTwoPoints,
       ArchiveException::badIndex},
      {"object tag naming a class", ByteList(point)({0x01, 0x00}).bytes(),
       [](Archive& ar) {
         auto first = ar.ReadObject<CTestPoint>();
         ar.ReadObjectRef<CTestPoint>();
       },
       ArchiveException::badIndex},
      {"an owned object twice", ByteList(point)({0x02, 0x00}).bytes(), readTwoPoints, ArchiveException::badIndex},
      {"a reference that is new", point.bytes(), [](Archive& ar) { ar.ReadObjectRef<CTestPoint>(); },
       ArchiveException::badIndex},
      {"string longer than the rest", {0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F, 'a'},
       [](Archive& ar) {
         std::string text;
         ar >> text;
       },
       ArchiveException::endOfFile},
      {"wide-character string", {0xFF, 0xFE, 0xFF, 0x01, 'a', 0},
       [](Archive& ar) {
         // FF FE FF introduces wide characters, which the archive does not read into a
         // std::string; it throws rather than taking the bytes as narrow text.
         std::string text;
         ar >> text;
       },
       ArchiveException::genericException},
      {"count larger than the rest", {0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00, 1, 2, 3},
       [](Archive& ar) { ar.ReadCount(1); }, ArchiveException::endOfFile},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadCause(c.bytes, c.read), c.cause) << c.what;
}

TEST(Archive, TooDeepNestingFails) {
  CTestNode root("0");
  CTestNode* leaf = &root;
  // Together with the root this chain has kMaxObjectDepth + 1 objects, each nested in the one
  // before. Storing it must succeed; the limit strikes on loading.
  for (int i = 1; i <= Archive::kMaxObjectDepth; ++i) leaf = leaf->Add(std::to_string(i));
  Bytes bytes = Store([&](Archive& ar) { ar.WriteObject(&root); });
  EXPECT_EQ(LoadCause(bytes, [](Archive& ar) { ar.ReadObject<CTestNode>(); }), ArchiveException::badIndex);
}

TEST(Archive, EveryCutOrChangedByteFailsCleanly) {
  Bytes good = NestedGraphBytes();
  auto readTree = [](Archive& ar) { ar.ReadObject<CTestNode>(); };
  // The cuts run from an empty input to 36 of the 37 bytes. Even a cut between two fields is an
  // error, because the fixed fields and the child count still call for more.
  for (std::size_t n = 0; n < good.size(); ++n) {
    EXPECT_EQ(LoadCause(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)), readTree),
              ArchiveException::endOfFile)
        << n;
  }
  for (std::size_t i = 0; i < good.size(); ++i) {
    // The cause is not checked, because some changes leave a valid stream: 0x01 in place of the
    // letter r only gives the root another name.
    for (std::uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
      Bytes bad = good;
      bad[i] = value;
      LoadCause(bad, readTree);  // succeeds or throws an ArchiveException; nothing else
    }
  }
}

TEST(Archive, ClosingALoadLeavesTheStreamPastWhatWasRead) {
  Bytes bytes = ByteList()({0x2A, 0x00, 0x00, 0x00})("tail").bytes();
  MemoryFile file(bytes);
  {
    Archive ar(file, Archive::load);
    std::uint32_t value = 0;
    ar >> value;
    EXPECT_EQ(value, 42u);
    EXPECT_EQ(ar.GetBytesLeft(), 4u);
    ar.Close();
  }
  // The archive may have buffered all 8 bytes, but closing sets the stream back to what was handed
  // out, here the 4 bytes of the number.
  EXPECT_EQ(file.GetPosition(), 4);
  {
    Archive ar(file, Archive::load);
    char c = 0;
    ar >> c;
  }  // destroyed without Close
  EXPECT_EQ(file.GetPosition(), 5);
}

TEST(Archive, AStoreNotClosedWritesNothingMore) {
  MemoryFile file;
  {
    Archive ar(file, Archive::store);
    ar << std::uint32_t{1};
  }
  // The four bytes were still in the archive's buffer, and destruction drops them. A store
  // therefore takes effect in full only after Close.
  EXPECT_EQ(file.GetLength(), 0);
}

TEST(Archive, BlocksLargerThanTheBufferPassThrough) {
  Bytes block(1000);
  // The cast keeps the value modulo 256. A shift by one 128-byte buffer changes each value by 896,
  // which is 128 modulo 256, so blocks out of place show up.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7);
  Bytes bytes = Store(
      [&](Archive& ar) {
        ar << std::uint8_t{9};
        ar.Write(block.data(), block.size());
        ar << std::uint8_t{10};
      },
      128);
  ASSERT_EQ(bytes.size(), 1002u);
  MemoryFile file(bytes);
  Archive ar(file, Archive::load, 128);
  std::uint8_t head = 0;
  std::uint8_t tail = 0;
  Bytes back(1000);
  ar >> head;
  ar.ReadExact(back.data(), back.size());
  ar >> tail;
  EXPECT_EQ(head, 9);
  EXPECT_EQ(back, block);
  EXPECT_EQ(tail, 10);
  EXPECT_EQ(ar.Read(back.data(), 1), 0u);
}

TEST(Archive, ModesAreEnforced) {
  MemoryFile file;
  Archive storing(file, Archive::store);
  std::uint8_t byte = 0;
  try {
    storing >> byte;
    FAIL();
  } catch (const ArchiveException& e) {
    EXPECT_EQ(e.m_cause, ArchiveException::writeOnly);
  }
  EXPECT_EQ(LoadCause({1}, [](Archive& ar) { ar << 1; }), ArchiveException::readOnly);
}

TEST(Archive, RunsOverADiskFile) {
  std::string folder = (std::filesystem::temp_directory_path() / "qz-archive-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const std::string path = folder + "/tree.bin";
  CTestNode root("r");
  root.Add("a");
  {
    platform::FileStream out(path, platform::FileStream::createWrite);
    Archive ar(out, Archive::store);
    ar.WriteObject(&root);
    // Close must come before the block ends: it writes out the buffer, and ar is destroyed before
    // out, which it writes to.
    ar.Close();
  }
  platform::FileStream in(path, platform::FileStream::read);
  Archive ar(in, Archive::load);
  auto back = ar.ReadObject<CTestNode>();
  EXPECT_EQ(back->m_children.at(0)->m_name, "a");
  EXPECT_EQ(ar.GetBytesLeft(), 0u);
  std::filesystem::remove(path);

  try {
    platform::FileStream missing(path, platform::FileStream::read);
    FAIL();
  } catch (const platform::FileException& e) {
    EXPECT_EQ(e.m_cause, platform::FileException::fileNotFound);
  }
  std::filesystem::remove_all(folder);
}

TEST(RuntimeClass, CreatableClassesAreFoundByName) {
  EXPECT_EQ(platform::CRuntimeClass::FromName("CTestPoint"), &CTestPoint::kRuntimeClass);
  EXPECT_EQ(platform::CRuntimeClass::FromName("CTestPoin"), nullptr);
  EXPECT_EQ(platform::CRuntimeClass::FromName("CObject"), nullptr);  // not creatable
  CTestPoint point;
  EXPECT_TRUE(point.IsKindOf(&platform::CObject::kRuntimeClass));
  EXPECT_FALSE(point.IsKindOf(&CTestNode::kRuntimeClass));
}

}  // namespace
