#pragma once

// The pages of the Options sheet, each on the sheet's page data copy.

#include <QLabel>
#include <memory>
#include <string>

#include "bedrin/font_param.h"
#include "larkwin/outside_controls.h"
#include "larkwin/qz_property_sheet.h"
#include "platform/export.h"
#include "qelboardcore/page_data.h"
#include "qelshellcore/color_set.h"

class CQZFontManager;
class CQZFontComboBox;
class CQZSizeComboBox;
class QComboBox;
class QListWidget;

namespace qel {

class COptionSheet;
class CColorSettingsDlg;

class QZ_EXPORT COptionPage : public CQZPropertyPage {
 public:
  COptionPage(unsigned templateId, CPageData* page);
  ~COptionPage() override;

  COptionSheet* GetOptionSheet() const;
  CPageData* GetPageData() const { return m_page; }

 protected:
  // Shows a message of the program's strings, then fails the exchange on the control.
  [[noreturn]] void FailWith(platform::CDataExchange* pDX, unsigned messageId, int control);
  // Changes made while the page fills its controls mark nothing.
  void MarkModified();

  CPageData* m_page;
  bool m_filling = false;
};

// Hosts, user id and password. The hosts go to the settings file only when
// the sheet ends with OK.
class QZ_EXPORT CConnectPage : public COptionPage {
 public:
  explicit CConnectPage(CPageData* page);

  std::string m_hostName;
  std::string m_hostName2;
  std::string m_commodityFtpHost;
  std::string m_userName;
  std::string m_password;
  std::string m_confirmPassword;

  void OnOK() override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(platform::CDataExchange* pDX) override;
};

// The sample of the edited font: black on white in a black frame.
class QZ_EXPORT CFontSample : public QLabel {
 public:
  using QLabel::QLabel;
  CQZFontManager* m_fonts = nullptr;
  QZFontParam m_font{};

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The board font, line spacing and colours. The font becomes the board's
// when the sheet ends with OK.
class QZ_EXPORT CFontColorPage : public COptionPage {
 public:
  static constexpr int kSchemeItems = 5;

  explicit CFontColorPage(CPageData* page);
  ~CFontColorPage() override;

  const QZFontParam& GetEditedFont() const { return m_font; }
  // Item 0 puts back the colours the page opened with; 1 to 4 a scheme.
  void ChooseScheme(int item);
  // The Color Settings dialog while it runs.
  CColorSettingsDlg* GetColorDialog() const { return m_colorDialog; }

  void OnOK() override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(platform::CDataExchange* pDX) override;
  void OnCommand(unsigned id) override;
  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  void ChooseScheme(int item, bool mark);
  CQZFontManager* Fonts() const;
  void RedrawSample();
  void OnSizeEdited(const QString& text);
  void OnColorSettings();
  void ShowSheetAgain();

  QZFontParam m_font{};
  CColorSet m_openColors;
  CQZSpinBox m_spacing;
  CQZIconButton m_bold;
  CColorSettingsDlg* m_colorDialog = nullptr;
  bool m_previewOn = false;
  bool m_sheetHidden = false;
};

// The indicators of the two sub-charts.
class QZ_EXPORT CTACombDlg : public COptionPage {
 public:
  explicit CTACombDlg(CPageData* page);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(platform::CDataExchange* pDX) override;
};

// The twelve periods of the moving averages and indicators.
class QZ_EXPORT CTAParamDlg : public COptionPage {
 public:
  static constexpr int kFields = 12;
  explicit CTAParamDlg(CPageData* page);
  // The lowest value of field i (0 to 11); the highest is 250.
  static int Minimum(int field);
  static constexpr int kMaximum = 250;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(platform::CDataExchange* pDX) override;
};

// The active quote pane's columns and symbols, and the named lists.
class QZ_EXPORT CQuoteDlg : public COptionPage {
 public:
  explicit CQuoteDlg(CPageData* page);

  const CQuoteData& GetWorkingCopy() const { return m_quote; }
  QListWidget* GetFieldList() const;
  QListWidget* GetSymbolLists() const;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(platform::CDataExchange* pDX) override;
  void OnCommand(unsigned id) override;

 private:
  CPaneData* ActivePane() const;
  void FillFields();
  void FillSymbolLists();
  void UpdateButtons();
  void MoveField(int step);
  void OnEdit();
  void OnDelete();
  // The named list of the item, read from the symbol-list file; false when
  // it cannot be read.
  bool ReadNamedList(int item, CSymbolCodeArray& codes) const;

  CQuoteData m_quote;
};

}  // namespace qel
