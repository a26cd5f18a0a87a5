// CQZToolBar, CQZBitmapStatusBar and CQZTextButton under the offscreen platform.
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bitmap_resources.h"
#include "platform/command_ids.h"
#include "platform/dc.h"
#include "platform/frame_wnd.h"
#include "platform/gdi_objects.h"
#include "strimble/bitmap_status_bar.h"
#include "strimble/text_button.h"
#include "strimble/tool_bar.h"

namespace {

using namespace platform;

// Renders the widget and also leaves the picture in the test's temporary directory, with a copy
// four times the size for looking at. Only the first save is checked.
QImage GrabOf(QWidget* widget, const char* name) {
  const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QString("strimble_") + name + ".png");
  EXPECT_TRUE(image.save(path)) << path.toStdString();
  image.scaled(image.size() * 4).save(QString(path).replace(".png", "_x4.png"));
  return image;
}

// Brings a pixel into the COLORREF form that GetSysColor and RGB give, so the two can be compared
// directly.
COLORREF Pixel(const QImage& image, int x, int y) { return ColorRefOf(QColor(image.pixel(x, y))); }

constexpr int kCells = 7001;   // 4 columns, 2 rows of 16 x 15
constexpr int kOther = 7002;   // one 16 x 15 image
constexpr int kFrames = 7003;  // four 12 x 10 frames side by side
// None of these is one of the four mapped grays, so they must come through the colour mapping
// unchanged.
const QColor kCellColours[2][4] = {{Qt::red, Qt::green, Qt::blue, Qt::yellow},
                                   {Qt::cyan, Qt::magenta, Qt::darkRed, Qt::darkGreen}};
const QColor kFrameColours[4] = {Qt::red, Qt::green, Qt::blue, Qt::darkYellow};
// Differs from all the frame colours, so replacing it cannot touch a frame's square.
const QColor kTransparent(255, 0, 255);

// Cells of light grey (the face) with a coloured square and a black dot.
void RegisterBitmaps() {
  // The static's initialiser runs once per process, so each test can call this without registering
  // the bitmaps again.
  static const bool done = [] {
    QImage cells(64, 30, QImage::Format_RGB32);
    cells.fill(QColor(192, 192, 192));
    QPainter painter(&cells);
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 4; ++col) {
        // In each cell the square covers x 4 to 11 and y 4 to 10, so the point (8, 7) that the
        // tests read lies inside it. The dot at (1, 1) and the corner (0, 0) test the mapping of
        // black and light gray.
        painter.fillRect(QRect(col * 16 + 4, row * 15 + 4, 8, 7), kCellColours[row][col]);
        painter.fillRect(QRect(col * 16 + 1, row * 15 + 1, 1, 1), Qt::black);
      }
    painter.end();
    SetBitmapResource(nullptr, kCells, cells);
    QImage other(16, 15, QImage::Format_RGB32);
    // This is the dark gray of the mapping, so the whole image should turn into the shadow colour.
    other.fill(QColor(128, 128, 128));
    SetBitmapResource(nullptr, kOther, other);
    QImage frames(48, 10, QImage::Format_RGB32);
    frames.fill(kTransparent);
    QPainter strip(&frames);
    // The square begins 3 pixels into its 12-pixel frame, which leaves the frame's left edge
    // transparent and its middle coloured.
    for (int k = 0; k < 4; ++k) strip.fillRect(QRect(k * 12 + 3, 2, 6, 6), kFrameColours[k]);
    strip.end();
    SetBitmapResource(nullptr, kFrames, frames);
    return true;
  }();
  (void)done;
}

TEST(CQZToolBar, EntriesCutImagesFromTheirBitmapsIntoOneStrip) {
  RegisterBitmaps();
  CQZToolBar bar;
  // Two cells of one bitmap, a separator and an image from a second bitmap, to show that one bar
  // can mix its sources.
  const TBEntry entries[] = {{10001, kCells, 0, 1, 0},
                             {10002, kCells, 1, 2, TBBS_CHECKBOX},
                             {0, 0, 0, 0, 0},
                             {10003, kOther, 0, 0, 0}};
  ASSERT_TRUE(bar.SetEntry(entries, 4, Size{16, 15}, Size{23, 22}));
  EXPECT_EQ(bar.GetCount(), 4);
  EXPECT_EQ(bar.GetItemID(2), 0u);
  // Only the low word holds the style being compared.
  EXPECT_EQ(bar.GetButtonStyle(1) & 0xFFFF, TBBS_CHECKBOX);
  EXPECT_EQ(bar.GetButtonStyle(0) & 0xFFFF, TBBS_BUTTON);
  const QImage& strip = bar.GetStrip();
  ASSERT_EQ(strip.size(), QSize(48, 15));  // three images: the separator takes none
  // The images stand in the strip in the order of the entries: the first at x 0, the second at 16.
  // The last button's image begins at 32, since the separator before it takes no place.
  EXPECT_EQ(QColor(strip.pixel(8, 7)), kCellColours[0][1]);
  EXPECT_EQ(QColor(strip.pixel(16 + 8, 7)), kCellColours[1][2]);
  // The standard grays take the button colours.
  EXPECT_EQ(Pixel(strip, 1, 1), GetSysColor(COLOR_BTNTEXT, &bar));
  EXPECT_EQ(Pixel(strip, 0, 0), GetSysColor(COLOR_BTNFACE, &bar));
  EXPECT_EQ(Pixel(strip, 32 + 5, 5), GetSysColor(COLOR_BTNSHADOW, &bar));

  bar.resize(160, 30);
  bar.show();
  GrabOf(&bar, "tool_bar");

  // A new palette builds the strip again in its colours.
  QPalette palette = bar.palette();
  // The Button role supplies the face colour. Setting the palette sends the change event at once,
  // so the strip can be read on the next line.
  palette.setColor(QPalette::Button, QColor(10, 200, 30));
  bar.setPalette(palette);
  EXPECT_EQ(Pixel(bar.GetStrip(), 0, 0), RGB(10, 200, 30));
  EXPECT_EQ(QColor(bar.GetStrip().pixel(8, 7)), kCellColours[0][1]);
}

TEST(CQZToolBar, BadEntriesLeaveTheBarAsItWas) {
  RegisterBitmaps();
  CQZToolBar bar;
  const TBEntry good[] = {{10001, kCells, 0, 0, 0}};
  ASSERT_TRUE(bar.SetEntry(good, 1, Size{16, 15}, Size{23, 22}));
  // The bitmap has rows 0 to 1 and columns 0 to 3, so row 2 and column 4 are each the first one
  // outside. No bitmap is registered under 7999.
  const struct {
    const char* what;
    TBEntry entry;
  } cases[] = {
      {"row past the bitmap", {10002, kCells, 2, 0, 0}},
      {"column past the bitmap", {10002, kCells, 0, 4, 0}},
      {"negative column", {10002, kCells, 0, -1, 0}},
      {"missing bitmap", {10002, 7999, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // The good entry comes first, so the failure is met only after an entry that would work. The
    // count of 1 and the width of 16 then show that the earlier bar is still whole.
    const TBEntry entries[] = {{10001, kCells, 0, 0, 0}, c.entry};
    EXPECT_FALSE(bar.SetEntry(entries, 2, Size{16, 15}, Size{23, 22})) << c.what;
    EXPECT_EQ(bar.GetCount(), 1) << c.what;
    EXPECT_EQ(bar.GetStrip().width(), 16) << c.what;
  }
}

class Frame : public CFrameWnd {
 public:
  // Returning -1 makes the creation of the frame fail, so a status bar that could not be set up
  // shows as a failed LoadFrame.
  int OnCreate(CREATESTRUCT* cs) override {
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    // Pane 0 is the separator; 1 and 2 are the panes that get bitmaps, and 3 is the first index
    // that does not exist.
    static const UINT indicators[] = {ID_SEPARATOR, 5001, 5002};
    if (!m_bar.Create(this) || !m_bar.SetIndicators(indicators, 3)) return -1;
    return 0;
  }
  CQZBitmapStatusBar m_bar;
};

TEST(CQZBitmapStatusBar, FramesStepAndTheTransparentColourBecomesTheFace) {
  RegisterBitmaps();
  auto* frame = new Frame;
  ASSERT_TRUE(frame->LoadFrame(0, WS_OVERLAPPEDWINDOW));
  frame->GetWidget()->resize(300, 120);
  frame->GetWidget()->show();
  CQZBitmapStatusBar& bar = frame->m_bar;
  EXPECT_STREQ(bar.GetRuntimeClass()->m_lpszClassName, "CQZBitmapStatusBar");

  // Four frames side by side, each 12 pixels wide, with the colour that is to be replaced by the
  // face.
  ASSERT_TRUE(bar.SetPaneBitmap(1, kFrames, TRUE, 4, 12, ColorRefOf(kTransparent)));
  EXPECT_TRUE(bar.GetPaneStyle(1) & SBPS_OWNERDRAW);
  RECT pane;
  bar.GetItemRect(1, &pane);
  // The pane takes its width from one frame, not from the whole 48-pixel bitmap, plus an edge on
  // either side.
  EXPECT_EQ(pane.Width(), 12 + 2 * CStatusBar::kPaneEdge);

  // The first value is read before any step, so four steps give five values and the last one shows
  // the wrap from frame 3 back to 0.
  std::vector<int> seen{bar.GetPaneBitmapIndex(1)};
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(bar.StepPaneBitmap(1));
    seen.push_back(bar.GetPaneBitmapIndex(1));
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 0}));

  ASSERT_TRUE(bar.SetPaneBitmapIndex(1, 2));
  const QImage image = GrabOf(bar.GetWidget(), "bitmap_status_bar");
  // The middle of the pane is the middle of the frame, 6 pixels in, and falls inside the square at
  // 3 to 8.
  const int cx = pane.left + pane.Width() / 2;
  const int cy = pane.top + pane.Height() / 2;
  EXPECT_EQ(QColor(image.pixel(cx, cy)), kFrameColours[2]);
  // The frame's left edge is the transparent colour, drawn as the face.
  EXPECT_EQ(Pixel(image, pane.left + CStatusBar::kPaneEdge, cy), GetSysColor(COLOR_BTNFACE, bar.GetWidget()));

  // A new palette builds the image again in its face colour, on the same frame.
  QPalette palette = bar.GetWidget()->palette();
  palette.setColor(QPalette::Button, QColor(20, 90, 200));
  bar.GetWidget()->setPalette(palette);
  EXPECT_EQ(bar.GetPaneBitmapIndex(1), 2);
  const QImage repainted = GrabOf(bar.GetWidget(), "bitmap_status_bar_palette");
  EXPECT_EQ(Pixel(repainted, pane.left + CStatusBar::kPaneEdge, cy), RGB(20, 90, 200));
  EXPECT_EQ(QColor(repainted.pixel(cx, cy)), kFrameColours[2]);

  // The frames are numbered 0 to 3, so 4 is the first bad index.
  EXPECT_FALSE(bar.SetPaneBitmapIndex(1, 4));
  EXPECT_FALSE(bar.StepPaneBitmap(0));  // no bitmap
  EXPECT_EQ(bar.GetPaneBitmapIndex(0), -1);
  // One frame: the whole bitmap, nothing to step.
  ASSERT_TRUE(bar.SetPaneBitmap(2, kOther));
  EXPECT_FALSE(bar.StepPaneBitmap(2));
  EXPECT_EQ(bar.GetPaneBitmapIndex(2), -1);
  bar.GetItemRect(2, &pane);
  EXPECT_EQ(pane.Width(), 16 + 2 * CStatusBar::kPaneEdge);
  frame->DestroyWindow();
}

TEST(CQZBitmapStatusBar, BadFramesFail) {
  RegisterBitmaps();
  auto* frame = new Frame;
  ASSERT_TRUE(frame->LoadFrame(0, WS_OVERLAPPEDWINDOW));
  CQZBitmapStatusBar& bar = frame->m_bar;
  // The sizes are chosen just past the 48 x 10 bitmap: 5 frames of 12 need 60 pixels across, and 2
  // of 6 stacked need 12 down.
  const struct {
    const char* what;
    int pane;
    UINT id;
    BOOL horizontal;
    int frames;
    int size;
  } cases[] = {
      {"frame size 0 with several frames", 1, kFrames, TRUE, 4, 0},
      {"frames past the bitmap's width", 1, kFrames, TRUE, 5, 12},
      {"frames past the bitmap's height", 1, kFrames, FALSE, 2, 6},
      {"missing bitmap", 1, 7999, TRUE, 1, 0},
      {"unknown pane", 3, kFrames, TRUE, 4, 12},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(bar.SetPaneBitmap(c.pane, c.id, c.horizontal, c.frames, c.size)) << c.what;
    // After a failure the pane must report no frame, and an unknown pane gives the same -1.
    EXPECT_EQ(bar.GetPaneBitmapIndex(c.pane), -1) << c.what;
  }
  frame->DestroyWindow();
}

class Parent : public QWidget, public WidgetWindow {
 public:
  Parent() : WidgetWindow(this) { resize(200, 80); }
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Records the whole wParam, so a test can check both the control id and the notification code,
    // then lets the usual handling go on.
    if (message == WM_COMMAND) commands.push_back(wParam);
    return WidgetWindow::DefWindowProc(message, wParam, lParam);
  }
  std::vector<WPARAM> commands;
};

// Sends the event straight to the widget, so a point outside it still arrives, as it would while
// the mouse is held. The held argument is the set of buttons down after the event, hence none for
// a release.
void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

TEST(CQZTextButton, AReleaseInsideSendsOneCommandAndOutsideNone) {
  Parent parent;
  // Declared after the parent so that it is destroyed first; a parent destroyed earlier would try
  // to delete this child, which is on the stack.
  CQZTextButton button;
  ASSERT_TRUE(button.Create("Buy", WS_CHILD | WS_VISIBLE, RECT{10, 10, 90, 40}, &parent, 321));
  parent.show();
  // The points are in the button's own coordinates. The button is 80 x 30, so x 120 is past its
  // right edge.
  const QPoint inside(40, 15);
  const QPoint outside(120, 15);

  Mouse(&button, QEvent::MouseButtonPress, inside, Qt::LeftButton);
  EXPECT_TRUE(button.IsTracking());
  EXPECT_EQ(button.GetState(), BST_PUSHED);
  const QImage pressed = GrabOf(&button, "text_button_pressed");
  Mouse(&button, QEvent::MouseMove, outside, Qt::LeftButton);
  EXPECT_EQ(button.GetState(), 0u);  // the look follows the pointer
  Mouse(&button, QEvent::MouseButtonRelease, outside, Qt::NoButton);
  EXPECT_TRUE(parent.commands.empty());
  EXPECT_FALSE(button.IsTracking());

  Mouse(&button, QEvent::MouseButtonPress, inside, Qt::LeftButton);
  // Leaving and coming back must not end the press: the look returns, and the release inside sends
  // the command.
  Mouse(&button, QEvent::MouseMove, outside, Qt::LeftButton);
  Mouse(&button, QEvent::MouseMove, inside, Qt::LeftButton);
  EXPECT_EQ(button.GetState(), BST_PUSHED);
  Mouse(&button, QEvent::MouseButtonRelease, inside, Qt::NoButton);
  ASSERT_EQ(parent.commands.size(), 1u);
  // The id is in the low word and the notification code 0 in the high word.
  EXPECT_EQ(parent.commands[0], MAKEWPARAM(321, 0));

  // Cancel mode ends the press without a command.
  Mouse(&button, QEvent::MouseButtonPress, inside, Qt::LeftButton);
  // The release that follows finds no press in progress, so the count stays at 1.
  SendMessage(button.GetSafeHwnd(), WM_CANCELMODE, 0, 0);
  Mouse(&button, QEvent::MouseButtonRelease, inside, Qt::NoButton);
  EXPECT_EQ(parent.commands.size(), 1u);

  const QImage released = GrabOf(&button, "text_button");
  // The corners of the 80 x 30 picture show the outer border line, highlight at the top left and
  // window frame at the bottom right. Pressed, the top left is the window frame with the shadow
  // one pixel further in. The point (5, 5) is past the two-pixel border and clear of the centred
  // text.
  EXPECT_EQ(Pixel(released, 0, 0), CQZTextButton::m_crBtnHighlight);
  EXPECT_EQ(Pixel(released, 79, 29), CQZTextButton::m_crWindowFrame);
  EXPECT_EQ(Pixel(pressed, 0, 0), CQZTextButton::m_crWindowFrame);
  EXPECT_EQ(Pixel(pressed, 1, 1), CQZTextButton::m_crBtnShadow);
  EXPECT_EQ(Pixel(released, 5, 5), CQZTextButton::m_crBtnFace);
}

TEST(CQZTextButton, StateMessagesFontCopyAndDisabledPress) {
  Parent parent;
  CQZTextButton button;
  ASSERT_TRUE(button.Create("Sell", WS_CHILD | WS_VISIBLE, RECT{0, 0, 80, 30}, &parent, 7));
  EXPECT_EQ(SendMessage(button.GetSafeHwnd(), BM_GETSTATE, 0, 0), 0);
  // The same look as a mouse press gives, but set by message, without any press or command.
  SendMessage(button.GetSafeHwnd(), BM_SETSTATE, 1, 0);
  EXPECT_EQ(SendMessage(button.GetSafeHwnd(), BM_GETSTATE, 0, 0), static_cast<LRESULT>(BST_PUSHED));
  SendMessage(button.GetSafeHwnd(), BM_SETSTATE, 0, 0);
  EXPECT_EQ(button.GetState(), 0u);
  {
    // The font is gone when the block ends, so the painting below works only from the button's own
    // copy.
    QFont font("Courier New", 14);
    button.SetButtonFont(font);
  }
  parent.show();
  GrabOf(&button, "text_button_font");

  button.setEnabled(false);
  // Qt does not pass mouse events on to the handlers of a disabled widget, so no press begins and
  // the release has nothing to finish.
  Mouse(&button, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
  EXPECT_FALSE(button.IsTracking());
  Mouse(&button, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::NoButton);
  EXPECT_TRUE(parent.commands.empty());
  GrabOf(&button, "text_button_disabled");
}

}  // namespace
