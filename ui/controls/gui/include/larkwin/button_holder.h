#pragma once

// A popup grid of icon buttons: a press and release on one of them sends its
// command to the window that asked, and the popup goes away.

#include <memory>
#include <vector>

#include "larkwin/outside_controls.h"
#include "platform/export.h"
#include "platform/string_table.h"
#include "platform/widget_window.h"

class QZ_EXPORT CQZButtonHolder : public platform::CWnd {
 public:
  struct Cell {
    platform::RECT rect;  // client coordinates of the popup
    platform::HWND button;
  };

  CQZButtonHolder();
  ~CQZButtonHolder() override;

  // The popup window at `rect` (screen coordinates), hidden.
  BOOL Create(const platform::RECT& rect);
  // Shows `count` buttons in rows x columns cells of 31 x 30 (large) or 23 x 22
  // pixels from `topLeft`, their images cut from bitmap `bitmapId` from
  // `origin` on, their commands `ids[k]` or `firstId` + k. FALSE when the
  // buttons do not fit.
  BOOL Show(platform::ModuleHandle module, platform::HWND notify, int count, int firstId, const int* ids,
            platform::POINT topLeft, int rows, int columns, BOOL large, int bitmapId, platform::POINT origin,
            platform::HWND press);
  void Hide();

  const std::vector<Cell>& Cells() const { return m_cells; }

  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  void Empty();
  platform::HWND ButtonAt(int x, int y) const;

  std::vector<std::unique_ptr<CQZIconButton>> m_buttons;
  std::vector<Cell> m_cells;
  platform::HWND m_notify = 0;
  platform::HWND m_press = 0;
  BOOL m_pressed = FALSE;
  int m_count = 0;
  platform::ModuleHandle m_module = nullptr;
  platform::ModuleHandle m_previousModule = nullptr;
  bool m_moduleSwitched = false;
};
