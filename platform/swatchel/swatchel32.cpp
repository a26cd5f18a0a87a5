/*
 * Exposes the controls as plain functions on window handles. InitSwatchel32 registers a factory
 * for each window class and must run before such windows are created by name. Every later call
 * turns its handle back into a control of the expected kind, gives up if that fails, and otherwise
 * forwards to the control's methods, which do the clamping and redrawing.
 */
#include "swatchel32/swatchel32.h"

#include <QLineEdit>
#include <algorithm>
#include <cstring>
#include <limits>

#include "controls.h"
#include "platform/scaled_number.h"

namespace swatchel {
namespace {

// The module given to InitSwatchel32. It is used for a button created while no resource module is
// current, and again as the second place to look for a bitmap.
platform::ModuleHandle g_instance = nullptr;

// Yields null when the handle belongs to another kind of control, because dynamic_cast checks the
// real type. The callers rely on this to refuse the handle.
template <typename Control>
Control* ControlOf(platform::HWND hwnd) {
  return dynamic_cast<Control*>(platform::WidgetWindow::FromHandle(hwnd));
}

}  // namespace

platform::ModuleHandle DefaultModule() { return g_instance; }

}  // namespace swatchel

using swatchel::ControlOf;
using swatchel::GaugeControl;
using swatchel::IconButtonControl;
using swatchel::SpinBoxControl;

BOOL InitSwatchel32(platform::ModuleHandle instance) {
  swatchel::g_instance = instance;
  // The chain stops at the first class that fails to register; those registered before it are not
  // withdrawn here.
  const bool ok =
      platform::RegisterWindowClass("QZSpinBox",
                                    [](const platform::CreateParams& p) { return new SpinBoxControl(p.parent); }) &&
      platform::RegisterWindowClass("QZGauge",
                                    [](const platform::CreateParams& p) { return new GaugeControl(p.parent); }) &&
      platform::RegisterWindowClass("QZIconButton", [](const platform::CreateParams& p) {
        // Chosen when the button is created and then handed to it, so a later change of the
        // current resource module does not affect existing buttons.
        const platform::ModuleHandle module = platform::CurrentResourceModule();
        return new IconButtonControl(p.parent, p.style, module ? module : swatchel::g_instance);
      });
  return ok ? TRUE : FALSE;
}

BOOL SBRangeSet(platform::HWND hwnd, long min, long max) {
  SpinBoxControl* spin = ControlOf<SpinBoxControl>(hwnd);
  if (!spin) return FALSE;
  spin->SetRange(min, max);
  return TRUE;
}

BOOL SBRangeGet(platform::HWND hwnd, long* min, long* max) {
  SpinBoxControl* spin = ControlOf<SpinBoxControl>(hwnd);
  if (!spin) return FALSE;
  // Each output pointer may be null, so a caller can ask for just one of the limits.
  if (min) *min = spin->Min();
  if (max) *max = spin->Max();
  return TRUE;
}

BOOL SBParamSet(platform::HWND hwnd, long min, long max, long pos, int unit, int point, int flags) {
  SpinBoxControl* spin = ControlOf<SpinBoxControl>(hwnd);
  if (!spin) return FALSE;
  // The control clamps the decimals to 0 to 9 and the position to the range, so TRUE does not mean
  // that the values were stored as given.
  spin->SetParams(min, max, pos, unit, point, flags);
  return TRUE;
}

// Any output may be null and is then skipped; on a refused handle none of them is written.
BOOL SBParamGet(platform::HWND hwnd, long* min, long* max, long* pos, int* unit, int* point, int* flags) {
  SpinBoxControl* spin = ControlOf<SpinBoxControl>(hwnd);
  if (!spin) return FALSE;
  if (min) *min = spin->Min();
  if (max) *max = spin->Max();
  if (pos) *pos = spin->Pos();
  if (unit) *unit = spin->Unit();
  if (point) *point = spin->Point();
  if (flags) *flags = spin->Flags();
  return TRUE;
}

BOOL SBCurrentPosSet(platform::HWND hwnd, long pos) {
  SpinBoxControl* spin = ControlOf<SpinBoxControl>(hwnd);
  if (!spin) return FALSE;
  spin->SetPos(pos);
  return TRUE;
}

long SBCurrentPosGet(platform::HWND hwnd) {
  SpinBoxControl* spin = ControlOf<SpinBoxControl>(hwnd);
  // 0 is also a valid position, so this result alone cannot reveal a refused handle; the functions
  // returning BOOL can.
  return spin ? spin->Pos() : 0;
}

BOOL SBIncUnitSet(platform::HWND hwnd, int unit) {
  SpinBoxControl* spin = ControlOf<SpinBoxControl>(hwnd);
  if (!spin) return FALSE;
  spin->SetUnit(unit);
  return TRUE;
}

int SBIncUnitGet(platform::HWND hwnd) {
  SpinBoxControl* spin = ControlOf<SpinBoxControl>(hwnd);
  return spin ? spin->Unit() : 0;
}

BOOL SBBaseGet(platform::HWND hwnd, int* base) {
  SpinBoxControl* spin = ControlOf<SpinBoxControl>(hwnd);
  if (!spin) return FALSE;
  // 3 decimals give 1000. The cast to int holds because SetParams limits the decimals to 9.
  if (base) *base = static_cast<int>(platform::PowerOfTen(spin->Point()));
  return TRUE;
}

BOOL SBPointGet(platform::HWND hwnd, int* point) {
  SpinBoxControl* spin = ControlOf<SpinBoxControl>(hwnd);
  if (!spin) return FALSE;
  if (point) *point = spin->Point();
  return TRUE;
}

int SBGetEditValue(platform::HWND hwnd, char* buffer) {
  SpinBoxControl* spin = ControlOf<SpinBoxControl>(hwnd);
  // The buffer is handled before the control is checked, so a refused handle still leaves the
  // caller an empty, terminated string.
  if (!buffer) return 0;
  buffer[0] = '\0';
  if (!spin) return 0;
  const QByteArray text = spin->Edit()->text().toUtf8();
  // 255 leaves one byte for the terminator. If a two-byte character occupies bytes 254 and 255,
  // byte 255 is a continuation byte, so the length drops to 254 and the whole character is left
  // out.
  std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(text.size()), 255);
  // A cut text ends on a whole character.
  while (length < static_cast<std::size_t>(text.size()) && length > 0 && (text[static_cast<int>(length)] & 0xC0) == 0x80)
    --length;
  std::memcpy(buffer, text.constData(), length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

BOOL GUParamSet(platform::HWND hwnd, long pos, long range) {
  GaugeControl* gauge = ControlOf<GaugeControl>(hwnd);
  if (!gauge) return FALSE;
  // The range is applied before the position, so 150 of 100 is stored, and later read back, as
  // 100.
  gauge->SetParams(pos, range);
  return TRUE;
}

BOOL GUParamGet(platform::HWND hwnd, long* pos, long* range) {
  GaugeControl* gauge = ControlOf<GaugeControl>(hwnd);
  if (!gauge) return FALSE;
  if (pos) *pos = gauge->Pos();
  if (range) *range = gauge->Range();
  return TRUE;
}

BOOL GUSetFaceColor(platform::HWND hwnd, platform::COLORREF colour) {
  GaugeControl* gauge = ControlOf<GaugeControl>(hwnd);
  if (!gauge) return FALSE;
  gauge->SetFaceColour(colour);
  return TRUE;
}
