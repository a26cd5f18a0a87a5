#pragma once

// The Color Choosing dialog: a custom colour picked from the entries of a
// palette, shown as swatches.

#include "larkwin/dll_dialog.h"
#include "larkwin/palette_picker.h"
#include "platform/export.h"
#include "platform/palette.h"

namespace qel {

class QZ_EXPORT CColorChooseDlg : public CQZDllDialog {
 public:
  CColorChooseDlg(QWidget* owner, platform::CPalette* palette);
  ~CColorChooseDlg() override;

  // Set before the dialog runs, the choice after OK (palette-relative).
  platform::COLORREF m_color = 0;

  CQZDrawPal& GetPicker() { return m_picker; }

 protected:
  BOOL OnInitDialog() override;
  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  platform::CPalette* m_palette;
  platform::CWnd m_self;
  CQZDrawPal m_picker;
  platform::RECT m_pickerRect{};
  platform::RECT m_sampleRect{};
};

}  // namespace qel
