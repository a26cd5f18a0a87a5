#pragma once

// The portfolio file "qel.ptf": read at start, written at shut-down. A file
// that cannot be read whole is set aside before anything could write over it.

#include <cstdint>
#include <string>

#include "platform/bool.h"
#include "platform/export.h"

namespace qel {

class CPortfolio;

inline constexpr char kPortfolioFileName[] = "qel.ptf";
// "The portfolio file could not be read in full ... kept as %s."
inline constexpr std::uint32_t kMsgPortfolioSetAside = 12585;
// "... could not be set aside; the portfolio will not be saved over it."
inline constexpr std::uint32_t kMsgPortfolioNotSetAside = 12586;
// "... would hold more than 2147483647 shares of one symbol."
inline constexpr std::uint32_t kMsgPortfolioHeldRange = 12587;

// The name in the program folder when it has no folder part.
QZ_EXPORT std::string PortfolioFilePath(const std::string& name = kPortfolioFileName);

class QZ_EXPORT CPortfolioFile {
 public:
  explicit CPortfolioFile(std::string path = PortfolioFilePath());

  // Empties the portfolio, reads the file into it and repairs it. A missing
  // file gives an empty portfolio. A file that cannot be read gives an empty
  // one, and one whose records were dropped keeps the rest; either way the
  // file is renamed to "<path>.bad" (or ".bad2", ...) and the user is to be
  // told once. A file that cannot be renamed is never saved over.
  // FALSE only when the records could not be built (error recorded).
  BOOL Load(CPortfolio& portfolio);
  // Writes the portfolio through a temporary file renamed over the old one.
  // FALSE with the error recorded when that fails (the old file stays whole)
  // or while an unreadable file could not be set aside.
  BOOL Save(const CPortfolio& portfolio);

  const std::string& GetPath() const { return m_path; }
  // Where the unreadable file went; empty when it could not be moved.
  const std::string& GetAsidePath() const { return m_asidePath; }
  // A notice waits for the user.
  bool HasNotice() const { return m_notice; }
  bool IsSaveRefused() const { return m_keepOff; }
  // Shows 12585 (or 12586) once; later calls show nothing.
  void TellUserOnce();

 private:
  void SetAside();

  std::string m_path;
  std::string m_asidePath;
  bool m_notice = false;
  bool m_keepOff = false;
};

}  // namespace qel
