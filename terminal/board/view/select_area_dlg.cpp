/*
 * Lets the user pick which neighbour side takes over a pane, from the sides a bit mask allows.
 * OnInitDialog greys the other radio buttons and preselects the first allowed one; OnOK reads the
 * buttons again and closes the dialog only when m_nSide ends up at 0 to 3.
 */
#include "qelboardview/select_area_dlg.h"

#include <QRadioButton>

#include "platform/message_box.h"
#include "qelboardview/board_resources.h"

namespace {

constexpr int kSides = 4;

QRadioButton* Radio(const CQZDllDialog& dialog, int side) {
  return qobject_cast<QRadioButton*>(dialog.GetDlgItem(CSelectAreaDlg::kFirstRadio + side));
}

}  // namespace

CSelectAreaDlg::CSelectAreaDlg(int sideMask, QWidget* parent)
    : CQZDllDialog((qelboard::RegisterBoardViewResources(), nullptr), kTemplateId, parent), m_nSideMask(sideMask) {}

BOOL CSelectAreaDlg::OnInitDialog() {
  m_nSide = -1;
  for (int side = 0; side < kSides; ++side) {
    QRadioButton* radio = Radio(*this, side);
    if (!radio) continue;
    // A mask of 6 enables sides 1 and 2, and side 1 is preselected.
    const bool allowed = (m_nSideMask & (1 << side)) != 0;
    radio->setEnabled(allowed);
    if (allowed && m_nSide < 0) m_nSide = side;
  }
  if (m_nSide >= 0) Radio(*this, m_nSide)->setChecked(true);
  return CQZDllDialog::OnInitDialog();
}

void CSelectAreaDlg::OnOK() {
  m_nSide = -1;
  for (int side = 0; side < kSides; ++side)
    if (QRadioButton* radio = Radio(*this, side); radio && radio->isEnabled() && radio->isChecked()) m_nSide = side;
  if (m_nSide < 0) {
    platform::MessageBeep(0);  // no side can take the pane's place
    return;
  }
  CQZDllDialog::OnOK();
}
