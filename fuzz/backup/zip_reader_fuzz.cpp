// Feeds arbitrary bytes to the archive reader: every header, offset and size
// must be checked, so any input ends in entries or in an exception.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_exception.h"
#include "savrelzip/zip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = ::memfd_create("bkf", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (::write(fd, data, size) != static_cast<ssize_t>(size)) {
    ::close(fd);
    return 0;
  }
  try {
    savrelzip::CZipReader reader("/proc/self/fd/" + std::to_string(fd));
    std::uint8_t buffer[4096];
    for (bool more = reader.GoToFirstFile(); more; more = reader.GoToNextFile()) {
      savrelzip::ZipEntryInfo info;
      std::string name, comment;
      std::vector<std::uint8_t> extra;
      reader.GetCurrentFileInfo(&info, &name, &extra, &comment);
      try {
        reader.OpenCurrentFile();
        while (reader.ReadCurrentFile(buffer, sizeof buffer) > 0) {
        }
        reader.CloseCurrentFile();
      } catch (const savrelzip::CZipException&) {
        // A damaged entry; the next one may still be read.
      }
    }
  } catch (const savrelzip::CZipException&) {
  } catch (const platform::FileException&) {
  }
  ::close(fd);
  return 0;
}
