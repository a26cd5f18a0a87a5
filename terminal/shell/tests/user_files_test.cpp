// The user file and the symbol-list file on real containers in a folder of
// the test's own.

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cormist/da32.h"
#include "folvane/qzdfstream.h"
#include "qelshellcore/user_files.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder. The process id in its name keeps test programs running side by
// side apart.
class UserFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = fs::temp_directory_path() / ("qel-userfiles-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left behind.
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
  }
  void TearDown() override { fs::remove_all(m_folder); }

  std::string Path(const char* name) const { return (m_folder / name).string(); }

  static CQZFixedStringArray List(std::vector<const char*> codes) {
    CQZFixedStringArray list(CSymbolListFile::kCodeWidth);
    for (const char* code : codes) list.Add(code);
    return list;
  }
  // The buffer has one place more than the code width, for the terminator.
  static std::vector<std::string> Codes(const CQZFixedStringArray& list) {
    std::vector<std::string> codes;
    char code[CSymbolListFile::kCodeWidth + 1];
    for (int i = 0; i < list.GetSize(); ++i) {
      list.GetAt(i, code);
      codes.emplace_back(code);
    }
    return codes;
  }
  // Relies on GetItemName returning false at the first index past the last item, which ends the
  // loop.
  static std::vector<std::string> Names(CSymbolListFile& file) {
    std::vector<std::string> names;
    char name[33];
    for (int i = 0; file.GetItemName(i, name); ++i) names.emplace_back(name);
    return names;
  }

  fs::path m_folder;
};

// The first file object is closed before the second opens the same path, so what is read back
// comes from disk. Writing Banks again, with one code after four, must neither add a second item
// nor leave old codes behind.
TEST_F(UserFiles, ListsRoundTripAndAreReplacedWhole) {
  {
    CSymbolListFile file;
    ASSERT_TRUE(file.Open(Path("SList").c_str()));
    CQZFixedStringArray banks = List({"0005", "0011", "2388", "0023"});
    CQZFixedStringArray tech = List({"0700", "9988"});
    ASSERT_TRUE(file.WriteList("Banks", banks));
    ASSERT_TRUE(file.WriteList("Tech", tech));
    CQZFixedStringArray shorter = List({"0005"});
    ASSERT_TRUE(file.WriteList("Banks", shorter));
    file.Close();
  }
  CSymbolListFile file;
  ASSERT_TRUE(file.Open(Path("SList").c_str()));
  char type[64];
  file.GetType(type);
  EXPECT_STREQ(type, "SymbolList");
  EXPECT_EQ(file.GetUserVersion(), 170u);
  EXPECT_EQ(Names(file), (std::vector<std::string>{"Banks", "Tech"}));

  // Filled beforehand to show that ReadList replaces the contents and does not append to them.
  CQZFixedStringArray list = List({"XXXX", "YYYY", "ZZZZ"});
  ASSERT_TRUE(file.ReadList("Banks", list));
  EXPECT_EQ(Codes(list), (std::vector<std::string>{"0005"}));
  ASSERT_TRUE(file.ReadList("Tech", list));
  EXPECT_EQ(Codes(list), (std::vector<std::string>{"0700", "9988"}));

  ASSERT_TRUE(file.RemoveList("Tech"));
  EXPECT_EQ(Names(file), (std::vector<std::string>{"Banks"}));
  // Removing a list that is no longer there reports failure.
  EXPECT_FALSE(file.RemoveList("Tech"));
}

// Both failures return false and leave the caller's codes alone, but they differ in the error
// code. A missing item is an ordinary answer and records nothing; a damaged one throws inside
// ReadList, which records the exception.
TEST_F(UserFiles, AMissingOrDamagedListLeavesTheListAsItWas) {
  CSymbolListFile file;
  ASSERT_TRUE(file.Open(Path("SList").c_str()));
  {
    // an item whose count promises more codes than it holds
    CQZDFStream stream;
    // Written through the raw stream, because WriteList would store a count that matches its
    // codes.
    ASSERT_TRUE(file.AddItem("Broken", &stream, CSymbolListFile::kListItemSize));
    const unsigned char bytes[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, '0', '0', '0', '5', 0};
    stream.Write(bytes, sizeof bytes);
    stream.Close();
  }
  struct Case {
    const char* name;
    bool recordsError;
  };
  for (const Case& c : {Case{"Nothing", false}, Case{"Broken", true}}) {
    SCOPED_TRACE(c.name);
    da32ResetErrCode();
    CQZFixedStringArray list = List({"0001", "0002"});
    EXPECT_FALSE(file.ReadList(c.name, list));
    EXPECT_EQ(Codes(list), (std::vector<std::string>{"0001", "0002"}));
    EXPECT_EQ(da32GetErrCode() != 0, c.recordsError);
  }
  char name[33] = "unchanged";
  // The file holds one item, at index 0, so 1 is the first index out of range. The buffer must
  // stay untouched in both calls.
  EXPECT_FALSE(file.GetItemName(1, name));
  EXPECT_FALSE(file.GetItemName(-1, name));
  EXPECT_STREQ(name, "unchanged");
}

TEST_F(UserFiles, TheUserFileKeepsTheVersionItFoundUntilThePageIsRewritten) {
  {
    // The base class is used because it lets the test set the old version mark directly.
    CQZDFFile old;
    ASSERT_TRUE(old.Open(Path("Qel").c_str(), 0, FALSE, FALSE));
    old.SetUserVersion(CUserFile::kOldPageVersion);
    old.Close();
  }
  {
    // Opening does not raise the mark. This session closes without RaiseUserVersion, so the next
    // one must still find 150.
    CUserFile file;
    ASSERT_TRUE(file.Open(Path("Qel").c_str()));
    EXPECT_EQ(file.GetFoundVersion(), 150u);
    EXPECT_EQ(file.GetUserVersion(), 150u);
    file.Close();
    file.Close();  // a second close does nothing
  }
  {
    CUserFile file;
    ASSERT_TRUE(file.Open(Path("Qel").c_str()));
    EXPECT_EQ(file.GetFoundVersion(), 150u) << "a run that wrote no page keeps the old layout's mark";
    // Raises the mark in the file and the remembered version together; the last open below shows
    // that 160 reached the disk.
    file.RaiseUserVersion();
    EXPECT_EQ(file.GetFoundVersion(), 160u);
    file.Close();
  }
  CUserFile file;
  ASSERT_TRUE(file.Open(Path("Qel").c_str()));
  EXPECT_EQ(file.GetFoundVersion(), 160u);
}

// The first object stays open to the end of the test, so the second open of the same path has to
// fail. After such a failure the list file itself also tests as false.
TEST_F(UserFiles, AFileHeldByAnotherOpenFailsToOpen) {
  CUserFile first;
  ASSERT_TRUE(first.Open(Path("Qel").c_str()));
  CUserFile second;
  EXPECT_FALSE(second.Open(Path("Qel").c_str()));
  CSymbolListFile lists;
  ASSERT_TRUE(lists.Open(Path("SList").c_str()));
  CSymbolListFile otherLists;
  EXPECT_FALSE(otherLists.Open(Path("SList").c_str()));
  EXPECT_FALSE(otherLists);
}

TEST(UserFileObjects, OneOfEachPerProcess) {
  EXPECT_EQ(&GetUserFile(), &GetUserFile());
  EXPECT_EQ(&GetSymbolListFile(), &GetSymbolListFile());
  // An object that was never opened reports the current version. This holds because the other
  // tests open objects of their own and leave the shared ones alone.
  EXPECT_EQ(GetUserFile().GetFoundVersion(), 160u);
}

}  // namespace
