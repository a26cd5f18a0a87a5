// The main window's placement through a settings file of the test's own.

#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qelshellcore/settings.h"
#include "qelshellframes/window_placement.h"

namespace {

namespace fs = std::filesystem;
using platform::RECT;

// Each test gets an empty folder named after the process id, so test processes running side by
// side do not share a file. SetUp points the settings functions at Qel.ini in that folder, and the
// placement code under test then reads and writes there without being told of it.
class WindowPlacement : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = fs::temp_directory_path() / ("qel-placement-" + std::to_string(::getpid()));
    // A run that broke off may have left a folder under the same process id. Removing a path that
    // does not exist is no error, so this line works on a first run too.
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    qel::SetProfileFile((m_folder / "Qel.ini").string());
  }
  void TearDown() override {
    // The settings path outlives the fixture object, so it is replaced before the folder it points
    // into is deleted.
    qel::SetProfileFile({});
    fs::remove_all(m_folder);
  }
  // Reads the raw file instead of asking the settings functions, so that a test can see the order
  // and spelling of the keys. A file that cannot be opened gives an empty string.
  std::string IniText() const {
    std::ifstream in(m_folder / "Qel.ini");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path m_folder;
};

TEST_F(WindowPlacement, KeysAreWrittenInTheirOrderAndReadBack) {
  CWindowPlacement placement;
  placement.showCmd = platform::SW_SHOWMAXIMIZED;
  placement.flags = 0;
  placement.ptMinPosition = {-1, -1};
  placement.ptMaxPosition = {-4, -23};
  // The four sides differ from one another, so two swapped fields would show. The file order is
  // left, right, top, bottom, while RECT is left, top, right, bottom: 10, 20, 650, 500 is written
  // as 10, 650, 20, 500.
  placement.rcNormalPosition = {10, 20, 650, 500};
  placement.WriteProfile("FrameUI");
  EXPECT_EQ(IniText(),
            "[FrameUI]\nwp.showCmd=3\nwp.flags=0\nwp.ptMinPosition.x=-1\nwp.ptMinPosition.y=-1\n"
            "wp.ptMaxPosition.x=-4\nwp.ptMaxPosition.y=-23\nwp.left=10\nwp.right=650\nwp.top=20\nwp.bottom=500\n");
  CWindowPlacement read;
  read.ReadProfile("FrameUI");
  EXPECT_EQ(read.showCmd, 3u);
  EXPECT_EQ(read.ptMinPosition, (platform::POINT{-1, -1}));
  EXPECT_EQ(read.ptMaxPosition, (platform::POINT{-4, -23}));
  EXPECT_EQ(read.rcNormalPosition, (RECT{10, 20, 650, 500}));
  // The length is not among the ten stored keys, so this value comes from the object itself and
  // not from the file.
  EXPECT_EQ(read.length, 44u);
}

TEST_F(WindowPlacement, NothingStoredIsNotRestored) {
  QWidget window;
  CWindowPlacement placement;
  // With no keys in the file the rectangle keeps its empty default. MeetsAnyScreen turns an empty
  // rectangle down, and Restore returns before it touches the window.
  EXPECT_FALSE(placement.Restore("FrameUI", &window));
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(placement.rcNormalPosition, RECT{});
}

// The screens are passed in as plain rectangles, so layouts with two screens or none are tested
// without such hardware.
TEST(WindowPlacementScreens, AnyScreenTheRectangleMeetsCounts) {
  const std::vector<RECT> one = {{0, 0, 1024, 768}};
  // The second screen starts where the first ends, at x = 1024, and reaches 200 pixels higher and
  // 112 lower.
  const std::vector<RECT> two = {{0, 0, 1024, 768}, {1024, -200, 2944, 880}};
  struct Case {
    const char* what;
    RECT rect;
    const std::vector<RECT>* screens;
    bool meets;
  };
  // Right and bottom edges are exclusive. For the rectangle that touches the first screen, the
  // larger left edge is 1024 and the smaller right edge is 1024, so no column is shared. The one
  // below both starts at 900, past the bottoms at 768 and 880.
  const Case cases[] = {
      {"inside", {100, 100, 700, 500}, &one, true},
      {"partly off to the left", {-500, 100, 20, 500}, &one, true},
      {"touching the right edge only", {1024, 100, 1600, 500}, &one, false},
      {"on a screen that has gone", {1200, 100, 1800, 500}, &one, false},
      {"on the second screen", {1200, 100, 1800, 500}, &two, true},
      {"above the first, on the second", {1100, -150, 1500, -10}, &two, true},
      {"below both", {100, 900, 700, 1200}, &two, false},
      {"empty", {0, 0, 0, 0}, &two, false},
      {"no screens", {100, 100, 700, 500}, nullptr, false},
  };
  // Stands in for the null pointer in the last case, so that the call still gets a real, empty
  // list.
  const std::vector<RECT> none;
  for (const Case& c : cases) {
    EXPECT_EQ(CWindowPlacement::MeetsAnyScreen(c.rect, c.screens ? *c.screens : none), c.meets) << c.what;
  }
}

TEST_F(WindowPlacement, AWindowPartlyOnTheScreenRoundTrips) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Half of it lies beyond the screen's right edge.
  const QRect geometry(screen.right() - 200, screen.top() + 40, 400, 300);
  {
    // The inner block destroys the first window before the second is built, so the geometry can
    // reach the second through the file alone.
    QWidget window;
    window.setGeometry(geometry);
    window.show();
    CWindowPlacement placement;
    placement.Save("FrameUI", &window);
    EXPECT_EQ(placement.showCmd, platform::SW_SHOWNORMAL);
  }
  QWidget window;
  CWindowPlacement placement;
  ASSERT_TRUE(placement.Restore("FrameUI", &window));
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.geometry(), geometry);
  // The stored right edge is left plus width. QRect::right() is one less and would not match here.
  EXPECT_EQ(qel::GetProfileInt("FrameUI", "wp.right", 0), geometry.left() + geometry.width());

  // Maximised, it keeps its normal rectangle for the next start.
  window.showMaximized();
  CWindowPlacement maximised;
  maximised.Save("FrameUI", &window);
  EXPECT_EQ(maximised.showCmd, platform::SW_SHOWMAXIMIZED);
  // Restoring a maximised window must set the normal rectangle first and the state after it. This
  // third window shows that both survive: it is maximised, and its normal geometry is still the
  // one from the start.
  QWidget next;
  CWindowPlacement restored;
  ASSERT_TRUE(restored.Restore("FrameUI", &next));
  EXPECT_TRUE(next.isMaximized());
  EXPECT_EQ(next.normalGeometry(), geometry);
}

TEST_F(WindowPlacement, TheShowCommandGivesTheWindowsState) {
  struct Case {
    platform::UINT showCmd;
    platform::UINT flags;
    bool visible;
    Qt::WindowStates state;
  };
  const Case cases[] = {
      {platform::SW_SHOWNORMAL, 0, true, Qt::WindowNoState},
      {platform::SW_SHOWMAXIMIZED, 0, true, Qt::WindowMaximized},
      {platform::SW_SHOWMINIMIZED, 0, true, Qt::WindowMinimized},
      {platform::SW_SHOWMINIMIZED, platform::WPF_RESTORETOMAXIMIZED, true, Qt::WindowMinimized | Qt::WindowMaximized},
      {platform::SW_HIDE, 0, false, Qt::WindowNoState},
  };
  for (const Case& c : cases) {
    // Gives each case its own number in a failure message, for example 30 for the maximised
    // command 3 with no flags.
    SCOPED_TRACE(c.showCmd * 10 + c.flags);
    CWindowPlacement placement;
    placement.showCmd = c.showCmd;
    placement.flags = c.flags;
    placement.rcNormalPosition = {20, 30, 420, 330};
    // Every round overwrites the same ten keys, so no case inherits values from the one before.
    placement.WriteProfile("FrameUI");
    QWidget window;
    CWindowPlacement read;
    ASSERT_TRUE(read.Restore("FrameUI", &window));
    EXPECT_EQ(window.isVisible(), c.visible);
    EXPECT_EQ(window.windowState(), c.state);
    CWindowPlacement taken;
    taken.Take(window);
    // Take has no result for a hidden window and reports it by its window state, here as
    // SW_SHOWNORMAL. The command is therefore compared for visible cases alone.
    if (c.visible) EXPECT_EQ(taken.showCmd, c.showCmd);
    EXPECT_EQ(taken.flags, c.flags);
  }
}

TEST_F(WindowPlacement, APlacementOffEveryScreenIsNotApplied) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  CWindowPlacement placement;
  placement.showCmd = platform::SW_SHOWNORMAL;
  // Starts 100 pixels past the primary screen's right edge. The test needs a layout with no other
  // screen at that place.
  placement.rcNormalPosition = {screen.right() + 100, 0, screen.right() + 500, 300};
  placement.WriteProfile("FrameUI");
  QWidget window;
  // A known geometry set beforehand lets the last check show that the refused Restore left the
  // window alone.
  window.setGeometry(10, 10, 200, 100);
  CWindowPlacement read;
  EXPECT_FALSE(read.Restore("FrameUI", &window));
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.geometry(), QRect(10, 10, 200, 100));
}

}  // namespace
