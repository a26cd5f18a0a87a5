/*
 * Runs backups and restores against a real installation on disk and checks both the reported
 * result and what is left in the folders. The fixture gives each test a new installation and a
 * separate output folder, so snapshots of the main folder do not include the archive. Comparing a
 * snapshot from before a refused or failed restore with one from after it reveals changed files as
 * well as stray ones. Outside zip tools check the archive format in both directions, and a faulty
 * file system makes chosen writes or reads fail.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "savreltesting/installation.h"
#include "platform/faulty_file_system.h"
#include "savrelcore/backup_job.h"
#include "savrelzip/zip.h"

namespace savrel {
namespace {

namespace fs = std::filesystem;
using namespace savrelzip::testing;
using testing::Installation;

// Reads a little-endian 32-bit value, the way ZIP headers store them. The top byte is widened
// before the shift, since 0x80 or more shifted by 24 would not fit in an int.
std::size_t Get32At(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::size_t>(b[at + 3]) << 24;
}

// Every file below a folder with a digest of its contents and its
// modification time to the two seconds DOS times keep.
std::map<std::string, std::pair<std::size_t, std::int64_t>> Snapshot(const std::string& folder) {
  std::map<std::string, std::pair<std::size_t, std::int64_t>> files;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (!item.is_regular_file()) continue;
    struct stat st {};
    ::stat(item.path().c_str(), &st);
    const Bytes bytes = ReadFile(item.path());
    // Clearing the lowest bit rounds down to an even second: 946684801 becomes 946684800.
    files[item.path().string()] = {std::hash<std::string>()(std::string(bytes.begin(), bytes.end())), st.st_mtim.tv_sec & ~1};
  }
  return files;
}

class BackupJobTest : public ::testing::Test {
 protected:
  JobResult Backup(const std::string& archive) { return BackupFiles(m_install.MainFolder(), m_install.Files(), archive); }
  JobResult Restore(const std::string& archive) { return RestoreFiles(m_install.MainFolder(), m_install.Files(), archive); }

  Installation m_install;
  TempFolder m_out;
};

TEST_F(BackupJobTest, BackupPassesUnzipAndPythonByBaseName) {
  const std::string archive = m_out / "qel.bkf";
  std::vector<std::pair<int, int>> steps;
  const JobResult result = BackupFiles(m_install.MainFolder(), m_install.Files(), archive,
                                       [&](int done, int total) { steps.push_back({done, total}); });
  ASSERT_EQ(result.status, JobResult::ok);
  EXPECT_EQ(result.count, 3);
  // Progress starts at 0 of 3 and is reported again for each file, so three files give four calls.
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
  EXPECT_EQ(RunCommand("unzip -t -q " + Quote(archive)).exitCode, 0);

  // Python reads the same bytes back under the base names, in order.
  const std::string script =
      "import sys,zipfile\n"
      "z=zipfile.ZipFile(sys.argv[1])\n"
      "for i in z.infolist(): open(sys.argv[2]+'/'+i.filename,'wb').write(z.read(i)); print(i.filename)\n";
  fs::create_directory(m_out / "py");
  const CommandResult listing = RunCommand(std::string(kPython) + " -c " + Quote(script) + " " + Quote(archive) + " " + Quote(m_out / "py"));
  ASSERT_EQ(listing.exitCode, 0) << listing.output;
  EXPECT_EQ(listing.output, "Qel.ini\npage.dat\nlist.dat\n");
  EXPECT_EQ(ReadFile(m_out / "py/Qel.ini"), m_install.Contents("Qel.ini"));
  EXPECT_EQ(ReadFile(m_out / "py/page.dat"), m_install.Contents("user\\page.dat"));
  EXPECT_EQ(ReadFile(m_out / "py/list.dat"), m_install.Contents("user\\list.dat"));
  // No temporary file is left beside the archive.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_out.Path()), fs::directory_iterator()), 2);
}

TEST_F(BackupJobTest, FailedBackupKeepsThePreviousArchive) {
  const std::string archive = m_out / "qel.bkf";
  WriteFile(archive, std::string("previous"));
  fs::remove(m_install.MainPath("user\\page.dat"));
  const JobResult missing = Backup(archive);
  EXPECT_EQ(missing.status, JobResult::missingFile);
  // The name comes back as configured, with its backslash, not as a path on disk.
  EXPECT_EQ(missing.name, "user\\page.dat");
  EXPECT_TRUE(missing.keptPrevious);
  EXPECT_EQ(ReadText(archive), "previous");
  EXPECT_EQ(std::distance(fs::directory_iterator(m_out.Path()), fs::directory_iterator()), 1);

  // A folder where a file is configured counts as missing.
  fs::create_directory(m_install.MainPath("user\\page.dat"));
  EXPECT_EQ(Backup(archive).status, JobResult::missingFile);

  EXPECT_EQ(BackupFiles(m_install.MainFolder(), {}, archive).status, JobResult::noFiles);
  // No such file exists here, yet the expected status is unsafeName and not missingFile: the form
  // of the name decides.
  EXPECT_EQ(BackupFiles(m_install.MainFolder(), {"..\\secret"}, archive).status, JobResult::unsafeName);
  EXPECT_EQ(ReadText(archive), "previous");
  // page.dat is still a folder at this point, so expecting archiveError and not missingFile also
  // fixes the order: trouble with the archive's own place is reported before a bad source.
  const JobResult nowhere = Backup(m_out / "no/such/folder.bkf");
  EXPECT_EQ(nowhere.status, JobResult::archiveError);
  EXPECT_FALSE(nowhere.keptPrevious);  // there was none
}

// Counts folders and hidden files too, unlike Snapshot, which keeps regular files only.
std::size_t EntriesBelow(const std::string& folder) {
  return static_cast<std::size_t>(std::distance(fs::recursive_directory_iterator(folder), fs::recursive_directory_iterator()));
}

// Every write to the disk may fail: the n-th one fails in round n, until a
// round goes through.
TEST_F(BackupJobTest, AFailingDiskReportsTheErrorAndLeavesNoTemporaryFile) {
  const std::string archive = m_out / "qel.bkf";
  WriteFile(archive, std::string("previous"));
  int round = 1;
  // Ends with the first round that hits no fault, which means the backup needed fewer than `round`
  // writes. That round leaves the good archive that the restores below read.
  for (;; ++round) {
    platform::FaultyFileSystem faulty;
    // Declared after `faulty`, so it is destroyed first and does not outlive the object it was
    // given.
    platform::ScopedFileSystem scope(faulty);
    faulty.FailWrite(round);
    const JobResult result = Backup(archive);
    if (!faulty.Failed()) {
      ASSERT_EQ(result.status, JobResult::ok);
      break;
    }
    ASSERT_EQ(result.status, JobResult::archiveError) << "write " << round;
    ASSERT_TRUE(result.keptPrevious) << "write " << round;
    ASSERT_EQ(ReadText(archive), "previous") << "write " << round;
    // The one entry is the previous archive; a leftover temporary file would make it two.
    ASSERT_EQ(EntriesBelow(m_out.Path()), 1u) << "write " << round;
  }
  // Without injected faults the loop would pass at once in round 1. Ending in round 6 or later
  // proves that at least five different writes were made to fail.
  EXPECT_GT(round, 5);
  {
    // A source that cannot be read is named, not the archive.
    platform::FaultyFileSystem faulty;
    platform::ScopedFileSystem scope(faulty);
    faulty.FailRead(1);
    const JobResult result = Backup(archive);
    EXPECT_EQ(result.status, JobResult::fileError);
    // Here the name is the full path on disk, unlike the configured name that missingFile carries.
    EXPECT_EQ(result.name, m_install.MainPath(m_install.Files().front()));
    EXPECT_EQ(EntriesBelow(m_out.Path()), 1u);
  }

  // A failing restore leaves every file as it was: contents, mode and time,
  // and a file that was not there stays away. Every write counts: the
  // temporary files, their modes and times, the links that keep the
  // replaced files and the renames.
  std::map<std::string, Bytes> archived;
  // Taken before the loop below overwrites the files, while they still hold what was just
  // archived.
  for (const std::string& name : m_install.Files()) archived[name] = m_install.Contents(name);
  const std::string absent = m_install.MainPath("user\\list.dat");
  // The access time is left alone. With a modification time this old, a rollback that rewrote a
  // file instead of putting the original back would show up in the snapshot.
  const struct timespec old[2] = {{0, UTIME_OMIT}, {946'684'800, 0}};
  // Seven entries: Qel, Qel.ini, Savrel, its Config.ini, user, page.dat and list.dat. A failed
  // round, where list.dat has been removed, must therefore show six.
  const std::size_t entries = EntriesBelow(m_install.MainFolder());
  for (round = 1;; ++round) {
    // Every round sets the files up again, because a restore that succeeds despite a fault has
    // replaced them.
    for (const std::string& name : m_install.Files()) {
      WriteFile(m_install.MainPath(name), std::string("changed"));
      ::chmod(m_install.MainPath(name).c_str(), 0640);
      ::utimensat(AT_FDCWD, m_install.MainPath(name).c_str(), old, 0);
    }
    fs::remove(absent);
    // Taken after the removal, so a list.dat left behind by a failed restore would appear as an
    // additional key.
    const auto before = Snapshot(m_install.MainFolder());
    platform::FaultyFileSystem faulty;
    platform::ScopedFileSystem scope(faulty);
    faulty.FailWrite(round);
    const JobResult result = Restore(archive);
    // The status, not the fault, selects the checks: a round can hit a fault and still succeed
    // when only the clean-up after the restore was affected.
    if (result.status != JobResult::ok) {
      ASSERT_EQ(result.status, JobResult::fileError) << "write " << round;
      ASSERT_EQ(Snapshot(m_install.MainFolder()), before) << "write " << round;
      for (const std::string& name : m_install.Files()) {
        struct stat st {};
        // Snapshot holds no modes, so they are compared here. For the removed list.dat stat fails
        // and the check is skipped.
        if (::stat(m_install.MainPath(name).c_str(), &st) == 0) {
          ASSERT_EQ(st.st_mode & 0777, 0640u) << name << ", write " << round;
        }
      }
      ASSERT_FALSE(fs::exists(absent)) << "write " << round;
      ASSERT_EQ(EntriesBelow(m_install.MainFolder()), entries - 1) << "write " << round;
      continue;
    }
    for (const std::string& name : m_install.Files()) ASSERT_EQ(m_install.Contents(name), archived[name]) << name << ", write " << round;
    if (!faulty.Failed()) {
      ASSERT_EQ(EntriesBelow(m_install.MainFolder()), entries);
      break;
    }
    // Once every file is in, a replaced file's kept copy that cannot be
    // removed stays behind as a hidden file; nothing else does.
    std::vector<fs::path> kept;
    for (const auto& item : fs::recursive_directory_iterator(m_install.MainFolder()))
      if (item.path().filename().string().front() == '.') kept.push_back(item.path());
    ASSERT_EQ(kept.size(), 1u) << "write " << round;
    // The copy holds the contents from before the restore, not those from the archive.
    EXPECT_EQ(ReadText(kept.front()), "changed");
    // Otherwise the leftover would be counted in the following rounds and break their entry
    // checks.
    fs::remove(kept.front());
  }
  // At least ten rounds before the last one must have hit a fault.
  EXPECT_GT(round, 10);
}

TEST_F(BackupJobTest, RestoreBringsBackContentsTimesAndReadOnly) {
  const std::string archive = m_out / "qel.bkf";
  const std::string readOnly = m_install.MainPath("user\\list.dat");
  // Fresh times could match by chance when the whole test runs within two seconds. A date in 2000
  // comes back only if the restore really sets it.
  const struct timespec old[2] = {{0, UTIME_OMIT}, {946'684'800, 0}};  // 2000-01-01, an even second
  ::utimensat(AT_FDCWD, readOnly.c_str(), old, 0);
  ::chmod(readOnly.c_str(), 0444);
  ASSERT_EQ(Backup(archive).status, JobResult::ok);
  const auto before = Snapshot(m_install.MainFolder());

  m_install.WriteSettingFiles();  // the settings change after the backup...
  ::chmod(readOnly.c_str(), 0644);
  WriteFile(m_install.MainPath("Qel.ini"), std::string("changed"));
  const JobResult result = Restore(archive);  // ...and come back
  ASSERT_EQ(result.status, JobResult::ok) << result.detail;
  EXPECT_EQ(result.count, 3);
  EXPECT_EQ(Snapshot(m_install.MainFolder()), before);
  struct stat st {};
  ::stat(readOnly.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  ::stat(m_install.MainPath("Qel.ini").c_str(), &st);
  // Read-only is kept per file, so Qel.ini must still be writable by its owner.
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
}

TEST_F(BackupJobTest, RestoresArchivesOfOtherToolsByPosition) {
  fs::create_directory(m_out / "src");
  const std::vector<std::string> names = {"Qel.ini", "page.dat", "list.dat"};
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Seeds 50 to 52 differ from the 100 to 102 of the installation's own files, so equal contents
    // can only come from the archive.
    WriteFile(m_out / ("src/" + names[i]), TextLikeBytes(4000 + i, 50 + static_cast<std::uint32_t>(i)));
    list += " " + names[i];
  }
  const std::string py = std::string(kPython) + " " + HelperScript("zip_make.py") + " ";
  for (const std::string& command : {"zip -9 -q ../a.bkf" + list, "zip -0 -q ../a.bkf" + list,
                                     py + "stored ../a.bkf" + list, py + "deflated ../a.bkf" + list}) {
    // zip adds to an archive that already exists, so the one from the previous command has to go
    // first.
    fs::remove(m_out / "a.bkf");
    // Running inside the source folder keeps folder names out of the entries.
    ASSERT_EQ(RunCommand("cd " + Quote(m_out / "src") + " && " + command).exitCode, 0) << command;
    // Puts the installation's own contents back, so that a restore which does nothing cannot pass
    // on the previous command's result.
    m_install.WriteSettingFiles();
    ASSERT_EQ(Restore(m_out / "a.bkf").status, JobResult::ok) << command;
    for (std::size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(m_install.Contents(m_install.Files()[i]), ReadFile(m_out / ("src/" + names[i]))) << command;
  }
}

TEST_F(BackupJobTest, RefusedArchivesChangeNoFile) {
  const std::string archive = m_out / "qel.bkf";
  ASSERT_EQ(Backup(archive).status, JobResult::ok);
  const Bytes good = ReadFile(archive);
  // The end record of a ZIP archive without a comment is 22 bytes long, so `end` is its offset.
  const std::size_t end = good.size() - 22;
  // Skips the first local header (30 bytes), its name Qel.ini (7) and its compressed data, whose
  // size is at offset 18, then the second header (30) and page.dat (8): 75 plus the compressed
  // size. Three size bytes are enough for such a small file.
  const std::size_t secondEntryData = 30 + 7 + (good[18] | good[19] << 8 | good[20] << 16) + 30 + 8;
  m_install.WriteSettingFiles();
  // Makes the first file differ from its archived contents. If entries were written as they are
  // read, an intact first entry would replace it before the damage in the second is found, and the
  // snapshot would show that.
  WriteFile(m_install.MainPath("Qel.ini"), std::string("current settings"));
  const auto before = Snapshot(m_install.MainFolder());

  // Each damaging case starts from the good bytes, so the faults do not add up. The wrong CRC is
  // changed alike in the local and the central header, so the two still agree and only checking
  // the data finds it. An end record alone is a valid archive with no entries, hence noEntries and
  // not damaged.
  const struct {
    const char* what;
    std::function<void()> make;  // writes the archive, or changes the configuration
    JobResult::Status status;
  } cases[] = {
      {"cut short", [&] { WriteFile(archive, Bytes(good.begin(), good.begin() + static_cast<long>(end) - 30)); }, JobResult::damaged},
      {"flipped byte in the second entry", [&] { Bytes b = good; b[secondEntryData + 30] ^= 0x10; WriteFile(archive, b); }, JobResult::damaged},
      {"wrong CRC", [&] { Bytes b = good; b[14] ^= 1; b[Get32At(b, end + 16) + 16] ^= 1; WriteFile(archive, b); }, JobResult::damaged},
      {"broken end record", [&] { Bytes b = good; b[end + 8] = 9; WriteFile(archive, b); }, JobResult::damaged},
      {"broken central header", [&] { Bytes b = good; b[Get32At(b, end + 16)] = 0; WriteFile(archive, b); }, JobResult::damaged},
      {"not an archive", [&] { WriteFile(archive, std::string("just text")); }, JobResult::damaged},
      {"empty archive", [&] { WriteFile(archive, Bytes{0x50, 0x4B, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); }, JobResult::noEntries},
  };
  for (const auto& c : cases) {
    c.make();
    EXPECT_EQ(Restore(archive).status, c.status) << c.what;
    EXPECT_EQ(Snapshot(m_install.MainFolder()), before) << c.what;
  }
}

TEST_F(BackupJobTest, EntriesMustMatchTheConfiguredNamesByPosition) {
  const std::string archive = m_out / "qel.bkf";
  ASSERT_EQ(Backup(archive).status, JobResult::ok);
  m_install.WriteSettingFiles();
  const auto before = Snapshot(m_install.MainFolder());
  const std::string main = m_install.MainFolder();

  // The first pair agrees, so the mismatch is reported at index 1, counted from 0, with the
  // archive's name and the configured name side by side.
  const JobResult swapped = RestoreFiles(main, {"Qel.ini", "user\\list.dat", "user\\page.dat"}, archive);
  EXPECT_EQ(swapped.status, JobResult::nameMismatch);
  EXPECT_EQ(swapped.index, 1);
  EXPECT_EQ(swapped.entryName, "page.dat");
  EXPECT_EQ(swapped.name, "user\\list.dat");

  const JobResult fewer = RestoreFiles(main, {"Qel.ini", "user\\page.dat"}, archive);
  EXPECT_EQ(fewer.status, JobResult::tooManyEntries);
  // The count is the number of entries in the archive, not the two configured names.
  EXPECT_EQ(fewer.count, 3);
  // An empty list is noFiles for a backup, but for a restore it is just fewer names than entries.
  EXPECT_EQ(RestoreFiles(main, {}, archive).status, JobResult::tooManyEntries);
  // The base name page.dat would match the second entry, so only the climbing path can be the
  // reason for the refusal.
  EXPECT_EQ(RestoreFiles(main, {"Qel.ini", "..\\page.dat", "list.dat"}, archive).status, JobResult::unsafeName);
  EXPECT_EQ(Snapshot(main), before);

  // More configured files than entries: the entries there are come back.
  const JobResult more = RestoreFiles(main, {"Qel.ini", "user\\page.dat", "user\\list.dat", "extra.ini"}, archive);
  EXPECT_EQ(more.status, JobResult::ok);
  // Four names are configured, but only restored entries count; extra.ini has none and is no
  // error.
  EXPECT_EQ(more.count, 3);
}

}  // namespace
}  // namespace savrel
