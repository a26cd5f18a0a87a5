/*
 * Checks that installing a fetched symbol database over the existing one leaves one whole
 * database, old or new, even when a disk write fails part way. The fixture builds both databases,
 * each with one item whose name tells them apart; a test then runs the install from the backup
 * folder into the data folder and reopens the result to see which item is there. The two fault
 * tests repeat this from a fresh setup, moving the failing write one further each round until a
 * round ends without reaching it.
 */
#include "qelhistdata/symbol_install.h"

#include <gtest/gtest.h>

#include "folvane/qzdffile.h"
#include "folvane/qzdfstream.h"
#include "hist_test_support.h"
#include "platform/disk_file.h"
#include "platform/faulty_file_system.h"

namespace {
using namespace histtest;

// A container at `base` holding one item named `item`.
void MakeContainer(const fs::path& base, const std::string& item) {
  fs::create_directories(base.parent_path());
  CQZDFFile container;
  // A failed ASSERT returns from this helper only; the calling test records the failure and runs
  // on.
  ASSERT_TRUE(container.Create(base.string().c_str(), FALSE));
  CQZDFStream stream;
  ASSERT_TRUE(container.AddItem(item.c_str(), &stream, 0));
  stream.Write(item.data(), static_cast<unsigned>(item.size()));
  container.Close();
}

// Which of the two databases a writable open finds: "old", "new", or what
// else it holds.
std::string OpenedDatabase(const fs::path& base) {
  CQZDFFile container;
  if (!container.Open(base.string().c_str(), 0, FALSE, FALSE)) return "no open";
  CQZDFStream stream;
  const bool hasOld = container.FindItem("old", &stream);
  const bool hasNew = container.FindItem("new", &stream);
  container.Close();
  // Finding both items or neither gives "mixed", which no test accepts.
  return hasOld && !hasNew ? "old" : hasNew && !hasOld ? "new" : "mixed";
}

// Files of the data folder other than the database's three.
std::vector<std::string> Leftovers(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    // Subfolders are listed too, so a "Bak" folder left behind counts as a leftover.
    if (name != "WqSymbol.idx" && name != "WqSymbol.bdf" && name != "WqSymbol.mir") names.push_back(name);
  }
  return names;
}

class SymbolInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = ScratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    m_data = m_folder / "SymData";
    m_backup = m_data / "Bak";
  }
  void Prepare() {
    // The backup folder lies inside the data folder, so this clears both; the fault loops rely on
    // it to start each round from the same state.
    fs::remove_all(m_data);
    MakeContainer(m_data / "WqSymbol", "old");
    {  // the installed database was opened once, so its mirror is there
      CQZDFFile container;
      ASSERT_TRUE(container.Open((m_data / "WqSymbol").string().c_str(), 0, FALSE, FALSE));
      container.Close();
    }
    MakeContainer(m_backup / "WqSymbol", "new");
  }
  fs::path m_folder, m_data, m_backup;
};

TEST_F(SymbolInstallTest, TheFetchedPairReplacesTheDatabaseWithAMirror) {
  Prepare();
  const std::string oldMirror = ReadAll(m_data / "WqSymbol.mir");
  const qel::SymbolInstallResult result = qel::InstallSymbolDatabase(m_backup.string(), m_data.string());
  EXPECT_TRUE(result.installed);
  EXPECT_TRUE(result.undeleted.empty());
  EXPECT_FALSE(fs::exists(m_backup));
  EXPECT_TRUE(Leftovers(m_data).empty());
  // The mirror is the new index, not the old one that would win at the next open.
  EXPECT_EQ(ReadAll(m_data / "WqSymbol.mir"), ReadAll(m_data / "WqSymbol.idx"));
  EXPECT_NE(ReadAll(m_data / "WqSymbol.mir"), oldMirror);
  EXPECT_EQ(OpenedDatabase(m_data / "WqSymbol"), "new");
}

TEST_F(SymbolInstallTest, AStopAtAnyWriteLeavesAllOldOrAllNew) {
  bool sawOld = false, sawNew = false;
  // The loop has no fixed bound: if the install makes k writes, rounds 1 to k each hit the fault
  // and round k + 1 runs through and ends it.
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    Prepare();
    bool reached = false;
    {
      platform::FaultyFileSystem faulty;
      platform::ScopedFileSystem scoped(faulty);
      faulty.FailWrite(n, /*crash=*/true);
      qel::InstallSymbolDatabase(m_backup.string(), m_data.string());
      // Read before the scope closes, because the faulty file system is gone after it.
      reached = faulty.Failed();
    }
    // The next start opens the database as it finds it.
    const std::string opened = OpenedDatabase(m_data / "WqSymbol");
    EXPECT_TRUE(opened == "old" || opened == "new") << opened;
    sawOld = sawOld || opened == "old";
    sawNew = sawNew || opened == "new";
    if (!reached) break;
  }
  // Without these two checks the loop would also pass if the install never changed anything, or if
  // no stop ever came early enough to keep the old database.
  EXPECT_TRUE(sawOld);
  EXPECT_TRUE(sawNew);
}

TEST_F(SymbolInstallTest, AFailedWriteKeepsTheOldDatabaseWholeOrInstallsTheNew) {
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    Prepare();
    const std::string oldIndex = ReadAll(m_data / "WqSymbol.idx");
    const std::string oldData = ReadAll(m_data / "WqSymbol.bdf");
    qel::SymbolInstallResult result;
    bool reached = false;
    {
      platform::FaultyFileSystem faulty;
      platform::ScopedFileSystem scoped(faulty);
      faulty.FailWrite(n);
      result = qel::InstallSymbolDatabase(m_backup.string(), m_data.string());
      reached = faulty.Failed();
    }
    if (!result.installed) {
      EXPECT_EQ(ReadAll(m_data / "WqSymbol.idx"), oldIndex);
      EXPECT_EQ(ReadAll(m_data / "WqSymbol.bdf"), oldData);
    }
    // The reported result must agree with what is on disk, also in the last round, where no write
    // fails.
    EXPECT_EQ(OpenedDatabase(m_data / "WqSymbol"), result.installed ? "new" : "old");
    if (!result.undeleted.empty()) EXPECT_EQ(result.undeleted, std::vector<std::string>{m_backup.string()});
    if (!reached) break;
  }
}

TEST_F(SymbolInstallTest, AMissingFetchedFileChangesNothing) {
  Prepare();
  fs::remove(m_backup / "WqSymbol.idx");
  const std::string oldIndex = ReadAll(m_data / "WqSymbol.idx");
  const qel::SymbolInstallResult result = qel::InstallSymbolDatabase(m_backup.string(), m_data.string());
  EXPECT_FALSE(result.installed);
  EXPECT_EQ(ReadAll(m_data / "WqSymbol.idx"), oldIndex);
  // An empty list here also means that the incomplete backup folder was removed, although nothing
  // was installed.
  EXPECT_TRUE(Leftovers(m_data).empty());
  EXPECT_EQ(OpenedDatabase(m_data / "WqSymbol"), "old");
}

}  // namespace
