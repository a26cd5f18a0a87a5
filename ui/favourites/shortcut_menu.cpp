// The favourites in the host's menu, and their rebuild on a change.

#include "hotvane/shortcut_menu.h"

#include <QAction>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>

#include "hotvane/hotvane.h"

namespace hotvane {
namespace {

// Marks our actions apart from the host's and carries their entry.
constexpr char kEntryProperty[] = "qzscShortcut";
constexpr int kMaxTextWidth = 300;

// Null means the action belongs to the host. The pointer leads into the tree and holds only until
// the next load frees the entries, so the actions have to be removed before that.
const CShortcut* EntryOf(const QAction* action) {
  const QVariant entry = action->property(kEntryProperty);
  return entry.isValid() ? reinterpret_cast<const CShortcut*>(entry.value<quintptr>()) : nullptr;
}

QIcon IconOf(const CShortcut& entry) {
  static QFileIconProvider provider;
  return provider.icon(QFileInfo(QString::fromStdString(entry.m_path)));
}

// The name on one line, cut with an ellipsis, "&" shown as it is.
QString MenuText(const QMenu& menu, const CShortcut& entry) {
  const QString name = QString::fromStdString(entry.m_name);
  QString text = QFontMetrics(menu.font()).elidedText(name, Qt::ElideRight, kMaxTextWidth);
  // The doubling comes after the cut, so the width is measured on the text as shown and no "&&"
  // pair can be split. "Q&A" becomes "Q&&A", which Qt draws as "Q&A" instead of taking the "&" as
  // a mnemonic mark.
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

CShortcutPopupMenu::CShortcutPopupMenu(QMenu* menu, bool hostMenu) : m_menu(menu), m_hostMenu(hostMenu) {}

CShortcutPopupMenu::~CShortcutPopupMenu() {
  RemoveFavourites();
  // Only the submenus made in Fill are owned; the host's menu is left to the host.
  if (!m_hostMenu) delete m_menu;
}

QAction* CShortcutPopupMenu::MakeAction(const CShortcut& entry) {
  auto* action = new QAction(MenuText(*m_menu, entry), m_menu);
  action->setIcon(IconOf(entry));
  action->setProperty(kEntryProperty, QVariant::fromValue(reinterpret_cast<quintptr>(&entry)));
  return action;
}

// Ids are given depth first through the shared `nextId`. With 5000 to start and News[Daily], Zeta,
// Daily gets 5000 and Zeta 5001; the folder itself takes no id.
void CShortcutPopupMenu::Fill(const CShortcutList& entries, unsigned& nextId) {
  for (const auto& entry : entries) {
    if (!entry->IsFolder()) {
      QAction* action = MakeAction(*entry);
      action->setData(nextId++);
      m_menu->addAction(action);
      continue;
    }
    auto sub = std::make_unique<CShortcutPopupMenu>(new QMenu(m_menu), false);
    QAction* action = sub->m_menu->menuAction();
    action->setText(MenuText(*m_menu, *entry));
    action->setIcon(IconOf(*entry));
    action->setProperty(kEntryProperty, QVariant::fromValue(reinterpret_cast<quintptr>(entry.get())));
    m_menu->addAction(action);
    sub->Fill(entry->m_children, nextId);
    m_subMenus.push_back(std::move(sub));
  }
}

void CShortcutPopupMenu::RemoveFavourites() {
  if (!m_menu) return;
  const QList<QAction*> actions = m_menu->actions();
  // The list is a copy, so taking actions out of the menu does not disturb the walk.
  for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
    QAction* action = *it;
    if (!EntryOf(action)) continue;  // the host's own
    m_menu->removeAction(action);
    // A submenu's action belongs to its QMenu and goes with it below; deleting it here would free
    // it twice.
    if (!action->menu()) delete action;
  }
  m_subMenus.clear();  // deletes the submenus with their actions
}

const CShortcut* CShortcutPopupMenu::Find(unsigned id) const {
  if (!m_menu) return nullptr;
  for (const QAction* action : m_menu->actions()) {
    const CShortcut* entry = EntryOf(action);
    // Folders are passed over because their actions carry no data, which reads as 0 and would
    // match an id of 0.
    if (entry && !entry->IsFolder() && action->data().toUInt() == id) return entry;
  }
  for (const auto& sub : m_subMenus) {
    if (const CShortcut* entry = sub->Find(id)) return entry;
  }
  return nullptr;
}

QMenu* CShortcutPopupMenu::Detach() {
  RemoveFavourites();
  QMenu* menu = m_menu;
  m_menu = nullptr;
  return menu;
}

platform::LRESULT CShortcutWnd::WindowProc(platform::UINT message, platform::WPARAM, platform::LPARAM) {
  if (message != WM_FAVORITESCHANGED) return 0;
  // The flag outlasts a forbidden period, so any number of messages in it end in one rebuild when
  // SetRebuildAllowed(true) comes.
  m_rebuildPending = true;
  if (m_onNotified) m_onNotified();
  RebuildIfDue();
  return 0;
}

void CShortcutWnd::SetRebuildAllowed(bool allowed) {
  m_rebuildAllowed = allowed;
  RebuildIfDue();
}

void CShortcutWnd::RebuildIfDue() {
  if (!m_rebuildPending || !m_rebuildAllowed || !m_owner) return;
  // Cleared before the rebuild, so that a change reported during it is kept for another.
  m_rebuildPending = false;
  m_owner->Rebuild();
}

CShortcutMenu::~CShortcutMenu() {
  // The window lets go of this object first, so no message can start a rebuild on a half-destroyed
  // menu. The actions go before the tree, as they point into it.
  m_wnd.m_owner = nullptr;
  if (m_menu) m_menu->Detach();
  m_menu.reset();
  m_tree.Stop();
}

bool CShortcutMenu::Open(QMenu* menu, unsigned firstId) {
  m_moduleState = platform::CurrentResourceModule();
  if (!m_tree.Start(m_wnd.GetSafeHwnd())) return false;
  if (menu) {
    m_firstId = m_nextId = firstId;
    platform::ScopedResourceModule state(m_moduleState);
    m_menu = std::make_unique<CShortcutPopupMenu>(menu, true);
    Build();
  }
  m_wnd.m_owner = this;
  return true;
}

void CShortcutMenu::Build() {
  m_nextId = m_firstId;
  if (m_menu && m_tree.Root()) m_menu->Fill(m_tree.Root()->m_children, m_nextId);
}

void CShortcutMenu::Rebuild() {
  platform::ScopedResourceModule state(m_moduleState);
  // Load frees the entries the actions point to, so the actions must be gone by then.
  if (m_menu) m_menu->RemoveFavourites();
  m_tree.Load();  // a failed load leaves what was read; the menu shows it
  Build();
  ++m_rebuilds;
  if (m_onRebuilt) m_onRebuilt();
}

}  // namespace hotvane
