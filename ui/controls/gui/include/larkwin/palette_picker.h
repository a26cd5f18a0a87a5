#pragma once

// Swatches of a logical palette: CQZDrawPal, a child window that keeps one
// swatch selected and tells its parent of a click on another, and CQZPal, a
// popup that follows the mouse while its button is held and hands the colour
// released on to a window.

#include <memory>
#include <vector>

#include "platform/dc.h"
#include "platform/export.h"
#include "platform/object.h"
#include "platform/palette.h"
#include "platform/widget_window.h"

namespace larkwin {
class SwatchWindow;
}

// Sent by CQZDrawPal to its parent: lParam = the clicked swatch.
inline constexpr platform::UINT WM_PALSELCHANGE = platform::WM_USER + 245;
// Posted by CQZPal to its owner: wParam = 1 with the command button, lParam =
// the colour (PALETTERGB).
inline constexpr platform::UINT WM_PALCOLORPICKED = platform::WM_USER + 241;
// The command button below CQZPal's swatches.
inline constexpr int IDC_PAL_COMMAND = 11001;

// Both windows draw a swatch so: filled with the colour and outlined by the
// current pen, then a sunken edge over it.
class QZ_EXPORT CQZSwatchPainter {
 public:
  static void PaintRect(platform::CDC* dc, platform::RECT* rect, const platform::COLORREF& colour);
};

class QZ_EXPORT CQZDrawPal : public platform::CWnd {
 public:
  static constexpr int kMaxSwatches = 256;

  CQZDrawPal();
  ~CQZDrawPal() override;

  // A visible child of `parent` over `rect` (the parent's client coordinates).
  BOOL Create(const platform::RECT& rect, platform::HWND parent);
  // Creates the window and lays out rows x columns swatches of the first
  // palette entries, with the entry of `colour` selected. Null when the
  // window cannot be made or rows x columns lies outside 1..256.
  platform::HWND Show(platform::CWnd* parent, platform::CPalette& palette, int gap, int rows, int columns,
                      platform::RECT* rect, platform::COLORREF colour);

  void PaintRect(platform::CDC* dc, platform::RECT* rect, const platform::COLORREF& colour);
  // The selection frame 2 pixels outside the swatch: raised, or erased when
  // `colour` is the button face.
  void PaintOutRect(platform::CDC* dc, platform::RECT* rect, const platform::COLORREF& colour);

  // The swatch count + 1 when none is selected.
  int GetSelectedIndex() const { return m_selected; }
  int GetSwatchCount() const { return m_count; }
  // Swatches past the palette's end are neither drawn nor clicked.
  int GetShownCount() const { return static_cast<int>(m_entries.size()); }
  platform::RECT GetSwatchRect(int index) const;

  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 protected:
  void OnPaint(platform::CDC& dc);
  void OnLButtonDown(platform::POINT point);

 private:
  larkwin::SwatchWindow* Window() const;

  int m_selected = 0;
  int m_count = 0;
  platform::HWND m_notify = 0;
  std::vector<platform::RECT> m_rects;
  platform::CPalette m_palette;
  std::vector<platform::PALETTEENTRY> m_entries;
};

class QZ_EXPORT CQZPal : public platform::CWnd {
  // Created by name; never stored.
  QZ_DECLARE_SERIAL(CQZPal)

 public:
  CQZPal();
  ~CQZPal() override;

  // Opens the picker with its top-left corner at `point` (screen
  // coordinates): rows x columns swatches of `cell` pixels, numbered column
  // by column, and with `withButton` a button of `buttonText` below them.
  // A picker shown again takes the new size. FALSE when the window cannot be
  // made or rows or columns are below 1.
  BOOL Show(platform::CWnd* owner, platform::CPalette& palette, int cell, int gap, int rows, int columns,
            const platform::POINT& point, const char* buttonText, platform::HWND callingButton, int withButton);

  int GetHotIndex() const { return m_hot; }
  int GetSwatchCount() const { return m_count; }
  BOOL IsArmed() const { return m_armed; }
  platform::RECT GetSwatchRect(int index) const;
  const platform::RECT& GetButtonRect() const { return m_buttonRect; }
  const platform::RECT& GetSwatchArea() const { return m_swatchArea; }
  platform::HWND GetButton() const;
  platform::HWND GetCallingButton() const { return m_callingButton; }

  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 protected:
  BOOL Create(const platform::RECT& rect);
  void OnLButtonDown(platform::POINT point);
  void OnMouseMove(platform::POINT point);
  void OnLButtonUp(platform::POINT point);
  void OnKeyDown(platform::WPARAM key);
  void OnCancelMode();

 private:
  larkwin::SwatchWindow* Window() const;
  void Hide();
  void DrawSwatch(platform::CDC& dc, int index);
  void DrawHotFrame(platform::CDC& dc, int index);
  void SetButtonPushed(bool pushed);
  void PlaceButton(const char* text);
  bool InButton(platform::POINT point) const;

  int m_hot = 0;
  int m_count = 0;
  platform::HWND m_notify = 0;
  platform::HWND m_callingButton = 0;
  platform::HWND m_button = 0;
  BOOL m_armed = FALSE;
  std::vector<platform::RECT> m_rects;
  platform::RECT m_buttonRect{};
  platform::RECT m_swatchArea{};
  BOOL m_withButton = TRUE;
  bool m_hiding = false;
  std::vector<platform::PALETTEENTRY> m_entries;
};
