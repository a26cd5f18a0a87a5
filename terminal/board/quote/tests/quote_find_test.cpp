// The Find dialog opened from the quotes grid: each found symbol goes to the
// cursor row while the dialog stays open.
#include <QComboBox>
#include <QPushButton>
#include <cstring>

#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "qelpickers/find_dlg.h"
#include "qelpickers/symbol_combo_box.h"
#include "qztest/modal_steps.h"
#include "quote_fixture.h"

namespace quotetest {
namespace {

// id must name a push button of the dialog, since the cast is unchecked. click() runs the
// connected slots before it returns.
void Press(QWidget* dialog, int id) {
  static_cast<QPushButton*>(platform::FindDlgItem(dialog, id))->click();
  qztest::RunPending();
}

// Picks the name in the open dialog and presses Find.
void FindName(CQuoteGrid& grid, const char* code) {
  // The dialog is asked from the grid on each call, so this works only while Find is open. A
  // failed ASSERT leaves just this helper; the calling test goes on.
  qel::CFindDlg* dialog = grid.GetFindDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->GetNameBox()->setCurrentIndex(dialog->GetNameBox()->FindSymbol(code));
  Press(dialog, platform::IDOK);
}

// The quotes' exchange is in the store, so that the dialog lists them (under Others).
class QuoteFind : public QuoteBoard {
 protected:
  void SetUp() override {
    QuoteBoard::SetUp();
    tagQZIExchangeSymbol exchange{};
    exchange.kind = QZI_SYMBOL_EXCHANGE;
    // The fixed-width fields are padded with spaces and hold no terminator. The code has to match
    // the HKEX that Store::AddQuote writes into each quote.
    std::memset(exchange.code, ' ', sizeof exchange.code);
    std::memcpy(exchange.code, "HKEX", 4);
    std::memset(exchange.name, ' ', sizeof exchange.name);
    ASSERT_TRUE(TessaryAddExchangeSymbol(&exchange));
  }
};

TEST_F(QuoteFind, EachFindPutsTheSymbolAtTheCursorRow) {
  AddQuotes(4);
  CQuotePane* pane = Open(Packed({"0001", "0002"}));
  CQuoteGrid& grid = *pane->GetGrid();
  grid.MoveCursor(1, TRUE);
  std::string preset;
  bool open = false;
  // Set before the command is sent, because OnCmdMsg returns only after the dialog has closed. The
  // callback does all the work and has to end with Cancel.
  qztest::OnNextModal([&](QWidget* modal) {
    ASSERT_NE(modal, nullptr);
    qel::CFindDlg* dialog = grid.GetFindDialog();
    ASSERT_EQ(modal, dialog);
    EXPECT_FALSE(dialog->m_bPagesMode);
    preset = dialog->GetNameBox()->currentText().toStdString();
    // 0003 replaces 0002 on row 1, then 0004 replaces 0003 there, which leaves 0001 and 0004.
    FindName(grid, "0003");
    FindName(grid, "0004");
    open = modal->isVisible();
    Press(modal, platform::IDCANCEL);
  });
  ASSERT_TRUE(pane->OnCmdMsg(kCmdFind, platform::CN_COMMAND, nullptr));
  EXPECT_EQ(preset, "0002") << "the cursor row's symbol is the preset";
  EXPECT_TRUE(open);
  EXPECT_EQ(RowCodes(grid), "0001 0004 -");
  EXPECT_EQ(grid.GetFindDialog(), nullptr);
}

TEST_F(QuoteFind, AFullGridLeavesTheCursorOnItsLastSymbol) {
  AddQuotes(CQuoteGrid::kRowLimit + 1);
  std::string codes;
  // One code short of the limit: with a limit of 25, 24 codes fill rows 0 to 23 and row 24 is the
  // insertion row.
  for (int n = 1; n < CQuoteGrid::kRowLimit; ++n) codes += Code(n);
  CQuotePane* pane = Open(codes);
  CQuoteGrid& grid = *pane->GetGrid();
  grid.MoveCursor(CQuoteGrid::kRowLimit - 1, TRUE);  // the insertion row
  ASSERT_EQ(grid.GetRowSymbol(grid.GetCursorRow()), nullptr);
  qztest::OnNextModal([&](QWidget* modal) {
    FindName(grid, Code(CQuoteGrid::kRowLimit).c_str());
    Press(modal, platform::IDCANCEL);
  });
  ASSERT_TRUE(pane->OnCmdMsg(kCmdFind, platform::CN_COMMAND, nullptr));
  EXPECT_EQ(grid.GetSymbolCount(), CQuoteGrid::kRowLimit);
  // At the limit the cursor stays on the row just filled instead of going on to the insertion row.
  EXPECT_EQ(grid.GetCursorRow(), CQuoteGrid::kRowLimit - 1);
  ASSERT_NE(grid.GetCursorSymbol(), nullptr);
  EXPECT_EQ(std::string(grid.GetCursorSymbol()->code, 4), Code(CQuoteGrid::kRowLimit));
}

}  // namespace
}  // namespace quotetest
