/*
 * Turns a page template's regions into a grid of cells, one per text position, each holding a
 * colour slot and the number of columns left in its run of that slot. Get tries the record it
 * served last, then looks the template up by a key made of its bytes, and only then has Build make
 * a grid, which stays in the cache for later calls. Since the key covers the regions themselves, a
 * changed template leads to a different entry and not to an outdated grid.
 */
#include "qelboardinfopage/template_attr_cache.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "tessary/tessary.h"

namespace {

// Indexed by region number: region 0 takes slot 3, region 2 slot 4. Regions 1, 8 and 11 are among
// those sharing slot 12, so a slot does not identify its region.
constexpr int kRegionSlots[] = {3, 12, 4, 7, 9, 8, 5, 6, 12, 10, 5, 12, 6, 12, 5, 12, 6, 12, 11};

}  // namespace

int TemplateRegionSlot(int region) {
  return region >= 0 && region < static_cast<int>(std::size(kRegionSlots)) ? kRegionSlots[region]
                                                                            : kTemplatePlainSlot;
}

CTemplateAttrCache& CTemplateAttrCache::Instance() {
  static CTemplateAttrCache cache;
  return cache;
}

// The count and the regions are read as one block from regionCount on, so the regions must follow
// it in the record without a gap. Zero bytes are kept, as the lengths are given.
std::string CTemplateAttrCache::KeyOf(const tagQZIPageTemplateSymbol& pageTemplate) {
  std::string key(pageTemplate.id, kSymbolCodeLength);
  key.append(reinterpret_cast<const char*>(&pageTemplate.regionCount),
             sizeof pageTemplate.regionCount + sizeof pageTemplate.regions);
  return key;
}

// Where regions overlap, the one with the higher number wins, because it is written later.
std::vector<CTemplateAttrCache::Cell> CTemplateAttrCache::Build(const tagQZIPageTemplateSymbol& pageTemplate,
                                                                int rows) {
  std::vector<Cell> cells(static_cast<std::size_t>(std::max(rows, 0)) * kTextColumns,
                          Cell{1, kTemplatePlainSlot});
  const int regions = std::clamp(pageTemplate.regionCount, 0, kPageTemplateRegions);
  for (int i = 0; i < regions; ++i) {
    const tagQZIPageRegion& region = pageTemplate.regions[i];
    // Only the part of the region on the page counts.
    const int left = std::max(region.left, 0), right = std::min(region.right, kTextColumns - 1);
    const int top = std::max(region.top, 0), bottom = std::min(region.bottom, rows - 1);
    const auto slot = static_cast<std::uint32_t>(TemplateRegionSlot(i));
    for (int row = top; row <= bottom; ++row)
      for (int column = left; column <= right; ++column)
        cells[static_cast<std::size_t>(row) * kTextColumns + column] =
            Cell{static_cast<std::uint32_t>(right - column + 1), slot};
  }
  // Neighbouring runs of one colour make one run.
  for (int row = 0; row < rows; ++row) {
    // Recounts each run by slot alone, across region borders. With one slot in columns 10-19 and
    // again in 20-29, the cell at 10 goes from a run of 10 to 20. Plain cells, set to 1 so far,
    // get their real runs here too.
    Cell* line = &cells[static_cast<std::size_t>(row) * kTextColumns];
    for (int column = 0; column < kTextColumns;) {
      int end = column + 1;
      while (end < kTextColumns && line[end].slot == line[column].slot) ++end;
      for (int k = column; k < end; ++k) line[k].run = static_cast<std::uint32_t>(end - k);
      column = end;
    }
  }
  return cells;
}

const CTemplateAttrCache::Cell* CTemplateAttrCache::Get(const tagQZIPageSymbol* page,
                                                        const tagQZIPageTemplateSymbol* pageTemplate, int* rows) {
  if (rows) *rows = 0;
  if (!page || !pageTemplate) return nullptr;
  const Entry* entry = nullptr;
  // The same address is not enough, as a record can be rewritten in place; the byte comparison
  // with the copy catches that. A change outside the key only costs a lookup, which finds the same
  // entry.
  if (m_lastEntry && pageTemplate == m_lastRecord && std::memcmp(pageTemplate, &m_lastCopy, sizeof m_lastCopy) == 0) {
    entry = m_lastEntry;
  } else {
    const std::string key = KeyOf(*pageTemplate);
    auto found = m_entries.find(key);
    if (found == m_entries.end()) {
      const int count = TessaryGetPageDatabaseMaxSize(page->id);
      if (count <= 0) return nullptr;
      // A failed allocation leaves nothing stored, so a later call builds again.
      try {
        found = m_entries.emplace(key, Entry{count, Build(*pageTemplate, count)}).first;
      } catch (const std::bad_alloc&) {
        return nullptr;
      }
    }
    entry = &found->second;
    m_lastRecord = pageTemplate;
    m_lastCopy = *pageTemplate;
    m_lastEntry = entry;
  }
  if (rows) *rows = entry->rows;
  return entry->cells.data();
}
