#pragma once

// What a print job is run with: the print dialog's choices (PRINTDLG, its
// page numbers 16 bits wide) over the printer, a QPrinter that prints to a
// system printer or to a PDF file, and the job's state (CPrintInfo).
//
// A run without a user: when the environment names a file in QZ_PRINT_TO_PDF,
// the print dialog is not shown; every print job goes as a PDF file there,
// with the dialog's choices as they were preset, as if OK were pressed.

#include <QPrinter>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/export.h"
#include "platform/win_types.h"

class QWidget;

namespace platform {

using WORD = std::uint16_t;

// PRINTDLG flags.
inline constexpr DWORD PD_ALLPAGES = 0x00000000;
inline constexpr DWORD PD_SELECTION = 0x00000001;
inline constexpr DWORD PD_PAGENUMS = 0x00000002;
inline constexpr DWORD PD_NOSELECTION = 0x00000004;
inline constexpr DWORD PD_NOPAGENUMS = 0x00000008;
inline constexpr DWORD PD_COLLATE = 0x00000010;
inline constexpr DWORD PD_PRINTTOFILE = 0x00000020;
inline constexpr DWORD PD_PRINTSETUP = 0x00000040;
inline constexpr DWORD PD_RETURNDC = 0x00000100;
inline constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
inline constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = PD_USEDEVMODECOPIES;
inline constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
inline constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

// The environment variable of a run without a user (above).
inline constexpr const char* kPrintToPdfVariable = "QZ_PRINT_TO_PDF";
// The file it names, or empty.
QZ_EXPORT std::string UnattendedPrintFile();

struct PRINTDLG {
  DWORD Flags = 0;
  WORD nFromPage = 0xFFFF;
  WORD nToPage = 0xFFFF;
  WORD nMinPage = 1;
  WORD nMaxPage = 0xFFFF;
  WORD nCopies = 1;
  QPrinter* hDC = nullptr;  // the printer once one is chosen
};

// The print dialog. The base shows Qt's print dialog over its printer; a
// dialog of its own derives and overrides DoModal, filling m_pd the same way.
class QZ_EXPORT CPrintDialog {
 public:
  explicit CPrintDialog(BOOL printSetupOnly,
                        DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                      PD_NOSELECTION,
                        QWidget* parent = nullptr);
  virtual ~CPrintDialog();
  CPrintDialog(const CPrintDialog&) = delete;
  CPrintDialog& operator=(const CPrintDialog&) = delete;

  // IDOK with the choices in m_pd and m_pd.hDC set, else IDCANCEL.
  virtual int DoModal();
  // The system's default printer; FALSE when there is none.
  BOOL GetDefaults();
  // The printer (made on first use, on the default printer when there is
  // one, else as a PDF file), which m_pd.hDC then names.
  QPrinter* CreatePrinterDC();
  QPrinter* GetPrinter() const { return m_printer.get(); }
  // Chooses a PDF file as the output, as a dialog's PDF choice does.
  void SetOutputFile(const std::string& path);
  // The file the output goes to (empty for a printer).
  std::string GetOutputFile() const;

  std::string GetDeviceName() const;
  BOOL PrintToFile() const { return (m_pd.Flags & PD_PRINTTOFILE) != 0; }
  BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
  BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
  int GetCopies() const { return m_pd.nCopies; }
  int GetFromPage() const { return m_pd.nFromPage; }
  int GetToPage() const { return m_pd.nToPage; }

  PRINTDLG m_pd;

 protected:
  QWidget* m_parent;
  std::unique_ptr<QPrinter> m_printer;
};

// Runs the dialog, or in a run without a user takes its preset choices with
// the output to the unattended file.
QZ_EXPORT int DoPrintDialog(CPrintDialog* dialog);

// One print job's state, shared by the loop and the hooks it calls.
class QZ_EXPORT CPrintInfo {
 public:
  CPrintInfo();
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  void SetMinPage(UINT page) { m_pPD->m_pd.nMinPage = static_cast<WORD>(page); }
  void SetMaxPage(UINT page) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(page); }
  UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
  UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
  UINT GetFromPage() const { return m_pPD->m_pd.nFromPage; }
  UINT GetToPage() const { return m_pPD->m_pd.nToPage; }

  // The dialog; a view may put its own in its place before it is shown.
  std::unique_ptr<CPrintDialog> m_pPD;
  BOOL m_bDirect = FALSE;           // straight to the default printer, no dialog
  BOOL m_bPreview = FALSE;
  BOOL m_bContinuePrinting = TRUE;  // cleared by OnPrepareDC to end the job
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 0;
  std::string m_strPageDesc;
  void* m_lpUserData = nullptr;
  RECT m_rectDraw{};  // the page's drawing area in logical units
};

}  // namespace platform
