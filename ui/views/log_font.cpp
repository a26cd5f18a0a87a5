/*
 * Describes the font as a LOGFONT, converts it to a QFont and repeats the fixed pitch there.
 */
#include "log_font.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstring>

#include "platform/font_families.h"
#include "platform/geometry.h"

QFont LogFont() {
  constexpr std::uint8_t kFixedPitch = 0x01;
  constexpr std::uint8_t kModernFamily = 0x30;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int dpi = screen ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;
  platform::LOGFONT font{};
  // Negative means character height without internal leading: at 96 dpi, 9 * 96 / 72 gives -12.
  font.lfHeight = -platform::MulDiv(9, dpi, 72);
  font.lfWeight = 400;
  font.lfPitchAndFamily = kFixedPitch | kModernFamily;
  std::strncpy(font.lfFaceName, "Courier New", platform::LF_FACESIZE - 1);
  QFont qfont = platform::FontOfLogFont(font);
  qfont.setStyleHint(QFont::TypeWriter);
  qfont.setFixedPitch(true);
  return qfont;
}
