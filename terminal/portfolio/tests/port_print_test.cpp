// Printing the portfolio to PDF files on A4 at a fixed resolution, read back
// with the poppler tools.
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

#include "port_fixture.h"
#include "qztest/pdf_text.h"
#include "tessary/notify.h"

namespace porttest {

using namespace platform;

// The pages chosen in the dialog; 0: all.
int& ChosenFrom() {
  static int from = 0;
  return from;
}

// A printer of a known page and resolution, whatever the system's defaults.
class FixedPageDialog : public CPrintDialog {
 public:
  explicit FixedPageDialog(const QPageSize& page) : CPrintDialog(FALSE) {
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setResolution(300);
    m_printer->setPageSize(page);
    m_printer->setPageMargins(QMarginsF(0, 0, 0, 0));
  }
};

QPageSize& PrintPage() {
  static QPageSize page(QPageSize::A4);
  return page;
}

class FixedPagePortView : public qel::CPortView {
  QZ_DECLARE_SERIAL(FixedPagePortView)

 public:
  BOOL OnPreparePrinting(CPrintInfo* info) override {
    info->m_pPD = std::make_unique<FixedPageDialog>(PrintPage());
    if (!CPortView::OnPreparePrinting(info)) return FALSE;
    // The user's choice of one page, as the dialog leaves it.
    if (ChosenFrom() > 0) {
      info->m_pPD->m_pd.Flags |= PD_PAGENUMS;
      info->m_pPD->m_pd.nFromPage = static_cast<WORD>(ChosenFrom());
      info->m_pPD->m_pd.nToPage = static_cast<WORD>(ChosenFrom());
    }
    return TRUE;
  }
};
QZ_IMPLEMENT_SERIAL(FixedPagePortView, qel::CPortView, 1)

class PortPrintTest : public PortTest {
 protected:
  // 200 transactions over three symbols, then printed into `pdf`.
  void PrintTransactions(int count, const QString& pdf) {
    std::vector<Record> records;
    const char* codes[] = {"2330", "1101", "2002"};
    for (int i = 0; i < count; ++i) records.push_back(Buy(codes[i % 3], 100 + i, 10, 1.5, 100 * (100 + i) * 0.1 + 1.5));
    ASSERT_NE(Open(records, {}, &FixedPagePortView::kRuntimeClass), nullptr);
    // 2330 has a live price: its unrealized profit is printed, and the total.
    SetPrices("2330", 1100, 0);
    tagQZIQuoteNotify notice{TessaryGetQuoteSymbol("2330"), kQuoteMaskLast, nullptr};
    Summary().SendMessage(WM_QUOTEINSTANT, QIN_QUOTE, reinterpret_cast<LPARAM>(&notice));
    const qztest::ScopedEnv unattended(kPrintToPdfVariable, pdf.toStdString());
    Detail().OnFilePrint();
  }
  QTemporaryDir m_dir;
};

TEST_F(PortPrintTest, TwoHundredTransactionsPrintOverPagesWithTheSummaryAfterThem) {
  Answers answers;
  PrintPage() = QPageSize(QPageSize::A4);
  const QString pdf = m_dir.filePath("portfolio.pdf");
  PrintTransactions(200, pdf);
  EXPECT_TRUE(answers.texts.empty());
  const int pages = qztest::PdfPageCount(pdf);
  ASSERT_EQ(pages, 3);
  const QString first = qztest::PdfPageText(pdf, 1);
  EXPECT_TRUE(first.contains("Detail of portfolio")) << first.toStdString();
  EXPECT_TRUE(first.contains("Symbol ID"));
  EXPECT_TRUE(first.contains("2330(quote)"));
  EXPECT_FALSE(first.contains("Memo")) << "the memo is not printed";
  for (int page = 1; page <= pages; ++page)
    EXPECT_TRUE(qztest::PdfPageText(pdf, page).contains(QString("Page %1").arg(page))) << page;
  // The summary follows the last transactions on the same page when it fits.
  const QString last = qztest::PdfPageText(pdf, pages);
  EXPECT_TRUE(last.contains("Summary of portfolio")) << last.toStdString();
  EXPECT_TRUE(last.contains("Market Value"));
  // 2330: 67 buys of 100 to 298 shares at 10 with a fee of 1.50 each, worth 11 now.
  EXPECT_TRUE(last.contains("13,333")) << last.toStdString();
  EXPECT_TRUE(last.contains("133,430.50"));
  EXPECT_EQ(last.count("13,232.50"), 2) << "the row and the unrealized total";
  const QString everything = [&] {
    QString all;
    for (int page = 1; page <= pages; ++page) all += qztest::PdfPageText(pdf, page);
    return all;
  }();
  // Every transaction once: the last one's quantity.
  EXPECT_TRUE(everything.contains(" 299 "));
  EXPECT_EQ(everything.count("Detail of portfolio"), 1);
  ASSERT_TRUE(qztest::PdfPageToPng(pdf, pages, 60, QDir::temp().filePath("portfolio_print_last.png")));
  ASSERT_TRUE(qztest::PdfPageToPng(pdf, 1, 60, QDir::temp().filePath("portfolio_print_first.png")));
}

TEST_F(PortPrintTest, AChosenPagePrintsThatPage) {
  Answers answers;
  PrintPage() = QPageSize(QPageSize::A4);
  ChosenFrom() = 3;
  const QString pdf = m_dir.filePath("third.pdf");
  PrintTransactions(200, pdf);
  ChosenFrom() = 0;
  ASSERT_EQ(qztest::PdfPageCount(pdf), 1);
  const QString text = qztest::PdfPageText(pdf, 1);
  EXPECT_TRUE(text.contains("Page 3"));
  EXPECT_TRUE(text.contains("Summary of portfolio"));
}

TEST_F(PortPrintTest, APageTooSmallForATitleSaysSoAndPrintsNothing) {
  Answers answers;
  PrintPage() = QPageSize(QSizeF(60, 12), QPageSize::Millimeter);
  const QString pdf = m_dir.filePath("small.pdf");
  PrintTransactions(5, pdf);
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_EQ(answers.texts[0], "Nothing fits on a page of this size: the portfolio was not printed.");
  EXPECT_FALSE(QFile::exists(pdf));
  PrintPage() = QPageSize(QPageSize::A4);
}

}  // namespace porttest
