// The row-cache list view under the offscreen platform, and its printing
// to PDF files read back with the poppler tools.
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMetaObject>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mossel/list_print_dialog.h"
#include "mossel/list_view.h"
#include "platform/command_ids.h"
#include "platform/dialog_items.h"
#include "platform/frame_wnd.h"
#include "platform/message_box.h"
#include "platform/print_info.h"
#include "qztest/pdf_text.h"

namespace list_view_test {

using namespace platform;

// A table whose cells name their row and column; a test may give a cell of
// its own, ask for a number of rows per printed page, and sees the clicks.
class TableView : public CQZListView {
  // The frame creates the view through its runtime class, so a test can't pass constructor
  // arguments and sets the public fields afterwards.
  QZ_DECLARE_SERIAL(TableView)

 public:
  // Counts each cell asked for, which is how the tests tell a cached row from one fetched again.
  // Without m_cell, row 2, column 1 reads "r2c1".
  void OnGetText(int row, int column, std::string& text) override {
    ++m_asked;
    text = m_cell ? m_cell(row, column) : "r" + std::to_string(row) + "c" + std::to_string(column);
  }
  void OnHeaderClicked(int column) override { m_clicked.push_back(column); }
  void OnSelChange() override { ++m_selChanges; }
  void OnGetPageLayout(CPrintInfo* info, PageLayout& layout) override {
    // The base goes first because the header, footer and title heights it fills in are subtracted
    // below.
    CQZListView::OnGetPageLayout(info, layout);
    if (m_rowsPerPage > 0) {
      const int body = info->m_pPD->m_pd.hDC->height() - layout.headerHeight - layout.footerHeight - layout.titleHeight;
      // The division rounds down so that the wanted rows fit. A body of 9049 at 50 rows gives a
      // height of 180: 50 rows take 9000, and the 49 left over are too little for another row.
      layout.rowHeight = body / m_rowsPerPage;
    }
    // Applied last, so a fixed height wins over a number of rows per page.
    if (m_rowHeight > 0) layout.rowHeight = m_rowHeight;
  }

  int VUnit() const { return m_nVScrollUnit; }
  int HUnit() const { return m_nHScrollUnit; }
  int RowHeight() const { return m_cyRow; }
  // The cache stays owned by the view, so the pointer is for looking at and not for keeping.
  const CRowTextCache* Cache() const { return m_pCache.get(); }
  int CompleteRows() const { return GetCompleteVisibleRowCount(); }

  std::function<std::string(int, int)> m_cell;
  // Zero here, as in m_rowHeight, leaves the base's layout as it is.
  int m_rowsPerPage = 0;
  int m_rowHeight = 0;
  int m_asked = 0;
  int m_selChanges = 0;
  std::vector<int> m_clicked;
};

QZ_IMPLEMENT_SERIAL(TableView, CQZListView, 1)

// A shown frame holding one table view.
struct Frame : CFrameWnd {
  // Returns null when the frame doesn't load or the created view isn't a TableView. Columns and
  // rows are still to be given through SetInfo.
  TableView* Table(int width = 400, int height = 300) {
    if (!LoadFrame(0, WS_OVERLAPPEDWINDOW)) return nullptr;
    GetWidget()->resize(width, height);
    CCreateContext context;
    context.m_pNewViewClass = &TableView::kRuntimeClass;
    auto* view = dynamic_cast<TableView*>(CreateView(&context));
    GetWidget()->show();
    return view;
  }
};

// Titles count from 1 while cell texts count from 0: the title "Col 3" stands over cells such as
// "r0c2".
std::vector<ColInfo> Columns(int count, int chars, const char* stem = "Col ") {
  std::vector<ColInfo> columns;
  for (int i = 0; i < count; ++i) columns.push_back(ColInfo{stem + std::to_string(i + 1), chars});
  return columns;
}

// The widget that takes the mouse. Row and header rectangles are in its coordinates, so a point in
// a picture of the whole view needs this widget's position added.
QWidget* Area(TableView* view) { return view->GetListArea()->GetRowArea(); }

// Keys go to the list area, not to the row area inside it that takes the mouse.
void Key(TableView* view, Qt::Key key) { QTest::keyClick(view->GetListArea(), key); }

TEST(ListView, AHundredThousandRowsScrollInUnitsOfFourRows) {
  auto* frame = new Frame;
  TableView* view = frame->Table();
  ASSERT_NE(view, nullptr);
  const std::vector<ColInfo> columns = Columns(3, 8);
  ASSERT_TRUE(view->SetInfo(100000, 3, columns.data()));
  EXPECT_EQ(view->VUnit(), 4);
  EXPECT_EQ(view->HUnit(), 1);
  // 100000 rows at 4 a unit make 25000 units, and the total counts one more.
  EXPECT_EQ(view->GetTotalUnits().cy, 25001);
  EXPECT_TRUE(view->GetListArea()->verticalScrollBar()->isVisible());

  view->SetSel(0, FALSE);
  const int visible = view->GetVisibleRowCount();
  ASSERT_GT(visible, 2);
  Key(view, Qt::Key_PageDown);
  // A page is one row less than the visible count: with 12 visible rows the selection goes from 0
  // to 11, then to 22.
  EXPECT_EQ(view->GetSel(), visible - 1);
  Key(view, Qt::Key_PageDown);
  EXPECT_EQ(view->GetSel(), 2 * (visible - 1));
  EXPECT_GT(view->GetTopRowIndex(), 0) << "scrolled to show it";
  // Scrolling moves by whole units, so the top row is a multiple of 4 wherever the selection
  // lands.
  EXPECT_EQ(view->GetTopRowIndex() % 4, 0);
  RECT row;
  view->GetRowRect(view->GetSel(), row);
  EXPECT_GT(row.top, 0);
  EXPECT_LE(row.bottom, Area(view)->height()) << "the selected row is in view";
  Key(view, Qt::Key_End);
  EXPECT_EQ(view->GetSel(), 99999);
  Key(view, Qt::Key_Down);
  EXPECT_EQ(view->GetSel(), 99999) << "nothing below the last row";
  Key(view, Qt::Key_Home);
  EXPECT_EQ(view->GetSel(), 0);
  EXPECT_EQ(view->GetTopRowIndex(), 0);
  EXPECT_EQ(view->m_selChanges, 0) << "keys select through SetSel";
  frame->DestroyWindow();
}

TEST(ListView, DownOnTheLastWholeRowScrollsOneUnitAndSelectsTheNext) {
  auto* frame = new Frame;
  TableView* view = frame->Table();
  const std::vector<ColInfo> columns = Columns(2, 6);
  ASSERT_TRUE(view->SetInfo(100, 2, columns.data()));
  // With the view at the top, the number of whole rows less one is the index of the last of them.
  // If 10 fit, row 9 is selected, and Down goes to row 10 and makes row 1 the top. At 100 rows a
  // unit is a single row.
  const int last = view->CompleteRows() - 1;
  view->SetSel(last, FALSE);
  EXPECT_EQ(view->GetTopRowIndex(), 0);
  Key(view, Qt::Key_Down);
  EXPECT_EQ(view->GetSel(), last + 1);
  EXPECT_EQ(view->GetTopRowIndex(), 1);

  // An empty table: the keys select nothing.
  view->SetRows(0);
  // Taking the rows away also drops the selection, so the keys below start from none.
  EXPECT_EQ(view->GetSel(), -1);
  Key(view, Qt::Key_Home);
  Key(view, Qt::Key_Down);
  EXPECT_EQ(view->GetSel(), -1);
  frame->DestroyWindow();
}

TEST(ListView, CellsComeOnceIntoTheCacheAndATabInACellBecomesABlank) {
  auto* frame = new Frame;
  TableView* view = frame->Table();
  // Two odd cells, one with a tab inside and one empty, test how a row's cells are joined; the
  // rest keep the usual names.
  view->m_cell = [](int row, int column) {
    if (row == 1 && column == 0) return std::string("a\tb");
    if (row == 2 && column == 1) return std::string();
    return "r" + std::to_string(row) + "c" + std::to_string(column);
  };
  const std::vector<ColInfo> columns = Columns(3, 6);
  ASSERT_TRUE(view->SetInfo(10, 3, columns.data()));
  (void)view->GetWidget()->grab();
  // The grab above paints the view, and painting is what fills the cache.
  ASSERT_NE(view->Cache(), nullptr);
  ASSERT_NE(view->Cache()->Get(1), nullptr) << view->Cache()->m_nFirst << " " << view->Cache()->m_nCount << " "
                                            << view->Cache()->m_texts.size() << " asked " << view->m_asked;
  // A cached row is one string with tabs between its cells. A tab kept inside a cell would read as
  // one more column, so it turns into a blank.
  EXPECT_EQ(*view->Cache()->Get(1), "a b\tr1c1\tr1c2");
  // An empty cell keeps its place: two tabs in a row stand around it.
  EXPECT_EQ(*view->Cache()->Get(2), "r2c0\t\tr2c2");
  const int asked = view->m_asked;
  (void)view->GetWidget()->grab();
  EXPECT_EQ(view->m_asked, asked) << "a repaint asks for nothing again";
  view->InvalidateRow(1);
  (void)view->GetWidget()->grab();
  // Three columns, so forgetting one row costs three questions.
  EXPECT_EQ(view->m_asked, asked + 3) << "only the forgotten row";

  view->SetSel(1, FALSE);
  const QImage image = view->GetWidget()->grab().toImage();
  EXPECT_TRUE(image.save(QDir::temp().filePath("mossel_list_view.png")));
  // The selected row is highlighted, its neighbour not.
  RECT selected, plain;
  view->GetRowRect(1, selected);
  view->GetRowRect(3, plain);
  const QColor highlight = view->GetListArea()->palette().color(QPalette::Highlight);
  // The rectangle is relative to the row area but the picture shows the whole view, hence the
  // added position.
  EXPECT_EQ(image.pixelColor(QPoint(selected.left + 30, selected.top + 3) + Area(view)->pos()), highlight);
  EXPECT_NE(image.pixelColor(QPoint(plain.left + 30, plain.top + 3) + Area(view)->pos()), highlight);
  frame->DestroyWindow();
}

TEST(ListView, ATitleClickCountsOnlyWhenReleasedOnIt) {
  auto* frame = new Frame;
  TableView* view = frame->Table();
  const std::vector<ColInfo> columns = Columns(3, 6);
  ASSERT_TRUE(view->SetInfo(10, 3, columns.data()));
  RECT header, title;
  view->GetHeaderRect(header);
  // Cuts column 1's share out of the header rectangle, which gives the bounds of its title.
  view->GetRowColRect(1, header, title);
  const QPoint middle((title.left + title.right) / 2, (title.top + title.bottom) / 2);
  QWidget* area = Area(view);

  QTest::mousePress(area, Qt::LeftButton, {}, middle);
  // Dragging down to 200 leaves the title row, so the release there must not count as a click.
  QTest::mouseMove(area, QPoint(middle.x(), 200));
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(middle.x(), 200));
  EXPECT_TRUE(view->m_clicked.empty());

  QTest::mousePress(area, Qt::LeftButton, {}, middle);
  QTest::mouseRelease(area, Qt::LeftButton, {}, middle);
  // Press and release on the same title report its column index, counted from 0.
  EXPECT_EQ(view->m_clicked, std::vector<int>{1});

  // A press on a row selects it and says so.
  RECT row;
  view->GetRowRect(4, row);
  QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(20, row.top + 2));
  EXPECT_EQ(view->GetSel(), 4);
  // The mouse goes through OnSelChange, unlike the keys and SetSel, which leave this count alone.
  EXPECT_EQ(view->m_selChanges, 1);
  frame->DestroyWindow();
}

// Prints the view unattended into `pdf`.
void PrintTo(TableView* view, const QString& pdf) {
  // The variable names the output file and spares the dialog. It is set for this scope, so it has
  // to be alive while OnFilePrint runs.
  const qztest::ScopedEnv unattended(kPrintToPdfVariable, pdf.toStdString());
  view->OnFilePrint();
}

// The date line as the page prints it, month first and without leading zeros: 5 March 2024 gives
// "Date: 3/5/2024".
std::string Today() {
  const QDate today = QDate::currentDate();
  return "Date: " + std::to_string(today.month()) + "/" + std::to_string(today.day()) + "/" +
         std::to_string(today.year());
}

// 120 records of six columns at 50 a page: three record pages, each over
// two column pages.
bool FillSixPages(TableView* view) {
  // Columns of 30 characters are wide enough that the three left ones fill one page across and the
  // three right ones go to a second.
  std::vector<ColInfo> columns = Columns(3, 30, "Left ");
  for (const ColInfo& right : Columns(3, 30, "Right ")) columns.push_back(right);
  // Read when the page layout is asked for, so it has to be set before printing starts. 120
  // records at 50 a page make pages of 50, 50 and 20.
  view->m_rowsPerPage = 50;
  return view->SetInfo(120, 6, columns.data());
}

TEST(ListViewPrint, HundredTwentyRowsAtFiftyAPageOverTwoColumnPagesMakeSixPages) {
  auto* frame = new Frame;
  TableView* view = frame->Table();
  ASSERT_TRUE(FillSixPages(view));
  QTemporaryDir dir;
  const QString pdf = dir.filePath("table.pdf");
  PrintTo(view, pdf);
  EXPECT_EQ(view->GetColumnPageCount(), 0) << "the print columns go with the job";
  ASSERT_EQ(qztest::PdfPageCount(pdf), 6);
  struct Expected {
    const char* records;
    const char* title;
    const char* cell;
  };
  // Both column pages of a record range come before the next range. Records count from 1 and rows
  // from 0, so "Record: 51 to 100" covers rows 50 to 99, and r50c2 is its first row under "Left
  // 3".
  const Expected pages[] = {
      {"Record: 1 to 50", "Left 1", "r0c0"},      {"Record: 1 to 50", "Right 1", "r49c5"},
      {"Record: 51 to 100", "Left 3", "r50c2"},   {"Record: 51 to 100", "Right 2", "r99c4"},
      {"Record: 101 to 120", "Left 1", "r119c0"}, {"Record: 101 to 120", "Right 3", "r100c5"},
  };
  for (int page = 1; page <= 6; ++page) {
    const QString text = qztest::PdfPageText(pdf, page);
    const Expected& e = pages[page - 1];
    EXPECT_TRUE(text.contains(e.records)) << page << text.toStdString();
    EXPECT_TRUE(text.contains(e.title)) << page;
    EXPECT_TRUE(text.contains(e.cell)) << page;
    EXPECT_TRUE(text.contains(QString("Page %1").arg(page))) << page;
    EXPECT_TRUE(text.contains(QString::fromStdString(Today()))) << page;
    // Tests both ways: the title must be on pages 2, 4 and 6 and must be missing from 1, 3 and 5.
    EXPECT_EQ(text.contains("Right 1"), page % 2 == 0) << "right-hand titles on even pages, page " << page;
  }
  // Page 5 holds rows 100 to 119, so row 120 would be the first one too many.
  EXPECT_FALSE(qztest::PdfPageText(pdf, 5).contains("r120c0")) << "no row past the end";
  ASSERT_TRUE(qztest::PdfPageToPng(pdf, 1, 60, QDir::temp().filePath("mossel_list_view_print_page1.png")));
  ASSERT_TRUE(qztest::PdfPageToPng(pdf, 6, 60, QDir::temp().filePath("mossel_list_view_print_page6.png")));
  frame->DestroyWindow();
}

TEST(ListViewPrint, TheSelectedRowAlonePrintsAsItsOwnRange) {
  auto* frame = new Frame;
  TableView* view = frame->Table();
  const std::vector<ColInfo> columns = Columns(3, 8);
  ASSERT_TRUE(view->SetInfo(40, 3, columns.data()));
  view->SetSel(7, FALSE);
  // Unattended printing shows no dialog to choose in, so the range is set on the view beforehand.
  view->m_nPrintRange = CQZListView::kPrintSelection;
  QTemporaryDir dir;
  const QString pdf = dir.filePath("selected.pdf");
  PrintTo(view, pdf);
  ASSERT_EQ(qztest::PdfPageCount(pdf), 1);
  const QString text = qztest::PdfPageText(pdf, 1);
  // Row 7 is record 8, and the range has the same number at both ends.
  EXPECT_TRUE(text.contains("Record: 8 to 8")) << text.toStdString();
  EXPECT_TRUE(text.contains("r7c0"));
  EXPECT_FALSE(text.contains("r6c0"));
  EXPECT_FALSE(text.contains("r8c0"));
  frame->DestroyWindow();
}

TEST(ListViewPrint, APreviewShowsEveryRecordWhateverRangeWasChosenLast) {
  auto* frame = new Frame;
  TableView* view = frame->Table();
  ASSERT_TRUE(FillSixPages(view));
  view->SetSel(7, FALSE);
  // Leaves a single-record choice behind, which would give fewer than six pages if the preview
  // followed it.
  view->m_nPrintRange = CQZListView::kPrintSelection;
  // Stays -1 if no preview opens, so the check below fails instead of passing by chance.
  int shown = -1;
  // The preview runs its own modal loop inside OnCmdMsg, which doesn't return until it closes. The
  // timer is therefore queued first and fires within that loop.
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* pages = modal ? modal->findChild<QPrintPreviewWidget*>() : nullptr) {
      shown = pages->pageCount();
      pages->setCurrentPage(6);
      modal->grab().save(QDir::temp().filePath("mossel_list_view_preview.png"));
    }
    // Closing the preview ends its loop and lets the command return; it happens even when no pages
    // widget was found.
    if (modal) modal->close();
  });
  view->OnCmdMsg(ID_FILE_PRINT_PREVIEW, CN_COMMAND, nullptr);  // the command as the frame routes it
  EXPECT_EQ(shown, 6);
  // The preview sets the bounds to all 120 records, while the kind of range is left alone.
  EXPECT_EQ(view->m_nPrintFrom, 1);
  EXPECT_EQ(view->m_nPrintTo, 120);
  EXPECT_EQ(view->m_nPrintRange, CQZListView::kPrintSelection) << "the user's choice for the next print stays";
  frame->DestroyWindow();
}

TEST(ListViewPrint, ATypedRangePastTheEndIsHeldToTheRecords) {
  auto* frame = new Frame;
  TableView* view = frame->Table();
  const std::vector<ColInfo> columns = Columns(2, 8);
  ASSERT_TRUE(view->SetInfo(120, 2, columns.data()));
  // A row is selected so that there is a current record to offer; the dialog is expected to enable
  // that choice.
  view->SetSel(3, FALSE);
  QTemporaryDir dir;
  const QString pdf = dir.filePath("range.pdf");
  std::vector<std::string> labels;
  std::vector<bool> enabled;
  QTimer answer;
  // OnFilePrint blocks while its dialog is open, so the answer has to come from a timer running
  // inside it. The timer repeats because the dialog may not be visible at the first tick.
  QObject::connect(&answer, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (GetDlgCtrlID(top) != CListPrintDialog::kDialogId || !top->isVisible()) continue;
      // Stopped before the dialog is touched, so that a later tick can't collect the labels twice.
      answer.stop();
      for (int id : {CListPrintDialog::kAllId, CListPrintDialog::kRangeId, CListPrintDialog::kSelectionId}) {
        // Labels and states are taken before anything is changed, so they show the dialog as it
        // opened.
        labels.push_back(GetItemText(FindDlgItem(top, id)));
        enabled.push_back(FindDlgItem(top, id)->isEnabled());
      }
      qobject_cast<QRadioButton*>(FindDlgItem(top, CListPrintDialog::kRangeId))->setChecked(true);
      qobject_cast<QLineEdit*>(FindDlgItem(top, CListPrintDialog::kFromId))->setText("110");
      // Past the 120 records on purpose: the range 110 to 500 has to come out as 110 to 120.
      qobject_cast<QLineEdit*>(FindDlgItem(top, CListPrintDialog::kToId))->setText("500");
      qobject_cast<QLineEdit*>(FindDlgItem(top, CListPrintDialog::kFileId))->setText(pdf);
      QImage grab = top->grab().toImage();
      grab.save(QDir::temp().filePath("mossel_list_print_dialog.png"));
      // Comes last, since accepting the dialog ends it and lets OnFilePrint go on with the values
      // typed above.
      qobject_cast<QPushButton*>(FindDlgItem(top, IDOK))->click();
    }
  });
  answer.start(10);
  view->OnFilePrint();
  EXPECT_EQ(labels, (std::vector<std::string>{"Total 120 Records", "Range", "Current record"}));
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, true}));
  // Records 110 to 120 are 11 rows, few enough for one page.
  ASSERT_EQ(qztest::PdfPageCount(pdf), 1);
  const QString text = qztest::PdfPageText(pdf, 1);
  EXPECT_TRUE(text.contains("Record: 110 to 120")) << text.toStdString();
  EXPECT_TRUE(text.contains("r119c1"));
  EXPECT_EQ(view->m_nPrintRange, CQZListView::kPrintRange);
  EXPECT_EQ(view->m_nPrintFrom, 110);
  // The limited value is written back to the view, not the 500 that was typed.
  EXPECT_EQ(view->m_nPrintTo, 120);
  frame->DestroyWindow();
}

TEST(ListViewPrint, WhenNoRowFitsAPageNothingPrints) {
  auto* frame = new Frame;
  TableView* view = frame->Table();
  const std::vector<ColInfo> columns = Columns(2, 8);
  ASSERT_TRUE(view->SetInfo(10, 2, columns.data()));
  // Taller than the body of a page, so the number of rows that fit is zero and no page can be
  // made.
  view->m_rowHeight = 1000000;
  QTemporaryDir dir;
  const QString pdf = dir.filePath("none.pdf");
  PrintTo(view, pdf);
  // Not even an empty file may appear: the job has to be given up before output begins.
  EXPECT_FALSE(QFileInfo::exists(pdf));
  frame->DestroyWindow();
}

TEST(ListView, WithoutColumnsTheWidthCountsOneUnit) {
  auto* frame = new Frame;
  TableView* view = frame->Table();
  // With a column count of 0 the column array may be null.
  ASSERT_TRUE(view->SetInfo(5, 0, nullptr));
  // The unit stays 1 although the total width is 0.
  EXPECT_EQ(view->HUnit(), 1);
  EXPECT_EQ(view->GetTotalUnits().cx, 0);
  (void)view->GetWidget()->grab();
  // There is nothing to scroll sideways; the key just has to return without harm.
  Key(view, Qt::Key_Right);
  frame->DestroyWindow();
}

}  // namespace list_view_test
