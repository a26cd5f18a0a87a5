#include "platform/font_families.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QSet>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// The character set a family is listed in: Chinese first, as their native
// faces are, then Western, then the rest.
std::uint8_t CharSetOf(const QString& family) {
  const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
  const std::pair<QFontDatabase::WritingSystem, std::uint8_t> order[] = {
      {QFontDatabase::TraditionalChinese, CHINESEBIG5_CHARSET},
      {QFontDatabase::SimplifiedChinese, GB2312_CHARSET},
      {QFontDatabase::Latin, ANSI_CHARSET},
      {QFontDatabase::Japanese, SHIFTJIS_CHARSET},
      {QFontDatabase::Korean, HANGUL_CHARSET},
      {QFontDatabase::Cyrillic, RUSSIAN_CHARSET},
      {QFontDatabase::Greek, GREEK_CHARSET},
      {QFontDatabase::Hebrew, HEBREW_CHARSET},
      {QFontDatabase::Arabic, ARABIC_CHARSET},
      {QFontDatabase::Thai, THAI_CHARSET},
      {QFontDatabase::Symbol, SYMBOL_CHARSET},
  };
  for (const auto& [system, charSet] : order)
    if (systems.contains(system)) return charSet;
  return SYMBOL_CHARSET;
}

// Qt names a family that several foundries install "Family [foundry]", once
// per foundry; fontconfig and the user know it by its plain name.
QString PlainFamily(const QString& family) {
  if (!family.endsWith(u']')) return family;
  const qsizetype open = family.lastIndexOf(QStringLiteral(" ["));
  return open > 0 ? family.left(open) : family;
}

QString DrawnFamily(const QString& face) { return PlainFamily(QFontInfo(QFont(face)).family()); }

}  // namespace

void EnumFontFamilies(const FontFamilyVisitor& visit) {
  QSet<QString> listed;
  for (const QString& foundryFamily : QFontDatabase::families()) {
    if (QFontDatabase::isPrivateFamily(foundryFamily)) continue;
    const QString family = PlainFamily(foundryFamily);
    if (listed.contains(family)) continue;
    listed.insert(family);
    const QByteArray name = family.toUtf8();
    if (name.isEmpty() || name.size() >= LF_FACESIZE) continue;
    if (DrawnFamily(family).compare(family, Qt::CaseInsensitive) != 0) continue;  // an alias

    LOGFONT font{};
    font.lfWeight = 400;
    font.lfCharSet = CharSetOf(family);
    font.lfOutPrecision = 3;   // stroke precision, as outline fonts enumerate
    font.lfClipPrecision = 2;
    font.lfQuality = 1;
    font.lfPitchAndFamily = QFontDatabase::isFixedPitch(family) ? 1 : 2;
    std::memcpy(font.lfFaceName, name.constData(), static_cast<std::size_t>(name.size()));
    const DWORD type = QFontDatabase::isScalable(family) ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
    if (!visit(font, type)) return;
  }
}

std::string ResolveFontFace(const std::string& face) {
  if (face.empty()) return {};
  // What a face nobody has is drawn with: the fallback, which is no substitute.
  static const QString fallback = DrawnFamily(QStringLiteral("qz unknown face 7f3a"));
  const QString drawn = DrawnFamily(QString::fromStdString(face));
  if (drawn.isEmpty() || drawn == fallback) return {};
  return drawn.toStdString();
}

QFont FontOfLogFont(const LOGFONT& lf) {
  // No face named: the application's. An empty family name is not one:
  // Qt's print preview fails on it.
  QFont font;
  const QString face = QString::fromUtf8(lf.lfFaceName, static_cast<int>(strnlen(lf.lfFaceName, LF_FACESIZE)));
  if (!face.isEmpty()) font.setFamily(face);
  if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH) {
    // Any face of even widths when none is named.
    if (lf.lfFaceName[0] == '\0') font.setFamily(QStringLiteral("monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
  }
  const int height = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  if (height > 0) font.setPixelSize(height);
  font.setWeight(lf.lfWeight >= 600 ? QFont::Bold : QFont::Normal);
  font.setItalic(lf.lfItalic != 0);
  font.setUnderline(lf.lfUnderline != 0);
  font.setStrikeOut(lf.lfStrikeOut != 0);
  return font;
}

}  // namespace platform
