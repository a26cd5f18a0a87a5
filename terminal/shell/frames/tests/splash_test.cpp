// The splash library loaded, shown, dismissed and unloaded as the terminal
// does it.

#include <dlfcn.h>

#include <QApplication>
#include <QScreen>
#include <cstdlib>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "grab.h"
#include "platform/bitmap_resources.h"
#include "platform/paths.h"
#include "platform/widget_window.h"
#include "qelshellframes/shell_resources.h"
#include "qelshellframes/splash_library.h"

namespace {

// Looks by object name among the top-level widgets, as the window is made in the library. A hidden
// splash is found too; null means that none exists.
QWidget* FindSplash() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == QLatin1String("CDawnetWnd")) return widget;
  }
  return nullptr;
}
// False both for no splash and for one that is dismissed but not yet destroyed.
bool SplashShows() {
  QWidget* splash = FindSplash();
  return splash != nullptr && splash->isVisible();
}

// Centred: the centres differ by rounding at most.
bool CentredOver(const QRect& inner, const QRect& outer) {
  // QRect rounds its centre. A width of 301 from 0 has its centre at 150, while a width of 200
  // placed at 50 has it at 149, so a correct placement can be one off.
  const QPoint d = inner.center() - outer.center();
  return std::abs(d.x()) <= 1 && std::abs(d.y()) <= 1;
}

// Runs the loop until `done` holds, for at most `ms`.
bool RunUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  // The condition is tested before the clock, so one that already holds succeeds without
  // processing events.
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

class Splash : public ::testing::Test {
 protected:
  // Runs after each test in the fixture, also when the test has unloaded the library itself;
  // HideSplash then does nothing.
  void TearDown() override {
    m_library.HideSplash();
    QApplication::processEvents();
    EXPECT_EQ(FindSplash(), nullptr) << "nothing stays after the unload";
  }
  CSplashLibrary m_library;
};

// The main window is never shown here, so the splash is centred on the screen. The case of a shown
// window is in ASecondShowReplacesTheFirstAndHidingTwiceIsHarmless.
TEST_F(Splash, ShowsTheProgramsBitmapCentredWhileTheMainWindowIsHidden) {
  QWidget main;
  ASSERT_TRUE(m_library.ShowSplash(platform::HandleOf(&main)));
  ASSERT_TRUE(m_library.IsLoaded());
  QWidget* splash = FindSplash();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->isVisible());
  const QImage bitmap = platform::LoadBitmapResource(nullptr, qelframes::IDB_SPLASH);
  ASSERT_FALSE(bitmap.isNull());
  EXPECT_EQ(splash->size(), bitmap.size());
  EXPECT_TRUE(CentredOver(splash->geometry(), splash->screen()->geometry()));
  // Both pictures are brought to the same format, so the comparison is of pixels and not of how
  // each is stored.
  EXPECT_EQ(splash->grab().toImage().convertToFormat(QImage::Format_RGB32), bitmap.convertToFormat(QImage::Format_RGB32));
  EXPECT_TRUE(SaveGrab(*splash, std::filesystem::temp_directory_path(), "splash.png"));
}

TEST_F(Splash, TimeOutKeyAndClickEachEndIt) {
  struct Case {
    const char* what;
    // The key and click cases use ten minutes, far beyond the five seconds waited below, so only
    // the action can end the splash in them.
    int timeoutMs;
    std::function<void(QWidget&)> act;
  };
  const Case cases[] = {
      {"time-out", 50, [](QWidget&) {}},
      {"key", 600000,
       [](QWidget& splash) {
         QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
         QApplication::sendEvent(&splash, &key);
       }},
      {"alt key", 600000,
       [](QWidget& splash) {
         QKeyEvent key(QEvent::KeyPress, Qt::Key_F, Qt::AltModifier);
         QApplication::sendEvent(&splash, &key);
       }},
      {"click", 600000,
       [](QWidget& splash) {
         // The right button is pressed, which shows that dismissal is not tied to the left one.
         const QPointF at(10, 10);
         QMouseEvent press(QEvent::MouseButtonPress, at, splash.mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                           Qt::NoModifier);
         QApplication::sendEvent(&splash, &press);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget main;
    ASSERT_TRUE(m_library.ShowSplash(platform::HandleOf(&main), c.timeoutMs));
    ASSERT_TRUE(SplashShows());
    c.act(*FindSplash());
    // Dismissal only has to hide the window; that it no longer exists is checked after the unload.
    EXPECT_TRUE(RunUntil([] { return !SplashShows(); }, 5000));
    m_library.HideSplash();
    EXPECT_EQ(FindSplash(), nullptr);
    EXPECT_FALSE(m_library.IsLoaded());
  }
}

TEST_F(Splash, ASecondShowReplacesTheFirstAndHidingTwiceIsHarmless) {
  QWidget main;
  main.resize(300, 200);
  main.show();
  ASSERT_TRUE(m_library.ShowSplash(platform::HandleOf(&main)));
  QWidget* first = FindSplash();
  ASSERT_TRUE(m_library.ShowSplash(platform::HandleOf(&main)));
  int splashes = 0;
  // Counts windows by name, as FindSplash would return the first and not notice a second.
  for (QWidget* widget : QApplication::topLevelWidgets()) splashes += widget->objectName() == QLatin1String("CDawnetWnd");
  EXPECT_EQ(splashes, 1);
  EXPECT_TRUE(CentredOver(FindSplash()->geometry(), main.frameGeometry())) << "over a shown main window";
  (void)first;
  m_library.HideSplash();
  // The second call finds m_module null and returns at once.
  m_library.HideSplash();
  EXPECT_FALSE(m_library.IsLoaded());
  QApplication::processEvents();
  // loaded again after an unload
  ASSERT_TRUE(m_library.ShowSplash(platform::HandleOf(&main)));
  EXPECT_TRUE(SplashShows());
}

// Everything that could still call into the library is run after it is unloaded: posted events,
// deferred deletions and the main window's destruction. A leftover reference to its code would
// crash here.
TEST_F(Splash, ADismissedSplashAndItsMainWindowOutliveNoUnloadedCode) {
  auto main = std::make_unique<QWidget>();
  ASSERT_TRUE(m_library.ShowSplash(platform::HandleOf(main.get()), 600000));
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(FindSplash(), &key);
  // The first key hides the splash without destroying it, so FindSplash still returns it.
  QApplication::sendEvent(FindSplash(), &key);  // a second key on the hidden splash
  m_library.HideSplash();
  QApplication::processEvents();
  // processEvents outside a running loop does not carry out deferred deletions, so they are sent
  // explicitly.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  main.reset();
  QApplication::processEvents();
}

// Loads the library directly instead of through CSplashLibrary, whose HideSplash would remove the
// window before dlclose. This way the unload alone has to do it.
TEST(SplashUnload, ASplashLeftShowingGoesWithTheLibrary) {
  const std::string path = CSplashLibrary().FindLibrary();
  ASSERT_FALSE(path.empty());
  // ShowSplash normally does this; without it the library would find no bitmap to show.
  qelframes::RegisterShellResources();
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr);
  auto show = reinterpret_cast<int (*)(platform::HWND, int, int)>(::dlsym(module, "qzshShowSplash"));
  ASSERT_NE(show, nullptr);
  auto main = std::make_unique<QWidget>();
  ASSERT_EQ(show(platform::HandleOf(main.get()), qelframes::IDB_SPLASH, 600000), 1);
  // The splash from the call before is still up, so the failed show must also take that one away.
  EXPECT_EQ(show(platform::HandleOf(main.get()), 9999, 600000), 0) << "no such bitmap";
  EXPECT_EQ(FindSplash(), nullptr) << "a failed show leaves no window";
  // Shown again so that dlclose has a visible window to remove.
  ASSERT_EQ(show(platform::HandleOf(main.get()), qelframes::IDB_SPLASH, 600000), 1);
  ::dlclose(module);
  EXPECT_EQ(FindSplash(), nullptr);
  main.reset();
  QApplication::processEvents();
}

TEST(SplashMissing, NoLibraryMeansNoSplash) {
  const std::string empty = (std::filesystem::temp_directory_path() / "qel-no-splash").string();
  // One folder without the library and one empty entry, which FindLibrary skips.
  CSplashLibrary library({empty, ""});
  QWidget main;
  EXPECT_EQ(library.FindLibrary(), "");
  EXPECT_FALSE(library.ShowSplash(platform::HandleOf(&main)));
  EXPECT_FALSE(library.IsLoaded());
  EXPECT_EQ(FindSplash(), nullptr);
  library.HideSplash();
}

// Uses the default folders. The executable's own folder is searched first, so a copy beside the
// test program would be found instead.
TEST(SplashMissing, TheLibraryComesFromTheInstallationsLibFolder) {
  CSplashLibrary library;
  EXPECT_EQ(std::filesystem::path(library.FindLibrary()).parent_path().filename(), "lib");
}

}  // namespace
