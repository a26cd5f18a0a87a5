#pragma once

// The pieces of a bar drag that Qt needs: the inverted bar, raised over the
// panes, and a filter on the whole program while the drag runs, which ends
// the drag on Esc and when the mouse grab went elsewhere.

#include <QImage>
#include <QObject>
#include <QWidget>

#include "platform/geometry.h"

class CQZSplitWnd;

namespace larkwin {

// Shows its part of a picture of the split window taken when the drag
// began, inverted through the halftone pattern that lines up with the window.
class SplitTracker final : public QWidget {
 public:
  explicit SplitTracker(QWidget* splitWindow);
  // Shows the bar over `rect`, or takes it away when it shows there already.
  void Invert(const platform::Rect& rect);
  bool IsShown() const { return m_shown; }
  // The picture under the bar from now on.
  void SetPicture(QImage picture) { m_picture = std::move(picture); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage m_picture;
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
