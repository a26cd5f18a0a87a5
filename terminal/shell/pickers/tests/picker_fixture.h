/*
 * Gives the picker tests their common ground. PickerStore builds the data before each test and
 * takes it down afterwards, while Settle and Grab help tests drive widgets and keep pictures of
 * them.
 */
#pragma once

// A running store of a few exchanges, quotes and one page group, and the
// symbol-list file, all in a temporary folder of the test's own.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "platform/string_table.h"
#include "platform/window_messages.h"
#include "qelshelltest/running_store.h"
#include "qztest/modal_steps.h"
#include "qelpickers/picker_resources.h"
#include "qelshellcore/symbol_index.h"
#include "qelshellcore/user_files.h"
#include "tessary/tessary.h"

namespace pickertest {

using storetest::Fill;

using qztest::OnNextModal;
inline void Settle() { qztest::RunPending(); }

// Shows the widget and runs pending events first, so the picture has the final layout. A later run
// with the same name overwrites the file.
inline void Grab(QWidget* widget, const std::string& name) {
  widget->show();
  Settle();
  const QImage image = widget->grab().toImage();
  const QString path = QDir::temp().filePath(QString::fromStdString("qelpickers_" + name + ".png"));
  EXPECT_TRUE(image.save(path)) << path.toStdString();
}

class PickerStore : public storetest::RunningStore {
 protected:
  // The base SetUp must come before the first AddExchange, as it starts the store. EMPT stays
  // without quotes on purpose of the lists, and "IBM " is padded to the four bytes of a code.
  void SetUp() override {
    platform::SetActiveLanguage(platform::Language::English);
    qel::PickerResources();
    storetest::RunningStore::SetUp();
    AddExchange("HKSE", "Hong Kong");
    AddExchange("frex", "Forex");
    AddExchange("NYSE", "New York");
    AddExchange("TKYO", "Tokyo");
    AddExchange("EMPT", "Empty");
    AddQuote("0005", "HKSE", 2, "5", "HSBC");
    AddQuote("0011", "HKSE", 2, "11", "Hang Seng Bank");
    AddQuote("abcd", "HKSE", 2, "abcd", "Lower");
    AddQuote("ABCD", "HKSE", 2, "ABCD", "Upper");
    AddQuote("IBM ", "NYSE", 2, "IBM", "Big Blue");
    AddQuote("7203", "TKYO", 2, "7203.T", "Motors");
    ASSERT_TRUE(GetSymbolListFile().Open((m_folder / "SList").c_str()));
  }
  void TearDown() override {
    // Closed before the base class takes down the store and folder; the index is reloaded last, so
    // it does not carry this test's symbols into the next.
    GetSymbolListFile().Close();
    storetest::RunningStore::TearDown();
    qel::GetSymbolIndex().Reload();
    platform::SetActiveLanguage(std::nullopt);
  }
  // The leading :: is needed, since the plain name would call this member again without end.
  static CSymbolListFile& GetSymbolListFile() { return ::GetSymbolListFile(); }

  platform::MessageBoxRecorder m_messages;
};

}  // namespace pickertest
