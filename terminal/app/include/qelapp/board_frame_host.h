#pragma once

// The main frame as the board view's host: the search box and the second
// symbol database host.

#include <string>

#include "qelboardview/board_host.h"

namespace qelapp {

class CMainFrame;

class CMainFrameBoardHost final : public qelboard::BoardFrameHost {
 public:
  explicit CMainFrameBoardHost(CMainFrame& frame) : m_frame(frame) {}

  void SetSearchText(const std::string& text, BOOL focus) override;
  void OnSymbolNotFound() override;
  // Kept for the symbol database downloads.
  void SetSecondDatabaseHost(const std::string& host) override { m_secondHost = host; }
  const std::string& GetSecondDatabaseHost() const { return m_secondHost; }

 private:
  CMainFrame& m_frame;
  std::string m_secondHost;
};

}  // namespace qelapp
