/*
 * Lets the user pick one colour from a palette and shows the choice in a sample field.
 * OnInitDialog takes the places of two template controls, hides them and puts the picker in the
 * first. The picker reports a choice as a message with a palette index, which DefWindowProc turns
 * into m_color and a repaint of the sample. The caller sets m_color before the dialog runs and
 * reads it afterwards.
 */
#include "qelshellgui/color_choose_dlg.h"

#include <QPaintEvent>
#include <QWidget>

#include "platform/dialog_items.h"
#include "platform/window_dc.h"
#include "qelshellcore/color_tables.h"
#include "qelshellgui/shell_resources.h"

namespace qel {
namespace {

platform::RECT RectOf(const QWidget* widget) {
  const QRect r = widget->geometry();
  return platform::RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace

// The palette is kept as a pointer, so it must outlive the dialog.
CColorChooseDlg::CColorChooseDlg(QWidget* owner, platform::CPalette* palette)
    : CQZDllDialog(ShellResources(), IDD_COLOR_CHOOSE, owner), m_palette(palette) {}

CColorChooseDlg::~CColorChooseDlg() = default;

BOOL CColorChooseDlg::OnInitDialog() {
  QWidget* place = GetDlgItem(IDC_COLOR_TREE);
  QWidget* sample = GetDlgItem(IDC_NEW_COLOR);
  // Without a control or a palette the dialog still opens. Both rectangles then stay unset, and
  // paintEvent stops after the background.
  if (!place || !sample || !m_palette) return TRUE;
  m_pickerRect = RectOf(place);
  m_sampleRect = RectOf(sample);
  place->hide();
  sample->hide();
  m_self.Attach(GetSafeHwnd());
  // A 16-colour palette as 4 x 4 large swatches, any other as 16 x 16.
  const bool sixteen = m_palette->GetEntryCount() == 16;
  m_picker.Show(&m_self, *m_palette, sixteen ? 5 : 3, sixteen ? 4 : 16, sixteen ? 4 : 16, &m_pickerRect, m_color);
  return TRUE;
}

platform::LRESULT CColorChooseDlg::DefWindowProc(platform::UINT message, platform::WPARAM wParam,
                                                  platform::LPARAM lParam) {
  if (message == WM_PALSELCHANGE && m_palette) {
    platform::PALETTEENTRY entry{};
    // An index beyond the palette yields no entry, and the colour stays as it was.
    if (m_palette->GetPaletteEntries(static_cast<platform::UINT>(lParam), 1, &entry) == 1) {
      m_color = platform::PALETTERGB(entry.peRed, entry.peGreen, entry.peBlue);
      update(QRect(m_sampleRect.left, m_sampleRect.top, m_sampleRect.Width(), m_sampleRect.Height()));
    }
    return 0;
  }
  return CQZDllDialog::DefWindowProc(message, wParam, lParam);
}

void CColorChooseDlg::paintEvent(QPaintEvent* e) {
  platform::CPaintDC dc(this, e);
  dc.FillSolidRect(dc.m_rcPaint, platform::GetSysColor(platform::COLOR_BTNFACE, this));
  if (m_sampleRect.IsRectEmpty()) return;
  platform::CPalette* old = dc.SelectPalette(m_palette, FALSE);
  dc.RealizePalette();
  platform::RECT sample = m_sampleRect;
  dc.FillSolidRect(sample, m_color);
  dc.DrawEdge(&sample, platform::EDGE_SUNKEN, platform::BF_RECT);
  // The raised frame lies two pixels outside the picker, which covers its own area.
  platform::RECT frame{m_pickerRect.left - 2, m_pickerRect.top - 2, m_pickerRect.right + 2, m_pickerRect.bottom + 2};
  dc.DrawEdge(&frame, platform::EDGE_RAISED, platform::BF_RECT);
  // The earlier palette goes back in before the device context ends.
  dc.SelectPalette(old, FALSE);
}

}  // namespace qel
