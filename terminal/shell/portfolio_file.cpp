/*
 * Loads a portfolio from its file and saves it back, taking care not to overwrite a file it could
 * not fully read. When loading fails or the repair drops transactions, SetAside puts the file
 * aside; if that fails too, m_keepOff makes later saves refuse. TellUserOnce reports either
 * outcome a single time.
 */
#include "qelshellcore/portfolio_file.h"

#include <exception>
#include <string_view>

#include "cormist/da32.h"
#include "platform/archive.h"
#include "platform/atomic_write.h"
#include "platform/disk_file.h"
#include "platform/file_exception.h"
#include "platform/file_stream.h"
#include "platform/memory_file.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/set_aside.h"
#include "qelshellcore/portfolio.h"

namespace qel {

std::string PortfolioFilePath(const std::string& name) {
  // A name with a slash or backslash is used as a path; a bare name goes in the program folder.
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return name;
  return platform::JoinPath(platform::GetProgramFolder(), name);
}

CPortfolioFile::CPortfolioFile(std::string path) : m_path(std::move(path)) {}

void CPortfolioFile::SetAside() {
  m_notice = true;
  try {
    m_asidePath = platform::SetFileAside(m_path);
  } catch (const std::exception&) {
    m_asidePath.clear();
    m_keepOff = true;  // the user's file stays where it is, and nothing writes over it
  }
}

BOOL CPortfolioFile::Load(CPortfolio& portfolio) {
  portfolio.DeleteContents();
  bool unreadable = false;
  try {
    platform::FileStream file(m_path, platform::File::modeRead | platform::File::shareDenyWrite);
    platform::Archive archive(file, platform::Archive::load);
    portfolio.Serialize(archive);
    archive.Close();
  } catch (const platform::FileException& error) {
    // A missing file just means an empty portfolio, with nothing to set aside.
    unreadable = error.m_cause != platform::FileException::fileNotFound;
  } catch (const std::exception&) {
    unreadable = true;  // a truncated or foreign file, or no memory for what it claims
  }
  // Were Close to throw, Serialize would already have filled the portfolio, so it is emptied
  // again.
  if (unreadable) portfolio.DeleteContents();

  bool ok = true;
  const int dropped = portfolio.RepairAndBuild(&ok);
  if (unreadable || dropped > 0) SetAside();
  // FALSE reports an exception while attaching; a missing or unreadable file still gives TRUE.
  return ok ? TRUE : FALSE;
}

BOOL CPortfolioFile::Save(const CPortfolio& portfolio) {
  if (m_keepOff) {
    _da32SetErrCode(kMsgPortfolioNotSetAside, __FILE__, __LINE__);
    return FALSE;
  }
  try {
    // The archive is built in memory, so an exception while storing leaves the file on disk
    // untouched.
    platform::MemoryFile memory;
    platform::Archive archive(memory, platform::Archive::store);
    portfolio.Store(archive);
    archive.Close();
    const std::vector<std::uint8_t>& bytes = memory.Bytes();
    platform::WriteFileAtomically(m_path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return TRUE;
  } catch (const std::exception&) {
    cormist::RecordCurrentException();
    return FALSE;
  }
}

void CPortfolioFile::TellUserOnce() {
  if (!m_notice) return;
  m_notice = false;
  if (m_keepOff)
    da32ShowMessage(kMsgPortfolioNotSetAside, platform::MB_OK | platform::MB_ICONEXCLAMATION, m_path.c_str());
  else
    da32ShowMessage(kMsgPortfolioSetAside, platform::MB_OK | platform::MB_ICONEXCLAMATION, m_asidePath.c_str());
}

}  // namespace qel
