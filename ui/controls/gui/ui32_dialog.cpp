/*
 * Reads an integer from a dialog field, explains a refusal to the user, and converts between
 * pixels and tab stops. ReadInt only classifies the text and stores the number on success.
 * ui32GetDlgItemInt turns that class into a return value, a message and the focus.
 */
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "cormist/da32.h"
#include "larkwin/ui32.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "swatchel32/swatchel32.h"

namespace {

constexpr std::size_t kFieldChars = 127;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Typing is a lone sign that may still become a number: the read fails, but without a message even
// when reporting is on.
enum class IntRead { Ok, Typing, Invalid, OutOfRange };

IntRead ReadInt(std::string text, int min, int max, bool strictSign, int* value) {
  if (text.size() > kFieldChars) text.resize(kFieldChars);
  std::size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  const std::string field = text.substr(start);
  if (field.empty()) return IntRead::Invalid;
  if (!strictSign && (field == "+" || (field == "-" && min < 0))) return IntRead::Typing;

  // strtol sets errno on overflow but does not clear it, so an old ERANGE would spoil the check
  // below.
  errno = 0;
  char* end = nullptr;
  const long number = std::strtol(field.c_str(), &end, 10);
  if (end == field.c_str()) return IntRead::Invalid;
  for (const char* rest = end; *rest; ++rest)
    if (!IsBlank(*rest)) return IntRead::Invalid;
  // A zero has to start with the digit itself: 0 and 00 pass, +0 and -0 do not.
  if (number == 0 && field[0] != '0') return IntRead::Invalid;
  const bool checked = min <= max;
  // A number beyond an int is beyond any range; without a range it is no int at all.
  if (errno == ERANGE || number < INT_MIN || number > INT_MAX) return checked ? IntRead::OutOfRange : IntRead::Invalid;
  if (checked && (number < min || number > max)) return IntRead::OutOfRange;
  if (value) *value = static_cast<int>(number);
  return IntRead::Ok;
}

}  // namespace

BOOL ui32InitSwatchel32(platform::ModuleHandle instance) { return InitSwatchel32(instance); }

BOOL ui32GetDlgItemInt(platform::CWnd* dialog, int id, int* value, int min, int max, BOOL report, BOOL strictSign) {
  QWidget* control = dialog ? dialog->GetDlgItem(id) : nullptr;
  const IntRead read = ReadInt(platform::GetItemText(control), min, max, strictSign != FALSE, value);
  if (read == IntRead::Ok) return TRUE;
  if (read == IntRead::Typing || !report) return FALSE;
  if (read == IntRead::Invalid) {
    da32ShowMessage(DA32_MSG_INVALID_NUMBER, platform::MB_ICONEXCLAMATION);
  } else {
    // Named strings, so that the pointers passed below stay valid during the call.
    const std::string low = std::to_string(min), high = std::to_string(max);
    da32ShowMessage(DA32_MSG_NUMBER_RANGE, platform::MB_ICONEXCLAMATION, low.c_str(), high.c_str());
  }
  ui32SetEditFocus(dialog, id);
  return FALSE;
}

void ui32SetEditFocus(platform::CWnd* dialog, int id) {
  if (dialog) platform::SetEditFocus(dialog->GetDlgItem(id));
}

// Four units make one base unit: with a base of 8 pixels, 64 pixels give 4 * 64 / 8 = 32.
int ui32PixelToTabStop(int pixels) { return platform::MulDiv(4, pixels, platform::DialogBaseUnitX()); }
int ui32CalcTabStop(int pixels) { return ui32PixelToTabStop(pixels); }
int ui32TabStopToPixel(int tabStop) { return platform::MulDiv(tabStop, platform::DialogBaseUnitX(), 4); }
