// The About box under the offscreen platform: its version, its link with and
// without a usable web browser, the home page from the settings.

#include "qelshellframes/about_dialog.h"

#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "grab.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "platform/version_block.h"
#include "qelres/version.h"
#include "qelshellcore/settings.h"
#include "qelshellframes/shell_resources.h"

namespace {

namespace fs = std::filesystem;

// Receives the addresses that would otherwise go to the user's browser. QDesktopServices calls
// Open by its name, which is why it is a slot and the class needs Q_OBJECT.
class UrlCatcher : public QObject {
  Q_OBJECT
 public slots:
  void Open(const QUrl& url) { opened.push_back(url.toString().toStdString()); }

 public:
  std::vector<std::string> opened;
};

class AboutBox : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test runs at the same time out of each other's folder.
    m_folder = fs::temp_directory_path() / ("qel-about-" + std::to_string(::getpid()));
    fs::create_directories(m_folder);
    std::ofstream(m_folder / "Qel.ini") << "[WebSite]\nHome=https://www.qel.invalid/start\n";
    qel::SetProfileFile((m_folder / "Qel.ini").string());
    // Reloaded after the settings file is in place, so that the address comes from it and not from
    // an earlier test.
    qel::ReloadHomePageAddress();
    qelres::RegisterProgramVersion();
    for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(scheme, &m_catcher, "Open");
  }
  // The handlers point at m_catcher, which goes with the fixture, so they are removed here. The
  // settings file, home page and language are shared by the whole process and are put back for
  // later tests.
  void TearDown() override {
    for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
    qel::SetProfileFile({});
    qel::ReloadHomePageAddress();
    platform::SetActiveLanguage(std::nullopt);
    fs::remove_all(m_folder);
  }
  // Runs the box modally; `during` acts on it inside its loop.
  int Run(CAboutDlg& box, std::function<void()> during) {
    // The timer is set before DoModal blocks and fires once its loop runs. The box can be captured
    // by reference because this method does not return before the loop ends.
    QTimer::singleShot(0, [&box, during] {
      during();
      // Ends the box when `during` left it open, else DoModal would not return. A box that has
      // already ended keeps its own result.
      if (box.isVisible()) box.EndDialog(platform::IDCANCEL);
    });
    return box.DoModal();
  }
  QLabel* Link(CAboutDlg& box) { return qobject_cast<QLabel*>(box.GetDlgItem(qelframes::IDC_ABOUT_LINK)); }

  fs::path m_folder;
  UrlCatcher m_catcher;
};

TEST_F(AboutBox, WithABrowserTheLinkEndsTheBoxForTheWebPageMode) {
  CAboutDlg box;
  box.m_bLinkEnabled = TRUE;
  bool stayed = false;
  const int result = Run(box, [&] {
    EXPECT_EQ(platform::GetItemText(box.GetDlgItem(qelframes::IDC_ABOUT_VERSION)), platform::GetProgramFileVersion());
    EXPECT_FALSE(platform::GetProgramFileVersion().empty());
    // A failed assertion leaves the lambda only; Run still ends the box afterwards.
    ASSERT_NE(Link(box), nullptr);
    EXPECT_EQ(Link(box)->text().toStdString(), "https://www.qel.invalid/start");
    EXPECT_TRUE(SaveGrab(box, m_folder, "about-en.png"));
    QTest::mouseClick(Link(box), Qt::LeftButton);
    // Taken right after the click, before Run ends a box that is still open, so it shows what the
    // click itself did.
    stayed = box.isVisible();
  });
  EXPECT_EQ(result, platform::IDOK);
  EXPECT_FALSE(stayed);
  EXPECT_EQ(box.GetChosenLink(), "https://www.qel.invalid/start");
  EXPECT_TRUE(m_catcher.opened.empty()) << "the web page mode opens it, not the user's browser";
}

TEST_F(AboutBox, WithoutABrowserTheUsersBrowserOpensTheLinkAndTheBoxStays) {
  platform::SetActiveLanguage(platform::Language::TraditionalChinese);
  CAboutDlg box;
  box.m_bLinkEnabled = FALSE;
  bool stayed = false;
  // The result is not checked, since the box stays open after the click and Run ends it with
  // IDCANCEL.
  Run(box, [&] {
    QTest::mouseClick(Link(box), Qt::LeftButton);
    stayed = box.isVisible();
    EXPECT_TRUE(box.GetLinkControl().IsVisited());
    EXPECT_TRUE(SaveGrab(box, m_folder, "about-zh.png"));
  });
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(box.GetChosenLink().empty());
  // Exactly one entry: one click opens the address once.
  EXPECT_EQ(m_catcher.opened, std::vector<std::string>{"https://www.qel.invalid/start"});
}

}  // namespace

#include "about_dialog_test.moc"
