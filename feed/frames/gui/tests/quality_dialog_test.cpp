// The communication quality dialog under the offscreen platform, its timer
// driven by hand.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "corlette/qzfm.h"
#include "corlettegui/quality_dialog.h"
#include "corlettewriter/frame_writer.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/string_table.h"

namespace {

using corlette::Frame;
using corlette::FrameWriter;
using corlettegui::CQualityDialog;

// Gives each test a newly started frame manager with a 4096-byte ring, the divisor behind the fill
// percentages expected below.
class QualityDialog : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(qzfmInit2(4096, 1, nullptr, nullptr, 0), 1); }
  void TearDown() override {
    qzfmFini();
    // Drops the language a test has chosen, so that it does not carry over into the next one.
    platform::SetActiveLanguage(std::nullopt);
  }

  static std::string Text(const CQualityDialog& dialog, int id) { return platform::GetItemText(dialog.GetDlgItem(id)); }
  // Sends the timer message directly, so a test decides exactly how many refreshes happen without
  // waiting 200 ms for each.
  static void Tick(CQualityDialog& dialog) {
    platform::SendMessage(dialog.GetSafeHwnd(), platform::WM_TIMER, CQualityDialog::kRefreshTimer, 0);
  }
  // Hands over a whole frame in wire form, apart from the stream ring, so it adds nothing to the
  // pending bytes.
  void Process(const Frame& frame) {
    const Frame wire = FrameWriter::ToWire(frame);
    qzfmProcessFrame(wire.data(), static_cast<int>(wire.size()));
  }

  FrameWriter m_writer{9};
};

TEST_F(QualityDialog, CountersRatesAndIconFollowTheTicks) {
  platform::SetActiveLanguage(platform::Language::English);
  CQualityDialog dialog;
  ASSERT_EQ(dialog.Create(nullptr), TRUE);
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Communication Quality");
  EXPECT_EQ(Text(dialog, corlettegui::IDC_RECEIVED), "0");
  EXPECT_EQ(Text(dialog, corlettegui::IDC_ERROR_RATE), "0.00%");
  EXPECT_EQ(Text(dialog, corlettegui::IDC_UNPROCESSED), "0.00%");

  // three good frames, one with a bad check, and 1024 bytes waiting in the ring
  qzfmSetServerTime(1705282200);
  for (int i = 0; i < 3; ++i) Process(m_writer.Plain('A', "HPc hello"));
  Frame bad = m_writer.Plain('A', "HPc hello");
  // A plain frame ends in SUM, XOR and 00, so size - 3 is the SUM byte; flipping one bit makes the
  // check fail.
  bad[bad.size() - 3] ^= 0x01;
  Process(bad);
  // Holding neither FF nor 00, these bytes never form a frame and stay pending: 1024 of 4096 is
  // 25%.
  const std::string partial(1024, 'x');
  qzfmInsertDataStream(reinterpret_cast<const std::uint8_t*>(partial.data()), 1024);
  Tick(dialog);
  // The damaged frame counts as received too, so the error rate is 1 of 4.
  EXPECT_EQ(Text(dialog, corlettegui::IDC_RECEIVED), "4");
  EXPECT_EQ(Text(dialog, corlettegui::IDC_ERRORS), "1");
  EXPECT_EQ(Text(dialog, corlettegui::IDC_CHECKSUM), "1");
  EXPECT_EQ(Text(dialog, corlettegui::IDC_GARBAGE), "0");
  EXPECT_EQ(Text(dialog, corlettegui::IDC_ERROR_RATE), " 25.00%");
  EXPECT_EQ(Text(dialog, corlettegui::IDC_UNPROCESSED), " 25.00%");
  EXPECT_EQ(dialog.ActivityIcon(), 1);

  // the icon climbs while counters change, wraps after the fifth, and stops
  for (int i = 2; i <= 6; ++i) {
    Process(m_writer.Plain('A', "HPc hello"));
    Tick(dialog);
    // The expected icons are 2, 3, 4, 0 and 1; the icon passes through 0 while running, not just
    // when idle.
    EXPECT_EQ(dialog.ActivityIcon(), i % 5);
  }
  // Nothing has changed since the last refresh, so this is quiet tick number 1 towards kIdleTicks.
  Tick(dialog);
  EXPECT_EQ(dialog.ActivityIcon(), 1) << "a quiet tick stops it";
  // Left for a person to see, in a folder of the run's own.
  QTemporaryDir grabs(QDir::temp().filePath("corlette-grabs-XXXXXX"));
  // Without this the folder and the picture would be deleted when grabs goes out of scope.
  grabs.setAutoRemove(false);
  const QString grab = grabs.filePath("quality_dialog.png");
  EXPECT_TRUE(dialog.grab().save(grab)) << grab.toStdString();
  std::printf("grab in %s\n", qPrintable(grab));
  // Adds 299 quiet ticks to the one above, which makes 300, one short of the limit; the next
  // single tick is the 301st and resets the icon.
  for (int i = 1; i < CQualityDialog::kIdleTicks - 1; ++i) Tick(dialog);
  EXPECT_EQ(dialog.ActivityIcon(), 1);
  Tick(dialog);
  EXPECT_EQ(dialog.ActivityIcon(), 0) << "301 quiet ticks";

  static_cast<QPushButton*>(dialog.GetDlgItem(corlettegui::IDC_RESET))->click();
  // The click alone leaves the texts as they were; the labels follow on this refresh.
  Tick(dialog);
  EXPECT_EQ(Text(dialog, corlettegui::IDC_RECEIVED), "0");
  EXPECT_EQ(Text(dialog, corlettegui::IDC_ERRORS), "0");
  // Padded now, unlike the template's "0.00%", because Percent wrote it.
  EXPECT_EQ(Text(dialog, corlettegui::IDC_ERROR_RATE), "  0.00%");
  // A reset clears the counters but not the bytes waiting in the ring, so the fill stays at 25%.
  EXPECT_EQ(Text(dialog, corlettegui::IDC_UNPROCESSED), " 25.00%");
}

TEST_F(QualityDialog, ModalFromTheServiceInEachLanguage) {
  struct Case {
    platform::Language language;
    const char* title;
    const char* close;
  };
  const Case cases[] = {
      {platform::Language::English, "Communication Quality", "&Close"},
      {platform::Language::TraditionalChinese, "通訊品質", "關閉(&C)"},
      {platform::Language::SimplifiedChinese, "通讯质量", "关闭(&C)"},
  };
  for (const Case& c : cases) {
    // Must come before the dialog is made, since the template picks its texts while building.
    platform::SetActiveLanguage(c.language);
    // Copies taken inside the callback, because the dialog no longer exists when the expectations
    // run.
    std::string title, close;
    // Has to be queued first: qzfmShowQualityDB blocks until the dialog closes. The callback runs
    // inside the modal event loop, reads the texts and clicks the button that ends it.
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      title = dialog->windowTitle().toStdString();
      // Looked up by id, since the caption differs from language to language.
      auto* button = static_cast<QPushButton*>(platform::FindDlgItem(dialog, platform::IDOK));
      close = button->text().toStdString();
      button->click();
    });
    qzfmShowQualityDB();
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(close, c.close);
  }
}

}  // namespace
