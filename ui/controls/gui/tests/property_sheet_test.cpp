/*
 * Drives property sheets through tabs, keys, buttons and modal runs, and checks what a sheet asks
 * of its pages. NumberPage writes these requests to a log: leaving a page logs "kill", OK and
 * Apply log "ok", Cancel logs "reset", so tests can compare the exact order. The fixture owns the
 * module with its captions and page templates, and most of the pages; the sheets live in the test
 * bodies and merely refer to pages. A page is made when first shown, so pages not yet seen stay
 * out of the log.
 */
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grab_path.h"
#include "larkwin/qz_property_sheet.h"
#include "platform/data_exchange.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/platform_strings.h"

namespace {

using namespace platform;

constexpr unsigned kPageTemplate = 700;
// This template has no controls. It is used where a page must be narrow, or needs an id that the
// other pages do not share.
constexpr unsigned kSmallTemplate = 701;
constexpr int kEdit = 1000;
constexpr unsigned kSheetCaption = 400;
constexpr unsigned kCaptions = 500;  // 500-502, the pages' captions
constexpr unsigned kButtonCaptions = 600;  // 600-602
constexpr unsigned kLongCaption = 610;

// Delivers what earlier clicks have queued, so that state set through the event queue is in place
// before a test reads it.
void Settle() {
  QApplication::sendPostedEvents();
  QApplication::processEvents();
}

using Log = std::vector<std::string>;

// A page of one number field that keeps a log of what the sheet asked of it.
class NumberPage : public CQZPropertyPage {
 public:
  // The log name is the offset from the first caption, so 500 gives "0". An id of 0 wraps round as
  // unsigned and gives a long number, which does not matter where the log is not compared.
  NumberPage(unsigned captionId, ModuleHandle module, Log* log, unsigned templateId = kPageTemplate)
      : CQZPropertyPage(templateId, captionId, module), m_log(log), m_name(std::to_string(captionId - kCaptions)) {}

  QLineEdit* Edit() const { return static_cast<QLineEdit*>(GetDlgItem(kEdit)); }
  int m_number = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    // Pages from the small template have no edit field, so there is nothing to exchange or to
    // check.
    if (GetDlgItem(kEdit) == nullptr) return;
    DDX_Text(pDX, kEdit, m_number);
    DDV_MinMaxInt(pDX, m_number, 0, 100);
  }
  BOOL OnKillActive() override {
    // Logged before the base class validates the field, so a refused attempt to leave shows up
    // too.
    m_log->push_back("kill " + m_name);
    return CQZPropertyPage::OnKillActive();
  }
  // Nothing is read here: the field's value has already reached m_number when the page was asked
  // to leave.
  void OnOK() override { m_log->push_back("ok " + m_name); }
  void OnReset() override { m_log->push_back("reset " + m_name); }

 private:
  Log* m_log;
  std::string m_name;
};

class CountingSheet : public CQZPropertySheet {
 public:
  using CQZPropertySheet::CQZPropertySheet;
  // SetModified on a page leads here; the count shows how often the sheet was told.
  void OnPageChanged() override { ++m_changes; }
  int m_changes = 0;
};

class PropertySheet : public ::testing::Test {
 protected:
  void SetUp() override {
    // Captions and messages are compared as English text, so the language is fixed here; TearDown
    // gives it back with nullopt.
    SetActiveLanguage(Language::English);
    m_module.AddStrings(kStrings);
    m_module.SetString(Language::English, kLongCaption, m_longCaption);
    // The list at the end holds the template's own caption in three languages, which the tab shows
    // when a page's caption id has no string.
    RegisterDialogTemplate(&m_module, larkwin::IntResourceName(kPageTemplate),
                           {[](QDialog& dialog, ModuleHandle) {
                              auto* layout = new QVBoxLayout(&dialog);
                              layout->addWidget(new QLabel("A number from 0 to 100:", &dialog));
                              auto* edit = new QLineEdit("1", &dialog);
                              SetDlgCtrlID(edit, kEdit);
                              layout->addWidget(edit);
                            },
                            {"Numbers", "數值", "数值"}});
    // At 60 by 40 the page is narrower than a row of five buttons, which forces the sheet to widen
    // in the custom button test.
    RegisterDialogTemplate(&m_module, larkwin::IntResourceName(kSmallTemplate),
                           {[](QDialog& dialog, ModuleHandle) { dialog.setFixedSize(60, 40); }});
  }
  void TearDown() override {
    // The registrations refer to m_module by address, so they go before the fixture destroys it.
    larkwin::UnregisterDialogTemplate(&m_module, larkwin::IntResourceName(kPageTemplate));
    larkwin::UnregisterDialogTemplate(&m_module, larkwin::IntResourceName(kSmallTemplate));
    SetActiveLanguage(std::nullopt);
  }

  static void RegisterDialogTemplate(ModuleHandle module, const std::string& name, larkwin::DialogTemplate dialog) {
    // The qualification is needed: unqualified, the name would find this member and call itself
    // without end.
    larkwin::RegisterDialogTemplate(module, name, std::move(dialog));
  }

  // `count` pages in the sheet, the captions 500 on.
  void AddPages(CPropertySheet& sheet, int count, unsigned templateId = kPageTemplate) {
    // Pages are appended, so a test that makes another sheet clears m_pages first; otherwise
    // m_pages[0] would still be the earlier sheet's page. Captions exist for three pages, 500 to
    // 502.
    for (int i = 0; i < count; ++i) {
      m_pages.push_back(std::make_unique<NumberPage>(kCaptions + i, &m_module, &m_log, templateId));
      sheet.AddPage(m_pages.back().get());
    }
  }
  QPushButton* Button(const CPropertySheet& sheet, int id) const {
    // Gives null when the id is absent or does not belong to a push button.
    return qobject_cast<QPushButton*>(sheet.GetDlgItem(id));
  }

  static constexpr StringEntry kStrings[] = {
      {kSheetCaption, "Settings", "設定", "设定"},
      {kCaptions, "First", "第一頁", "第一页"},
      {kCaptions + 1, "Second", "第二頁", "第二页"},
      {kCaptions + 2, "Third", "第三頁", "第三页"},
      {kButtonCaptions, "Extra &1", "其他一", "其他一"},
      {kButtonCaptions + 1, "Extra &2", "其他二", "其他二"},
      {kButtonCaptions + 2, "Extra &3", "其他三", "其他三"},
  };
  // One byte and then three-byte characters: 255 bytes fall inside the 85th.
  const std::string m_longCaption = [] {
    std::string text = "a";
    // That makes 1 + 100 * 3 = 301 bytes in UTF-8, more than a button's caption can hold.
    for (int i = 0; i < 100; ++i) text += "中";
    return text;
  }();
  ResourceModule m_module{"Pages"};
  Log m_log;
  // Declared last and so destroyed first, while the module and the log that the pages point to
  // still exist.
  std::vector<std::unique_ptr<NumberPage>> m_pages;
};

TEST_F(PropertySheet, RefusedPageKeepsItsTabAndTheFocus) {
  MessageBoxRecorder messages;
  CQZPropertySheet sheet(kSheetCaption, nullptr, 0, &m_module);
  AddPages(sheet, 3);
  ASSERT_TRUE(sheet.Create());
  EXPECT_EQ(sheet.windowTitle(), "Settings");
  EXPECT_EQ(sheet.GetTabControl()->tabText(1), "Second");
  EXPECT_TRUE(m_pages[0]->IsMade());
  EXPECT_FALSE(m_pages[1]->IsMade()) << "a page is made when first shown";

  m_pages[0]->Edit()->setText("12x");
  // The tab control has already moved to tab 1 when the sheet hears of it, so a refusal has to set
  // it back to 0.
  sheet.GetTabControl()->setCurrentIndex(1);  // as a click on the tab
  EXPECT_EQ(sheet.GetActiveIndex(), 0);
  EXPECT_EQ(sheet.GetTabControl()->currentIndex(), 0);
  EXPECT_EQ(sheet.focusWidget(), m_pages[0]->Edit());
  EXPECT_FALSE(m_pages[1]->IsMade());
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, "Please enter an integer.");

  m_pages[0]->Edit()->setText("101");
  EXPECT_FALSE(sheet.SetActivePage(2));
  EXPECT_EQ(messages.Messages().back().text, "Please enter an integer between 0 and 100.");
  EXPECT_EQ(sheet.GetActiveIndex(), 0);

  // A valid value lets the sheet go straight to the third page; the second is passed over and
  // stays unmade.
  m_pages[0]->Edit()->setText("42");
  sheet.GetTabControl()->setCurrentIndex(2);
  EXPECT_EQ(sheet.GetActiveIndex(), 2);
  EXPECT_EQ(m_pages[0]->m_number, 42);
  EXPECT_TRUE(m_pages[2]->IsMade());
  EXPECT_FALSE(m_pages[1]->IsMade());
  EXPECT_EQ(sheet.GetTabControl()->currentIndex(), 2);
}

// The keys of a tabbed sheet typed in a page's field: Ctrl+Tab and Ctrl+PgDn
// forward round the end, Ctrl+Shift+Tab and Ctrl+PgUp back.
TEST_F(PropertySheet, ControlTabAndPageKeysTurnThePages) {
  CQZPropertySheet sheet(kSheetCaption, nullptr, 0, &m_module);
  AddPages(sheet, 3);
  ASSERT_TRUE(sheet.Create());
  // Keyboard focus depends on the window being active, so the test waits for that before typing.
  sheet.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
  // A row starts where the one before it ended: from page 0 the turns go to 1, to 2, round to 0,
  // back round to 2 and then to 1. Shift with Tab arrives in Qt as Key_Backtab.
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int page;
  } cases[] = {{Qt::Key_Tab, Qt::ControlModifier, 1},
               {Qt::Key_PageDown, Qt::ControlModifier, 2},
               {Qt::Key_Tab, Qt::ControlModifier, 0},
               {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2},
               {Qt::Key_PageUp, Qt::ControlModifier, 1}};
  for (const Case& c : cases) {
    CPropertyPage* page = sheet.GetActivePage();
    QWidget* field = static_cast<NumberPage*>(page)->Edit();
    field->setFocus();
    QTest::keyClick(field, c.key, c.modifiers);
    EXPECT_EQ(sheet.GetActiveIndex(), c.page);
    EXPECT_EQ(sheet.GetTabControl()->currentIndex(), c.page);
  }
  // A page that refuses to be left keeps the keys from turning it.
  QLineEdit* edit = static_cast<NumberPage*>(sheet.GetActivePage())->Edit();
  // The last case left page 1 active. "x" is not a number, so the key must not turn the page.
  edit->setText("x");
  edit->setFocus();
  MessageBoxRecorder messages;
  QTest::keyClick(edit, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(sheet.GetActiveIndex(), 1);
}

TEST_F(PropertySheet, OkLeavesTheActivePageThenTellsEveryPageMade) {
  MessageBoxRecorder messages;
  CQZPropertySheet sheet("Order", nullptr, 1);
  AddPages(sheet, 3);
  ASSERT_TRUE(sheet.Create());
  EXPECT_EQ(sheet.GetActiveIndex(), 1) << "the start page";
  // Starting on page 1 and going to page 0 makes two of the three pages, and not in their order.
  ASSERT_TRUE(sheet.SetActivePage(0));
  // Drops the "kill 1" logged on leaving the start page.
  m_log.clear();

  // A refused value keeps the sheet open and tells no page.
  m_pages[0]->Edit()->setText("");
  // The answer is TRUE although the sheet stays open, so it does not tell whether the page
  // accepted its value.
  EXPECT_TRUE(sheet.PressButton(PSBTN_OK));
  EXPECT_TRUE(sheet.isVisible());
  EXPECT_EQ(m_log, (Log{"kill 0"}));

  m_log.clear();
  m_pages[0]->Edit()->setText("7");
  EXPECT_TRUE(sheet.PressButton(PSBTN_OK));
  // Pages hear OK in the sheet's order and not in the order of making: page 1 was made first but
  // comes second.
  EXPECT_EQ(m_log, (Log{"kill 0", "ok 0", "ok 1"})) << "the third page was never made";
  EXPECT_FALSE(sheet.isVisible());
  EXPECT_EQ(sheet.result(), IDOK);
  EXPECT_EQ(m_pages[0]->m_number, 7);
}

// Enter and Escape typed in a page are the sheet's, not the page's own dialog's.
TEST_F(PropertySheet, EnterAndEscapeInAPageGoToTheSheet) {
  // Enter goes the way of OK, leaving the page and then telling it. Escape resets without leaving,
  // so no "kill" is logged.
  struct Case {
    Qt::Key key;
    int result;
    Log log;
  } cases[] = {{Qt::Key_Return, IDOK, {"kill 0", "ok 0"}}, {Qt::Key_Escape, IDCANCEL, {"reset 0"}}};
  for (const Case& c : cases) {
    m_pages.clear();
    m_log.clear();
    CQZPropertySheet sheet("Keys");
    AddPages(sheet, 1);
    ASSERT_TRUE(sheet.Create());
    m_pages[0]->Edit()->setFocus();
    QTest::keyClick(m_pages[0]->Edit(), c.key);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), c.result);
    // The sheet is closed by now, so isVisible would be false in either case; isVisibleTo tells
    // whether the page itself was hidden within the sheet.
    EXPECT_TRUE(m_pages[0]->isVisibleTo(&sheet)) << "the page stays in its sheet";
    EXPECT_EQ(m_log, c.log);
  }
}

TEST_F(PropertySheet, CancelResetsThePagesMadeWithoutReadingThem) {
  CQZPropertySheet sheet("Cancel");
  AddPages(sheet, 2);
  ASSERT_TRUE(sheet.Create());
  // This text would be refused if it were read. Cancel closes without a "kill", and the second
  // page, not yet made, gets no "reset".
  m_pages[0]->Edit()->setText("not read");
  sheet.PressButton(PSBTN_CANCEL);
  EXPECT_EQ(m_log, (Log{"reset 0"}));
  EXPECT_EQ(sheet.result(), IDCANCEL);
}

TEST_F(PropertySheet, ModalSheetEndsWithTheButtonPressed) {
  CQZPropertySheet sheet("Modal");
  AddPages(sheet, 2);
  // Fires once DoModal's loop is running and presses OK, without which the loop would not end.
  QTimer::singleShot(0, [&] { Button(sheet, IDOK)->click(); });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(m_log, (Log{"kill 0", "ok 0"}));
  EXPECT_EQ(sheet.DoModal(), -1) << "each showing needs a new sheet";

  CQZPropertySheet missing("Missing");
  // No template is registered under 799, so the page cannot be made and the showing fails with -1.
  NumberPage page(kCaptions, &m_module, &m_log, 799);
  missing.AddPage(&page);
  EXPECT_EQ(missing.DoModal(), -1);
}

TEST_F(PropertySheet, WizardButtonsFollowThePage) {
  // Back needs an earlier page and Next a later one, and Finish replaces Next on the last page. A
  // wizard of one page therefore has Finish enabled and Back disabled.
  struct Case {
    int pages, page;
    bool back, next, finish;
  } cases[] = {
      {3, 0, false, true, false}, {3, 1, true, true, false}, {3, 2, true, false, true}, {1, 0, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page + 1) + " of " + std::to_string(c.pages));
    m_pages.clear();
    CQZPropertySheet sheet("Wizard");
    sheet.SetWizardMode();
    AddPages(sheet, c.pages);
    ASSERT_TRUE(sheet.Create());
    for (int i = 1; i <= c.page; ++i) Button(sheet, ID_WIZNEXT)->click();
    Settle();
    EXPECT_EQ(sheet.GetActiveIndex(), c.page);
    EXPECT_FALSE(sheet.GetTabControl()->isVisible());
    EXPECT_EQ(Button(sheet, ID_WIZBACK)->isEnabled(), c.back);
    EXPECT_EQ(Button(sheet, ID_WIZNEXT)->isVisible(), !c.finish);
    EXPECT_EQ(Button(sheet, ID_WIZNEXT)->isEnabled(), c.next);
    EXPECT_EQ(Button(sheet, ID_WIZFINISH)->isVisible(), c.finish);
    EXPECT_EQ(Button(sheet, ID_WIZFINISH)->isEnabled(), c.finish);
    // Next and Finish share one place, which is why they must not both be visible.
    EXPECT_EQ(Button(sheet, ID_WIZFINISH)->geometry(), Button(sheet, ID_WIZNEXT)->geometry());
  }
  // Back returns, and Finish ends the wizard.
  m_pages.clear();
  CQZPropertySheet sheet("Wizard");
  sheet.SetWizardMode();
  AddPages(sheet, 2);
  ASSERT_TRUE(sheet.Create());
  Button(sheet, ID_WIZNEXT)->click();
  Button(sheet, ID_WIZBACK)->click();
  Settle();
  EXPECT_EQ(sheet.GetActiveIndex(), 0);
  EXPECT_FALSE(Button(sheet, ID_WIZBACK)->isEnabled());
  Button(sheet, ID_WIZNEXT)->click();
  Settle();
  Button(sheet, ID_WIZFINISH)->click();
  // A finished wizard reports ID_WIZFINISH and not IDOK.
  EXPECT_EQ(sheet.result(), ID_WIZFINISH);
}

TEST_F(PropertySheet, WizardPageChoosesWhereNextGoes) {
  struct Leap : NumberPage {
    using NumberPage::NumberPage;
    LRESULT OnWizardNext() override {
      // The base class is called for its work and its answer dropped; m_next decides where to go.
      CQZPropertyPage::OnWizardNext();
      return m_next;
    }
    LRESULT m_next = 0;
  };
  CQZPropertySheet sheet("Leaps");
  sheet.SetWizardMode();
  // Declared after the sheet, the pages are destroyed before it and leave it as they go. The last
  // one uses the small template because the first two share id 700, which would not single out a
  // page.
  Leap first(kCaptions, &m_module, &m_log);
  NumberPage middle(kCaptions + 1, &m_module, &m_log);
  NumberPage last(kCaptions + 2, &m_module, &m_log, kSmallTemplate);
  sheet.AddPage(&first);
  sheet.AddPage(&middle);
  sheet.AddPage(&last);
  ASSERT_TRUE(sheet.Create());
  first.m_next = -1;
  Button(sheet, ID_WIZNEXT)->click();
  EXPECT_EQ(sheet.GetActiveIndex(), 0) << "-1 stays";
  first.m_next = kSmallTemplate;
  Button(sheet, ID_WIZNEXT)->click();
  Settle();
  EXPECT_EQ(sheet.GetActiveIndex(), 2) << "a template id goes to its page";
  EXPECT_FALSE(middle.IsMade());
  EXPECT_TRUE(Button(sheet, ID_WIZFINISH)->isVisible());
}

TEST_F(PropertySheet, CustomButtonModeIsIgnoredOnAWizard) {
  CQZPropertySheet wizard("Wizard");
  wizard.SetWizardMode();
  wizard.SetCustomButtonMode(TRUE);
  // On a wizard the request changes neither the mode nor the flag that hides Apply.
  EXPECT_FALSE(wizard.GetCustomButtonMode());
  EXPECT_EQ(wizard.m_psh.dwFlags & PSH_NOAPPLYNOW, 0u);
  EXPECT_FALSE(wizard.AddButton(77, kButtonCaptions));

  // Asked before the wizard flag, it holds and hides Apply.
  CQZPropertySheet early("Early");
  // The order of the two calls decides: the wizard flag does not undo a mode that is already set.
  early.SetCustomButtonMode(TRUE);
  early.SetWizardMode();
  EXPECT_TRUE(early.GetCustomButtonMode());
  EXPECT_NE(early.m_psh.dwFlags & PSH_NOAPPLYNOW, 0u);
}

TEST_F(PropertySheet, ThreeCustomButtonsWidenTheSheetByTheMissingWidth) {
  // The same sheet without extra buttons gives the widths to compare with.
  CQZPropertySheet plain("Plain");
  plain.SetCustomButtonMode(TRUE);
  AddPages(plain, 1, kSmallTemplate);
  ASSERT_TRUE(plain.Create());
  const int plainWidth = plain.width();
  const int frameWidth = plain.GetTabFrame()->width();

  CQZPropertySheet sheet("Custom");
  sheet.SetCustomButtonMode(TRUE);
  // No string has the id 12345. The count of three further down shows that nothing was stored for
  // this attempt.
  EXPECT_FALSE(sheet.AddButton(90, 12345)) << "a missing caption adds no button";
  {
    // AddButton looks its captions up in the current resource module, so the fixture's module is
    // made current for these calls.
    const ScopedResourceModule own(&m_module);
    for (unsigned i = 0; i < 3; ++i) ASSERT_TRUE(sheet.AddButton(81 + i, kButtonCaptions + i));
  }
  AddPages(sheet, 1, kSmallTemplate);
  ASSERT_TRUE(sheet.Create());
  EXPECT_FALSE(Button(sheet, ID_APPLY_NOW)->isVisible());
  EXPECT_FALSE(Button(sheet, IDHELP)->isVisible());

  const QRect ok = Button(sheet, IDOK)->geometry();
  const QRect cancel = Button(sheet, IDCANCEL)->geometry();
  // Adds x and width because QRect::right() is one less than the true edge.
  const int gap = cancel.x() - (ok.x() + ok.width());
  const int w = cancel.width();
  // Five buttons, OK, Cancel and the three extra ones, have four gaps between them. For example,
  // buttons of 75 with gaps of 6 need 4 * 6 + 5 * 75 = 399; a frame of 300 would then grow by 99,
  // and the sheet by as much.
  const int total = 4 * gap + 5 * w;
  ASSERT_GT(total, frameWidth) << "the row must not fit the small page";
  EXPECT_EQ(sheet.width(), plainWidth + (total - frameWidth));
  const QRect frame = sheet.GetTabFrame()->geometry();
  EXPECT_EQ(frame.width(), total);
  EXPECT_EQ(ok.x(), frame.x());
  ASSERT_EQ(sheet.GetButtons().size(), 3u);
  for (int k = 0; k < 3; ++k) {
    const auto& info = *sheet.GetButtons()[static_cast<std::size_t>(k)];
    QWidget* button = sheet.GetDlgItem(81 + k);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(WidgetFromHandle(info.hButton), button);
    // OK and Cancel take places 0 and 1 in the row, so extra button k stands at place k + 2.
    EXPECT_EQ(button->geometry(), QRect(frame.x() + (k + 2) * (gap + w), cancel.y(), w, cancel.height()));
    EXPECT_EQ(button->font(), sheet.font());
  }
  EXPECT_EQ(sheet.GetDlgItem(83)->geometry().right(), frame.right()) << "flush with the pages";
  // The Tab key has to go on from Cancel to the first extra button, as the row reads.
  EXPECT_EQ(Button(sheet, IDCANCEL)->nextInFocusChain(), sheet.GetDlgItem(81));

  const QImage image = sheet.grab().toImage();
  EXPECT_TRUE(image.save(GrabPath("sheet_custom_buttons")));
}

TEST_F(PropertySheet, LongButtonCaptionIsCutOnACharacter) {
  CQZPropertySheet sheet("Long");
  sheet.SetCustomButtonMode(TRUE);
  const ScopedResourceModule own(&m_module);
  ASSERT_TRUE(sheet.AddButton(81, kLongCaption));
  const char* text = sheet.GetButtons()[0]->szText;
  // 1 + 84 * 3 = 253 bytes fit into 255, while the 85th character would end at byte 256.
  EXPECT_EQ(std::strlen(text), 253u) << "84 whole characters after the first byte";
  EXPECT_EQ(std::string(text), m_longCaption.substr(0, 253));
}

TEST_F(PropertySheet, SetModifiedTellsTheSheetAndApply) {
  // Both values of SetModified enable Apply on an ordinary sheet, and IsModified tells them apart.
  // In custom button mode Apply is hidden and stays disabled.
  struct Case {
    bool custom;
    BOOL modified;
    bool applyEnabled;
  } cases[] = {{false, TRUE, true}, {false, FALSE, true}, {true, TRUE, false}};
  for (const Case& c : cases) {
    m_pages.clear();
    CountingSheet sheet("Apply");
    sheet.SetCustomButtonMode(c.custom ? TRUE : FALSE);
    AddPages(sheet, 1);
    ASSERT_TRUE(sheet.Create());
    EXPECT_FALSE(Button(sheet, ID_APPLY_NOW)->isEnabled());
    m_pages[0]->SetModified(c.modified);
    EXPECT_EQ(m_pages[0]->IsModified(), c.modified);
    EXPECT_EQ(sheet.m_changes, 1);
    EXPECT_EQ(Button(sheet, ID_APPLY_NOW)->isEnabled(), c.applyEnabled);
    EXPECT_EQ(Button(sheet, ID_APPLY_NOW)->isVisible(), !c.custom);
  }
  // Apply hands the values to the pages and clears the state.
  m_pages.clear();
  CountingSheet sheet("Apply");
  AddPages(sheet, 1);
  ASSERT_TRUE(sheet.Create());
  m_pages[0]->SetModified(TRUE);
  m_pages[0]->Edit()->setText("9");
  m_log.clear();
  // Apply takes the same two steps as OK, leaving the page and telling it, but the sheet stays
  // open and the button is disabled again.
  sheet.PressButton(PSBTN_APPLYNOW);
  EXPECT_EQ(m_log, (Log{"kill 0", "ok 0"}));
  EXPECT_FALSE(Button(sheet, ID_APPLY_NOW)->isEnabled());
  EXPECT_TRUE(sheet.isVisible());
}

TEST_F(PropertySheet, HelpAndApplyOnRequest) {
  CPropertySheet plain("Plain");
  AddPages(plain, 1);
  ASSERT_TRUE(plain.Create());
  EXPECT_TRUE(Button(plain, ID_APPLY_NOW)->isVisible());
  EXPECT_FALSE(Button(plain, IDHELP)->isVisible());

  m_pages.clear();
  CPropertySheet asked("Asked");
  // Set before Create, which makes and arranges the buttons according to these flags.
  asked.m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
  AddPages(asked, 1);
  ASSERT_TRUE(asked.Create());
  EXPECT_FALSE(Button(asked, ID_APPLY_NOW)->isVisible());
  EXPECT_TRUE(Button(asked, IDHELP)->isVisible());
  // OK and Cancel close up to the right edge.
  EXPECT_EQ(Button(asked, IDHELP)->geometry().right(), asked.GetTabFrame()->geometry().right());
}

TEST_F(PropertySheet, CaptionsInTheActiveLanguage) {
  for (Language language : {Language::English, Language::TraditionalChinese}) {
    SetActiveLanguage(language);
    const bool chinese = language == Language::TraditionalChinese;
    m_pages.clear();
    CQZPropertySheet sheet(kSheetCaption, nullptr, 0, &m_module);
    AddPages(sheet, 3);
    // A page without a caption string shows the template's.
    NumberPage plain(0, &m_module, &m_log);
    sheet.AddPage(&plain);
    ASSERT_TRUE(sheet.Create());
    EXPECT_EQ(sheet.windowTitle(), chinese ? "設定" : "Settings");
    EXPECT_EQ(sheet.GetTabControl()->tabText(2), chinese ? "第三頁" : "Third");
    EXPECT_EQ(sheet.GetTabControl()->tabText(3), chinese ? "數值" : "Numbers");
    EXPECT_EQ(Button(sheet, IDOK)->text(), chinese ? "確定" : "OK");
    sheet.SetActivePage(1);
    EXPECT_TRUE(sheet.grab().save(GrabPath(chinese ? "sheet_zh_TW" : "sheet_en")));

    m_pages.clear();
    // The pages cleared above have left the first sheet, which is still open with just its
    // captionless page; both windows are closed at the end of the round.
    CQZPropertySheet wizard(kSheetCaption, nullptr, 0, &m_module);
    wizard.SetWizardMode();
    AddPages(wizard, 3);
    ASSERT_TRUE(wizard.Create());
    Button(wizard, ID_WIZNEXT)->click();
    Settle();
    EXPECT_TRUE(wizard.grab().save(GrabPath(chinese ? "wizard_zh_TW" : "wizard_en")));
    sheet.PressButton(PSBTN_CANCEL);
    wizard.PressButton(PSBTN_CANCEL);
  }
}

TEST_F(PropertySheet, PagesOutliveTheirSheet) {
  auto page = std::make_unique<NumberPage>(kCaptions, &m_module, &m_log);
  {
    CQZPropertySheet sheet("Short");
    sheet.AddPage(page.get());
    ASSERT_TRUE(sheet.Create());
    EXPECT_TRUE(page->IsMade());
  }
  EXPECT_EQ(page->GetSheet(), nullptr);
  // Were the page still a Qt child of the sheet, it would have been deleted with it, and a second
  // time by the unique_ptr.
  EXPECT_EQ(page->parent(), nullptr);
  // And a page that goes first leaves its sheet.
  CQZPropertySheet sheet("Long");
  AddPages(sheet, 2);
  ASSERT_TRUE(sheet.Create());
  m_pages[1].reset();
  EXPECT_EQ(sheet.GetPageCount(), 1);
  EXPECT_EQ(sheet.GetTabControl()->count(), 1);
  // The active page going activates no other: a sheet's own pages go as it goes.
  m_pages[0].reset();
  EXPECT_EQ(sheet.GetPageCount(), 0);
  EXPECT_EQ(sheet.GetActivePage(), nullptr);
  // With no page left to refuse, OK still closes the sheet.
  EXPECT_TRUE(sheet.PressButton(PSBTN_OK));
  EXPECT_EQ(sheet.result(), IDOK);

  // Removed while active, a page hands over to its neighbour.
  m_pages.clear();
  // The vector had to be emptied first: resetting its pointers left two null slots, and AddPages
  // appends behind them.
  CQZPropertySheet three("Three");
  AddPages(three, 3);
  ASSERT_TRUE(three.Create());
  // Removal detaches the page without destroying it, as m_pages still owns it. The second page
  // moves up to index 0 and becomes the active one.
  three.RemovePage(m_pages[0].get());
  EXPECT_EQ(three.GetActivePage(), m_pages[1].get());
  EXPECT_EQ(three.GetActiveIndex(), 0);
  EXPECT_EQ(three.GetTabControl()->currentIndex(), 0);
  EXPECT_EQ(m_pages[0]->GetSheet(), nullptr);
}

}  // namespace
