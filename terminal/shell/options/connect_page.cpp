/*
 * Gives the option pages their common base and implements the page for feed hosts, symbol database
 * host, user name and password. OnInitDialog copies page data and settings into members, and
 * DoDataExchange moves them to and from the controls. A saving exchange validates everything
 * before it changes the page data; OnOK then puts the hosts into the settings file.
 */
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <cstring>

#include "cormist/da32.h"
#include "platform/data_exchange.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "qelshellcore/settings.h"
#include "qeloptions/option_pages.h"
#include "qeloptions/option_resources.h"
#include "qeloptions/option_sheet.h"

using namespace platform;

namespace qel {

namespace {

// Clearing the whole field first leaves no rest of a longer old value; text beyond N - 1 bytes is
// cut, so a terminator remains.
template <std::size_t N>
void CopyField(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// Hosts go into the settings file and onto the wire: printable ASCII without
// blanks, 255 bytes at most. User id and password fill 16-byte fields.
void Restrict(QWidget* control, const char* pattern) {
  // The validator is a child of the edit control and is deleted with it.
  if (auto* edit = qobject_cast<QLineEdit*>(control))
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
}

}  // namespace

COptionPage::COptionPage(unsigned templateId, CPageData* page)
    : CQZPropertyPage(templateId, 0, OptionResources()), m_page(page) {}

COptionPage::~COptionPage() = default;

COptionSheet* COptionPage::GetOptionSheet() const { return dynamic_cast<COptionSheet*>(GetParentSheet()); }

// DoDataExchange has no return after a failed check, so it depends on Fail not coming back.
void COptionPage::FailWith(CDataExchange* pDX, unsigned messageId, int control) {
  da32ShowMessage(messageId, MB_OK | MB_ICONEXCLAMATION);
  pDX->PrepareEditCtrl(control);
  pDX->Fail();
}

// Filling the controls sets off the same notifications as the user's edits; m_filling keeps those
// from marking the page as changed.
void COptionPage::MarkModified() {
  if (!m_filling) SetModified(TRUE);
}

// The symbol database host is the settings file's until the page is made,
// so a sheet left on another page hands on the one in use.
CConnectPage::CConnectPage(CPageData* page)
    : COptionPage(IDD_CONNECT_PAGE, page), m_commodityFtpHost(ReadCommodityFtpHost()) {}

// The members must be filled before the base call at the end, so that an exchange run from there
// shows them.
BOOL CConnectPage::OnInitDialog() {
  m_hostName = m_page->m_hostName;
  char host2[CPageData::kHostNameSize];
  m_page->GetHostName2(host2);
  m_hostName2 = host2;
  m_userName = m_page->m_userId;
  m_password = m_page->GetPassword();
  m_commodityFtpHost = ReadCommodityFtpHost();
  for (int id : {IDC_HOST_NAME, IDC_HOST_NAME2, IDC_SYMBOL_DB_HOST}) Restrict(GetDlgItem(id), "[\\x21-\\x7E]{0,255}");
  for (int id : {IDC_USER_NAME, IDC_PASSWORD, IDC_CONFIRM_PASSWORD})
    Restrict(GetDlgItem(id), "[\\x20-\\x7E]{0,16}");
  return COptionPage::OnInitDialog();
}

void CConnectPage::DoDataExchange(CDataExchange* pDX) {
  // The confirmation starts equal to the password, so a user who touches neither passes the
  // comparison below.
  if (!pDX->m_bSaveAndValidate) m_confirmPassword = m_password;
  DDX_Text(pDX, IDC_HOST_NAME, m_hostName);
  DDX_Text(pDX, IDC_HOST_NAME2, m_hostName2);
  DDX_Text(pDX, IDC_SYMBOL_DB_HOST, m_commodityFtpHost);
  DDX_Text(pDX, IDC_USER_NAME, m_userName);
  DDV_MaxChars(pDX, m_userName, CPageData::kUserIdSize - 1);
  DDX_Text(pDX, IDC_PASSWORD, m_password);
  DDV_MaxChars(pDX, m_password, CPageData::kPasswordSize - 1);
  DDX_Text(pDX, IDC_CONFIRM_PASSWORD, m_confirmPassword);
  DDV_MaxChars(pDX, m_confirmPassword, CPageData::kPasswordSize - 1);
  if (!pDX->m_bSaveAndValidate) return;
  // The order decides which blank field is reported first. The second feed host is absent because
  // it may stay empty.
  const std::pair<const std::string*, int> required[] = {
      {&m_hostName, IDC_HOST_NAME}, {&m_userName, IDC_USER_NAME},
      {&m_commodityFtpHost, IDC_SYMBOL_DB_HOST}, {&m_password, IDC_PASSWORD}};
  for (const auto& [text, id] : required)
    if (text->empty()) FailWith(pDX, kMsgFieldBlank, id);
  if (m_password != m_confirmPassword) FailWith(pDX, kMsgPasswordMismatch, IDC_CONFIRM_PASSWORD);
  CopyField(m_page->m_hostName, m_hostName);
  m_page->SetHostName2(m_hostName2.c_str());
  CopyField(m_page->m_userId, m_userName);
  m_page->SetPassword(m_password.c_str());
}

// User name and password are not written here; the exchange has put them into the page data only.
void CConnectPage::OnOK() { WriteConnectionHosts(m_hostName, m_hostName2, m_commodityFtpHost); }

}  // namespace qel
