#pragma once

// The colours of a price board page: the palette they are realised in, 200
// colour slots (one meaning each, such as the quote grid's up price) and the
// user's 16 custom colours. Pages store it with their data.

#include <array>
#include <memory>

#include "platform/archive.h"
#include "platform/export.h"
#include "platform/object.h"
#include "platform/palette.h"
#include "qelshellcore/color_tables.h"

namespace qel {

class QZ_EXPORT CColorSet : public platform::CObject {
  QZ_DECLARE_SERIAL(CColorSet)

 public:
  // Palettes read from an archive hold 1 to this many entries.
  static constexpr int kMaxPaletteEntries = 256;

  // The program palette, scheme 1 and white custom colours.
  CColorSet();
  CColorSet(const CColorSet& other);
  CColorSet& operator=(const CColorSet& other);
  ~CColorSet() override;

  // The 200 colours, the 16 custom colours, the palette's entry count and
  // entries. Loading commits a whole set or, on a bad or short archive,
  // throws its ArchiveException and leaves this set as it was.
  void Serialize(platform::Archive& archive) override;

  platform::CPalette m_palette;
  ColorSlots m_colors{};
  std::array<platform::COLORREF, kCustomColorCount> m_customColors{};
};

// Reads a colour set object (class, schema and fields) that the caller owns.
QZ_EXPORT platform::Archive& operator>>(platform::Archive& archive, std::unique_ptr<CColorSet>& set);

}  // namespace qel
