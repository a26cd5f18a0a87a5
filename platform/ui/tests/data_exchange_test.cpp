/*
 * Drives the dialog data exchange against real Qt controls, in both directions: FALSE shows values
 * in the controls and TRUE reads them back. Each test runs RunDataExchange with a lambda of DDX
 * and DDV calls on the fixture's dialog, then looks at the controls, the variables and the result.
 * Variables are often set beforehand to a value no case expects, which tells a real read from a
 * skipped one. Refusals are checked through MessageBoxRecorder, which lists the prompts raised.
 */
#include "platform/data_exchange.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <variant>

#include <gtest/gtest.h>

#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/platform_strings.h"
#include "platform/widget_window.h"

namespace {

using namespace platform;

constexpr int kField = 100;
// Exchanged after kField, to show whether the exchange went on past it.
constexpr int kAfter = 101;
constexpr int kCheck = 200;
constexpr int kRadio = 300;  // three radio buttons, 300-302
constexpr int kCombo = 400;

class ExchangeDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // The prompts are compared as English text, so the language must not depend on the machine.
    SetActiveLanguage(Language::English);
    auto* layout = new QVBoxLayout(&m_dialog);
    for (int id : {kField, kAfter}) {
      auto* edit = new QLineEdit(&m_dialog);
      SetDlgCtrlID(edit, id);
      layout->addWidget(edit);
    }
    m_check = new QCheckBox("check", &m_dialog);
    SetDlgCtrlID(m_check, kCheck);
    layout->addWidget(m_check);
    for (int i = 0; i < 3; ++i) {
      auto* radio = new QRadioButton(QString::number(i), &m_dialog);
      SetDlgCtrlID(radio, kRadio + i);
      layout->addWidget(radio);
    }
    m_combo = new QComboBox(&m_dialog);
    m_combo->addItems({"a", "b", "c"});
    SetDlgCtrlID(m_combo, kCombo);
    layout->addWidget(m_combo);
    m_dialog.show();
  }
  // Drops the language chosen by SetUp or by the test, so that it does not carry over into later
  // tests.
  void TearDown() override { SetActiveLanguage(std::nullopt); }

  // The cast is unchecked and holds because SetUp gives kField to a QLineEdit.
  QLineEdit* Field() const { return static_cast<QLineEdit*>(FindDlgItem(&m_dialog, kField)); }
  QWidget* Control(int id) const { return FindDlgItem(&m_dialog, id); }

  // Parent of all the controls, so it deletes them; the two pointers below only borrow theirs.
  QDialog m_dialog;
  QCheckBox* m_check = nullptr;
  QComboBox* m_combo = nullptr;
};

// Reading a field into each kind of number: the whole field or a prompt, the
// focus on the field and the rest of the exchange skipped.
TEST_F(ExchangeDialog, ReadsNumbersWholeInTheCLocale) {
  using Value = std::variant<int, unsigned, double>;
  // The cases sit on the edges of each type: 2147483647 is read as an int and 2147483648 is
  // refused, and 4294967295 and 4294967296 do the same for unsigned. Blanks around a number and a
  // leading plus are accepted. A decimal comma, "inf" and "-0" are refused for a double.
  struct Case {
    const char* text;
    Value kind;
    bool ok;
    double expected;
    unsigned prompt;
  } cases[] = {
      {"42", int{}, true, 42, 0},
      {" -7\t", int{}, true, -7, 0},
      {"+3", int{}, true, 3, 0},
      {"2147483647", int{}, true, 2147483647.0, 0},
      {"-2147483648", int{}, true, -2147483648.0, 0},
      {"2147483648", int{}, false, 0, AFX_IDP_PARSE_INT},
      {"12x", int{}, false, 0, AFX_IDP_PARSE_INT},
      {"1.5", int{}, false, 0, AFX_IDP_PARSE_INT},
      {"1 2", int{}, false, 0, AFX_IDP_PARSE_INT},
      {"0x10", int{}, false, 0, AFX_IDP_PARSE_INT},
      {"", int{}, false, 0, AFX_IDP_PARSE_INT},
      {"-", int{}, false, 0, AFX_IDP_PARSE_INT},
      {"4294967295", unsigned{}, true, 4294967295.0, 0},
      {"+5", unsigned{}, true, 5, 0},
      {"0", unsigned{}, true, 0, 0},
      {"-1", unsigned{}, false, 0, AFX_IDP_PARSE_UINT},
      {"4294967296", unsigned{}, false, 0, AFX_IDP_PARSE_UINT},
      {"1.5", double{}, true, 1.5, 0},
      {" 2.25 ", double{}, true, 2.25, 0},
      {"1e3", double{}, true, 1000, 0},
      {"0", double{}, true, 0, 0},
      {"1,5", double{}, false, 0, AFX_IDP_PARSE_REAL},
      {"inf", double{}, false, 0, AFX_IDP_PARSE_REAL},
      {"-0", double{}, false, 0, AFX_IDP_PARSE_REAL},
      {"", double{}, false, 0, AFX_IDP_PARSE_REAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    // A new recorder for each case, so the count of one prompt below belongs to this case alone.
    MessageBoxRecorder messages;
    Field()->setText(QString::fromUtf8(c.text));
    SetItemText(Control(kAfter), "after");
    // Moves the focus away from the field, so that finding it there later shows that the refusal
    // put it there.
    m_dialog.setFocus();
    Value value = c.kind;
    // No case expects 99, so it marks a value that was not written.
    std::visit([](auto& v) { v = 99; }, value);
    std::string after = "untouched";
    const BOOL ok = RunDataExchange(&m_dialog, TRUE, [&](CDataExchange* pDX) {
      std::visit([&](auto& v) { DDX_Text(pDX, kField, v); }, value);
      DDX_Text(pDX, kAfter, after);
    });
    EXPECT_EQ(ok, c.ok ? TRUE : FALSE);
    // A double holds every 32-bit integer exactly, so one comparison serves all three kinds.
    const double read = std::visit([](auto v) { return static_cast<double>(v); }, value);
    if (c.ok) {
      EXPECT_EQ(read, c.expected);
      EXPECT_EQ(after, "after");
      EXPECT_TRUE(messages.Messages().empty());
    } else {
      EXPECT_EQ(read, 99) << "a refused field leaves the value";
      EXPECT_EQ(after, "untouched") << "the exchange ends at the refused field";
      ASSERT_EQ(messages.Messages().size(), 1u);
      EXPECT_EQ(messages.Messages()[0].text, PlatformModule().LoadString(c.prompt));
      EXPECT_EQ(messages.Messages()[0].style, MB_OK | MB_ICONEXCLAMATION);
      EXPECT_EQ(m_dialog.focusWidget(), Field());
      // The whole text is selected, ready to be typed over.
      EXPECT_EQ(Field()->selectedText(), Field()->text());
    }
  }
}

// Doubles are shown with up to 15 significant digits, so 1.0 / 3 appears as 0.333333333333333 and
// reads back as that slightly smaller number. This is why readBack is kept apart from value.
TEST_F(ExchangeDialog, ShowsNumbersInTheCLocale) {
  using Value = std::variant<int, unsigned, double>;
  struct Case {
    Value value;
    const char* shown;
    double readBack;  // what the shown text reads as
  } cases[] = {
      {-5, "-5", -5},
      {4294967295u, "4294967295", 4294967295.0},
      {0.1, "0.1", 0.1},
      {1234.5, "1234.5", 1234.5},
      {1e20, "1e+20", 1e20},
      {1.0 / 3, "0.333333333333333", 0.333333333333333},
      {-2.5e-7, "-2.5e-07", -2.5e-7},
      {0.0, "0", 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.shown);
    ASSERT_TRUE(RunDataExchange(&m_dialog, FALSE, [&](CDataExchange* pDX) {
      std::visit([&](auto& v) { DDX_Text(pDX, kField, v); }, c.value);
    }));
    EXPECT_EQ(Field()->text().toStdString(), c.shown);
    // Copied to keep the same alternative, then overwritten with 99 so that the read has to supply
    // the number.
    Value back = c.value;
    std::visit([](auto& v) { v = 99; }, back);
    ASSERT_TRUE(RunDataExchange(&m_dialog, TRUE, [&](CDataExchange* pDX) {
      std::visit([&](auto& v) { DDX_Text(pDX, kField, v); }, back);
    }));
    EXPECT_EQ(std::visit([](auto v) { return static_cast<double>(v); }, back), c.readBack);
  }
}

// A maxChars of -1 selects the integer range check, anything else the length check. Both range
// ends are allowed: 0 and 250 pass, -1 and 251 do not. Length counts characters and not bytes, so
// three Chinese characters, nine bytes in UTF-8, pass a limit of 3.
TEST_F(ExchangeDialog, Validations) {
  struct Case {
    const char* text;
    int maxChars;
    int min, max;
    bool ok;
    std::string message;
  } cases[] = {
      {"abc", 3, 0, 0, true, ""},
      {"abcd", 3, 0, 0, false, "Please enter no more than 3 characters."},
      {"中文字", 3, 0, 0, true, ""},
      {"250", -1, 0, 250, true, ""},
      {"0", -1, 0, 250, true, ""},
      {"251", -1, 0, 250, false, "Please enter an integer between 0 and 250."},
      {"-1", -1, 0, 250, false, "Please enter an integer between 0 and 250."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MessageBoxRecorder messages;
    Field()->setText(QString::fromUtf8(c.text));
    m_dialog.setFocus();
    const BOOL ok = RunDataExchange(&m_dialog, TRUE, [&](CDataExchange* pDX) {
      if (c.maxChars >= 0) {
        std::string text;
        // The validation follows the DDX call for the same field, as a refusal must put the focus
        // on that field.
        DDX_Text(pDX, kField, text);
        DDV_MaxChars(pDX, text, c.maxChars);
      } else {
        int number = 0;
        DDX_Text(pDX, kField, number);
        DDV_MinMaxInt(pDX, number, c.min, c.max);
      }
    });
    EXPECT_EQ(ok, c.ok ? TRUE : FALSE);
    if (!c.ok) {
      ASSERT_EQ(messages.Messages().size(), 1u);
      EXPECT_EQ(messages.Messages()[0].text, c.message);
      EXPECT_EQ(m_dialog.focusWidget(), Field());
    }
  }
  // Showing limits what can be typed.
  std::string text = "ab";
  // In this direction DDV_MaxChars has nothing to refuse; it sets the edit's own limit instead.
  ASSERT_TRUE(RunDataExchange(&m_dialog, FALSE, [&](CDataExchange* pDX) {
    DDX_Text(pDX, kField, text);
    DDV_MaxChars(pDX, text, 5);
  }));
  EXPECT_EQ(Field()->maxLength(), 5);
}

TEST_F(ExchangeDialog, PromptsInEachLanguage) {
  struct Case {
    Language language;
    const char* text;
  } cases[] = {
      {Language::English, "Please enter a number."},
      {Language::TraditionalChinese, "請輸入一數值."},
      {Language::SimplifiedChinese, "请输入一数值."},
  };
  for (const Case& c : cases) {
    SetActiveLanguage(c.language);
    MessageBoxRecorder messages;
    Field()->setText("x");
    double value = 0;
    EXPECT_FALSE(RunDataExchange(&m_dialog, TRUE, [&](CDataExchange* pDX) { DDX_Text(pDX, kField, value); }));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, c.text);
  }
  // Walks every number between the two ids, so each one in the range needs a string in all three
  // languages.
  for (unsigned id = AFX_IDP_PARSE_INT; id <= AFX_IDP_PARSE_DATETIME; ++id)
    for (Language language : {Language::English, Language::TraditionalChinese, Language::SimplifiedChinese}) {
      EXPECT_FALSE(PlatformModule().LoadString(id, language).empty()) << id;
    }
  // FormatPrompt is given no language and follows the active one; the two bounds fill the prompt
  // in order.
  SetActiveLanguage(Language::TraditionalChinese);
  EXPECT_EQ(FormatPrompt(AFX_IDP_PARSE_INT_RANGE, "1", "250"), "請輸入一介於 1 與 250 之間的整數.");
}

// Shows each set of values and reads it back. Check values are those of Qt::CheckState: 0 clear, 1
// partial, 2 checked. A radio or combo value of -1 means nothing chosen, and it comes after a case
// with choices made, so the old ones have to be cleared.
TEST_F(ExchangeDialog, ButtonsAndLists) {
  struct Case {
    int check, radio, combo;
  } cases[] = {{0, 0, 0}, {1, 2, 2}, {2, -1, -1}, {1, 1, 1}};
  for (const Case& c : cases) {
    int check = c.check, radio = c.radio, combo = c.combo;
    ASSERT_TRUE(RunDataExchange(&m_dialog, FALSE, [&](CDataExchange* pDX) {
      DDX_Check(pDX, kCheck, check);
      DDX_Radio(pDX, kRadio, radio);
      DDX_CBIndex(pDX, kCombo, combo);
    }));
    EXPECT_EQ(m_check->checkState(), static_cast<Qt::CheckState>(c.check));
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(static_cast<QRadioButton*>(Control(kRadio + i))->isChecked(), i == c.radio) << c.radio;
    EXPECT_EQ(m_combo->currentIndex(), c.combo);
    // 77 is no valid state or index, so a control that was not read would show up.
    check = radio = combo = 77;
    ASSERT_TRUE(RunDataExchange(&m_dialog, TRUE, [&](CDataExchange* pDX) {
      DDX_Check(pDX, kCheck, check);
      DDX_Radio(pDX, kRadio, radio);
      DDX_CBIndex(pDX, kCombo, combo);
    }));
    EXPECT_EQ(check, c.check);
    EXPECT_EQ(radio, c.radio);
    EXPECT_EQ(combo, c.combo);
  }
  // A group of its own: only the radios of the button group, from the first.
  QButtonGroup group;
  // With 301 and 302 in the group, the index counts from the first of them: value 1 is button 302,
  // not 301.
  group.addButton(static_cast<QRadioButton*>(Control(kRadio + 1)));
  group.addButton(static_cast<QRadioButton*>(Control(kRadio + 2)));
  int radio = 1;
  ASSERT_TRUE(RunDataExchange(&m_dialog, FALSE, [&](CDataExchange* pDX) { DDX_Radio(pDX, kRadio + 1, radio); }));
  EXPECT_TRUE(static_cast<QRadioButton*>(Control(kRadio + 2))->isChecked());
  // A check value beyond the three states clears the box.
  int check = 5;
  ASSERT_TRUE(RunDataExchange(&m_dialog, FALSE, [&](CDataExchange* pDX) { DDX_Check(pDX, kCheck, check); }));
  EXPECT_EQ(m_check->checkState(), Qt::Unchecked);
}

// The second exchange names another control, yet control keeps the combo box it already wraps.
TEST_F(ExchangeDialog, ControlIsWrappedOnce) {
  CWnd control;
  ASSERT_TRUE(RunDataExchange(&m_dialog, FALSE, [&](CDataExchange* pDX) { DDX_Control(pDX, kCombo, control); }));
  EXPECT_EQ(control.GetWidget(), m_combo);
  ASSERT_TRUE(RunDataExchange(&m_dialog, TRUE, [&](CDataExchange* pDX) { DDX_Control(pDX, kField, control); }));
  EXPECT_EQ(control.GetWidget(), m_combo) << "a wrapped control stays";
  // The combo box belongs to m_dialog, so control lets go of it before it goes out of scope.
  control.Detach();
}

// SetUp gives out neither 999 nor 998. A missing control is skipped without failing the exchange.
TEST_F(ExchangeDialog, MissingControlLeavesTheValue) {
  int value = 3;
  std::string text = "kept";
  EXPECT_TRUE(RunDataExchange(&m_dialog, TRUE, [&](CDataExchange* pDX) {
    DDX_Text(pDX, 999, value);
    DDX_Text(pDX, 998, text);
  }));
  EXPECT_EQ(value, 3);
  EXPECT_EQ(text, "kept");
}

}  // namespace
