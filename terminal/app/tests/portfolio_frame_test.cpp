// The portfolio's real template in the terminal: its child frame splits into
// the transactions over the summary, equal at the first showing and kept as
// the user drags them afterwards; its file is written at the stop.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSplitter>
#include <QTest>
#include <cstdlib>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "qelapp/child_frame.h"
#include "qelapp/main_frame.h"
#include "qelportfolio/port_doc.h"
#include "qelportfolio/port_views.h"

namespace {

using namespace app_test;

TEST(PortfolioFrame, RowsAreEqualAtTheFirstShowingAndADraggedSplitStays) {
  platform::SetActiveLanguage(platform::Language::English);
  const platform::MessageBoxHandler previous =
      platform::SetMessageBoxHandler([](const std::string&, const std::string&, unsigned style) {
        return platform::MessageBoxDefaultButton(style);
      });
  ProgramFolder folder;
  {
    TestApp app({true, false, false});  // the board a test one, the portfolio the terminal's own
    ASSERT_TRUE(app.InitInstance());
    qelapp::CMainFrame* frame = app.GetMainFrame();
    auto* detail = dynamic_cast<qel::CPortView*>(qelapp::CMainFrame::GetModeView(1));
    ASSERT_NE(detail, nullptr);
    auto* doc = dynamic_cast<qel::CPortDoc*>(detail->GetDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPathName(), folder.Path("qel.ptf"));
    ASSERT_NE(doc->GetPortSummaryView(), nullptr);
    auto* child = dynamic_cast<qelapp::CChildFrame*>(detail->GetParentFrame());
    ASSERT_NE(child, nullptr);
    QSplitter* splitter = child->GetSplitter();
    ASSERT_NE(splitter, nullptr);
    ASSERT_EQ(splitter->count(), 2);
    EXPECT_EQ(splitter->widget(0), detail->GetWidget());
    EXPECT_EQ(splitter->widget(1), doc->GetPortSummaryView()->GetWidget());

    frame->GetWidget()->resize(800, 600);
    QApplication::processEvents();
    ASSERT_TRUE(frame->SetMode(1, TRUE));
    QApplication::processEvents();
    const QList<int> first = splitter->sizes();
    ASSERT_EQ(first.size(), 2);
    EXPECT_GT(first[0], 100);
    EXPECT_LE(std::abs(first[0] - first[1]), 1);
    EXPECT_TRUE(frame->GetWidget()->grab().save(QDir::temp().filePath("portfolio_frame.png")));

    // The user drags the split; the next showing keeps it.
    splitter->setSizes({first[0] / 2, first[0] + first[1] - first[0] / 2});
    const QList<int> dragged = splitter->sizes();
    ASSERT_TRUE(frame->SetMode(0, TRUE));
    ASSERT_TRUE(frame->SetMode(1, TRUE));
    QApplication::processEvents();
    EXPECT_EQ(splitter->sizes(), dragged);

    frame->SendMessage(platform::WM_CLOSE);
    app.ExitInstance();
  }
  // The stop saved the (empty) portfolio in the program folder.
  EXPECT_TRUE(QFile::exists(QString::fromStdString(folder.Path("qel.ptf"))));
  platform::SetMessageBoxHandler(previous);
  platform::SetActiveLanguage(std::nullopt);
}

// The print command's key in portfolio mode prints the portfolio.
TEST(PortfolioFrame, ControlPPrintsThePortfolio) {
  platform::SetActiveLanguage(platform::Language::English);
  const platform::MessageBoxHandler previous =
      platform::SetMessageBoxHandler([](const std::string&, const std::string&, unsigned style) {
        return platform::MessageBoxDefaultButton(style);
      });
  ProgramFolder folder;
  const std::string pdf = folder.Path("printed.pdf");
  ::setenv("QZ_PRINT_TO_PDF", pdf.c_str(), 1);
  {
    TestApp app({true, false, false});
    ASSERT_TRUE(app.InitInstance());
    qelapp::CMainFrame* frame = app.GetMainFrame();
    QWidget* window = frame->GetWidget();
    window->resize(800, 600);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(frame->SetMode(1, TRUE));
    QApplication::processEvents();
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    for (int i = 0; i < 50 && !QFile::exists(QString::fromStdString(pdf)); ++i) QTest::qWait(20);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(pdf)));
    frame->SendMessage(platform::WM_CLOSE);
    app.ExitInstance();
  }
  ::unsetenv("QZ_PRINT_TO_PDF");
  platform::SetMessageBoxHandler(previous);
  platform::SetActiveLanguage(std::nullopt);
}

}  // namespace
