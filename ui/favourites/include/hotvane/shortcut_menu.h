#pragma once

#include <QPointer>
#include <QMenu>

// The object behind a favourites handle: the tree, the host's menu with the
// favourites in it, and the hidden window that hears of changes.

#include <functional>
#include <memory>
#include <vector>

#include "hotvane/shortcut.h"
#include "platform/export.h"
#include "platform/string_table.h"
#include "platform/window_messages.h"

class QMenu;
class QAction;

namespace hotvane {

class CShortcutMenu;

// Builds the favourites items into a menu and takes them out again; the
// host's own actions are left alone. Submenus are ours and destroyed.
class QZ_EXPORT CShortcutPopupMenu {
 public:
  CShortcutPopupMenu(QMenu* menu, bool hostMenu);
  ~CShortcutPopupMenu();
  CShortcutPopupMenu(const CShortcutPopupMenu&) = delete;
  CShortcutPopupMenu& operator=(const CShortcutPopupMenu&) = delete;

  QMenu* Menu() const { return m_menu; }
  // Appends the entries after the menu's items; ids run depth-first from `nextId`.
  void Fill(const CShortcutList& entries, unsigned& nextId);
  void RemoveFavourites();
  // The entry of the favourites command `id`, in this menu or its submenus.
  const CShortcut* Find(unsigned id) const;
  // The host's menu goes back to it untouched by us.
  QMenu* Detach();

 private:
  QAction* MakeAction(const CShortcut& entry);

  // Null once the menu is gone: a host may delete its menu before closing us.
  QPointer<QMenu> m_menu;
  bool m_hostMenu;
  std::vector<std::unique_ptr<CShortcutPopupMenu>> m_subMenus;
};

class QZ_EXPORT CShortcutWnd : public platform::MessageWindow {
 public:
  CShortcutWnd() = default;
  ~CShortcutWnd() override { DestroyHandle(); }
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

  // Rebuilds when a change is pending and rebuilds are allowed.
  void SetRebuildAllowed(bool allowed);

  CShortcutMenu* m_owner = nullptr;
  bool m_rebuildAllowed = true;
  bool m_rebuildPending = false;
  // Tests hear of each notification.
  std::function<void()> m_onNotified;

 private:
  void RebuildIfDue();
};

class QZ_EXPORT CShortcutMenu {
 public:
  CShortcutMenu() = default;
  ~CShortcutMenu();
  CShortcutMenu(const CShortcutMenu&) = delete;
  CShortcutMenu& operator=(const CShortcutMenu&) = delete;

  bool Open(QMenu* menu, unsigned firstId);
  void Rebuild();
  int Rebuilds() const { return m_rebuilds; }
  // Tests hear of each rebuild.
  std::function<void()> m_onRebuilt;

  CShortcutWnd m_wnd;
  CShortcutTree m_tree;
  std::unique_ptr<CShortcutPopupMenu> m_menu;
  unsigned m_firstId = 0;
  unsigned m_nextId = 0;
  platform::ModuleHandle m_moduleState = nullptr;

 private:
  void Build();
  int m_rebuilds = 0;
};

// Hotvane's own strings and dialogs.
QZ_EXPORT platform::ModuleHandle HotvaneResources();

}  // namespace hotvane
