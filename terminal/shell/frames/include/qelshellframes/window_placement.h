#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/export.h"
#include "platform/win_types.h"

class QWidget;

// A top-level window's placement as the settings file keeps it: show command,
// flags, minimised and maximised positions and the normal rectangle (the
// window's geometry when neither minimised nor maximised).
class QZ_EXPORT CWindowPlacement {
 public:
  // Reads the ten keys of `section`; a missing key keeps the field's value.
  void ReadProfile(const char* section);
  void WriteProfile(const char* section) const;
  // FALSE, changing nothing, when the stored normal rectangle meets no
  // screen (nothing stored included); else the window takes the placement
  // and is shown as its show command says.
  BOOL Restore(const char* section, QWidget* window);
  // Takes the window's placement, then writes it.
  void Save(const char* section, QWidget* window);

  void Take(const QWidget& window);
  void Apply(QWidget& window) const;

  // The rectangle shares at least one pixel with one of the screens.
  static bool MeetsAnyScreen(const platform::RECT& rect, const std::vector<platform::RECT>& screens);
  // The screens' rectangles in desktop coordinates.
  static std::vector<platform::RECT> ScreenRects();

  std::uint32_t length = 44;
  platform::UINT flags = 0;
  platform::UINT showCmd = 0;
  platform::POINT ptMinPosition;
  platform::POINT ptMaxPosition;
  platform::RECT rcNormalPosition;

 private:
  // In the order of the settings keys: show command, flags, minimised x, y,
  // maximised x, y, left, right, top, bottom.
  std::array<int, 10> Fields() const;
};
