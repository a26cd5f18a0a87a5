// Reads objects of any creatable class until the bytes end. A malformed
// archive must end in an ArchiveException; anything else (a crash, another
// exception, a leak, a huge allocation) is a fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "bedrin/fixed_string_array.h"
#include "platform/archive.h"
#include "platform/memory_file.h"
#include "qztest/archive_test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Keep the string array's class registered with the reader.
  static const platform::CRuntimeClass* const kArrayClass = &CQZFixedStringArray::kRuntimeClass;
  (void)kArrayClass;

  platform::MemoryFile file(std::vector<std::uint8_t>(data, data + size));
  platform::Archive archive(file, platform::Archive::load, 128);
  std::vector<std::unique_ptr<platform::CObject>> objects;
  try {
    while (archive.GetBytesLeft() != 0) objects.push_back(archive.ReadObject(nullptr));
  } catch (const platform::ArchiveException&) {
  }
  return 0;
}
