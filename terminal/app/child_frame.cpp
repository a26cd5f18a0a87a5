#include "qelapp/child_frame.h"
#include <QSplitter>

namespace qelapp {

QZ_IMPLEMENT_SERIAL(CChildFrame, platform::CMDIChildWnd, 1)

platform::LRESULT CChildFrame::WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message == platform::WM_SYSCOMMAND) {
    const platform::UINT command = static_cast<platform::UINT>(wParam) & 0xFFF0;
    if (command == platform::SC_CLOSE || command == platform::SC_NEXTWINDOW || command == platform::SC_PREVWINDOW)
      return 0;
  }
  return CMDIChildWnd::WindowProc(message, wParam, lParam);
}

void CChildFrame::InitSplitterRows() {
  QWidget* widget = GetWidget();
  if (!widget) return;
  auto* splitter = widget->findChild<QSplitter*>();
  if (!splitter || splitter->count() == 0) return;
  const int total = splitter->orientation() == Qt::Vertical ? splitter->height() : splitter->width();
  QList<int> sizes(splitter->count(), total / splitter->count());
  splitter->setSizes(sizes);
}

}  // namespace qelapp
