#pragma once

// Command targets and the update of a command's user interface: before a menu
// item or tool bar button is shown, its target is asked whether the command
// is enabled and checked. A command nobody answers and nobody handles can be
// greyed.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "platform/export.h"
#include "platform/object.h"
#include "platform/win_types.h"

namespace platform {

class CCmdUI;
struct NMHDR;

// The notification codes a command target is called with.
inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -1;

class QZ_EXPORT CCmdTarget : public CObject {
  QZ_DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget() = default;
  virtual ~CCmdTarget() = default;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;

  // CN_COMMAND with a null `cmdUI` runs the command; CN_COMMAND with `probe`
  // set only asks whether a handler exists; CN_UPDATE_COMMAND_UI lets the
  // target answer into `cmdUI`. True when the target knew the command. The
  // base looks in the handlers registered below; a derived target may route
  // on to others when it does not know the command itself.
  virtual BOOL OnCmdMsg(UINT id, int code, CCmdUI* cmdUI, bool probe = false);

  // Handlers by command id; a second registration replaces the first.
  void OnCommand(UINT id, std::function<void()> handler);
  void OnUpdateCommand(UINT id, std::function<void(CCmdUI*)> updater);

  // A notification (WM_NOTIFY) from control `id`: the base runs the handler
  // registered for its id and code, which may set `result`. True when the
  // target knew it; routed on like commands.
  virtual BOOL OnNotifyMsg(UINT id, NMHDR* header, LRESULT* result);
  void OnNotify(UINT id, UINT code, std::function<void(NMHDR*, LRESULT*)> handler);

 private:
  std::unordered_map<UINT, std::function<void()>> m_commands;
  std::unordered_map<UINT, std::function<void(CCmdUI*)>> m_updaters;
  std::unordered_map<std::uint64_t, std::function<void(NMHDR*, LRESULT*)>> m_notifies;
};

// One item's state request. Interfaces (menu items, tool bar buttons)
// derive from it and apply the state in Enable, SetCheck and SetText.
class QZ_EXPORT CCmdUI {
 public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;

  virtual void Enable(BOOL on = TRUE);
  // 0 clear, 1 checked, 2 indeterminate.
  virtual void SetCheck(int check = 1);
  virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
  virtual void SetText(const std::string& text);

  // Asks `target` about the command; when it does not answer and
  // `disableIfNoHandler` is set, an item without a command handler is greyed.
  // True when the target answered.
  BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

  UINT m_nID = 0;
  UINT m_nIndex = 0;
  UINT m_nIndexMax = 0;
  bool m_bEnableChanged = false;  // Enable was called in this update
  bool m_bContinueRouting = false;

  // The last state given, for callers that read it back.
  bool m_enabled = true;
  int m_check = 0;
  std::string m_text;
  bool m_textSet = false;
};

}  // namespace platform
