/*
 * Holds a colour table and answers by index or by nearest colour. An empty table means there is no
 * palette: creation refuses an empty list, and a second DeleteObject returns FALSE.
 */
#include "platform/palette.h"

namespace platform {

BOOL CPalette::CreatePalette(const std::vector<PALETTEENTRY>& entries, std::uint16_t version) {
  if (entries.empty() || entries.size() > 0xFFFF) return FALSE;
  m_entries = entries;
  m_version = version;
  return TRUE;
}

BOOL CPalette::DeleteObject() {
  if (m_entries.empty()) return FALSE;
  m_entries.clear();
  m_version = kPaletteVersion;
  return TRUE;
}

unsigned CPalette::GetPaletteEntries(unsigned start, unsigned count, PALETTEENTRY* entries) const {
  unsigned copied = 0;
  // Stops at the table's end: with 16 entries, start 10 and count 20 copy 6 entries.
  for (std::size_t i = start; copied < count && i < m_entries.size(); ++i) entries[copied++] = m_entries[i];
  return copied;
}

unsigned CPalette::SetPaletteEntries(unsigned start, unsigned count, const PALETTEENTRY* entries) {
  unsigned copied = 0;
  for (std::size_t i = start; copied < count && i < m_entries.size(); ++i) m_entries[i] = entries[copied++];
  return copied;
}

int CPalette::GetNearestPaletteIndex(COLORREF colour) const {
  int best = -1;
  long bestDistance = 0;
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    const long dr = long{m_entries[i].peRed} - long(GetRValue(colour));
    const long dg = long{m_entries[i].peGreen} - long(GetGValue(colour));
    const long db = long{m_entries[i].peBlue} - long(GetBValue(colour));
    // The squared distance is enough to rank colours: differences of 3, 4 and 0 give 25.
    const long distance = dr * dr + dg * dg + db * db;
    // On a tie the lower index stays. An empty table never gets here and returns -1.
    if (best < 0 || distance < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = distance;
    }
  }
  return best;
}

COLORREF CPalette::ColourAt(unsigned index) const {
  if (index >= m_entries.size()) return 0;
  const PALETTEENTRY& e = m_entries[index];
  return RGB(e.peRed, e.peGreen, e.peBlue);
}

}  // namespace platform
