#pragma once

// Dialog templates by name in a module's resources, beside its strings and
// bitmaps. A template builds the dialog's controls, each with its id; it
// reads its texts in the active language, as a module keeps one version of
// a dialog per language. An integer template id is the name "#<id>".

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog_items.h"
#include "platform/export.h"
#include "platform/string_table.h"

class QDialog;

namespace larkwin {

QZ_EXPORT std::string IntResourceName(unsigned id);

// A text of a template in its three languages, UTF-8.
struct DialogText {
  const char* english;
  const char* traditional;
  const char* simplified;

  QString In(platform::Language language) const {
    switch (language) {
      case platform::Language::TraditionalChinese:
        return QString::fromUtf8(traditional);
      case platform::Language::SimplifiedChinese:
        return QString::fromUtf8(simplified);
      default:
        return QString::fromUtf8(english);
    }
  }
};

// The texts of the OK and Cancel buttons of every dialog.
inline constexpr DialogText kOkText = {"OK", "確定", "确定"};
inline constexpr DialogText kCancelText = {"Cancel", "取消", "取消"};

// Places a control of a template at its rectangle with its id (0: none).
template <class W>
W* PlaceControl(W* control, int id, int left, int top, int width, int height) {
  control->setGeometry(left, top, width, height);
  if (id != 0) platform::SetDlgCtrlID(control, id);
  return control;
}

struct DialogTemplate {
  // Creates the controls inside `dialog`; `module` is the one the template
  // was found in.
  std::function<void(QDialog& dialog, platform::ModuleHandle module)> build;
  // The dialog's caption, known before it is built (a property page's tab).
  DialogText caption{};
};

// A null module means the program. A second registration replaces the first.
QZ_EXPORT void RegisterDialogTemplate(platform::ModuleHandle module, const std::string& name, DialogTemplate dialog);
QZ_EXPORT void UnregisterDialogTemplate(platform::ModuleHandle module, const std::string& name);

struct FoundTemplate {
  platform::ModuleHandle module = nullptr;
  std::shared_ptr<const DialogTemplate> dialog;  // null when none was found
};

// Looks in `start` first, then in the program's own resources.
QZ_EXPORT FoundTemplate FindDialogTemplate(platform::ModuleHandle start, const std::string& name);

// The names of every template registered in any module, sorted, each once.
QZ_EXPORT std::vector<std::string> RegisteredDialogTemplateNames();

}  // namespace larkwin
