/*
 * Turns the stored date into display text and puts it in the dialog's label. The constructor only
 * keeps the raw date; OnInitDialog formats it once the controls exist, and a date that cannot be
 * used leaves the label blank.
 */
#include "qelshellframes/symbol_status_dialog.h"

#include <QLabel>
#include <algorithm>
#include <cstdio>

#include "qelshellframes/shell_resources.h"

std::string FormatSymbolDatabaseDate(std::string_view date) {
  // Eight plain digits are required first, so the stoi calls below cannot throw.
  if (date.size() != 8 || !std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return {};
  const int year = std::stoi(std::string(date.substr(0, 4)));
  const int month = std::stoi(std::string(date.substr(4, 2)));
  const int day = std::stoi(std::string(date.substr(6, 2)));
  if (month < 1 || month > 12 || day < 1 || day > 31) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", year, month, day);
  return text;
}

// The comma expression registers the templates before the base class is constructed with the
// template's id.
CSymbolStatusDlg::CSymbolStatusDlg(const std::string& installedDate, QWidget* parent)
    : CQZDllDialog((qelframes::RegisterShellResources(), nullptr), qelframes::IDD_SYMBOL_STATUS, parent),
      m_date(installedDate) {}

BOOL CSymbolStatusDlg::OnInitDialog() {
  CQZDllDialog::OnInitDialog();
  if (auto* label = qobject_cast<QLabel*>(GetDlgItem(qelframes::IDC_LAST_UPDATE)))
    label->setText(QString::fromStdString(FormatSymbolDatabaseDate(m_date)));
  return TRUE;
}
