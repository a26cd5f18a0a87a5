/*
 * Exercises CQZDllDialog, a dialog built from a template that a resource module registers in code.
 * The tests register a builder under a module and a name, show the dialog with DoModal or Create,
 * press its buttons through the control ids the builder set, and check the result and the module
 * the template came from. Registrations are kept outside the dialogs, so the tests take theirs out
 * again. The later tests cover the exchange between a field and a member, and the listing of
 * registered names.
 */
#include <algorithm>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "larkwin/dll_dialog.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"

namespace {

constexpr int kTemplate = 4711;

// A library's resources holding one dialog.
class LibraryDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // The builder is handed an empty dialog and the module the template was found in. The ids it
    // sets are how the tests find the controls later.
    const auto build = [this](QDialog& dialog, platform::ModuleHandle module) {
      m_builtFrom = module;
      auto* layout = new QVBoxLayout(&dialog);
      auto* label = new QLabel("from the library", &dialog);
      platform::SetDlgCtrlID(label, 100);
      auto* ok = new QPushButton("OK", &dialog);
      platform::SetDlgCtrlID(ok, platform::IDOK);
      layout->addWidget(label);
      layout->addWidget(ok);
    };
    // The builder holds this fixture's address, so the registration must not outlive the fixture;
    // TearDown removes it under the same module and name.
    larkwin::RegisterDialogTemplate(&m_library, larkwin::IntResourceName(kTemplate), {build});
  }
  void TearDown() override { larkwin::UnregisterDialogTemplate(&m_library, larkwin::IntResourceName(kTemplate)); }

  platform::ResourceModule m_library{"Library"};
  platform::ModuleHandle m_builtFrom = nullptr;
};

TEST_F(LibraryDialog, ModalFromTheLibraryWhileTheProgramIsCurrent) {
  ASSERT_EQ(platform::CurrentResourceModule(), &platform::ProgramModule());
  CQZDllDialog dialog(&m_library, kTemplate, nullptr);
  platform::ModuleHandle currentWhileRunning = nullptr;
  std::string label;
  // Queued before DoModal, so it fires inside the modal loop, where the running dialog can be
  // observed. Its click on OK also ends that loop; without it DoModal would not return.
  QTimer::singleShot(0, [&] {
    currentWhileRunning = platform::CurrentResourceModule();
    label = platform::GetItemText(dialog.GetDlgItem(100));
    static_cast<QPushButton*>(platform::FindDlgItem(&dialog, platform::IDOK))->click();
  });
  EXPECT_EQ(dialog.DoModal(), platform::IDOK);
  EXPECT_EQ(m_builtFrom, &m_library);
  EXPECT_EQ(currentWhileRunning, &platform::ProgramModule()) << "the caller's resources while it runs";
  EXPECT_EQ(label, "from the library");
  EXPECT_EQ(dialog.GetTemplateModule(), &m_library);
  EXPECT_EQ(dialog.DoModal(), -1) << "the template is gone after a showing";
}

// Ends from its initialisation.
class SelfEndingDialog : public CQZDllDialog {
 public:
  using CQZDllDialog::CQZDllDialog;

 protected:
  BOOL OnInitDialog() override {
    // This comes before DoModal has entered its loop, so the result has to be remembered and the
    // loop skipped.
    EndDialog(platform::IDCANCEL);
    return TRUE;
  }
};

TEST_F(LibraryDialog, EndedInItsInitialisationItReturnsWithoutALoop) {
  SelfEndingDialog dialog(&m_library, kTemplate, nullptr);
  bool loopRan = false;
  // A zero timer fires as soon as events are processed, which makes it a probe for a loop having
  // run.
  QTimer::singleShot(0, [&] { loopRan = true; });
  EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
  EXPECT_FALSE(loopRan);
  EXPECT_FALSE(dialog.isVisible());
  // Lets the pending timer fire. That shows the probe works, and it uses up the callback while
  // loopRan, which it holds by reference, still exists.
  QApplication::processEvents();
  EXPECT_TRUE(loopRan);
}

TEST_F(LibraryDialog, MissingTemplate) {
  CQZDllDialog modal(&m_library, kTemplate + 1, nullptr);
  EXPECT_EQ(modal.DoModal(), -1);
  CQZDllDialog modeless(&m_library);
  EXPECT_EQ(modeless.Create("NoSuchDialog", nullptr), FALSE);
  // A failed lookup must leave the current resource module as it was.
  EXPECT_EQ(platform::CurrentResourceModule(), &platform::ProgramModule());
}

TEST_F(LibraryDialog, CreateByIdIsCreateByIntegerName) {
  CQZDllDialog byId(&m_library);
  CQZDllDialog byName(&m_library);
  ASSERT_EQ(byId.Create(static_cast<unsigned>(kTemplate), nullptr), TRUE);
  // Spells out "#4711", the text form of the integer name that the call above passes as a number.
  ASSERT_EQ(byName.Create(("#" + std::to_string(kTemplate)).c_str(), nullptr), TRUE);
  EXPECT_TRUE(byId.isVisible());
  EXPECT_EQ(platform::GetItemText(byId.GetDlgItem(100)), platform::GetItemText(byName.GetDlgItem(100)));
  EXPECT_EQ(byName.GetTemplateModule(), &m_library);
  // The button ends it through the dialog's own message.
  static_cast<QPushButton*>(platform::FindDlgItem(&byId, platform::IDOK))->click();
  // Ending a modeless dialog hides it but keeps the object, so its result can still be read.
  EXPECT_FALSE(byId.isVisible());
  EXPECT_EQ(byId.result(), platform::IDOK);
}

TEST_F(LibraryDialog, ProgramResourcesAreTheLastPlaceLooked) {
  // A null module registers with the program. The dialog belongs to the library, finds no
  // "ProgramOnly" there and falls back, which GetTemplateModule then shows.
  larkwin::RegisterDialogTemplate(nullptr, "ProgramOnly", {[](QDialog& dialog, platform::ModuleHandle) {
    platform::SetDlgCtrlID(new QLabel("program", &dialog), 7);
  }});
  CQZDllDialog dialog(&m_library);
  EXPECT_EQ(dialog.Create("ProgramOnly", nullptr), TRUE);
  EXPECT_EQ(dialog.GetTemplateModule(), &platform::ProgramModule());
  larkwin::UnregisterDialogTemplate(nullptr, "ProgramOnly");
}

}  // namespace

namespace {

constexpr int kFieldId = 100;

// A dialog of one number field, exchanged with a member.
class NumberDialog : public CQZDllDialog {
 public:
  using CQZDllDialog::CQZDllDialog;
  int m_number = 5;

 protected:
  // Serves both directions: on creation it copies 5 into the field, on OK it reads the field back.
  // The read has to precede the range check, which tests the member, so a typed 10 is stored first
  // and refused afterwards.
  void DoDataExchange(platform::CDataExchange* pDX) override {
    platform::DDX_Text(pDX, kFieldId, m_number);
    platform::DDV_MinMaxInt(pDX, m_number, 1, 9);
  }
};

TEST(DllDialogExchange, ShownOnInitAndReadOnOk) {
  // The expected message is English text, so the language is fixed here and given back with
  // nullopt at the end.
  platform::SetActiveLanguage(platform::Language::English);
  platform::ResourceModule library("Library");
  larkwin::RegisterDialogTemplate(&library, "Number", {[](QDialog& dialog, platform::ModuleHandle) {
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QLineEdit(&dialog);
    platform::SetDlgCtrlID(edit, kFieldId);
    layout->addWidget(edit);
    auto* ok = new QPushButton("OK", &dialog);
    platform::SetDlgCtrlID(ok, platform::IDOK);
    layout->addWidget(ok);
  }});
  platform::MessageBoxRecorder messages;
  NumberDialog dialog(&library);
  ASSERT_TRUE(dialog.Create("Number", nullptr));
  auto* edit = static_cast<QLineEdit*>(dialog.GetDlgItem(kFieldId));
  EXPECT_EQ(edit->text(), "5");
  auto* ok = static_cast<QPushButton*>(dialog.GetDlgItem(platform::IDOK));
  edit->setText("10");
  ok->click();
  EXPECT_TRUE(dialog.isVisible()) << "a refused value keeps the dialog";
  EXPECT_EQ(dialog.focusWidget(), edit);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, "Please enter an integer between 1 and 9.");
  EXPECT_EQ(dialog.m_number, 10) << "the value read before the range check stays read";
  // Spaces round the number are accepted: " 7 " is read as 7, which lies within 1 to 9.
  edit->setText(" 7 ");
  ok->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), platform::IDOK);
  EXPECT_EQ(dialog.m_number, 7);
  larkwin::UnregisterDialogTemplate(&library, "Number");
  platform::SetActiveLanguage(std::nullopt);
}

TEST(DialogTemplates, EveryRegisteredNameIsListedOnceWhateverItsModule) {
  platform::ResourceModule library("ListedTemplates");
  // Empty templates will do, since no dialog is built from them. "#3301" is registered under the
  // program and under the library to show that equal names are merged in the list.
  larkwin::RegisterDialogTemplate(nullptr, larkwin::IntResourceName(3301), {});
  larkwin::RegisterDialogTemplate(&library, larkwin::IntResourceName(3301), {});
  larkwin::RegisterDialogTemplate(&library, "NAMED", {});
  const std::vector<std::string> names = larkwin::RegisteredDialogTemplateNames();
  // Counts by name instead of checking the list's length, because other registrations may be
  // listed too.
  EXPECT_EQ(std::count(names.begin(), names.end(), "#3301"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "NAMED"), 1);
  larkwin::UnregisterDialogTemplate(nullptr, larkwin::IntResourceName(3301));
  larkwin::UnregisterDialogTemplate(&library, larkwin::IntResourceName(3301));
  larkwin::UnregisterDialogTemplate(&library, "NAMED");
  const std::vector<std::string> after = larkwin::RegisteredDialogTemplateNames();
  EXPECT_EQ(std::count(after.begin(), after.end(), "#3301"), 0);
}

}  // namespace
