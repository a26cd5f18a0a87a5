#pragma once
// A terminal with test-only documents in a temporary program folder, the
// demo market's symbol database in it, and the message boxes recorded.
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <string>
#include <vector>
#include "platform/doc_template.h"
#include "platform/document.h"
#include "platform/view.h"
#include "qelapp/main_frame.h"
#include "qelapp/terminal_app.h"

namespace app_test {

// The error code a new document of a position records (0: none).
std::array<unsigned, 3>& FailCodes();
// What the test views saw and did, in order.
std::vector<std::string>& Log();

class TestDoc : public platform::CDocument {
  QZ_DECLARE_SERIAL(TestDoc)
 public:
  BOOL OnNewDocument() override;
  BOOL OnSaveDocument(const char* path) override;
  int m_position = -1;
};

class TestView : public platform::CView {
  QZ_DECLARE_SERIAL(TestView)
 public:
  void OnInitialUpdate() override;
  void OnDraw(platform::CDC* dc) override;
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;
  std::vector<platform::WPARAM> m_quoteCodes;
  std::vector<platform::WPARAM> m_serviceStates;
  std::function<void(TestView*)> m_onQuote;
  std::function<void(platform::WPARAM started)> m_onService;
  int m_flashEnds = 0;
};

// The main frame, recording how many frames each WM_CONNNOTIFY took and
// when a marker posted between them came.
class TestMainFrame : public qelapp::CMainFrame {
 public:
  static constexpr platform::UINT kMarker = platform::WM_USER + 900;
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;
  // A page of the test's own in place of the board document's.
  qel::CPageData* GetConnectionPage() override { return m_page ? m_page : CMainFrame::GetConnectionPage(); }
  void NotifyBoardPageRead(const char* pageCode, int segment) override;
  void NotifyBoardQuoteReset(const char* code) override;
  void RefreshBoard() override { m_boardNotices.push_back("refresh"); }
  qel::CPageData* m_page = nullptr;
  std::vector<std::string> m_boardNotices;  // "page B0010", "quote 0001"
  std::vector<unsigned> m_framesPerNotify;
  // Every command the frame was sent, in order; those the filter takes do nothing.
  std::vector<platform::UINT> m_commands;
  std::function<bool(platform::UINT id)> m_holdCommand;
  bool m_postMarker = false;
  int m_markerAfter = -1;  // notifications handled before the marker
};

class TestApp : public qelapp::CTerminalApp {
 public:
  // Which positions get a template.
  explicit TestApp(std::array<bool, 3> positions = {true, false, true}, bool realWeb = false)
      : m_positions(positions), m_realWeb(realWeb) {}
  TestMainFrame* Frame() const { return static_cast<TestMainFrame*>(m_pMainWnd); }

 protected:
  void AddDocTemplates(qelapp::CAppDocManager& manager) override;
  qelapp::CMainFrame* CreateMainFrame() override { return new TestMainFrame; }

 private:
  std::array<bool, 3> m_positions;
  bool m_realWeb;  // the program's web page template at position 1
};

// The program folder: $QEL_HOME while it lives, with "SymData" written.
class ProgramFolder {
 public:
  explicit ProgramFolder(bool withSymbols = true);
  ~ProgramFolder();
  std::string Path(const std::string& name = {}) const;

 private:
  QTemporaryDir m_dir;
};

// Top-level widgets still visible.
int VisibleWindows();

}  // namespace app_test
