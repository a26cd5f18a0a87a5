#pragma once

// The Color Settings dialog: a colour slot picked from a tree of screens and
// their items takes a colour from a grid of swatches, on a copy of the colour
// set. With the preview box set, the owner is asked to show the copy on the
// board at each change.

#include <array>

#include "larkwin/dll_dialog.h"
#include "platform/export.h"
#include "qelshellgui/color_grid_wnd.h"
#include "qelshellcore/color_set.h"
#include "qelshellgui/color_tree_ctrl.h"

class QTreeWidgetItem;

namespace qel {

// Sent to the owner: wParam 1 shows the dialog's colours on the board, 0 puts
// the board's own back.
inline constexpr platform::UINT WM_COLORPREVIEW = platform::WM_USER + 400;

class QZ_EXPORT CColorSettingsDlg : public CQZDllDialog {
 public:
  static constexpr int kGridRows = 9;
  static constexpr int kGridColumns = 8;
  static constexpr int kCustomCellFirst = kFixedSwatchCount;  // rows 7 and 8

  CColorSettingsDlg(const CColorSet& source, QWidget* owner);
  ~CColorSettingsDlg() override;

  // The working copy; the caller takes it after OK.
  CColorSet& GetColorSet() { return m_colorSet; }
  CColorTreeCtrl& GetTree() { return m_tree; }
  CColorGridWnd& GetGrid() { return m_grid; }
  int GetCurrentSlot() const { return m_slot; }
  platform::COLORREF GetNewColor() const { return m_newColor; }
  platform::COLORREF GetOldColor() const { return m_oldColor; }
  const platform::RECT& GetNewColorRect() const { return m_newRect; }
  const platform::RECT& GetOldColorRect() const { return m_oldRect; }

 protected:
  BOOL OnInitDialog() override;
  void OnCommand(unsigned id) override;
  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  // The Color Choosing dialog on the working palette; true with `colour`
  // chosen after OK.
  bool ChooseColor(platform::COLORREF& colour);
  void OnSelChanged(QTreeWidgetItem* item);
  void OnGridNotify(const NMCOLORGRID& notice);
  void TakeColor(platform::COLORREF colour);
  void SendPreview(bool on);
  void RepaintColors();

  CColorSet m_colorSet;
  platform::HWND m_owner;
  CColorTreeCtrl m_tree;
  CColorGridWnd m_grid;
  std::array<platform::COLORREF, kGridRows * kGridColumns> m_gridColors{};
  platform::RECT m_newRect{};
  platform::RECT m_oldRect{};
  int m_slot = -1;
  QTreeWidgetItem* m_slotItem = nullptr;
  platform::COLORREF m_newColor = 0;
  platform::COLORREF m_oldColor = 0;
  bool m_preview = false;
};

}  // namespace qel
