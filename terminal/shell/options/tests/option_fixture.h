/*
 * Common ground for the option tests. SetUp points the process-wide state (language, settings
 * file, board font, last page) at known values and fills m_page; Open then shows a sheet on a
 * fresh copy of it. The helpers press real buttons and let pending events run before they report,
 * so a test can check results straight after a call. Edits land in m_copy, which leaves m_page as
 * the reference to compare with.
 */
#pragma once

// The Options sheet on a page of one quote pane, with the settings file, the
// symbol-list file and a running store of a few quotes in a temporary folder.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "bedrin/font_manager.h"
#include "larkwin/ui32.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "platform/window_messages.h"
#include "qelshelltest/running_store.h"
#include "qztest/modal_steps.h"
#include "qelboardcore/page_data.h"
#include "qeloptions/option_pages.h"
#include "qeloptions/option_resources.h"
#include "qeloptions/option_sheet.h"
#include "qelshellcore/settings.h"
#include "qelshellcore/symbol_index.h"
#include "qelshellcore/user_files.h"
#include "tessary/tessary.h"

namespace optiontest {

using storetest::Fill;

using qztest::OnNextModal;
inline void Settle() { qztest::RunPending(); }

// Checks only that the picture could be saved; how it looks is left to a person. The same name
// overwrites the picture of the last run.
inline void Grab(QWidget* widget, const std::string& name) {
  Settle();
  const QImage image = widget->grab().toImage();
  const QString path = QDir::temp().filePath(QString::fromStdString("qeloptions_" + name + ".png"));
  EXPECT_TRUE(image.save(path)) << path.toStdString();
}

// The board view's side: its fonts and the colours it was asked to show.
class TestHost : public qel::COptionHost {
 public:
  TestHost() { m_fonts.Init(); }
  CQZFontManager* GetFontManager() override { return &m_fonts; }
  void PreviewColors(const qel::CColorSet& colours) override {
    // Logs a preview as true and a restore as false, so on, off, on reads as {true, false, true}.
    m_previews.push_back(true);
    m_shown = colours;
  }
  void RestoreColors() override { m_previews.push_back(false); }

  CQZFontManager m_fonts;
  std::vector<bool> m_previews;
  qel::CColorSet m_shown;
};

// Each test starts with one quote pane of three columns and two symbols, complete connection data
// and the Connect page as start page.
class OptionSheetTest : public storetest::RunningStore {
 protected:
  void SetUp() override {
    platform::SetActiveLanguage(platform::Language::English);
    ui32InitSwatchel32(nullptr);
    qel::OptionResources();
    storetest::RunningStore::SetUp();
    AddExchange("HKSE");
    AddQuote("0005", "HKSE", 2, "5");
    AddQuote("0011", "HKSE", 2, "11");
    AddQuote("0700", "HKSE", 2, "700");
    ASSERT_TRUE(::GetSymbolListFile().Open((m_folder / "SList").c_str()));
    qel::SetProfileFile((m_folder / "Qel.ini").string());
    qel::WriteProfileString(qel::settings::kCommodityFtpSection, qel::settings::kHostKey, "ftp.one");
    // The last page outlives any one sheet, so without this a test would start on the page the
    // previous one left.
    qel::COptionSheet::LastActivePage() = 0;
    // Saved before the next lines overwrite the shared board font; TearDown puts it back.
    m_savedFont = qel::BoardFont();
    std::strcpy(qel::BoardFont().face, "DejaVu Sans");
    qel::BoardFont().points = 12;
    qel::BoardFont().style = 0;

    std::strcpy(m_page.m_hostName, "feed.one");
    m_page.SetHostName2("feed.two");
    std::strcpy(m_page.m_userId, "trader");
    m_page.SetPassword("secret");
    m_page.m_lineSpacing = 2;
    auto pane = std::make_unique<qel::CPaneData>();
    pane->m_mode = qel::kQuoteMode;
    pane->m_quoteData.m_columns.RemoveAll();
    pane->m_quoteData.m_symbols.RemoveAll();
    // Each pair is a field number and a width. Tests rely on both the order and the mix of set
    // widths and 0.
    pane->m_quoteData.m_columns.Add({2, 40});   // Symbol ID
    pane->m_quoteData.m_columns.Add({3, 0});    // Last
    pane->m_quoteData.m_columns.Add({15, 55});  // Change
    pane->m_quoteData.m_symbols.Add("0005");
    pane->m_quoteData.m_symbols.Add("0011");
    ASSERT_TRUE(m_page.InsertPane(-1, std::move(pane)));
  }
  void TearDown() override {
    // The sheet goes first, while the page copy, the host and the files it works with still exist.
    m_sheet.reset();
    qel::BoardFont() = m_savedFont;
    ::GetSymbolListFile().Close();
    qel::SetProfileFile({});
    storetest::RunningStore::TearDown();
    qel::GetSymbolIndex().Reload();
    platform::SetActiveLanguage(std::nullopt);
  }

  // A modeless sheet on the page copy, open on its start page.
  qel::COptionSheet& Open() {
    // Copies m_page anew on each call, so edits made in an earlier sheet are gone, while changes a
    // test makes to m_page itself show up.
    m_copy = std::make_unique<qel::CPageData>(m_page);
    m_sheet = std::make_unique<qel::COptionSheet>(qel::kStrOptionCaption, nullptr, m_copy.get(), &m_host);
    EXPECT_TRUE(m_sheet->Create());
    Settle();
    return *m_sheet;
  }
  // The control of the active page.
  QWidget* Item(int id) const { return m_sheet->GetActivePage()->GetDlgItem(id); }
  // A page may refuse to be left, so both the answer and the page actually showing are checked.
  bool Go(int page) {
    const bool moved = m_sheet->SetActivePage(page);
    Settle();
    return moved && m_sheet->GetActiveIndex() == page;
  }
  // OK pressed: true when the sheet ended with it.
  bool PressOk() {
    static_cast<QPushButton*>(m_sheet->GetDlgItem(platform::IDOK))->click();
    Settle();
    // A refused OK leaves the sheet visible and without the IDOK result, which gives false here.
    return m_sheet->result() == platform::IDOK && !m_sheet->isVisible();
  }
  void PressCancel() {
    static_cast<QPushButton*>(m_sheet->GetDlgItem(platform::IDCANCEL))->click();
    Settle();
  }
  // Returns the whole file as text, so that a test can compare it before and after and notice any
  // write.
  std::string Ini() const {
    std::ifstream in(m_folder / "Qel.ini");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& shown : m_messages.Messages()) texts.push_back(shown.text);
    return texts;
  }

  platform::MessageBoxRecorder m_messages;
  TestHost m_host;
  qel::CPageData m_page;
  // Declared before m_sheet so that it is destroyed after it: the sheet holds a bare pointer to
  // this copy.
  std::unique_ptr<qel::CPageData> m_copy;
  std::unique_ptr<qel::COptionSheet> m_sheet;
  QZFontParam m_savedFont{};
};

}  // namespace optiontest
