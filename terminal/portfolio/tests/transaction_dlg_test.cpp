// The transaction and fee dialogs offscreen: the focus moves with Tab, the
// posted field checks run, and fee and total follow each other.
#include <QAbstractButton>
#include <QApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include "port_fixture.h"
#include "qelportfolio/transaction_dlg.h"

namespace porttest {

using namespace platform;

// Holds one transaction dialog at a time over the store of PortTest. Each test starts from the
// same fee rates, so the expected fees can be worked out by hand. The rates are shared state
// reached through PortfolioFeeRates(), so they are set before each test and put back to their
// defaults after it.
class DialogTest : public PortTest {
 protected:
  void SetUp() override {
    PortTest::SetUp();
    // Rates are in millionths of the value: on 10000 a buy costs 14.25 and a sale 44.25.
    qel::PortfolioFeeRates() = qel::PortFeeRates{1425, 4425};
  }
  void TearDown() override {
    // The dialog keeps a symbol pointer got from the store, so it goes before the base fixture is
    // torn down.
    m_dialog.reset();
    qel::PortfolioFeeRates() = qel::PortFeeRates{};
    PortTest::TearDown();
  }
  // The dialog on a buy of nothing of 2330, shown and active.
  qel::CTransactionDlg& Show(bool changeMode = false, qel::CDetail detail = {}) {
    // A second call within a test replaces the earlier dialog, which lets the tables of cases
    // below start afresh each time.
    m_dialog = std::make_unique<qel::CTransactionDlg>(nullptr);
    if (!detail.HasCode()) std::memcpy(detail.m_code, "2330", 4);
    if (detail.m_date == 0) detail.m_date = 1700000000;
    // Both members are set before Create because OnInitDialog looks the symbol up from the code
    // and disables controls by the mode.
    m_dialog->m_detail = detail;
    m_dialog->m_bChangeMode = changeMode ? TRUE : FALSE;
    EXPECT_TRUE(m_dialog->Create(qel::IDD_TRANSACTION, nullptr));
    m_dialog->show();
    QApplication::setActiveWindow(m_dialog.get());
    // Focus events reach only an active window, and the field checks hang on FocusOut; without
    // this wait Tab would post nothing.
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_dialog.get()));
    return *m_dialog;
  }
  QLineEdit* Field(int id) { return qobject_cast<QLineEdit*>(m_dialog->GetDlgItem(id)); }
  // Types into the field and leaves it with Tab; the posted checks run.
  void Type(int id, const QString& text) {
    QLineEdit* field = Field(id);
    field->setFocus();
    // Runs the check posted by the field that just lost the focus. It may rewrite the fields,
    // which would drop a selection, so the text is selected only afterwards.
    QApplication::processEvents();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
    // Tab has only posted the check; it runs here, and the results can be read once this returns.
    QApplication::processEvents();
  }
  std::string Text(int id) { return Field(id)->text().toStdString(); }

  std::unique_ptr<qel::CTransactionDlg> m_dialog;
};

TEST_F(DialogTest, TheFeeFollowsTheRatesUntilOneIsTyped) {
  Answers answers;
  qel::CTransactionDlg& dialog = Show();
  Type(qel::IDC_PORT_QUANTITY, "1000");
  EXPECT_EQ(QApplication::focusWidget(), Field(qel::IDC_PORT_PRICE)) << "Tab moves on to the price";
  Type(qel::IDC_PORT_PRICE, "10");
  EXPECT_EQ(Text(qel::IDC_PORT_FEE), "14.25");
  EXPECT_EQ(Text(qel::IDC_PORT_TOTAL), "10014.25");
  // Selling takes the sell rate and pays the fee out of the value.
  qobject_cast<QAbstractButton*>(dialog.GetDlgItem(qel::IDC_PORT_SELL))->click();
  QApplication::processEvents();
  // The value is still 10000: 4425 millionths of it are 44.25, and 10000 - 44.25 leaves 9955.75.
  EXPECT_EQ(Text(qel::IDC_PORT_FEE), "44.25");
  EXPECT_EQ(Text(qel::IDC_PORT_TOTAL), "9955.75");
  qobject_cast<QAbstractButton*>(dialog.GetDlgItem(qel::IDC_PORT_BUY))->click();
  QApplication::processEvents();
  // A typed fee stays when the quantity changes; the total follows it.
  Type(qel::IDC_PORT_FEE, "20");
  // Key clicks raise textEdited, which sets the flag; text set from code does not raise it.
  EXPECT_TRUE(dialog.IsFeeEdited());
  EXPECT_EQ(Text(qel::IDC_PORT_TOTAL), "10020.00");
  Type(qel::IDC_PORT_QUANTITY, "2000");
  EXPECT_EQ(Text(qel::IDC_PORT_FEE), "20.00");
  // 2000 x 10 + 20: only the value has changed, while the rate would have given a fee of 28.50.
  EXPECT_EQ(Text(qel::IDC_PORT_TOTAL), "20020.00");
  EXPECT_TRUE(answers.texts.empty());
  EXPECT_TRUE(dialog.grab().save(QDir::temp().filePath("portfolio_transaction_dlg.png")));
}

TEST_F(DialogTest, ATypedTotalSetsTheFee) {
  // The value is 10000. A total of 10030 leaves 30 for the fee; 9000 would need a negative fee, so
  // the fee stops at 0 and the total goes back to the value.
  struct Case {
    const char* total;
    const char* fee;
    const char* shown;
  } cases[] = {{"10030", "30.00", "10030.00"}, {"9000", "0.00", "10000.00"}};
  for (const Case& c : cases) {
    Answers answers;
    Show();
    Type(qel::IDC_PORT_QUANTITY, "1000");
    Type(qel::IDC_PORT_PRICE, "10");
    Type(qel::IDC_PORT_TOTAL, c.total);
    EXPECT_EQ(Text(qel::IDC_PORT_FEE), c.fee) << c.total;
    EXPECT_EQ(Text(qel::IDC_PORT_TOTAL), c.shown) << c.total;
    EXPECT_TRUE(answers.texts.empty());
  }
}

TEST_F(DialogTest, OkRefusesWhatCannotBeARecord) {
  // Zero is a number but no quantity, 2147483648 is one past the 32-bit range, and 1e400 is past
  // what a double can hold.
  struct Case {
    const char* quantity;
    const char* price;
    const char* message;
  } cases[] = {{"0", "10", "Please enter a positive integer."},
               {"2147483648", "10", "Please enter a positive integer."},
               {"10", "0", "Please enter a number."},
               {"10", "1e400", "Please enter a number."}};
  for (const Case& c : cases) {
    Show();
    // Setting the text moves no focus and so posts no field check; the refusal has to come from
    // the exchange that OK runs.
    Field(qel::IDC_PORT_QUANTITY)->setText(c.quantity);
    Field(qel::IDC_PORT_PRICE)->setText(c.price);
    Answers answers;
    qobject_cast<QAbstractButton*>(m_dialog->GetDlgItem(IDOK))->click();
    QApplication::processEvents();
    ASSERT_FALSE(answers.texts.empty()) << c.quantity << " " << c.price;
    EXPECT_EQ(answers.texts[0], c.message) << c.quantity << " " << c.price;
    EXPECT_TRUE(m_dialog->isVisible());
  }
  // A whole record passes and ends the dialog with the total from the fee.
  Show();
  Field(qel::IDC_PORT_QUANTITY)->setText("1000");
  Field(qel::IDC_PORT_PRICE)->setText("10");
  Field(qel::IDC_PORT_FEE)->setText("14.25");
  Field(qel::IDC_PORT_MEMO)->setText("first");
  Answers answers;
  qobject_cast<QAbstractButton*>(m_dialog->GetDlgItem(IDOK))->click();
  QApplication::processEvents();
  EXPECT_TRUE(answers.texts.empty());
  EXPECT_EQ(m_dialog->result(), IDOK);
  EXPECT_EQ(m_dialog->m_detail.m_quantity, 1000);
  // The total field was left alone; the exchange on OK works the total out as 1000 x 10 + 14.25.
  EXPECT_NEAR(m_dialog->m_detail.m_amount, 10014.25, 1e-9);
  EXPECT_EQ(m_dialog->m_detail.m_memo, "first");
}

TEST_F(DialogTest, TheLivePriceAndAnUnknownSymbol) {
  Answers answers;
  SetPrices("2330", 0, 1250);  // no trade yet: the previous close
  qel::CTransactionDlg& dialog = Show();
  Type(qel::IDC_PORT_QUANTITY, "1000");
  platform::SendMessage(dialog.GetSafeHwnd(), WM_COMMAND, qel::IDC_PORT_LIVE_PRICE, 0);
  QApplication::processEvents();
  // The stored price 1250 has two decimals, so it is shown as 12.50.
  EXPECT_EQ(Text(qel::IDC_PORT_PRICE), "12.50");
  EXPECT_EQ(Text(qel::IDC_PORT_FEE), "17.81");  // 12500 x 0.1425 per cent
  EXPECT_EQ(QApplication::focusWidget(), Field(qel::IDC_PORT_PRICE));
  Field(qel::IDC_PORT_SYMBOL)->setText("ZZZZ");
  platform::SendMessage(dialog.GetSafeHwnd(), WM_COMMAND, qel::IDC_PORT_LIVE_PRICE, 0);
  QApplication::processEvents();
  ASSERT_FALSE(answers.texts.empty());
  EXPECT_EQ(answers.texts.back(), "Symbol not found");
  // An empty symbol: OK cannot be pressed.
  Field(qel::IDC_PORT_SYMBOL)->clear();
  // Clearing the text raises textChanged, which updates the button at once, with no focus change
  // or posted check.
  EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
}

TEST_F(DialogTest, AtTheSessionEndTheDialogEndsWithoutAWord) {
  // Only the first case makes a whole record, so it is kept as if OK were pressed; a zero quantity
  // and one past 32 bits are dropped as a cancel.
  struct Case {
    const char* quantity;
    int result;
  } cases[] = {{"1000", IDOK}, {"0", IDCANCEL}, {"99999999999", IDCANCEL}};
  for (const Case& c : cases) {
    Answers answers;
    Show();
    Field(qel::IDC_PORT_QUANTITY)->setText(c.quantity);
    Field(qel::IDC_PORT_PRICE)->setText("10");
    Field(qel::IDC_PORT_FEE)->setText("5");
    // Called directly in place of the session manager's signal, which is connected to the same
    // method.
    m_dialog->OnEndSession();
    QApplication::processEvents();
    EXPECT_TRUE(answers.texts.empty()) << c.quantity;
    EXPECT_EQ(m_dialog->result(), c.result) << c.quantity;
    // 1000 x 10 + 5: the total comes from the fee here too, not from the untouched total field.
    if (c.result == IDOK) EXPECT_NEAR(m_dialog->m_detail.m_amount, 10005, 1e-9);
  }
}

TEST_F(DialogTest, ChangeModeKeepsTheSymbolAndTheSide) {
  qel::CDetail detail;
  // A code set beforehand keeps Show from filling in 2330.
  std::memcpy(detail.m_code, "1101", 4);
  detail.m_buy = 0;
  detail.m_quantity = 5;
  detail.m_price = 20;
  detail.m_amount = 100;
  qel::CTransactionDlg& dialog = Show(true, detail);
  for (int id : {qel::IDC_PORT_SYMBOL, qel::IDC_PORT_BUY, qel::IDC_PORT_SELL})
    EXPECT_FALSE(dialog.GetDlgItem(id)->isEnabled()) << id;
  EXPECT_EQ(Text(qel::IDC_PORT_SYMBOL), "1101");
  EXPECT_TRUE(qobject_cast<QAbstractButton*>(dialog.GetDlgItem(qel::IDC_PORT_SELL))->isChecked());
  EXPECT_EQ(Text(qel::IDC_PORT_QUANTITY), "5");
}

TEST_F(DialogTest, TheFeeDialogShowsPerMilleAndReadsMillionths) {
  Answers answers;
  qel::CFeeDlg fee(nullptr);
  fee.m_rate = 1425;
  ASSERT_TRUE(fee.Create(qel::IDD_FEE, nullptr));
  fee.show();
  QLineEdit* edit = fee.findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  // 1425 millionths are 1.425 per mille; typing 2.5 therefore has to come back as 2500.
  EXPECT_EQ(edit->text().toStdString(), "1.425");
  edit->setText("2.5");
  qobject_cast<QAbstractButton*>(fee.GetDlgItem(IDOK))->click();
  QApplication::processEvents();
  EXPECT_EQ(fee.m_rate, 2500);
  EXPECT_TRUE(answers.texts.empty());
}

}  // namespace porttest
