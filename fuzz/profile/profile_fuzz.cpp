// Any bytes as a settings file: an unchanged text comes back byte for byte, a
// written value reads back, and the other keys keep their values.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::ProfileDocument document = platform::ProfileDocument::Parse(text);
  if (document.ToText() != text) std::abort();

  const auto before = document.Find("KVRA Page", "StockRow1");
  if (document.Set("HostName", "HostName", "feed.example.test")) {
    const platform::ProfileDocument again = platform::ProfileDocument::Parse(document.ToText());
    if (again.Find("hostname", "HOSTNAME") != std::optional<std::string>("feed.example.test")) std::abort();
    if (again.Find("KVRA Page", "StockRow1") != before) std::abort();
  }
  document.Remove("Setting", "IgnoreWeb");
  platform::ProfileTextToInt(text);
  return 0;
}
