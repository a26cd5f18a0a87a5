/*
 * Fills a tool bar from a table of entries, each naming a bitmap and a cell in it. SetEntry has
 * BuildBitmap copy the cells side by side into one strip, then hands ids, sizes, strip and styles
 * to CToolBar and keeps the table. A palette change builds the strip again from that table,
 * because system colours are painted into it.
 */
#include "strimble/tool_bar.h"

#include <QEvent>
#include <QPainter>

#include "platform/bitmap_resources.h"
#include "platform/string_table.h"
#include "platform/dc.h"
#include "platform/gdi_objects.h"
#include "strimble/sys_color_map.h"

using namespace platform;

CQZToolBar::CQZToolBar(QWidget* parent) : CToolBar(parent) {}

CQZToolBar::~CQZToolBar() = default;

BOOL CQZToolBar::BuildBitmap(const TBEntry* entries, int count, int imageCount, Size imageSize) {
  if (imageSize.cx <= 0 || imageSize.cy <= 0) return FALSE;
  QImage strip(imageCount * imageSize.cx, imageSize.cy, QImage::Format_RGB32);
  strip.fill(QColorOf(GetSysColor(COLOR_BTNFACE, this)));
  QPainter painter(&strip);
  QImage source;
  UINT loaded = 0;
  int place = 0;
  for (int i = 0; i < count; ++i) {
    const TBEntry& entry = entries[i];
    if (entry.nID == 0) continue;
    const UINT id = entry.nBitmapID & 0xFFFF;
    // Entries that follow each other with the same bitmap share one load and one colour mapping.
    if (source.isNull() || id != loaded) {
      source = LoadBitmapResource(CurrentResourceModule(), static_cast<int>(id));
      if (source.isNull()) return FALSE;
      source = MapSysColors(source, this);
      loaded = id;
    }
    const QRect cell(entry.nCol * imageSize.cx, entry.nRow * imageSize.cy, imageSize.cx, imageSize.cy);
    if (entry.nRow < 0 || entry.nCol < 0 || !source.rect().contains(cell)) return FALSE;
    // Entries with id 0 take no place in the strip: ids 5, 0, 7 put their pictures at places 0 and
    // 1.
    painter.drawImage(QPoint(place * imageSize.cx, 0), source, cell);
    ++place;
  }
  painter.end();
  // Set only after all cells were copied, so a failed build leaves the former strip.
  m_strip = strip;
  return TRUE;
}

BOOL CQZToolBar::SetEntry(const TBEntry* entries, int count, Size imageSize, Size buttonSize) {
  if (count < 0 || (count > 0 && !entries)) return FALSE;
  int imageCount = 0;
  for (int i = 0; i < count; ++i)
    if (entries[i].nID != 0) ++imageCount;
  if (!BuildBitmap(entries, count, imageCount, imageSize)) return FALSE;
  std::vector<UINT> ids;
  for (int i = 0; i < count; ++i) ids.push_back(entries[i].nID);
  if (!SetButtons(ids.data(), count)) return FALSE;
  SetSizes(buttonSize, imageSize);
  SetBitmap(m_strip);
  // Here the index counts entries with id 0 too, unlike the places in the strip.
  for (int i = 0; i < count; ++i)
    if (entries[i].nID != 0 && entries[i].nStyle != 0) SetButtonStyle(i, entries[i].nStyle);
  m_entries.assign(entries, entries + count);
  m_imageSize = imageSize;
  m_buttonSize = buttonSize;
  return TRUE;
}

void CQZToolBar::OnSysColorChange() {
  if (m_entries.empty()) return;
  int imageCount = 0;
  for (const TBEntry& entry : m_entries)
    if (entry.nID != 0) ++imageCount;
  if (BuildBitmap(m_entries.data(), static_cast<int>(m_entries.size()), imageCount, m_imageSize)) SetBitmap(m_strip);
}

void CQZToolBar::changeEvent(QEvent* event) {
  CToolBar::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) OnSysColorChange();
}
