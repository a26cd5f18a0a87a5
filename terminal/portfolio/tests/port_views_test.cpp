// The portfolio's views on a running store: what they show, the filter, the
// selection after changes, the commands, the totals, live prices, sorting.
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/cmd_ui.h"
#include "platform/string_table.h"
#include "port_fixture.h"
#include "qelportfolio/port_text.h"
#include "qelportfolio/transaction_dlg.h"
#include "qelshellcore/session_host.h"
#include "tessary/notify.h"

namespace porttest {
namespace {

using namespace platform;

std::vector<std::string> Column(qel::CPortBaseView& view, int column) {
  std::vector<std::string> texts;
  CListCtrl& list = view.GetListCtrl();
  for (int row = 0; row < list.GetItemCount(); ++row) texts.push_back(list.GetItemText(row, column));
  return texts;
}

// Once the transaction dialog is up: fills it and presses OK.
void AnswerDialog(std::function<void(qel::CTransactionDlg&)> fill, bool* shown) {
  QTimer::singleShot(10, [=] {
    auto* dialog = dynamic_cast<qel::CTransactionDlg*>(QApplication::activeModalWidget());
    if (!dialog) {
      AnswerDialog(fill, shown);
      return;
    }
    *shown = true;
    fill(*dialog);
    qobject_cast<QAbstractButton*>(dialog->GetDlgItem(IDOK))->click();
  });
}

void SetField(qel::CTransactionDlg& dialog, int id, const char* text) {
  qobject_cast<QLineEdit*>(dialog.GetDlgItem(id))->setText(text);
}

bool Enabled(CFrameWnd& frame, UINT id) {
  CCmdUI ui;
  ui.m_nID = id;
  ui.DoUpdate(&frame, TRUE);
  return ui.m_enabled;
}

void RunCommand(CFrameWnd& frame, UINT id) { frame.OnCmdMsg(id, CN_COMMAND, nullptr); }

// The store's notice that a quote's live record changed.
void QuoteChanged(qel::CPortSummaryView& view, std::string_view code) {
  tagQZIQuoteNotify notice{TessaryGetQuoteSymbol(std::string(code).c_str()), kQuoteMaskLast, nullptr};
  view.SendMessage(WM_QUOTEINSTANT, QIN_QUOTE, reinterpret_cast<LPARAM>(&notice));
}

TEST(PortText, NumbersDatesAndPanesInTheCLocale) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {{1234567.891, 2, "1,234,567.89"}, {-5219.05, 2, "-5,219.05"}, {0.0, 2, "0.00"},
               {-0.001, 2, "0.00"},             {999.5, 0, "1,000"},       {10.01425, 3, "10.014"}};
  for (const Case& c : cases) EXPECT_EQ(qel::FormatMoney(c.value, c.decimals), c.text) << c.value;
  EXPECT_EQ(qel::FormatQuantity(-1234567), "-1,234,567");
  EXPECT_EQ(qel::FormatQuantity(999), "999");
  EXPECT_EQ(qel::FormatDate(0), "");
  EXPECT_EQ(qel::StatusPaneText("Realized Sum: XXXX", 789.5), "Realized Sum: 789.50");
  EXPECT_EQ(qel::StatusPaneText("Realized Sum: XXXX", 0.0), "Realized Sum: ");
}

TEST_F(PortTest, TheViewsShowTheRecordsKeepUnknownOnesAndFollowLivePrices) {
  Answers answers;
  qel::CPortDoc* doc = Open({Buy("2330", 1000, 10, 14.25, 10014.25), Sell("2330", 400, 12, 4.80, 4795.20),
                             Buy("1101", 100, 20, 0, 2000), Buy("7777", 5, 1, 0, 5)});
  ASSERT_NE(doc, nullptr);
  // A symbol the store does not know stays, by its code, without a price.
  EXPECT_EQ(Column(Detail(), 0), (std::vector<std::string>{"2330(quote)", "2330(quote)", "1101(quote)", "7777"}));
  EXPECT_EQ(Column(Detail(), 2), (std::vector<std::string>{"Buy", "Sell", "Buy", "Buy"}));
  EXPECT_EQ(Column(Detail(), 3), (std::vector<std::string>{"1,000", "400", "100", "5"}));
  EXPECT_EQ(Column(Detail(), 6), (std::vector<std::string>{"10,014.25", "", "2,000.00", "5.00"}));
  EXPECT_EQ(Column(Detail(), 7), (std::vector<std::string>{"", "4,795.20", "", ""}));
  EXPECT_EQ(Detail().GetSelectedIndex(), 0);
  EXPECT_EQ(Column(Summary(), 1), (std::vector<std::string>{"600", "100", "5"}));
  EXPECT_EQ(Column(Summary(), 2), (std::vector<std::string>{"5,219.05", "2,000.00", "5.00"}));
  EXPECT_EQ(Column(Summary(), 3)[0], "10.01");
  EXPECT_EQ(Column(Summary(), 3)[2], "");  // unknown: no average cost
  EXPECT_EQ(Column(Summary(), 4)[0], "");   // no live price yet
  // Only the known symbols were subscribed.
  EXPECT_EQ(m_host.subscribed, (std::vector<std::string>{"2330", "1101"}));

  // A live price reaches its row and the totals.
  SetPrices("2330", 1100, 1000);
  QuoteChanged(Summary(), "2330");
  EXPECT_EQ(Column(Summary(), 4)[0], "11.00");
  EXPECT_EQ(Column(Summary(), 5)[0], "6,600.00");
  EXPECT_EQ(Column(Summary(), 6)[0], "789.50");
  EXPECT_EQ(Column(Summary(), 7)[0], "591.45");
  EXPECT_NEAR(Summary().GetRealizedTotal(), 789.50, 1e-9);
  EXPECT_NEAR(Summary().GetUnrealizedTotal(), 591.45, 1e-9);
  // A price far above makes figures wider than their columns were: they widen.
  SetPrices("2330", 123456700, 1000);
  QuoteChanged(Summary(), "2330");
  ASSERT_EQ(Column(Summary(), 5)[0], "740,740,200.00");
  const QFontMetrics metrics(Summary().GetListCtrl().font());
  for (int column : {4, 5, 7})
    EXPECT_GT(Summary().GetListCtrl().GetColumnWidth(column),
              metrics.horizontalAdvance(QString::fromStdString(Column(Summary(), column)[0])))
        << column;
  SetPrices("2330", 1100, 1000);
  QuoteChanged(Summary(), "2330");
  // The status bar reads the sums through the commands of its panes.
  m_frame->m_status.OnUpdateCmdUI(m_frame, FALSE);
  EXPECT_EQ(m_frame->m_status.GetPaneText(1), "Realized Sum: 789.50");
  EXPECT_EQ(m_frame->m_status.GetPaneText(2), "Unrealized Sum: 591.45");
  EXPECT_TRUE(m_frame->GetWidget()->grab().save(QDir::temp().filePath("portfolio_views.png")));

  // The data service stops: nothing points into the store any more.
  Summary().SendMessage(qel::WM_DATASERVICE, 0, 0);
  Detail().SendMessage(qel::WM_DATASERVICE, 0, 0);
  EXPECT_EQ(Summary().GetListCtrl().GetItemCount(), 0);
  // The store starts again with new records (a symbol database reload): the
  // holdings find their symbols in it, never the old ones.
  for (const tagQZIQuoteSymbol* quote : m_liveHeld) TessaryUnlockQuoteRec(quote);
  m_liveHeld.clear();
  TessaryFini();
  std::filesystem::create_directory(m_folder / "store2");
  ASSERT_TRUE(TessaryInitEx1(m_window.GetSafeHwnd(), (m_folder / "store2").c_str(), 1, 0));
  AddExchange("TWSE");
  for (const char* code : {"1101", "2002", "2330"}) AddQuote(code);
  Summary().SendMessage(qel::WM_DATASERVICE, 1, 0);
  Detail().SendMessage(qel::WM_DATASERVICE, 1, 0);
  EXPECT_EQ(Summary().GetListCtrl().GetItemCount(), 3);
  for (const auto& holding : Summary().GetPortDoc()->GetPortfolio().Holdings())
    EXPECT_EQ(holding->GetSymbol(), TessaryGetQuoteSymbol(std::string(holding->m_code, 4).c_str()));
  EXPECT_FALSE(Column(Detail(), 0).empty());  // the texts read the new store
}

TEST_F(PortTest, TheFilterBoxTheSelectionAfterDeletesAndTheCommands) {
  Answers answers(IDYES);
  qel::CPortDoc* doc = Open({Buy("2330", 10, 10, 0, 100), Buy("1101", 10, 10, 0, 100), Buy("2330", 5, 10, 0, 50),
                             Buy("7777", 1, 1, 0, 1)},
                            "2002");  // a stale filter is cleared
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(doc->HasFilter());
  QComboBox box;
  doc->SetSymbolBox(&box);
  ASSERT_EQ(box.count(), 3);  // All Symbol, 2330, 1101; the unknown symbol has no item
  EXPECT_EQ(box.itemText(0).toStdString(), "All Symbol");
  EXPECT_EQ(box.currentIndex(), 0);

  // The user picks 1101 in the box.
  box.setCurrentIndex(2);
  emit box.activated(2);
  EXPECT_EQ(std::string(doc->GetFilterCode(), 4), "1101");
  EXPECT_EQ(Detail().GetListCtrl().GetItemCount(), 1);
  EXPECT_EQ(Summary().GetListCtrl().GetItemCount(), 1);
  // A transaction of another symbol goes into the document, not into the filtered view.
  qel::CDetail other;
  std::memcpy(other.m_code, "2002", 4);
  other.m_date = 1700000000;
  other.m_quantity = 3;
  other.m_price = 2;
  other.m_amount = 6;
  ASSERT_TRUE(doc->AddTransaction(nullptr, other));
  EXPECT_EQ(doc->GetPortfolio().Transactions().size(), 5u);
  EXPECT_EQ(Detail().GetListCtrl().GetItemCount(), 1);
  EXPECT_EQ(box.count(), 4);  // the new holding's item, and the filter kept
  EXPECT_EQ(box.currentIndex(), 2);

  box.setCurrentIndex(0);
  doc->OnSymbolFilterChanged();
  EXPECT_EQ(Detail().GetListCtrl().GetItemCount(), 5);

  // Commands go with the transaction view's selection.
  ASSERT_EQ(m_frame->GetActiveView(), &Detail());
  EXPECT_TRUE(Enabled(*m_frame, qel::ID_PORT_ADD));
  EXPECT_TRUE(Enabled(*m_frame, qel::ID_PORT_DELETE));
  // Deleting the last row selects the new last row.
  Detail().SelectIndex(4);
  RunCommand(*m_frame, qel::ID_PORT_DELETE);
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_EQ(answers.texts[0], "Do you want to delete this record ?");
  EXPECT_EQ(Detail().GetListCtrl().GetItemCount(), 4);
  EXPECT_EQ(Detail().GetSelectedIndex(), 3);
  EXPECT_EQ(box.count(), 3);  // 2002 went with its only transaction
  // A row in the middle: the row at its place is selected.
  Detail().SelectIndex(1);
  RunCommand(*m_frame, qel::ID_PORT_DELETE);
  EXPECT_EQ(Detail().GetSelectedIndex(), 1);
  EXPECT_EQ(Column(Detail(), 0), (std::vector<std::string>{"2330(quote)", "2330(quote)", "7777"}));
  // No in the confirmation deletes nothing.
  {
    Answers no(IDNO);
    RunCommand(*m_frame, qel::ID_PORT_DELETE);
  }
  EXPECT_EQ(Detail().GetListCtrl().GetItemCount(), 3);
  // The summary view, when active, passes the view's commands on to it.
  m_frame->SetActiveView(&Summary(), FALSE);
  EXPECT_FALSE(Enabled(*m_frame, qel::ID_PORT_DELETE));  // the transaction view is not active
  m_frame->SetActiveView(&Detail(), FALSE);
  // Delete down to the only row, then it: nothing selected, delete greyed.
  while (Detail().GetListCtrl().GetItemCount() > 1) RunCommand(*m_frame, qel::ID_PORT_DELETE);
  RunCommand(*m_frame, qel::ID_PORT_DELETE);
  EXPECT_EQ(Detail().GetListCtrl().GetItemCount(), 0);
  EXPECT_EQ(Detail().GetSelectedIndex(), -1);
  EXPECT_FALSE(Enabled(*m_frame, qel::ID_PORT_DELETE));
  EXPECT_TRUE(Enabled(*m_frame, qel::ID_PORT_PACK));
  EXPECT_TRUE(m_host.unsubscribed.size() >= 2u);
}

TEST_F(PortTest, ATruncatedFileIsSetAsideTheUserToldAndTheRestKept) {
  Answers answers;
  Bytes bytes = PortfolioBytes({}, 1425, 0, {Buy("2330", 10, 10, 0, 100), Buy("1101", 1, 1, 0, 1)});
  bytes.resize(bytes.size() - 5);
  WriteBytes(Path("qel.ptf"), bytes);
  qel::CPortDoc doc;
  doc.SetFileName(Path("qel.ptf").string());
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_TRUE(doc.GetPortfolio().Transactions().empty());
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_NE(answers.texts[0].find("qel.ptf.bad"), std::string::npos) << answers.texts[0];
  EXPECT_EQ(ReadBytes(Path("qel.ptf.bad")), bytes);
  // The next save writes a whole file where the unreadable one was.
  ASSERT_TRUE(doc.OnSaveDocument(nullptr));
  EXPECT_EQ(ReadBytes(Path("qel.ptf")), PortfolioBytes({}, 0, 0, {}));
}

TEST_F(PortTest, PackRemovesBalancedHoldingsAndTheTwentySixthSymbolIsRefused) {
  Answers answers(IDYES);
  std::vector<Record> records{Buy("2330", 10, 10, 0, 100), Sell("2330", 10, 11, 0, 110), Buy("1101", 1, 1, 0, 1)};
  qel::CPortDoc* doc = Open(records);
  ASSERT_NE(doc, nullptr);
  RunCommand(*m_frame, qel::ID_PORT_PACK);
  EXPECT_EQ(answers.texts.back(), "Do you want to pack records ?\nSystem will delete balanced records.");
  EXPECT_EQ(Column(Detail(), 0), (std::vector<std::string>{"1101(quote)"}));
  EXPECT_EQ(Summary().GetListCtrl().GetItemCount(), 1);

  // 25 holdings: a 26th symbol cannot be added, one of them can.
  for (int i = 0; i < 24; ++i) {
    const std::string code = "A" + std::to_string(100 + i);
    AddQuote(code);
    qel::CDetail deal;
    std::memcpy(deal.m_code, code.data(), 4);
    deal.m_date = 1;
    deal.m_quantity = 1;
    deal.m_price = 1;
    deal.m_amount = 1;
    ASSERT_TRUE(doc->AddTransaction(nullptr, deal)) << code;
  }
  qel::CDetail more;
  std::memcpy(more.m_code, "2002", 4);
  EXPECT_FALSE(doc->CanAdd(more));
  // The user's Add of a 26th symbol is refused with the limit named.
  bool shown = false;
  AnswerDialog(
      [](qel::CTransactionDlg& dialog) {
        SetField(dialog, qel::IDC_PORT_SYMBOL, "2002");
        SetField(dialog, qel::IDC_PORT_QUANTITY, "1");
        SetField(dialog, qel::IDC_PORT_PRICE, "1");
      },
      &shown);
  RunCommand(*m_frame, qel::ID_PORT_ADD);
  EXPECT_TRUE(shown);
  EXPECT_EQ(answers.texts.back(), "Too Many symbols (at most  25 symbols).");
  EXPECT_EQ(Summary().GetListCtrl().GetItemCount(), 25);
  // A symbol held already is added after the selected row and selected.
  Detail().SelectIndex(0);
  AnswerDialog(
      [](qel::CTransactionDlg& dialog) {
        SetField(dialog, qel::IDC_PORT_SYMBOL, "1101");
        SetField(dialog, qel::IDC_PORT_QUANTITY, "4");
        SetField(dialog, qel::IDC_PORT_PRICE, "2");
      },
      &shown);
  RunCommand(*m_frame, qel::ID_PORT_ADD);
  EXPECT_EQ(Detail().GetSelectedIndex(), 1);
  EXPECT_EQ(Column(Detail(), 3)[1], "4");
  // Modify changes the selected record in place; its holding follows.
  AnswerDialog([](qel::CTransactionDlg& dialog) { SetField(dialog, qel::IDC_PORT_QUANTITY, "9"); }, &shown);
  RunCommand(*m_frame, qel::ID_PORT_MODIFY);
  EXPECT_EQ(Column(Detail(), 3)[1], "9");
  EXPECT_EQ(Detail().GetSelectedIndex(), 1);
  EXPECT_EQ(doc->GetPortfolio().FindHolding("1101")->m_held, 10);
  std::memcpy(more.m_code, "A100", 4);
  EXPECT_TRUE(doc->CanAdd(more));
  EXPECT_EQ(Summary().GetListCtrl().GetItemCount(), 25);
}

TEST_F(PortTest, SortingTheSummaryByAColumnAndAgainReversesIt) {
  qel::CPortDoc* doc = Open({Buy("2330", 2, 10, 0, 20), Buy("1101", 1, 10, 0, 10), Buy("7777", 1, 1, 0, 1),
                             Buy("2002", 3, 10, 0, 30)});
  ASSERT_NE(doc, nullptr);
  SetPrices("2330", 1000, 0);   // value 20.0
  SetPrices("1101", 2050, 0);   // value 20.5: 0.5 apart
  SetPrices("2002", 300, 0);    // value 9.0
  for (const char* code : {"2330", "1101", "2002"}) QuoteChanged(Summary(), code);
  QHeaderView* header = Summary().GetListCtrl().GetHeaderCtrl();
  const auto click = [&](int column) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 5));
  };
  click(5);
  EXPECT_EQ(Column(Summary(), 5), (std::vector<std::string>{"", "9.00", "20.00", "20.50"}));
  click(5);
  EXPECT_EQ(Column(Summary(), 5), (std::vector<std::string>{"20.50", "20.00", "9.00", ""}));
  EXPECT_FALSE(Summary().IsAscending());
  // By symbol: the unknown one goes last either way.
  click(0);
  EXPECT_EQ(Column(Summary(), 0), (std::vector<std::string>{"1101(quote)", "2002(quote)", "2330(quote)", "7777"}));
  click(0);
  EXPECT_EQ(Column(Summary(), 0), (std::vector<std::string>{"2330(quote)", "2002(quote)", "1101(quote)", "7777"}));
  click(1);
  EXPECT_EQ(Column(Summary(), 1), (std::vector<std::string>{"1", "1", "2", "3"}));
}

}  // namespace
}  // namespace porttest
