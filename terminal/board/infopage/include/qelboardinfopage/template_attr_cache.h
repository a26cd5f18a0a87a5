#pragma once

// The colours of a page template's regions, cell by cell: for every cell of
// a page its colour slot and how many cells its run of that colour still
// takes on the row. Built once per template and kept for the program's run.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/export.h"
#include "tessary/symbol_records.h"

// The colour slot of each template region; cells outside every region take
// kTemplatePlainSlot.
QZ_EXPORT int TemplateRegionSlot(int region);
inline constexpr int kTemplatePlainSlot = 12;
inline constexpr int kTextColumns = 80;

class QZ_EXPORT CTemplateAttrCache {
 public:
  struct Cell {
    std::uint32_t run;   // cells from this one to the end of its run
    std::uint32_t slot;  // of the page's colour set
  };

  // The program's cache.
  static CTemplateAttrCache& Instance();

  // The cells of the template, rows x 80, built on the first call for the
  // template with that page's row count; null when it cannot be built.
  const Cell* Get(const tagQZIPageSymbol* page, const tagQZIPageTemplateSymbol* pageTemplate, int* rows);

  // Building on its own: the cells of a page of `rows` rows.
  static std::vector<Cell> Build(const tagQZIPageTemplateSymbol& pageTemplate, int rows);

 private:
  struct Entry {
    int rows = 0;
    std::vector<Cell> cells;
  };
  // A template is known by its id and regions: a store started again may
  // hand out another template at the same address.
  static std::string KeyOf(const tagQZIPageTemplateSymbol& pageTemplate);

  std::map<std::string, Entry> m_entries;
  const tagQZIPageTemplateSymbol* m_lastRecord = nullptr;
  tagQZIPageTemplateSymbol m_lastCopy{};
  const Entry* m_lastEntry = nullptr;
};
