// Any bytes as a history file: the reader keeps only bars that pass its rules,
// in ascending date order, one per date, and never crashes.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/memory_file.h"
#include "qelboardcore/bar_set.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::MemoryFile file(std::vector<std::uint8_t>(data, data + size));
  qel::CBarSet set;
  const int kept = set.Read(file, 2, 10);
  if ((kept == 1) != (set.GetCount() > 0)) std::abort();
  for (int i = 0; i < set.GetCount(); ++i) {
    const qel::Stru_BarRec& bar = set[i];
    if (i > 0 && bar.date <= set[i - 1].date) std::abort();
    if (bar.low < 10 || bar.high < bar.open || bar.high < bar.close || bar.low > bar.open || bar.low > bar.close)
      std::abort();
    if (bar.volume < 0 || bar.volume > 99999999) std::abort();
  }
  qel::ParseHistoryLine(std::string_view(reinterpret_cast<const char*>(data), size), 10);
  return 0;
}
