#pragma once

// Logical palettes as values. The screen here always shows true colour, so
// selecting and realising a palette changes nothing; a palette still names
// colours by index and is stored by the colour settings.

#include <cstdint>
#include <vector>

#include "platform/export.h"
#include "platform/bool.h"
#include "platform/color.h"

namespace platform {

struct PALETTEENTRY {
  std::uint8_t peRed = 0;
  std::uint8_t peGreen = 0;
  std::uint8_t peBlue = 0;
  std::uint8_t peFlags = 0;
  friend bool operator==(const PALETTEENTRY&, const PALETTEENTRY&) = default;
};

inline constexpr std::uint16_t kPaletteVersion = 0x300;

// A colour by palette index, and a colour matched against the palette (drawn
// as its RGB value here).
constexpr COLORREF PALETTEINDEX(unsigned index) { return 0x01000000u | (index & 0xFFFF); }
constexpr COLORREF PALETTERGB(unsigned r, unsigned g, unsigned b) { return 0x02000000u | RGB(r, g, b); }

class QZ_EXPORT CPalette {
 public:
  CPalette() = default;

  // Replaces the entries; false (and nothing changed) for an empty list or
  // one above 65535 entries.
  BOOL CreatePalette(const std::vector<PALETTEENTRY>& entries, std::uint16_t version = kPaletteVersion);
  BOOL DeleteObject();
  // Whether the palette was created; stands in for its handle.
  bool GetSafeHandle() const { return !m_entries.empty(); }

  std::uint16_t GetVersion() const { return m_version; }
  int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
  const std::vector<PALETTEENTRY>& Entries() const { return m_entries; }
  // Copies up to `count` entries from `start`; the number copied.
  unsigned GetPaletteEntries(unsigned start, unsigned count, PALETTEENTRY* entries) const;
  unsigned SetPaletteEntries(unsigned start, unsigned count, const PALETTEENTRY* entries);
  // The index of the nearest entry by squared distance; -1 when empty.
  int GetNearestPaletteIndex(COLORREF colour) const;
  // The RGB value of an entry, 0 past the end.
  COLORREF ColourAt(unsigned index) const;

  friend bool operator==(const CPalette&, const CPalette&) = default;

 private:
  std::uint16_t m_version = kPaletteVersion;
  std::vector<PALETTEENTRY> m_entries;
};

}  // namespace platform
