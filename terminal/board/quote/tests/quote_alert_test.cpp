// Price alerts of a quotes pane: set through the grid's Alert command, kept
// by the pane frame, and heard whatever the pane shows.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "qelboardchart/chart_pane.h"
#include "qelpickers/alert_setting_dlg.h"
#include "qelpickers/symbol_combo_box.h"
#include "qelshelltest/alert_entries.h"
#include "qztest/modal_steps.h"
#include "quote_fixture.h"

namespace quotetest {
namespace {

void Press(QWidget* dialog, int id) {
  static_cast<QPushButton*>(platform::FindDlgItem(dialog, id))->click();
  qztest::RunPending();
}

void Type(QWidget* dialog, int id, const char* text) {
  auto* field = qobject_cast<QLineEdit*>(platform::FindDlgItem(dialog, id));
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
}

// `act` runs on the alert dialog the next step opens.
void OnNextModalAlert(std::function<void(QWidget*, qel::CAlertSettingDlg&)> act) {
  qztest::OnNextModal([act](QWidget* modal) {
    auto* dialog = dynamic_cast<qel::CAlertSettingDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    act(modal, *dialog);
  });
}

using storetest::Alert;

class QuoteAlerts : public QuoteBoard {
 protected:
  void SetUp() override {
    QuoteBoard::SetUp();
    qel::RegisterChartPane();
  }
  // A pane replaced by another kind goes from the event loop.
  static void DeleteOldPanes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  // Whether the grid's row shows the alert colour of the slot at its left.
  static bool RowShows(CQuoteGrid& grid, int row, int slot) {
    platform::RECT rect;
    if (!grid.GetRowRectangle(row, &rect)) return false;
    const QImage image = grid.GetRowArea()->grab().toImage();
    return Shows(image, platform::RECT{rect.left, rect.top, rect.left + 20, rect.bottom}, SlotColour(slot));
  }
};

TEST_F(QuoteAlerts, AlertsSetInTheDialogBeepWhateverThePaneShows) {
  AddQuotes(3);
  CQuotePane* pane = Open(Packed({"0001", "0002"}), {1, 3, 4});
  CPaneFrame* frame = m_host.Frame(0);
  Store::Snapshot(Store::Quote("0002", 1200, 1150));
  pane->GetGrid()->MoveCursor(1, TRUE);

  // The cursor's symbol comes preset; the bound typed is set with Enter.
  OnNextModalAlert([&](QWidget* modal, qel::CAlertSettingDlg& dialog) {
    EXPECT_EQ(dialog.GetSymbolBox()->currentText().toStdString(), "0002");
    EXPECT_EQ(dialog.GetSymbolBox()->count(), 2);
    Type(modal, qel::IDC_ALERT_UPPER, "1.3");
    QTest::keyClick(platform::FindDlgItem(modal, qel::IDC_ALERT_UPPER), Qt::Key_Return);
    qztest::RunPending();
    Press(modal, platform::IDOK);
  });
  ASSERT_TRUE(pane->OnCmdMsg(kCmdAlert, platform::CN_COMMAND, nullptr));
  EXPECT_EQ(Pane().m_quoteData.m_alerts.Items(), std::vector<qel::AlertEntry>{Alert("0002", 1300, 0)});
  ASSERT_EQ(frame->GetAlertWatches().Watches().size(), 1u);

  // A chart of another quote in the pane: the grid is gone, the watch and its subscription stay.
  ASSERT_TRUE(frame->SelectSymbol("0003", 0, qel::kHistoryChartMode, TRUE));
  DeleteOldPanes();
  ASSERT_EQ(frame->GetMode(), qel::kHistoryChartMode);
  EXPECT_EQ(dynamic_cast<CQuotePane*>(frame->GetPane()), nullptr);
  EXPECT_EQ(m_session.References("0001"), 0);
  EXPECT_EQ(m_session.References("0002"), 1);
  platform::MessageBeepRecorder beeps;
  Store::Fields("0002", {{FID_TRADE, 1250}});
  EXPECT_TRUE(beeps.Beeps().empty());
  Store::Fields("0002", {{FID_TRADE, 1350}});
  Store::Fields("0002", {{FID_TRADE, 1360}});
  EXPECT_EQ(beeps.Beeps(), std::vector<unsigned>{0});

  // The quotes again: the row shows the state the frame kept, without another beep.
  ASSERT_TRUE(frame->SelectSymbol("0002", 0, qel::kQuoteMode, TRUE));
  DeleteOldPanes();
  auto* quotes = dynamic_cast<CQuotePane*>(frame->GetPane());
  ASSERT_NE(quotes, nullptr);
  CQuoteGrid& grid = *quotes->GetGrid();
  QCoreApplication::processEvents();
  ASSERT_EQ(grid.GetRowSymbol(1), TessaryGetQuoteSymbol("0002"));
  EXPECT_TRUE(RowShows(grid, 1, qel::kSlotAlertAbove));
  EXPECT_FALSE(RowShows(grid, 0, qel::kSlotAlertAbove));
  Grab(quotes, "alert_row_after_chart");
  EXPECT_EQ(beeps.Beeps(), std::vector<unsigned>{0});
  // Back inside: one more beep, once, and the colour goes.
  Store::Fields("0002", {{FID_TRADE, 1290}});
  EXPECT_EQ(beeps.Beeps(), (std::vector<unsigned>{0, 0}));
  EXPECT_FALSE(RowShows(grid, 1, qel::kSlotAlertAbove));
  EXPECT_EQ(m_session.References("0002"), 2);  // the grid's and the watch's
}

TEST_F(QuoteAlerts, SymbolListChangesMoveTheWatches) {
  AddQuotes(3);
  Open(Packed({"0001", "0002"}), {1, 3});
  CPaneFrame* frame = m_host.Frame(0);
  Pane().m_quoteData.m_alerts.Add(Alert("0002", 1300, 0));
  Pane().m_quoteData.m_alerts.Add(Alert("0003", 0, 900));
  Pane().m_quoteData.m_alerts.Add(Alert("0001", 0, 900));
  frame->RebuildAlertWatches();
  auto watched = [&] {
    std::string codes;
    for (const AlertWatch& watch : frame->GetAlertWatches().Watches()) codes += std::string(watch.code, 4) + " ";
    return codes;
  };
  EXPECT_EQ(watched(), "0002 0001 ");
  auto* grid = dynamic_cast<CQuotePane*>(frame->GetPane())->GetGrid();
  // 0003 takes the place of 0002: 0002's alert goes, the one of 0003 is now watched.
  grid->PutSymbol(1, TessaryGetQuoteSymbol("0003"));
  EXPECT_EQ(watched(), "0003 0001 ");
  EXPECT_EQ(Pane().m_quoteData.m_alerts.Items(),
            (std::vector<qel::AlertEntry>{Alert("0003", 0, 900), Alert("0001", 0, 900)}));
  // The options change the list while a chart is shown: the frame follows.
  ASSERT_TRUE(frame->SelectSymbol("0002", 0, qel::kHistoryChartMode, TRUE));
  DeleteOldPanes();
  Pane().m_quoteData.m_symbols.SetPackedCodes("0003", 1);
  frame->OnBoardUpdate(nullptr, qelboard::kHintOptions, qelboard::OptionFlagsObject(qelboard::kOptionSymbolLists));
  EXPECT_EQ(watched(), "0003 ");
  EXPECT_EQ(m_session.References("0001"), 0);
  EXPECT_EQ(m_session.References("0003"), 1);
}

}  // namespace
}  // namespace quotetest
