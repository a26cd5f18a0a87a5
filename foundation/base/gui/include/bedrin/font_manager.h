#pragma once

// Fonts, pens and brushes for every window from one place: the faces the
// screen offers are listed once, and fonts with their character metrics,
// pens and brushes are handed out from small caches that own them.

#include <cstdint>
#include <memory>
#include <vector>

#include "bedrin/font_param.h"
#include "platform/export.h"
#include "platform/font_families.h"
#include "platform/win_types.h"

// One face of the screen, as the enumeration delivered it.
struct QZFontInfo {
  platform::LOGFONT logFont;
  std::uint32_t fontType;  // always TrueType (4)
};

struct QZFontRef {
  platform::HFONT font;    // the manager's; never deleted by the caller
  std::int32_t height;     // character cell height in pixels
  std::int32_t digitWidth; // widest digit, rounded up
  std::int32_t wideWidth;  // of "MMMMWWWW" per letter, rounded up
  std::int32_t dbcsWidth;  // per byte of double-byte text, rounded up
  std::uint32_t reserved;  // left as the caller had it
};

struct QZFontRefEx {
  QZFontParam param;
  QZFontRef ref;
};

namespace bedrin {
struct FontCache;
struct PenCache;
struct BrushCache;
// How many fonts, pens and brushes the managers have made so far.
QZ_EXPORT long GdiObjectsCreated();
}  // namespace bedrin

class QZ_EXPORT CQZFontManager {
 public:
  CQZFontManager();
  ~CQZFontManager();
  CQZFontManager(const CQZFontManager&) = delete;
  CQZFontManager& operator=(const CQZFontManager&) = delete;

  BOOL Init();
  int GetNumberOfFonts() const;
  // 32 bytes per face into `names`, in list order.
  BOOL GetFontFaceNameList(char* names) const;
  // The 20 offered point sizes, in the library's storage.
  int GetRefFontPointSizeList(const int** sizes) const;
  // The listed face of that name (without regard to case), or the listed
  // family the system draws that face with.
  BOOL GetFontInfo(const char* face, QZFontInfo** info) const;
  BOOL GetFontRef(const QZFontParam& param, QZFontRef* ref);

  static int m_cyPixelsPerInch;

 protected:
  BOOL InitFontList();
  static int EnumFontFamiliesCallback(const platform::LOGFONT* logFont, platform::DWORD fontType,
                                      CQZFontManager* self);
  // Makes the font of the request into `font` and measures it into `entry`.
  BOOL CreateFontEntry(const QZFontParam& param, QZFontRefEx* entry, std::unique_ptr<QFont>* font);
  BOOL CalcFontInfo(QZFontRef* ref);

  std::vector<std::unique_ptr<QZFontInfo>> m_fonts;
  std::unique_ptr<bedrin::FontCache> m_fontCache;
};

class QZ_EXPORT CQZGdiManager : public CQZFontManager {
 public:
  CQZGdiManager();
  ~CQZGdiManager();

  // The palette is not kept; the first call makes the pen and brush caches.
  void RegisterPalette(const void* palette);
  void UnRegisterPalette() {}
  // Solid, one pixel wide; null before RegisterPalette.
  platform::HPEN GetPen(platform::COLORREF colour);
  platform::HBRUSH GetBrush(platform::COLORREF colour);

 private:
  std::unique_ptr<bedrin::PenCache> m_penCache;
  std::unique_ptr<bedrin::BrushCache> m_brushCache;
};
