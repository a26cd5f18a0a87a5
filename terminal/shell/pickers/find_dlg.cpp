/*
 * Lets the user pick a category and then a name within it, and sends the chosen code to the parent
 * window. DoDataExchange builds the category box on first use, fills it and applies any preset
 * code; from then on a change of category refills the names through FillNames. Codes are padded to
 * 4 characters before they are looked up or compared.
 */
#include "qelpickers/find_dlg.h"

#include <QLabel>
#include <QSignalBlocker>
#include <cstring>
#include <optional>
#include <string>

#include "platform/dialog_items.h"
#include "platform/widget_window.h"
#include "platform/window_messages.h"
#include "qelpickers/picker_resources.h"
#include "qelpickers/symbol_combo_box.h"
#include "tessary/tessary.h"
#include "wait_cursor.h"

namespace qel {

namespace {

// The order here is the order of the entries, and the first entry is the one selected at the
// start.
constexpr const char* kPageGroups[] = {"HKSE", "HKBK", "HKJC"};
constexpr const char* kExchanges[] = {"HKSE", "frex"};

// The code blank-padded to 4 characters, as the store keys it.
std::string Padded(const char* code) {
  // "AB" becomes "AB" and two blanks; anything beyond 4 characters is cut off.
  std::string padded(code, strnlen(code, 4));
  padded.resize(4, ' ');
  return padded;
}

bool Holds(const std::optional<std::string>& codes, const std::string& code) {
  if (!codes) return false;
  // Steps by whole codes so that a match cannot straddle two of them: "ABCDEFGH" holds "ABCD" and
  // "EFGH" but not "CDEF".
  for (std::size_t at = 0; at + 4 <= codes->size(); at += 4)
    if (codes->compare(at, 4, code) == 0) return true;
  return false;
}

}  // namespace

CFindDlg::CFindDlg(QWidget* parent) : CQZDllDialog(PickerResources(), IDD_FIND, parent) {}

CFindDlg::~CFindDlg() {
  if (m_category) m_category->clear();
}

bool CFindDlg::IsKnown(const char* code) const {
  const std::string padded = Padded(code);
  return m_bPagesMode ? TessaryGetPageSymbol(padded.c_str()) != nullptr
                      : TessaryGetQuoteSymbol(padded.c_str()) != nullptr;
}

BOOL CFindDlg::OnInitDialog() {
  CQZDllDialog::OnInitDialog();
  // Connected after the base call because the box is created in DoDataExchange; the test covers
  // the case where it does not exist yet.
  if (m_category) connect(m_category.get(), &QComboBox::currentIndexChanged, this, [this] { FillNames(); });
  return TRUE;
}

void CFindDlg::DoDataExchange(platform::CDataExchange* pDX) {
  // Nothing is read back here; OnOK takes the code from the name box itself.
  if (pDX->m_bSaveAndValidate) return;
  // The box is made once, in the kind m_bPagesMode asks for at that time; later exchanges only
  // refill it. It has both a Qt parent and a unique_ptr: the member is destroyed first and then
  // leaves the parent's child list, so it is deleted once.
  if (!m_category) {
    QWidget* placeholder = GetDlgItem(IDC_SYMBOL_CATEGORY);
    if (m_bPagesMode)
      m_category = std::make_unique<CPageGroupComboBox>(this);
    else
      m_category = std::make_unique<CExchangeComboBox>(this);
    // The new box takes over the placeholder's position, label buddies and tab place, which must
    // be read before the placeholder is deleted.
    if (placeholder != nullptr) {
      m_category->setGeometry(placeholder->geometry());
      for (QLabel* label : findChildren<QLabel*>())
        if (label->buddy() == placeholder) label->setBuddy(m_category.get());
      setTabOrder(placeholder, m_category.get());
      delete placeholder;
    }
    platform::SetDlgCtrlID(m_category.get(), IDC_SYMBOL_CATEGORY);
    m_category->show();
  }
  m_name = dynamic_cast<CSymbolComboBox*>(GetDlgItem(IDC_SYMBOL_NAME));
  if (m_name == nullptr) return;
  m_name->setFont(m_category->font());
  m_name->setFixedHeight(m_category->height());
  // Filling and choosing the first entry would each signal a change; blocked, the names are loaded
  // just once by the FillNames call below.
  const QSignalBlocker quiet(m_category.get());
  m_name->clear();
  if (m_bPagesMode)
    m_category->Fill(static_cast<int>(std::size(kPageGroups)), kPageGroups);
  else
    m_category->Fill(static_cast<int>(std::size(kExchanges)), kExchanges);
  m_category->setCurrentIndex(m_category->count() > 0 ? 0 : -1);
  FillNames();
  if (m_szCode[0] != '\0') SelectPreset();
}

void CFindDlg::FillNames() {
  if (m_name == nullptr || !m_category) return;
  const QSignalBlocker quiet(m_name);
  m_name->clear();
  const int index = m_category->currentIndex();
  if (index < 0) return;
  const WaitCursor wait;
  if (const std::optional<std::string> codes = m_category->GetCodes(index)) {
    for (std::size_t at = 0; at + 4 <= codes->size(); at += 4) {
      const std::string code = codes->substr(at, 4);
      // Codes the store has no record for are left out of the names.
      if (IsKnown(code.c_str())) m_name->AddSymbol(code.c_str());
    }
  }
  m_name->setCurrentIndex(m_name->count() > 0 ? 0 : -1);
}

void CFindDlg::SelectPreset() {
  if (!IsKnown(m_szCode)) return;
  const std::string code = Padded(m_szCode);
  const auto select = [this, &code] {
    const int item = m_name->FindSymbol(code.c_str());
    if (item >= 0) m_name->setCurrentIndex(item);
  };
  const int selected = m_category->currentIndex();
  // The current category is tried first, as its names are already loaded and need no refill.
  if (selected >= 0 && Holds(m_category->GetCodes(selected), code)) {
    select();
    return;
  }
  for (int index = 0; index < m_category->count(); ++index) {
    if (index == selected || !Holds(m_category->GetCodes(index), code)) continue;
    {
      // The signal is blocked so that FillNames runs once, by the direct call, which must come
      // before select() because that searches the names now in the box.
      const QSignalBlocker quiet(m_category.get());
      m_category->setCurrentIndex(index);
    }
    FillNames();
    select();
    return;
  }
}

// The base OnOK is not called, so the dialog is not closed from here. Without a valid choice the
// code becomes four blanks, and a code the store does not know is emptied, so nothing is sent.
void CFindDlg::OnOK() {
  char code[4];
  if (m_name == nullptr || !m_name->GetCodeAt(-1, code)) std::memset(code, ' ', sizeof code);
  std::memcpy(m_szCode, code, 4);
  m_szCode[4] = '\0';
  if (!IsKnown(m_szCode)) m_szCode[0] = '\0';
  // The opener reads the code while the message is being handled.
  if (m_szCode[0] != '\0' && parentWidget() != nullptr)
    platform::SendMessage(platform::HandleOf(parentWidget()), WM_SYMBOLFOUND, 0, 0);
}

}  // namespace qel
