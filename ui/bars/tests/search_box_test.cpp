/*
 * Drives CQZSearchBox in three groups: its history list, saving and loading that list through an
 * INI file, and the keys typed into it. The history tests use a box without a parent and compare
 * its entries from the top down. The profile tests work in a temporary folder, loading a prepared
 * file or reading back what was saved. The key tests create the box inside a parent window that
 * records notifications and stray keys, which tells a key the box consumes from one it lets
 * through.
 */
#include "strimble/search_box.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace platform;

// A parent window that keeps every notification it is sent and every key that
// reaches it.
class RecordingParent : public QWidget, public WidgetWindow {
 public:
  // Holds copies, because the header belongs to the sender and the tests look at the values after
  // the call has returned. The text stays empty unless the code is SBN_ENTER.
  struct Notice {
    HWND from;
    std::uintptr_t id;
    UINT code;
    WPARAM wParam;
    std::string text;
  };

  RecordingParent() : WidgetWindow(this) {}

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_NOTIFY) return 0;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    Notice notice{header->hwndFrom, header->idFrom, header->code, wParam, {}};
    if (header->code == SBN_ENTER) notice.text = reinterpret_cast<const NMSEARCHBOX*>(lParam)->szText;
    notices.push_back(notice);
    return 0;
  }

  std::vector<Notice> notices;
  std::vector<int> keys;

 protected:
  // Qt hands a key that the focused child ignores to its parent widget, so an entry here means
  // that the box did not consume the key.
  void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

std::vector<std::string> Entries(const QComboBox& box) {
  std::vector<std::string> entries;
  for (int i = 0; i < box.count(); ++i) entries.push_back(box.itemText(i).toStdString());
  return entries;
}

using Texts = std::vector<std::string>;

TEST(SearchBoxHistory, ANewTextGoesOnTopAndPushesTheOldestOutAndARepeatedOneMovesUp) {
  CQZSearchBox box;
  box.SetHistorySize(3);
  box.addItems({"A", "B", "C"});
  box.setEditText("typed");
  box.lineEdit()->setCursorPosition(2);
  // The spies start after the setup, so they count just what AddHistory causes. Both must stay at
  // zero: the list may change, but not the typed text or the current item.
  QSignalSpy indexChanges(&box, &QComboBox::currentIndexChanged);
  QSignalSpy textChanges(&box, &QComboBox::editTextChanged);

  struct Step {
    const char* text;
    Texts after;
  };
  // With room for three, D pushes out C. B and A are already listed and move to the top without a
  // loss. The small a does not match A, so it is new and D falls out; A with a blank then pushes
  // out B. Empty and null texts change nothing.
  const Step steps[] = {
      {"D", {"D", "A", "B"}},
      {"B", {"B", "D", "A"}},
      {"A", {"A", "B", "D"}},
      {"a", {"a", "A", "B"}},  // the match is exact
      {"A ", {"A ", "a", "A"}},
      {"", {"A ", "a", "A"}},
      {nullptr, {"A ", "a", "A"}},
  };
  for (const Step& step : steps) {
    box.AddHistory(step.text);
    EXPECT_EQ(Entries(box), step.after) << (step.text ? step.text : "(null)");
    EXPECT_EQ(box.currentText().toStdString(), "typed");
    EXPECT_EQ(box.lineEdit()->cursorPosition(), 2);
    EXPECT_EQ(box.currentIndex(), -1);
  }
  EXPECT_EQ(indexChanges.count(), 0);
  EXPECT_EQ(textChanges.count(), 0);
}

TEST(SearchBoxHistory, SizesOfZeroAndBelowAreIgnoredAndTheDefaultIsTwenty) {
  CQZSearchBox box;
  EXPECT_EQ(box.GetHistorySize(), 20);
  EXPECT_TRUE(box.GetAutoHistory());
  box.SetHistorySize(0);
  box.SetHistorySize(-4);
  EXPECT_EQ(box.GetHistorySize(), 20);
  // Of the 25 texts 0 to 24 the list keeps 20: 24 is on top, 0 to 4 have fallen out, and 5 is
  // last.
  for (int i = 0; i < 25; ++i) box.AddHistory(std::to_string(i).c_str());
  ASSERT_EQ(box.count(), 20);
  EXPECT_EQ(box.itemText(0), "24");
  EXPECT_EQ(box.itemText(19), "5");
  box.SetHistorySize(2);
  box.AddHistory("x");
  EXPECT_EQ(box.count(), 20);  // a smaller size drops one entry per addition only
}

// A QComboBox makes the first item inserted into an empty list the current one, which would
// replace the typed text. Adding to the history must not let that show, down to the one selected
// character.
TEST(SearchBoxHistory, TheFirstEntryOfAnEmptyBoxLeavesTheTypedTextAsItIs) {
  CQZSearchBox box;
  box.setEditText("00");
  box.lineEdit()->setSelection(0, 1);
  box.AddHistory("0005");
  EXPECT_EQ(Entries(box), Texts{"0005"});
  EXPECT_EQ(box.currentText(), "00");
  EXPECT_EQ(box.lineEdit()->selectedText(), "0");
}

// Each test gets a fixture of its own, so it starts with an empty folder, and the INI file does
// not exist until Write or Save makes it. The folder is removed with the fixture.
class SearchBoxProfile : public ::testing::Test {
 protected:
  std::string Path() const { return QDir(m_dir.path()).filePath("Qel.ini").toStdString(); }
  // The file is closed on return, so a profile opened afterwards finds the whole text.
  void Write(const char* text) {
    QFile file(QString::fromStdString(Path()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }
  std::string Text() const {
    QFile file(QString::fromStdString(Path()));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  }
  QTemporaryDir m_dir;
};

// The box starts with old entries and a text to show that Load replaces both, even when it finds
// nothing. In the gap case the count is 3 but entry 1 is missing: reading stops after 0005, 0700
// is left aside, and the text is still read. A count of 0, or one that is no number, gives no
// entries and an empty text.
TEST_F(SearchBoxProfile, LoadReadsTheCountTheEntriesUpToTheFirstGapAndThenTheText) {
  struct Case {
    const char* name;
    const char* ini;
    Texts entries;
    const char* text;
  };
  const Case cases[] = {
      {"two and a text",
       "[BarSetting]\nSearchContent=2\nSearchContent-0=0005\nSearchContent-1=2330\nSearchContent-Text=0011\n",
       {"0005", "2330"}, "0011"},
      {"a gap at entry 1",
       "[BarSetting]\nSearchContent=3\nSearchContent-0=0005\nSearchContent-2=0700\nSearchContent-Text=0005\n",
       {"0005"}, "0005"},
      {"fewer entries than counted", "[BarSetting]\nSearchContent=5\nSearchContent-0=A\nSearchContent-1=B\n",
       {"A", "B"}, ""},
      {"a count of 0 reads no text", "[BarSetting]\nSearchContent=0\nSearchContent-0=A\nSearchContent-Text=A\n", {},
       ""},
      {"a count that is no number", "[BarSetting]\nSearchContent=abc\nSearchContent-0=A\n", {}, ""},
      {"names in any case", "[barsetting]\nSEARCHCONTENT=1\nsearchcontent-0=A\nSearchContent-TEXT=B\n", {"A"}, "B"},
      {"no such section", "[Other]\nSearchContent=1\nSearchContent-0=A\n", {}, ""},
  };
  for (const Case& c : cases) {
    Write(c.ini);
    CQZSearchBox box;
    box.addItems({"old", "older"});
    box.setEditText("typed");
    ProfileFile profile(Path());
    box.Load(profile, "BarSetting", "SearchContent");
    EXPECT_EQ(Entries(box), c.entries) << c.name;
    EXPECT_EQ(box.currentText().toStdString(), c.text) << c.name;
    // The loaded text stays free text: in the gap case it equals entry 0 and still does not select
    // it.
    EXPECT_EQ(box.currentIndex(), -1) << c.name;
  }
}

TEST_F(SearchBoxProfile, LoadOfAMissingFileEmptiesTheBox) {
  CQZSearchBox box;
  box.addItems({"old"});
  ProfileFile profile(Path());
  box.Load(profile, "BarSetting", "SearchContent");
  EXPECT_EQ(box.count(), 0);
  EXPECT_EQ(box.currentText(), "");
}

TEST_F(SearchBoxProfile, SaveWritesTheCountEachEntryAndTheTextUnderTheKeysFormedFromTheKey) {
  Write("[FrameUI]\nx=1\n");
  CQZSearchBox box;
  // Added first, so it ends up below 0700 and is saved as entry 1.
  box.AddHistory("2330");
  box.AddHistory("0700");
  box.setEditText("0005");
  ProfileFile profile(Path());
  EXPECT_TRUE(box.Save(profile, "BarSetting", "SearchContent"));
  // The section already in the file has to survive the save.
  EXPECT_EQ(Text(),
            "[FrameUI]\nx=1\n\n[BarSetting]\nSearchContent=2\nSearchContent-0=0700\nSearchContent-1=2330\n"
            "SearchContent-Text=0005\n");

  CQZSearchBox again;
  again.Load(profile, "BarSetting", "SearchContent");
  EXPECT_EQ(Entries(again), (Texts{"0700", "2330"}));
  EXPECT_EQ(again.currentText(), "0005");
}

// The old file has three entries and the text c, the new history one entry and no text. Loading
// must end at the new count of 1, and as that count is above 0 the text is read too, so the old c
// must be gone from its key.
TEST_F(SearchBoxProfile, SaveOverAnOlderHistoryIsReadBackAsTheNewOne) {
  Write("[BarSetting]\nHistoryContent=3\nHistoryContent-0=a\nHistoryContent-1=b\nHistoryContent-2=c\n"
        "HistoryContent-Text=c\n");
  CQZSearchBox box;
  box.AddHistory("z");
  ProfileFile profile(Path());
  EXPECT_TRUE(box.Save(profile, "BarSetting", "HistoryContent"));
  CQZSearchBox again;
  again.Load(profile, "BarSetting", "HistoryContent");
  EXPECT_EQ(Entries(again), Texts{"z"});
  EXPECT_EQ(again.currentText(), "");
}

TEST_F(SearchBoxProfile, AnEntryWithALineBreakIsLeftOutAndTheRestIsReadBackWithoutAGap) {
  CQZSearchBox box;
  box.AddHistory("2330");
  // An INI value ends with its line, so this entry could not be read back. The numbering passes
  // over it: 0700 is 0, 2330 is 1 and the count is 2. Had it used up number 1, Load would stop at
  // the gap and lose 2330.
  box.AddHistory("two\nlines");
  box.AddHistory("0700");
  box.setEditText("0005");
  ProfileFile profile(Path());
  EXPECT_TRUE(box.Save(profile, "BarSetting", "SearchContent"));
  EXPECT_EQ(Text(), "[BarSetting]\nSearchContent=2\nSearchContent-0=0700\nSearchContent-1=2330\nSearchContent-Text=0005\n");
  CQZSearchBox again;
  again.Load(profile, "BarSetting", "SearchContent");
  EXPECT_EQ(Entries(again), (Texts{"0700", "2330"}));
  EXPECT_EQ(again.currentText(), "0005");
}

TEST_F(SearchBoxProfile, SaveIntoAFolderThatIsNotThereFails) {
  CQZSearchBox box;
  box.AddHistory("A");
  // The profile can be constructed on such a path; the failure shows in the result of Save.
  ProfileFile profile(QDir(m_dir.path()).filePath("missing/Qel.ini").toStdString());
  EXPECT_FALSE(box.Save(profile, "BarSetting", "SearchContent"));
}

class SearchBoxKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    parent.resize(240, 60);
    // Create ties the box to the parent that receives its notifications and gives it the ID they
    // carry.
    ASSERT_TRUE(box->Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 200, 160}, &parent, 10009));
    parent.show();
    box->setFocus();
  }
  // Sends the event straight to the chosen widget, the box or its edit field, and can mark it as
  // an auto-repeat. It bypasses Qt's shortcut handling, so the shortcut test uses QTest::keyClick
  // instead.
  void Press(QWidget* target, int key, bool autoRepeat = false) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(target, &press);
  }

  RecordingParent parent;
  CQZSearchBox* box = new CQZSearchBox;
};

TEST_F(SearchBoxKeys, EnterSendsTheTextWithTheBoxIdAndAddsItToTheHistory) {
  QTest::keyClicks(box, "0005");
  QTest::keyClick(box, Qt::Key_Return);
  ASSERT_EQ(parent.notices.size(), 1u);
  const auto& notice = parent.notices[0];
  EXPECT_EQ(notice.code, SBN_ENTER);
  EXPECT_EQ(notice.id, 10009u);
  EXPECT_EQ(notice.wParam, 10009u);
  EXPECT_EQ(notice.from, box->GetSafeHwnd());
  EXPECT_EQ(notice.text, "0005");
  EXPECT_EQ(Entries(*box), Texts{"0005"});
  EXPECT_EQ(box->currentText(), "0005");
  EXPECT_TRUE(parent.keys.empty());

  // The same text again notifies a second time, but the history finds its match and stays at one
  // entry.
  QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);  // the keypad's Enter too
  EXPECT_EQ(parent.notices.size(), 2u);
  EXPECT_EQ(Entries(*box), Texts{"0005"});
}

TEST_F(SearchBoxKeys, AnEmptyEnterAndAnAutoRepeatSendNothingButAreConsumed) {
  Press(box, Qt::Key_Return);
  EXPECT_TRUE(parent.notices.empty());
  EXPECT_EQ(box->count(), 0);

  box->setEditText("2330");
  Press(box, Qt::Key_Return, true);
  // The edit field gets the key as well as the box, since a repeat must be swallowed whichever of
  // the two receives it.
  Press(box->lineEdit(), Qt::Key_Return, true);
  EXPECT_TRUE(parent.notices.empty());
  EXPECT_EQ(box->count(), 0);
  EXPECT_TRUE(parent.keys.empty());
}

TEST_F(SearchBoxKeys, EscSendsOnlyTheHeaderAndOtherKeysGoToTheEditField) {
  box->setEditText("23");
  // Sent to the edit field, yet the notification carries the box's ID: the box takes Enter and Esc
  // before its edit field acts on them.
  Press(box->lineEdit(), Qt::Key_Escape);
  ASSERT_EQ(parent.notices.size(), 1u);
  EXPECT_EQ(parent.notices[0].code, SBN_ESCAPE);
  EXPECT_EQ(parent.notices[0].id, 10009u);
  EXPECT_EQ(box->currentText(), "23");
  QTest::keyClick(box, Qt::Key_3);
  EXPECT_EQ(box->currentText(), "233");
  EXPECT_EQ(parent.notices.size(), 1u);
  EXPECT_TRUE(parent.keys.empty());
}

TEST_F(SearchBoxKeys, EnterAndEscGoToTheBoxBeforeTheWindowsShortcuts) {
  int fired = 0;
  QShortcut escape(Qt::Key_Escape, &parent);
  QShortcut enter(Qt::Key_Return, &parent);
  QObject::connect(&escape, &QShortcut::activated, [&] { ++fired; });
  QObject::connect(&enter, &QShortcut::activated, [&] { ++fired; });
  // Enter on an empty box sends nothing, so a text is needed for the second notification.
  box->setEditText("7");
  QTest::keyClick(box, Qt::Key_Escape);
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(fired, 0);
  ASSERT_EQ(parent.notices.size(), 2u);
  EXPECT_EQ(parent.notices[0].code, SBN_ESCAPE);
  EXPECT_EQ(parent.notices[1].code, SBN_ENTER);
}

TEST_F(SearchBoxKeys, WithoutAutomaticHistoryEnterOnlyNotifies) {
  box->SetAutoHistory(FALSE);
  box->setEditText("http://a/");
  Press(box, Qt::Key_Return);
  ASSERT_EQ(parent.notices.size(), 1u);
  EXPECT_EQ(parent.notices[0].text, "http://a/");
  EXPECT_EQ(box->count(), 0);
}

// The limit counts UTF-8 bytes, and a character that would cross it is dropped whole. 84
// characters of three bytes make 252, and one more would make 255. With one letter in front the
// cut falls at 1 + 252 = 253, with two at exactly 254.
TEST_F(SearchBoxKeys, ALongTextIsCutAt254BytesOnACharacterBoundary) {
  struct Case {
    std::string typed;
    std::string sent;
  };
  std::string han;  // U+4E2D, three bytes each
  for (int i = 0; i < 100; ++i) han += "\xE4\xB8\xAD";
  const Case cases[] = {
      {std::string(300, 'x'), std::string(254, 'x')},
      {std::string(254, 'y'), std::string(254, 'y')},
      {han, han.substr(0, 252)},
      {"a" + han, ("a" + han).substr(0, 253)},
      {"ab" + han, ("ab" + han).substr(0, 254)},
  };
  for (const Case& c : cases) {
    parent.notices.clear();
    box->setEditText(QString::fromStdString(c.typed));
    Press(box, Qt::Key_Return);
    ASSERT_EQ(parent.notices.size(), 1u);
    EXPECT_EQ(parent.notices[0].text, c.sent);
    EXPECT_EQ(box->itemText(0).toStdString(), c.typed);  // the history keeps the whole text
  }
}

}  // namespace
