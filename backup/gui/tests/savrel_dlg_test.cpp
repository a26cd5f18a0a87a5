/*
 * Drives the real dialog against an installation in temporary folders and checks the message
 * boxes, the files on disk and whether the dialog closed. Start builds the app and the dialog and
 * runs the start checks; a test then clicks a button and compares what the recorder collected.
 * Answers to question boxes are queued before the click that raises them. Disk failures come from
 * a faulty file system that is put in use for a scope, while the tests' own setup goes straight to
 * the disk.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <filesystem>
#include <functional>

#include "savreltesting/installation.h"
#include "platform/faulty_file_system.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "platform/profile.h"
#include "savrelcore/savrel_app.h"
#include "savrelgui/savrel_dlg.h"

namespace savrel {
namespace {

namespace fs = std::filesystem;
using namespace savrelzip::testing;
using platform::MessageBoxRecorder;
using testing::Installation;
using testing::RunningTerminal;

struct Shown {
  std::string text;
  std::string title;
  unsigned style;
  bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) { return out << "{" << s.text << " | " << s.title << " | " << s.style << "}"; }

class SavrelDlgTest : public ::testing::Test {
 protected:
  // Starts the tool as the program does; false when it ends at once.
  bool Start() {
    // Each call makes a new app, so a configuration changed since the last call takes effect; such
    // changes belong before Start.
    m_app = std::make_unique<CSavrelApp>(SavrelPaths{m_install.ToolFolder(), m_install.SettingsFolder()});
    m_app->InitInstance();
    m_dialog = std::make_unique<CSavrelDlg>(*m_app);
    // The dialog is not run modally here, so the finished signal is how a test sees that accept
    // closed it. A failed start check leaves m_ended false.
    QObject::connect(m_dialog.get(), &QDialog::finished, [this](int) { m_ended = true; });
    return m_dialog->OnInitDialog();
  }

  std::vector<Shown> Messages() const {
    std::vector<Shown> shown;
    for (const auto& m : m_boxes.Messages()) shown.push_back({m.text, m.title, m.style});
    return shown;
  }

  // Replaces whatever path Start put into the edit. The connected handler runs to its end inside
  // click, so the messages can be read right after.
  void Click(QPushButton* button, const std::string& path) {
    m_dialog->PathEdit()->setText(QString::fromStdString(path));
    button->click();
  }

  Installation m_install;
  TempFolder m_out;
  MessageBoxRecorder m_boxes;
  std::unique_ptr<CSavrelApp> m_app;
  // Refers to the app, so it is declared after it and destroyed first.
  std::unique_ptr<CSavrelDlg> m_dialog;
  bool m_ended = false;
};

constexpr unsigned kError = platform::MB_OK | platform::MB_ICONERROR;
constexpr unsigned kInfo = platform::MB_OK | platform::MB_ICONINFORMATION;

TEST_F(SavrelDlgTest, StartShowsTheInstallation) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(m_dialog->windowTitle().toStdString(), "Personal Setting Maintance  for Qel Terminal");
  EXPECT_EQ(m_dialog->MainFolderLabel()->text().toStdString(), m_install.MainFolder() + "/");
  EXPECT_EQ(m_dialog->NotesLabel()->text().toStdString(), "Backs up the board and the lists.");
  EXPECT_TRUE(m_dialog->PathEdit()->text().endsWith('/'));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SavrelDlgTest, BackupThenRestore) {
  ASSERT_TRUE(Start());
  // A missing folder is made on request, and a bare folder gets the default name.
  m_boxes.Answer(platform::IDYES);
  // The path ends in a slash, so its file name is empty and has no dot: the handler creates
  // new/folder and then adds qel.bkf.
  Click(m_dialog->BackupButton(), m_out / "new/folder/");
  const std::string archive = m_out / "new/folder/qel.bkf";
  EXPECT_EQ(Messages(), (std::vector<Shown>{{"The directory isn't exist ,create it?", "Backup", platform::MB_YESNO},
                                            {"Backup Success", "Backup", kInfo}}));
  EXPECT_TRUE(m_ended);
  EXPECT_EQ(RunCommand("unzip -t -q " + Quote(archive)).exitCode, 0);
  // The edit receives the full name only once the success box has returned OK.
  EXPECT_EQ(m_dialog->PathEdit()->text().toStdString(), archive);
  EXPECT_EQ(m_dialog->Progress()->value(), 0);
  m_app->ExitInstance();
  // OnBackup changes the settings in memory, so the saved file is read only after ExitInstance.
  // Count is the number of configured files, here 3.
  const platform::ProfileFile saved(m_install.SettingsFolder() + "/QelSoft/Savrel for Qel Terminal.ini");
  EXPECT_EQ(saved.GetString("CurrentVersion", "Path"), m_install.MainFolder() + "/");
  EXPECT_EQ(saved.GetString("CurrentVersion", "Path2"), archive);
  EXPECT_EQ(saved.GetString("CurrentVersion", "Count"), "3");

  // The next run starts with the archive, and restores from it.
  const Bytes original = m_install.Contents("user\\page.dat");
  WriteFile(m_install.MainPath("user\\page.dat"), std::string("changed"));
  m_boxes.Clear();
  // Still true from the backup; without the reset the check after the restore would prove nothing.
  m_ended = false;
  ASSERT_TRUE(Start());
  EXPECT_EQ(m_dialog->PathEdit()->text().toStdString(), archive);
  m_dialog->RestoreButton()->click();
  EXPECT_EQ(Messages(), (std::vector<Shown>{{"Restore Success", "Restore", kInfo}}));
  EXPECT_TRUE(m_ended);
  EXPECT_EQ(m_install.Contents("user\\page.dat"), original);
}

// The job notices the missing file while a temporary archive is open, and that one is dropped on
// the way out. The old archive can be plain text because a backup does not read it.
TEST_F(SavrelDlgTest, MissingFileStopsTheBackupAndKeepsTheDialog) {
  ASSERT_TRUE(Start());
  const std::string archive = m_out / "qel.bkf";
  WriteFile(archive, std::string("previous"));
  fs::remove(m_install.MainPath("user\\list.dat"));
  Click(m_dialog->BackupButton(), archive);
  EXPECT_EQ(Messages(), (std::vector<Shown>{{"user\\list.dat doesn't exist,backup failure!", "Backup", kError}}));
  EXPECT_FALSE(m_ended);
  EXPECT_EQ(ReadText(archive), "previous");
  EXPECT_EQ(m_dialog->Progress()->value(), 0);
}

// BackupFiles returns before it creates a file, and OnBackup treats that as a finished run, so the
// dialog closes even though the message reports a failure.
TEST_F(SavrelDlgTest, NoConfiguredFilesFailsTheBackup) {
  m_install.WriteConfig({});
  ASSERT_TRUE(Start());
  Click(m_dialog->BackupButton(), m_out / "qel.bkf");
  EXPECT_EQ(Messages(), (std::vector<Shown>{{"Backup Fail", "Backup", kError}}));
  EXPECT_TRUE(m_ended);
  EXPECT_FALSE(fs::exists(m_out / "qel.bkf"));
}

TEST_F(SavrelDlgTest, TheRunningTerminalEndsTheToolAtOnce) {
  RunningTerminal terminal(m_install.MainFolder() + "/" + testing::kMainProgram);
  ASSERT_GT(terminal.Pid(), 0);
  EXPECT_FALSE(Start());
  EXPECT_EQ(Messages(), (std::vector<Shown>{{"Qel Terminal  is running,please exit Qel Terminal ", "Error", kError}}));
}

TEST_F(SavrelDlgTest, AMissingMainProgramEndsTheToolAtOnce) {
  m_install.RemoveMainProgram();
  EXPECT_FALSE(Start());
  EXPECT_EQ(Messages(), (std::vector<Shown>{{"The main program file doesn't be found!\nIt was looked for as Qel in " +
                                                 m_install.MainFolder() + "/.",
                                             "Personal Setting Maintance  for Qel Terminal", kError}}));
}

// The message says where the tool looked, or why it had nothing to look for.
TEST_F(SavrelDlgTest, TheMissingMainProgramMessageSaysWhatWasLookedFor) {
  const std::string config = m_install.ToolFolder() + "/Config.ini";
  const struct {
    const char* what;
    std::function<void()> make;
    std::string second;
  } cases[] = {
      {"no Config.ini", [&] { fs::remove(config); }, config + " was not found, so no main program is named."},
      {"no Main Exe file", [&] { WriteFile(config, std::string("[Application Name]\r\nAppName=Qel Terminal\r\n")); },
       config + " names no main program (\"Main Exe file\" in [Main Program File])."},
  };
  // The order counts: the first case deletes the configuration file, the second writes it anew
  // with only the application name.
  for (const auto& c : cases) {
    c.make();
    m_boxes.Clear();
    EXPECT_FALSE(Start()) << c.what;
    ASSERT_EQ(Messages().size(), 1u) << c.what;
    EXPECT_EQ(Messages().front().text, "The main program file doesn't be found!\n" + c.second) << c.what;
  }
}

// A failed backup mentions the previous archive only when there was one.
TEST_F(SavrelDlgTest, AFailedBackupSaysWhetherThePreviousOneIsKept) {
  ASSERT_TRUE(Start());
  fs::create_directory(m_out / "locked");
  WriteFile(m_out / "locked/qel.bkf", std::string("previous"));
  // The first round needs the archive that the second removes. Each round has its own faulty file
  // system, so the count of writes starts again.
  for (const bool previous : {true, false}) {
    if (!previous) fs::remove(m_out / "locked/qel.bkf");
    m_boxes.Clear();
    platform::FaultyFileSystem faulty;
    platform::ScopedFileSystem scope(faulty);
    faulty.FailWrite(2);  // a write of the new archive
    Click(m_dialog->BackupButton(), m_out / "locked/qel.bkf");
    ASSERT_EQ(Messages().size(), 1u) << previous;
    const std::string text = Messages().front().text;
    // A search with rfind from position 0 can match only at the start, so 0 means the text begins
    // this way; the detail after the bracket is left open.
    EXPECT_EQ(text.rfind("The backup file " + (m_out / "locked/qel.bkf") + " could not be written (", 0), 0u) << text;
    EXPECT_EQ(text.find("The previous backup file is kept.") != std::string::npos, previous) << text;
    EXPECT_FALSE(m_ended);
  }
  EXPECT_FALSE(fs::exists(m_out / "locked/qel.bkf"));
}

// The archive's folder is made through the file system in use.
TEST_F(SavrelDlgTest, AFolderThatCannotBeMadeShowsTheSystemError) {
  ASSERT_TRUE(Start());
  platform::FaultyFileSystem faulty;
  platform::ScopedFileSystem scope(faulty);
  // Looking up the folder does not count as a write, so the failure hits its creation, after the
  // Yes.
  faulty.FailWrite(1);
  m_boxes.Answer(platform::IDYES);
  Click(m_dialog->BackupButton(), m_out / "new/qel.bkf");
  EXPECT_EQ(Messages(), (std::vector<Shown>{{"The directory isn't exist ,create it?", "Backup", platform::MB_YESNO},
                                            {"The system cannot open the device or file specified!",
                                             "Personal Setting Maintance  for Qel Terminal", platform::MB_OK}}));
  EXPECT_FALSE(fs::exists(m_out / "new"));
  EXPECT_FALSE(m_ended);
}

TEST_F(SavrelDlgTest, PathsAreCheckedBeforeAnythingHappens) {
  ASSERT_TRUE(Start());
  WriteFile(m_out / "damaged.bkf", std::string("not an archive"));
  WriteFile(m_out / "file", std::string("a file where a folder should be"));
  // One dialog serves all rows, as each must leave it open. The first path is refused for being
  // relative, the second because the extension is compared with case. In the third the folder is a
  // regular file, which becomes ENOTDIR and a system error under the window title.
  const struct {
    bool backup;
    std::string path;
    Shown expected;
  } cases[] = {
      {true, "backup.bkf", {"Invalid path !", "Backup", kError}},
      {true, m_out / "x.BKF", {"x.BKF is a invalid  backuped file name,please reinput the file name!", "Backup", kError}},
      {true, m_out / "file/x.bkf", {"The directory name is invalid.", "Personal Setting Maintance  for Qel Terminal", platform::MB_OK}},
      {false, m_out.Path() + "/", {"Please input the backuped file name!", "Restore", kError}},
      {false, m_out / "x.zip", {"x.zip is a invalid  backuped file name,please reinput the file name!", "Restore", kError}},
      {false, m_out / "none.bkf", {m_out / "none.bkf" + " doesn't exist,Restore failure!", "Restore", kError}},
      {false, m_out / "damaged.bkf",
       {"The backup file " + (m_out / "damaged.bkf") + " is damaged (not a valid archive: " + (m_out / "damaged.bkf") +
            "). Nothing was restored.",
        "Restore", kError}},
  };
  for (const auto& c : cases) {
    m_boxes.Clear();
    Click(c.backup ? m_dialog->BackupButton() : m_dialog->RestoreButton(), c.path);
    EXPECT_EQ(Messages(), std::vector<Shown>{c.expected}) << c.path;
    EXPECT_FALSE(m_ended) << c.path;
  }
  // Declining to make the folder stops quietly.
  m_boxes.Clear();
  m_boxes.Answer(platform::IDNO);
  Click(m_dialog->BackupButton(), m_out / "nope/qel.bkf");
  // The one message is the question itself; a No adds no error box.
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_FALSE(fs::exists(m_out / "nope"));
}

TEST_F(SavrelDlgTest, MessagesFollowTheLanguage) {
  // Must precede Start, because the dialog loads its captions while it is built and initialised.
  platform::SetActiveLanguage(platform::Language::TraditionalChinese);
  ASSERT_TRUE(Start());
  Click(m_dialog->BackupButton(), m_out / "qel.bkf");
  // The language applies beyond this test, so it is reset before the checks. The recorded messages
  // and the window title are already fixed and keep their language.
  platform::SetActiveLanguage(std::nullopt);
  EXPECT_EQ(Messages(), (std::vector<Shown>{{"備份成功", "備份", kInfo}}));
  EXPECT_EQ(m_dialog->windowTitle().toStdString(), "個人設定維護  for Qel Terminal");
}

}  // namespace
}  // namespace savrel
