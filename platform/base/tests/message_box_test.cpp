/*
 * Checks which button a message box style makes the default, and that a recorder stands in for the
 * user, giving answers and keeping what was shown.
 */
#include "platform/message_box.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(MessageBox, DefaultButtonFollowsTheStyle) {
  struct Case {
    unsigned style;
    int button;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION, IDOK},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_RETRYCANCEL | MB_DEFBUTTON3, IDRETRY},  // past the last button: the first
  };
  for (const Case& c : cases) EXPECT_EQ(MessageBoxDefaultButton(c.style), c.button) << c.style;
}

TEST(MessageBox, RecorderSeesTextTitleAndStyleAndAnswers) {
  SetApplicationTitle("Terminal");
  MessageBoxRecorder recorder;
  recorder.Answer(IDNO);
  EXPECT_EQ(ShowMessageBox("Save?", MB_YESNO), IDNO);
  // The single IDNO was used by the first box, so this one gets IDOK. Both calls are recorded, in
  // order.
  EXPECT_EQ(ShowMessageBox("Done.", MB_OK), IDOK);
  ASSERT_EQ(recorder.Messages().size(), 2u);
  EXPECT_EQ(recorder.Messages()[0].text, "Save?");
  EXPECT_EQ(recorder.Messages()[0].title, "Terminal");
  EXPECT_EQ(recorder.Messages()[0].style, MB_YESNO);
}

}  // namespace
