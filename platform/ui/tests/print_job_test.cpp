/*
 * Runs whole print jobs into PDF files or a preview and checks the order of the hooks, the pages,
 * the status dialog and the state left behind. Two kinds of client drive the same loop: a view
 * reached through the frame's commands, and a plain logging client handed to RunPrintJob. An
 * environment variable names the output file, and it has to be set before the job starts. The
 * hooks record what they see during the job, because the status dialog is gone once it returns.
 * The last tests check the device context's mapping and measuring on their own.
 */
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMetaObject>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doc_view_fixture.h"
#include "platform/dc.h"
#include "platform/dialog_items.h"
#include "platform/doc_manager.h"
#include "platform/message_box.h"
#include "platform/platform_strings.h"
#include "platform/print_info.h"
#include "platform/print_job.h"
#include "qztest/pdf_text.h"

namespace print_job_test {

using namespace platform;
using namespace doc_view_test;

// Finds the dialog by its control id among the top-level widgets. The visibility test keeps a
// hidden dialog from counting as a running job's, and null means that none is showing.
QWidget* StatusDialog() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (GetDlgCtrlID(top) == AFX_IDD_PRINTDLG && top->isVisible()) return top;
  return nullptr;
}

// Returns "(none)" when the dialog or the item is missing, so a failed comparison tells a missing
// item from an empty one.
std::string StatusText(int id) {
  QWidget* dialog = StatusDialog();
  QWidget* item = dialog ? FindDlgItem(dialog, id) : nullptr;
  return item ? GetItemText(item) : std::string("(none)");
}

// A view of three sheets, each drawn on a 1000 x 1000 grid that the mapping
// stretches over the printer's drawing area.
class SheetView : public CView {
  QZ_DECLARE_SERIAL(SheetView)

 public:
  SheetView() { RoutePrintCommands(); }

  BOOL OnPreparePrinting(CPrintInfo* info) override {
    m_log.push_back("prepare");
    // The page limit goes in before DoPreparePrinting, so that it is known when the printer is
    // prepared.
    info->SetMaxPage(m_pages);
    return DoPreparePrinting(info);
  }
  void OnBeginPrinting(CDC* dc, CPrintInfo*) override {
    m_log.push_back("begin");
    m_dpi = dc->GetDeviceCaps(LOGPIXELSY);
    // 12 points at the printer's resolution.
    LOGFONT lf{};
    // The negative height asks for the size of the characters, not of the line cell. At 1200 dots
    // per inch it is -(12 * 1200 / 72) = -200. The font made here serves all pages until
    // OnEndPrinting deletes it.
    lf.lfHeight = -MulDiv(12, m_dpi, 72);
    m_font.CreateFontIndirect(lf);
  }
  // Runs twice for each page, once before the page starts and once after, so it must give the same
  // mapping however often it is called. Without print info there is no page to log and no printer
  // area to stretch over, so the mapping stays as the base class left it.
  void OnPrepareDC(CDC* dc, CPrintInfo* info) override {
    CView::OnPrepareDC(dc, info);
    if (!info) return;
    m_log.push_back("dc " + std::to_string(info->m_nCurPage));
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExt(1000, 1000);
    dc->SetViewportExt(dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
  }
  void OnPrint(CDC* dc, CPrintInfo* info) override {
    m_log.push_back("print " + std::to_string(info->m_nCurPage));
    // The rectangle is kept as it arrives, before this method changes the mapping, so the test can
    // check that it is in the 1000 x 1000 units.
    m_drawRects.push_back(info->m_rectDraw);
    // The flag can only fall: one page printed with the main window missing or enabled leaves it
    // false for the rest of the job.
    m_disabledWhilePrinting = m_disabledWhilePrinting && AfxGetMainWnd() && !AfxGetMainWnd()->GetWidget()->isEnabled();
    m_statusPages.push_back(StatusText(AFX_IDC_PRINT_PAGENUM));
    m_statusNames.push_back(StatusText(AFX_IDC_PRINT_DOCNAME));
    dc->SelectStockObject(BLACK_PEN);
    dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(100, 100, 900, 900);
    dc->FillSolidRect(RECT{100, 450, 900, 460}, RGB(0, 0, 0));
    // Text in the printer's own units: the mapping is one to one again.
    dc->SetMapMode(MM_TEXT);
    HFONT previous = dc->SelectObject(&m_font);
    dc->SetBkMode(TRANSPARENT);
    // A fifth of the area is where 200 would lie on the 1000 grid, so the text starts inside the
    // frame, whose edge is at 100.
    const int x = dc->GetDeviceCaps(HORZRES) / 5;
    const int y = dc->GetDeviceCaps(VERTRES) / 5;
    dc->TextOut(x, y, "Sheet " + std::to_string(info->m_nCurPage) + " of " + std::to_string(m_pages));
    // The earlier font goes back before the method returns, so m_font is not left selected when
    // OnEndPrinting deletes it.
    dc->SelectObject(previous);
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override {
    m_log.push_back("end");
    m_font.DeleteObject();
  }

  UINT m_pages = 3;
  int m_dpi = 0;
  CFont m_font;
  std::vector<std::string> m_log;
  std::vector<RECT> m_drawRects;
  std::vector<std::string> m_statusPages;
  std::vector<std::string> m_statusNames;
  bool m_disabledWhilePrinting = true;
};

QZ_IMPLEMENT_SERIAL(SheetView, CView, 1)

// An application whose one template shows sheet views.
class SheetApp : public TestApp {
 public:
  SheetApp() {
    m_sheets = new CMultiDocTemplate(kBoardResource, &TestDoc::kRuntimeClass, &TestChild::kRuntimeClass,
                                     &SheetView::kRuntimeClass);
    AddDocTemplate(m_sheets);
  }
  // Opens a new untitled document and returns the view of the active child. Null means that no
  // child opened or that its active view is of another class, which is why callers assert on it.
  SheetView* OpenSheet() {
    m_sheets->OpenDocumentFile(nullptr);
    CMDIChildWnd* child = Frame()->MDIGetActive();
    return child ? dynamic_cast<SheetView*>(child->GetActiveView()) : nullptr;
  }
  CDocTemplate* m_sheets = nullptr;
};

TEST(PrintJob, ViewPrintsItsPagesToPdfThroughTheFramesPrintCommand) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("sheets.pdf");
  // With the variable set the job writes to this file without asking, so the test can run with
  // nobody at the screen.
  const qztest::ScopedEnv unattended(kPrintToPdfVariable, pdf.toStdString());
  SheetApp app;
  SheetView* view = app.OpenSheet();
  ASSERT_NE(view, nullptr);
  view->GetDocument()->SetTitle("Morning sheets");

  // The frame routes the command to the active view.
  SendMessage(app.Frame()->GetSafeHwnd(), WM_COMMAND, ID_FILE_PRINT, 0);

  const std::vector<std::string> expected{"prepare", "begin",  "dc 1",   "dc 1",   "print 1", "dc 2",
                                          "dc 2",    "print 2", "dc 3",  "dc 3",   "print 3", "end"};
  EXPECT_EQ(view->m_log, expected) << "each page's context is set up before and after the page starts";
  EXPECT_EQ(view->m_dpi, 1200);
  for (const RECT& rect : view->m_drawRects) EXPECT_EQ(rect, (RECT{0, 0, 1000, 1000})) << "in logical units";
  EXPECT_TRUE(view->m_disabledWhilePrinting);
  EXPECT_TRUE(app.Frame()->GetWidget()->isEnabled());
  EXPECT_EQ(view->m_statusPages, (std::vector<std::string>{"Page 1", "Page 2", "Page 3"}));
  EXPECT_EQ(view->m_statusNames[0], "Morning sheets");
  EXPECT_EQ(StatusDialog(), nullptr) << "gone with the job";

  ASSERT_EQ(qztest::PdfPageCount(pdf), 3);
  EXPECT_EQ(qztest::PdfInfoField(pdf, "Title"), "Morning sheets");
  for (int page = 1; page <= 3; ++page)
    EXPECT_TRUE(qztest::PdfPageText(pdf, page).contains(QString("Sheet %1 of 3").arg(page))) << page;

  // The frame and the bar follow the mapping: a tenth of the page in, and
  // across the middle.
  const QString png = QDir::temp().filePath("print_job_sheet1.png");
  ASSERT_TRUE(qztest::PdfPageToPng(pdf, 1, 40, png));
  const QImage image(png);
  ASSERT_FALSE(image.isNull());
  // These scales stretch the 1000 grid over the whole image, margins included, while the view drew
  // on the printable area alone. Positions in the image are therefore slightly off the drawn ones.
  const double dx = image.width() / 1000.0, dy = image.height() / 1000.0;
  auto dark = [&](double x, double y) {
    return qGray(image.pixel(static_cast<int>(x * dx), static_cast<int>(y * dy))) < 128;
  };
  // The printable area starts inside the sheet's margins, so look for the
  // frame near its place rather than on one pixel.
  auto darkNear = [&](double x, double y) {
    // Searches a cross of 30 units each way, so it meets upright and level lines alike. For the
    // left edge at 100 it looks from 70 to 130.
    for (int i = -30; i <= 30; ++i)
      if (dark(x + i, y) || dark(x, y + i)) return true;
    return false;
  };
  EXPECT_TRUE(darkNear(100, 500)) << "the frame's left edge";
  EXPECT_TRUE(darkNear(500, 455)) << "the bar";
  // The point lies well below the text, which starts at 200, and well above the bar at 450, so one
  // exact pixel will do.
  EXPECT_FALSE(dark(500, 300)) << "inside the frame";
}

TEST(PrintJob, PreviewShowsEveryPageWithoutAskingAndPrintsNothing) {
  QTemporaryDir dir;
  SheetApp app;
  SheetView* view = app.OpenSheet();
  ASSERT_NE(view, nullptr);
  view->GetDocument()->SetTitle("Morning sheets");
  int shownPages = -1;
  QString modalClass;
  // The preview is modal and SendMessage does not return until it closes. The timer therefore
  // fires inside the dialog's own event loop, where it reads the page count and closes whatever is
  // modal; without the close the test would hang.
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    modalClass = modal ? modal->metaObject()->className() : QString();
    auto* pages = modal ? modal->findChild<QPrintPreviewWidget*>() : nullptr;
    if (pages) {
      shownPages = pages->pageCount();
      modal->grab().save(QDir::temp().filePath("print_preview_sheets.png"));
    }
    if (modal) modal->close();
  });
  SendMessage(app.Frame()->GetSafeHwnd(), WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
  EXPECT_EQ(modalClass, "QPrintPreviewDialog") << "no print dialog before it";
  EXPECT_EQ(shownPages, 3);
  // One run logs 12 lines: prepare, begin, three for each of three pages, and end. The preview may
  // draw the pages again, so only the first run is compared line by line and the log must merely
  // finish with "end".
  ASSERT_GE(view->m_log.size(), 12u);
  const std::vector<std::string> first(view->m_log.begin(), view->m_log.begin() + 12);
  EXPECT_EQ(first, (std::vector<std::string>{"prepare", "begin", "dc 1", "dc 1", "print 1", "dc 2", "dc 2", "print 2",
                                             "dc 3", "dc 3", "print 3", "end"}));
  EXPECT_EQ(view->m_log.back(), "end");
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
  EXPECT_FALSE(IsPrintJobRunning());
}

TEST(PrintJob, ViewOfUnknownLengthPrintsOnePage) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("one.pdf");
  const qztest::ScopedEnv unattended(kPrintToPdfVariable, pdf.toStdString());
  SheetApp app;
  SheetView* view = app.OpenSheet();
  ASSERT_NE(view, nullptr);
  // 0xFFFF stands for an unknown last page. SheetView does not clear m_bContinuePrinting itself,
  // so the stop after page one depends on the base class code it calls. A client that stops itself
  // can run further with the same limit, as the range table shows.
  view->m_pages = 0xFFFF;
  view->OnFilePrint();
  EXPECT_EQ(qztest::PdfPageCount(pdf), 1);
  EXPECT_EQ(view->m_log.back(), "end");
}

// The loop's hooks as a log; each test sets the pages.
class LoggingClient : public CPrintClient {
 public:
  BOOL OnPreparePrinting(CPrintInfo* info) override {
    info->SetMinPage(m_min);
    info->SetMaxPage(m_max);
    // A refusal leaves before m_pPD's printer is touched.
    if (!DoPreparePrinting(info)) return FALSE;
    // Written after DoPreparePrinting, so these values replace whatever range it left. They may
    // lie outside the minimum and maximum on purpose, because the job itself has to bring them
    // within bounds.
    info->m_pPD->m_pd.nFromPage = static_cast<WORD>(m_from);
    info->m_pPD->m_pd.nToPage = static_cast<WORD>(m_to);
    // What the print dialog leaves on the printer.
    info->m_pPD->m_pd.hDC->setCopyCount(m_copies);
    info->m_pPD->m_pd.hDC->setCollateCopies(m_collate);
    return TRUE;
  }
  void OnBeginPrinting(CDC*, CPrintInfo*) override { m_log.push_back("begin"); }
  void OnPrepareDC(CDC*, CPrintInfo* info) override {
    // Zero means never stop. Clearing the flag here takes effect before the page is printed, so
    // m_stopAt = 5 gives pages 1 to 4.
    if (m_stopAt && info->m_nCurPage == m_stopAt) info->m_bContinuePrinting = FALSE;
  }
  void OnPrint(CDC* dc, CPrintInfo* info) override {
    m_pages.push_back(info->m_nCurPage);
    dc->TextOut(100, 100, "page " + std::to_string(info->m_nCurPage));
    if (m_onPrint) m_onPrint(info);
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override { m_log.push_back("end"); }

  UINT m_min = 1, m_max = 9, m_from = 1, m_to = 9, m_stopAt = 0;
  int m_copies = 1;
  bool m_collate = true;
  // Optional; runs in the middle of a page, while the status dialog is up and the owner is
  // disabled.
  std::function<void(CPrintInfo*)> m_onPrint;
  std::vector<UINT> m_pages;
  std::vector<std::string> m_log;
};

// One row of the range table: the bounds, the range asked for, the page to stop at (0 for none)
// and the pages expected in order.
struct PageRangeCase {
  const char* what;
  UINT min, max, from, to, stopAt;
  std::vector<UINT> pages;
};

TEST(PrintJob, PageRangesRunInTheirDirectionWithinTheBounds) {
  // Both ends are first brought within the bounds and the direction follows from the result. With
  // bounds 2 to 9 and a range of 3 to 0, the end is raised to 2 and pages 3 and 2 print. With
  // bounds 1 to 4 and a range of 7 to 3, the start is lowered to 4 and pages 4 and 3 print.
  const PageRangeCase cases[] = {
      {"from above to runs backwards", 1, 9, 5, 3, 0, {5, 4, 3}},
      {"to below the minimum is raised to it", 2, 9, 3, 0, 0, {3, 2}},
      {"from above the maximum is lowered to it", 1, 4, 7, 3, 0, {4, 3}},
      {"one page", 1, 9, 6, 6, 0, {6}},
      {"0xFFFF runs until the context stops it", 1, 0xFFFF, 1, 0xFFFF, 5, {1, 2, 3, 4}},
  };
  QTemporaryDir dir;
  for (const PageRangeCase& c : cases) {
    // The distance from the start of the table is the row's index, so each row gets its own file.
    // It needs c to be a reference into the table, not a copy.
    const QString pdf = dir.filePath(QString("range-%1.pdf").arg(&c - cases));
    const qztest::ScopedEnv unattended(kPrintToPdfVariable, pdf.toStdString());
    LoggingClient client;
    client.m_min = c.min;
    client.m_max = c.max;
    client.m_from = c.from;
    client.m_to = c.to;
    client.m_stopAt = c.stopAt;
    // A job that the context stops early, as in the last row, still counts as printed, not as
    // aborted.
    EXPECT_EQ(RunPrintJob(nullptr, "range", FALSE, client), PrintResult::kPrinted) << c.what;
    EXPECT_EQ(client.m_pages, c.pages) << c.what;
    EXPECT_EQ(qztest::PdfPageCount(pdf), static_cast<int>(c.pages.size())) << c.what;
  }
}

TEST(PrintJob, CopiesThePrinterCannotMakeArePrintedAsManyTimes) {
  struct Case {
    int copies;
    bool collate;
    std::vector<UINT> pages;
  } const cases[] = {
      {1, true, {1, 2, 3}},
      {2, true, {1, 2, 3, 1, 2, 3}},
      {2, false, {1, 1, 2, 2, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.copies) + (c.collate ? " collated" : " each page"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("copies.pdf");
    const qztest::ScopedEnv unattended(kPrintToPdfVariable, pdf.toStdString());
    LoggingClient client;
    // Bounds and range both end at 3, so the defaults of 9 do not lengthen the run.
    client.m_max = client.m_to = 3;
    client.m_copies = c.copies;
    client.m_collate = c.collate;
    ASSERT_EQ(RunPrintJob(nullptr, "copies", FALSE, client), PrintResult::kPrinted);
    EXPECT_EQ(client.m_pages, c.pages);
    ASSERT_EQ(qztest::PdfPageCount(pdf), static_cast<int>(c.pages.size()));
    for (std::size_t i = 0; i < c.pages.size(); ++i)
      EXPECT_TRUE(qztest::PdfPageText(pdf, static_cast<int>(i) + 1).contains(QString("page %1").arg(c.pages[i]))) << i;
  }
}

TEST(PrintJob, LongDocumentNameIsCutToThirtyOneCharactersForTheJobAndTheDialog) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("named.pdf");
  const qztest::ScopedEnv unattended(kPrintToPdfVariable, pdf.toStdString());
  const std::string name = "Quarterly holdings of the family";  // 32 characters
  const std::string forty = name + " account";                   // 40 characters
  ASSERT_EQ(forty.size(), 40u);
  LoggingClient client;
  client.m_from = client.m_to = 1;
  std::string shown, port;
  // The texts are copied out while the page prints, since the dialog no longer exists when
  // RunPrintJob returns.
  client.m_onPrint = [&](CPrintInfo*) {
    shown = StatusText(AFX_IDC_PRINT_DOCNAME);
    port = StatusText(AFX_IDC_PRINT_PORTNAME);
    if (QWidget* dialog = StatusDialog())
      EXPECT_TRUE(dialog->grab().save(QDir::temp().filePath("print_job_status_dialog.png")));
  };
  ASSERT_EQ(RunPrintJob(nullptr, forty, FALSE, client), PrintResult::kPrinted);
  EXPECT_EQ(shown, forty.substr(0, 31));
  // The port line shows the file's name without its folder.
  EXPECT_EQ(port, "to named.pdf");
  EXPECT_EQ(qztest::PdfInfoField(pdf, "Title").toStdString(), forty.substr(0, 31));

  // Characters, not bytes.
  const QString chinese = dir.filePath("chinese.pdf");
  const qztest::ScopedEnv again(kPrintToPdfVariable, chinese.toStdString());
  std::string wide;
  // Each of these characters takes three bytes in UTF-8, so the name has 120 bytes and the kept
  // part 31 * 3 = 93. A cut at 31 bytes would fall inside the eleventh character.
  for (int i = 0; i < 40; ++i) wide += "股";
  LoggingClient second;
  second.m_from = second.m_to = 1;
  ASSERT_EQ(RunPrintJob(nullptr, wide, FALSE, second), PrintResult::kPrinted);
  EXPECT_EQ(qztest::PdfInfoField(chinese, "Title").toStdString(), wide.substr(0, 31 * 3));
}

TEST(PrintJob, CancelDuringAPageAbortsAfterItAndEndsPrinting) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("cancelled.pdf");
  const qztest::ScopedEnv unattended(kPrintToPdfVariable, pdf.toStdString());
  QWidget owner;
  owner.show();
  CWnd window;
  ASSERT_TRUE(window.Attach(HandleOf(&owner)));
  LoggingClient client;
  bool disabled = false;
  client.m_onPrint = [&](CPrintInfo* info) {
    // Later pages are left alone, so a job that failed to stop would show up as extra entries in
    // m_pages.
    if (info->m_nCurPage != 1) return;
    disabled = !owner.isEnabled();
    QWidget* dialog = StatusDialog();
    // A failed ASSERT inside the lambda leaves the lambda, not the test, so the job would go on
    // and the checks after it would still run.
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), &owner);
    auto* cancel = qobject_cast<QPushButton*>(FindDlgItem(dialog, IDCANCEL));
    ASSERT_NE(cancel, nullptr);
    // The click waits in the queue until the page has gone out.
    QMetaObject::invokeMethod(cancel, &QPushButton::click, Qt::QueuedConnection);
  };
  EXPECT_EQ(RunPrintJob(&window, "cancelled", FALSE, client), PrintResult::kAborted);
  // The client's range is 1 to 9, so a lone page 1 shows that the cancel was seen before page 2.
  // The end hook still ran, which lets a client release what it made in the begin hook.
  EXPECT_EQ(client.m_pages, std::vector<UINT>{1});
  EXPECT_EQ(client.m_log, (std::vector<std::string>{"begin", "end"}));
  EXPECT_TRUE(disabled);
  EXPECT_TRUE(owner.isEnabled());
  EXPECT_TRUE(GetPrintUserAbort());
  EXPECT_FALSE(QFileInfo::exists(pdf)) << "an aborted job leaves no half a document";
}

TEST(PrintJob, TheFocusAndTheActiveWindowComeBackAfterTheJob) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("focus.pdf");
  const qztest::ScopedEnv unattended(kPrintToPdfVariable, pdf.toStdString());
  QWidget owner;
  auto* field = new QPushButton("field", &owner);
  owner.show();
  owner.activateWindow();
  // Window activation is asynchronous, and focusWidget reports the field only once the window is
  // active, so the test waits before it sets and checks the focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
  field->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), field);
  CWnd window;
  ASSERT_TRUE(window.Attach(HandleOf(&owner)));
  LoggingClient client;
  bool lost = false;
  client.m_onPrint = [&](CPrintInfo*) { lost = QApplication::focusWidget() != field; };
  ASSERT_EQ(RunPrintJob(&window, "focus", FALSE, client), PrintResult::kPrinted);
  EXPECT_TRUE(lost) << "the disabled window held no focus meanwhile";
  // Lets any activation and focus events still queued by the end of the job arrive before the
  // state is read.
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &owner);
  EXPECT_EQ(QApplication::focusWidget(), field) << "the keys go where they went before";
  window.Detach();
}

TEST(PrintJob, UnwritableFileShowsTheStartMessageAfterCleaningUp) {
  QTemporaryDir dir;
  // The folder in the path is never created, so the file cannot be opened and the document fails
  // to start.
  const std::string pdf = dir.filePath("missing-folder/job.pdf").toStdString();
  const qztest::ScopedEnv unattended(kPrintToPdfVariable, pdf);
  std::vector<std::string> messages;
  // The handler answers in place of a real box, which would wait for a click. The previous one is
  // put back right after the job, before the checks.
  const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
    messages.push_back(text);
    return IDOK;
  });
  LoggingClient client;
  EXPECT_EQ(RunPrintJob(nullptr, "job", FALSE, client), PrintResult::kFailed);
  SetMessageBoxHandler(previous);
  EXPECT_EQ(messages, std::vector<std::string>{PlatformModule().LoadString(AFX_IDP_FAILED_TO_START_PRINT)});
  EXPECT_TRUE(client.m_pages.empty());
  // The begin hook runs before the document is started, so the end hook must run even though no
  // page did.
  EXPECT_EQ(client.m_log, (std::vector<std::string>{"begin", "end"}));
  EXPECT_EQ(StatusDialog(), nullptr);
}

TEST(PrintJob, SecondJobWhileOneRunsReturnsAtOnce) {
  QTemporaryDir dir;
  const qztest::ScopedEnv unattended(kPrintToPdfVariable, dir.filePath("first.pdf").toStdString());
  LoggingClient client;
  client.m_from = client.m_to = 1;
  LoggingClient inner;
  // Starts at a value the inner call must not return, so kNotStarted below can only have come from
  // that call.
  PrintResult innerResult = PrintResult::kPrinted;
  client.m_onPrint = [&](CPrintInfo*) {
    EXPECT_TRUE(IsPrintJobRunning());
    innerResult = RunPrintJob(nullptr, "inner", FALSE, inner);
  };
  EXPECT_EQ(RunPrintJob(nullptr, "outer", FALSE, client), PrintResult::kPrinted);
  EXPECT_EQ(innerResult, PrintResult::kNotStarted);
  EXPECT_TRUE(inner.m_log.empty()) << "no hook of the second job ran";
  EXPECT_FALSE(IsPrintJobRunning());
}

TEST(PrintJob, PreparingThatFailsCallsNoOtherHook) {
  struct Refusing : LoggingClient {
    BOOL OnPreparePrinting(CPrintInfo*) override { return FALSE; }
  } client;
  EXPECT_EQ(RunPrintJob(nullptr, "refused", FALSE, client), PrintResult::kNotStarted);
  EXPECT_TRUE(client.m_log.empty());
}

TEST(PrintJobDC, MappingModesConvertAndDraw) {
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  CDC dc(&image);
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 40);
  EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_EQ(dc.SetMapMode(MM_ANISOTROPIC), MM_TEXT);
  dc.SetWindowOrg(10, 10);
  dc.SetWindowExt(10, 20);
  dc.SetViewportExt(20, 20);
  dc.SetViewportOrg(4, 0);
  // Across: (15 - 10) * 20 / 10 + 4 = 14. Down: (30 - 10) * 20 / 20 + 0 = 20. The way back undoes
  // the same steps in reverse order.
  POINT p{15, 30};
  dc.LPtoDP(&p);
  EXPECT_EQ(p, (POINT{14, 20}));
  dc.DPtoLP(&p);
  EXPECT_EQ(p, (POINT{15, 30}));
  dc.FillSolidRect(RECT{10, 10, 15, 20}, RGB(0, 0, 0));  // device (4,0)-(14,10)
  EXPECT_EQ(dc.GetPixel(10, 10), RGB(0, 0, 0));
  EXPECT_EQ(image.pixel(4, 0), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(13, 9), qRgb(0, 0, 0));
  // The right and bottom edges are not part of the fill: column 13 and row 9 are the last black
  // ones, and column 14 and row 10 stay white.
  EXPECT_EQ(image.pixel(14, 9), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(13, 10), qRgb(255, 255, 255));

  // Isotropic: the longer axis shrinks to the other's scale.
  dc.SetMapMode(MM_ISOTROPIC);
  dc.SetWindowExt(100, 100);
  dc.SetViewportExt(40, 20);
  // The scales asked for are 40 / 100 across and 20 / 100 down. The smaller one holds for both
  // axes, so the width drops from 40 to 20.
  EXPECT_EQ(dc.GetViewportExt(), (Size{20, 20}));
  // Text mode forgets the extents.
  dc.SetMapMode(MM_TEXT);
  EXPECT_EQ(dc.GetWindowExt(), (Size{1, 1}));
  const int saved = dc.SaveDC();
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(1, 1);
  dc.SetViewportExt(2, 2);
  // Restoring brings back the mode in force at SaveDC, so the anisotropic mapping set in between
  // is dropped.
  dc.RestoreDC(saved);
  EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
}

TEST(PrintJobDC, PrinterContextMeasuresBeforeTheDocumentStarts) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  CDC dc;
  ASSERT_TRUE(dc.Attach(&printer));
  EXPECT_TRUE(dc.IsPrinting());
  EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 1200);
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES), printer.width());
  EXPECT_GT(dc.GetDeviceCaps(PHYSICALWIDTH), dc.GetDeviceCaps(HORZRES)) << "the sheet has margins";
  // No painter exists before the document starts, so the text measuring below has to work from the
  // printer's resolution alone.
  EXPECT_EQ(dc.GetPainter(), nullptr);
  CFont font;
  LOGFONT lf{};
  // Ten points at 1200 dots per inch are 10 * 1200 / 72, rounded to 167. The same font measured at
  // a usual screen resolution would be far below the 150 checked for.
  lf.lfHeight = -MulDiv(10, 1200, 72);
  font.CreateFontIndirect(lf);
  dc.SelectObject(&font);
  TEXTMETRIC tm;
  dc.GetTextMetrics(&tm);
  EXPECT_GT(tm.tmHeight, 150) << "measured at the printer's resolution";
  EXPECT_EQ(dc.StartPage(), SP_ERROR) << "before the document";
  // Detach hands back the printer, which is a local of this test and stays owned by it.
  EXPECT_EQ(dc.Detach(), &printer);
}

}  // namespace print_job_test
