#pragma once

#include <cstdint>
#include <string>

namespace savrelzip {

// DOS file attributes as the archive's external attributes carry them
// (version made by 0 means the DOS host).
inline constexpr std::uint32_t kDosReadOnly = 0x01;
inline constexpr std::uint32_t kDosArchive = 0x20;

// The time and attributes of one file to archive.
struct ZipFileInfo {
  std::int64_t m_time;             // modification time, seconds since 1970
  std::uint32_t m_dosDate = 0;     // 0: computed from m_time; else written as it is
  std::uint32_t m_internalAttr = 0;
  std::uint32_t m_externalAttr = 0;

  // The current time, the rest 0.
  ZipFileInfo();

  // The time and attributes of a file on disk: its modification time, and
  // read-only when no one may write it. Throws platform::FileException.
  static ZipFileInfo FromFile(const std::string& path);

  // DOS date (high word) and time (low word) in local time.
  std::uint32_t GetDosDateTime() const;
};

// Local time to DOS date and time. Times before 1980 become 1980-01-01 00:00:00
// and times after 2107 the last second the format holds, since DOS dates count
// years from 1980 in seven bits.
std::uint32_t DosDateTimeFromTime(std::int64_t time);
// DOS date and time, read as local time, to seconds since 1970.
std::int64_t TimeFromDosDateTime(std::uint32_t dosDateTime);

}  // namespace savrelzip
