#pragma once

#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace savrel {

class CSavrelApp;
struct JobResult;

// The about box: the icon and the version.
class CSavrelAboutDlg : public QDialog {
 public:
  CSavrelAboutDlg(const std::string& appName, QWidget* parent = nullptr);
};

// The main dialog: the archive path, browse, backup, restore, cancel, the
// progress bar (one step per file), the main folder and the notes.
class CSavrelDlg : public QDialog {
 public:
  explicit CSavrelDlg(CSavrelApp& app, QWidget* parent = nullptr);

  // The checks at start; false when the program must end at once (the main
  // program is missing, or the terminal runs).
  bool OnInitDialog();

  void OnBrowse();
  void OnBackup();
  void OnRestore();
  void OnAbout();

  QLineEdit* PathEdit() const { return m_path; }
  QPushButton* BrowseButton() const { return m_browse; }
  QPushButton* BackupButton() const { return m_backup; }
  QPushButton* RestoreButton() const { return m_restore; }
  QPushButton* CancelButton() const { return m_cancel; }
  QProgressBar* Progress() const { return m_progress; }
  QLabel* MainFolderLabel() const { return m_mainFolder; }
  QLabel* NotesLabel() const { return m_notes; }

 private:
  // Leaves the dialog open after a failed check.
  void Stop(bool focusPath);
  // The archive's folder exists, or was made on request.
  bool EnsureArchiveFolder(const std::string& folder);
  void ShowSystemError(int error);
  int Message(std::uint32_t textId, const std::vector<std::string>& args, const std::string& caption, unsigned style);
  int ShowText(const std::string& text, const std::string& caption, unsigned style);
  // Message 113 and a line on what was looked for.
  void ReportMissingMainProgram();
  void ReportRestoreFailure(const JobResult& result, const std::string& archive);

  CSavrelApp& m_app;
  std::string m_startPath;  // the last archive path when the dialog opened
  QLineEdit* m_path;        // 1010
  QPushButton* m_browse;    // 1011
  QPushButton* m_backup;    // 1000
  QPushButton* m_restore;   // 1001
  QPushButton* m_cancel;    // 1012
  QProgressBar* m_progress; // 1004
  QLabel* m_mainFolder;     // 1017
  QLabel* m_notes;          // 1018
};

// Runs the main dialog modally after its start checks; returns the program's
// exit code.
int RunMainDialog(CSavrelApp& app);

}  // namespace savrel
