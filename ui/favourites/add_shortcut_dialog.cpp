/*
 * Builds two modal dialogs: one takes a name and a folder for a page and writes the shortcut
 * there, the other asks for the name of a new folder. The constructor fills the folder list once
 * from the loaded tree; from then on each item carries its own path, and both writing and folder
 * creation work from the selected item. Typed names pass through NameFromTitle before they become
 * part of a path. When a step fails, the user gets a message and the add dialog stays open for
 * another try.
 */
#include "hotvane/add_shortcut_dialog.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>

#include "hotvane/resource.h"
#include "hotvane/shortcut_menu.h"
#include "platform/dialog_items.h"
#include "platform/disk_file.h"
#include "platform/message_box.h"
#include "platform/paths.h"

namespace hotvane {
namespace {

// Holds the folder's full path on each item, since the visible text is only a name and cannot
// locate the folder.
constexpr int kPathRole = Qt::UserRole;
// Counted in UTF-16 units, not bytes, so NameFromTitle may still cut: 128 Chinese characters take
// 384 bytes in UTF-8 and are cut to 85 characters, 255 bytes.
constexpr int kMaxFolderNameChars = 128;

QString Text(unsigned id) { return QString::fromStdString(HotvaneResources()->LoadString(id)); }

void Warn(unsigned id) {
  platform::ShowMessageBox(HotvaneResources()->LoadString(id), platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

QPushButton* Button(QDialog* dialog, unsigned text, int id) {
  auto* button = new QPushButton(Text(text), dialog);
  platform::SetDlgCtrlID(button, id);
  return button;
}

// The name's file lands in the folder itself, not beside or below it.
bool LandsIn(const std::string& folder, const std::string& path) {
  // Compares path text without touching the disk: for folder /fav, /fav/a.url has the parent /fav
  // and passes, while /fav/x/a.url has the parent /fav/x and fails.
  return std::filesystem::path(path).parent_path() == std::filesystem::path(folder);
}

}  // namespace

CAddShortcutDlg::CAddShortcutDlg(QWidget* parent, const CShortcutTree& tree, const std::string& name,
                                 const std::string& url)
    : QDialog(parent), m_url(url) {
  setObjectName(QStringLiteral("AddShortcut"));
  setWindowTitle(Text(IDS_ADD_SHORTCUT_TITLE));
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(Text(IDS_NAME_LABEL), this), 0, 0);
  m_name = new QLineEdit(QString::fromStdString(name), this);
  platform::SetDlgCtrlID(m_name, IDC_NAME);
  layout->addWidget(m_name, 0, 1);
  layout->addWidget(new QLabel(Text(IDS_FOLDER_LABEL), this), 1, 0, Qt::AlignTop);
  m_folders = new QTreeWidget(this);
  m_folders->setHeaderHidden(true);
  m_folders->setMinimumSize(260, 180);
  platform::SetDlgCtrlID(m_folders, IDC_FOLDERS);
  layout->addWidget(m_folders, 1, 1);

  auto* buttons = new QVBoxLayout;
  m_ok = Button(this, IDS_OK, platform::IDOK);
  m_ok->setDefault(true);
  QPushButton* cancel = Button(this, IDS_CANCEL, platform::IDCANCEL);
  m_newFolder = Button(this, IDS_NEW_FOLDER_BUTTON, IDC_NEW_FOLDER);
  buttons->addWidget(m_ok);
  buttons->addWidget(cancel);
  buttons->addWidget(m_newFolder);
  buttons->addStretch();
  layout->addLayout(buttons, 0, 2, 2, 1);

  // Without a root the list stays empty, and accept() then returns without writing.
  if (const CShortcut* root = tree.Root()) {
    QTreeWidgetItem* rootItem = MakeItem(root->m_name, root->m_path);
    m_folders->addTopLevelItem(rootItem);
    AddFolders(rootItem, root->m_children);
    rootItem->setExpanded(true);
  }
  m_newFolder->setEnabled(false);
  // Set by hand because the connection below reports only later changes, and the name may come
  // prefilled.
  m_ok->setEnabled(!m_name->text().isEmpty());
  connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) { m_ok->setEnabled(!text.isEmpty()); });
  connect(m_folders, &QTreeWidget::itemSelectionChanged, this,
          [this] { m_newFolder->setEnabled(!m_folders->selectedItems().isEmpty()); });
  connect(m_ok, &QPushButton::clicked, this, &CAddShortcutDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CAddShortcutDlg::reject);
  connect(m_newFolder, &QPushButton::clicked, this, &CAddShortcutDlg::OnNewFolder);
}

QTreeWidgetItem* CAddShortcutDlg::MakeItem(const std::string& name, const std::string& path) {
  // Built on the first call, when a dialog and so the application object exist, then shared by
  // later items.
  static QFileIconProvider provider;
  auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(name)});
  item->setIcon(0, provider.icon(QFileInfo(QString::fromStdString(path))));
  item->setData(0, kPathRole, QString::fromStdString(path));
  return item;
}

// Recurses depth-first and skips shortcuts, so the list shows the folder hierarchy alone, in the
// tree's order.
void CAddShortcutDlg::AddFolders(QTreeWidgetItem* parent, const CShortcutList& entries) {
  for (const auto& entry : entries) {
    if (!entry->IsFolder()) continue;
    QTreeWidgetItem* item = MakeItem(entry->m_name, entry->m_path);
    parent->addChild(item);
    AddFolders(item, entry->m_children);
  }
}

void CAddShortcutDlg::accept() {
  // The OK button only rules out empty text. A name such as "..." still arrives here and comes
  // back empty, while "a/b." becomes "a_b.url".
  const std::string fileName = NameFromTitle(m_name->text().toStdString(), ".url");
  if (fileName.empty()) {
    Warn(IDS_ENTER_PAGE_NAME);
    return;
  }
  const QList<QTreeWidgetItem*> selected = m_folders->selectedItems();
  // With no selection the shortcut goes into the root folder, the list's only top-level item.
  QTreeWidgetItem* target = selected.isEmpty() ? m_folders->topLevelItem(0) : selected.front();
  if (!target) return;
  const std::string folder = target->data(0, kPathRole).toString().toStdString();
  const std::string path = platform::JoinPath(folder, fileName);
  // The folder check must come first: the short circuit keeps a path outside the chosen folder
  // from being written.
  if (!LandsIn(folder, path) || !WriteInternetShortcut(path, m_url)) {
    Warn(IDS_CANNOT_ADD);
    return;
  }
  // Reached only after a successful write, so an Accepted result means that the shortcut was
  // written.
  QDialog::accept();
}

void CAddShortcutDlg::OnNewFolder() {
  const QList<QTreeWidgetItem*> selected = m_folders->selectedItems();
  if (selected.isEmpty()) return;
  QTreeWidgetItem* parent = selected.front();
  CNewFolderDlg dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string name = NameFromTitle(dialog.Name());
  const std::string folder = parent->data(0, kPathRole).toString().toStdString();
  const std::string path = platform::JoinPath(folder, name);
  bool made = !name.empty() && LandsIn(folder, path);
  if (made) {
    try {
      platform::FileSystem& fileSystem = platform::CurrentFileSystem();
      // An existing entry of that name counts as a failure; the user is not told that an old
      // folder was newly made.
      made = !fileSystem.Status(path);
      if (made) fileSystem.CreateFolders(path);
    } catch (...) {
      // Turns a file system exception into the ordinary failure message, so that it does not
      // travel through Qt's signal dispatch.
      made = false;
    }
  }
  if (!made) {
    Warn(IDS_CANNOT_CREATE_FOLDER);
    return;
  }
  // Only the dialog's list gains the item, not the CShortcutTree. The selection stays on the
  // parent, so the new folder must be selected before it can receive the shortcut.
  parent->addChild(MakeItem(name, path));
  parent->setExpanded(!parent->isExpanded());
  parent->setExpanded(!parent->isExpanded());
}

CNewFolderDlg::CNewFolderDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("NewFolder"));
  setWindowTitle(Text(IDS_NEW_FOLDER_TITLE));
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(Text(IDS_FOLDER_NAME_LABEL), this), 0, 0, 1, 3);
  m_name = new QLineEdit(this);
  m_name->setMaxLength(kMaxFolderNameChars);
  m_name->setMinimumWidth(240);
  platform::SetDlgCtrlID(m_name, IDC_NAME);
  layout->addWidget(m_name, 1, 0, 1, 3);
  m_ok = Button(this, IDS_OK, platform::IDOK);
  m_ok->setDefault(true);
  m_ok->setEnabled(false);
  QPushButton* cancel = Button(this, IDS_CANCEL, platform::IDCANCEL);
  layout->setColumnStretch(0, 1);
  layout->addWidget(m_ok, 2, 1);
  layout->addWidget(cancel, 2, 2);
  connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) { m_ok->setEnabled(!text.isEmpty()); });
  connect(m_ok, &QPushButton::clicked, this, &CNewFolderDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CNewFolderDlg::reject);
}

// Returns the raw text; OnNewFolder cleans it again before building a path.
std::string CNewFolderDlg::Name() const { return m_name->text().toStdString(); }

void CNewFolderDlg::accept() {
  // Runs the same cleaning as OnNewFolder, so a name of only blanks or dots is refused while the
  // user can still correct it.
  if (NameFromTitle(Name()).empty()) {
    Warn(IDS_ENTER_FOLDER_NAME);
    return;
  }
  QDialog::accept();
}

}  // namespace hotvane
