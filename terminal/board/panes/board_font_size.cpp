/*
 * Steps the board font size up or down and writes it back only when it really changes. The font
 * manager that checks the face is made on first use and then kept.
 */
#include <algorithm>

#include "bedrin/font_manager.h"
#include "qelboardpanes/pane_frame.h"

namespace {

constexpr int kMinPoints = 4;
constexpr int kMaxPoints = 72;

bool KnownFace(const char* face) {
  static CQZFontManager* manager = [] {
    auto* made = new CQZFontManager;  // lives with the program, as the faces do
    made->Init();
    return made;
  }();
  QZFontInfo* info = nullptr;
  return manager->GetFontInfo(face, &info) != FALSE;
}

}  // namespace

BOOL StepBoardFontSize(const QZFontParam& font, BOOL larger, int* newSize) {
  const int size = font.points;
  if (size < kMinPoints || size > kMaxPoints) return FALSE;
  // The extra zero byte ends a name that fills its whole field.
  char face[sizeof font.face + 1]{};
  std::copy(std::begin(font.face), std::end(font.face), face);
  if (!KnownFace(face)) return FALSE;
  // The step depends on the size before the change: 19 grows to 20, 20 shrinks to 18, and 70 grows
  // to 76, which is cut to 72.
  const int step = size < 20 ? 1 : size < 40 ? 2 : 6;
  const int stepped = std::clamp(larger ? size + step : size - step, kMinPoints, kMaxPoints);
  if (stepped == size) return FALSE;
  if (newSize) *newSize = stepped;
  return TRUE;
}

BOOL SetBoardFontSize(QZFontParam& font, BOOL larger) {
  int size = 0;
  if (!StepBoardFontSize(font, larger, &size)) return FALSE;
  font.points = size;
  return TRUE;
}
