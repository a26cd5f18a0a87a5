/*
 * Sends command, update and notification messages to handlers kept in maps, where registering an
 * id again replaces the handler. DoUpdate asks a target to update one item; when no updater
 * answers, it may look for a command handler instead and enable the item by the result.
 */
#include "platform/cmd_ui.h"

#include "platform/notify.h"

namespace platform {

QZ_IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, CCmdUI* cmdUI, bool probe) {
  if (code == CN_UPDATE_COMMAND_UI) {
    auto it = m_updaters.find(id);
    if (it == m_updaters.end() || !cmdUI) return FALSE;
    it->second(cmdUI);
    return TRUE;
  }
  if (code != CN_COMMAND) return FALSE;
  auto it = m_commands.find(id);
  if (it == m_commands.end()) return FALSE;
  if (!probe) it->second();
  return TRUE;
}

void CCmdTarget::OnCommand(UINT id, std::function<void()> handler) { m_commands[id] = std::move(handler); }

void CCmdTarget::OnUpdateCommand(UINT id, std::function<void(CCmdUI*)> updater) {
  m_updaters[id] = std::move(updater);
}

BOOL CCmdTarget::OnNotifyMsg(UINT id, NMHDR* header, LRESULT* result) {
  if (!header) return FALSE;
  // The id fills the upper 32 bits and the code the lower, so one key holds both.
  auto it = m_notifies.find((std::uint64_t{id} << 32) | header->code);
  if (it == m_notifies.end()) return FALSE;
  LRESULT ignored = 0;
  it->second(header, result ? result : &ignored);
  return TRUE;
}

void CCmdTarget::OnNotify(UINT id, UINT code, std::function<void(NMHDR*, LRESULT*)> handler) {
  m_notifies[(std::uint64_t{id} << 32) | code] = std::move(handler);
}

void CCmdUI::Enable(BOOL on) {
  m_enabled = on != FALSE;
  m_bEnableChanged = true;
}

void CCmdUI::SetCheck(int check) { m_check = check; }

void CCmdUI::SetText(const std::string& text) {
  m_text = text;
  m_textSet = true;
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
  if (m_nID == 0) return TRUE;  // separators have nothing to update
  m_bEnableChanged = false;
  const BOOL answered = target ? target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this) : FALSE;
  // A probe finds the command handler without running it, so an item without an updater is enabled
  // just when its command has a handler.
  if (!answered && disableIfNoHandler && !m_bEnableChanged) {
    const BOOL handled = target ? target->OnCmdMsg(m_nID, CN_COMMAND, nullptr, true) : FALSE;
    Enable(handled);
  }
  return answered;
}

}  // namespace platform
