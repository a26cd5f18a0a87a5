#pragma once

// A property sheet and pages whose templates and captions may live in
// another module than the program's, with push buttons of the caller's own in
// the button row, wizard buttons that follow the active page, and a hook that
// tells the sheet a page changed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "larkwin/property_sheet.h"
#include "platform/export.h"

class CQZPropertySheet;

class QZ_EXPORT CQZPropertyPage : public CPropertyPage {
 public:
  CQZPropertyPage(unsigned templateId, unsigned captionId, platform::ModuleHandle module);
  CQZPropertyPage(const char* templateName, unsigned captionId, platform::ModuleHandle module);
  explicit CQZPropertyPage(platform::ModuleHandle module = nullptr);
  ~CQZPropertyPage() override;

  BOOL IsModified() const { return m_bModified; }
  // Stores the flag and tells the sheet (OnPageChanged); outside the sheet's
  // custom-button mode the page counts as changed for Apply, whatever the flag.
  void SetModified(BOOL modified = TRUE);

  // The page's handler, then the sheet's of the same name.
  BOOL OnSetActive() override;
  platform::LRESULT OnWizardBack() override;
  platform::LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

 protected:
  // A non-null module is where the page's template and caption are found.
  void AdjustInstance(platform::ModuleHandle module);
  void SetHelpMode(BOOL help);
  CQZPropertySheet* GetParentSheet() const;

  BOOL m_bModified = FALSE;
};

class QZ_EXPORT CQZPropertySheet : public CPropertySheet {
 public:
  struct CButtonInfo {
    std::uint32_t nID = 0;
    char szText[256] = {};  // UTF-8, cut on a character boundary
    platform::HWND hButton = 0;
  };

  // The caption string is loaded with `module` current when one is given.
  CQZPropertySheet(unsigned captionId, QWidget* parent = nullptr, unsigned selectPage = 0,
                   platform::ModuleHandle module = nullptr);
  CQZPropertySheet(const std::string& caption, QWidget* parent = nullptr, unsigned selectPage = 0);
  ~CQZPropertySheet() override;

  void AddPage(CQZPropertyPage* page) { CPropertySheet::AddPage(page); }
  void RemovePage(CQZPropertyPage* page) { CPropertySheet::RemovePage(page); }

  // On hides Apply; a wizard keeps its buttons.
  void SetCustomButtonMode(BOOL custom);
  BOOL GetCustomButtonMode() const { return m_bCustomButtons; }
  BOOL IsWizardMode() const { return (m_psh.dwFlags & PSH_WIZARD) != 0 ? TRUE : FALSE; }
  // A button of the command id with the caption string of the current
  // resource module, in custom-button mode only; FALSE when the string is missing.
  BOOL AddButton(unsigned id, unsigned captionId);
  const std::vector<std::unique_ptr<CButtonInfo>>& GetButtons() const { return m_listButtons; }

  // Hooks for derived sheets.
  virtual void OnPageChanged();
  virtual void OnWizardBack();
  virtual void OnWizardNext();
  virtual void OnWizardFinish();
  // In a wizard, sets the buttons for the active page.
  virtual void OnSetActive();
  // Posts the wizard buttons of the active page's place: Next on the first,
  // Back and Next between, Back and Finish on the last, Finish alone on one.
  virtual void CheckWizardButtons();

 protected:
  // The sheet's own setup, then the custom buttons made, laid out flush with
  // the right of the pages (widening the sheet when the row is wider), given
  // the sheet's font and put after Cancel in the tab order.
  BOOL OnInitDialog() override;
  std::unique_ptr<CButtonInfo> NewButtonInfo(unsigned id, unsigned captionId);
  BOOL CreateButtons();
  void LayoutButtons();
  void SetButtonFont();
  void SetButtonZOrder();
  void SetHelpMode(BOOL help);

 private:
  std::vector<std::unique_ptr<CButtonInfo>> m_listButtons;
  BOOL m_bCustomButtons = FALSE;
};
