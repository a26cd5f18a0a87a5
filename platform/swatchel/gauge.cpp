/*
 * Stores a position and a range and paints them as a bar with a centred percentage. The setters
 * only change members and call update(), so drawing waits for the paint event, which works from
 * whatever the members hold by then. Since the position is clamped on entry, the painter can take
 * its share of the range to lie between 0 and 1.
 */
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionFrame>
#include <algorithm>

#include "controls.h"

namespace swatchel {

GaugeControl::GaugeControl(QWidget* parent) : QWidget(parent), WidgetWindow(this) {}

void GaugeControl::SetParams(long pos, long range) {
  // The range comes first because it is the clamp's upper bound; a negative one becomes 0, which
  // forces the position to 0 too.
  m_range = std::max(range, 0L);
  m_pos = std::clamp(pos, 0L, m_range);
  update();
}

void GaugeControl::SetFaceColour(platform::COLORREF colour) {
  m_face = QColor(static_cast<int>(platform::GetRValue(colour)), static_cast<int>(platform::GetGValue(colour)),
                  static_cast<int>(platform::GetBValue(colour)));
  update();
}

void GaugeControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect outer = rect();
  painter.fillRect(outer, palette().base());
  const QRect inner = outer.adjusted(2, 2, -2, -2);
  // A range of 0 draws an empty bar and 0% instead of dividing by zero.
  const double share = m_range > 0 ? static_cast<double>(m_pos) / static_cast<double>(m_range) : 0.0;
  // Adding 0.5 rounds to the nearest pixel: 1 of 8 over 100 pixels is 12.5, so 13 are filled.
  const QRect filled(inner.left(), inner.top(), static_cast<int>(inner.width() * share + 0.5), inner.height());
  painter.fillRect(filled, m_face);

  // The percentage reads in the face's contrast over the bar and in the text colour beside it.
  const QString text = QString::number(static_cast<int>(share * 100.0 + 0.5)) + '%';
  painter.setPen(palette().text().color());
  painter.drawText(inner, Qt::AlignCenter, text);
  painter.save();
  // The second copy of the text must land exactly on the first, so it uses the same rectangle and
  // only the clip differs.
  painter.setClipRect(filled);
  painter.setPen(m_face.lightness() < 128 ? Qt::white : Qt::black);
  painter.drawText(inner, Qt::AlignCenter, text);
  painter.restore();

  // A sunken edge.
  painter.setPen(palette().dark().color());
  painter.drawLine(outer.topLeft(), outer.topRight());
  painter.drawLine(outer.topLeft(), outer.bottomLeft());
  painter.setPen(palette().light().color());
  painter.drawLine(outer.bottomLeft(), outer.bottomRight());
  painter.drawLine(outer.topRight(), outer.bottomRight());
}

}  // namespace swatchel
