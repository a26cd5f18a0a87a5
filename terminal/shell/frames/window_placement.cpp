/*
 * Carries a window's position and show state between a Qt widget and ten integers in a settings
 * section. Save takes the state from the widget and writes it; Restore reads it, checks that the
 * rectangle lies on some screen and applies it. The fields of the object are the meeting point of
 * both paths, and Fields fixes the order in which they are stored.
 */
#include "qelshellframes/window_placement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <array>

#include "qelshellcore/settings.h"

namespace {

using platform::RECT;

// Right and bottom become exclusive edges. QRect::right() is left + width - 1, so using it would
// shrink the window by a pixel on every round trip.
RECT FromQRect(const QRect& rect) { return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()}; }

bool IsMinimizeCommand(platform::UINT command) {
  return command == platform::SW_SHOWMINIMIZED || command == platform::SW_MINIMIZE ||
         command == platform::SW_SHOWMINNOACTIVE || command == platform::SW_FORCEMINIMIZE;
}

}  // namespace

// The order must match kPlacementKeys and the indices in ReadProfile. Note that right comes before
// top.
std::array<int, 10> CWindowPlacement::Fields() const {
  return {static_cast<int>(showCmd), static_cast<int>(flags), ptMinPosition.x,       ptMinPosition.y,
          ptMaxPosition.x,           ptMaxPosition.y,         rcNormalPosition.left, rcNormalPosition.right,
          rcNormalPosition.top,      rcNormalPosition.bottom};
}

void CWindowPlacement::ReadProfile(const char* section) {
  std::array<int, 10> values = Fields();
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The current value is the default, so a missing key leaves its field as it was.
    values[i] = qel::GetProfileInt(section, qel::settings::kPlacementKeys[i], values[i]);
  }
  showCmd = static_cast<platform::UINT>(values[0]);
  flags = static_cast<platform::UINT>(values[1]);
  ptMinPosition = {values[2], values[3]};
  ptMaxPosition = {values[4], values[5]};
  // Indices 7 and 8 change places because the file has right before top and RECT has top before
  // right.
  rcNormalPosition = {values[6], values[8], values[7], values[9]};
}

void CWindowPlacement::WriteProfile(const char* section) const {
  const std::array<int, 10> values = Fields();
  for (std::size_t i = 0; i < values.size(); ++i) {
    qel::WriteProfileInt(section, qel::settings::kPlacementKeys[i], values[i]);
  }
}

BOOL CWindowPlacement::Restore(const char* section, QWidget* window) {
  ReadProfile(section);
  // The fields keep what was read even when FALSE is returned; it is the window that stays
  // untouched.
  if (window == nullptr || !MeetsAnyScreen(rcNormalPosition, ScreenRects())) return FALSE;
  Apply(*window);
  return TRUE;
}

void CWindowPlacement::Save(const char* section, QWidget* window) {
  // Without a window, the values already in the object are written.
  if (window != nullptr) Take(*window);
  WriteProfile(section);
}

void CWindowPlacement::Take(const QWidget& window) {
  length = 44;
  const Qt::WindowStates state = window.windowState();
  flags = 0;
  // Minimised is tested first because Qt can set both states at once. The maximised half then
  // survives in the flags.
  if (state & Qt::WindowMinimized) {
    showCmd = platform::SW_SHOWMINIMIZED;
    if (state & Qt::WindowMaximized) flags = platform::WPF_RESTORETOMAXIMIZED;
  } else if (state & Qt::WindowMaximized) {
    showCmd = platform::SW_SHOWMAXIMIZED;
  } else {
    showCmd = platform::SW_SHOWNORMAL;
  }
  // Qt knows no icon or maximised positions: those read stay as they are.
  QRect normal = window.normalGeometry();
  if (!normal.isValid()) normal = window.geometry();
  rcNormalPosition = FromQRect(normal);
}

void CWindowPlacement::Apply(QWidget& window) const {
  const RECT& r = rcNormalPosition;
  // The state is cleared before the geometry is set, so that the rectangle becomes the normal one,
  // to which a maximised window returns.
  window.setWindowState(Qt::WindowNoState);
  window.setGeometry(QRect(r.left, r.top, r.Width(), r.Height()));
  if (showCmd == platform::SW_HIDE) {
    window.hide();
    return;
  }
  // A command that neither minimises, maximises nor hides leaves this normal state.
  Qt::WindowStates state = Qt::WindowNoState;
  if (IsMinimizeCommand(showCmd)) {
    state = Qt::WindowMinimized;
    if (flags & platform::WPF_RESTORETOMAXIMIZED) state |= Qt::WindowMaximized;
  } else if (showCmd == platform::SW_SHOWMAXIMIZED) {
    state = Qt::WindowMaximized;
  }
  window.setWindowState(state);
  window.show();
}

bool CWindowPlacement::MeetsAnyScreen(const RECT& rect, const std::vector<RECT>& screens) {
  if (rect.IsRectEmpty()) return false;
  return std::any_of(screens.begin(), screens.end(), [&](const RECT& screen) {
    // Strict comparison means that a shared edge does not count. A span of -500 to 20 on a screen
    // from 0 to 1024 overlaps from 0 to 20 and passes; 1024 to 1600 gives 1024 < 1024 and fails.
    return std::max(rect.left, screen.left) < std::min(rect.right, screen.right) &&
           std::max(rect.top, screen.top) < std::min(rect.bottom, screen.bottom);
  });
}

std::vector<RECT> CWindowPlacement::ScreenRects() {
  std::vector<RECT> rects;
  for (const QScreen* screen : QGuiApplication::screens()) rects.push_back(FromQRect(screen->geometry()));
  return rects;
}
