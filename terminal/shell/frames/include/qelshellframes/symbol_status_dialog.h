#pragma once

#include <string>
#include <string_view>

#include "larkwin/dll_dialog.h"
#include "platform/export.h"

// "YYYY/MM/DD" of a database date YYYYMMDD; empty for anything else.
QZ_EXPORT std::string FormatSymbolDatabaseDate(std::string_view date);

// The symbol database's status: the installed database's date; Close ends it.
class QZ_EXPORT CSymbolStatusDlg : public CQZDllDialog {
 public:
  CSymbolStatusDlg(const std::string& installedDate, QWidget* parent);

 protected:
  BOOL OnInitDialog() override;

 private:
  std::string m_date;
};
