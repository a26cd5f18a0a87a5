#pragma once

// The class library's property sheet: pages of dialog templates behind a row
// of tabs, or one after the other as a wizard. A page is built the first time
// it is shown; leaving it asks the page (OnKillActive), which may refuse and
// keep it. OK asks the active page the same, then tells every page that was
// built (OnOK) and ends the sheet.

#include <QDialog>
#include <string>
#include <vector>

#include "larkwin/dll_dialog.h"
#include "platform/export.h"
#include "platform/win_types.h"
#include "platform/window_messages.h"

class QKeyEvent;
class QPushButton;
class QStackedWidget;
class QTabBar;

// Sheet header flags.
inline constexpr platform::DWORD PSH_WIZARD = 0x20;
inline constexpr platform::DWORD PSH_NOAPPLYNOW = 0x80;
inline constexpr platform::DWORD PSH_HASHELP = 0x200;
// Page header flags.
inline constexpr platform::DWORD PSP_HASHELP = 0x20;
// Wizard buttons.
inline constexpr platform::DWORD PSWIZB_BACK = 0x1;
inline constexpr platform::DWORD PSWIZB_NEXT = 0x2;
inline constexpr platform::DWORD PSWIZB_FINISH = 0x4;
inline constexpr platform::DWORD PSWIZB_DISABLEDFINISH = 0x8;
// Buttons pressed from code.
inline constexpr int PSBTN_BACK = 0;
inline constexpr int PSBTN_NEXT = 1;
inline constexpr int PSBTN_FINISH = 2;
inline constexpr int PSBTN_OK = 3;
inline constexpr int PSBTN_APPLYNOW = 4;
inline constexpr int PSBTN_CANCEL = 5;
inline constexpr int PSBTN_HELP = 6;
// Messages of the sheet window; lParam of PSM_SETWIZBUTTONS holds the flags.
inline constexpr platform::UINT PSM_SETWIZBUTTONS = platform::WM_USER + 112;
// Control ids of the sheet's own buttons.
inline constexpr int IDHELP = 9;
inline constexpr int ID_APPLY_NOW = 0x3021;
inline constexpr int ID_WIZBACK = 0x3023;
inline constexpr int ID_WIZNEXT = 0x3024;
inline constexpr int ID_WIZFINISH = 0x3025;

struct PROPSHEETHEADER {
  platform::DWORD dwFlags = 0;
  unsigned nStartPage = 0;
};

struct PROPSHEETPAGE {
  platform::DWORD dwFlags = 0;
};

class CPropertySheet;

class QZ_EXPORT CPropertyPage : public CQZDllDialog {
 public:
  // The page of the template in `module` (the current resource module when
  // null); the tab shows the caption string, else the template's caption.
  explicit CPropertyPage(unsigned templateId, unsigned captionId = 0, platform::ModuleHandle module = nullptr);
  explicit CPropertyPage(const char* templateName, unsigned captionId = 0, platform::ModuleHandle module = nullptr);
  ~CPropertyPage() override;

  // The page becomes the active one; after the first time it shows the
  // values again (UpdateData(FALSE)).
  virtual BOOL OnSetActive();
  // The page is left: reads the values; FALSE keeps the page.
  virtual BOOL OnKillActive();
  // The sheet ended with OK, or Cancel.
  void OnOK() override;
  void OnCancel() override;
  virtual void OnReset();
  // Apply: OnOK; FALSE keeps the sheet's Apply state.
  virtual BOOL OnApply();
  // Wizard buttons: 0 goes to the page before or after, -1 stays, else the
  // page of that template id.
  virtual platform::LRESULT OnWizardBack();
  virtual platform::LRESULT OnWizardNext();
  // TRUE lets the wizard end.
  virtual BOOL OnWizardFinish();

  // Marks the page changed for the sheet's Apply button.
  void SetModified(BOOL changed = TRUE);

  CPropertySheet* GetSheet() const { return m_sheet; }
  // Whether the page was built (shown at least once) in its sheet.
  bool IsMade() const { return m_made; }
  std::string GetCaption() const { return m_caption; }

  PROPSHEETPAGE m_psp;

 protected:
  // Enter and Escape belong to the sheet.
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  friend class CPropertySheet;
  // Finds the template and the caption; false when the template is missing.
  bool Prepare(CPropertySheet* sheet);
  void Make(QWidget* stack);

  unsigned m_captionId;
  std::string m_caption;
  larkwin::FoundTemplate m_found;
  CPropertySheet* m_sheet = nullptr;
  bool m_made = false;
  bool m_firstSetActive = true;
  bool m_changed = false;
};

class QZ_EXPORT CPropertySheet : public CQZDllDialog {
 public:
  explicit CPropertySheet(std::string caption, QWidget* parent = nullptr, unsigned selectPage = 0,
                          platform::ModuleHandle module = nullptr);
  ~CPropertySheet() override;

  // The sheet holds the pages without owning them; add them before it is shown.
  void AddPage(CPropertyPage* page);
  void RemovePage(CPropertyPage* page);
  void RemovePage(int index);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int index) const;
  int GetPageIndex(const CPropertyPage* page) const;
  int GetActiveIndex() const;
  CPropertyPage* GetActivePage() const;
  // Leaves the active page (which may refuse) for that one; FALSE when refused.
  BOOL SetActivePage(int index);
  BOOL SetActivePage(CPropertyPage* page);

  void SetTitle(const std::string& title);
  void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
  // In a wizard: Back enabled or not; Next, or Finish in its place.
  void SetWizardButtons(platform::DWORD flags);
  // As if the user pressed the button.
  BOOL PressButton(int button);

  // The modal sheet; IDOK, IDCANCEL or ID_WIZFINISH; -1 when a page's
  // template is missing.
  int DoModal() override;
  // The modeless sheet; FALSE when a page's template is missing.
  BOOL Create(QWidget* parent = nullptr);

  QTabBar* GetTabControl() const { return m_tabBar; }
  // The frame of the tabs and the pages, the width the button row follows.
  QWidget* GetTabFrame() const { return m_tabFrame; }

  PROPSHEETHEADER m_psh;

 protected:
  void OnCommand(unsigned id) override;
  void OnOK() override;
  void OnCancel() override;
  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

  // Widens (or heightens) the frame of the pages and the sheet, moving the
  // button row along.
  void GrowBy(int width, int height);

 private:
  friend class CPropertyPage;
  bool Prepare();
  // Takes the page out; a page that goes away activates no other (its sheet
  // may be going too).
  void Detach(int index, bool activateAnother);
  void BuildSheet();
  void LayOutOwnButtons();
  void ShowPage(int index);
  void GoTo(platform::LRESULT choice, int neighbour);
  void OnTabChanged(int index);
  void PageChanged(CPropertyPage* page, bool changed);
  void UpdateHelp();
  QPushButton* AddOwnButton(int id, const QString& text);

  std::vector<CPropertyPage*> m_pages;
  int m_active = -1;
  bool m_built = false;
  QTabBar* m_tabBar = nullptr;
  QWidget* m_tabFrame = nullptr;
  QStackedWidget* m_stack = nullptr;
};
