/*
 * Runs the Options sheet and reports what it changed. All five pages edit one CPageData that the
 * caller owns, while change bits gather in the sheet's m_changeMask. RunOptionSheet builds the
 * sheet, runs it modally and, only after OK, copies the mask, the hint flags and the symbol
 * database host out of it.
 */
#include "qeloptions/option_sheet.h"

#include "bedrin/font_manager.h"
#include "platform/message_box.h"
#include "qelboardcore/page_data.h"
#include "qeloptions/option_pages.h"
#include "qeloptions/option_resources.h"

namespace qel {

COptionHost::~COptionHost() = default;

COptionSheet::COptionSheet(unsigned captionId, QWidget* parentView, CPageData* page, COptionHost* host)
    : CQZPropertySheet(captionId, parentView, 0, OptionResources()),
      m_page(page),
      m_host(host),
      m_connect(std::make_unique<CConnectPage>(page)),
      m_fontColor(std::make_unique<CFontColorPage>(page)),
      m_indicators(std::make_unique<CTACombDlg>(page)),
      m_taParam(std::make_unique<CTAParamDlg>(page)),
      m_quotes(std::make_unique<CQuoteDlg>(page)) {
  // The order fixes each page's index and so its bit in the change mask, which OptionHintFlags
  // depends on.
  AddPage(m_connect.get());
  AddPage(m_fontColor.get());
  AddPage(m_indicators.get());
  AddPage(m_taParam.get());
  AddPage(m_quotes.get());
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  m_psh.dwFlags &= ~PSH_HASHELP;
  int start = LastActivePage();
  if (start < 0 || start >= GetPageCount()) start = 0;
  // Without the connection data nothing else can work: the Connect page first.
  if (page != nullptr && page->IsConnectInfoIncomplete()) start = 0;
  SetActivePage(start);
}

COptionSheet::~COptionSheet() = default;

int& COptionSheet::LastActivePage() {
  static int page = 0;
  return page;
}

CQZFontManager* COptionSheet::GetFontManager() {
  // The host's fonts win; without them the sheet makes one manager of its own on first need and
  // keeps it.
  if (m_host != nullptr)
    if (CQZFontManager* fonts = m_host->GetFontManager()) return fonts;
  if (!m_ownFonts) {
    m_ownFonts = std::make_unique<CQZFontManager>();
    m_ownFonts->Init();
  }
  return m_ownFonts.get();
}

std::string COptionSheet::GetCommodityFtpHost() const { return m_connect->m_commodityFtpHost; }

void COptionSheet::OnPageChanged() {
  const int active = GetActiveIndex();
  if (active >= 0 && active < static_cast<int>(kOptionPageCount)) m_changeMask |= 1u << active;
}

void COptionSheet::OnOK() {
  // Read before the base class handles OK, and remembered only if that ended in IDOK.
  const int active = GetActiveIndex();
  CQZPropertySheet::OnOK();
  if (result() == platform::IDOK) LastActivePage() = active;
}

// Shifts out the Connect bit: Font/Color with a new symbol list, mask 34, gives 17, and Connect
// alone gives 0.
unsigned OptionHintFlags(unsigned changeMask) { return (changeMask >> 1) & 0x1Fu; }

OptionSheetResult RunOptionSheet(CPageData& page, QWidget* parentView, COptionHost* host) {
  COptionSheet sheet(kStrOptionCaption, parentView, &page, host);
  OptionSheetResult outcome;
  outcome.result = sheet.DoModal();
  if (outcome.result != platform::IDOK) {
    outcome.result = platform::IDCANCEL;
    return outcome;
  }
  outcome.changeMask = sheet.GetChangeMask();
  outcome.hintFlags = OptionHintFlags(outcome.changeMask);
  outcome.commodityFtpHost = sheet.GetCommodityFtpHost();
  return outcome;
}

}  // namespace qel
