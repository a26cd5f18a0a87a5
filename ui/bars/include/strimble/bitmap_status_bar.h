#pragma once

// A status bar whose panes may show a bitmap, or one frame of an animation
// strip that the program steps (a busy indicator, a connection light).

#include <QImage>
#include <map>
#include <memory>

#include "platform/dc.h"
#include "platform/export.h"
#include "platform/status_bar.h"

// The bitmap of one pane. Qt has no palettes: the transparent colour is
// replaced by the button face in the image itself.
struct PANEINFO {
  QImage bitmap;
  int cxFrame = 0;
  int cyFrame = 0;
  int nFrames = 1;
  int nCurFrame = 0;
  platform::UINT nBitmapID = 0;
  platform::COLORREF crTransparent = platform::CLR_INVALID;
  bool bHorizontal = true;
  int nFrameSize = 0;
};

class QZ_EXPORT CQZBitmapStatusBar : public platform::CStatusBar {
  QZ_DECLARE_DYNAMIC(CQZBitmapStatusBar)

 public:
  CQZBitmapStatusBar();
  ~CQZBitmapStatusBar() override;

  // Frames run along the bitmap (horizontal) or down it, `frameSize` each;
  // under two frames the whole bitmap is the one frame. CLR_INVALID keeps
  // the colours. FALSE for an unknown pane, a missing bitmap, a frame size
  // of 0 with several frames or frames past the bitmap.
  BOOL SetPaneBitmap(int pane, platform::UINT bitmapId, BOOL horizontal = TRUE, int frames = 1, int frameSize = 0,
                     platform::COLORREF transparent = platform::CLR_INVALID);
  // The next frame, after the last comes 0; FALSE for a pane without frames.
  BOOL StepPaneBitmap(int pane);
  BOOL SetPaneBitmapIndex(int pane, int frame);
  int GetPaneBitmapIndex(int pane) const;  // -1 without frames

  // The images are built again in the new button colours.
  void OnSysColorChange();

  void DrawPane(platform::CDC* dc, int index, const platform::RECT& rect) override;

 protected:
  BOOL CreatePaneInfo(PANEINFO& info) const;
  void AdjustPaneStyle(int pane, const PANEINFO& info);
  void RepaintPane(int pane, bool now = false);
  void DrawItem(platform::CDC* dc, int pane, const platform::RECT& rect);

 private:
  void WatchPalette();

  std::map<int, PANEINFO> m_panes;
  std::unique_ptr<QObject> m_paletteWatch;
};
