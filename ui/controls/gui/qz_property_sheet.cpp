/*
 * Extends the pages and the sheet with hooks, help flags and extra buttons. Pages pass activation
 * and wizard steps on to the sheet's handlers, and in wizard mode each activation works out the
 * buttons afresh from the page's position. In custom button mode AddButton only queues entries in
 * m_listButtons; OnInitDialog later turns them into widgets and places them after OK and Cancel.
 * The mode and its buttons must therefore be set before the sheet is shown.
 */
#include "larkwin/qz_property_sheet.h"

#include <QPushButton>
#include <cstring>

#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/widget_window.h"

namespace {

// At most 255 bytes of the text, ending before a character that would not fit.
void CopyCaption(const std::string& text, char (&out)[256]) {
  std::size_t length = std::min(text.size(), sizeof out - 1);
  // Bytes of the form 10xxxxxx continue a UTF-8 character. If a three-byte character starts at
  // byte 254 of a longer text, the cut moves from 255 back to 254 and drops it whole.
  if (length < text.size())
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

std::string LoadCaption(unsigned id, platform::ModuleHandle module) {
  if (module == nullptr) return platform::CurrentResourceModule()->LoadString(id);
  // The given module is current only until this function returns, so other lookups are not
  // affected.
  const platform::ScopedResourceModule own(module);
  return platform::CurrentResourceModule()->LoadString(id);
}

}  // namespace

CQZPropertyPage::CQZPropertyPage(unsigned templateId, unsigned captionId, platform::ModuleHandle module)
    : CPropertyPage(templateId, captionId, module) {
  SetHelpMode(FALSE);
  AdjustInstance(module);
}

CQZPropertyPage::CQZPropertyPage(const char* templateName, unsigned captionId, platform::ModuleHandle module)
    : CPropertyPage(templateName, captionId, module) {
  SetHelpMode(FALSE);
  AdjustInstance(module);
}

CQZPropertyPage::CQZPropertyPage(platform::ModuleHandle module) : CPropertyPage("", 0, module) {
  SetHelpMode(FALSE);
  AdjustInstance(module);
}

CQZPropertyPage::~CQZPropertyPage() = default;

// With null, the module that the base constructor chose stays in place.
void CQZPropertyPage::AdjustInstance(platform::ModuleHandle module) {
  if (module != nullptr) SetResourceModule(module);
}

void CQZPropertyPage::SetHelpMode(BOOL help) {
  if (help)
    m_psp.dwFlags |= PSP_HASHELP;
  else
    m_psp.dwFlags &= ~PSP_HASHELP;
}

// Null when the page is in no sheet or in one of another class, so callers must check.
CQZPropertySheet* CQZPropertyPage::GetParentSheet() const { return dynamic_cast<CQZPropertySheet*>(GetSheet()); }

// m_bModified is stored before OnPageChanged runs, so a handler in the sheet can already read the
// new state.
void CQZPropertyPage::SetModified(BOOL modified) {
  m_bModified = modified;
  CQZPropertySheet* sheet = GetParentSheet();
  if (sheet != nullptr) sheet->OnPageChanged();
  if (sheet == nullptr || !sheet->GetCustomButtonMode()) CPropertyPage::SetModified(TRUE);
}

BOOL CQZPropertyPage::OnSetActive() {
  const BOOL result = CPropertyPage::OnSetActive();
  if (CQZPropertySheet* sheet = GetParentSheet()) sheet->OnSetActive();
  return result;
}

// The sheet's handler runs before the move, while this page is still active, and does not affect
// the result. The base returns 0, which makes GoTo take the neighbouring page.
platform::LRESULT CQZPropertyPage::OnWizardBack() {
  const platform::LRESULT result = CPropertyPage::OnWizardBack();
  if (CQZPropertySheet* sheet = GetParentSheet()) sheet->OnWizardBack();
  return result;
}

platform::LRESULT CQZPropertyPage::OnWizardNext() {
  const platform::LRESULT result = CPropertyPage::OnWizardNext();
  if (CQZPropertySheet* sheet = GetParentSheet()) sheet->OnWizardNext();
  return result;
}

// The result goes back to OnCommand, which ends the dialog if it is not FALSE; the sheet's handler
// runs before that.
BOOL CQZPropertyPage::OnWizardFinish() {
  const BOOL result = CPropertyPage::OnWizardFinish();
  if (CQZPropertySheet* sheet = GetParentSheet()) sheet->OnWizardFinish();
  return result;
}

CQZPropertySheet::CQZPropertySheet(unsigned captionId, QWidget* parent, unsigned selectPage,
                                   platform::ModuleHandle module)
    : CPropertySheet(std::string(), parent, selectPage, module) {
  SetHelpMode(FALSE);
  SetTitle(LoadCaption(captionId, module));
}

CQZPropertySheet::CQZPropertySheet(const std::string& caption, QWidget* parent, unsigned selectPage)
    : CPropertySheet(caption, parent, selectPage) {
  SetHelpMode(FALSE);
}

CQZPropertySheet::~CQZPropertySheet() = default;

// A wizard refuses custom buttons. BuildSheet reads PSH_NOAPPLYNOW once when it sets up Apply, so
// a later change of mode does not show or hide that button.
void CQZPropertySheet::SetCustomButtonMode(BOOL custom) {
  if (custom && IsWizardMode()) return;
  m_bCustomButtons = custom;
  if (custom)
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
  else
    m_psh.dwFlags &= ~PSH_NOAPPLYNOW;
}

// FALSE means that custom mode is off or that the caption is empty; nothing is queued then. An
// entry added after OnInitDialog gets no widget.
BOOL CQZPropertySheet::AddButton(unsigned id, unsigned captionId) {
  if (!m_bCustomButtons) return FALSE;
  std::unique_ptr<CButtonInfo> info = NewButtonInfo(id, captionId);
  if (!info) return FALSE;
  m_listButtons.push_back(std::move(info));
  return TRUE;
}

std::unique_ptr<CQZPropertySheet::CButtonInfo> CQZPropertySheet::NewButtonInfo(unsigned id, unsigned captionId) {
  const std::string caption = platform::CurrentResourceModule()->LoadString(captionId);
  if (caption.empty()) return nullptr;
  auto info = std::make_unique<CButtonInfo>();
  info->nID = id;
  CopyCaption(caption, info->szText);
  // The handle stays 0 until CreateButtons has made the widget.
  info->hButton = 0;
  return info;
}

void CQZPropertySheet::OnPageChanged() {}
void CQZPropertySheet::OnWizardBack() {}
void CQZPropertySheet::OnWizardNext() {}
void CQZPropertySheet::OnWizardFinish() {}

void CQZPropertySheet::OnSetActive() {
  if (IsWizardMode()) CheckWizardButtons();
}

// Of three pages, the first gets Next, the second Back and Next, and the last Back and Finish. A
// single page is first and last at once and gets Finish alone. The flags come back through
// DefWindowProc to SetWizardButtons.
void CQZPropertySheet::CheckWizardButtons() {
  const int active = GetActiveIndex();
  const int last = GetPageCount() - 1;
  platform::DWORD flags = 0;
  if (active == last)
    flags = active > 0 ? PSWIZB_BACK | PSWIZB_FINISH : PSWIZB_FINISH;
  else
    flags = active > 0 ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_NEXT;
  // After the activation in progress, which may set buttons of its own.
  platform::PostMessage(GetSafeHwnd(), PSM_SETWIZBUTTONS, 0, static_cast<platform::LPARAM>(flags));
}

// The flag enables Help on every page, while a page's own flag does so for that page only.
// BuildSheet decides whether the button is visible, so set it before then.
void CQZPropertySheet::SetHelpMode(BOOL help) {
  if (help)
    m_psh.dwFlags |= PSH_HASHELP;
  else
    m_psh.dwFlags &= ~PSH_HASHELP;
}

BOOL CQZPropertySheet::OnInitDialog() {
  const BOOL result = CPropertySheet::OnInitDialog();
  // The base has placed OK and Cancel by now. CreateButtons must come first, since the other steps
  // find the widgets through the handles it stores.
  if (m_bCustomButtons) {
    CreateButtons();
    LayoutButtons();
    SetButtonFont();
    SetButtonZOrder();
  }
  return result;
}

BOOL CQZPropertySheet::CreateButtons() {
  for (const std::unique_ptr<CButtonInfo>& info : m_listButtons) {
    auto* button = new QPushButton(QString::fromUtf8(info->szText), this);
    // In a dialog, a push button with autoDefault takes over as default when it gets the focus;
    // without it, Enter does not start to press a custom button that way.
    button->setAutoDefault(false);
    button->setGeometry(0, 0, 0, 0);
    const int id = static_cast<int>(info->nID);
    platform::SetDlgCtrlID(button, id);
    ReportClicks(button, id);
    button->show();
    info->hButton = platform::HandleOf(button);
  }
  return TRUE;
}

// Takes the gap and the width from OK and Cancel as already laid out, then sets the whole row
// again at the right edge of the frame.
void CQZPropertySheet::LayoutButtons() {
  QWidget* ok = GetDlgItem(platform::IDOK);
  QWidget* cancel = GetDlgItem(platform::IDCANCEL);
  if (ok == nullptr || cancel == nullptr) return;
  const QRect okRect = ok->geometry();
  const QRect cancelRect = cancel->geometry();
  QWidget* frame = GetTabFrame();
  const int gap = cancelRect.x() - (okRect.x() + okRect.width());
  const int width = cancelRect.width();
  const int count = static_cast<int>(m_listButtons.size());
  // Counts OK and Cancel too: two custom buttons with width 75 and gap 6 need 3 * 6 + 4 * 75 =
  // 318.
  const int total = (count + 1) * gap + (count + 2) * width;
  if (total > frame->width()) {
    const int missing = total - frame->width();
    frame->resize(total, frame->height());
    // The sheet widens by as much as the frame did, so the right margin stays the same.
    setFixedSize(this->width() + missing, height());
  }
  const int x0 = frame->x() + frame->width() - total;
  ok->move(x0, okRect.y());
  cancel->move(x0 + gap + width, cancelRect.y());
  for (int k = 0; k < count; ++k) {
    QWidget* button = platform::WidgetFromHandle(m_listButtons[static_cast<std::size_t>(k)]->hButton);
    // Places 0 and 1 belong to OK and Cancel, so with these sizes the first custom button starts
    // at x0 + 162.
    if (button != nullptr) button->setGeometry(x0 + (k + 2) * (gap + width), cancelRect.y(), width, cancelRect.height());
  }
}

void CQZPropertySheet::SetButtonFont() {
  for (const std::unique_ptr<CButtonInfo>& info : m_listButtons)
    if (QWidget* button = platform::WidgetFromHandle(info->hButton)) {
      button->setFont(font());
      button->update();
    }
}

// Chains the buttons behind Cancel in list order, so that Tab goes from Cancel to the first one
// and on to the next.
void CQZPropertySheet::SetButtonZOrder() {
  QWidget* previous = GetDlgItem(platform::IDCANCEL);
  for (const std::unique_ptr<CButtonInfo>& info : m_listButtons)
    if (QWidget* button = platform::WidgetFromHandle(info->hButton)) {
      if (previous != nullptr) {
        button->stackUnder(previous);
        QWidget::setTabOrder(previous, button);
      }
      previous = button;
    }
}
