/*
 * Checks how the spin box turns the text of its edit field into a whole number scaled by its
 * decimals, and what it does with text it refuses. Each test sets a range through SetValue, then
 * writes the edit field directly in place of typing, then calls GetValue. The quiet call leaves
 * the caller's value alone on failure, while the reporting calls show a message that a recorder
 * captures.
 */
#include <QApplication>
#include <QLineEdit>
#include <string>

#include <gtest/gtest.h>

#include "larkwin/outside_controls.h"
#include "larkwin/ui32.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "swatchel32/swatchel32.h"

namespace {

using namespace platform;

struct SpinDialog {
  SpinDialog() {
    ui32InitSwatchel32(nullptr);
    dialog.Create(nullptr, "Dialog", 0, RECT{0, 0, 200, 100}, nullptr, 0);
    spin.Create("", WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 32}, &dialog, 651);
    edit = static_cast<QLineEdit*>(spin.GetDlgItem(kSpinBoxEditId));
  }
  // Declared before spin so that the spin box, created inside the dialog, is destroyed first.
  CWnd dialog;
  CQZSpinBox spin;
  QLineEdit* edit = nullptr;
};

// Both kinds of refusal look the same to the quiet GetValue. They differ only in the message,
// which the second test checks.
enum class Outcome { Value, Invalid, OutOfRange };

TEST(SpinBoxValue, TextIsReadAsAWholeNumberScaledByItsDecimals) {
  // The limits are in scaled units: with 2 decimals a max of 1000 means 10.00, so "10" gives 1000
  // and passes while "10.01" gives 1001 and fails. In the last case 9300000000.5 times 10^9 is
  // about 9.3e18, more than a signed 64-bit number holds (about 9.22e18), so scaling must detect
  // the overflow.
  struct Case {
    int decimals;
    long min, max;
    const char* text;
    Outcome outcome;
    long value;
  } cases[] = {
      {2, 0, 100000, "1.5", Outcome::Value, 150},
      {2, 0, 100000, "1.567", Outcome::Value, 156},  // further decimals are cut
      {2, 0, 100000, "12", Outcome::Value, 1200},
      {2, 0, 100000, ".5", Outcome::Value, 50},
      {2, 0, 100000, "5.", Outcome::Value, 500},
      {2, 0, 100000, "0.07", Outcome::Value, 7},
      {2, 0, 100000, "+5", Outcome::Value, 500},
      {0, 0, 100, "1.0", Outcome::Invalid, 0},
      {0, 0, 100, "007", Outcome::Invalid, 0},
      {0, 0, 100, "", Outcome::Invalid, 0},
      {0, 0, 100, "-1", Outcome::Invalid, 0},
      {0, 0, 100, "4a", Outcome::Invalid, 0},
      {0, 0, 100, "4a2", Outcome::Invalid, 0},
      {2, 0, 100000, "1.2.3", Outcome::Invalid, 0},
      {2, -1000, 1000, "-1.5", Outcome::Value, -150},
      {2, -1000, 1000, "-.5", Outcome::Value, -50},
      {2, -1000, 1000, ".5", Outcome::Invalid, 0},  // with negatives a sign or a digit comes first
      {0, -10, 10, "-007", Outcome::Value, -7},
      {2, 0, 1000, "10.01", Outcome::OutOfRange, 0},
      {2, 0, 1000, "10", Outcome::Value, 1000},
      {3, 0, 1000000, "99999999999999999999", Outcome::OutOfRange, 0},  // too big to scale
      {9, -1, 1000, "9300000000.5", Outcome::OutOfRange, 0},
  };
  SpinDialog d;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    d.spin.SetValue(c.min, c.max, 0, 1, c.decimals, 0);
    d.edit->setText(c.text);
    // Lies outside the range of each case, so it cannot be mistaken for a value that was read.
    long value = -12345;
    const BOOL ok = d.spin.GetValue(value, FALSE);
    EXPECT_EQ(ok, c.outcome == Outcome::Value ? TRUE : FALSE);
    EXPECT_EQ(value, c.outcome == Outcome::Value ? c.value : -12345);  // untouched without the report
  }
}

TEST(SpinBoxValue, ARefusedValueIsReportedAndTheEditFieldTakesTheFocus) {
  SpinDialog d;
  // With 2 decimals this range reads 0.00 to 10.00, so "10.5" becomes 1050 and is too large.
  d.spin.SetValue(0, 1000, 0, 1, 2, 0);
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {{"1x", "Invalid number"}, {"10.5", "Enter value in range [0.00 - 10.00]"}};
  for (const Case& c : cases) {
    MessageBoxRecorder recorder;
    d.edit->setText(c.text);
    long value = 99;
    EXPECT_FALSE(d.spin.GetValue(value, TRUE));
    // Unlike the quiet call, a reported refusal overwrites the caller's value with 0.
    EXPECT_EQ(value, 0);
    ASSERT_EQ(recorder.Messages().size(), 1u);
    EXPECT_EQ(recorder.Messages()[0].text, c.message);
    EXPECT_EQ(recorder.Messages()[0].style & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(d.dialog.GetWidget()->focusWidget(), d.edit);
    // The refused text is selected as a whole, so the next typing replaces it.
    EXPECT_EQ(d.edit->selectedText(), c.text);
  }

  d.spin.SetValue(0, 100, 0, 1, 0, 0);
  d.edit->setText("200");
  MessageBoxRecorder recorder;
  long min = 0, max = 0, value = 0;
  int unit = 0, point = 0, flags = 0;
  // This overload has no report argument and shows the message by itself.
  EXPECT_FALSE(d.spin.GetValue(min, max, value, unit, point, flags));
  ASSERT_EQ(recorder.Messages().size(), 1u);
  EXPECT_EQ(recorder.Messages()[0].text, "Enter value in range [0 - 100]");
  d.edit->setText("42");
  EXPECT_TRUE(d.spin.GetValue(min, max, value, unit, point, flags));
  EXPECT_EQ(value, 42);
  EXPECT_EQ(max, 100);
}

}  // namespace
