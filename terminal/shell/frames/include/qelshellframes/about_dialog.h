#pragma once

#include <QFont>
#include <string>

#include "larkwin/dll_dialog.h"
#include "platform/export.h"
#include "qelshellgui/static_link.h"

// The About box: the product's name, copyright and credit lines, the
// program's version and icon, and a link to the service's home page. With a
// usable web browser a click on the link ends the box and leaves the address
// in GetChosenLink for the web page mode; without one the link opens in the
// user's browser and the box stays.
class QZ_EXPORT CAboutDlg : public CQZDllDialog {
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);

  BOOL m_bLinkEnabled = FALSE;
  const std::string& GetChosenLink() const { return m_strChosenLink; }
  qel::CStaticLink& GetLinkControl() { return m_link; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(platform::CDataExchange* pDX) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool OnLinkClicked();
  void PrepareLink();

  std::string m_strChosenLink;
  QFont m_nameFont;
  QFont m_smallFont;
  bool m_fontsMade = false;
  qel::CStaticLink m_link;
};

namespace qelframes {
// The program's icon, drawn once.
QZ_EXPORT const QIcon& ProgramIcon();
}  // namespace qelframes
