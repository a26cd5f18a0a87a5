/*
 * Declares a dialog that files a page's shortcut under a chosen folder, and a helper dialog that
 * only collects a folder name. The first runs the second and creates the folder itself.
 */
#pragma once

// The add-to-favourites dialog and its new-folder dialog, built in code from
// Hotvane's strings.

#include <QDialog>
#include <string>

#include "hotvane/shortcut.h"
#include "platform/export.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace hotvane {

class QZ_EXPORT CAddShortcutDlg : public QDialog {
 public:
  CAddShortcutDlg(QWidget* parent, const CShortcutTree& tree, const std::string& name, const std::string& url);

  void accept() override;

 private:
  void AddFolders(QTreeWidgetItem* parent, const CShortcutList& entries);
  QTreeWidgetItem* MakeItem(const std::string& name, const std::string& path);
  void OnNewFolder();

  // Kept as passed in; encoding and protocol guessing wait until accept() writes the file.
  std::string m_url;
  // The widgets are children of the dialog, so Qt deletes them with it.
  QLineEdit* m_name;
  QTreeWidget* m_folders;
  QPushButton* m_ok;
  QPushButton* m_newFolder;
};

class QZ_EXPORT CNewFolderDlg : public QDialog {
 public:
  explicit CNewFolderDlg(QWidget* parent);

  std::string Name() const;
  void accept() override;

 private:
  QLineEdit* m_name;
  QPushButton* m_ok;
};

}  // namespace hotvane
