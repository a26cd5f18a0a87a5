/*
 * Lists the usable TrueType faces once and hands out fonts, pens and brushes from caches that own
 * them. GetFontRef checks a request, looks for it in the cache and on a miss lets CreateFontEntry
 * pick the face, build the font and have CalcFontInfo measure it. CQZGdiManager adds pens and
 * brushes keyed by colour. Init must succeed before GetFontRef can deliver, and RegisterPalette
 * must come before GetPen and GetBrush. Callers only borrow the pointers they get.
 */
#include "bedrin/font_manager.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>

#include "cormist/da32.h"
#include "gdi_object_cache.h"

namespace bedrin {

// The key holds the measured QZFontRef beside the request, so a hit gives the metrics without
// measuring again. Its font pointer is the QFont owned by the same entry.
struct FontCache {
  GdiObjectCache<QZFontRefEx, QFont> cache;
};
struct PenCache {
  GdiObjectCache<platform::COLORREF, QPen> cache;
};
struct BrushCache {
  GdiObjectCache<platform::COLORREF, QBrush> cache;
};

namespace {

// Shared by all managers, and not lowered when a cache drops an object.
std::atomic<long> g_created{0};

// Must stay ascending: GetFontRef takes the first and last entries as its limits, 4 and 72.
constexpr int kPointSizes[20] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Four Big5 characters, eight bytes of double-byte text.
const QString kDoubleByteSample = QString::fromUtf8("\u4E2D\u6587\u5B57\u578B");

std::string FaceOf(const char* face, std::size_t size) { return std::string(face, strnlen(face, size)); }

bool SameFace(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The samples stand for eight bytes of text, eight Latin letters or four double-byte characters.
// Adding 7 rounds up: 61 pixels give 8 per byte.
int WidthPerByte(const QFontMetrics& metrics, const QString& text) {
  return (metrics.horizontalAdvance(text) + 7) / 8;
}

// The palette-relative form of a colour keys the pen and brush caches.
platform::COLORREF PaletteKey(platform::COLORREF colour) { return (colour & 0x00FFFFFF) | 0x02000000; }

QColor ColourOf(platform::COLORREF key) {
  return QColor(static_cast<int>(platform::GetRValue(key)), static_cast<int>(platform::GetGValue(key)),
                static_cast<int>(platform::GetBValue(key)));
}

}  // namespace

long GdiObjectsCreated() { return g_created.load(); }

}  // namespace bedrin

int CQZFontManager::m_cyPixelsPerInch = 96;

CQZFontManager::CQZFontManager() = default;
// Defined here, where the cache types are complete, because unique_ptr needs the full type to
// delete its object.
CQZFontManager::~CQZFontManager() = default;

BOOL CQZFontManager::Init() {
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    m_cyPixelsPerInch = static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
  if (!InitFontList()) return FALSE;
  try {
    m_fontCache = std::make_unique<bedrin::FontCache>();
  } catch (const std::exception&) {
    cormist::RecordCurrentException();
    return FALSE;
  }
  return TRUE;
}

BOOL CQZFontManager::InitFontList() {
  m_fonts.clear();
  // The enumeration is judged by the error code it leaves, so an old error must be cleared first.
  da32ResetErrCode();
  platform::EnumFontFamilies([this](const platform::LOGFONT& font, platform::DWORD type) {
    return EnumFontFamiliesCallback(&font, type, this) != 0;
  });
  if (da32GetErrCode() != 0) return FALSE;
  m_fonts.shrink_to_fit();
  return TRUE;
}

int CQZFontManager::EnumFontFamiliesCallback(const platform::LOGFONT* logFont, platform::DWORD fontType,
                                             CQZFontManager* self) {
  // Returning 1 goes on to the next face and 0 stops the enumeration, so a rejected face returns
  // 1.
  if (fontType != platform::TRUETYPE_FONTTYPE) return 1;
  const std::uint8_t charSet = logFont->lfCharSet;
  if (charSet != platform::ANSI_CHARSET && charSet != platform::GB2312_CHARSET &&
      charSet != platform::CHINESEBIG5_CHARSET && charSet != platform::OEM_CHARSET)
    return 1;
  const std::string face = bedrin::FaceOf(logFont->lfFaceName, platform::LF_FACESIZE);
  if (face.empty() || face[0] == '@' || bedrin::SameFace(face, "Map Symbols")) return 1;
  // Names stay unique without regard to case, which lets GetFontInfo and the font box go by name
  // alone.
  for (const auto& info : self->m_fonts)
    if (bedrin::SameFace(bedrin::FaceOf(info->logFont.lfFaceName, platform::LF_FACESIZE), face)) return 1;
  try {
    // Each record has its own allocation, so its address stays the same when the vector grows.
    self->m_fonts.push_back(std::make_unique<QZFontInfo>(QZFontInfo{*logFont, platform::TRUETYPE_FONTTYPE}));
  } catch (const std::exception&) {
    cormist::RecordCurrentException();
    return 0;
  }
  return 1;
}

int CQZFontManager::GetNumberOfFonts() const { return static_cast<int>(m_fonts.size()); }

BOOL CQZFontManager::GetFontFaceNameList(char* names) const {
  for (std::size_t i = 0; i < m_fonts.size(); ++i)
    std::memcpy(names + i * platform::LF_FACESIZE, m_fonts[i]->logFont.lfFaceName, platform::LF_FACESIZE);
  return TRUE;
}

int CQZFontManager::GetRefFontPointSizeList(const int** sizes) const {
  if (sizes) *sizes = bedrin::kPointSizes;
  return static_cast<int>(std::size(bedrin::kPointSizes));
}

BOOL CQZFontManager::GetFontInfo(const char* face, QZFontInfo** info) const {
  if (!face || !*face) return FALSE;
  auto find = [this](const std::string& name) -> QZFontInfo* {
    for (const auto& font : m_fonts)
      if (bedrin::SameFace(bedrin::FaceOf(font->logFont.lfFaceName, platform::LF_FACESIZE), name)) return font.get();
    return nullptr;
  };
  QZFontInfo* found = find(face);
  // A face this system lacks may still be drawn with a substitute it lists.
  if (!found) {
    const std::string drawn = platform::ResolveFontFace(face);
    if (!drawn.empty()) found = find(drawn);
  }
  if (!found) return FALSE;
  // The caller may pass null to ask only whether the face can be had.
  if (info) *info = found;
  return TRUE;
}

BOOL CQZFontManager::GetFontRef(const QZFontParam& param, QZFontRef* ref) {
  if (!m_fontCache || !ref) return FALSE;
  const std::string face = bedrin::FaceOf(param.face, sizeof(param.face));
  // Sizes between the limits need not be in kPointSizes: 13 is accepted.
  if (face.empty() || param.points < 1 || param.points < bedrin::kPointSizes[0] ||
      param.points > bedrin::kPointSizes[std::size(bedrin::kPointSizes) - 1])
    return FALSE;

  QZFontRefEx entry{};
  auto& cache = m_fontCache->cache;
  // Find returns only the QFont, so the predicate copies the whole matching key into entry to get
  // the metrics as well.
  QFont* cached = cache.Find([&](QZFontRefEx& candidate) {
    if (!bedrin::SameFace(bedrin::FaceOf(candidate.param.face, sizeof(candidate.param.face)), face) ||
        candidate.param.points != param.points || candidate.param.style != param.style)
      return false;
    entry = candidate;
    return true;
  });
  if (!cached) {
    std::unique_ptr<QFont> font;
    if (!CreateFontEntry(param, &entry, &font)) return FALSE;
    // Moving the unique_ptr doesn't move the QFont, so entry.ref.font stays valid. Once all 16
    // entries are used, this deletes the least recently used font, and pointers to it given out
    // earlier end with it.
    cache.Insert(entry, std::move(font));
  }
  const std::uint32_t reserved = ref->reserved;
  *ref = entry.ref;
  ref->reserved = reserved;
  return TRUE;
}

BOOL CQZFontManager::CreateFontEntry(const QZFontParam& param, QZFontRefEx* entry, std::unique_ptr<QFont>* font) {
  QZFontInfo* info = nullptr;
  if (!GetFontInfo(bedrin::FaceOf(param.face, sizeof(param.face)).c_str(), &info)) return FALSE;
  platform::LOGFONT logFont = info->logFont;
  // A negative lfHeight asks for a character height rather than a cell height. At 96 pixels per
  // inch, 10 points are 960 / 72, rounded to 13, so -13.
  logFont.lfHeight = -platform::MulDiv(m_cyPixelsPerInch, param.points, 72);
  logFont.lfWidth = 0;
  logFont.lfWeight = (param.style & kQZFontBold) ? 700 : 400;
  logFont.lfItalic = (param.style & kQZFontItalic) ? 1 : 0;
  logFont.lfUnderline = (param.style & kQZFontUnderline) ? 1 : 0;
  logFont.lfStrikeOut = 0;
  // A very low resolution can round the height to 0, which would ask for a default size.
  if (logFont.lfHeight >= 0) return FALSE;
  try {
    *font = std::make_unique<QFont>(platform::FontOfLogFont(logFont));
  } catch (const std::exception&) {
    cormist::RecordCurrentException();
    return FALSE;
  }
  ++bedrin::g_created;
  // Keeps the requested face even when GetFontInfo chose a substitute, so the same request hits
  // the cache next time.
  entry->param = param;
  entry->ref = QZFontRef{font->get(), 0, 0, 0, 0, 0};
  return CalcFontInfo(&entry->ref);
}

BOOL CQZFontManager::CalcFontInfo(QZFontRef* ref) {
  if (!ref || !ref->font) return FALSE;
  const QFontMetrics metrics(*ref->font);
  ref->height = std::abs(metrics.height());
  int widest = 0;
  // Eight copies of each digit are measured and the widest run is divided by 8, rounding up: 57
  // pixels give 8.
  for (char digit = '0'; digit <= '9'; ++digit)
    widest = std::max(widest, metrics.horizontalAdvance(QString(8, QChar(digit))));
  ref->digitWidth = (widest + 7) / 8;
  ref->wideWidth = bedrin::WidthPerByte(metrics, QStringLiteral("MMMMWWWW"));
  ref->dbcsWidth = bedrin::WidthPerByte(metrics, bedrin::kDoubleByteSample);
  return TRUE;
}

CQZGdiManager::CQZGdiManager() = default;
CQZGdiManager::~CQZGdiManager() = default;

void CQZGdiManager::RegisterPalette(const void*) {
  // Testing the pen cache is enough: both caches are made first and then stored together, so there
  // are both or neither.
  if (m_penCache) return;
  try {
    auto pens = std::make_unique<bedrin::PenCache>();
    auto brushes = std::make_unique<bedrin::BrushCache>();
    m_penCache = std::move(pens);
    m_brushCache = std::move(brushes);
  } catch (const std::bad_alloc&) {
    // Without caches there are no pens and brushes; GetPen and GetBrush say so.
  }
}

platform::HPEN CQZGdiManager::GetPen(platform::COLORREF colour) {
  if (!m_penCache) return nullptr;
  // Colours that differ only in the top byte share a pen: 0x000000FF and 0x010000FF both become
  // 0x020000FF.
  const platform::COLORREF key = bedrin::PaletteKey(colour);
  if (QPen* pen = m_penCache->cache.Find([key](platform::COLORREF k) { return k == key; })) return pen;
  try {
    auto pen = std::make_unique<QPen>(QBrush(bedrin::ColourOf(key)), 1.0, Qt::SolidLine);
    ++bedrin::g_created;
    return m_penCache->cache.Insert(key, std::move(pen));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

platform::HBRUSH CQZGdiManager::GetBrush(platform::COLORREF colour) {
  if (!m_brushCache) return nullptr;
  // Brushes use the same key as pens but have 16 entries of their own, so new pen colours push out
  // no brush.
  const platform::COLORREF key = bedrin::PaletteKey(colour);
  if (QBrush* brush = m_brushCache->cache.Find([key](platform::COLORREF k) { return k == key; })) return brush;
  try {
    auto brush = std::make_unique<QBrush>(bedrin::ColourOf(key), Qt::SolidPattern);
    ++bedrin::g_created;
    return m_brushCache->cache.Insert(key, std::move(brush));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
