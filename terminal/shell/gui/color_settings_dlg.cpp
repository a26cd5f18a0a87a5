/*
 * Edits a copy of a colour set: a tree picks the colour slot, a grid supplies the colour, and two
 * samples show the new and old values. A tree selection goes through OnSelChanged, which loads the
 * slot; a grid click arrives as WM_NOTIFY and goes through OnGridNotify to TakeColor, which stores
 * the colour. m_slot links the two sides and is -1 when no colour slot is chosen. With the preview
 * on, each stored change is announced to the owner window.
 */
#include "qelshellgui/color_settings_dlg.h"

#include <QCheckBox>
#include <QPaintEvent>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/window_dc.h"
#include "qelshellgui/color_choose_dlg.h"
#include "qelshellgui/shell_resources.h"

namespace qel {
namespace {

platform::RECT RectOf(const QWidget* widget) {
  const QRect r = widget->geometry();
  return platform::RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QRect QRectOf(const platform::RECT& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

}  // namespace

// Changes go into m_colorSet and leave the source untouched. The owner's handle is kept for the
// preview messages.
CColorSettingsDlg::CColorSettingsDlg(const CColorSet& source, QWidget* owner)
    : CQZDllDialog(ShellResources(), IDD_COLOR_SETTINGS, owner), m_colorSet(source),
      m_owner(platform::HandleOf(owner)) {}

CColorSettingsDlg::~CColorSettingsDlg() = default;

BOOL CColorSettingsDlg::OnInitDialog() {
  // The grid shows the fixed swatches, then this set's custom colours.
  const auto fixed = FixedSwatches();
  std::copy(fixed.begin(), fixed.end(), m_gridColors.begin());
  std::copy(m_colorSet.m_customColors.begin(), m_colorSet.m_customColors.end(),
            m_gridColors.begin() + kCustomCellFirst);

  QWidget* place = GetDlgItem(IDC_COLOR_GRID);
  platform::CWnd self;
  self.Attach(GetSafeHwnd());
  if (!place || !m_grid.Create(RectOf(place), &self, IDC_COLOR_GRID, kGridRows, kGridColumns, m_gridColors.data(),
                               &m_colorSet.m_palette)) {
    // The close is queued for the event loop, so that the dialog is not ended while it is still
    // being initialised.
    QTimer::singleShot(0, this, [this] { EndDialog(platform::IDCANCEL); });
    return TRUE;
  }
  place->hide();
  // These two controls merely mark places; paintEvent draws the samples there.
  for (auto [id, rect] : {std::pair{IDC_NEW_COLOR, &m_newRect}, std::pair{IDC_OLD_COLOR, &m_oldRect}})
    if (QWidget* sample = GetDlgItem(id)) {
      *rect = RectOf(sample);
      sample->hide();
    }

  if (m_tree.SubclassDlgItem(IDC_COLOR_TREE, this)) {
    m_tree.SetColorSet(&m_colorSet);
    if (m_tree.GetTree()->topLevelItemCount() == 0) m_tree.Fill();
    // Connected after the tree is filled, so items added by Fill do not set off OnSelChanged.
    connect(m_tree.GetTree(), &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { OnSelChanged(current); });
  }
  return TRUE;
}

void CColorSettingsDlg::OnSelChanged(QTreeWidgetItem* item) {
  if (!item) return;
  const int slot = CColorTreeCtrl::GetItemData(item);
  // Choosing the same slot again must not reload it, or the old colour would be replaced by the
  // edited one.
  if (slot == m_slot) return;
  m_slot = slot;
  m_slotItem = item;
  if (slot >= 0 && slot < kColorSlotCount) {
    m_newColor = m_oldColor = PaletteRelative(m_colorSet.m_colors[static_cast<std::size_t>(slot)]);
    // The first cell with exactly this value is selected, and none if there is no match. In a grid
    // of 8 columns, index 19 would be column 19 % 8 = 3, row 19 / 8 = 2.
    const auto cell = std::find(m_gridColors.begin(), m_gridColors.end(), m_newColor);
    const int index = cell == m_gridColors.end() ? -1 : static_cast<int>(cell - m_gridColors.begin());
    m_grid.Select(index < 0 ? -1 : index % kGridColumns, index < 0 ? -1 : index / kGridColumns);
  } else {
    m_slot = -1;
    m_grid.Select(-1, -1);
  }
  RepaintColors();
}

void CColorSettingsDlg::TakeColor(platform::COLORREF colour) {
  m_newColor = PaletteRelative(colour);
  // With no slot chosen, the colour is remembered but nothing is stored. A custom cell can thus be
  // edited without a slot.
  if (m_slot < 0) return;
  m_colorSet.m_colors[static_cast<std::size_t>(m_slot)] = m_newColor;
  update(QRectOf(m_newRect));
  m_tree.RedrawItem(m_slotItem);
  if (m_preview) SendPreview(true);
}

void CColorSettingsDlg::OnGridNotify(const NMCOLORGRID& notice) {
  if (notice.hdr.code == kGridCellSelected) {
    if (m_slot >= 0) TakeColor(m_grid.GetColor(notice.column, notice.row));
    return;
  }
  const int cell = notice.row * kGridColumns + notice.column;
  // Fixed swatches come before kCustomCellFirst and cannot be edited; a double click on them ends
  // here.
  if (notice.hdr.code != kGridCellDoubleClicked || cell < kCustomCellFirst || cell >= kGridRows * kGridColumns) return;
  platform::COLORREF colour = m_grid.GetColor(notice.column, notice.row);
  if (!ChooseColor(colour)) return;
  // Brought to the palette-relative form of the other cells, since OnSelChanged finds a cell by
  // comparing values.
  colour = PaletteRelative(colour);
  // The custom colour is held in three places: the set, the array that OnSelChanged searches, and
  // the grid's own copy. All three have to change together.
  m_colorSet.m_customColors[static_cast<std::size_t>(cell - kCustomCellFirst)] = colour;
  m_gridColors[static_cast<std::size_t>(cell)] = colour;
  m_grid.SetColor(notice.column, notice.row, colour);
  TakeColor(colour);
}

// The colour is written back on OK alone; after a cancel the caller's value is unchanged.
bool CColorSettingsDlg::ChooseColor(platform::COLORREF& colour) {
  CColorChooseDlg choose(this, &m_colorSet.m_palette);
  choose.m_color = colour;
  if (choose.DoModal() != platform::IDOK) return false;
  colour = choose.m_color;
  return true;
}

void CColorSettingsDlg::SendPreview(bool on) {
  platform::SendMessage(m_owner, WM_COLORPREVIEW, on ? 1 : 0, 0);
}

void CColorSettingsDlg::RepaintColors() {
  update(QRectOf(m_newRect));
  update(QRectOf(m_oldRect));
}

void CColorSettingsDlg::OnCommand(unsigned id) {
  if (id == static_cast<unsigned>(IDC_COLOR_PREVIEW)) {
    auto* box = qobject_cast<QCheckBox*>(GetDlgItem(IDC_COLOR_PREVIEW));
    // A missing check box counts as off. The message is sent for off as well, so the owner learns
    // that the preview has ended.
    m_preview = box && box->isChecked();
    SendPreview(m_preview);
    return;
  }
  CQZDllDialog::OnCommand(id);
}

platform::LRESULT CColorSettingsDlg::DefWindowProc(platform::UINT message, platform::WPARAM wParam,
                                                    platform::LPARAM lParam) {
  if (message == platform::WM_NOTIFY && wParam == static_cast<platform::WPARAM>(IDC_COLOR_GRID)) {
    // The cast relies on the control id: the grid sends its notices as NMCOLORGRID, with the
    // header as part of that structure.
    OnGridNotify(*reinterpret_cast<const NMCOLORGRID*>(lParam));
    return 0;
  }
  return CQZDllDialog::DefWindowProc(message, wParam, lParam);
}

void CColorSettingsDlg::paintEvent(QPaintEvent* e) {
  platform::CPaintDC dc(this, e);
  dc.FillSolidRect(dc.m_rcPaint, platform::GetSysColor(platform::COLOR_BTNFACE, this));
  // With no slot chosen there are no colours to compare, so just the background is drawn.
  if (m_slot < 0) return;
  platform::CPalette* old = dc.SelectPalette(&m_colorSet.m_palette, FALSE);
  dc.RealizePalette();
  // The loop works on copies of the rectangles, so DrawEdge gets a pointer to a copy and not to a
  // member.
  for (auto [rect, colour] : {std::pair{m_newRect, m_newColor}, std::pair{m_oldRect, m_oldColor}}) {
    dc.FillSolidRect(rect, colour);
    dc.DrawEdge(&rect, platform::EDGE_SUNKEN, platform::BF_RECT);
  }
  dc.SelectPalette(old, FALSE);
}

}  // namespace qel
