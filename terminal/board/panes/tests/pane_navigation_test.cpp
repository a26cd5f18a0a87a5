// What a frame shows as the user types, steps and goes through its history,
// against a running store in a folder of the test's own.

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include "pane_host.h"
#include "platform/cmd_ui.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "qelboardcore/pane_history.h"
#include "qelpickers/find_dlg.h"
#include "qelpickers/symbol_combo_box.h"
#include "qelres/strings.h"
#include "qztest/modal_steps.h"

namespace {

using namespace panetest;
using platform::RECT;

// Gives each test five pages of kinds 1 to 3 and two quotes. Code 0005 exists both as a page and
// as a quote, 0388 only as a quote, and the other codes only as pages; the tests lean on these
// differences.
class PaneNavigation : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreenSize(platform::Size{1024, 768});
    // The back-step flag is not part of a frame, so one left set by an earlier test would enable
    // Backward here.
    qel::ClearBackStepFlag();
    m_store.AddPage("0005", "0005.HK", 3);
    m_store.AddPage("0011", "HSI", 1);
    m_store.AddPage("0200", "NEWS200", 2);
    m_store.AddPage("012A", "IDX12A", 1);
    m_store.AddPage("1703", "1703", 2);
    m_store.AddQuote("0005", "0005.HK");
    m_store.AddQuote("0388", "0388.HK");
    m_store.Index();
  }
  void TearDown() override { platform::SetScreenSize(std::nullopt); }

  // Opens a single frame that fills the host. The history then holds one entry, the symbol shown.
  CPaneFrame* Open(const char* symbol, int mode = 0) {
    EXPECT_TRUE(m_host.Build({300, 200}, {RECT{0, 0, 300, 200}}, symbol, mode));
    return m_host.Frame(0);
  }
  static std::string Symbol(CPaneFrame* frame) { return frame->GetPaneData()->m_symbol; }
  static void Run(CPaneFrame* frame, platform::UINT id) {
    EXPECT_TRUE(frame->OnCmdMsg(id, platform::CN_COMMAND, nullptr)) << id;
  }
  // Asks the frame how a command would look, enabled or checked, without running it.
  static platform::CCmdUI State(CPaneFrame* frame, platform::UINT id) {
    platform::CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(frame, TRUE);
    return ui;
  }
  // Sends one key event whose text length is also its repeat count: "---" is a single
  // auto-repeated event with count 3, "-" a plain key press. The text must not be empty, since its
  // first character picks the key.
  static void Type(QWidget* pane, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, text[0] == '-' ? Qt::Key_Minus : Qt::Key_Plus, Qt::NoModifier, text,
                    text.size() > 1, static_cast<quint16>(text.size()));
    QApplication::sendEvent(pane, &event);
  }

  // Members are destroyed in reverse order, so the host and its frames go before the store stops.
  // Keep m_store declared first.
  Store m_store;
  TestHost m_host;
};

TEST_F(PaneNavigation, AStoredSymbolTheStoreLacksBecomesTheFirstOfTheIndex) {
  CPaneFrame* frame = Open("9999");
  EXPECT_EQ(Symbol(frame), qel::GetSymbolIndex().GetCodeAt(0));
  EXPECT_EQ(frame->GetIndexPos(), 0);
  // Only the replacement is recorded; the missing 9999 leaves no entry behind.
  EXPECT_EQ(frame->GetHistory().GetCount(), 1);
}

TEST_F(PaneNavigation, AHeldMinusStepsOncePerEventAndPlusOnlyUnrepeated) {
  const qel::CSymbolIndex& index = qel::GetSymbolIndex();
  ASSERT_GE(index.GetCount(), 4);
  const std::string third = index.GetCodeAt(2);
  CPaneFrame* frame = Open(third.c_str(), qel::kQuoteMode);
  ASSERT_EQ(frame->GetIndexPos(), 2);
  QWidget* pane = frame->GetPane();
  Type(pane, "---");  // three keys queued behind one another: one step
  EXPECT_EQ(frame->GetIndexPos(), 1);
  Type(pane, "-");
  EXPECT_EQ(frame->GetIndexPos(), 0);
  Type(pane, "-");  // the first symbol stays
  EXPECT_EQ(frame->GetIndexPos(), 0);
  Type(pane, "++");  // a repeated '+' does not step; it is typed text
  EXPECT_EQ(frame->GetIndexPos(), 0);
  EXPECT_EQ(m_host.m_searchText, "+");
  Type(pane, "+");
  EXPECT_EQ(frame->GetIndexPos(), 1);
  EXPECT_EQ(Symbol(frame), index.GetCodeAt(1));
  // The opening symbol and the three steps that moved, 2 to 1, 1 to 0 and 0 to 1, make four
  // entries. The minus at the first symbol and the repeated plus add none.
  EXPECT_EQ(frame->GetHistory().GetCount(), 4);
  EXPECT_EQ(frame->GetMode(), qel::kQuoteMode);  // the same kind reloads the pane
  EXPECT_EQ(m_host.m_hints.back(), kHintPaneSymbol | kHintActiveOnly);
}

TEST_F(PaneNavigation, TypedTextSelectsAndTransientPagesAreNotRecorded) {
  CPaneFrame* frame = Open("0011");
  // A short number finds the padded code: "5" selects 0005.
  frame->OnSearchText("5");
  EXPECT_EQ(Symbol(frame), "0005");
  EXPECT_EQ(frame->GetHistory().GetCount(), 2);
  frame->OnSearchText("1703");
  EXPECT_EQ(Symbol(frame), "1703");
  // 1703 is shown but not recorded, so the history still holds 0011 and 0005 with the position on
  // 0005. The next Backward therefore returns to 0005 and does not skip to 0011.
  EXPECT_EQ(frame->GetHistory().GetCount(), 2);
  EXPECT_TRUE(State(frame, kCmdBackward).m_enabled);
  Run(frame, kCmdBackward);  // back to the entry current before the transient page
  EXPECT_EQ(Symbol(frame), "0005");
  Run(frame, kCmdBackward);
  EXPECT_EQ(Symbol(frame), "0011");
  EXPECT_FALSE(State(frame, kCmdBackward).m_enabled);
  EXPECT_TRUE(State(frame, kCmdForward).m_enabled);
  qelres::RegisterProgramStrings();
  std::vector<std::string> messages;
  // The handler notes the text and answers OK, so no message box waits for a user. The previous
  // handler and the language are put back before the results are checked.
  platform::MessageBoxHandler previous = platform::SetMessageBoxHandler(
      [&messages](const std::string& text, const std::string&, unsigned) {
        messages.push_back(text);
        return platform::IDOK;
      });
  platform::SetActiveLanguage(platform::Language::English);
  frame->OnSearchText("nothing");
  platform::SetActiveLanguage(std::nullopt);
  platform::SetMessageBoxHandler(previous);
  EXPECT_EQ(messages, std::vector<std::string>{"Symbol not found"});
  EXPECT_EQ(m_host.m_notFound, 1);
  EXPECT_EQ(Symbol(frame), "0011");
  frame->OnSearchText("0388.HK");  // a quote without a page: the history chart
  EXPECT_EQ(Symbol(frame), "0388");
  EXPECT_EQ(frame->GetMode(), qel::kHistoryChartMode);
  // The history had two entries with the position on the first, so a count of 3 shows that
  // selecting a symbol after stepping back did not drop the entry ahead.
  EXPECT_EQ(frame->GetHistory().GetCount(), 3);  // appended after the position
}

// With one entry there is nothing earlier in the history, so Backward can be enabled only by the
// step that the transient page set. Once that is used, the command is disabled again.
TEST_F(PaneNavigation, ATransientPageFromAOneEntryHistoryCanBeLeft) {
  CPaneFrame* frame = Open("0011");
  frame->OnSearchText("1703");
  EXPECT_TRUE(State(frame, kCmdBackward).m_enabled);
  Run(frame, kCmdBackward);
  EXPECT_EQ(Symbol(frame), "0011");
  EXPECT_FALSE(State(frame, kCmdBackward).m_enabled);
}

TEST_F(PaneNavigation, TheBackStepActsOnlyInTheFrameThatSetIt) {
  ASSERT_TRUE(m_host.Build({400, 200}, {RECT{0, 0, 198, 200}, RECT{202, 0, 400, 200}}, "0011"));
  CPaneFrame* first = m_host.Frame(0);
  CPaneFrame* second = m_host.Frame(1);
  second->OnSearchText("NEWS200");
  ASSERT_EQ(Symbol(second), "0200");
  // The transient page sets the back step for the first frame. The second frame has its own
  // history of 0011 and 0200, so its Backward must move there and leave the first frame's symbol
  // alone.
  first->OnSearchText("1703");
  Run(second, kCmdBackward);  // an ordinary step back in the other pane
  EXPECT_EQ(Symbol(second), "0011");
  EXPECT_FALSE(State(first, kCmdBackward).m_enabled);  // the flag went with the step
}

TEST_F(PaneNavigation, InsertCyclesTheLayoutsOfAPageOfKindThree) {
  CPaneFrame* frame = Open("0005");
  QWidget* pane = frame->GetPane();
  const struct {
    int sub, mode;
  } cycle[] = {{1, 0}, {2, 0}, {0, 1}, {0, 0}};
  for (const auto& step : cycle) {
    // Fetched again for each press, as the press before may have changed the mode and with it the
    // pane.
    pane = frame->GetPane();
    QTest::keyClick(pane, Qt::Key_Insert);
    EXPECT_EQ(frame->GetPaneData()->m_subMode, step.sub);
    EXPECT_EQ(frame->GetMode(), step.mode);
  }
  // HSI is the page 0011 of kind 1, which has no layouts to cycle: the command is disabled and the
  // key changes nothing.
  frame->OnSearchText("HSI");
  EXPECT_FALSE(State(frame, kCmdCyclePage).m_enabled);
  QTest::keyClick(frame->GetPane(), Qt::Key_Insert);
  EXPECT_EQ(frame->GetPaneData()->m_subMode, 0);
  EXPECT_EQ(frame->GetMode(), 0);
}

TEST_F(PaneNavigation, SelectingWhatIsShownAddsNoEntry) {
  CPaneFrame* frame = Open("0200");
  EXPECT_TRUE(frame->SelectSymbol("0200", 0, 0, TRUE));
  EXPECT_EQ(frame->GetHistory().GetCount(), 1);
  // A symbol that cannot be found is refused and the shown one stays.
  EXPECT_FALSE(frame->SelectSymbol("9999", 0, 0, TRUE));
  EXPECT_EQ(Symbol(frame), "0200");
}

TEST_F(PaneNavigation, EnableRules) {
  // The order of the rows counts. All of 0200 comes before 0005, so by the 0005 rows the history
  // runs 0011, 0200, 0005: Backward has somewhere to go and Forward does not. 0200 has no quote of
  // its code, so the chart and trace commands are off for it.
  const struct {
    const char* symbol;
    platform::UINT id;
    bool enabled;
    int checked;
  } cases[] = {
      {"0200", kCmdQuotesPage, true, 1},  {"0200", kCmdBrokerTrace, false, 0}, {"0200", kCmdFundamental, false, 0},
      {"0200", kCmdCandleSticks, false, 0}, {"0200", kCmdTickChart, false, 0}, {"0200", kCmdQuotes, true, 0},
      {"0200", kCmdNews, true, 0},        {"0200", kCmdCyclePage, false, 0},  {"0200", kCmdFind, true, 0},
      {"0200", kCmdSearchText, true, 0},  {"0005", kCmdBrokerTrace, true, 0}, {"0005", kCmdFundamental, true, 0},
      {"0005", kCmdCandleSticks, true, 0}, {"0005", kCmdTimeSale, true, 0},   {"0005", kCmdHistogram, true, 0},
      {"0005", kCmdCyclePage, true, 0},   {"0005", kCmdForward, false, 0},    {"0005", kCmdBackward, true, 0},
      {"0005", kCmdFind, true, 0},
  };
  CPaneFrame* frame = Open("0011");
  for (const auto& c : cases) {
    // Selects only when the symbol changes, so each symbol enters the history once.
    if (Symbol(frame) != c.symbol) {
      ASSERT_TRUE(frame->SelectSymbol(c.symbol, 0, 0, TRUE));
    }
    const platform::CCmdUI ui = State(frame, c.id);
    EXPECT_EQ(ui.m_enabled, c.enabled) << c.symbol << " " << c.id;
    EXPECT_EQ(ui.m_check, c.checked) << c.symbol << " " << c.id;
  }
  Run(frame, kCmdQuotes);
  EXPECT_EQ(frame->GetMode(), qel::kQuoteMode);
  EXPECT_EQ(State(frame, kCmdQuotes).m_check, 1);
  EXPECT_FALSE(State(frame, kCmdSearchText).m_enabled);  // the quote pane takes its own entry
  // Search text sent to the frame is ignored while the quote pane is up; the symbol stays 0005.
  frame->OnSearchText("0200");
  EXPECT_EQ(Symbol(frame), "0005");
  Run(frame, kCmdCandleSticks);
  EXPECT_EQ(frame->GetMode(), qel::kHistoryChartMode);
  Run(frame, kCmdBrokerTrace);
  // Broker trace is a sub-mode of the page, so running it from the chart also switches the mode
  // back.
  EXPECT_EQ(frame->GetMode(), qel::kInfoPageMode);
  EXPECT_EQ(frame->GetPaneData()->m_subMode, 1);
  EXPECT_EQ(State(frame, kCmdBrokerTrace).m_check, 1);
}

}  // namespace

namespace {

// The id must name a push button, as the cast is unchecked. Pending work runs before the return,
// so the caller can look at the result of the click at once.
void Press(QWidget* dialog, int id) {
  static_cast<QPushButton*>(platform::FindDlgItem(dialog, id))->click();
  qztest::RunPending();
}

TEST_F(PaneNavigation, FindPicksPagesOnAPageAndQuotesOnAChartKeepingTheMode) {
  // The group code matches the one AddPage writes into its pages, and the exchange added below
  // matches the one in AddQuote, so the dialog has a group and an exchange to list them under.
  tagQZIPageGroupSymbol group{};
  group.kind = QZI_SYMBOL_PAGEGROUP;
  Fill(group.code, "GRP1");
  Fill(group.name, "Group");
  ASSERT_TRUE(TessaryAddPageGroupSymbol(&group));
  m_store.AddExchange("HKEX", "Exchange");
  m_store.AddQuote("0700", "700", 3);
  m_store.AddQuote("0883", "883", 3);
  m_store.Index();
  CPaneFrame* frame = Open("0011");
  struct Seen {
    BOOL pages = FALSE;
    std::string preset;
    std::vector<std::string> shown;  // the frame's symbol after each Find
    bool open = false;
  } seen;
  // Finds each name in turn, then closes.
  const auto find = [&](std::vector<const char*> names) {
    // The step is set up before the command runs, because Run returns only after the modal dialog
    // has closed. The names are copied into the step, while the results are written to seen by
    // reference.
    qztest::OnNextModal([&seen, frame, names](QWidget* modal) {
      qel::CFindDlg* dialog = frame->GetFindDialog();
      ASSERT_NE(dialog, nullptr);
      ASSERT_EQ(modal, dialog);
      seen.pages = dialog->m_bPagesMode;
      seen.preset = dialog->GetNameBox()->currentText().toStdString();
      for (const char* name : names) {
        dialog->GetNameBox()->setCurrentIndex(dialog->GetNameBox()->FindSymbol(name));
        Press(modal, platform::IDOK);
        seen.shown.push_back(Symbol(frame));
      }
      // Read before Cancel, to show that a successful Find leaves the dialog open for the next
      // name.
      seen.open = modal->isVisible();
      Press(modal, platform::IDCANCEL);
    });
    Run(frame, kCmdFind);
  };
  find({"012A", "1703"});
  EXPECT_TRUE(seen.pages);
  EXPECT_EQ(seen.preset, "0011");
  EXPECT_EQ(seen.shown, (std::vector<std::string>{"012A", "1703"}));
  EXPECT_TRUE(seen.open);
  EXPECT_EQ(frame->GetMode(), qel::kInfoPageMode);
  EXPECT_EQ(frame->GetFindDialog(), nullptr);

  // On a candle chart the dialog offers quotes and the chart stays.
  ASSERT_TRUE(frame->SelectSymbol("0700", 0, 1, TRUE));
  // Cleared so that nothing from the first round can satisfy the checks of the second.
  seen = {};
  find({"0883"});
  EXPECT_FALSE(seen.pages);
  EXPECT_EQ(seen.preset, "0700");
  EXPECT_EQ(seen.shown, (std::vector<std::string>{"0883"}));
  EXPECT_EQ(frame->GetMode(), 1);

  // The quotes and news panes have no Find.
  Run(frame, kCmdQuotes);
  EXPECT_FALSE(State(frame, kCmdFind).m_enabled);
  Run(frame, kCmdNews);
  EXPECT_FALSE(State(frame, kCmdFind).m_enabled);
}

}  // namespace
