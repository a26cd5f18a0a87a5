/*
 * Holds a user's colours together with the palette they are shown through, and moves both to and
 * from an archive. A new set starts from scheme 1, white custom colours and the application
 * palette. Serialize handles both directions, so its storing and loading halves must keep the same
 * field order.
 */
#include "qelshellcore/color_set.h"

#include <vector>

#include "qelshellcore/app_palette.h"

namespace qel {

QZ_IMPLEMENT_SERIAL(CColorSet, platform::CObject, 1)

CColorSet::CColorSet() : m_colors(*ColorScheme(1)) {
  ::CreateAppPalette(m_palette);
  m_customColors.fill(PaletteRelative(platform::RGB(255, 255, 255)));
}

CColorSet::CColorSet(const CColorSet& other) = default;
CColorSet& CColorSet::operator=(const CColorSet& other) = default;
CColorSet::~CColorSet() = default;

void CColorSet::Serialize(platform::Archive& archive) {
  if (archive.IsStoring()) {
    // The slots and custom colours are written without a length, so a change to either array's
    // size changes the archive layout. Only the palette entries carry a count.
    for (platform::COLORREF colour : m_colors) archive << colour;
    for (platform::COLORREF colour : m_customColors) archive << colour;
    const std::vector<platform::PALETTEENTRY>& entries = m_palette.Entries();
    archive.WriteCount(static_cast<std::uint32_t>(entries.size()));
    for (const platform::PALETTEENTRY& e : entries) archive << e.peRed << e.peGreen << e.peBlue << e.peFlags;
    return;
  }

  // Everything is read aside first, so that a bad archive changes nothing.
  ColorSlots colors{};
  std::array<platform::COLORREF, kCustomColorCount> customColors{};
  for (platform::COLORREF& colour : colors) archive >> colour;
  for (platform::COLORREF& colour : customColors) archive >> colour;
  const std::uint32_t count = archive.ReadCount(4);
  // The count comes from the archive, so its range is checked before it sizes the vector below.
  if (count < 1 || count > kMaxPaletteEntries)
    throw platform::ArchiveException(platform::ArchiveException::badIndex, "palette entry count out of range");
  std::vector<platform::PALETTEENTRY> entries(count);
  for (platform::PALETTEENTRY& e : entries) archive >> e.peRed >> e.peGreen >> e.peBlue >> e.peFlags;
  platform::CPalette palette;
  if (!palette.CreatePalette(entries))
    throw platform::ArchiveException(platform::ArchiveException::genericException, "palette not created");

  for (platform::COLORREF& colour : colors) colour = PaletteRelative(colour);
  for (platform::COLORREF& colour : customColors) colour = PaletteRelative(colour);
  // By this point the reads and the palette creation have succeeded, so the members are replaced
  // together and a failure above leaves the old set in place.
  m_palette = std::move(palette);
  m_colors = colors;
  m_customColors = customColors;
}

// The caller's pointer is assigned only once ReadObject has returned; if it throws, the previous
// set is still held.
platform::Archive& operator>>(platform::Archive& archive, std::unique_ptr<CColorSet>& set) {
  set = archive.ReadObject<CColorSet>();
  return archive;
}

}  // namespace qel
