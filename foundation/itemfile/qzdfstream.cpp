/*
 * Reads and writes one item of a container through a position that counts from the item's start. A
 * null owner means the stream is closed or detached, and reads, writes, seeks and length changes
 * then have no effect. When the owner is read-only, reads, seeks and length queries first let it
 * reload a changed index, which can rebind or detach the stream, so the entry is looked at only
 * afterwards. Writes skip that step and have the owner grow the item before bytes go past its end.
 */
#include "folvane/qzdfstream.h"

#include <algorithm>
#include <limits>

#include "folvane/qzdffile_base.h"
#include "platform/file_exception.h"

namespace {

// Stands where the growth exception names a file.
constexpr const char* kGrowthFailedName = "Folvane item stream";

}  // namespace

CQZDFStream::CQZDFStream() = default;

CQZDFStream::~CQZDFStream() { Close(); }

void CQZDFStream::ThrowGrowthFailed() {
  throw platform::FileException(platform::FileException::genericException, 0, kGrowthFailedName);
}

bool CQZDFStream::SyncBeforeUse() {
  if (!m_pOwner->m_bReadOnly) return true;
  if (!m_pOwner->CheckSync(m_strName.empty() ? nullptr : m_strName.c_str())) return false;
  // CheckSync can detach this stream when its item has left the index, hence the second look at
  // the owner.
  return m_pOwner != nullptr;
}

std::size_t CQZDFStream::Read(void* buffer, std::size_t count) {
  if (!m_pOwner || count == 0) return 0;
  if (!SyncBeforeUse()) return 0;
  std::int64_t left = std::int64_t{m_pEntry->m_nLength} - m_nPosition;
  // The rest is held at 0 before the cast, since a reload can shorten the item below the position:
  // length 50 at position 90 gives -40, which would be huge as an unsigned number.
  std::int64_t wanted = static_cast<std::int64_t>(std::min<std::size_t>(count, static_cast<std::size_t>(std::max<std::int64_t>(left, 0))));
  if (wanted <= 0) return 0;
  if (m_pOwner->IsReadOnlySharedFile()) InvalidateReadCache();
  std::size_t got = m_pOwner->m_dataFile.ReadAt(static_cast<std::uint64_t>(GetAbsOffset()), buffer,
                                                static_cast<std::size_t>(wanted));
  m_nPosition += static_cast<int>(got);
  return got;
}

void CQZDFStream::Write(const void* buffer, std::size_t count) {
  if (!m_pOwner || count == 0) return;
  if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) ThrowGrowthFailed();
  std::int64_t end = std::int64_t{m_nPosition} + static_cast<std::int64_t>(count);
  if (end > m_pEntry->m_nLength) {
    if (end > std::numeric_limits<std::int32_t>::max()) ThrowGrowthFailed();
    if (!m_pOwner->OnGrowStream(this, static_cast<int>(end))) ThrowGrowthFailed();
  }
  // The offset is worked out after the growth, because growing can move the item.
  m_pOwner->m_dataFile.WriteAt(static_cast<std::uint64_t>(GetAbsOffset()), buffer, count);
  m_nPosition += static_cast<int>(count);
}

std::int64_t CQZDFStream::Seek(std::int64_t offset, int from) {
  if (!m_pOwner || !SyncBeforeUse()) return 0;
  std::int64_t length = m_pEntry->m_nLength;
  std::int64_t position = from == current ? m_nPosition + offset : from == end ? length : offset;
  // At position 30 of 100, moving by -50 stops at 0 and moving by 90 stops at 100.
  m_nPosition = static_cast<int>(std::clamp<std::int64_t>(position, 0, length));
  return m_nPosition;
}

void CQZDFStream::SetLength(std::int64_t length) {
  if (!m_pOwner || length == m_pEntry->m_nLength) return;
  if (length < 0 || length > std::numeric_limits<std::int32_t>::max()) ThrowGrowthFailed();
  int n = static_cast<int>(length);
  BOOL done = n < m_pEntry->m_nLength ? m_pOwner->OnShrinkStream(this, n) : m_pOwner->OnGrowStream(this, n);
  if (!done) ThrowGrowthFailed();
  m_nPosition = std::min(m_nPosition, n);
}

std::int64_t CQZDFStream::GetLength() {
  if (!m_pOwner || !SyncBeforeUse()) return 0;
  return m_pEntry->m_nLength;
}

void CQZDFStream::Close() {
  if (m_pOwner) m_pOwner->OnCloseStream(this);
  m_pOwner = nullptr;
  m_pEntry = nullptr;
  m_nPosition = 0;
  m_strName.clear();
}

void CQZDFStream::InvalidateReadCache() {
  CQZDFFileBase::DropCache(m_pOwner->m_dataFile, m_pOwner->OnGetScratchPos());
}
