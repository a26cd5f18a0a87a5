/*
 * Tests both pointer hash tables: bucket numbers, duplicate keys, iteration in insertion order,
 * removal during an iteration and the reuse of nodes. The tables store addresses of local
 * variables, so a comparison of pointers shows which entry was found. Table and Table2 open up the
 * inherited members that the tests need to see.
 */
#include "bedrin/ptr_hash_tbl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Table : public CQZPtrHashTbl {
 public:
  using CQZPtrHashTbl::CQZPtrHashTbl;
  using CQZPtrHashTbl::GetBlockCount;
  using CQZPtrHashTbl::Hashing;
};

class Table2 : public CQZPtrHashTbl2 {
 public:
  using CQZPtrHashTbl2::CQZPtrHashTbl2;
  using CQZPtrHashTbl2::GetBlockCount;
};

// Runs the table's own iteration from the start, so a call inside another iteration over the same
// table would move that one's position.
std::vector<void*> Entries(CQZPtrHashTbl& table) {
  std::vector<void*> values;
  void* value = nullptr;
  for (bool more = table.GetFirstEntry(value); more; more = table.GetNextEntry(value)) values.push_back(value);
  return values;
}

TEST(PtrHashTbl, BucketsOfKnownKeys) {
  // h = h * 33 + signed byte, 32-bit; bucket = |h| mod buckets, worked out apart.
  struct Case {
    std::string key;
    int buckets;
    int bucket;
  } cases[] = {
      {"0005", 1001, 108},
      {"HSKI", 1001, 722},
      {"0005.HK   ", 1001, 519},
      {"\xb0\xea\xa4\xe5", 1001, 82},  // high bytes count negative
      {"\xff\xff\xff\xff", 1001, 23},
      {"zzzzzzzzzzzz", 1001, 66},
      {"ABCD", 7, 0},
      {"\x02\xf5\xfc\xfa\xfd\xf4\x02", 1001, 310},  // h = 0x80000000: 2^31 mod 1001
      {"\x02\xf5\xfc\xfa\xfd\xf4\x02", 7, 2},
      {"0005", 5000, 108},  // 5000 buckets become 1001
  };
  for (const Case& c : cases) {
    // The key length is the text's own length, so trailing blanks are hashed too.
    Table table(static_cast<int>(c.key.size()), c.buckets, 46);
    EXPECT_EQ(table.Hashing(c.key.data()), c.bucket) << c.key;
  }
}

TEST(PtrHashTbl, AddLookUpAndDuplicates) {
  Table table(4, 1001, 46);
  int first = 1;
  int second = 2;
  EXPECT_TRUE(table.AddEntry("0005", &first));
  // A duplicate is refused and the first pointer stays, as the lookup below confirms.
  EXPECT_FALSE(table.AddEntry("0005", &second));
  void* found = nullptr;
  ASSERT_TRUE(table.LookUp("0005", found));
  EXPECT_EQ(found, &first);
  // Only the key length's bytes count.
  EXPECT_TRUE(table.LookUp("0005xyz", found));
  EXPECT_FALSE(table.AddEntry("0005!", &second));
  EXPECT_FALSE(table.LookUp("0006", found));
  EXPECT_EQ(table.GetNumberOfEntries(), 1);
  EXPECT_TRUE(table.RemoveEntry("0005"));
  EXPECT_FALSE(table.RemoveEntry("0005"));
  EXPECT_TRUE(table.IsEmpty());
}

TEST(PtrHashTbl, DefaultsAndOneChainPerBucket) {
  Table table;  // 10-byte keys, 1001 buckets
  int a = 1;
  int b = 2;
  // One bucket for every key: chains hold several entries.
  Table narrow(4, 1, 46);
  EXPECT_TRUE(narrow.AddEntry("AAAA", &a));
  EXPECT_TRUE(narrow.AddEntry("BBBB", &b));
  void* found = nullptr;
  EXPECT_TRUE(narrow.LookUp("AAAA", found) && found == &a);
  // Both keys share the single chain, so taking one out must leave the other reachable.
  EXPECT_TRUE(narrow.RemoveEntry("AAAA"));
  EXPECT_TRUE(narrow.LookUp("BBBB", found) && found == &b);
  EXPECT_TRUE(table.AddEntry("0005.HK   ", &a));
  // The two keys differ in the tenth byte alone, so this proves that all ten are compared.
  EXPECT_FALSE(table.LookUp("0005.HK  X", found));
}

TEST(PtrHashTbl, InsertionOrderSurvivesRemovals) {
  Table table(1, 1001, 46);
  int a = 0, b = 0, c = 0, d = 0;
  table.AddEntry("A", &a);
  table.AddEntry("B", &b);
  table.AddEntry("C", &c);
  table.RemoveEntry("B");
  EXPECT_EQ(Entries(table), (std::vector<void*>{&a, &c}));
  table.RemoveEntry("C");  // the newest: its predecessor becomes the newest
  table.AddEntry("D", &d);
  EXPECT_EQ(Entries(table), (std::vector<void*>{&a, &d}));
  table.RemoveEntry("A");
  // A key added again goes to the end, not back to its old place.
  table.AddEntry("B", &b);
  EXPECT_EQ(Entries(table), (std::vector<void*>{&d, &b}));

  table.RemoveAll();
  void* value = nullptr;
  EXPECT_FALSE(table.GetFirstEntry(value));
  // With no current entry, a call for the next one fails as well.
  EXPECT_FALSE(table.GetNextEntry(value));
  EXPECT_TRUE(table.AddEntry("A", &a));
  EXPECT_EQ(table.GetBlockCount(), 1);  // a recycled node
}

TEST(PtrHashTbl, RemovingTheCursorEntryEndsTheIteration) {
  Table table(1, 1001, 46);
  int a = 0, b = 0, c = 0;
  table.AddEntry("A", &a);
  table.AddEntry("B", &b);
  table.AddEntry("C", &c);
  void* value = nullptr;
  ASSERT_TRUE(table.GetFirstEntry(value));
  ASSERT_TRUE(table.GetNextEntry(value));
  table.RemoveEntry("B");
  // C is still in the table, but the position was lost together with B.
  EXPECT_FALSE(table.GetNextEntry(value));
  // An entry added during an iteration is reached by it.
  ASSERT_TRUE(table.GetFirstEntry(value));
  // D is stored with the address of b, hence &b in the expected list.
  table.AddEntry("D", &b);
  std::vector<void*> rest;
  while (table.GetNextEntry(value)) rest.push_back(value);
  EXPECT_EQ(rest, (std::vector<void*>{&c, &b}));
}

TEST(PtrHashTbl, NodesComeInBlocks) {
  Table table(4, 1001, 46);
  std::vector<int> values(47);
  for (int i = 0; i < 46; ++i) ASSERT_TRUE(table.AddEntry(std::to_string(1000 + i).c_str(), &values[i]));
  EXPECT_EQ(table.GetBlockCount(), 1);
  // The first block's 46 nodes are used up, so the 47th entry needs a second block.
  ASSERT_TRUE(table.AddEntry("2000", &values[46]));
  EXPECT_EQ(table.GetBlockCount(), 2);
  table.RemoveAll();
  for (int i = 0; i < 47; ++i) ASSERT_TRUE(table.AddEntry(std::to_string(3000 + i).c_str(), &values[i]));
  // RemoveAll kept both blocks for reuse: another 47 entries fit without a third.
  EXPECT_EQ(table.GetBlockCount(), 2);
  EXPECT_EQ(table.GetNumberOfEntries(), 47);
}

TEST(PtrHashTbl2, KeyIsReadFromTheObject) {
  // The 12 pad bytes put code at offset 12, the key offset given to the table. It has no
  // terminator, and four bytes are all that is compared.
  struct Record {
    char pad[12];
    char code[4];
  };
  Record first{{}, {'0', '0', '0', '5'}};
  Record second{{}, {'H', 'S', 'K', 'I'}};
  Table2 table(12, 4, 1001, 46);
  EXPECT_TRUE(table.AddEntry(first.code, &first));
  EXPECT_TRUE(table.AddEntry(second.code, &second));
  // The passed key decides: "0005" is already present, although second itself holds another code.
  EXPECT_FALSE(table.AddEntry("0005", &second));
  void* found = nullptr;
  ASSERT_TRUE(table.LookUp("HSKI", found));
  EXPECT_EQ(found, &second);
  EXPECT_TRUE(table.RemoveEntry("0005"));
  EXPECT_FALSE(table.LookUp("0005", found));
  ASSERT_TRUE(table.GetFirstEntry(found));
  EXPECT_EQ(found, &second);
  EXPECT_FALSE(table.GetNextEntry(found));

  Table2 defaults;  // the key is the object's first 4 bytes
  char code[] = "0001";
  // At offset 0 the array serves as both key and object.
  EXPECT_TRUE(defaults.AddEntry(code, code));
  EXPECT_TRUE(defaults.LookUp("0001", found));
  EXPECT_EQ(defaults.GetBlockCount(), 1);
  EXPECT_EQ(CQZPtrHashTbl2::kRuntimeClass.m_lpszClassName, std::string("CQZPtrHashTbl2"));
}

}  // namespace
