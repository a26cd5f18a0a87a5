/*
 * Routes message boxes and beeps to handlers that can be swapped at run time. The handlers and the
 * title share one mutex, held only to copy or swap them and not while a handler runs. The
 * recorders install themselves as handlers when constructed and put the previous ones back when
 * destroyed, so nested recorders must end in reverse order.
 */
#include "platform/message_box.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;
MessageBoxHandler g_handler;
std::string g_title = "Qel";
MessageBeepHandler g_beep;

}  // namespace

std::vector<int> MessageBoxButtons(unsigned style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

int MessageBoxDefaultButton(unsigned style) {
  std::vector<int> buttons = MessageBoxButtons(style);
  // The default button's index starts at bit 8: 0x100 gives index 1, which is IDNO for a yes/no
  // box. An index past the last button falls back to the first.
  std::size_t index = (style & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard lock(g_mutex);
  std::swap(g_handler, handler);
  return handler;
}

int ShowMessageBox(const std::string& text, unsigned style) {
  MessageBoxHandler handler;
  std::string title;
  {
    // Copied out so that the handler runs unlocked and may itself call these functions; the mutex
    // is not recursive.
    std::lock_guard lock(g_mutex);
    handler = g_handler;
    title = g_title;
  }
  if (handler) return handler(text, title, style);
  std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
  return MessageBoxDefaultButton(style);
}

void SetApplicationTitle(std::string title) {
  std::lock_guard lock(g_mutex);
  g_title = std::move(title);
}

std::string ApplicationTitle() {
  std::lock_guard lock(g_mutex);
  return g_title;
}

MessageBeepHandler SetMessageBeepHandler(MessageBeepHandler handler) {
  std::lock_guard lock(g_mutex);
  std::swap(g_beep, handler);
  return handler;
}

BOOL MessageBeep(unsigned type) {
  MessageBeepHandler handler;
  {
    std::lock_guard lock(g_mutex);
    handler = g_beep;
  }
  if (handler) handler(type);
  return TRUE;
}

MessageBeepRecorder::MessageBeepRecorder() {
  m_previous = SetMessageBeepHandler([this](unsigned type) { m_beeps.push_back(type); });
}

MessageBeepRecorder::~MessageBeepRecorder() { SetMessageBeepHandler(std::move(m_previous)); }

MessageBoxRecorder::MessageBoxRecorder() {
  m_previous = SetMessageBoxHandler([this](const std::string& text, const std::string& title, unsigned style) {
    m_shown.push_back({text, title, style});
    // Queued answers are used up in order, one per box; after that each box gets its default
    // button.
    if (m_answers.empty()) return MessageBoxDefaultButton(style);
    int answer = m_answers.front();
    m_answers.erase(m_answers.begin());
    return answer;
  });
}

MessageBoxRecorder::~MessageBoxRecorder() { SetMessageBoxHandler(std::move(m_previous)); }

}  // namespace platform
