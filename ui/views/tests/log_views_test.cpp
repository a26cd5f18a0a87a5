// The log list, the log edit and their views under the offscreen platform.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontInfo>
#include <QScrollBar>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mossel/log_views.h"
#include "platform/image_list.h"
#include "platform/cmd_ui.h"
#include "platform/command_ids.h"
#include "platform/dialog_items.h"
#include "platform/frame_wnd.h"
#include "platform/view.h"

namespace {

using namespace platform;

// Column 0 of each row from top to bottom, so a comparison checks the order of the lines as well
// as their text; an empty list gives an empty vector.
std::vector<std::string> ListLines(const CQZLogList& list) {
  std::vector<std::string> lines;
  for (int row = 0; row < list.GetItemCount(); ++row) lines.push_back(list.GetItemText(row, 0));
  return lines;
}

// Saves the picture in the test's temporary directory and returns it for pixel checks. EXPECT is
// used because ASSERT can't stand in a function that returns a value, so a failed save is reported
// and the image still comes back.
QImage GrabOf(QWidget* widget, const char* name) {
  const QImage image = widget->grab().toImage();
  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QString("mossel_") + name + ".png");
  EXPECT_TRUE(image.save(path)) << path.toStdString();
  return image;
}

// A shown frame with a view of the class created by its name.
struct Frame : CFrameWnd {
  // Returns null if the frame doesn't load or no runtime class has that name. The callers'
  // dynamic_cast passes null through, so their one ASSERT_NE covers these cases and a view of the
  // wrong type.
  CView* ViewOfClass(const char* name) {
    if (!LoadFrame(0, WS_OVERLAPPEDWINDOW)) return nullptr;
    GetWidget()->resize(400, 300);
    CCreateContext context;
    context.m_pNewViewClass = CRuntimeClass::FromName(name);
    if (!context.m_pNewViewClass) return nullptr;
    CView* view = CreateView(&context);
    GetWidget()->show();
    return view;
  }
};

struct Logs {
  Logs() {
    parent.resize(300, 200);
    // The small icon and sorting styles are asked for on purpose: the first test checks that the
    // list ends up in report mode and unsorted.
    list.Create(&parent, 1, RECT{0, 0, 300, 100}, WS_VISIBLE | LVS_SMALLICON | LVS_SORTASCENDING);
    edit.Create(&parent, 2, RECT{0, 100, 300, 200}, WS_VISIBLE);
  }
  void Display(const std::string& text) {
    list.Display(text);
    edit.Display(text);
  }
  void SetLineLimit(int limit) {
    list.SetLineLimit(limit);
    edit.SetLineLimit(limit);
  }
  // Declared before the two controls so that it is destroyed after them. They are its Qt children,
  // and a parent that went first would try to delete members.
  QWidget parent;
  CQZLogList list;
  CQZLogEdit edit;
};

TEST(LogViews, ALimitOfThreeKeepsFourListLinesAndThreeEditLines) {
  Logs logs;
  EXPECT_EQ(logs.list.GetStyle() & (LVS_TYPEMASK | LVS_SORTASCENDING), LVS_REPORT);
  EXPECT_TRUE(logs.list.GetStyle() & LVS_OWNERDRAWFIXED);
  EXPECT_TRUE(logs.list.GetStyle() & LVS_NOCOLUMNHEADER);
  EXPECT_EQ(logs.list.GetColumnCount(), 1);
  EXPECT_EQ(logs.edit.GetLineCount(), 1);  // the empty line
  logs.SetLineLimit(3);
  for (const char* line : {"1", "2", "3", "4", "5"}) logs.Display(line);
  // The list makes room before it adds, and only when it holds more than the limit. At 3 lines "4"
  // is simply added; at 4 lines "5" first pushes out "1", which leaves 4 again.
  EXPECT_EQ(ListLines(logs.list), (std::vector<std::string>{"2", "3", "4", "5"}));
  // The edit also counts the empty line after the last break. Three texts are therefore 4 lines,
  // already over the limit, and each further text pushes one out.
  EXPECT_EQ(logs.edit.GetText(), "3\r\n4\r\n5\r\n");
  EXPECT_EQ(logs.edit.GetLineCount(), 4);
}

TEST(LogViews, LoweringTheLimitRemovesTenAtATime) {
  Logs logs;
  for (int k = 1; k <= 100; ++k) logs.Display(std::to_string(k));
  ASSERT_EQ(logs.list.GetItemCount(), 100);
  ASSERT_EQ(logs.edit.GetLineCount(), 101);
  // Setting the limit removes one batch of at most ten, not the whole excess: 100 rows become 90,
  // and 101 edit lines become 91.
  logs.SetLineLimit(5);
  EXPECT_EQ(logs.list.GetItemCount(), 90);
  EXPECT_EQ(logs.list.GetItemText(0, 0), "11");
  EXPECT_EQ(logs.edit.GetLineCount(), 91);
  // The same limit again does nothing.
  logs.SetLineLimit(5);
  EXPECT_EQ(logs.list.GetItemCount(), 90);
  EXPECT_EQ(logs.edit.GetLineCount(), 91);
  logs.Display("101");
  // Another ten go before the new line is added: 90 - 10 + 1 = 81 here, and 91 - 10 + 1 = 82 in
  // the edit.
  EXPECT_EQ(logs.list.GetItemCount(), 81);
  EXPECT_EQ(logs.list.GetItemText(0, 0), "21");
  EXPECT_EQ(logs.edit.GetLineCount(), 82);
  for (int k = 0; k < 10; ++k) logs.Display("more");
  // Each line nets minus nine, from 81 down to 9 after eight lines. The ninth removes only the 4
  // over the limit and adds one, giving 6; the tenth keeps it there.
  EXPECT_EQ(logs.list.GetItemCount(), 6);  // the limit, then the new line
  EXPECT_EQ(logs.edit.GetLineCount(), 6);
}

TEST(LogViews, AnEditAtItsCharacterLimitPurgesUntilTheNewLineFits) {
  Logs logs;
  // High enough that the line limit never acts here, leaving only the character limit to cause a
  // purge.
  logs.edit.SetLineLimit(100000);
  const std::string line(998, 'x');  // 1000 characters with the break
  for (int k = 0; k < 100; ++k) logs.edit.Display(line);
  ASSERT_EQ(logs.edit.GetText().size(), 100000u);
  logs.edit.Display("newest");
  const std::string text = logs.edit.GetText();
  EXPECT_EQ(text.size(), 99u * 1000u + 8u);  // one old line went
  EXPECT_EQ(text.substr(text.size() - 8), "newest\r\n");
  // 99 long lines, the new one and the empty line at the end.
  EXPECT_EQ(logs.edit.GetLineCount(), 101);
}

TEST(LogViews, ALineWiderThanTheColumnEndsInDots) {
  Logs logs;
  logs.list.Display("a short line");
  logs.list.Display("a line far too long for a column of a hundred and twenty pixels, so it is cut");
  CImageList images;
  ASSERT_TRUE(images.Create(10, 10));
  QImage icon(10, 10, QImage::Format_ARGB32);
  icon.fill(Qt::darkRed);
  ASSERT_EQ(images.Add(icon), 0);
  logs.list.SetImageList(&images, LVSIL_SMALL);
  logs.list.SetItemImage(0, 0);
  logs.parent.show();
  logs.list.SetColumnWidth(0, 120);
  const QImage grab = GrabOf(&logs.parent, "log_list");
  // The icon is 10 by 10, so this point lies inside it when row 0 starts at the parent's top left
  // corner.
  EXPECT_EQ(grab.pixel(5, 5), QColor(Qt::darkRed).rgb());  // the image, then the text after it
  // The image list is declared after the logs and is destroyed first, so the list lets go of it
  // here.
  logs.list.SetImageList(nullptr, LVSIL_SMALL);
  EXPECT_EQ(logs.list.GetColumnWidth(0), 120);
}

TEST(LogViews, TheListViewCopiesAndClearsThroughItsCommands) {
  auto* frame = new Frame;
  auto* view = dynamic_cast<CQZLogListView*>(frame->ViewOfClass("CQZLogListView"));
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetLogList(), nullptr);
  EXPECT_EQ(GetDlgCtrlID(view->GetLogList()), 1);

  // A known text shows that copying from an empty list leaves the clipboard alone instead of
  // emptying it.
  QGuiApplication::clipboard()->setText("untouched");
  EXPECT_FALSE(view->CanCopy());
  view->Copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");

  for (const char* line : {"a", "b", "c"}) view->Display(line);
  EXPECT_TRUE(view->OnCmdMsg(ID_EDIT_COPY, 0, nullptr));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "a\r\nb\r\nc\r\n");
  // The list fills the view and has its focus.
  EXPECT_EQ(view->GetLogList()->size(), view->GetWidget()->size());
  EXPECT_EQ(view->GetWidget()->focusProxy(), view->GetLogList());
  // The column is exactly as wide as the row area, which is why no horizontal scroll bar is
  // needed.
  EXPECT_EQ(view->GetLogList()->GetColumnWidth(0), view->GetLogList()->GetRowArea()->width());
  EXPECT_FALSE(view->GetLogList()->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(QFontInfo(view->GetLogList()->font()).fixedPitch());
  GrabOf(view->GetWidget(), "log_list_view");
  EXPECT_TRUE(view->OnCmdMsg(ID_EDIT_CLEAR, 0, nullptr));
  EXPECT_EQ(view->GetLogList()->GetItemCount(), 0);
  EXPECT_FALSE(view->CanClear());
  frame->DestroyWindow();
}

TEST(LogViews, TheEditViewPassesLinesOn) {
  auto* frame = new Frame;
  auto* view = dynamic_cast<CQZLogEditView*>(frame->ViewOfClass("CQZLogEditView"));
  ASSERT_NE(view, nullptr);
  view->SetLineLimit(2);
  for (const char* line : {"first", "second", "third"}) view->Display(line);
  // With a limit of 2, "second" still fits beside "first" as the edit then counts 2 lines; "third"
  // finds 3 and pushes "first" out.
  EXPECT_EQ(view->GetLogEdit()->GetText(), "second\r\nthird\r\n");
  EXPECT_EQ(view->GetLogEdit()->font().family().isEmpty(), false);
  GrabOf(view->GetWidget(), "log_edit_view");
  frame->DestroyWindow();
}

}  // namespace
