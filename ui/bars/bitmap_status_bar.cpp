/*
 * Shows bitmaps, or single frames of a strip, in the panes of a status bar. SetPaneBitmap loads
 * and checks an image through CreatePaneInfo and keeps it in m_panes by pane index; that map
 * decides in DrawPane whether a pane is painted here or by the base class. StepPaneBitmap and
 * SetPaneBitmapIndex merely move the current frame and ask for a repaint. Since the button face
 * colour is painted into the images, a palette watch on the widget has them rebuilt when the
 * colours change.
 */
#include "strimble/bitmap_status_bar.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

#include "platform/bitmap_resources.h"
#include "platform/string_table.h"
#include "platform/dc.h"
#include "platform/gdi_objects.h"
#include "platform/window_dc.h"

using namespace platform;

QZ_IMPLEMENT_DYNAMIC(CQZBitmapStatusBar, CStatusBar)

namespace {

// Event filter that passes palette changes of the bar's widget on to the bar. It hands each event
// to the base filter afterwards, so the widget still receives it. The pointer to the bar is not
// owned.
class PaletteWatch : public QObject {
 public:
  explicit PaletteWatch(CQZBitmapStatusBar* bar) : m_bar(bar) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::PaletteChange) m_bar->OnSysColorChange();
    return QObject::eventFilter(watched, event);
  }

 private:
  CQZBitmapStatusBar* m_bar;
};

}  // namespace

CQZBitmapStatusBar::CQZBitmapStatusBar() = default;

CQZBitmapStatusBar::~CQZBitmapStatusBar() {
  if (QWidget* widget = GetWidget(); widget && m_paletteWatch) widget->removeEventFilter(m_paletteWatch.get());
}

void CQZBitmapStatusBar::WatchPalette() {
  QWidget* widget = GetWidget();
  // Without a widget nothing is stored, so the next SetPaneBitmap tries again; once installed, the
  // filter is not added a second time.
  if (!widget || m_paletteWatch) return;
  m_paletteWatch = std::make_unique<PaletteWatch>(this);
  widget->installEventFilter(m_paletteWatch.get());
}

// Builds the image and frame size from the fields the caller has set. nCurFrame is left alone,
// which lets a rebuilt pane stay on its frame, and info.bitmap is replaced only on success.
BOOL CQZBitmapStatusBar::CreatePaneInfo(PANEINFO& info) const {
  QImage image = LoadBitmapResource(CurrentResourceModule(), static_cast<int>(info.nBitmapID & 0xFFFF));
  if (image.isNull()) return FALSE;
  // Pixels of this format are 32 bits with an alpha byte of 0xFF, as QColor::rgb() returns them,
  // so whole values can be compared below. Just exact matches of the transparent colour are
  // replaced.
  image = image.convertToFormat(QImage::Format_RGB32);
  if (info.crTransparent != CLR_INVALID) {
    const QRgb from = QColorOf(info.crTransparent).rgb();
    const QRgb face = QColorOf(GetSysColor(COLOR_BTNFACE, GetWidget())).rgb();
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x)
        if (line[x] == from) line[x] = face;
    }
  }
  if (info.nFrames < 2) {
    info.cxFrame = image.width();
    info.cyFrame = image.height();
  } else {
    const int extent = info.bHorizontal ? image.width() : image.height();
    // The product is taken in 64 bits so that large arguments cannot overflow. On a strip 64
    // pixels wide, 4 frames of 16 fit and 5 (80) are refused.
    if (info.nFrameSize <= 0 || static_cast<long long>(info.nFrameSize) * info.nFrames > extent) return FALSE;
    info.cxFrame = info.bHorizontal ? info.nFrameSize : image.width();
    info.cyFrame = info.bHorizontal ? image.height() : info.nFrameSize;
  }
  info.bitmap = image;
  return TRUE;
}

void CQZBitmapStatusBar::AdjustPaneStyle(int pane, const PANEINFO& info) {
  UINT id = 0;
  UINT style = 0;
  int width = 0;
  GetPaneInfo(pane, id, style, width);
  // Keeps the pane's id and other style bits, and makes the pane as wide as one frame.
  SetPaneInfo(pane, id, style | SBPS_OWNERDRAW, info.cxFrame);
}

BOOL CQZBitmapStatusBar::SetPaneBitmap(int pane, UINT bitmapId, BOOL horizontal, int frames, int frameSize,
                                       COLORREF transparent) {
  if (pane < 0 || pane >= GetCount()) return FALSE;
  // The old entry goes first, so when the new bitmap cannot be used the pane is left without one
  // and falls back to the base class's drawing.
  m_panes.erase(pane);
  PANEINFO info;
  info.nBitmapID = bitmapId;
  info.bHorizontal = horizontal != FALSE;
  info.nFrames = frames < 1 ? 1 : frames;
  info.nFrameSize = frameSize;
  info.crTransparent = transparent;
  if (!CreatePaneInfo(info)) return FALSE;
  AdjustPaneStyle(pane, info);
  m_panes[pane] = std::move(info);
  WatchPalette();
  RepaintPane(pane);
  return TRUE;
}

BOOL CQZBitmapStatusBar::StepPaneBitmap(int pane) {
  auto it = m_panes.find(pane);
  if (it == m_panes.end() || it->second.nFrames < 2) return FALSE;
  PANEINFO& info = it->second;
  info.nCurFrame = (info.nCurFrame + 1) % info.nFrames;
  // Repaints at once instead of waiting for the event loop, so a step shows even while the program
  // is busy. The frame wraps: of 4 frames, 3 is followed by 0.
  RepaintPane(pane, true);
  return TRUE;
}

BOOL CQZBitmapStatusBar::SetPaneBitmapIndex(int pane, int frame) {
  auto it = m_panes.find(pane);
  if (it == m_panes.end() || it->second.nFrames < 2 || frame < 0 || frame >= it->second.nFrames) return FALSE;
  // Setting the frame already shown succeeds without a repaint.
  if (it->second.nCurFrame != frame) {
    it->second.nCurFrame = frame;
    RepaintPane(pane);
  }
  return TRUE;
}

int CQZBitmapStatusBar::GetPaneBitmapIndex(int pane) const {
  auto it = m_panes.find(pane);
  if (it == m_panes.end() || it->second.nFrames < 2) return -1;
  return it->second.nCurFrame;
}

void CQZBitmapStatusBar::RepaintPane(int pane, bool now) {
  QWidget* widget = GetWidget();
  if (!widget) return;
  RECT rect;
  GetItemRect(pane, &rect);
  InvalidateRect(widget, &rect);
  if (now) widget->repaint(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
}

void CQZBitmapStatusBar::DrawPane(CDC* dc, int index, const RECT& rect) {
  if (m_panes.find(index) == m_panes.end()) {
    CStatusBar::DrawPane(dc, index, rect);
    return;
  }
  if (!(GetPaneStyle(index) & SBPS_NOBORDERS)) {
    QWidget* widget = GetWidget();
    dc->Draw3dRect(rect, GetSysColor(COLOR_BTNSHADOW, widget), GetSysColor(COLOR_BTNHIGHLIGHT, widget));
  }
  DrawItem(dc, index, rect);
}

void CQZBitmapStatusBar::DrawItem(CDC* dc, int pane, const RECT& rect) {
  // at() needs the pane to be in the map; DrawPane has checked that before calling.
  const PANEINFO& info = m_panes.at(pane);
  QPainter* painter = dc->GetPainter();
  if (!painter) return;
  // Frame 2 of a horizontal strip with frames 16 wide starts at x = 32; a single bitmap starts at
  // 0.
  const QRect source(info.bHorizontal && info.nFrames > 1 ? info.cxFrame * info.nCurFrame : 0,
                     !info.bHorizontal && info.nFrames > 1 ? info.cyFrame * info.nCurFrame : 0, info.cxFrame,
                     info.cyFrame);
  // Centres the frame: 16 pixels in a pane of 40 start 12 from its left edge. A frame larger than
  // the pane starts outside it and is cut by the clip, which save and restore confine to this
  // pane.
  const int x = rect.left + (rect.Width() - info.cxFrame) / 2;
  const int y = rect.top + (rect.Height() - info.cyFrame) / 2;
  painter->save();
  painter->setClipRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
  painter->drawImage(QPoint(x, y), info.bitmap, source);
  painter->restore();
}

void CQZBitmapStatusBar::OnSysColorChange() {
  for (auto& [pane, info] : m_panes) {
    // Loads from the resource again, because the stored image has lost its transparent colour to
    // the old face colour. Working on a copy keeps the old image if loading fails.
    PANEINFO rebuilt = info;
    if (CreatePaneInfo(rebuilt)) info = std::move(rebuilt);
    RepaintPane(pane);
  }
}
