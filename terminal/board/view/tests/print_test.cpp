// The board printed to a PDF file through the platform's print loop.

#include <QApplication>
#include <QDate>
#include <QImage>
#include <QTemporaryDir>

#include "board_fixture.h"
#include "platform/print_info.h"
#include "qztest/pdf_text.h"

namespace boardtest {
namespace {

// At this density a line one printer unit wide covers 300/1200, a quarter, of a pixel. Blended by
// coverage, a black line on white comes out near grey 191, below the limit of 235 in Inked. At 75
// dpi it would cover a sixteenth and come out near 239, so the frames would no longer be found.
constexpr int kDpi = 300;

// Printed lines are one printer unit (1/1200 inch) wide: at 300 dpi they
// show as grey pixels, the page is white.
bool Inked(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 235; }

// Rows (or columns) that hold an inked run longer than `length`.
std::vector<int> LongRuns(const QImage& image, bool rows, int length) {
  // Filled in ascending order, so front() and back() are the outermost lines on the page. A line
  // several pixels thick adds several neighbouring entries.
  std::vector<int> found;
  const int outer = rows ? image.height() : image.width();
  const int inner = rows ? image.width() : image.height();
  for (int a = 0; a < outer; ++a) {
    int run = 0, best = 0;
    for (int b = 0; b < inner; ++b) {
      // One white pixel ends the run, so text and broken strokes don't add up to a line.
      run = (rows ? Inked(image, b, a) : Inked(image, a, b)) ? run + 1 : 0;
      best = std::max(best, run);
    }
    if (best > length) found.push_back(a);
  }
  return found;
}

// `at` stays a double because callers pass scaled board positions; rounding it first would use up
// part of the tolerance.
bool Near(const std::vector<int>& lines, double at, int tolerance = 4) {
  for (int line : lines)
    if (std::abs(line - at) <= tolerance) return true;
  return false;
}

class BoardPrint : public BoardTest {
 protected:
  // Returns the page as an image and leaves its text in m_text, so each call replaces the text of
  // the one before. `name` goes into both file names, which keeps the tests from overwriting each
  // other's output.
  QImage PrintToPng(const char* name) {
    const QString pdf = QDir(QString::fromStdString(::testing::TempDir())).filePath(QString("board_print_") + name + ".pdf");
    {
      // The variable is set for this block alone: the command runs inside it, and the PDF is read
      // after it has ended.
      const qztest::ScopedEnv unattended(platform::kPrintToPdfVariable, pdf.toStdString());
      EXPECT_TRUE(Enabled(kCmdPrintPane));
      Run(kCmdPrintPane);
    }
    EXPECT_EQ(qztest::PdfPageCount(pdf), 1);
    m_text = qztest::PdfPageText(pdf, 1);
    const QString png = QDir(QString::fromStdString(::testing::TempDir())).filePath(QString("board_print_") + name + ".png");
    EXPECT_TRUE(qztest::PdfPageToPng(pdf, 1, kDpi, png));
    // An image that could not be loaded comes back null, which callers test with isNull() before
    // measuring.
    return QImage(png);
  }
  QTemporaryDir m_pdfDir;
  // Text of page 1 from the latest PrintToPng call.
  QString m_text;
};

TEST_F(BoardPrint, ThreePanesKeepTheBoardsProportionsAndEachPaneIsFramed) {
  StoreThreePanes(0);
  ASSERT_NE(Open(QSize(700, 420)), nullptr);
  const QImage image = PrintToPng("three_panes");
  ASSERT_FALSE(image.isNull());

  EXPECT_TRUE(m_text.contains("Board Test")) << m_text.toStdString();
  EXPECT_TRUE(m_text.contains("Qel real-time quote service")) << m_text.toStdString();
  const QDate today = QDate::currentDate();
  // The numbers are not padded with zeros: 5 March would read 2024/3/5.
  EXPECT_TRUE(m_text.contains(QString("%1/%2/%3").arg(today.year()).arg(today.month()).arg(today.day())))
      << m_text.toStdString();
  for (const char* pane : {"Pane LEFT", "Pane UPRT", "Pane DNRT"}) EXPECT_TRUE(m_text.contains(pane)) << pane;

  // The outer frame: the longest lines on the page.
  const std::vector<int> rows = LongRuns(image, true, image.width() / 4);
  // The two right panes are about half as high as the board, so their edges are short against the
  // page. An eighth of its height still catches them, where the quarter used for rows might not.
  const std::vector<int> columns = LongRuns(image, false, image.height() / 8);
  ASSERT_GE(rows.size(), 2u);
  ASSERT_GE(columns.size(), 2u);
  const int top = rows.front(), bottom = rows.back(), left = columns.front(), right = columns.back();
  const QSize board = m_view->GetSplitWnd()->size();
  const double printed = double(right - left) / (bottom - top);
  // A ratio is compared because the print scale is not known here. A board of 700 by 420 has
  // 1.667, so 1.65 to 1.68 would pass.
  EXPECT_NEAR(printed, double(board.width()) / board.height(), 0.02);

  // Every pane's frame where the board has the pane, scaled.
  const double sx = double(right - left) / board.width(), sy = double(bottom - top) / board.height();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const QRect pane = Frame(i)->geometry();
    // The bars keep their width in print, so the edges stand within 2% of their place.
    const int dx = (right - left) / 50, dy = (bottom - top) / 50;
    EXPECT_TRUE(Near(columns, left + pane.left() * sx, dx));
    // QRect::right() is the last pixel inside, one less than left + width, hence the + 1 to reach
    // the edge. The same holds for bottom().
    EXPECT_TRUE(Near(columns, left + (pane.right() + 1) * sx, dx));
    EXPECT_TRUE(Near(rows, top + pane.top() * sy, dy));
    EXPECT_TRUE(Near(rows, top + (pane.bottom() + 1) * sy, dy));
    // Inside the frame the pane drew itself: its fill, not white.
    const QPoint inside(left + int(pane.center().x() * sx), top + int((pane.top() + pane.height() * 0.8) * sy));
    // The limit is looser than that of Inked, since a pane's light fill need not be as dark as a
    // line.
    EXPECT_LT(qGray(image.pixel(inside)), 250);
  }
}

TEST_F(BoardPrint, AZoomedBoardPrintsTheActivePaneAlone) {
  // The first argument is the active pane and the second the zoomed flag, so the board opens with
  // pane 2 filling it.
  StoreThreePanes(2, 1);
  ASSERT_NE(Open(QSize(700, 420)), nullptr);
  ASSERT_TRUE(m_view->IsZoomed());
  const QImage image = PrintToPng("zoomed");
  ASSERT_FALSE(image.isNull());
  EXPECT_TRUE(m_text.contains("Pane DNRT"));
  EXPECT_FALSE(m_text.contains("Pane LEFT"));
  const std::vector<int> columns = LongRuns(image, false, image.height() / 8);
  ASSERT_GE(columns.size(), 2u);
  const std::vector<int> rows = LongRuns(image, true, image.width() / 4);
  ASSERT_GE(rows.size(), 2u);
  // Zooming resizes the frame's widget itself, so this is the size of the filled board less its
  // inset, not the pane's share of the layout.
  const QSize zoomed = Frame(2)->size();
  EXPECT_NEAR(double(columns.back() - columns.front()) / (rows.back() - rows.front()),
              double(zoomed.width()) / zoomed.height(), 0.02);
}

TEST_F(BoardPrint, ABoardNeverShownPrintsNoBody) {
  StoreThreePanes(0);
  ASSERT_NE(Open(QSize(700, 420)), nullptr);
  // An empty split window leaves nothing to scale. The page still comes out, with its service line
  // but without panes or frame lines.
  m_view->GetSplitWnd()->resize(0, 0);
  const QImage image = PrintToPng("no_body");
  EXPECT_TRUE(m_text.contains("Qel real-time quote service"));
  EXPECT_FALSE(m_text.contains("Pane LEFT"));
  EXPECT_TRUE(LongRuns(image, false, image.height() / 8).empty());
}

}  // namespace
}  // namespace boardtest
