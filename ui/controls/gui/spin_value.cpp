/*
 * Reads the text of a spin box as a whole number scaled by its decimals and checks it against the
 * box's range. ReadSpinText parses without touching a window. GetValue fetches range, decimals and
 * text from the control and hands them over; when asked to report a failure it also shows a
 * message, sets the value to 0 and moves the focus to the edit field.
 */
#include "spin_value.h"

#include <algorithm>

#include "cormist/da32.h"
#include "larkwin/outside_controls.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/scaled_number.h"
#include "swatchel32/swatchel32.h"

namespace larkwin {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

SpinRead ReadSpinText(std::string text, int decimals, long min, long max, long* value) {
  // 10 to the 18th is the largest power of ten a signed 64-bit number holds.
  decimals = std::clamp(decimals, 0, 18);
  const bool negatives = min < 0;
  if (text.empty()) return SpinRead::Invalid;
  if (decimals == 0 && text.find('.') != std::string::npos) return SpinRead::Invalid;
  if (!negatives && text[0] == '-') return SpinRead::Invalid;
  if (negatives && text[0] != '-' && !IsDigit(text[0])) return SpinRead::Invalid;
  // Refuses "007" but lets "0.5" through.
  if (text[0] != '-' && text.compare(0, 2, "00") == 0) return SpinRead::Invalid;
  if (!IsDigit(text.back()) && text.back() != '.') return SpinRead::Invalid;
  if (!negatives && text[0] == '.') text = "0" + text;

  const bool negative = text[0] == '-';
  bool seenDigit = false, seenPoint = false, overflow = false;
  long long whole = 0, fraction = 0;
  int fractionDigits = 0;
  for (char c : text) {
    if (IsDigit(c)) {
      seenDigit = true;
      if (!seenPoint) {
        // Overflow is only noted here, so a bad character further on still makes the text Invalid
        // rather than OutOfRange.
        overflow |= __builtin_mul_overflow(whole, 10LL, &whole) || __builtin_add_overflow(whole, c - '0', &whole);
      } else if (fractionDigits < decimals) {  // further decimals are cut
        fraction = fraction * 10 + (c - '0');
        ++fractionDigits;
      }
    } else if (c == '.') {
      if (seenPoint) return SpinRead::Invalid;
      seenPoint = true;
    } else if (seenDigit) {
      return SpinRead::Invalid;
    }  // anything before the first digit, the sign included, is passed over
  }
  if (!seenDigit) return SpinRead::Invalid;
  // Pads short fractions: with 3 decimals "1.4" has fraction 4, which becomes 400, and the result
  // is 1 * 1000 + 400 = 1400.
  for (; fractionDigits < decimals; ++fractionDigits) fraction *= 10;

  long long scaled = 0;
  overflow |= __builtin_mul_overflow(whole, platform::PowerOfTen(decimals), &scaled) ||
              __builtin_add_overflow(scaled, fraction, &scaled);
  if (overflow) return SpinRead::OutOfRange;
  // The sign comes last; scaled is not negative before this, so negating it cannot overflow.
  if (negative) scaled = -scaled;
  if (scaled < min || scaled > max) return SpinRead::OutOfRange;
  *value = static_cast<long>(scaled);
  return SpinRead::Ok;
}

}  // namespace larkwin

BOOL CQZSpinBox::GetValue(long& value, BOOL report, int) {
  const platform::HWND hwnd = GetSafeHwnd();
  long min = 0, max = 0;
  int decimals = 0;
  char text[256];
  if (!SBRangeGet(hwnd, &min, &max) || !SBPointGet(hwnd, &decimals)) return FALSE;
  SBGetEditValue(text);

  // value is written on Ok alone, so a failure without report leaves the caller's number as it
  // was.
  const larkwin::SpinRead read = larkwin::ReadSpinText(text, decimals, min, max, &value);
  if (read == larkwin::SpinRead::Ok) return TRUE;
  if (!report) return FALSE;
  if (read == larkwin::SpinRead::Invalid) {
    da32ShowMessage(DA32_MSG_INVALID_NUMBER, platform::MB_ICONEXCLAMATION);
  } else {
    const std::string low = platform::FormatScaled(min, decimals);
    const std::string high = platform::FormatScaled(max, decimals);
    da32ShowMessage(DA32_MSG_NUMBER_RANGE, platform::MB_ICONEXCLAMATION, low.c_str(), high.c_str());
  }
  value = 0;
  platform::SetEditFocus(GetDlgItem(kSpinBoxEditId));
  return FALSE;
}
