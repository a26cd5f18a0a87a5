#pragma once

// The pieces of a bar drag that Qt needs: the inverted bar, raised over the
// panes, and a filter on the whole program while the drag runs, which ends
// the drag on Esc and when the mouse grab went elsewhere.

#include <QObject>
#include <QWidget>

#include "platform/geometry.h"

class CQZSplitWnd;

namespace larkwin {

// Inverts what lies under it, panes included, through the halftone pattern
// lined up with the split window: not opaque, so Qt draws what is beneath
// first and the exclusive-or lands on it, live panes too.
class SplitTracker final : public QWidget {
 public:
  explicit SplitTracker(QWidget* splitWindow);
  // Shows the bar over `rect`, or takes it away when it shows there already.
  void Invert(const platform::Rect& rect);
  bool IsShown() const { return m_shown; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  platform::Rect m_rect{};
  bool m_shown = false;
};

class SplitTrackFilter final : public QObject {
 public:
  explicit SplitTrackFilter(CQZSplitWnd* window);
  ~SplitTrackFilter() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CQZSplitWnd* m_window;
};

}  // namespace larkwin
