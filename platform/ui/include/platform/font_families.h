#pragma once

// The screen's font families as the font code of the class library sees them:
// one logical-font record per family, in the character set the family serves
// first, and the family a requested face name is drawn with.

#include <QFont>
#include <QPen>
#include <QBrush>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/export.h"
#include "platform/win_types.h"

namespace platform {

inline constexpr int LF_FACESIZE = 32;

struct LOGFONT {
  std::int32_t lfHeight;  // < 0: the character height in pixels
  std::int32_t lfWidth;
  std::int32_t lfEscapement;
  std::int32_t lfOrientation;
  std::int32_t lfWeight;  // 400 normal, 700 bold
  std::uint8_t lfItalic;
  std::uint8_t lfUnderline;
  std::uint8_t lfStrikeOut;
  std::uint8_t lfCharSet;
  std::uint8_t lfOutPrecision;
  std::uint8_t lfClipPrecision;
  std::uint8_t lfQuality;
  std::uint8_t lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONT) == 60);

// Font handles are objects owned by whoever made them (the font manager's caches).
using HFONT = QFont*;
using HPEN = QPen*;
using HBRUSH = QBrush*;

// lfPitchAndFamily: the pitch in the low two bits.
inline constexpr std::uint8_t DEFAULT_PITCH = 0;
inline constexpr std::uint8_t FIXED_PITCH = 1;
inline constexpr std::uint8_t VARIABLE_PITCH = 2;

inline constexpr DWORD RASTER_FONTTYPE = 0x0001;
inline constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

inline constexpr std::uint8_t ANSI_CHARSET = 0;
inline constexpr std::uint8_t SYMBOL_CHARSET = 2;
inline constexpr std::uint8_t SHIFTJIS_CHARSET = 128;
inline constexpr std::uint8_t HANGUL_CHARSET = 129;
inline constexpr std::uint8_t GB2312_CHARSET = 134;
inline constexpr std::uint8_t CHINESEBIG5_CHARSET = 136;
inline constexpr std::uint8_t GREEK_CHARSET = 161;
inline constexpr std::uint8_t HEBREW_CHARSET = 177;
inline constexpr std::uint8_t ARABIC_CHARSET = 178;
inline constexpr std::uint8_t RUSSIAN_CHARSET = 204;
inline constexpr std::uint8_t THAI_CHARSET = 222;
inline constexpr std::uint8_t OEM_CHARSET = 255;

// Calls `visit` once per family (scalable ones as TrueType) until it returns
// false. Generic alias names ("Sans Serif") and families whose name does not
// fit a face name are left out.
using FontFamilyVisitor = std::function<bool(const LOGFONT& font, DWORD fontType)>;
QZ_EXPORT void EnumFontFamilies(const FontFamilyVisitor& visit);

// The family the system draws `face` with when it has a substitute for it
// (as "Arial" is drawn with a metric-compatible family); empty when the face
// would only fall back to the default family.
QZ_EXPORT std::string ResolveFontFace(const std::string& face);

// A Qt font of the record: the face, the pixel height, weight and styles.
QZ_EXPORT QFont FontOfLogFont(const LOGFONT& font);

}  // namespace platform
