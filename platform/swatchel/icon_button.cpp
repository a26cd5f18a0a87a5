/*
 * Draws a push button from images cut out of bitmap resources and reports its clicks to the parent
 * window. The title is parsed into up to four image entries, and each paint picks one by size and
 * state, loads it and cuts it. The pressed look comes from three sources that count alike: Qt's
 * own down state, the held flag set by message, and the checked state.
 */
#include <QPaintEvent>
#include <QPainter>
#include <QStringList>

#include "controls.h"
#include "platform/bitmap_resources.h"
#include "platform/dialog_items.h"
#include "swatchel32/swatchel32.h"

namespace swatchel {
namespace {

constexpr QSize kLargeImage(24, 22);

// Maps each pixel's grey value to the upper half of the scale, so black becomes 128 and white 128
// + 127 = 255, and keeps its alpha. The conversion to ARGB32 comes first because the loop reads
// each scan line as an array of QRgb.
QImage Greyed(const QImage& image) {
  QImage grey = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < grey.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
    for (int x = 0; x < grey.width(); ++x) {
      const int level = 128 + qGray(line[x]) / 2;
      line[x] = qRgba(level, level, level, qAlpha(line[x]));
    }
  }
  return grey;
}

}  // namespace

IconButtonControl::IconButtonControl(QWidget* parent, platform::DWORD style, platform::ModuleHandle module)
    : QAbstractButton(parent), WidgetWindow(this), m_style(style), m_module(module) {
  if (m_style & QZIBS_NOFOCUS) setFocusPolicy(Qt::NoFocus);
  // Makes Qt repaint when the pointer enters or leaves, which the flat style needs to show and
  // drop its frame.
  setAttribute(Qt::WA_Hover);
  QObject::connect(this, &QAbstractButton::clicked, [this] {
    if (const platform::HWND parent = GetParentHwnd())
      platform::SendMessage(parent, platform::WM_COMMAND,
                            platform::MAKEWPARAM(static_cast<unsigned>(platform::GetDlgCtrlID(this)),
                                                 platform::BN_CLICKED),
                            static_cast<platform::LPARAM>(GetSafeHwnd()));
  });
}

void IconButtonControl::SetWindowText(const std::string& title) {
  // "id;x,y,w,h;" four times; a bare id shows the whole bitmap.
  m_title = title;
  // Clearing first means that a shorter title leaves no entries from the previous one.
  m_images = {};
  const QStringList parts = QString::fromStdString(title).split(';');
  for (int i = 0, image = 0; i < parts.size() && image < 4; ++image) {
    bool ok = false;
    const int id = parts[i].trimmed().toInt(&ok);
    // Parsing ends at the first part that is not a number, such as the empty part after a final
    // semicolon; entries read so far are kept.
    if (!ok) break;
    m_images[image].id = id;
    ++i;
    if (i < parts.size()) {
      const QStringList box = parts[i].split(',');
      // Only a part with four fields is taken as a box. Otherwise it stays unconsumed and is read
      // as the next id, so "52;53" gives two whole bitmaps.
      if (box.size() == 4) {
        m_images[image].source = QRect(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt());
        ++i;
      }
    }
  }
  update();
}

QImage IconButtonControl::Cut(const Image& image) const {
  if (image.id == 0) return {};
  QImage bitmap = platform::LoadBitmapResource(m_module, image.id);
  // The button's own module is asked first and the library's default module second. An id found in
  // neither gives a null image, which callers use to fall back.
  if (bitmap.isNull() && m_module != DefaultModule()) bitmap = platform::LoadBitmapResource(DefaultModule(), image.id);
  if (bitmap.isNull()) return {};
  if (image.source.isEmpty()) return bitmap;
  return bitmap.copy(image.source);
}

QImage IconButtonControl::CurrentImage() const {
  // Both sides must reach 24 by 22 for the large form. A smaller button still takes the large
  // entry when the small one has no id.
  const bool large = width() >= kLargeImage.width() && height() >= kLargeImage.height();
  const bool pushed = isDown() || m_held || isChecked();
  const Image& normal = (large || m_images[1].id == 0) ? m_images[0] : m_images[1];
  const Image& down = (large || m_images[3].id == 0) ? m_images[2] : m_images[3];
  QImage shown = pushed ? Cut(down) : QImage();
  // Covers both a button that is not pushed and a pushed one whose image is missing; greying comes
  // after, so it applies to either.
  if (shown.isNull()) shown = Cut(normal);
  if (!isEnabled() && !shown.isNull()) shown = Greyed(shown);
  return shown;
}

platform::LRESULT IconButtonControl::DefWindowProc(platform::UINT message, platform::WPARAM wParam,
                                                   platform::LPARAM) {
  switch (message) {
    case platform::BM_SETSTATE:
      m_held = wParam != 0;
      update();
      return 0;
    case platform::BM_GETSTATE:
      return (isDown() || m_held) ? platform::BST_PUSHED : 0;
    case BM_SETCHECK:
      // Qt ignores setChecked on a button that is not checkable, so this must come first. From
      // then on a click also toggles the checked state.
      setCheckable(true);
      setChecked(wParam != 0);
      return 0;
    case BM_GETCHECK:
      return isChecked() ? 1 : 0;
    default:
      return 0;
  }
}

void IconButtonControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect frame = rect();
  const bool pushed = isDown() || m_held || isChecked();
  painter.fillRect(frame, palette().button());
  const bool framed = pushed || !(m_style & QZIBS_FLAT) || underMouse();
  if (framed) {
    // Swapping the light and dark edges makes the frame look sunken while pushed and raised
    // otherwise.
    const QColor topLeft = pushed ? palette().dark().color() : palette().light().color();
    const QColor bottomRight = pushed ? palette().light().color() : palette().dark().color();
    painter.setPen(topLeft);
    painter.drawLine(frame.topLeft(), frame.topRight());
    painter.drawLine(frame.topLeft(), frame.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(frame.bottomLeft(), frame.bottomRight());
    painter.drawLine(frame.topRight(), frame.bottomRight());
  }
  const QImage image = CurrentImage();
  if (image.isNull()) return;
  // An image larger than the button gets a negative offset and is cropped about equally on both
  // sides.
  QPoint at((width() - image.width()) / 2, (height() - image.height()) / 2);
  // Without an image of its own, the pushed state shifts the normal one.
  const bool ownPushedImage = !Cut(m_images[2]).isNull() || !Cut(m_images[3]).isNull();
  if (pushed && !ownPushedImage) at += QPoint(1, 1);
  painter.drawImage(at, image);
}

}  // namespace swatchel
