/*
 * These tests work the Options sheet through its own controls: open it, go to a page, edit, then
 * press OK or Cancel. They then compare the page copy, the board font, the settings file and the
 * symbol-list file with what that ending should leave behind. The change mask collects one bit per
 * changed page, and OptionHintFlags turns it into the flags the caller gets. Modal dialogs are
 * answered by a handler registered before the click that opens them.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QValidator>

#include "bedrin/font_boxes.h"
#include "option_fixture.h"
#include "qelpickers/picker_resources.h"
#include "qelpickers/symbol_list_ctrl.h"
#include "qelpickers/symbol_settings_dlg.h"
#include "qelshellcore/color_tables.h"
#include "qelshellgui/shell_resources.h"

namespace {

using namespace optiontest;
using namespace qel;

// Tab positions, and also bit numbers in the change mask: a change on Font/Color sets 1u << 1.
constexpr int kConnect = 0, kFontColor = 1, kIndicators = 2, kTAParam = 3, kQuotes = 4;

QLineEdit* Edit(QWidget* widget) { return qobject_cast<QLineEdit*>(widget); }

TEST(OptionHintFlags, EachPageBitGivesItsFlag) {
  // Each mask bit moves down one place and bit 0, Connect, drops out: 1u << 3 is 8 and gives 4.
  // All six bits, 0x3F, give 0x1F.
  const std::pair<unsigned, unsigned> cases[] = {
      {1u << 0, 0},  {1u << 1, 1},  {1u << 2, 2}, {1u << 3, 4},
      {1u << 4, 8},  {1u << 5, 16}, {0x3Fu, 0x1F}, {0, 0},
  };
  for (auto [mask, flags] : cases) EXPECT_EQ(OptionHintFlags(mask), flags) << mask;
}

TEST_F(OptionSheetTest, OpensOnTheLastPageUnlessTheConnectionIsIncomplete) {
  EXPECT_EQ(Open().windowTitle(), "Option");
  EXPECT_EQ(m_sheet->GetTabControl()->count(), 5);
  const char* tabs[] = {"Connect", "Font/Color", "Indicators", "TA Param", "Quotes Setting"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(m_sheet->GetTabControl()->tabText(i).toStdString(), tabs[i]);
  EXPECT_FALSE(m_sheet->GetDlgItem(ID_APPLY_NOW)->isVisible());
  EXPECT_FALSE(m_sheet->GetDlgItem(IDHELP)->isVisible());
  // The page is remembered only by an OK. The Cancel further down therefore leaves TA Param as the
  // start page.
  ASSERT_TRUE(Go(kTAParam));
  ASSERT_TRUE(PressOk());
  EXPECT_EQ(COptionSheet::LastActivePage(), kTAParam);
  EXPECT_EQ(Open().GetActiveIndex(), kTAParam);
  PressCancel();
  EXPECT_EQ(COptionSheet::LastActivePage(), kTAParam) << "Cancel keeps the page of the last OK";

  // TA Param is still the remembered page here, so opening on Connect can only come from the
  // missing user id.
  m_page.m_userId[0] = '\0';
  EXPECT_EQ(Open().GetActiveIndex(), kConnect);
  // 9 lies beyond the five tabs. The user id is filled in again below, so this time the bad index
  // alone has to lead back to Connect.
  COptionSheet::LastActivePage() = 9;
  m_page.SetPassword("x");
  std::strcpy(m_page.m_userId, "trader");
  EXPECT_EQ(Open().GetActiveIndex(), kConnect);
}

TEST_F(OptionSheetTest, ConnectRefusesBlankFieldsAndAMismatchedConfirmation) {
  // One bad entry, the message it must raise and the control that must then have the focus.
  struct Case {
    int field;
    const char* text;
    const char* message;
    int focus;
  };
  const Case cases[] = {
      {IDC_HOST_NAME, "", "Field can not be blank.", IDC_HOST_NAME},
      {IDC_USER_NAME, "", "Field can not be blank.", IDC_USER_NAME},
      {IDC_SYMBOL_DB_HOST, "", "Field can not be blank.", IDC_SYMBOL_DB_HOST},
      {IDC_PASSWORD, "", "Field can not be blank.", IDC_PASSWORD},
      {IDC_CONFIRM_PASSWORD, "secreT",
       "Password and Confirmed password is not consistent, Please input again", IDC_CONFIRM_PASSWORD},
  };
  // Every case opens a new sheet on a fresh copy, so exactly one field is wrong at a time.
  for (const Case& c : cases) {
    m_messages.Clear();
    Open();
    Edit(Item(c.field))->setText(c.text);
    EXPECT_FALSE(Go(kFontColor)) << c.field;
    EXPECT_FALSE(PressOk()) << c.field;
    EXPECT_EQ(m_sheet->GetActiveIndex(), kConnect);
    // Changing the page and pressing OK are each refused once, hence the same message twice and no
    // more.
    EXPECT_EQ(Messages(), (std::vector<std::string>{c.message, c.message})) << c.field;
    EXPECT_EQ(m_sheet->focusWidget(), Item(c.focus)) << c.field;
    EXPECT_STREQ(m_copy->m_hostName, "feed.one") << "a refused page writes nothing";
  }
  // The second host may be empty.
  Open();
  Edit(Item(IDC_HOST_NAME2))->setText("");
  EXPECT_TRUE(PressOk());
  // Connect leaves its bit clear even after an accepted edit, so a new host asks for no redraw
  // through the hint flags.
  EXPECT_EQ(m_sheet->GetChangeMask() & 1u, 0u);
}

TEST_F(OptionSheetTest, ConnectFieldsTakeOnlyWhatTheWireAndTheFileCarry) {
  Open();
  QLineEdit* host = Edit(Item(IDC_HOST_NAME));
  host->clear();
  // Sent as key presses because QLineEdit::setText does not consult the validator. The blank and
  // the tab vanish while the letters around them stay.
  QTest::keyClicks(host, "a b\tc");
  EXPECT_EQ(host->text(), "abc") << "no blanks or control characters in a host";
  QLineEdit* user = Edit(Item(IDC_USER_NAME));
  user->clear();
  // Twenty letters are typed and the last four, q to t, must be dropped.
  QTest::keyClicks(user, "abcdefghijklmnopqrst");
  EXPECT_EQ(user->text(), "abcdefghijklmnop") << "16 bytes";
  // Asks the validator directly about whole texts. Invalid is the answer that makes a line edit
  // reject the input; Intermediate would still let it in.
  const auto refused = [](QLineEdit* edit, QString text) {
    int position = 0;
    return edit->validator()->validate(text, position) == QValidator::Invalid;
  };
  // Four characters, eight bytes in UTF-8, so the refusal is about the characters and not the
  // length.
  EXPECT_TRUE(refused(user, "中文ab"));
  EXPECT_TRUE(refused(host, "a\nb")) << "a newline would break the settings file";
  // 255 characters is the longest host accepted; this pair pins both sides of that limit.
  EXPECT_TRUE(refused(host, QString(256, 'h')));
  EXPECT_FALSE(refused(host, QString(255, 'h')));
  EXPECT_EQ(Edit(Item(IDC_PASSWORD))->echoMode(), QLineEdit::Password);
  // The confirmation starts out equal to the stored password, so a user who changes neither can
  // still leave the page.
  EXPECT_EQ(Edit(Item(IDC_CONFIRM_PASSWORD))->text(), "secret");
}

TEST_F(OptionSheetTest, HostsReachTheSettingsFileOnlyWithOk) {
  WriteProfileString(settings::kCommodityFtpSection, settings::kHostKey, "ftp.old");
  // Taken after the old host is written, so the comparison below covers only what the sheet does.
  const std::string before = Ini();
  Open();
  EXPECT_EQ(Edit(Item(IDC_SYMBOL_DB_HOST))->text(), "ftp.old");
  Edit(Item(IDC_HOST_NAME))->setText("feed.new");
  Edit(Item(IDC_SYMBOL_DB_HOST))->setText("ftp.new");
  // Leaving Connect has it accept its fields, the step most likely to write too early; the Cancel
  // then has to find the file untouched.
  ASSERT_TRUE(Go(kFontColor));
  PressCancel();
  EXPECT_EQ(Ini(), before) << "leaving the page and cancelling writes nothing";

  Open();
  Edit(Item(IDC_HOST_NAME))->setText("feed.new");
  Edit(Item(IDC_HOST_NAME2))->setText("feed.spare");
  Edit(Item(IDC_USER_NAME))->setText("someone");
  Edit(Item(IDC_PASSWORD))->setText("pw");
  Edit(Item(IDC_CONFIRM_PASSWORD))->setText("pw");
  Edit(Item(IDC_SYMBOL_DB_HOST))->setText("ftp.new");
  // OK is pressed on another page on purpose: what was entered on Connect has to survive until
  // then.
  ASSERT_TRUE(Go(kQuotes));
  ASSERT_TRUE(PressOk());
  const ConnectionSettings stored = ReadConnectionSettings();
  EXPECT_EQ(stored.hostName, "feed.new");
  EXPECT_EQ(stored.hostName2, "feed.spare");
  // The user id was edited as well, yet it must show up only in the page copy checked below, not
  // among the stored settings.
  EXPECT_EQ(stored.userId, "") << "the user id stays in the page";
  EXPECT_EQ(ReadCommodityFtpHost(), "ftp.new");
  EXPECT_EQ(m_sheet->GetCommodityFtpHost(), "ftp.new");
  EXPECT_STREQ(m_copy->m_hostName, "feed.new");
  EXPECT_STREQ(m_copy->m_userId, "someone");
  EXPECT_STREQ(m_copy->GetPassword(), "pw");
  EXPECT_STREQ(m_page.m_hostName, "feed.one") << "the caller's page is only the source of the copy";
}

TEST_F(OptionSheetTest, TheBoardFontChangesOnlyWithOk) {
  Open();
  ASSERT_TRUE(Go(kFontColor));
  auto* size = dynamic_cast<CQZSizeComboBox*>(Item(IDC_FONT_SIZE));
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->GetSize(-1), 12);
  size->setCurrentIndex(size->findText("16"));
  QTest::mouseClick(Item(IDC_FONT_BOLD), Qt::LeftButton);
  Settle();
  // The edit lives in the page's own font at this point, while BoardFont still has the old one, as
  // the checks after leaving the page show.
  EXPECT_TRUE(dynamic_cast<CFontColorPage*>(m_sheet->GetActivePage())->GetEditedFont().style & kQZFontBold);
  ASSERT_TRUE(Go(kTAParam));
  EXPECT_EQ(BoardFont().points, 12) << "leaving the page changes nothing yet";
  PressCancel();
  EXPECT_EQ(BoardFont().points, 12);
  EXPECT_EQ(BoardFont().style, 0u);

  // A second sheet repeats the size change, this time ending with OK, to show that the ending
  // decides and not the edit.
  Open();
  ASSERT_TRUE(Go(kFontColor));
  size = dynamic_cast<CQZSizeComboBox*>(Item(IDC_FONT_SIZE));
  size->setCurrentIndex(size->findText("16"));
  // The spacing control is a compound widget, so the text goes into the line edit inside it.
  Edit(Item(IDC_LINE_SPACING)->findChild<QLineEdit*>())->setText("7");
  Settle();
  ASSERT_TRUE(PressOk());
  EXPECT_EQ(BoardFont().points, 16);
  EXPECT_EQ(m_copy->m_lineSpacing, 7);
  // Font/Color is page 1, so its mask bit 2 arrives as hint flag 1.
  EXPECT_EQ(OptionHintFlags(m_sheet->GetChangeMask()), 1u);
}

TEST_F(OptionSheetTest, AFaceTheMachineDrawsWithASubstituteStaysTheBoardsThroughOk) {
  // The page's default face, drawn here by a look-alike the font list names.
  std::strcpy(BoardFont().face, "Arial");
  Open();
  ASSERT_TRUE(Go(kFontColor));
  auto* face = dynamic_cast<CQZFontComboBox*>(Item(IDC_FONT_FACE));
  ASSERT_NE(face, nullptr);
  // With an empty list there would be no first face to fall back on, and the last checks would
  // prove nothing.
  ASSERT_GT(face->count(), 0);
  // A prefix match also finds names that carry a suffix. If the face is installed there is no
  // substitute to test.
  if (face->findText("Arial", Qt::MatchStartsWith) >= 0) GTEST_SKIP() << "this machine has the face itself";
  EXPECT_EQ(face->GetCurrentName(), "Arial");
  ASSERT_TRUE(PressOk());
  EXPECT_STREQ(BoardFont().face, "Arial") << "not the list's first face";
  EXPECT_TRUE(Messages().empty());
}

TEST_F(OptionSheetTest, FontPageRefusesASizeNoFontHasAndASpacingOutOfRange) {
  Open();
  ASSERT_TRUE(Go(kFontColor));
  auto* size = dynamic_cast<CQZSizeComboBox*>(Item(IDC_FONT_SIZE));
  // Typed into the edit part, since 0 is not a size one would pick from the list.
  size->setEditText("0");
  EXPECT_FALSE(PressOk());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Font or Font size is invalid"}));
  EXPECT_EQ(m_sheet->focusWidget(), size->lineEdit() ? static_cast<QWidget*>(size) : nullptr);
  // A valid size goes back in first, so the next refusal can only come from the spacing.
  size->setCurrentIndex(size->findText("10"));
  m_messages.Clear();
  // One above the limit of 100. The check below looks only for that number in the message, not for
  // the full wording.
  Edit(Item(IDC_LINE_SPACING)->findChild<QLineEdit*>())->setText("101");
  EXPECT_FALSE(PressOk());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("100"), std::string::npos) << Messages()[0];
  EXPECT_EQ(m_sheet->GetActiveIndex(), kFontColor);
}

TEST_F(OptionSheetTest, SchemesReplaceTheColoursAndCurrentConfigurationPutsThemBack) {
  // One scheme colour and one custom colour get values of their own, to tell apart what a scheme
  // replaces and what it leaves alone.
  m_page.m_colorSet.m_colors[5] = PaletteRelative(0x123456);
  m_page.m_colorSet.m_customColors[0] = PaletteRelative(0x654321);
  Open();
  ASSERT_TRUE(Go(kFontColor));
  auto* schemes = qobject_cast<QComboBox*>(Item(IDC_COLOR_SCHEME));
  ASSERT_EQ(schemes->count(), 5);
  EXPECT_EQ(schemes->itemText(0), "Current Configuration");
  EXPECT_EQ(schemes->itemText(4), "Black palette");
  auto& page = m_sheet->GetFontColorPage();
  page.ChooseScheme(4);
  // The scheme is in the page copy at once, before any OK; the caller's m_page still holds the old
  // colours.
  EXPECT_EQ(m_copy->m_colorSet.m_colors, *ColorScheme(4));
  EXPECT_EQ(m_copy->m_colorSet.m_customColors[0], PaletteRelative(0x654321)) << "custom colours stay";
  // Entry 0 is no scheme of its own but brings back the colours the sheet was opened with.
  page.ChooseScheme(0);
  EXPECT_EQ(m_copy->m_colorSet.m_colors, m_page.m_colorSet.m_colors);
  // The bit stays set although the colours are back where they began: the mask records that the
  // page was changed, not that the result differs.
  EXPECT_EQ(m_sheet->GetChangeMask(), 1u << kFontColor);
}

TEST_F(OptionSheetTest, ColorSettingsPreviewsHidesTheSheetAndItsOkEndsTheSheet) {
  ShellResources();
  Open();
  ASSERT_TRUE(Go(kFontColor));
  bool sheetHidden = false;
  bool dialogShown = false;
  // Registered before the click further down, because that click does not return until the modal
  // dialog has closed.
  OnNextModal([&](QWidget* modal) {
    ASSERT_NE(modal, nullptr);
    auto* apply = qobject_cast<QCheckBox*>(platform::FindDlgItem(modal, IDC_COLOR_PREVIEW));
    ASSERT_NE(apply, nullptr);
    apply->click();
    Settle();
    // Noted while the dialog is up and checked afterwards, since by then the sheet has ended and
    // would be hidden anyway.
    sheetHidden = !m_sheet->isVisible();
    dialogShown = modal->isVisible();
    // The box is already ticked, so these two clicks switch the preview off and on again. OK is
    // then pressed with the preview showing.
    apply->click();
    Settle();
    apply->click();
    Settle();
    static_cast<QPushButton*>(platform::FindDlgItem(modal, platform::IDOK))->click();
  });
  static_cast<QPushButton*>(Item(IDC_COLOR_SETTINGS))->click();
  Settle();
  EXPECT_TRUE(sheetHidden) << "out of the board's way while previewing";
  EXPECT_TRUE(dialogShown);
  // No false at the end: after OK the previewed colours are not taken back.
  EXPECT_EQ(m_host.m_previews, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(m_sheet->result(), platform::IDOK) << "the dialog's OK ends the sheet";
  EXPECT_EQ(OptionHintFlags(m_sheet->GetChangeMask()), 1u);
}

TEST_F(OptionSheetTest, CancelledColorSettingsUndoesItsPreviewAndShowsTheSheetAgain) {
  ShellResources();
  Open();
  ASSERT_TRUE(Go(kFontColor));
  OnNextModal([](QWidget* modal) {
    ASSERT_NE(modal, nullptr);
    qobject_cast<QCheckBox*>(platform::FindDlgItem(modal, IDC_COLOR_PREVIEW))->click();
    Settle();
    // Cancelled while the preview is still on, so the host has to be told to restore the colours
    // without the box being unticked.
    static_cast<QPushButton*>(platform::FindDlgItem(modal, platform::IDCANCEL))->click();
  });
  static_cast<QPushButton*>(Item(IDC_COLOR_SETTINGS))->click();
  Settle();
  EXPECT_EQ(m_host.m_previews, (std::vector<bool>{true, false}));
  EXPECT_TRUE(m_sheet->isVisible());
  // Still 0, as only the colour dialog was cancelled; the sheet itself goes on.
  EXPECT_EQ(m_sheet->result(), 0);
  EXPECT_EQ(m_copy->m_colorSet.m_colors, m_page.m_colorSet.m_colors);
}

TEST_F(OptionSheetTest, TAParamKeepsTheIndicatorsChosenOnTheirPage) {
  Open();
  // TA Param is visited first, so it has already loaded once before the indicators change. If it
  // wrote back all of m_taParam on OK, the old choice would return.
  ASSERT_TRUE(Go(kTAParam));
  ASSERT_TRUE(Go(kIndicators));
  auto* first = qobject_cast<QComboBox*>(Item(IDC_FIRST_INDICATOR));
  auto* second = qobject_cast<QComboBox*>(Item(IDC_SECOND_INDICATOR));
  ASSERT_EQ(first->count(), 5);
  EXPECT_EQ(first->itemText(3), "KD (Slow)");
  EXPECT_EQ(first->currentIndex(), 2);
  EXPECT_EQ(second->currentIndex(), 1);
  // Positions 4 and 3 in the boxes are the values expected as kIndicatorMacd and kIndicatorKd
  // below.
  first->setCurrentIndex(4);
  second->setCurrentIndex(3);
  ASSERT_TRUE(Go(kTAParam));
  Edit(Item(IDC_TA_FIRST))->setText("15");
  ASSERT_TRUE(PressOk());
  EXPECT_EQ(m_copy->m_taParam.subChart[0], kIndicatorMacd);
  EXPECT_EQ(m_copy->m_taParam.subChart[1], kIndicatorKd);
  EXPECT_EQ(m_copy->m_taParam.priceMa[0], 15);
  // Indicators is page 2 and gives flag 2, TA Param is page 3 and gives flag 4.
  EXPECT_EQ(OptionHintFlags(m_sheet->GetChangeMask()), 2u | 4u);
}

TEST_F(OptionSheetTest, TAParamFieldsAtTheEdgesOfTheirRanges) {
  Open();
  ASSERT_TRUE(Go(kTAParam));
  for (int field = 0; field < CTAParamDlg::kFields; ++field) {
    const int low = CTAParamDlg::Minimum(field);
    const int high = CTAParamDlg::kMaximum;
    // Both limits and their outer neighbours: field 0 gets -1, 0, 250 and 251, field 8 gets 0, 1,
    // 250 and 251.
    for (auto [value, accepted] : {std::pair{low - 1, false}, {low, true}, {high, true}, {high + 1, false}}) {
      m_messages.Clear();
      Edit(Item(IDC_TA_FIRST + field))->setText(QString::number(value));
      // Called directly, so the page runs its checks but stays in front for the next value.
      EXPECT_EQ(static_cast<bool>(m_sheet->GetActivePage()->OnKillActive()), accepted) << field << " " << value;
      if (accepted) continue;
      ASSERT_EQ(Messages().size(), 1u);
      EXPECT_EQ(Messages()[0], "Please enter an integer between " + std::to_string(low) + " and 250.");
      EXPECT_EQ(m_sheet->focusWidget(), Item(IDC_TA_FIRST + field));
      // The whole page is checked each time, so a bad value left here would make the later fields
      // fail on this one.
      Edit(Item(IDC_TA_FIRST + field))->setText(QString::number(low));
    }
  }
  // Text that is no number has a message of its own, without a range.
  Edit(Item(IDC_TA_FIRST + 8))->setText("x");
  m_messages.Clear();
  EXPECT_FALSE(m_sheet->GetActivePage()->OnKillActive());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Please enter an integer."}));
}

TEST_F(OptionSheetTest, QuotesSettingBuildsTheFieldsAndListsAndRefusesNoField) {
  CSymbolCodeArray named;
  named.Add("0700");
  // Stored before the sheet opens, so that the Quotes page finds it when it builds its lists.
  ASSERT_TRUE(::GetSymbolListFile().WriteList("Tech", named));
  Open();
  ASSERT_TRUE(Go(kQuotes));
  QListWidget* fields = m_sheet->GetQuotePage().GetFieldList();
  QListWidget* lists = m_sheet->GetQuotePage().GetSymbolLists();
  ASSERT_EQ(fields->count(), kQuoteFieldCount);
  // The pane's three columns come first, ticked and in their own order; the fields it does not
  // show follow unticked.
  EXPECT_EQ(fields->item(0)->text(), "Symbol ID");
  EXPECT_EQ(fields->item(1)->text(), "Last");
  EXPECT_EQ(fields->item(2)->text(), "Change");
  EXPECT_EQ(fields->item(3)->text(), "Time");
  EXPECT_EQ(fields->item(2)->checkState(), Qt::Checked);
  EXPECT_EQ(fields->item(3)->checkState(), Qt::Unchecked);
  EXPECT_EQ(fields->currentRow(), 0);
  // The first row cannot move up and, further down, the last cannot move down. Delete is off while
  // Default is the selected list.
  EXPECT_FALSE(Item(IDC_QUOTE_UP)->isEnabled());
  EXPECT_TRUE(Item(IDC_QUOTE_DOWN)->isEnabled());
  ASSERT_EQ(lists->count(), 2);
  EXPECT_EQ(lists->item(0)->text(), "Default");
  EXPECT_EQ(lists->item(1)->text(), "Tech");
  EXPECT_FALSE(Item(IDC_QUOTE_DELETE)->isEnabled());
  fields->setCurrentRow(fields->count() - 1);
  EXPECT_FALSE(Item(IDC_QUOTE_DOWN)->isEnabled());

  // These three are the only ticked rows, so clearing them leaves no field at all.
  for (int row = 0; row < 3; ++row) fields->item(row)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(PressOk());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Please select one field at least."}));
  EXPECT_EQ(m_sheet->GetActiveIndex(), kQuotes);
}

TEST_F(OptionSheetTest, MovedFieldsKeepTheirWidthAndANewOneSizesItself) {
  Open();
  ASSERT_TRUE(Go(kQuotes));
  QListWidget* fields = m_sheet->GetQuotePage().GetFieldList();
  // Two moves up turn Symbol ID, Last, Change into Change, Symbol ID, Last. The selection follows
  // the moved row, which lets the second click act on the same field.
  fields->setCurrentRow(2);  // Change, 55 wide
  static_cast<QPushButton*>(Item(IDC_QUOTE_UP))->click();
  static_cast<QPushButton*>(Item(IDC_QUOTE_UP))->click();
  EXPECT_EQ(fields->currentRow(), 0);
  EXPECT_EQ(fields->item(0)->text(), "Change");
  EXPECT_EQ(fields->item(0)->checkState(), Qt::Checked);
  fields->item(3)->setCheckState(Qt::Checked);  // Time, after Last
  ASSERT_TRUE(PressOk());
  const CQuoteColumnArray& columns = m_copy->GetPane(0)->m_quoteData.m_columns;
  ASSERT_EQ(columns.GetSize(), 4);
  // Field 15 brings its width of 55 along to the front. Time, which the pane did not have before,
  // comes in with width 0.
  EXPECT_EQ(columns[0], (QuoteColumn{15, 55}));
  EXPECT_EQ(columns[1], (QuoteColumn{2, 40}));
  EXPECT_EQ(columns[2], (QuoteColumn{3, 0}));
  EXPECT_EQ(columns[3], (QuoteColumn{0, 0}));
  EXPECT_EQ(OptionHintFlags(m_sheet->GetChangeMask()), 8u);
}

TEST_F(OptionSheetTest, ANamedListReplacesTheSymbolsOnlyWhenItReads) {
  CSymbolCodeArray named;
  named.Add("0700");
  ASSERT_TRUE(::GetSymbolListFile().WriteList("Tech", named));
  ASSERT_TRUE(::GetSymbolListFile().WriteList("Gone", named));
  Open();
  ASSERT_TRUE(Go(kQuotes));
  QListWidget* lists = m_sheet->GetQuotePage().GetSymbolLists();
  ASSERT_EQ(lists->count(), 3);
  // Row 0 is Default and the named lists follow as they were written, so this selects Gone.
  lists->setCurrentRow(2);
  ASSERT_TRUE(::GetSymbolListFile().RemoveList("Gone"));  // behind the page's back
  // Leaving the page still succeeds though the chosen list can no longer be read; the two symbols
  // of the pane simply stay.
  ASSERT_TRUE(Go(kTAParam));
  // Room for a four-character code and its terminating null.
  char code[5];
  ASSERT_EQ(m_copy->GetPane(0)->m_quoteData.m_symbols.GetSize(), 2);
  EXPECT_EQ(m_sheet->GetChangeMask() & kSymbolListChanged, 0u);

  ASSERT_TRUE(Go(kQuotes));
  lists->setCurrentRow(1);
  ASSERT_TRUE(PressOk());
  const CSymbolCodeArray& symbols = m_copy->GetPane(0)->m_quoteData.m_symbols;
  ASSERT_EQ(symbols.GetSize(), 1);
  symbols.GetAt(0, code);
  EXPECT_STREQ(code, "0700");
  // Only the symbol flag: choosing a list does not count as a change to the columns, which would
  // add 8.
  EXPECT_EQ(OptionHintFlags(m_sheet->GetChangeMask()), 16u);
}

TEST_F(OptionSheetTest, DeleteRemovesANamedListAtOnce) {
  CSymbolCodeArray named;
  named.Add("0700");
  ASSERT_TRUE(::GetSymbolListFile().WriteList("One", named));
  ASSERT_TRUE(::GetSymbolListFile().WriteList("Two", named));
  Open();
  ASSERT_TRUE(Go(kQuotes));
  QListWidget* lists = m_sheet->GetQuotePage().GetSymbolLists();
  // Picks the last list, so that deleting it leaves the selection without a row and it has to move
  // to the new last one.
  lists->setCurrentRow(2);
  ASSERT_TRUE(Item(IDC_QUOTE_DELETE)->isEnabled());
  static_cast<QPushButton*>(Item(IDC_QUOTE_DELETE))->click();
  ASSERT_EQ(lists->count(), 2);
  EXPECT_EQ(lists->currentRow(), 1) << "the last item";
  PressCancel();
  // The file counts only named lists, so 1 stands for the list that was not deleted, although the
  // page showed Default as well.
  EXPECT_EQ(::GetSymbolListFile().GetNumberOfItem(), 1) << "kept after Cancel";
}

TEST_F(OptionSheetTest, EditOpensSymbolSettingsAndItsSavedListsAppear) {
  Open();
  ASSERT_TRUE(Go(kQuotes));
  OnNextModal([](QWidget* modal) {
    auto* dialog = dynamic_cast<CSymbolSettingsDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetList()->GetSymbolCount(), 2);
    // A third symbol in the dialog, which has to reach both the saved list and the pane.
    dialog->GetList()->InsertRow(0, "0700", TRUE);
    // The save dialog is modal inside a modal, so its handler has to be in place before Save As is
    // clicked.
    OnNextModal([](QWidget* save) {
      ASSERT_NE(save, nullptr);
      qobject_cast<QLineEdit*>(platform::FindDlgItem(save, IDC_LIST_NAME))->setText("Saved");
      static_cast<QPushButton*>(platform::FindDlgItem(save, platform::IDOK))->click();
    });
    static_cast<QPushButton*>(dialog->GetDlgItem(IDC_SYMBOL_SAVE_AS))->click();
    static_cast<QPushButton*>(dialog->GetDlgItem(platform::IDOK))->click();
  });
  static_cast<QPushButton*>(Item(IDC_QUOTE_EDIT))->click();
  Settle();
  QListWidget* lists = m_sheet->GetQuotePage().GetSymbolLists();
  ASSERT_EQ(lists->count(), 2);
  EXPECT_EQ(lists->item(1)->text(), "Saved");
  // The page's working copy has the third symbol as soon as the dialog closes; the pane itself
  // gets it with the sheet's OK.
  EXPECT_EQ(m_sheet->GetQuotePage().GetWorkingCopy().m_symbols.GetSize(), 3);
  ASSERT_TRUE(PressOk());
  EXPECT_EQ(m_copy->GetPane(0)->m_quoteData.m_symbols.GetSize(), 3);
  // Symbol settings report both flags, 8 for the Quotes page and 16 for the symbol list.
  EXPECT_EQ(OptionHintFlags(m_sheet->GetChangeMask()), 8u | 16u);
}

TEST_F(OptionSheetTest, AnActivePaneOutsideThePanesShowsNothingAndChangesNothing) {
  // The page has a single pane, number 0, so 3 points at none.
  m_page.m_activePane = 3;
  Open();
  ASSERT_TRUE(Go(kQuotes));
  EXPECT_EQ(m_sheet->GetQuotePage().GetFieldList()->count(), 0);
  EXPECT_FALSE(Item(IDC_QUOTE_EDIT)->isEnabled());
  // OK must still work with an empty field list; the demand for at least one field does not apply
  // without a pane.
  ASSERT_TRUE(PressOk());
  EXPECT_EQ(m_copy->GetPane(0)->m_quoteData.m_columns, m_page.GetPane(0)->m_quoteData.m_columns);
}

TEST_F(OptionSheetTest, RunOptionSheetCancelledChangesNothing) {
  CPageData copy(m_page);
  const std::string before = Ini();
  OnNextModal([](QWidget* modal) {
    auto* sheet = dynamic_cast<COptionSheet*>(modal);
    ASSERT_NE(sheet, nullptr);
    // Edits are spread over two pages and the cancel comes from a third, so both edited pages have
    // already been left by then.
    sheet->SetActivePage(kFontColor);
    auto* size = dynamic_cast<CQZSizeComboBox*>(sheet->GetActivePage()->GetDlgItem(IDC_FONT_SIZE));
    size->setCurrentIndex(size->findText("20"));
    sheet->SetActivePage(kConnect);
    qobject_cast<QLineEdit*>(sheet->GetActivePage()->GetDlgItem(IDC_SYMBOL_DB_HOST))->setText("ftp.x");
    sheet->SetActivePage(kTAParam);
    sheet->PressButton(PSBTN_CANCEL);
  });
  const OptionSheetResult result = RunOptionSheet(copy, nullptr, &m_host);
  EXPECT_EQ(result.result, platform::IDCANCEL);
  // Empty on Cancel, although a new host was typed in and its page left.
  EXPECT_EQ(result.commodityFtpHost, "");
  EXPECT_EQ(result.changeMask, 0u);
  EXPECT_EQ(BoardFont().points, 12);
  EXPECT_EQ(Ini(), before);

  // A handler serves one modal only, so the second run needs its own. The cancelled run did not
  // move the start page, so this sheet opens on Connect again.
  OnNextModal([](QWidget* modal) {
    auto* sheet = dynamic_cast<COptionSheet*>(modal);
    ASSERT_NE(sheet, nullptr);
    qobject_cast<QLineEdit*>(sheet->GetActivePage()->GetDlgItem(IDC_SYMBOL_DB_HOST))->setText("ftp.x");
    sheet->SetActivePage(kIndicators);
    qobject_cast<QComboBox*>(sheet->GetActivePage()->GetDlgItem(IDC_FIRST_INDICATOR))->setCurrentIndex(0);
    sheet->PressButton(PSBTN_OK);
  });
  const OptionSheetResult accepted = RunOptionSheet(copy, nullptr, &m_host);
  EXPECT_EQ(accepted.result, platform::IDOK);
  // Just the Indicators flag: the changed symbol host comes back by name and raises no hint.
  EXPECT_EQ(accepted.hintFlags, 2u);
  EXPECT_EQ(accepted.commodityFtpHost, "ftp.x");
  EXPECT_EQ(copy.m_taParam.subChart[0], kIndicatorNone);

  // A sheet that never showed Connect hands on the host in use.
  COptionSheet::LastActivePage() = kTAParam;
  // Starts on TA Param and is accepted at once, so the host can only come from what the previous
  // OK stored.
  OnNextModal([](QWidget* modal) { dynamic_cast<COptionSheet*>(modal)->PressButton(PSBTN_OK); });
  EXPECT_EQ(RunOptionSheet(copy, nullptr, &m_host).commodityFtpHost, "ftp.x");
}

// The pages as a user sees them, in English and Traditional Chinese.
TEST_F(OptionSheetTest, EveryPageLooks) {
  const std::pair<platform::Language, const char*> languages[] = {
      {platform::Language::English, "en"}, {platform::Language::TraditionalChinese, "zh"}};
  for (auto [language, tag] : languages) {
    // Set before the sheet is created, so that its captions and tabs load in this language.
    // TearDown resets it.
    platform::SetActiveLanguage(language);
    Open();
    const char* names[] = {"connect", "font_color", "indicators", "ta_param", "quotes"};
    for (int page = 0; page < 5; ++page) {
      ASSERT_TRUE(Go(page)) << page;
      // Ten pictures in all, five pages in two languages, told apart by the tag in the name.
      Grab(m_sheet.get(), std::string(names[page]) + "_" + tag);
    }
    // Two captions are checked as text to prove the language took effect; the layout is left to
    // the pictures.
    if (language == platform::Language::TraditionalChinese) {
      EXPECT_EQ(m_sheet->windowTitle().toStdString(), "選項");
      EXPECT_EQ(m_sheet->GetTabControl()->tabText(4).toStdString(), "報價設定");
    }
    PressCancel();
  }
}

}  // namespace
