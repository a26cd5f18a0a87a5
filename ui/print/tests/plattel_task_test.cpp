/*
 * Runs print tasks through DoPrintTask and checks the resulting PDF, the hooks called and the
 * state left behind. Where a test sets kPrintToPdfVariable through ScopedEnv, the job goes to that
 * file with no dialog to answer. PageTask logs its prepare, begin and end hooks in m_log and its
 * pages in m_pages, and its m_onPrint callback lets a test read or click the status dialog while
 * the job is still running. The abort flag behind GetPrintUserAbort outlives a single task, so two
 * tests check when it is cleared.
 */
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMetaObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plattel/plattel_task.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/platform_strings.h"
#include "platform/print_job.h"
#include "qztest/pdf_text.h"

namespace {

using namespace platform;

// Searches by control id among the visible top-level windows, so a dialog that exists but is
// hidden counts as none.
QWidget* StatusDialog() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (GetDlgCtrlID(top) == AFX_IDD_PRINTDLG && top->isVisible()) return top;
  return nullptr;
}

// "(none)" stands for a missing dialog or control, so a failed check can be told from a control
// whose text is empty.
std::string StatusText(int id) {
  QWidget* dialog = StatusDialog();
  QWidget* item = dialog ? FindDlgItem(dialog, id) : nullptr;
  return item ? GetItemText(item) : std::string("(none)");
}

// A task of numbered pages: each page shows its number; the pages run
// between the bounds the test gives, and a page may stop the job.
class PageTask : public CPlattelTask {
 public:
  // The page limits go in before DoPreparePrinting and the from and to pages after it, so the
  // test's range stands whatever that call stored there. The range fields are WORDs, which makes
  // 0xFFFF the largest page a test can ask for.
  BOOL OnPreparePrinting(CPrintInfo* info) override {
    m_log.push_back("prepare");
    info->SetMinPage(m_min);
    info->SetMaxPage(m_max);
    if (!DoPreparePrinting(info)) return FALSE;
    info->m_pPD->m_pd.nFromPage = static_cast<WORD>(m_from);
    info->m_pPD->m_pd.nToPage = static_cast<WORD>(m_to);
    return TRUE;
  }
  void OnBeginPrinting(CDC*, CPrintInfo*) override { m_log.push_back("begin"); }
  void OnEndPrinting(CDC*, CPrintInfo*) override { m_log.push_back("end"); }
  // Ends the job before the page is drawn: with m_stopAt 4, pages 1 to 3 reach OnPrint and page 4
  // does not. Zero means no stop.
  void OnPrepareDC(CDC*, CPrintInfo* info) override {
    if (m_stopAt && info->m_nCurPage == m_stopAt) info->m_bContinuePrinting = FALSE;
  }
  // The page is recorded before m_onPrint runs, so a page whose callback cancels the job still
  // appears in m_pages.
  void OnPrint(CDC* dc, CPrintInfo* info) override {
    m_pages.push_back(info->m_nCurPage);
    dc->TextOut(info->m_rectDraw.right / 4, info->m_rectDraw.bottom / 4, "Task page " + std::to_string(info->m_nCurPage));
    if (m_onPrint) m_onPrint(info);
  }

  UINT m_min = 1, m_max = 9, m_from = 1, m_to = 1, m_stopAt = 0;
  std::function<void(CPrintInfo*)> m_onPrint;
  std::vector<UINT> m_pages;
  std::vector<std::string> m_log;
};

// One row of the range test; pages lists the expected page numbers in printing order, and stopAt 0
// lets the range run out by itself.
struct RangeCase {
  const char* what;
  UINT min, max, from, to, stopAt;
  std::vector<UINT> pages;
};

TEST(PlattelTask, PrintsThePageRangeToPdfInItsDirection) {
  const RangeCase cases[] = {
      {"5 to 3 prints 5, 4, 3", 1, 9, 5, 3, 0, {5, 4, 3}},
      {"0xFFFF runs until OnPrepareDC stops", 1, 0xFFFF, 1, 0xFFFF, 4, {1, 2, 3}},
      {"to below the minimum is raised to it", 3, 9, 4, 1, 0, {4, 3}},
  };
  QTemporaryDir dir;
  for (const RangeCase& c : cases) {
    // The loop variable is a reference into the array, so the pointer difference is the case's
    // index and each case writes its own file.
    const QString pdf = dir.filePath(QString("task-%1.pdf").arg(&c - cases));
    const qztest::ScopedEnv unattended(kPrintToPdfVariable, pdf.toStdString());
    PageTask task;
    task.m_min = c.min;
    task.m_max = c.max;
    task.m_from = c.from;
    task.m_to = c.to;
    task.m_stopAt = c.stopAt;
    task.DoPrintTask(nullptr, "pages", FALSE);
    EXPECT_EQ(task.m_pages, c.pages) << c.what;
    // A wrong page count ends the test here, before the loop asks for the text of pages the file
    // does not have.
    ASSERT_EQ(qztest::PdfPageCount(pdf), static_cast<int>(c.pages.size())) << c.what;
    for (std::size_t i = 0; i < c.pages.size(); ++i)
      EXPECT_TRUE(qztest::PdfPageText(pdf, static_cast<int>(i) + 1).contains(QString("Task page %1").arg(c.pages[i])))
          << c.what;
  }
}

TEST(PlattelTask, FortyCharacterNameGoesAsThirtyOneToTheJobAndTheStatusDialog) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("holdings.pdf");
  const qztest::ScopedEnv unattended(kPrintToPdfVariable, pdf.toStdString());
  // The name has 41 characters; the task is given the first 40 and is expected to pass on 31,
  // "Holdings and orders for the thi".
  const std::string name = "Holdings and orders for the third quarter";
  ASSERT_GE(name.size(), 40u);
  PageTask task;
  std::string shown, printer, port, page;
  // The dialog's texts are copied during page 1, while the job is running, and compared after
  // DoPrintTask has returned.
  task.m_onPrint = [&](CPrintInfo*) {
    shown = StatusText(AFX_IDC_PRINT_DOCNAME);
    printer = StatusText(AFX_IDC_PRINT_PRINTERNAME);
    port = StatusText(AFX_IDC_PRINT_PORTNAME);
    page = StatusText(AFX_IDC_PRINT_PAGENUM);
  };
  task.DoPrintTask(nullptr, name.substr(0, 40), FALSE);
  EXPECT_EQ(shown, name.substr(0, 31));
  EXPECT_EQ(printer, "PDF");
  EXPECT_EQ(port, "to holdings.pdf");
  EXPECT_EQ(page, "Page 1");
  EXPECT_EQ(qztest::PdfInfoField(pdf, "Title").toStdString(), name.substr(0, 31));
}

TEST(PlattelTask, CancelInPageOneAbortsAfterItWithTheWindowEnabledAgain) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("cancel.pdf");
  const qztest::ScopedEnv unattended(kPrintToPdfVariable, pdf.toStdString());
  QWidget owner;
  owner.show();
  CWnd window;
  ASSERT_TRUE(window.Attach(HandleOf(&owner)));
  PageTask task;
  // Five pages are asked for, so a job that ignored the Cancel would show up as extra entries in
  // m_pages.
  task.m_to = 5;
  bool disabled = false;
  task.m_onPrint = [&](CPrintInfo* info) {
    if (info->m_nCurPage != 1) return;
    disabled = !owner.isEnabled();
    QWidget* dialog = StatusDialog();
    // A failed ASSERT inside the lambda leaves only the lambda; the job and the checks after it
    // still run.
    ASSERT_NE(dialog, nullptr);
    QWidget* cancel = FindDlgItem(dialog, IDCANCEL);
    ASSERT_NE(qobject_cast<QPushButton*>(cancel), nullptr);
    // The click is queued, not made directly, so it is handled when the job next processes events,
    // after this callback has returned and page 1 is drawn.
    QMetaObject::invokeMethod(qobject_cast<QPushButton*>(cancel), &QPushButton::click, Qt::QueuedConnection);
  };
  task.DoPrintTask(&window, "cancel", FALSE);
  EXPECT_EQ(task.m_pages, std::vector<UINT>{1});
  // OnEndPrinting is expected even after an abort, so clean-up placed there can be relied on.
  EXPECT_EQ(task.m_log, (std::vector<std::string>{"prepare", "begin", "end"}));
  EXPECT_TRUE(disabled);
  EXPECT_TRUE(owner.isEnabled());
  EXPECT_FALSE(QFileInfo::exists(pdf));
  // The next task starts with the flag clear.
  EXPECT_TRUE(GetPrintUserAbort());
  // Constructing a task while none is running is enough to clear the flag; DoPrintTask is not
  // called on this one.
  PageTask next;
  EXPECT_FALSE(GetPrintUserAbort());
}

TEST(PlattelTask, UnwritableFileShowsTheStartMessage) {
  QTemporaryDir dir;
  // The folder is never created, so the job has a file name but cannot open the file.
  const qztest::ScopedEnv unattended(kPrintToPdfVariable, dir.filePath("no-such-folder/x.pdf").toStdString());
  std::vector<std::string> messages;
  // The handler takes the place of the message box and answers IDOK, so the test does not wait for
  // a user. It captures a local vector by reference and therefore has to be replaced by the
  // previous handler before the test ends.
  const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
    messages.push_back(text);
    return IDOK;
  });
  PageTask task;
  task.DoPrintTask(nullptr, "x", FALSE);
  SetMessageBoxHandler(previous);
  EXPECT_EQ(messages, std::vector<std::string>{PlatformModule().LoadString(AFX_IDP_FAILED_TO_START_PRINT)});
  EXPECT_TRUE(task.m_pages.empty());
  // The begin and end hooks stay paired although the job never started and no page was drawn.
  EXPECT_EQ(task.m_log, (std::vector<std::string>{"prepare", "begin", "end"}));
}

TEST(PlattelTask, SecondTaskWhileOnePumpsReturnsAtOnceAndLeavesTheFlag) {
  QTemporaryDir dir;
  const qztest::ScopedEnv unattended(kPrintToPdfVariable, dir.filePath("outer.pdf").toStdString());
  PageTask outer;
  outer.m_to = 2;
  std::vector<std::string> innerLog;
  outer.m_onPrint = [&](CPrintInfo* info) {
    if (info->m_nCurPage != 1) return;
    // The click is queued ahead of the timer, so the abort is asked for before the second task is
    // constructed. Page 2 would follow if that task reset the flag.
    QWidget* cancel = FindDlgItem(StatusDialog(), IDCANCEL);
    QMetaObject::invokeMethod(qobject_cast<QPushButton*>(cancel), &QPushButton::click, Qt::QueuedConnection);
    // Handled while page 1 goes out: a second task asks to print.
    QTimer::singleShot(0, [&] {
      PageTask inner;
      inner.DoPrintTask(nullptr, "inner", FALSE);
      // The log is copied out because the inner task is destroyed when this lambda returns.
      innerLog = inner.m_log;
    });
  };
  outer.DoPrintTask(nullptr, "outer", FALSE);
  EXPECT_TRUE(innerLog.empty()) << "the second task ran no hook";
  EXPECT_EQ(outer.m_pages, std::vector<UINT>{1}) << "its Cancel was not cleared by the second task";
}

TEST(PlattelTask, PrintToFileWithoutAFileAsksForOneInTheSaveDialog) {
  QTemporaryDir dir;
  const QString chosen = dir.filePath("chosen");
  // A task that picks its printer itself and asks for a file.
  struct FileTask : PageTask {
    // DoPreparePrinting is not called: the hook creates the printer DC itself and sets
    // PD_PRINTTOFILE without naming a file, which leaves DoPrintTask to ask for one.
    BOOL OnPreparePrinting(CPrintInfo* info) override {
      info->SetMaxPage(1);
      info->m_pPD->CreatePrinterDC();
      info->m_pPD->m_pd.Flags |= PD_PRINTTOFILE;
      info->m_pPD->m_pd.nFromPage = info->m_pPD->m_pd.nToPage = 1;
      return TRUE;
    }
  } task;
  QString caption;
  // DoPrintTask does not return while the save dialog is open, so a timer started beforehand looks
  // for the dialog every 10 ms from within the dialog's own event loop.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog && dialog->isVisible()) {
        // Stopping the timer first means the dialog is answered once, even if more ticks pass
        // before it closes.
        answer.stop();
        caption = dialog->windowTitle();
        dialog->selectFile(chosen);
        // Calling by name reaches accept although QFileDialog declares it protected; queuing lets
        // this slot finish before the dialog closes.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
      }
    }
  });
  answer.start(10);
  task.DoPrintTask(nullptr, "file", FALSE);
  EXPECT_EQ(caption.toStdString(), PlatformModule().LoadString(AFX_IDS_PRINTCAPTION));
  const QString pdf = chosen + ".pdf";  // the default extension
  EXPECT_EQ(task.m_pages, std::vector<UINT>{1});
  EXPECT_EQ(qztest::PdfPageCount(pdf), 1);
}

// A FALSE from OnPreparePrinting must end the task before OnBeginPrinting, and OnEndPrinting is
// then not called either.
TEST(PlattelTask, PreparingRefusedCallsNoOtherHook) {
  struct Refusing : PageTask {
    BOOL OnPreparePrinting(CPrintInfo*) override {
      m_log.push_back("prepare");
      return FALSE;
    }
  } task;
  task.DoPrintTask(nullptr, "refused", FALSE);
  EXPECT_EQ(task.m_log, std::vector<std::string>{"prepare"});
}

}  // namespace
