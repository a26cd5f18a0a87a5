#pragma once

// A test-only document, child frame, view and main frame, their resources,
// and an application that holds them.

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/command_ids.h"
#include "platform/doc_template.h"
#include "platform/document.h"
#include "platform/frame_wnd.h"
#include "platform/status_bar.h"
#include "platform/view.h"
#include "platform/win_app.h"

namespace doc_view_test {

using namespace platform;

inline constexpr UINT kFrameResource = 100;
inline constexpr UINT kBoardResource = 200;
inline constexpr UINT kShared = 30001;      // the view and the frame both handle it
inline constexpr UINT kFrameOnly = 30002;
inline constexpr UINT kDocOnly = 30003;
inline constexpr UINT kAppOnly = 30004;
inline constexpr UINT kNobody = 30005;
inline constexpr UINT kChecked = 30006;     // answered checked by the frame
inline constexpr UINT kGreyed = 30007;      // handled, but answered disabled
inline constexpr UINT kConnectText = 30100; // a menu text in three languages
inline constexpr UINT kIndicatorMode = 30200;
inline constexpr UINT kIndicatorClock = 30201;
inline constexpr UINT kNotifyCode = 0xFFFFFC00;

// Who ran which command, in order.
std::vector<std::string>& Log();

class TestDoc : public CDocument {
  QZ_DECLARE_SERIAL(TestDoc)

 public:
  TestDoc();
  void Serialize(Archive& archive) override;
  std::string m_text;
};

class TestView : public CView {
  QZ_DECLARE_SERIAL(TestView)

 public:
  TestView();
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  void OnDraw(CDC* dc) override;
  std::vector<LPARAM> m_hints;
};

class TestChild : public CMDIChildWnd {
  QZ_DECLARE_SERIAL(TestChild)
};

class TestMainFrame : public CMDIFrameWnd {
 public:
  TestMainFrame();
  int OnCreate(CREATESTRUCT* cs) override;
  CStatusBar m_wndStatusBar;
  std::string m_clock = "09:30";
  bool m_modeOn = true;
};

// Registers the resources once, for every test.
void RegisterTestResources();

// An application with a main frame (shown, 640 x 400) and the board template.
class TestApp : public CWinApp {
 public:
  TestApp();
  ~TestApp() override;
  TestMainFrame* Frame() const { return static_cast<TestMainFrame*>(m_pMainWnd); }
  CDocTemplate* m_board = nullptr;
};

}  // namespace doc_view_test
