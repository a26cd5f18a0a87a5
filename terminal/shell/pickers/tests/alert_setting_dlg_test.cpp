// The alert settings dialog on a running store: editing, checks, the default
// button, clearing, presets, and alerts that come back from OK as they went in.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "picker_fixture.h"
#include "qelshelltest/alert_entries.h"
#include "platform/dialog_items.h"
#include "platform/platform_strings.h"
#include "qelpickers/alert_setting_dlg.h"
#include "qelpickers/symbol_combo_box.h"

namespace {

using namespace pickertest;
using platform::IDCANCEL;
using platform::IDOK;

// A failed ASSERT_NE leaves only this helper, so the calling test goes on after recording the
// failure. Pending events are run after the click, which lets the checks that follow see its
// effects.
void Press(QWidget* dialog, int id) {
  auto* button = qobject_cast<QPushButton*>(platform::FindDlgItem(dialog, id));
  ASSERT_NE(button, nullptr) << id;
  button->click();
  Settle();
}

// The cast gives null for an id that is missing or is not a line edit, and the helpers below use
// the result directly, so the id must name a text field.
QLineEdit* Field(QWidget* dialog, int id) { return qobject_cast<QLineEdit*>(platform::FindDlgItem(dialog, id)); }

// As the user types: the field's text replaced key by key.
void Type(QWidget* dialog, int id, const char* text) {
  QLineEdit* field = Field(dialog, id);
  field->setFocus();
  // Selecting everything and pressing Delete empties the field even when the new text is "", where
  // keyClicks alone would send nothing. Real key events are needed because the dialog treats
  // typing differently from its own writes to a field.
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, QString::fromUtf8(text));
}

std::string Text(QWidget* dialog, int id) { return Field(dialog, id)->text().toStdString(); }

// Looks only at the dialog's direct children and gives 0 when none of them is the default button.
int DefaultButton(QWidget* dialog) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
    if (button->isDefault()) return platform::GetDlgCtrlID(button);
  return 0;
}

bool Enabled(QWidget* dialog, int id) { return platform::FindDlgItem(dialog, id)->isEnabled(); }

// Each row as "ID|Name|Upper|Lower".
std::vector<std::string> Rows(const qel::CAlertListCtrl& list) {
  // A bound that is not set leaves its part empty, so an upper bound of 12.50 alone reads
  // "5|HSBC|12.50|" with the bar at the end.
  std::vector<std::string> rows;
  for (int row = 0; row < list.GetItemCount(); ++row)
    rows.push_back(list.GetItemText(row, 0) + "|" + list.GetItemText(row, 1) + "|" + list.GetItemText(row, 2) + "|" +
                   list.GetItemText(row, 3));
  return rows;
}

using storetest::Alert;
using storetest::Alerts;

// Adds two quotes with unusual price scales to the common store: FX5D with five decimals, more
// than the cells show, and CB8X priced in eighths. They let the tests tell a stored bound from its
// displayed text.
class AlertDialog : public PickerStore {
 protected:
  void SetUp() override {
    PickerStore::SetUp();
    AddQuote("FX5D", "HKSE", 5, "FX5D", "Five Places");
    AddQuote("CB8X", "HKSE", 1, "CB8X", "Eighths", 8);
  }
  // Must run before DoModal, since m_symbols supplies the entries of the symbol box. The order of
  // the codes is the order of the box, so index 1 is the second code given.
  static void Offer(qel::CAlertSettingDlg& dialog, std::initializer_list<const char*> codes) {
    for (const char* code : codes) dialog.m_symbols.Add(TessaryGetQuoteSymbol(code));
  }
  // Takes the texts of the recorded message boxes and empties the recorder, so each call reports
  // only what came up since the one before.
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    for (const auto& shown : m_messages.Messages()) texts.push_back(shown.text);
    m_messages.Clear();
    return texts;
  }
  static std::string Prompt() { return platform::FormatPrompt(61713); }
  static std::string Message(unsigned id) { return platform::ProgramModule().LoadString(id); }
};

// The cases run one after another in the same dialog, so each expected row list builds on the
// previous case. The first sets 12.50, the five refused entries must leave that row as it was, and
// the last two replace it.
TEST_F(AlertDialog, EditChecksTheBoundsAndSetsOneRowPerSymbol) {
  qel::CAlertSettingDlg dialog;
  Offer(dialog, {"0005", "0011"});
  // The steps are registered first because DoModal does not return until the dialog closes. They
  // run while it is open, and the last one has to close it.
  OnNextModal([&](QWidget* modal) {
    qel::CAlertListCtrl& list = *dialog.GetList();
    EXPECT_EQ(dialog.GetSymbolBox()->currentText().toStdString(), "0005");
    // Equal bounds such as 1.15 and 1.15 are accepted, while an upper bound of 10 under a lower
    // bound of 12 is refused. An entry with both fields empty is refused as well.
    const struct {
      const char* upper;
      const char* lower;
      std::vector<std::string> messages;
      int focus;  // the field named, or 0 when the alert was set
      std::vector<std::string> rows;
    } cases[] = {
        {"12.5", "", {}, 0, {"5|HSBC|12.50|"}},
        {"", "", {Message(qel::kMsgAlertPriceMissing)}, qel::IDC_ALERT_UPPER, {"5|HSBC|12.50|"}},
        {"10", "12", {Message(qel::kMsgAlertBoundsCrossed)}, qel::IDC_ALERT_UPPER, {"5|HSBC|12.50|"}},
        {"-1", "", {Prompt()}, qel::IDC_ALERT_UPPER, {"5|HSBC|12.50|"}},
        {"", "-0.01", {Prompt()}, qel::IDC_ALERT_LOWER, {"5|HSBC|12.50|"}},
        {"abc", "", {Prompt()}, qel::IDC_ALERT_UPPER, {"5|HSBC|12.50|"}},
        {"1.15", "1.15", {}, 0, {"5|HSBC|1.15|1.15"}},
        {"", "9.5", {}, 0, {"5|HSBC||9.50"}},
    };
    for (const auto& c : cases) {
      Type(modal, qel::IDC_ALERT_UPPER, c.upper);
      Type(modal, qel::IDC_ALERT_LOWER, c.lower);
      Press(modal, qel::IDC_ALERT_EDIT);
      EXPECT_EQ(Shown(), c.messages) << c.upper << "/" << c.lower;
      EXPECT_EQ(Rows(list), c.rows) << c.upper << "/" << c.lower;
      // A refused entry puts the focus on the field to correct. For "" and "-0.01" that is the
      // lower field, since the empty upper one is not at fault.
      if (c.focus != 0) EXPECT_EQ(QApplication::focusWidget(), platform::FindDlgItem(modal, c.focus)) << c.upper;
    }
    // The list's selection stays where it was: no row was selected for 0005 before its first Edit.
    EXPECT_EQ(list.GetSelected(), -1);
    // A second symbol gets a row of its own.
    dialog.GetSymbolBox()->setCurrentIndex(1);
    // The first symbol's row has to survive this Edit, which shows that rows are matched by symbol
    // and not simply overwritten.
    Type(modal, qel::IDC_ALERT_UPPER, "30");
    Press(modal, qel::IDC_ALERT_EDIT);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"5|HSBC||9.50", "11|Hang Seng Bank|30.00|"}));
    // What the fields hold without Edit is not taken.
    Type(modal, qel::IDC_ALERT_UPPER, "31");
    Press(modal, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // Bounds come back as whole numbers scaled by the quote's decimals: 9.50 at two decimals is 950
  // and 30.00 is 3000. The 31 typed without Edit would have given 3100.
  EXPECT_EQ(dialog.m_alerts, Alerts({Alert("0005", 0, 950), Alert("0011", 3000, 0)}));
}

// Follows the default button through three states: OK at first, Edit once a key is typed in a
// field, and OK again after the alert is set. Enter therefore means different things at different
// moments.
TEST_F(AlertDialog, OnlyTypingMakesEditTheDefaultButton) {
  qel::CAlertSettingDlg dialog;
  Offer(dialog, {"0005", "0011"});
  dialog.m_alerts = Alerts({Alert("0011", 2000, 0)});
  OnNextModal([&](QWidget* modal) {
    EXPECT_EQ(DefaultButton(modal), IDOK);
    // The dialog's own writes to the fields: another symbol's bounds shown.
    dialog.GetSymbolBox()->setCurrentIndex(1);
    EXPECT_EQ(Text(modal, qel::IDC_ALERT_UPPER), "20.00");
    EXPECT_EQ(DefaultButton(modal), IDOK);
    // The upper field already holds 20.00 from the existing alert, so typing only the lower bound
    // yields a row with both.
    Type(modal, qel::IDC_ALERT_LOWER, "15");
    EXPECT_EQ(DefaultButton(modal), qel::IDC_ALERT_EDIT);
    // Enter now sets the alert, and OK is the default again.
    QTest::keyClick(Field(modal, qel::IDC_ALERT_LOWER), Qt::Key_Return);
    Settle();
    EXPECT_EQ(Rows(*dialog.GetList()), std::vector<std::string>{"11|Hang Seng Bank|20.00|15.00"});
    EXPECT_EQ(DefaultButton(modal), IDOK);
    EXPECT_TRUE(modal->isVisible());
    // With OK the default again, this second Enter closes the dialog, which is what lets DoModal
    // return IDOK below.
    QTest::keyClick(Field(modal, qel::IDC_ALERT_LOWER), Qt::Key_Return);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_alerts, Alerts({Alert("0011", 2000, 1500)}));
}

// Works down from three alerts to none and then cancels. IBM has an alert but is not among the
// offered symbols, which sets up the case of a row that the symbol box cannot show.
TEST_F(AlertDialog, PresetClearAndCancel) {
  const qel::CAlertEntryArray before =
      Alerts({Alert("0005", 1000, 0), Alert("0011", 2000, 1500), Alert("IBM", 300, 0)});
  qel::CAlertSettingDlg dialog;
  Offer(dialog, {"0005", "0011"});
  dialog.m_alerts = before;
  // The preset has to be set before DoModal. It selects both the box entry and the matching list
  // row, here row 1 for 0011.
  dialog.m_pPresetSymbol = TessaryGetQuoteSymbol("0011");
  OnNextModal([&](QWidget* modal) {
    qel::CAlertListCtrl& list = *dialog.GetList();
    EXPECT_EQ(dialog.GetSymbolBox()->currentText().toStdString(), "0011");
    EXPECT_EQ(list.GetSelected(), 1);
    EXPECT_EQ(Text(modal, qel::IDC_ALERT_UPPER), "20.00");
    EXPECT_EQ(Text(modal, qel::IDC_ALERT_LOWER), "15.00");
    EXPECT_TRUE(Enabled(modal, qel::IDC_ALERT_EDIT));
    EXPECT_TRUE(Enabled(modal, qel::IDC_ALERT_CLEAR));
    // A bound of 0 shows as an empty field.
    dialog.GetSymbolBox()->setCurrentIndex(0);
    EXPECT_EQ(list.GetSelected(), 0);
    EXPECT_EQ(Text(modal, qel::IDC_ALERT_UPPER), "10.00");
    EXPECT_EQ(Text(modal, qel::IDC_ALERT_LOWER), "");

    // The row of a symbol not in the grid: shown, not editable, clearable.
    platform::RECT third;
    // The row's own rectangle gives the place to click, a few pixels inside its top left corner,
    // so the test does not depend on row heights or fonts.
    ASSERT_TRUE(list.GetItemRect(2, &third, platform::LVIR_BOUNDS));
    QTest::mouseClick(list.GetRowArea(), Qt::LeftButton, {}, QPoint(third.left + 5, third.top + 3));
    Settle();
    EXPECT_EQ(list.GetSelected(), 2);
    EXPECT_EQ(dialog.GetSymbolBox()->currentIndex(), -1);
    EXPECT_EQ(Text(modal, qel::IDC_ALERT_UPPER), "3.00");
    // Edit applies to the symbol in the box, and with index -1 there is none. Clear works on the
    // selected row and so stays available.
    EXPECT_FALSE(Enabled(modal, qel::IDC_ALERT_EDIT));
    EXPECT_TRUE(Enabled(modal, qel::IDC_ALERT_CLEAR));

    // Clear on the last row selects the new last row and shows it.
    Press(modal, qel::IDC_ALERT_CLEAR);
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetSelected(), 1);
    EXPECT_EQ(dialog.GetSymbolBox()->currentText().toStdString(), "0011");
    EXPECT_EQ(Text(modal, qel::IDC_ALERT_LOWER), "15.00");
    Press(modal, qel::IDC_ALERT_CLEAR);
    EXPECT_EQ(list.GetSelected(), 0);
    // Clear on the only row empties the fields and disables Clear.
    Press(modal, qel::IDC_ALERT_CLEAR);
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(Text(modal, qel::IDC_ALERT_UPPER), "");
    EXPECT_EQ(Text(modal, qel::IDC_ALERT_LOWER), "");
    EXPECT_FALSE(Enabled(modal, qel::IDC_ALERT_CLEAR));
    // Clear All stays enabled even though the list is already empty.
    EXPECT_TRUE(Enabled(modal, qel::IDC_ALERT_CLEAR_ALL));
    // Puts one alert back so that Clear All has a row to remove.
    Type(modal, qel::IDC_ALERT_UPPER, "8");
    Press(modal, qel::IDC_ALERT_EDIT);
    Press(modal, qel::IDC_ALERT_CLEAR_ALL);
    EXPECT_EQ(list.GetItemCount(), 0);
    Press(modal, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // All the clearing happened in the open dialog, and Cancel must leave m_alerts as it was given,
  // including the alert for IBM.
  EXPECT_EQ(dialog.m_alerts, before);
}

// Each round feeds the result of the last into a new dialog, so a small rounding loss would show
// up or grow within ten rounds.
TEST_F(AlertDialog, AlertsComeBackFromOkAsTheyWentIn) {
  // 1.15 at 2 decimals, 1.23456 at 5, 123 5/8 in eighths, and a code the store does not know.
  const qel::CAlertEntryArray alerts =
      Alerts({Alert("0005", 115, 0), Alert("FX5D", 123456, 100001), Alert("CB8X", 1235, 1201), Alert("ZZZZ", 500, 400)});
  qel::CAlertEntryArray current = alerts;
  for (int round = 0; round < 10; ++round) {
    qel::CAlertSettingDlg dialog;
    Offer(dialog, {"0005", "FX5D", "CB8X"});
    dialog.m_alerts = current;
    std::vector<std::string> rows;
    OnNextModal([&](QWidget* modal) {
      // The rows are copied while the dialog is open, for comparison after it has closed.
      rows = Rows(*dialog.GetList());
      Press(modal, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    current = dialog.m_alerts;
    ASSERT_EQ(current, alerts) << "round " << round;
    // The cells only show the bounds: at most 4 decimals, fractions with "*".
    if (round == 0)
      EXPECT_EQ(rows, (std::vector<std::string>{"5|HSBC|1.15|", "FX5D|Five Places|1.2346|1.0000",
                                                "CB8X|Eighths|123*5|120*1"}));
  }
}

// The stored -5 shows as an empty cell and an empty field, and OK returns 0 without any Edit. The
// valid lower bound beside it is untouched.
TEST_F(AlertDialog, ABoundBelowZeroComesBackAsZero) {
  qel::CAlertSettingDlg dialog;
  Offer(dialog, {"0011"});
  dialog.m_alerts = Alerts({Alert("0011", -5, 1500)});
  OnNextModal([&](QWidget* modal) {
    EXPECT_EQ(Rows(*dialog.GetList()), std::vector<std::string>{"11|Hang Seng Bank||15.00"});
    EXPECT_EQ(Text(modal, qel::IDC_ALERT_UPPER), "");
    Press(modal, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_alerts, Alerts({Alert("0011", 0, 1500)}));
}

TEST_F(AlertDialog, LooksInEnglishAndTraditionalChinese) {
  for (const auto language : {platform::Language::English, platform::Language::TraditionalChinese}) {
    // The language is set before the dialog is built, so its texts are loaded in that language.
    // The fixture's TearDown puts the setting back.
    platform::SetActiveLanguage(language);
    qel::CAlertSettingDlg dialog;
    Offer(dialog, {"0005", "0011", "FX5D"});
    dialog.m_alerts = Alerts({Alert("0005", 1250, 1100), Alert("0011", 0, 1500), Alert("FX5D", 123456, 0)});
    dialog.m_pPresetSymbol = TessaryGetQuoteSymbol("0011");
    OnNextModal([&](QWidget* modal) {
      const bool english = language == platform::Language::English;
      EXPECT_EQ(modal->windowTitle().toStdString(), english ? "Alert" : "設定警示");
      // The picture is only saved, not compared, so the title is the one look checked here.
      Grab(modal, english ? "alert_en" : "alert_tw");
      Press(modal, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
}

}  // namespace
