// The three documents' tool bars in a main window: their buttons, boxes and
// the boxes' histories in the settings file.

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dialog_items.h"
#include "platform/string_table.h"
#include "platform/tool_bar_resources.h"
#include "platform/widget_window.h"
#include "qelbars/bar_ids.h"
#include "qelbars/bar_resources.h"
#include "qelbars/html_tool_bar.h"
#include "qelbars/port_tool_bar.h"
#include "qelbars/wq_tool_bar.h"
#include "qelshellcore/settings.h"

namespace {

using namespace qelbars;
using platform::UINT;

// The bars' owner: the commands and notifications it is sent.
class Owner final : public QWidget, public platform::WidgetWindow {
 public:
  // The base gets `this` as its widget, so GetSafeHwnd() yields a handle for the bars to send to.
  // No bar is a child of this window; Make() names it as owner instead.
  Owner() : QWidget(nullptr), WidgetWindow(this) {}
  // Keeps what the tests compare: a command's whole wParam, and from a notice its code, copied at
  // once because the header belongs to the sender. Every message is answered with 0.
  platform::LRESULT DefWindowProc(UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message == platform::WM_COMMAND) commands.push_back(wParam);
    if (message == platform::WM_NOTIFY) notices.push_back(reinterpret_cast<const platform::NMHDR*>(lParam)->code);
    return 0;
  }
  std::vector<platform::WPARAM> commands;
  std::vector<UINT> notices;
};

// Each test gets its own settings file in a temporary folder and an empty main window, so no test
// sees a history that another has saved.
class ToolBars : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterBarResources();
    platform::SetActiveLanguage(platform::Language::English);
    qel::SetProfileFile(QDir(m_dir.path()).filePath("Qel.ini").toStdString());
    m_window = std::make_unique<QMainWindow>();
    m_window->resize(1024, 200);
  }
  // The window goes first, while the profile still points at the temporary file: bars write their
  // boxes' histories as they are destroyed, and after the next line they would write to the
  // default settings file.
  void TearDown() override {
    m_window.reset();
    qel::SetProfileFile(qel::DefaultSettingsPath());
    platform::SetActiveLanguage(std::nullopt);
  }
  // The bar becomes a child of m_window, so resetting the window ends it. The owner is set after
  // Create and before any box exists. EXPECT is used because ASSERT cannot stand in a function
  // that returns a value.
  template <class Bar>
  Bar* Make() {
    auto* bar = new Bar;
    EXPECT_TRUE(bar->Create(m_window.get(), platform::WS_CHILD | platform::WS_VISIBLE, platform::AFX_IDW_TOOLBAR));
    bar->SetOwner(m_owner.GetSafeHwnd());
    return bar;
  }
  // A file that cannot be opened gives an empty string, so the searches in it fail with a message
  // rather than crash.
  std::string Ini() const {
    QFile file(QDir(m_dir.path()).filePath("Qel.ini"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  }
  // Layout is settled when the window is exposed and the pending events have run, so widths may be
  // measured after this. The ASSERT leaves this helper only; the calling test goes on.
  void Show() {
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    QApplication::processEvents();
  }
  static std::vector<std::string> Entries(const QComboBox& box) {
    std::vector<std::string> entries;
    for (int i = 0; i < box.count(); ++i) entries.push_back(box.itemText(i).toStdString());
    return entries;
  }
  // Pictures go to the test framework's folder and not to m_dir, which is removed with the
  // fixture. They are saved for looking at and compared with nothing.
  void SaveGrab(QWidget& widget, const char* name) {
    const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QString(name) + ".png");
    EXPECT_TRUE(widget.grab().save(path));
  }

  QTemporaryDir m_dir;
  // Declared before m_window, so it is destroyed after it and outlives the bars that hold its
  // handle.
  Owner m_owner;
  std::unique_ptr<QMainWindow> m_window;
};

TEST_F(ToolBars, EachResourceGivesItsButtonsAndBoxAndAMissingOneGivesZero) {
  struct Case {
    int resource;
    // Zero-based place that the box takes; LoadToolBar gets it as its second argument.
    int boxIndex;
    int count;    // buttons with the box's place
    UINT before;  // the button before the box
  };
  for (const Case& c : {Case{IDR_BOARD_BAR, 13, 20, 10008}, Case{IDR_BOARD_BAR_SMALL, 8, 9, 10013}}) {
    CWQToolBar* bar = Make<CWQToolBar>();
    ASSERT_EQ(bar->LoadToolBar(c.resource, c.boxIndex), 1) << c.resource;
    EXPECT_EQ(bar->GetCount(), c.count) << c.resource;
    EXPECT_EQ(bar->GetItemID(c.boxIndex), IDC_SEARCH_BOX);
    // The box's place keeps the separator style. The style is masked since other bits may be set
    // beside it.
    EXPECT_EQ(bar->GetButtonStyle(c.boxIndex) & platform::TBBS_SEPARATOR, platform::TBBS_SEPARATOR);
    EXPECT_EQ(bar->GetItemID(c.boxIndex - 1), c.before);
    EXPECT_EQ(bar->GetButtonControl(c.boxIndex), bar->GetSearchBox());
    const int average = QFontMetrics(QApplication::font()).averageCharWidth();
    EXPECT_EQ(bar->GetSearchBox()->width(), 18 * average);
    delete bar;
  }
  CWQToolBar* pane = Make<CWQToolBar>();
  // An index of -1 asks for no box, and that counts as success, unlike an index past the end.
  EXPECT_EQ(pane->LoadToolBar(IDR_PANE_BAR, -1), 1);
  EXPECT_EQ(pane->GetCount(), 20);
  EXPECT_EQ(pane->GetSearchBox(), nullptr);
  // Tool tips are the second part of each command's string.
  EXPECT_EQ(pane->ButtonWidget(0)->toolTip().toStdString(), "Quotes Page (Alt+1)");
  // LoadToolBar has three answers: 1 for loaded, 0 for a resource that is not there, and -1 for
  // buttons that were loaded without the box asked for.
  EXPECT_EQ(Make<CWQToolBar>()->LoadToolBar(1099, 13), 0);
  EXPECT_EQ(Make<CHtmlToolBar>()->LoadToolBar(1099, 9), 0);
  EXPECT_EQ(Make<CPortToolBar>()->LoadToolBar(1099, 10), 0);
  // A box index past the end leaves the bar without its box.
  CWQToolBar* far = Make<CWQToolBar>();
  EXPECT_EQ(far->LoadToolBar(IDR_BOARD_BAR, 40), -1);
  EXPECT_EQ(far->GetSearchBox(), nullptr);
  // The buttons stay although the call gave -1. The count is 20 as with a box at 13, so the box
  // takes a place the resource already has and adds none.
  EXPECT_EQ(far->GetCount(), 20);
}

TEST_F(ToolBars, TheSearchBoxTakesTypedAndPastedTextInUpperCase) {
  CWQToolBar* bar = Make<CWQToolBar>();
  ASSERT_EQ(bar->LoadToolBar(IDR_BOARD_BAR, 13), 1);
  Show();
  QLineEdit* edit = bar->GetSearchBox()->lineEdit();
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  QTest::keyClicks(edit, "0005ab");
  EXPECT_EQ(edit->text(), "0005AB");
  EXPECT_EQ(edit->cursorPosition(), 6);
  // Typing in the middle shows whether the conversion keeps the cursor: x at 2 gives 00X05AB with
  // the cursor at 3, whereas setting the text anew would leave it at the end, 7.
  edit->setCursorPosition(2);
  QTest::keyClicks(edit, "x");
  EXPECT_EQ(edit->text(), "00X05AB");
  EXPECT_EQ(edit->cursorPosition(), 3) << "the cursor stays after the typed letter";
  // Pasting sends no key for each letter, so a conversion tied to key presses would let it
  // through. Two letters at position 3 move the cursor to 5.
  QApplication::clipboard()->setText("hk");
  edit->paste();
  EXPECT_EQ(edit->text(), "00XHK05AB");
  EXPECT_EQ(edit->cursorPosition(), 5);
  // The address box keeps what is typed.
  CHtmlToolBar* web = Make<CHtmlToolBar>();
  ASSERT_EQ(web->LoadToolBar(IDR_WEB_BAR, 9), 1);
  web->GetAddressBox()->lineEdit()->setFocus();
  QTest::keyClicks(web->GetAddressBox()->lineEdit(), "qel.invalid");
  EXPECT_EQ(web->GetAddressBox()->currentText(), "qel.invalid");
}

TEST_F(ToolBars, TheSearchHistoryAndTextSurviveTheBarAndTheAddressTextDoesNot) {
  {
    CWQToolBar* bar = Make<CWQToolBar>();
    ASSERT_EQ(bar->LoadToolBar(IDR_BOARD_BAR, 13), 1);
    CHtmlToolBar* web = Make<CHtmlToolBar>();
    ASSERT_EQ(web->LoadToolBar(IDR_WEB_BAR, 9), 1);
    Show();
    QLineEdit* edit = bar->GetSearchBox()->lineEdit();
    for (const char* typed : {"0005", "2330", "0700"}) {
      // Typed keys are added to the text already there, so the box is emptied before each entry.
      edit->clear();
      QTest::keyClicks(edit, typed);
      QTest::keyClick(edit, Qt::Key_Return);
    }
    // Left without Enter, so it must come back as the box's text and must not appear among the
    // entries.
    edit->setText("0011");
    // Enter in the address box adds nothing: the web view adds what loaded.
    QLineEdit* address = web->GetAddressBox()->lineEdit();
    QTest::keyClicks(address, "http://qel.invalid/a");
    QTest::keyClick(address, Qt::Key_Return);
    EXPECT_EQ(web->GetAddressBox()->count(), 0);
    web->GetAddressBox()->AddHistory("http://qel.invalid/a");
    web->GetAddressBox()->AddHistory("http://qel.invalid/b");
    // Three notices come from the search box and one from the address box. AddHistory sends none,
    // or there would be six.
    EXPECT_EQ(m_owner.notices, (std::vector<UINT>{SBN_ENTER, SBN_ENTER, SBN_ENTER, SBN_ENTER}));
    // Destroying the window destroys the bars, which is when the file read below gets its final
    // state.
    m_window.reset();
  }
  const std::string ini = Ini();
  // Entries are numbered from the newest, so 0700, entered last, is entry 0. The text of the edit
  // line is kept under its own key.
  EXPECT_NE(ini.find("SearchContent=3\nSearchContent-0=0700\nSearchContent-1=2330\nSearchContent-2=0005\n"
                     "SearchContent-Text=0011\n"),
            std::string::npos)
      << ini;
  EXPECT_NE(ini.find("HistoryContent=2\n"), std::string::npos) << ini;
  // The typed address was still in the box when it went, yet the saved text is empty.
  EXPECT_NE(ini.find("HistoryContent-Text=\n"), std::string::npos) << ini;

  // A second window reads the file the first one wrote, as a restarted program would.
  m_window = std::make_unique<QMainWindow>();
  CWQToolBar* bar = Make<CWQToolBar>();
  ASSERT_EQ(bar->LoadToolBar(IDR_BOARD_BAR, 13), 1);
  EXPECT_EQ(Entries(*bar->GetSearchBox()), (std::vector<std::string>{"0700", "2330", "0005"}));
  EXPECT_EQ(bar->GetSearchBox()->currentText(), "0011");
  CHtmlToolBar* web = Make<CHtmlToolBar>();
  ASSERT_EQ(web->LoadToolBar(IDR_WEB_BAR, 9), 1);
  EXPECT_EQ(Entries(*web->GetAddressBox()),
            (std::vector<std::string>{"http://qel.invalid/b", "http://qel.invalid/a"}));
  EXPECT_EQ(web->GetAddressBox()->currentText(), "");
  EXPECT_FALSE(web->GetAddressBox()->GetAutoHistory());
}

TEST_F(ToolBars, TheAddressBoxReachesTheBarsRightEdge) {
  CHtmlToolBar* web = Make<CHtmlToolBar>();
  ASSERT_EQ(web->LoadToolBar(IDR_WEB_BAR, 9), 1);
  std::string chosen;
  web->SetSelectHandler([&](const std::string& address) { chosen = address; });
  Show();
  // The box's geometry is relative to its parent widget, so the parent's position is added first.
  // A box 700 wide at 0 in a parent at 300, in a bar 1010 wide, leaves a gap of 10.
  auto rightGap = [&] {
    const QRect box = web->GetAddressBox()->geometry().translated(web->GetAddressBox()->parentWidget()->pos());
    return web->width() - (box.x() + box.width());
  };
  const int narrowWidth = web->GetAddressBox()->width();
  EXPECT_GT(narrowWidth, 18 * QFontMetrics(QApplication::font()).averageCharWidth()) << "stretched at once";
  EXPECT_LT(rightGap(), 12);
  m_window->resize(1400, 200);
  QApplication::processEvents();
  // The window grew by 1400 - 1024 = 376, so a gain above 300 shows that the box took nearly all
  // of it.
  EXPECT_GT(web->GetAddressBox()->width(), narrowWidth + 300);
  EXPECT_LT(rightGap(), 12);
  SaveGrab(*web, "web_bar");
  const int wide = web->GetAddressBox()->width();
  // Narrower than the buttons before the box: the box stays as it is.
  m_window->resize(120, 200);
  QApplication::processEvents();
  EXPECT_EQ(web->GetAddressBox()->width(), wide);
  // A choice from the list goes to the handler and to the owner.
  web->GetAddressBox()->AddHistory("http://qel.invalid/c");
  // The signal is emitted by hand because Qt sends activated for a user's choice, not for a change
  // made by code.
  emit web->GetAddressBox()->activated(0);
  EXPECT_EQ(chosen, "http://qel.invalid/c");
  ASSERT_FALSE(m_owner.commands.empty());
  EXPECT_EQ(m_owner.commands.back(), platform::MAKEWPARAM(IDC_ADDRESS_BOX, CBN_SELCHANGE));
}

TEST_F(ToolBars, ThePortfolioSymbolBoxIsAListWhoseChoiceGoesToItsHandler) {
  int made = 0;
  // The factory is static and shared by all portfolio bars, and this one captures a local by
  // reference. It is therefore taken back right after the load, before `made` goes out of scope.
  CPortToolBar::SetSymbolBoxFactory([&](QWidget* parent) {
    ++made;
    return new QComboBox(parent);
  });
  CPortToolBar* port = Make<CPortToolBar>();
  ASSERT_EQ(port->LoadToolBar(IDR_PORT_BAR, 10), 1);
  CPortToolBar::SetSymbolBoxFactory(nullptr);
  EXPECT_EQ(made, 1);
  QComboBox* box = port->GetSymbolBox();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isEditable());
  // The factory sets no id on its box, so the id found here was given by the bar.
  EXPECT_EQ(platform::GetDlgCtrlID(box), static_cast<int>(IDC_SYMBOL_BOX));
  EXPECT_EQ(box->width(), 26 * QFontMetrics(QApplication::font()).averageCharWidth());
  EXPECT_EQ(port->GetItemID(9), 0u);
  EXPECT_EQ(port->GetItemID(10), IDC_SYMBOL_BOX);
  std::vector<int> chosen;
  port->SetSelectionHandler([&](int index) { chosen.push_back(index); });
  box->addItems({"(All)", "0005", "2330"});
  // setCurrentIndex changes the selection without sending activated, which is the signal the
  // handler waits for.
  box->setCurrentIndex(1);
  EXPECT_TRUE(chosen.empty()) << "the program's own changes are no choice";
  emit box->activated(2);
  EXPECT_EQ(chosen, std::vector<int>{2});
  EXPECT_EQ(m_owner.commands, std::vector<platform::WPARAM>{platform::MAKEWPARAM(IDC_SYMBOL_BOX, CBN_SELCHANGE)});
}

TEST_F(ToolBars, GrabsOfTheBars) {
  for (const auto language : {platform::Language::English, platform::Language::TraditionalChinese}) {
    platform::SetActiveLanguage(language);
    // Replaces the window that SetUp or the previous round left, so that the bars are built after
    // the language was set and take their strings from it.
    m_window = std::make_unique<QMainWindow>();
    m_window->resize(1024, 200);
    CWQToolBar* board = Make<CWQToolBar>();
    ASSERT_EQ(board->LoadToolBar(IDR_BOARD_BAR, 13), 1);
    board->GetSearchBox()->setEditText("0005");
    // A break after each bar puts the next on a row of its own, so that one picture shows all
    // four.
    m_window->addToolBarBreak();
    CWQToolBar* pane = Make<CWQToolBar>();
    ASSERT_EQ(pane->LoadToolBar(IDR_PANE_BAR, -1), 1);
    m_window->addToolBarBreak();
    CHtmlToolBar* web = Make<CHtmlToolBar>();
    ASSERT_EQ(web->LoadToolBar(IDR_WEB_BAR, 9), 1);
    web->GetAddressBox()->setEditText("http://qel.invalid/");
    m_window->addToolBarBreak();
    CPortToolBar* port = Make<CPortToolBar>();
    ASSERT_EQ(port->LoadToolBar(IDR_PORT_BAR, 10), 1);
    port->GetSymbolBox()->addItem(language == platform::Language::English ? "(All)" : "(全部)");
    Show();
    const bool english = language == platform::Language::English;
    EXPECT_EQ(board->ButtonWidget(0)->toolTip().toStdString(), english ? "Tickora Home (F2)" : "Tickora 首頁 (F2)");
    SaveGrab(*m_window, english ? "tool_bars_en" : "tool_bars_zh");
    m_window.reset();
  }
}

}  // namespace
