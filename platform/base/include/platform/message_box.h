#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/bool.h"
#include "platform/export.h"

namespace platform {

// Message box styles and results, with the platform's numbers: callers compare
// results with these and store styles in their tables.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_TYPEMASK = 0xF;
inline constexpr unsigned MB_ICONSTOP = 0x10;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_ICONMASK = 0xF0;
inline constexpr unsigned MB_DEFBUTTON1 = 0x000;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;
inline constexpr unsigned MB_DEFMASK = 0xF00;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The buttons of a style, in the order they are shown.
QZ_EXPORT std::vector<int> MessageBoxButtons(unsigned style);
// The button that Enter presses for a style.
QZ_EXPORT int MessageBoxDefaultButton(unsigned style);

// Shows a message; returns the button pressed. Programs install a Qt dialog,
// tests a recorder; with nothing installed the text goes to standard error and
// the default button is returned.
using MessageBoxHandler = std::function<int(const std::string& text, const std::string& title, unsigned style)>;

QZ_EXPORT MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
QZ_EXPORT int ShowMessageBox(const std::string& text, unsigned style);

// The title of the application's message boxes.
QZ_EXPORT void SetApplicationTitle(std::string title);
QZ_EXPORT std::string ApplicationTitle();

// The sound of a message: 0 (MB_OK) the default beep, else an MB_ICON...
// style. Programs install the system's beep, tests a recorder; with nothing
// installed it is silent.
using MessageBeepHandler = std::function<void(unsigned type)>;

QZ_EXPORT MessageBeepHandler SetMessageBeepHandler(MessageBeepHandler handler);
QZ_EXPORT BOOL MessageBeep(unsigned type);

// Records every beep while it lives.
class QZ_EXPORT MessageBeepRecorder {
 public:
  MessageBeepRecorder();
  ~MessageBeepRecorder();
  MessageBeepRecorder(const MessageBeepRecorder&) = delete;
  MessageBeepRecorder& operator=(const MessageBeepRecorder&) = delete;

  const std::vector<unsigned>& Beeps() const { return m_beeps; }

 private:
  MessageBeepHandler m_previous;
  std::vector<unsigned> m_beeps;
};

// Records every message box shown while it lives and answers from a script
// (the default button when the script is used up).
class QZ_EXPORT MessageBoxRecorder {
 public:
  struct Shown {
    std::string text;
    std::string title;
    unsigned style;
  };

  MessageBoxRecorder();
  ~MessageBoxRecorder();
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  void Answer(int button) { m_answers.push_back(button); }
  const std::vector<Shown>& Messages() const { return m_shown; }
  void Clear() { m_shown.clear(); }

 private:
  MessageBoxHandler m_previous;
  std::vector<Shown> m_shown;
  std::vector<int> m_answers;
};

}  // namespace platform
