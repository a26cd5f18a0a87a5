/*
 * Wraps one platform file whose pointer also serves as the open state: null means closed. Opening
 * turns a file exception into FALSE plus an optional error copy, while the other operations
 * forward directly and let exceptions through. Reading, writing, sizing, flushing and locking all
 * need an open file, since none of them checks the pointer.
 */
#include "folvane/df_disk_file.h"

#include "scratch_random.h"

CDFDiskFile::CDFDiskFile() = default;
CDFDiskFile::~CDFDiskFile() = default;

// Goes through the virtual OpenWithHint, so an override there sees these opens too.
BOOL CDFDiskFile::Open(const char* name, unsigned flags, platform::FileException* error) {
  return OpenWithHint(name, flags, 0, error);
}

BOOL CDFDiskFile::OpenWithHint(const char* name, unsigned flags, unsigned hint, platform::FileException* error) {
  folvane::SeedScratchRandom();
  // The old file is closed first, so a failed open leaves the object closed, not on its previous
  // file.
  Close();
  // Hint bits are translated one by one. hintSharedWriter has no counterpart, so 6 (4 + 2) asks
  // for sequential access only.
  unsigned hints = 0;
  if (hint & hintRandom) hints |= platform::File::hintRandom;
  if (hint & hintSequential) hints |= platform::File::hintSequential;
  try {
    m_file = platform::CurrentFileSystem().Open(name, flags, hints);
    return TRUE;
  } catch (const platform::FileException& e) {
    if (error) *error = e;
    return FALSE;
  }
}

void CDFDiskFile::Close() { m_file.reset(); }

std::size_t CDFDiskFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
  return m_file->ReadAt(offset, buffer, count);
}

void CDFDiskFile::WriteAt(std::uint64_t offset, const void* buffer, std::size_t count) {
  m_file->WriteAt(offset, buffer, count);
}

std::uint64_t CDFDiskFile::GetLength() { return m_file->GetLength(); }
void CDFDiskFile::SetLength(std::uint64_t length) { m_file->SetLength(length); }
void CDFDiskFile::Flush() { m_file->Flush(); }
bool CDFDiskFile::TryLockByte(std::uint64_t offset) { return m_file->TryLockByte(offset); }
void CDFDiskFile::UnlockByte(std::uint64_t offset) { m_file->UnlockByte(offset); }

const std::string& CDFDiskFile::GetFilePath() const {
  // A static empty string gives the returned reference something to refer to while closed.
  static const std::string kNone;
  return m_file ? m_file->GetFilePath() : kNone;
}
