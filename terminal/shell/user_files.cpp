/*
 * Opens the user file and the symbol-list file, both item containers built on CQZDFFile, and moves
 * lists of codes in and out of named items. Exceptions raised while a list is read or written are
 * recorded as the da32 error and become FALSE, so callers check the return value.
 */
#include "qelshellcore/user_files.h"

#include <exception>

#include "cormist/da32.h"
#include "folvane/qzdfstream.h"
#include "platform/archive.h"

// The version is noted but not raised, so a file in the old layout keeps its mark until
// RaiseUserVersion is called.
BOOL CUserFile::Open(const char* path) {
  if (!CQZDFFile::Open(path, 0, FALSE, FALSE)) return FALSE;
  m_nFoundVersion = GetUserVersion();
  return TRUE;
}

// The check makes a repeated close, or one without an open, do nothing.
void CUserFile::Close() {
  if (m_idxFile.IsOpen()) CQZDFFile::Close();
}

void CUserFile::RaiseUserVersion() {
  if (GetUserVersion() != kUserVersion) SetUserVersion(kUserVersion);
  m_nFoundVersion = kUserVersion;
}

// A file that does not accept the type is closed again, so a failed open does not keep hold of it.
BOOL CSymbolListFile::Open(const char* path) {
  if (!CQZDFFile::Open(path, 0, FALSE, FALSE)) return FALSE;
  if (!SetType(kFileType)) {
    CQZDFFile::Close();
    return FALSE;
  }
  if (GetUserVersion() != kUserVersion) SetUserVersion(kUserVersion);
  return TRUE;
}

BOOL CSymbolListFile::GetItemName(int index, char* name) {
  if (name == nullptr || index < 0 || index >= GetNumberOfItem()) return FALSE;
  return CQZDFFile::GetItemName(index, name);
}

// A missing item returns FALSE without recording an error.
BOOL CSymbolListFile::ReadList(const char* name, CQZFixedStringArray& list) {
  CQZDFStream stream;
  if (!FindItem(name, &stream)) return FALSE;
  try {
    // Read aside, so that a damaged item leaves the caller's list whole.
    CQZFixedStringArray read(list);
    read.RemoveAll();
    platform::Archive archive(stream, platform::Archive::load, platform::Archive::kDefaultBufferSize);
    read.Serialize(archive);
    // Both closes come before the assignment, so an exception from either still leaves the
    // caller's list alone.
    archive.Close();
    stream.Close();
    list = read;
    return TRUE;
  } catch (const std::exception& e) {
    _da32SetErrException(&e, __FILE__, __LINE__);
    return FALSE;
  }
}

BOOL CSymbolListFile::WriteList(const char* name, CQZFixedStringArray& list) {
  CQZDFStream stream;
  if (!FindItem(name, &stream) && !AddItem(name, &stream, kListItemSize)) return FALSE;
  try {
    platform::Archive archive(stream, platform::Archive::store, platform::Archive::kDefaultBufferSize);
    list.Serialize(archive);
    // Closing passes on what the archive has buffered; the position taken below would otherwise
    // fall short and cut the list.
    archive.Close();
    // A shorter list must not leave the tail of a longer one behind.
    stream.SetLength(stream.GetPosition());
    stream.Close();
    return TRUE;
  } catch (const std::exception& e) {
    _da32SetErrException(&e, __FILE__, __LINE__);
    return FALSE;
  }
}

BOOL CSymbolListFile::RemoveList(const char* name) { return RemoveItem(name); }

CUserFile& GetUserFile() {
  static CUserFile file;
  return file;
}

CSymbolListFile& GetSymbolListFile() {
  static CSymbolListFile file;
  return file;
}
