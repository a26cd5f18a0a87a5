/*
 * Moves values between the controls of a dialog and program variables. RunDataExchange makes a
 * CDataExchange and runs a function that calls the DDX and DDV routines in turn; one flag says
 * whether they read the controls or fill them. Preparing a control notes its id, so that a check
 * that fails can put the focus there. A refused value shows a message and throws, which ends the
 * whole exchange with FALSE, while variables stored before it keep their new values.
 */
#include "platform/data_exchange.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtGlobal>
#include <charconv>
#include <limits>
#include <optional>
#include <vector>

#include "platform/decimal_text.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/platform_strings.h"
#include "platform/widget_window.h"

namespace platform {
namespace {

// Thrown by Fail, caught by RunDataExchange only.
struct ExchangeFailed {};

// The box comes first, so the focus moves once it is closed. Fail throws, so code after a Refuse
// may count on a good value.
[[noreturn]] void Refuse(CDataExchange* pDX, unsigned prompt, const std::string& first = {},
                         const std::string& second = {}) {
  ShowMessageBox(FormatPrompt(prompt, first, second), MB_OK | MB_ICONEXCLAMATION);
  pDX->Fail();
}

QWidget* LastControl(const CDataExchange* pDX) {
  return pDX->m_idLastControl != 0 ? FindDlgItem(pDX->m_pDlgWnd, pDX->m_idLastControl) : nullptr;
}

// Counts the bytes that do not continue a UTF-8 character, so the three bytes of "né" make two
// characters.
std::size_t CharacterCount(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

// The signed integer of a field, or Fail with the prompt.
std::int64_t ReadInteger(CDataExchange* pDX, QWidget* control, std::int64_t min, std::int64_t max, unsigned prompt) {
  const std::optional<std::int64_t> value = ParseInteger(GetItemText(control));
  // The range is tested in 64 bits before the caller narrows the value: 3000000000 is refused for
  // an int instead of wrapping.
  if (!value || *value < min || *value > max) Refuse(pDX, prompt);
  return *value;
}

// The radio buttons of the group that starts with `first`.
std::vector<QAbstractButton*> RadioGroup(QAbstractButton* first) {
  std::vector<QAbstractButton*> group;
  if (QButtonGroup* buttons = first->group()) {
    const QList<QAbstractButton*> all = buttons->buttons();
    for (qsizetype i = all.indexOf(first); i >= 0 && i < all.size(); ++i) group.push_back(all[i]);
    return group;
  }
  bool started = false;
  // Without a button group the siblings are taken in child order from the first on; other widgets
  // between them are passed over and do not end the group.
  for (QObject* child : first->parent() != nullptr ? first->parent()->children() : QObjectList{first}) {
    started = started || child == first;
    if (!started) continue;
    if (auto* radio = qobject_cast<QRadioButton*>(child)) group.push_back(radio);
  }
  return group;
}

}  // namespace

CDataExchange::CDataExchange(QWidget* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

QWidget* CDataExchange::PrepareCtrl(int id) {
  QWidget* control = FindDlgItem(m_pDlgWnd, id);
  if (control == nullptr) {
    qWarning("data exchange: the dialog has no control %d", id);
    return nullptr;
  }
  m_idLastControl = id;
  m_bEditLastControl = FALSE;
  return control;
}

QWidget* CDataExchange::PrepareEditCtrl(int id) {
  QWidget* control = PrepareCtrl(id);
  // Set after PrepareCtrl, which clears the flag.
  if (control != nullptr) m_bEditLastControl = TRUE;
  return control;
}

void CDataExchange::Fail() {
  if (QWidget* control = LastControl(this)) {
    if (m_bEditLastControl)
      SetEditFocus(control);
    else
      control->setFocus(Qt::OtherFocusReason);
  }
  throw ExchangeFailed{};
}

// Only the exchange's own exception is turned into FALSE; others pass through to the caller.
BOOL RunDataExchange(QWidget* dialog, BOOL saveAndValidate, const std::function<void(CDataExchange*)>& exchange) {
  CDataExchange dx(dialog, saveAndValidate);
  try {
    exchange(&dx);
  } catch (const ExchangeFailed&) {
    return FALSE;
  }
  return TRUE;
}

void DDX_Text(CDataExchange* pDX, int id, std::string& value) {
  QWidget* control = pDX->PrepareEditCtrl(id);
  if (control == nullptr) return;
  if (pDX->m_bSaveAndValidate)
    value = GetItemText(control);
  else
    SetItemText(control, value);
}

void DDX_Text(CDataExchange* pDX, int id, int& value) {
  QWidget* control = pDX->PrepareEditCtrl(id);
  if (control == nullptr) return;
  if (pDX->m_bSaveAndValidate)
    value = static_cast<int>(ReadInteger(pDX, control, std::numeric_limits<int>::min(),
                                         std::numeric_limits<int>::max(), AFX_IDP_PARSE_INT));
  else
    SetItemText(control, std::to_string(value));
}

void DDX_Text(CDataExchange* pDX, int id, unsigned& value) {
  QWidget* control = pDX->PrepareEditCtrl(id);
  if (control == nullptr) return;
  if (pDX->m_bSaveAndValidate)
    value = static_cast<unsigned>(ReadInteger(pDX, control, 0, std::numeric_limits<unsigned>::max(),
                                              AFX_IDP_PARSE_UINT));
  else
    SetItemText(control, std::to_string(value));
}

void DDX_Text(CDataExchange* pDX, int id, double& value) {
  QWidget* control = pDX->PrepareEditCtrl(id);
  if (control == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    double number = 0;
    // Parsed into a local, so the variable keeps its old value when the text is refused.
    if (!ParseNumber(GetItemText(control), &number)) Refuse(pDX, AFX_IDP_PARSE_REAL);
    value = number;
  } else {
    // 15 significant digits, the most a double keeps through a decimal text.
    char text[32];
    // The general format drops needless digits: 0.1 shows as 0.1 and a third as 0.333333333333333.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    SetItemText(control, std::string(text, result.ptr));
  }
}

void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int count) {
  if (pDX->m_bSaveAndValidate) {
    if (CharacterCount(value) > static_cast<std::size_t>(std::max(count, 0)))
      Refuse(pDX, AFX_IDP_PARSE_STRING_SIZE, std::to_string(count));
    return;
  }
  // When the dialog is filled, the limit goes to the control prepared last, so the call must
  // follow that field's DDX_Text. A combo box without an edit field gets no limit.
  QWidget* control = LastControl(pDX);
  auto* edit = qobject_cast<QLineEdit*>(control);
  if (auto* combo = qobject_cast<QComboBox*>(control)) edit = combo->lineEdit();
  if (edit != nullptr) edit->setMaxLength(std::max(count, 0));
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int min, int max) {
  if (pDX->m_bSaveAndValidate && (value < min || value > max))
    Refuse(pDX, AFX_IDP_PARSE_INT_RANGE, std::to_string(min), std::to_string(max));
}

void DDX_Check(CDataExchange* pDX, int id, int& value) {
  auto* button = qobject_cast<QAbstractButton*>(pDX->PrepareCtrl(id));
  if (button == nullptr) return;
  auto* box = qobject_cast<QCheckBox*>(button);
  if (pDX->m_bSaveAndValidate) {
    // A check box gives 0, 1 or 2, with 1 for partly checked; other buttons give 0 or 1.
    value = box != nullptr ? static_cast<int>(box->checkState()) : (button->isChecked() ? 1 : 0);
    return;
  }
  // A value outside 0 to 2 counts as unchecked.
  const int state = value >= 0 && value <= 2 ? value : 0;
  if (box != nullptr)
    box->setCheckState(static_cast<Qt::CheckState>(state));
  else
    button->setChecked(state != 0);
}

void DDX_Radio(CDataExchange* pDX, int id, int& value) {
  auto* first = qobject_cast<QAbstractButton*>(pDX->PrepareCtrl(id));
  if (first == nullptr) return;
  const std::vector<QAbstractButton*> group = RadioGroup(first);
  if (pDX->m_bSaveAndValidate) {
    // The value stays -1 when no button of the group is checked.
    value = -1;
    for (std::size_t i = 0; i < group.size(); ++i)
      if (group[i]->isChecked()) {
        value = static_cast<int>(i);
        break;
      }
    return;
  }
  for (std::size_t i = 0; i < group.size(); ++i) {
    // An exclusive button cannot be cleared while it is the checked one.
    const bool exclusive = group[i]->autoExclusive();
    // Both kinds of exclusiveness are lifted for one change and put back after it. Otherwise a
    // value of -1 could not clear the group, as the checked button would refuse.
    group[i]->setAutoExclusive(false);
    QButtonGroup* buttons = group[i]->group();
    const bool groupExclusive = buttons != nullptr && buttons->exclusive();
    if (buttons != nullptr) buttons->setExclusive(false);
    group[i]->setChecked(static_cast<int>(i) == value);
    if (buttons != nullptr) buttons->setExclusive(groupExclusive);
    group[i]->setAutoExclusive(exclusive);
  }
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index) {
  auto* combo = qobject_cast<QComboBox*>(pDX->PrepareCtrl(id));
  if (combo == nullptr) return;
  if (pDX->m_bSaveAndValidate)
    index = combo->currentIndex();
  else
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  // A control that already has its window is left alone, so running the exchange again does not
  // attach it twice.
  if (control.GetSafeHwnd() != 0) return;
  QWidget* widget = pDX->PrepareCtrl(id);
  if (widget != nullptr) control.Attach(HandleOf(widget));
}

}  // namespace platform
