/*
 * Drives the ui32 helpers with Qt widgets and compares results, side effects and message texts.
 * The number and date tests push tables of cases through one call per kind, and a
 * MessageBoxRecorder tells a silent refusal from a reported one. Date tests first pin the time
 * zone, because the conversions work in local time. The list move test builds fresh lists for each
 * block, since a move can change both the items and the selection.
 */
#include <QLineEdit>
#include <QListWidget>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "larkwin/outside_controls.h"
#include "larkwin/ui32.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"

namespace {

using namespace platform;

TEST(GetDlgItemInt, ReadsAWholeNumberBetweenBlanksWithinTheRange) {
  // The value column counts only when ok is set. With strict set, a lone sign is an invalid number
  // instead of one still being typed.
  struct Case {
    const char* text;
    int min, max;
    BOOL strict;
    BOOL ok;
    int value;
    const char* message;  // null: none
  } cases[] = {
      {"42", 0, 100, FALSE, TRUE, 42, nullptr},
      {" \t42 \t", 0, 100, FALSE, TRUE, 42, nullptr},
      {"+42", 0, 100, FALSE, TRUE, 42, nullptr},
      {"0", 0, 100, FALSE, TRUE, 0, nullptr},
      {"-5", 5, 1, FALSE, TRUE, -5, nullptr},  // min above max: no range
      {"123456", 5, 1, FALSE, TRUE, 123456, nullptr},
      {"4 2", 0, 100, FALSE, FALSE, 0, "Invalid number"},
      {"42a", 0, 100, FALSE, FALSE, 0, "Invalid number"},
      {"", 0, 100, FALSE, FALSE, 0, "Invalid number"},
      {"   ", 0, 100, FALSE, FALSE, 0, "Invalid number"},
      {"+0", 0, 100, FALSE, FALSE, 0, "Invalid number"},
      {"+", 0, 100, FALSE, FALSE, 0, nullptr},  // still being typed
      {"-", -10, 100, FALSE, FALSE, 0, nullptr},
      {"-", 0, 100, FALSE, FALSE, 0, "Invalid number"},
      {"+", 0, 100, TRUE, FALSE, 0, "Invalid number"},
      {"101", 0, 100, FALSE, FALSE, 0, "Enter value in range [0 - 100]"},
      {"99999999999", 0, 100, FALSE, FALSE, 0, "Enter value in range [0 - 100]"},
      {"99999999999", 5, 1, FALSE, FALSE, 0, "Invalid number"},
  };
  CWnd dialog;
  ASSERT_TRUE(dialog.Create(nullptr, "Dialog", 0, RECT{0, 0, 200, 100}, nullptr, 0));
  auto* edit = new QLineEdit(dialog.GetWidget());
  // The call finds the field by this number, so it must match the 100 passed below.
  SetDlgCtrlID(edit, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    edit->setText(c.text);
    // Starts with nothing selected, so text found selected after a reported failure was selected
    // by the call.
    edit->deselect();
    MessageBoxRecorder recorder;
    // No case yields -777, so finding it afterwards shows that a failed read left the output
    // alone.
    int value = -777;
    EXPECT_EQ(ui32GetDlgItemInt(&dialog, 100, &value, c.min, c.max, TRUE, c.strict), c.ok);
    EXPECT_EQ(value, c.ok ? c.value : -777);
    if (c.message) {
      // ASSERT rather than EXPECT, because the next line indexes the first message.
      ASSERT_EQ(recorder.Messages().size(), 1u);
      EXPECT_EQ(recorder.Messages()[0].text, c.message);
      EXPECT_EQ(edit->selectedText(), c.text);
    } else {
      EXPECT_TRUE(recorder.Messages().empty());
    }
  }
  MessageBoxRecorder quiet;
  // The field still holds 99999999999 from the last case, which is beyond 0 to 100. The read
  // fails, but with report off it stays silent, and a null output pointer is accepted.
  EXPECT_FALSE(ui32GetDlgItemInt(&dialog, 100, nullptr, 0, 100, FALSE, FALSE));
  EXPECT_TRUE(quiet.Messages().empty());
}

// Local time of Hong Kong while it lives.
class HongKongTime {
 public:
  // Changes the environment of the whole process, so a test creates it before its first date
  // conversion and keeps it to the end.
  HongKongTime() {
    // Copied into a string, because the pointer from getenv may not survive the setenv that
    // follows.
    if (const char* tz = std::getenv("TZ")) m_previous = tz;
    // POSIX counts the offset westwards, so -8 means eight hours ahead of UTC.
    setenv("TZ", "HKT-8", 1);
    tzset();
  }
  ~HongKongTime() {
    if (m_previous) setenv("TZ", m_previous->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  // Empty when TZ was not set at all, in which case the destructor removes the variable instead of
  // setting it to an empty text.
  std::optional<std::string> m_previous;
};

// Two-digit years from 70 belong to the 1900s and lower ones to the 2000s, so 010169 means 2069
// and fails the year limit just as 010137 does. 022900 passes because 2000 is a leap year, while
// 1999 is not.
TEST(Dates, SixDigitDatesFrom1970To2036) {
  HongKongTime local;
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"010170", true},  {"123136", true},   {"022900", true},  {"022999", false}, {"010169", false},
      {"010137", false}, {"130101", false},  {"003101", false}, {"013201", false}, {"043099", true},
      {"043199", false}, {"01017", false},   {"0101700", false}, {"01o170", false}, {"", false},
  };
  for (const Case& c : cases) {
    std::time_t date = 0;
    EXPECT_EQ(ui32String2Date(c.text, date), c.ok ? TRUE : FALSE) << c.text;
    if (c.ok) {
      // Formatting the parsed time must give back the same digits, which also shows that both
      // directions use the same zone.
      EXPECT_EQ(ui32Date2String(date), c.text);
    }
    EXPECT_EQ(ui32CheckDate(c.text, FALSE), c.ok ? TRUE : FALSE) << c.text;
  }
  std::time_t date = 0;
  ASSERT_TRUE(ui32String2Date("010170", date));
  EXPECT_EQ(date, -8 * 3600);  // local midnight, eight hours before the epoch

  MessageBoxRecorder recorder;
  EXPECT_FALSE(ui32CheckDate("022999", TRUE));
  ASSERT_EQ(recorder.Messages().size(), 1u);
  EXPECT_EQ(recorder.Messages()[0].text, "Invalid date.\nPlease enter MM/DD/YY");
}

// Each refused case breaks one rule or more: year limits, leap day, hour 24, minute 60, a length
// of 11 or 13. The one with a dash is exactly 12 characters long, so it gets past the length check
// and fails on the digits.
TEST(Dates, TwelveDigitDatesWithHoursAndMinutes) {
  HongKongTime local;
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"197001010000", true},  {"203612312359", true},  {"200002291230", true},  {"190002291230", false},
      {"196912312359", false}, {"203701010000", false}, {"200102291200", false}, {"200001012400", false},
      {"200001011260", false}, {"20000101120", false},  {"2000010112000", false}, {"2000-1011200", false},
  };
  for (const Case& c : cases) {
    std::time_t date = 0;
    EXPECT_EQ(ui32String2DateEx(c.text, date), c.ok ? TRUE : FALSE) << c.text;
    if (c.ok) {
      EXPECT_EQ(ui32Date2StringEx(date), c.text);
    }
  }
  MessageBoxRecorder recorder;
  EXPECT_FALSE(ui32CheckDateEx("200001012400", TRUE));
  ASSERT_EQ(recorder.Messages().size(), 1u);
  EXPECT_EQ(recorder.Messages()[0].text, "Invalid date.\nPlease enter YYYY/MM/DD/HH/mm");
}

std::vector<std::string> Texts(const QListWidget& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.count(); ++i) texts.push_back(list.item(i)->text().toStdString());
  return texts;
}

std::vector<int> Selected(const QListWidget& list) {
  std::vector<int> rows;
  for (int i = 0; i < list.count(); ++i)
    if (list.item(i)->isSelected()) rows.push_back(i);
  return rows;
}

// Rows 0, 1 and 3 of the source are selected, leaving a gap at z, so a move has to handle rows
// that are not adjacent.
struct Lists {
  Lists() {
    source.setSelectionMode(QAbstractItemView::MultiSelection);
    source.addItems({"x", "y", "z", "w"});
    for (int row : {0, 1, 3}) source.item(row)->setSelected(true);
    target.addItems({"a", "b", "c", "d"});
  }
  QListWidget source, target;
};

TEST(ListBoxes, MovedItemsKeepTheirOrderWhenInsertedAndReverseWhenAppended) {
  {
    Lists l;
    // Selects c, and the moved items are expected in front of it.
    l.target.setCurrentRow(2);
    ASSERT_TRUE(ui32MoveListItem(&l.source, &l.target, FALSE, TRUE));
    EXPECT_EQ(Texts(l.target), (std::vector<std::string>{"a", "b", "x", "y", "w", "c", "d"}));
    // Three items inserted at row 2 occupy rows 2 to 4, and the last of them, w, ends up selected.
    EXPECT_EQ(Selected(l.target), std::vector<int>{4});
    EXPECT_EQ(Texts(l.source), std::vector<std::string>{"z"});
    EXPECT_TRUE(Selected(l.source).empty());
  }
  {
    Lists l;
    ASSERT_TRUE(ui32MoveListItem(&l.source, &l.target, TRUE, FALSE));
    // The rows are walked from last to first, so appending puts w down first and x last. Row 6,
    // the newest item, becomes the selection.
    EXPECT_EQ(Texts(l.target), (std::vector<std::string>{"a", "b", "c", "d", "w", "y", "x"}));
    EXPECT_EQ(Selected(l.target), std::vector<int>{6});
    EXPECT_EQ(l.source.count(), 4);
  }
  {
    Lists l;
    // With nothing selected there is nothing to move, which is reported as FALSE.
    l.source.clearSelection();
    EXPECT_FALSE(ui32MoveListItem(&l.source, &l.target, TRUE, TRUE));
  }
}

TEST(ListBoxes, TheSelectionIsHeldToTheLastItem) {
  Lists l;
  // Index 9 in a list of four becomes row 3, and the earlier selection of rows 0, 1 and 3 shrinks
  // to that row.
  ui32SetListSel(&l.source, 9, TRUE);
  EXPECT_EQ(Selected(l.source), std::vector<int>{3});
  ui32SetListSel(&l.target, 1, FALSE);
  EXPECT_EQ(Selected(l.target), std::vector<int>{1});
  ui32SetListSel(&l.target, 7, FALSE);
  EXPECT_EQ(Selected(l.target), std::vector<int>{3});
  QListWidget empty;
  ui32SetListSel(&empty, 0, FALSE);
  EXPECT_TRUE(Selected(empty).empty());
}

// Expected values are multiples of the base unit, so the test holds for any font: 4 * (8 * unit) /
// unit is 32.
TEST(TabStops, FourDialogUnitsAreOneAverageCharacter) {
  const int unit = DialogBaseUnitX();
  EXPECT_EQ(ui32TabStopToPixel(4), unit);
  EXPECT_EQ(ui32PixelToTabStop(unit * 8), 32);
  EXPECT_EQ(ui32CalcTabStop(unit * 8), 32);
}

// The title lists four consecutive ids starting at the given one. The first rectangle goes with
// the first and third id, the second with the other two. An all-zero first rectangle turns into
// 0,0,24,22, while an all-zero second one stays as it is.
TEST(IconButtonTitle, NamesFourImageStatesWithTheLargeImageDefaulted) {
  EXPECT_EQ(CQZIconButton::TitleOf(BmpPos{52, 0, 0, 0, 0, 1, 2, 16, 15}),
            "52;0,0,24,22;53;1,2,16,15;54;0,0,24,22;55;1,2,16,15");
  EXPECT_EQ(CQZIconButton::TitleOf(BmpPos{7, 48, 0, 20, 20, 0, 0, 0, 0}), "7;48,0,20,20;8;0,0,0,0;9;48,0,20,20;10;0,0,0,0");
}

}  // namespace
