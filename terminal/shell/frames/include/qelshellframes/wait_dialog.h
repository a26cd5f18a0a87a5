#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <cstdint>

#include "larkwin/dll_dialog.h"
#include "platform/export.h"

// "Store system data now, Please wait...": shows itself, calls one function
// and ends; it handles no input and runs no loop meanwhile.
class QZ_EXPORT CWaitDlg : public CQZDllDialog {
 public:
  using Function = void (*)(std::uintptr_t argument);

  CWaitDlg(Function function, std::uintptr_t argument, QWidget* parent);

  const QRect& GetMessageRect() const { return m_rcMessage; }
  const QFont& GetMessageFont() const { return m_font; }

 protected:
  BOOL OnInitDialog() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont m_font;
  QString m_strMessage;
  QRect m_rcMessage;
  Function m_pFunction;
  std::uintptr_t m_argument;
};
