#pragma once

// The Options sheet of the price board: five pages on one copy of the
// board's page data. OK leaves the edited copy for the caller to take and
// says which pages changed; Cancel leaves everything as it was.

#include <memory>
#include <string>

#include "larkwin/qz_property_sheet.h"
#include "platform/export.h"

class CQZFontManager;

namespace qel {

class CColorSet;
class CPageData;
class CConnectPage;
class CFontColorPage;
class CTACombDlg;
class CTAParamDlg;
class CQuoteDlg;

// Bits of the change mask: one per page index, and the symbol list replaced.
inline constexpr unsigned kOptionPageCount = 5;
inline constexpr unsigned kSymbolListChanged = 1u << 5;

// What the sheet needs of the board view it runs for.
class QZ_EXPORT COptionHost {
 public:
  virtual ~COptionHost();
  // The board's fonts; null for one of the sheet's own.
  virtual CQZFontManager* GetFontManager() = 0;
  // Shows colours on the board for a moment, and puts the board's own back.
  virtual void PreviewColors(const CColorSet& colours) = 0;
  virtual void RestoreColors() = 0;
};

class QZ_EXPORT COptionSheet : public CQZPropertySheet {
 public:
  COptionSheet(unsigned captionId, QWidget* parentView, CPageData* page, COptionHost* host = nullptr);
  ~COptionSheet() override;

  CPageData* GetPageData() const { return m_page; }
  COptionHost* GetHost() const { return m_host; }
  CQZFontManager* GetFontManager();
  unsigned GetChangeMask() const { return m_changeMask; }
  void MarkChanged(unsigned bits) { m_changeMask |= bits; }
  // The symbol database host of the Connect page (as read when it was made).
  std::string GetCommodityFtpHost() const;

  CConnectPage& GetConnectPage() const { return *m_connect; }
  CFontColorPage& GetFontColorPage() const { return *m_fontColor; }
  CTACombDlg& GetIndicatorPage() const { return *m_indicators; }
  CTAParamDlg& GetTAParamPage() const { return *m_taParam; }
  CQuoteDlg& GetQuotePage() const { return *m_quotes; }

  // The page active at the last OK, where the next sheet opens.
  static int& LastActivePage();

  // A page marked itself modified: the active page's bit.
  void OnPageChanged() override;

 protected:
  void OnOK() override;

 private:
  CPageData* m_page;
  COptionHost* m_host;
  std::unique_ptr<CQZFontManager> m_ownFonts;
  std::unique_ptr<CConnectPage> m_connect;
  std::unique_ptr<CFontColorPage> m_fontColor;
  std::unique_ptr<CTACombDlg> m_indicators;
  std::unique_ptr<CTAParamDlg> m_taParam;
  std::unique_ptr<CQuoteDlg> m_quotes;
  unsigned m_changeMask = 0;
};

// The change flags of update hint 4: Font/Color 1, Indicators 2, TA Param 4,
// Quotes Setting 8, symbol list 16; Connect none.
QZ_EXPORT unsigned OptionHintFlags(unsigned changeMask);

struct OptionSheetResult {
  int result = 0;           // IDOK or IDCANCEL
  unsigned changeMask = 0;  // bit i for page i, kSymbolListChanged
  unsigned hintFlags = 0;   // OptionHintFlags(changeMask)
  std::string commodityFtpHost;  // after OK, the main frame's second fetch host
};

// Runs the sheet modally on `page`, a copy of the board's page that the
// caller takes after OK. On OK the hosts went to the settings file and the
// board font is the one chosen; the caller sends hint 4 with the flags.
QZ_EXPORT OptionSheetResult RunOptionSheet(CPageData& page, QWidget* parentView, COptionHost* host);

}  // namespace qel
