#pragma once

// A tool bar built from code: each button's image is cut out of any bitmap
// resource by row and column, so bars can share images without a tool bar
// resource of their own.

#include <QImage>
#include <vector>

#include "platform/export.h"
#include "platform/tool_bar.h"

// One button; a command id of 0 is a separator.
struct TBEntry {
  platform::UINT nID = 0;
  platform::UINT nBitmapID = 0;  // a 16-bit resource number
  int nRow = 0;
  int nCol = 0;
  platform::UINT nStyle = 0;  // 0 keeps the default
};

class QZ_EXPORT CQZToolBar : public platform::CToolBar {
 public:
  explicit CQZToolBar(QWidget* parent = nullptr);
  ~CQZToolBar() override;

  // FALSE, with the bar as it was, when an image's bitmap is missing or its
  // cell lies outside that bitmap.
  virtual BOOL SetEntry(const TBEntry* entries, int count, platform::Size imageSize, platform::Size buttonSize);

  // The strip the buttons take their images from, after the colour mapping.
  const QImage& GetStrip() const { return m_strip; }

 protected:
  BOOL BuildBitmap(const TBEntry* entries, int count, int imageCount, platform::Size imageSize);
  // The palette changed: the grays are mapped again.
  void OnSysColorChange();
  void changeEvent(QEvent* event) override;

 private:
  QImage m_strip;
  std::vector<TBEntry> m_entries;
  platform::Size m_imageSize{16, 15};
  platform::Size m_buttonSize{23, 22};
};
