/*
 * Runs the favourites from end to end on real folders: a test writes .url files into a temporary
 * data folder, opens a handle on a host menu and compares the menu, written out as text, with the
 * expected layout. Changes on disk reach the menu through the watching thread and a posted
 * message, so the tests run an event loop until a callback on the handle reports what they wait
 * for. The dialogs are modal and are driven from timers queued before they open. The fixture sets
 * the data folder before anything is opened, and closes the handle while the host menu still
 * exists.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "hotvane/add_shortcut_dialog.h"
#include "hotvane/hotvane.h"
#include "hotvane/resource.h"
#include "hotvane/shortcut_menu.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/string_table.h"

namespace hotvane {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Away from the host's own id 4000, so that a mix-up of the two would show in the results.
constexpr unsigned kFirstId = 5000;

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

void WriteShortcut(const fs::path& path, const std::string& url) {
  WriteText(path, "[InternetShortcut]\r\nURL=" + url + "\r\n");
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The menu as text: "name" for an action, "name[...]" for a submenu, the
// command id after "#" for a favourite.
std::string Layout(const QMenu* menu) {
  std::string text;
  for (const QAction* action : menu->actions()) {
    if (!text.empty()) text += ",";
    text += action->isSeparator() ? "-" : action->text().toStdString();
    if (action->menu()) {
      text += "[" + Layout(action->menu()) + "]";
    } else if (action->property("qzscShortcut").isValid()) {
      text += "#" + std::to_string(action->data().toUInt());
    }
  }
  return text;
}

// Runs the loop until `done` holds after a rebuild; no fixed waits.
class RebuildWaiter {
 public:
  explicit RebuildWaiter(HQZSC handle) : m_handle(handle) {}
  bool Until(const std::function<bool()>& done) {
    // Asked first, because the rebuild may already have happened and no further one would come to
    // end the loop.
    if (done()) return true;
    QEventLoop loop;
    // The callback refers to locals of this call, so it is taken off the handle again before the
    // return.
    m_handle->m_onRebuilt = [&] {
      if (done()) loop.quit();
    };
    // The loop is the timer's context object, so the timer dies with it and cannot fire into a
    // finished wait.
    QTimer::singleShot(20000, &loop, [&] { loop.exit(1); });  // a guard against a hang, not a wait
    const bool ok = loop.exec() == 0;
    m_handle->m_onRebuilt = nullptr;
    return ok;
  }

 private:
  HQZSC m_handle;
};

// Runs the loop until the hidden window has heard `count` more changes.
bool AwaitNotifications(HQZSC handle, int count) {
  QEventLoop loop;
  int heard = 0;
  // This runs for each message, even while rebuilds are held back, and before the rebuild the
  // message may cause. It counts messages and not file changes, since several changes can share
  // one message.
  handle->m_wnd.m_onNotified = [&] {
    if (++heard == count) loop.quit();
  };
  QTimer::singleShot(20000, &loop, [&] { loop.exit(1); });
  const bool ok = loop.exec() == 0;
  handle->m_wnd.m_onNotified = nullptr;
  return ok;
}

class FavouritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    // The favourites folder is looked up under XDG_DATA_HOME, so each test gets an empty one of
    // its own and the user's real favourites stay untouched.
    m_data = fs::path(m_dir.path().toStdString());
    m_root = m_data / "qel" / "Favorites";
    ::setenv("XDG_DATA_HOME", m_data.c_str(), 1);
    m_host.addAction(QStringLiteral("Add to Favorites..."))->setData(4000);
    m_host.addSeparator();
  }
  void TearDown() override {
    // The handle is closed here because m_host, a member of the fixture, is destroyed only after
    // TearDown.
    if (m_handle) qzscClose(m_handle);
    // The language is set for the whole process, so a choice made in one test must not reach the
    // next.
    platform::SetActiveLanguage(std::nullopt);
  }

  void Open() {
    m_handle = qzscOpen(&m_host, kFirstId);
    ASSERT_NE(m_handle, nullptr);
  }

  std::string Url(unsigned id) {
    char buffer[QZSC_URL_BUFFER];
    return qzscGetCommandURL(m_handle, id, buffer) ? std::string(buffer) : std::string("(none)");
  }

  std::pair<unsigned, unsigned> Range() {
    unsigned first = 0, next = 0;
    EXPECT_TRUE(qzscGetCommandIDRange(m_handle, &first, &next));
    return {first, next};
  }

  std::string Favourites() { return Layout(&m_host); }

  // Runs the add dialog, handing it to `drive` once it shows.
  BOOL RunDialog(const char* name, const char* url, const std::function<void(CAddShortcutDlg&)>& drive) {
    // Queued before the dialog opens, the timer fires inside the dialog's own event loop, the only
    // place where code can run while the call below blocks.
    QTimer::singleShot(0, [drive] {
      auto* dialog = dynamic_cast<CAddShortcutDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      drive(*dialog);
      // A failed ASSERT in `drive` leaves only that function, so the dialog may still be open
      // here; without the reject the test would hang.
      if (dialog->isVisible()) dialog->reject();
    });
    return qzscUIAddShortcut(m_handle, nullptr, name, url);
  }

  QTemporaryDir m_dir;
  fs::path m_data;
  fs::path m_root;
  QMenu m_host;
  HQZSC m_handle = nullptr;
};

const std::string kHost = "Add to Favorites...,-";

TEST_F(FavouritesTest, EmptyFolderIsMadePrivateAndGivesAnEmptyRange) {
  Open();
  // The second number is the next free id, so two equal numbers mean that there are no favourites.
  EXPECT_EQ(Range(), std::make_pair(kFirstId, kFirstId));
  EXPECT_EQ(Favourites(), kHost);
  struct stat status {};
  ASSERT_EQ(::stat(m_root.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);
  EXPECT_EQ(Url(kFirstId), "(none)");
}

TEST_F(FavouritesTest, ShowsShortcutsOnlyWithDepthFirstIds) {
  WriteShortcut(m_root / "Zeta.url", "https://zeta.example/");
  WriteShortcut(m_root / "alpha.URL", "https://alpha.example/");
  WriteShortcut(m_root / "News" / "Daily.url", "https://daily.example/");
  WriteShortcut(m_root / "News" / "Deep" / "Inner.url", "https://inner.example/");
  // From here on come the items that must not show: a wrong ending, a file without a URL, one
  // padded beyond 64 KiB although its URL line is good, and folders holding no shortcut at any
  // depth.
  WriteText(m_root / "notes.txt", "[InternetShortcut]\nURL=https://not.example/\n");
  WriteText(m_root / "Empty.url", "[InternetShortcut]\n");
  WriteText(m_root / "Big.url", "[InternetShortcut]\nURL=https://big.example/\n" + std::string(65 * 1024, ';'));
  WriteText(m_root / "OnlyText" / "readme.txt", "text");
  fs::create_directories(m_root / "Hollow" / "Inside");
  Open();
  // Folders sort first at each level, so Deep comes before Daily and Inner takes 5000, then Daily
  // 5001. "alpha" precedes "Zeta" because case is ignored, and the ending is recognised in
  // capitals as well.
  EXPECT_EQ(Favourites(), kHost + ",News[Deep[Inner#5000],Daily#5001],alpha#5002,Zeta#5003");
  EXPECT_EQ(Range(), std::make_pair(kFirstId, kFirstId + 4));
  EXPECT_EQ(Url(5000), "https://inner.example/");
  EXPECT_EQ(Url(5001), "https://daily.example/");
  EXPECT_EQ(Url(5003), "https://zeta.example/");
  // One id below the range and one just past its end: 4999 and 5004.
  EXPECT_EQ(Url(kFirstId - 1), "(none)");
  EXPECT_EQ(Url(kFirstId + 4), "(none)");
  EXPECT_EQ(Url(4000), "(none)");  // the host's command
  qzscClose(m_handle);
  m_handle = nullptr;
  EXPECT_EQ(Favourites(), kHost);
}

TEST_F(FavouritesTest, AHostMenuDeletedFirstLeavesCloseNothingToUndo) {
  WriteShortcut(m_root / "News" / "Daily.url", "https://daily.example/");
  WriteShortcut(m_root / "Zeta.url", "https://zeta.example/");
  auto* menu = new QMenu;
  m_handle = qzscOpen(menu, kFirstId);
  ASSERT_NE(m_handle, nullptr);
  EXPECT_EQ(Layout(menu), "News[Daily#5000],Zeta#5001");
  // The submenus are children of this menu and go with it, along with all the actions. Lookup and
  // close must then find no menu at all and not follow a pointer to the old one.
  delete menu;  // as a menu bar rebuilt under the favourites does
  EXPECT_EQ(Url(5001), "(none)");
  qzscClose(m_handle);
  m_handle = nullptr;
}

TEST_F(FavouritesTest, LongUrlIsHandedBackCut) {
  // 21 characters and 3000 more make 3021, of which the first 2047 are expected back; a URL that
  // is too long is cut, not refused.
  const std::string url = "https://long.example/" + std::string(3000, 'a');
  WriteShortcut(m_root / "Long.url", url);
  Open();
  EXPECT_EQ(Url(kFirstId), url.substr(0, 2047));
}

TEST_F(FavouritesTest, NullArgumentsFail) {
  EXPECT_EQ(qzscGetCommandIDRange(nullptr, nullptr, nullptr), FALSE);
  char buffer[QZSC_URL_BUFFER];
  EXPECT_EQ(qzscGetCommandURL(nullptr, kFirstId, buffer), FALSE);
  EXPECT_EQ(qzscUIAddShortcut(nullptr, nullptr, "a", "b"), FALSE);
  qzscClose(nullptr);
  // Without a menu the tree still opens, so the handle is valid, but there are no commands to
  // number or look up.
  m_handle = qzscOpen(nullptr, kFirstId);
  ASSERT_NE(m_handle, nullptr);
  EXPECT_EQ(qzscGetCommandIDRange(m_handle, nullptr, nullptr), FALSE);
  EXPECT_EQ(qzscGetCommandURL(m_handle, kFirstId, buffer), FALSE);
  // No timer is set to drive a dialog here, so both calls have to fail before one is shown, or the
  // test would block.
  EXPECT_EQ(qzscUIAddShortcut(m_handle, nullptr, "a", ""), FALSE);
  EXPECT_EQ(qzscUIAddShortcut(m_handle, nullptr, nullptr, "https://a.example/"), FALSE);
}

TEST_F(FavouritesTest, MenuTextsAreLiteralAndCut) {
  WriteShortcut(m_root / "Q&A.url", "https://qa.example/");
  WriteShortcut(m_root / (std::string(120, 'W') + ".url"), "https://wide.example/");
  Open();
  const QList<QAction*> actions = m_host.actions();
  // Two actions of the host's and two favourites; "Q&A" sorts before the row of W's, which gives
  // them the indexes 2 and 3.
  ASSERT_EQ(actions.size(), 4);
  EXPECT_EQ(actions[2]->text(), QStringLiteral("Q&&A"));
  const QString cut = actions[3]->text();
  // 0x2026 is the ellipsis character. The width is measured with the menu's own font, as when the
  // text was cut.
  EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
  EXPECT_LE(QFontMetrics(m_host.font()).horizontalAdvance(cut), 300);
  EXPECT_FALSE(actions[2]->icon().isNull());
}

TEST_F(FavouritesTest, LinkLoopAndUnreadableFoldersStillLoad) {
  WriteShortcut(m_root / "Loop" / "Here.url", "https://here.example/");
  // Again leads back to Loop and Up to the root. Both have been met by then, so they load as empty
  // and are dropped, while the dangling Broken.url fails its stat.
  fs::create_directory_symlink(m_root / "Loop", m_root / "Loop" / "Again");
  fs::create_directory_symlink(m_root, m_root / "Loop" / "Up");
  WriteShortcut(m_root / "Locked" / "Hidden.url", "https://hidden.example/");
  ::chmod((m_root / "Locked").c_str(), 0);
  fs::create_symlink(m_root / "nowhere", m_root / "Loop" / "Broken.url");
  // The folder is locked only while the favourites open; with its rights restored, the temporary
  // folder can be removed afterwards.
  Open();
  ::chmod((m_root / "Locked").c_str(), 0700);
  if (::geteuid() == 0) {
    EXPECT_EQ(Favourites(), kHost + ",Locked[Hidden#5000],Loop[Here#5001]");  // root reads any folder
  } else {
    EXPECT_EQ(Favourites(), kHost + ",Loop[Here#5000]");
  }
}

TEST_F(FavouritesTest, OpenFailsOnlyWhenTheRootCannotBeRead) {
  // WriteText makes the parent folder only, so the root's own path becomes a regular file.
  // m_handle stays null and TearDown has nothing to close.
  WriteText(m_root, "a file where the folder should be");
  EXPECT_EQ(qzscOpen(&m_host, kFirstId), nullptr);
  EXPECT_EQ(Favourites(), kHost);
}

TEST_F(FavouritesTest, CreateRenameDeleteRebuild) {
  Open();
  RebuildWaiter wait(m_handle);
  WriteShortcut(m_root / "First.url", "https://first.example/");
  // The wait is for a layout and not for a number of rebuilds, because one step may arrive as one
  // message or as several.
  ASSERT_TRUE(wait.Until([&] { return Favourites() == kHost + ",First#5000"; })) << Favourites();
  fs::rename(m_root / "First.url", m_root / "Renamed.url");
  ASSERT_TRUE(wait.Until([&] { return Favourites() == kHost + ",Renamed#5000"; })) << Favourites();
  // A folder made after the start is watched too.
  fs::create_directory(m_root / "Later");
  // This file may be written before the new folder has its watch. The load caused by the folder's
  // own creation must find it then.
  WriteShortcut(m_root / "Later" / "Inside.url", "https://inside.example/");
  ASSERT_TRUE(wait.Until([&] { return Favourites() == kHost + ",Later[Inside#5000],Renamed#5001"; })) << Favourites();
  // A moved folder is watched under its new name.
  fs::rename(m_root / "Later", m_root / "Moved");
  ASSERT_TRUE(wait.Until([&] { return Favourites() == kHost + ",Moved[Inside#5000],Renamed#5001"; })) << Favourites();
  // An empty folder never shows in the menu, so the layout cannot tell when it has been noticed;
  // the message can, as it is posted after the watch is added.
  fs::create_directory(m_root / "Moved" / "New");
  ASSERT_TRUE(AwaitNotifications(m_handle, 1));  // the new folder is watched from here on
  WriteShortcut(m_root / "Moved" / "New" / "Deep.url", "https://deep.example/");
  ASSERT_TRUE(wait.Until([&] { return Favourites() == kHost + ",Moved[New[Deep#5000],Inside#5001],Renamed#5002"; }))
      << Favourites();
  // A whole branch goes at once, so the watches of Moved and New end with their folders and the
  // ids close up from 5001 to 5000.
  fs::remove_all(m_root / "Moved");
  ASSERT_TRUE(wait.Until([&] { return Favourites() == kHost + ",Renamed#5000"; })) << Favourites();
  fs::remove(m_root / "Renamed.url");
  ASSERT_TRUE(wait.Until([&] { return Favourites() == kHost; })) << Favourites();
  EXPECT_EQ(Range(), std::make_pair(kFirstId, kFirstId));
}

TEST_F(FavouritesTest, ChangesDuringTheDialogRebuildOnceAfterIt) {
  Open();
  int rebuildsInside = -1;
  const int before = m_handle->Rebuilds();
  const BOOL result = RunDialog("Page", "https://page.example/", [&](CAddShortcutDlg&) {
    WriteShortcut(m_root / "One.url", "https://one.example/");
    // Waiting after each file makes sure that two separate messages are handled while the dialog
    // is open, and that the single rebuild is not just one message covering both.
    ASSERT_TRUE(AwaitNotifications(m_handle, 1));
    WriteShortcut(m_root / "Two.url", "https://two.example/");
    ASSERT_TRUE(AwaitNotifications(m_handle, 1));
    rebuildsInside = m_handle->Rebuilds();
  });
  // The driver never presses OK, so RunDialog rejects the dialog and no page is added. The rebuild
  // still has to follow once the dialog has closed.
  EXPECT_EQ(result, FALSE);
  EXPECT_EQ(rebuildsInside, before);
  EXPECT_EQ(m_handle->Rebuilds(), before + 1);
  EXPECT_EQ(Favourites(), kHost + ",One#5000,Two#5001");
}

struct TitleCase {
  const char* title;
  const char* file;
};

TEST_F(FavouritesTest, TitlesLandInsideTheChosenFolder) {
  WriteShortcut(m_root / "Sub" / "Old.url", "https://old.example/");
  Open();
  // Slashes, backslashes and control characters become "_", and dots and spaces at the ends go.
  // "../../x" thus gives "_.._x", a plain name that cannot climb out of the folder.
  const TitleCase cases[] = {
      {"../../x", "_.._x.url"}, {"a/b", "a_b.url"}, {"\t", "_.url"}, {" ..\\evil.. ", "_evil.url"}};
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.title);
    const BOOL result = RunDialog(c.title, "page.example/a b?q=é", [](CAddShortcutDlg& dialog) {
      auto* folders = static_cast<QTreeWidget*>(platform::FindDlgItem(&dialog, IDC_FOLDERS));
      folders->setCurrentItem(folders->topLevelItem(0)->child(0));  // "Sub"
      static_cast<QPushButton*>(platform::FindDlgItem(&dialog, platform::IDOK))->click();
    });
    EXPECT_EQ(result, TRUE);
    EXPECT_EQ(ReadText(m_root / "Sub" / c.file), "[InternetShortcut]\nURL=http://page.example/a%20b?q=%C3%A9\n");
  }
  std::vector<std::string> names;
  // The whole data folder is listed and not just Sub, so a file that landed beside or above the
  // chosen folder would show up here.
  for (const auto& item : fs::recursive_directory_iterator(m_data)) names.push_back(item.path().lexically_relative(m_data));
  std::sort(names.begin(), names.end());
  EXPECT_THAT(names, ElementsAre("qel", "qel/Favorites", "qel/Favorites/Sub", "qel/Favorites/Sub/Old.url",
                                 "qel/Favorites/Sub/_.._x.url", "qel/Favorites/Sub/_.url",
                                 "qel/Favorites/Sub/_evil.url", "qel/Favorites/Sub/a_b.url"));
}

TEST_F(FavouritesTest, EmptyNameAsksAgainAndTheShortcutShowsAfterTheDialog) {
  Open();
  platform::MessageBoxRecorder messages;
  // Nothing is left of " . " once dots and spaces are taken off, so OK must bring the message and
  // leave the dialog open.
  const BOOL result = RunDialog(" . ", "https://page.example/", [&](CAddShortcutDlg& dialog) {
    auto* ok = static_cast<QPushButton*>(platform::FindDlgItem(&dialog, platform::IDOK));
    auto* newFolder = static_cast<QPushButton*>(platform::FindDlgItem(&dialog, IDC_NEW_FOLDER));
    EXPECT_FALSE(newFolder->isEnabled());  // no folder chosen yet
    ok->click();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, HotvaneResources()->LoadString(IDS_ENTER_PAGE_NAME));
    EXPECT_TRUE(dialog.isVisible());
    auto* name = static_cast<QLineEdit*>(platform::FindDlgItem(&dialog, IDC_NAME));
    // An empty field disables OK outright, whereas a name that only cleans down to nothing is
    // noticed when OK is pressed.
    name->clear();
    EXPECT_FALSE(ok->isEnabled());
    name->setText(QStringLiteral("Page"));
    ok->click();  // no folder chosen: the root
  });
  EXPECT_EQ(result, TRUE);
  EXPECT_TRUE(fs::exists(m_root / "Page.url"));
  // The message may have been handled while the dialog was open or may still be queued; Until
  // covers both, since it checks before it waits.
  RebuildWaiter wait(m_handle);
  EXPECT_TRUE(wait.Until([&] { return Favourites() == kHost + ",Page#5000"; })) << Favourites();
}

TEST_F(FavouritesTest, NewFolderIsMadeInsideTheChosenFolder) {
  Open();
  platform::MessageBoxRecorder messages;
  const BOOL result = RunDialog("Page", "https://page.example/", [&](CAddShortcutDlg& dialog) {
    auto* folders = static_cast<QTreeWidget*>(platform::FindDlgItem(&dialog, IDC_FOLDERS));
    // The top item stands for the root folder. The button is enabled only with a folder chosen,
    // because the new one is made inside that.
    folders->setCurrentItem(folders->topLevelItem(0));
    auto* newFolder = static_cast<QPushButton*>(platform::FindDlgItem(&dialog, IDC_NEW_FOLDER));
    ASSERT_TRUE(newFolder->isEnabled());
    // Has to be queued before the click below, which does not return until the inner dialog is
    // closed.
    QTimer::singleShot(0, [] {
      auto* inner = dynamic_cast<CNewFolderDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(inner, nullptr);
      auto* name = static_cast<QLineEdit*>(platform::FindDlgItem(inner, IDC_NAME));
      EXPECT_EQ(name->maxLength(), 128);
      name->setText(QStringLiteral("../Out/side"));
      static_cast<QPushButton*>(platform::FindDlgItem(inner, platform::IDOK))->click();
    });
    newFolder->click();
    ASSERT_EQ(folders->topLevelItem(0)->childCount(), 1);
    // The new folder is chosen explicitly, so the page goes into it and not into the root chosen
    // before.
    folders->setCurrentItem(folders->topLevelItem(0)->child(0));
    static_cast<QPushButton*>(platform::FindDlgItem(&dialog, platform::IDOK))->click();
  });
  EXPECT_EQ(result, TRUE);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_TRUE(fs::exists(m_root / "_Out_side" / "Page.url"));
  RebuildWaiter wait(m_handle);
  EXPECT_TRUE(wait.Until([&] { return Favourites() == kHost + ",_Out_side[Page#5000]"; })) << Favourites();
}

struct NameCase {
  std::string title;
  std::string suffix;
  std::string name;
};

TEST(NameFromTitle, CutsAndCleans) {
  const std::string han = "\xE5\x90\x8D";  // three bytes
  // Lengths are counted in bytes, ending included. 300 x's are cut to 251, which with ".url" makes
  // 255. One "x" and 83 characters of three bytes make 250, and an 84th would pass 251, so no
  // character is split. In the last case the cut after 251 bytes leaves a space at the end, which
  // goes too, and 250 x's remain.
  const NameCase cases[] = {
      {"Plain", ".url", "Plain.url"},
      {"a\\b/c\x7f", "", "a_b_c_"},
      {" .. ", ".url", ""},
      {"", ".url", ""},
      {std::string(300, 'x'), ".url", std::string(251, 'x') + ".url"},
      {"x" + [&] { std::string s; for (int i = 0; i < 100; ++i) s += han; return s; }(), ".url",
       "x" + [&] { std::string s; for (int i = 0; i < 83; ++i) s += han; return s; }() + ".url"},
      {std::string(248, 'x') + " .y", ".url", std::string(248, 'x') + " .y.url"},
      {std::string(250, 'x') + "  . y", ".url", std::string(250, 'x') + ".url"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(NameFromTitle(c.title, c.suffix), c.name);
    // 255 bytes is the usual limit for one file name on Linux file systems.
    EXPECT_LE(NameFromTitle(c.title, c.suffix).size(), 255u);
  }
}

TEST_F(FavouritesTest, GrabsOfTheMenuAndTheDialogs) {
  WriteShortcut(m_root / "Markets" / "Hang Seng.url", "https://hs.example/");
  WriteShortcut(m_root / "Markets" / "TWSE.url", "https://tw.example/");
  WriteShortcut(m_root / "Q&A board.url", "https://qa.example/");
  WriteShortcut(m_root / (std::string("A very long page title that goes on and on beyond three hundred pixels") + ".url"),
                "https://long.example/");
  Open();
  // The pictures go outside the fixture's temporary folder, so they are still there to look at
  // when the test has ended.
  const QString folder = QString::fromLocal8Bit(qgetenv("TMPDIR")) + "/hotvane-grabs";
  QDir().mkpath(folder);
  m_host.adjustSize();
  EXPECT_TRUE(m_host.grab().save(folder + "/menu.png"));
  for (const auto& [language, tag] : {std::pair{platform::Language::English, "en"},
                                      std::pair{platform::Language::SimplifiedChinese, "zh-CN"}}) {
    platform::SetActiveLanguage(language);
    // Both dialogs are made anew for each language, after it has been set. They are drawn by
    // grab() without being shown, so no event loop or driver is needed.
    CAddShortcutDlg add(nullptr, m_handle->m_tree, "Quote page", "https://page.example/");
    add.adjustSize();
    EXPECT_TRUE(add.grab().save(folder + "/add-" + tag + ".png"));
    CNewFolderDlg folderDialog(nullptr);
    folderDialog.adjustSize();
    EXPECT_TRUE(folderDialog.grab().save(folder + "/new-folder-" + tag + ".png"));
    EXPECT_FALSE(add.windowTitle().isEmpty());
  }
}

}  // namespace
}  // namespace hotvane
