/*
 * Supplies the time stamp and attributes stored with an entry, and converts between epoch seconds
 * and the packed DOS date and time in both directions, by way of local time.
 */
#include "savrelzip/zip_file_info.h"

#include <cerrno>
#include <ctime>

#include "platform/clock.h"
#include "platform/disk_file.h"
#include "platform/file_exception.h"

namespace savrelzip {

ZipFileInfo::ZipFileInfo() : m_time(std::chrono::duration_cast<std::chrono::seconds>(platform::Now().time_since_epoch()).count()) {}

ZipFileInfo ZipFileInfo::FromFile(const std::string& path) {
  const std::optional<platform::FileStatus> status = platform::CurrentFileSystem().Status(path);
  if (!status) platform::FileException::ThrowErrno(ENOENT, path);
  ZipFileInfo info;
  info.m_time = status->modified;
  info.m_externalAttr = kDosArchive;
  // Read-only means that nobody may write: mode 0444 gets the bit, 0644 does not.
  if ((status->mode & 0222) == 0) info.m_externalAttr |= kDosReadOnly;
  return info;
}

// Zero in m_dosDate means not set, and the stamp is then derived from m_time.
std::uint32_t ZipFileInfo::GetDosDateTime() const { return m_dosDate != 0 ? m_dosDate : DosDateTimeFromTime(m_time); }

std::uint32_t DosDateTimeFromTime(std::int64_t time) {
  const std::time_t seconds = static_cast<std::time_t>(time);
  std::tm local {};
  // The year field counts from 1980 and has seven bits, so it ends at 2107; times outside are
  // clamped to the first or last value that can be expressed.
  if (::localtime_r(&seconds, &local) == nullptr || local.tm_year < 80) return (1u << 5 | 1u) << 16;
  if (local.tm_year > 207) return ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u);
  const std::uint32_t date = static_cast<std::uint32_t>(local.tm_mday + 32 * (local.tm_mon + 1) + 512 * (local.tm_year - 80));
  // Seconds are stored in steps of two, so 12:30:59 comes back as 12:30:58.
  const std::uint32_t dosTime = static_cast<std::uint32_t>(local.tm_sec / 2 + 32 * local.tm_min + 2048 * local.tm_hour);
  return date << 16 | dosTime;
}

std::int64_t TimeFromDosDateTime(std::uint32_t dosDateTime) {
  const std::uint32_t date = dosDateTime >> 16;
  const std::uint32_t time = dosDateTime & 0xFFFF;
  std::tm local {};
  local.tm_year = static_cast<int>(date >> 9) + 80;
  local.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
  local.tm_mday = static_cast<int>(date & 0x1F);
  local.tm_hour = static_cast<int>(time >> 11);
  local.tm_min = static_cast<int>((time >> 5) & 0x3F);
  local.tm_sec = static_cast<int>(time & 0x1F) * 2;
  // The DOS fields do not record daylight saving time, so it is marked as unknown.
  local.tm_isdst = -1;
  return platform::LocalToEpochSeconds(local);
}

}  // namespace savrelzip
