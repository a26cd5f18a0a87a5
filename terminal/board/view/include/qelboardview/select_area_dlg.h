#pragma once

// "Select substitutive Browsing Area": which neighbour side takes over the
// pane being deleted. Radio buttons 501-504 (left, up, right, down) are
// enabled by the mask bits 1, 2, 4 and 8; the first enabled one is chosen.

#include "larkwin/dll_dialog.h"
#include "platform/export.h"

class QZ_EXPORT CSelectAreaDlg : public CQZDllDialog {
 public:
  static constexpr int kTemplateId = 202;
  static constexpr int kFirstRadio = 501;  // + side 0..3

  CSelectAreaDlg(int sideMask, QWidget* parent);

  int m_nSide = -1;   // 0 left, 1 up, 2 right, 3 down; -1 none
  int m_nSideMask = 0;

 protected:
  BOOL OnInitDialog() override;
  // Needs a chosen side.
  void OnOK() override;
};
