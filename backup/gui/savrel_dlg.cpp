/*
 * Drives the tool's window: start checks, then a backup or restore of the configured files, with
 * outcomes reported in message boxes. RunMainDialog calls OnInitDialog first and enters the modal
 * loop only if it succeeds. The two main handlers check the typed path, call BackupFiles or
 * RestoreFiles and wait for it, then turn the returned JobResult into a message. A failed check or
 * job goes through Stop and leaves the dialog open, while a job that succeeded or had nothing to
 * do ends in accept. The remembered path and file count live in the app's settings, which are
 * changed in place.
 */
#include "savrelgui/savrel_dlg.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <cerrno>

#include "platform/disk_file.h"
#include "platform/file_exception.h"
#include "platform/message_box.h"
#include "savrelcore/backup_job.h"
#include "savrelcore/process_check.h"
#include "savrelcore/savrel_app.h"
#include "savrelcore/savrel_strings.h"

namespace savrel {
namespace {

using namespace platform;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Message boxes take their caption from the application title.
class ScopedCaption {
 public:
  explicit ScopedCaption(const std::string& caption) : m_previous(ApplicationTitle()) { SetApplicationTitle(caption); }
  ~ScopedCaption() { SetApplicationTitle(m_previous); }

 private:
  std::string m_previous;
};

// Qt keeps override cursors on a stack, so each set needs one restore; tying the pair to a scope
// covers the many early returns in the handlers.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

QIcon ToolIcon() { return QApplication::style()->standardIcon(QStyle::SP_DialogSaveButton); }

// "/out/qel.bkf" gives "qel.bkf" and "/out/" gives an empty string, which is how the handlers
// notice that only a folder was typed.
std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The extension after the file name's last "."; false when there is none.
bool ExtensionOf(const std::string& fileName, std::string& extension) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string::npos) return false;
  // A trailing dot counts as an empty extension: "qel." gives true and "", which the callers then
  // refuse because it is not "bkf".
  extension = fileName.substr(dot + 1);
  return true;
}

}  // namespace

CSavrelAboutDlg::CSavrelAboutDlg(const std::string& appName, QWidget* parent) : QDialog(parent) {
  setWindowTitle(Q("About " + LoadText(IDS_TITLE) + " for " + appName));
  auto* icon = new QLabel;
  icon->setPixmap(ToolIcon().pixmap(32, 32));
  auto* version = new QLabel(Q(LoadText(IDS_VERSION)));
  auto* ok = new QPushButton(Q(LoadText(IDS_OK)));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* row = new QHBoxLayout;
  row->addWidget(icon);
  row->addWidget(version, 1);
  row->addWidget(ok);
  setLayout(row);
}

// The controls are created without a parent and belong to the dialog only once setLayout has run.
// The folder, notes and path stay empty until OnInitDialog fills them.
CSavrelDlg::CSavrelDlg(CSavrelApp& app, QWidget* parent)
    : QDialog(parent),
      m_app(app),
      m_path(new QLineEdit),
      m_browse(new QPushButton("...")),
      m_backup(new QPushButton(Q(LoadText(IDS_CAPTION_BACKUP)))),
      m_restore(new QPushButton(Q(LoadText(IDS_CAPTION_RESTORE)))),
      m_cancel(new QPushButton(Q(LoadText(IDS_CANCEL)))),
      m_progress(new QProgressBar),
      m_mainFolder(new QLabel),
      m_notes(new QLabel) {
  m_path->setObjectName("1010");
  m_browse->setObjectName("1011");
  m_backup->setObjectName("1000");
  m_restore->setObjectName("1001");
  m_cancel->setObjectName("1012");
  m_progress->setObjectName("1004");
  m_mainFolder->setObjectName("1017");
  m_notes->setObjectName("1018");
  m_notes->setWordWrap(true);
  // With a range of 0 to 0 Qt would draw a busy indicator, so the idle bar has one step and stands
  // at 0.
  m_progress->setRange(0, 1);
  m_progress->setValue(0);
  m_progress->setTextVisible(false);

  auto* grid = new QGridLayout;
  grid->addWidget(m_mainFolder, 0, 0, 1, 2);
  grid->addWidget(m_notes, 1, 0, 1, 2);
  grid->addWidget(m_path, 2, 0);
  grid->addWidget(m_browse, 2, 1);
  grid->addWidget(m_progress, 3, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_backup);
  buttons->addWidget(m_restore);
  buttons->addWidget(m_cancel);
  auto* column = new QVBoxLayout;
  column->addLayout(grid);
  column->addLayout(buttons);
  setLayout(column);
  setWindowIcon(ToolIcon());

  connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
  connect(m_backup, &QPushButton::clicked, this, [this] { OnBackup(); });
  connect(m_restore, &QPushButton::clicked, this, [this] { OnRestore(); });
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CSavrelDlg::Message(std::uint32_t textId, const std::vector<std::string>& args, const std::string& caption,
                        unsigned style) {
  return ShowText(FormatText(LoadText(textId), args), caption, style);
}

// The caption object must live until the box has been answered, as its destructor puts the old
// title back. Returns the button pressed.
int CSavrelDlg::ShowText(const std::string& text, const std::string& caption, unsigned style) {
  ScopedCaption scoped(caption);
  return ShowMessageBox(text, style);
}

// Tells three causes apart, in this order: a program is named but was not found, there is no
// configuration file, or the file names no program. The caller has already established that the
// program is missing.
void CSavrelDlg::ReportMissingMainProgram() {
  std::string where;
  if (!m_app.Config().mainProgram.empty())
    where = FormatText(LoadText(IDS_MAIN_PROGRAM_LOOKED_FOR), {m_app.Config().mainProgram, m_app.MainFolder()});
  else if (!IsRegularFile(m_app.ConfigFile()))
    where = FormatText(LoadText(IDS_NO_CONFIG_FILE), {m_app.ConfigFile()});
  else
    where = FormatText(LoadText(IDS_NO_MAIN_PROGRAM_NAMED), {m_app.ConfigFile()});
  ShowText(LoadText(IDS_NO_MAIN_PROGRAM) + "\n" + where, m_app.WindowTitle(), MB_OK | MB_ICONERROR);
}

// A false result means that a message has already been shown and the controls were left unfilled,
// so the caller must not run the dialog.
bool CSavrelDlg::OnInitDialog() {
  const SavrelConfig& config = m_app.Config();
  if (config.mainProgram.empty() || !IsRegularFile(m_app.MainProgramPath())) {
    ReportMissingMainProgram();
    return false;
  }
  if (IsProgramRunning(m_app.MainProgramPath())) {
    Message(IDS_RUNNING, {config.appName, config.appName}, LoadText(IDS_CAPTION_ERROR), MB_OK | MB_ICONERROR);
    return false;
  }
  // There is no system menu to extend: the About item sits in the dialog's
  // context menu, and F1 opens it too.
  if (const std::string about = LoadText(IDS_ABOUTBOX); !about.empty()) {
    auto* action = new QAction(Q(about), this);
    action->setShortcut(QKeySequence(Qt::Key_F1));
    connect(action, &QAction::triggered, this, [this] { OnAbout(); });
    // The shortcut works only for an action that has been added to a widget, and
    // ActionsContextMenu builds its menu from the widget's own actions, so this call serves both.
    addAction(action);
    setContextMenuPolicy(Qt::ActionsContextMenu);
  }
  // With nothing remembered the user's home folder stands in for a drive root.
  SavrelSettings& settings = m_app.Settings();
  // The slash at the end keeps the file name empty, so a backup from here adds the default archive
  // name: "/home/u/" becomes "/home/u/qel.bkf" if that is "qel.bkf".
  if (settings.path2.empty()) settings.path2 = QDir::homePath().toStdString() + "/";
  m_startPath = settings.path2;

  setWindowTitle(Q(m_app.WindowTitle()));
  m_mainFolder->setText(Q(m_app.MainFolder()));
  m_notes->setText(Q(config.notes));
  m_path->setText(Q(settings.path2));
  m_path->setFocus();
  m_path->selectAll();
  return true;
}

// Puts back the path the dialog opened with, so a failed attempt is not remembered. The edit keeps
// what was typed; with focusPath it is selected, ready to be replaced.
void CSavrelDlg::Stop(bool focusPath) {
  m_app.Settings().path2 = m_startPath;
  if (focusPath) {
    m_path->setFocus();
    m_path->selectAll();
  }
}

void CSavrelDlg::ShowSystemError(int error) {
  const SystemErrorMessage message = SystemErrorFromErrno(error);
  if (message.code == 0) return;
  ScopedCaption caption(message.errorCaption ? "Error" : m_app.WindowTitle());
  ShowMessageBox(message.text, message.errorCaption ? MB_OK | MB_ICONERROR : MB_OK);
}

// Reduces the outcome of the lookup to one errno value: nothing there is ENOENT, something other
// than a folder is ENOTDIR, and a failed lookup brings its own. Only ENOENT leads to the offer to
// create the folder, and any answer but Yes ends quietly.
bool CSavrelDlg::EnsureArchiveFolder(const std::string& folder) {
  platform::FileSystem& fileSystem = platform::CurrentFileSystem();
  int error = 0;
  try {
    const std::optional<FileStatus> status = fileSystem.Status(folder);
    if (!status)
      error = ENOENT;
    else if (status->type != FileStatus::folder)
      error = ENOTDIR;
  } catch (const FileException& e) {
    error = e.m_lOsError;
  }
  if (error == 0) return true;
  if (error != ENOENT) {
    ShowSystemError(error);
    return false;
  }
  if (Message(IDS_CREATE_FOLDER, {}, LoadText(IDS_CAPTION_BACKUP), MB_YESNO) != IDYES) return false;
  try {
    fileSystem.CreateFolders(folder);
  } catch (const FileException& e) {
    ShowSystemError(e.m_lOsError);
    return false;
  }
  return true;
}

void CSavrelDlg::OnBrowse() {
  QFileDialog dialog(this);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setDefaultSuffix("bkf");
  // "description|pattern|...||": Qt reads the patterns from the descriptions.
  QStringList filters;
  // Descriptions stand at even positions, patterns at odd ones. "A (*.bkf)|*.bkf||" splits into
  // four parts, the last two empty: the loop takes part 0 and skips part 2.
  const QStringList parts = Q(LoadText(IDS_BROWSE_FILTER)).split('|');
  for (int i = 0; i + 1 < parts.size(); i += 2)
    if (!parts[i].isEmpty()) filters << parts[i];
  dialog.setNameFilters(filters);
  const std::string typed = m_path->text().toStdString();
  if (const std::size_t slash = typed.rfind('/'); slash != std::string::npos) {
    const std::string folder = slash == 0 ? "/" : typed.substr(0, slash);
    if (PathIs(folder, FileStatus::folder)) dialog.setDirectory(Q(folder));
  }
  dialog.selectFile(Q(m_app.Config().DefaultArchiveName()));
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) m_path->setText(dialog.selectedFiles().front());
}

void CSavrelDlg::OnAbout() {
  CSavrelAboutDlg about(m_app.Config().appName, this);
  about.exec();
}

void CSavrelDlg::OnBackup() {
  WaitCursor wait;
  const std::string caption = LoadText(IDS_CAPTION_BACKUP);
  std::string path = m_path->text().toStdString();
  // Only absolute paths pass, which also guarantees that the search for the last slash further
  // down finds one.
  if (path.empty() || path.front() != '/') {
    Message(IDS_INVALID_PATH, {}, caption, MB_OK | MB_ICONERROR);
    return Stop(true);
  }
  const std::string fileName = FileNameOf(path);
  std::string extension;
  if (ExtensionOf(fileName, extension) && extension != "bkf") {
    Message(IDS_BAD_FILE_NAME, {fileName}, caption, MB_OK | MB_ICONERROR);
    return Stop(true);
  }
  const std::size_t slash = path.rfind('/');
  if (!EnsureArchiveFolder(slash == 0 ? "/" : path.substr(0, slash))) return Stop(false);
  if (!IsRegularFile(m_app.MainProgramPath())) {
    Message(IDS_INVALID_PATH, {}, caption, MB_OK | MB_ICONERROR);
    return Stop(false);
  }
  // Folders often carry dots here, so only the file name decides.
  if (fileName.find('.') == std::string::npos) path += m_app.Config().DefaultArchiveName();

  const std::vector<std::string>& files = m_app.Config().files;
  // An empty file list still gets one step, to avoid the busy indicator. The callback can ignore
  // its total because the range is set here.
  m_progress->setRange(0, std::max<int>(1, static_cast<int>(files.size())));
  m_progress->setValue(0);
  const JobResult result = BackupFiles(m_app.MainFolder(), files, path, [this](int done, int) { m_progress->setValue(done); });
  switch (result.status) {
    case JobResult::ok:
    // With no files configured nothing was written, yet the run counts as finished: path and count
    // are stored, the failure text is shown and the dialog closes.
    case JobResult::noFiles:
      break;
    case JobResult::missingFile:
      Message(IDS_FILE_MISSING, {result.name}, caption, MB_OK | MB_ICONERROR);
      m_progress->setValue(0);
      return Stop(false);
    case JobResult::unsafeName:
      Message(IDS_UNSAFE_NAME, {result.name}, caption, MB_OK | MB_ICONERROR);
      m_progress->setValue(0);
      return Stop(false);
    // Takes archiveError and fileError. Only a source file's error gets its name in front, because
    // the message already names the archive.
    default: {
      std::string text = FormatText(LoadText(IDS_BACKUP_NOT_WRITTEN),
                                    {path, result.status == JobResult::fileError ? result.name + ": " + result.detail : result.detail});
      // The job fills a temporary file and renames it last, so an earlier archive is still whole
      // after a failure.
      if (result.keptPrevious) text += " " + LoadText(IDS_PREVIOUS_KEPT);
      ShowText(text, caption, MB_OK | MB_ICONERROR);
      m_progress->setValue(0);
      return Stop(false);
    }
  }
  SavrelSettings& settings = m_app.Settings();
  settings.path2 = path;
  settings.count = static_cast<int>(files.size());
  if (result.status == JobResult::ok) {
    if (Message(IDS_BACKUP_SUCCESS, {}, caption, MB_OK | MB_ICONINFORMATION) == IDOK) {
      m_progress->setValue(0);
      m_path->setText(Q(path));
    }
  } else {
    Message(IDS_BACKUP_FAIL, {}, caption, MB_OK | MB_ICONERROR);
  }
  accept();
}

void CSavrelDlg::ReportRestoreFailure(const JobResult& result, const std::string& archive) {
  const std::string caption = LoadText(IDS_CAPTION_RESTORE);
  constexpr unsigned kStyle = MB_OK | MB_ICONERROR;
  switch (result.status) {
    case JobResult::tooManyEntries:
      Message(IDS_TOO_MANY_ENTRIES, {std::to_string(result.count), std::to_string(m_app.Config().files.size())}, caption, kStyle);
      break;
    case JobResult::nameMismatch:
      // The index counts from 0 and the message from 1, so a mismatch in the first entry is
      // reported as 1. Archive entries are matched to the configured files by position.
      Message(IDS_NAME_MISMATCH, {std::to_string(result.index + 1), result.entryName, result.name}, caption, kStyle);
      break;
    case JobResult::unsafeName:
      Message(IDS_UNSAFE_NAME, {result.name}, caption, kStyle);
      break;
    case JobResult::tooLarge:
      Message(IDS_ARCHIVE_TOO_LARGE, {archive}, caption, kStyle);
      break;
    case JobResult::damaged:
      Message(IDS_ARCHIVE_DAMAGED, {archive, result.detail}, caption, kStyle);
      break;
    default:
      Message(IDS_FILE_NOT_RESTORED, {result.name, result.detail}, caption, kStyle);
      break;
  }
}

// Unlike OnBackup this accepts a relative path, and it does not add the default archive name,
// because the file must already exist. A successful restore leaves the remembered path and count
// as they were.
void CSavrelDlg::OnRestore() {
  WaitCursor wait;
  const std::string caption = LoadText(IDS_CAPTION_RESTORE);
  const std::string typed = m_path->text().toStdString();
  const std::string fileName = FileNameOf(typed);
  if (fileName.empty()) {
    Message(IDS_NO_FILE_NAME, {}, caption, MB_OK | MB_ICONERROR);
    return Stop(true);
  }
  std::string extension;
  if (ExtensionOf(fileName, extension) && extension != "bkf") {
    Message(IDS_BAD_FILE_NAME, {fileName}, caption, MB_OK | MB_ICONERROR);
    return Stop(true);
  }
  // A relative path is taken from the main folder, the tool's working folder.
  const std::string archive = !typed.empty() && typed.front() == '/' ? typed : m_app.MainFolder() + typed;
  if (!IsRegularFile(archive)) {
    Message(IDS_ARCHIVE_MISSING, {typed}, caption, MB_OK | MB_ICONERROR);
    m_progress->setValue(0);
    return Stop(true);
  }
  m_progress->setValue(0);
  // The first report comes only after the whole archive has been checked, so a rejected one does
  // not move the bar. The total counts the archive's entries, which may be fewer than the
  // configured files.
  const JobResult result = RestoreFiles(m_app.MainFolder(), m_app.Config().files, archive, [this](int done, int total) {
    m_progress->setRange(0, std::max(1, total));
    m_progress->setValue(done);
  });
  // An archive without entries gets the failure text further down and closes the dialog, as a
  // backup without files does.
  if (result.status != JobResult::ok && result.status != JobResult::noEntries) {
    ReportRestoreFailure(result, archive);
    m_progress->setValue(0);
    return Stop(false);
  }
  if (result.status == JobResult::ok) {
    if (Message(IDS_RESTORE_SUCCESS, {}, caption, MB_OK | MB_ICONINFORMATION) == IDOK) m_progress->setValue(0);
  } else {
    Message(IDS_RESTORE_FAIL, {}, caption, MB_OK | MB_ICONERROR);
  }
  m_progress->setValue(0);
  accept();
}

int RunMainDialog(CSavrelApp& app) {
  CSavrelDlg dialog(app);
  if (dialog.OnInitDialog()) dialog.exec();
  return 0;
}

}  // namespace savrel
