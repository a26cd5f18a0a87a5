#pragma once

// The price board in a test application: a main frame with the board's
// template, the user file and settings in a folder of the test's own, and a
// recording pane kind in place of the information page pane.

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/doc_template.h"
#include "platform/frame_wnd.h"
#include "platform/message_box.h"
#include "platform/win_app.h"
#include "platform/window_messages.h"
#include "qelboardcore/page_data.h"
#include "qelboardpanes/pane_frame.h"
#include "qelboardview/wq_doc.h"
#include "qelboardview/wq_view.h"

namespace boardtest {

// What the recording panes heard, in order: the pane's symbol and the hint.
struct Heard {
  std::string symbol;
  int hint;
  const void* object;
};
std::vector<Heard>& HeardLog();

// The information page pane's stand-in: it records its hints, paints its
// symbol on a colour of its own and reads its pane data when it goes.
class RecordingPane : public CModePaneWnd {
 public:
  explicit RecordingPane(const platform::CreateParams& params);
  ~RecordingPane() override;
  void OnDocUpdate(void* sender, int hint, void* hintObject) override;
  void Draw(platform::CDC* dc) override;
  std::string Symbol() const;
  // Set to have the next left click delete this pane from its own handler.
  static bool s_deleteOnClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

class TestChild : public platform::CMDIChildWnd {
  QZ_DECLARE_SERIAL(TestChild)
};

class TestMainFrame : public platform::CMDIFrameWnd {};

// Panes of a page: each rectangle with its symbol.
struct PaneLayout {
  platform::Rect rect;
  const char* symbol;
};

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The board of a page stored in the user file (none: the file has no page).
  void StorePage(int width, int height, const std::vector<PaneLayout>& panes, int active = 0, int zoomed = 0);
  // Opens the board document with its view in a main frame of `size`.
  CWQView* Open(QSize size = QSize(640, 480));
  void Close();
  std::string Folder() const { return m_dir.path().toStdString(); }
  std::string UserPath() const { return Folder() + "/Qel"; }
  // The three-pane page: one left, two on the right.
  void StoreThreePanes(int active = 0, int zoomed = 0);

  CPaneFrame* Frame(int index) const;
  std::string SymbolOf(int index) const;
  QImage Grab(const char* name) const;
  // The command's state through the view's routing.
  bool Enabled(platform::UINT id) const;
  int Checked(platform::UINT id) const;
  void Run(platform::UINT id);
  // The message boxes shown, their texts.
  std::vector<std::string> m_messages;

  QTemporaryDir m_dir;
  std::unique_ptr<platform::CWinApp> m_app;
  platform::CDocTemplate* m_template = nullptr;
  CWQDoc* m_doc = nullptr;
  CWQView* m_view = nullptr;

 private:
  void StartStore();
  platform::MessageBoxHandler m_previousBox;
  std::unique_ptr<platform::MessageWindow> m_storeWindow;
  std::string m_oldConfig;
  bool m_hadConfig = false;
};

}  // namespace boardtest
