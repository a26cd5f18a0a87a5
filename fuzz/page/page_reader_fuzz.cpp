// Any bytes as the item "Page": the reader gives a whole page that holds
// together, or throws the archive's exception, and never crashes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/archive.h"
#include "platform/memory_file.h"
#include "qelboardcore/page_data.h"

namespace {

void Check(const qel::CPageData& page) {
  const int count = page.GetPaneCount();
  if (count < 0 || count > qel::CPageData::kMaxPanes) std::abort();
  if (page.m_width < 1 || page.m_height < 1) std::abort();
  if (count > 0 && (page.m_activePane < 0 || page.m_activePane >= count)) std::abort();
  for (int i = 0; i < count; ++i) {
    const qel::CPaneData* pane = page.GetPane(i);
    if (pane == nullptr || pane->m_rect.IsRectEmpty() || pane->m_rect.right > page.m_width) std::abort();
    if (pane->m_mode < 0 || pane->m_mode > qel::kLastPaneMode || pane->m_symbol[4] != '\0') std::abort();
  }
  if (page.GetPane(count) != nullptr) std::abort();
  const int points = qel::BoardFont().points;
  if (points < 4 || points > 72) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  try {
    platform::MemoryFile file(bytes);
    platform::Archive archive(file, platform::Archive::load);
    std::unique_ptr<qel::CPageData> page;
    archive >> page;
    if (page) Check(*page);
  } catch (const platform::ArchiveException&) {
  }
  // The same bytes as a page body without its header, into a page that holds one pane.
  qel::CPageData page;
  page.m_width = 10;
  page.m_height = 10;
  try {
    platform::MemoryFile file(bytes);
    platform::Archive archive(file, platform::Archive::load);
    page.SerializeSchema1(archive);
    Check(page);
  } catch (const platform::ArchiveException&) {
    if (page.m_width != 10 || page.GetPaneCount() != 0) std::abort();
  }
  return 0;
}
