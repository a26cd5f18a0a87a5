#include "platform/window_dc.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace platform {

// Answers a paint event that only shows what was drawn outside painting from
// the buffer, so the window does not paint over it again.
class BackBufferFilter : public QObject {
 public:
  explicit BackBufferFilter(QWidget* widget) : QObject(widget), m_buffer(widget) {}
  WindowBackBuffer m_buffer;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != m_buffer.m_widget || event->type() != QEvent::Paint) return false;
    const QRegion region = static_cast<QPaintEvent*>(event)->region();
    if (m_buffer.m_shown.isEmpty() || m_buffer.m_image.size() != m_buffer.m_widget->size() ||
        !(region - m_buffer.m_shown).isEmpty() || !(region - m_buffer.m_painted).isEmpty() ||
        m_buffer.m_invalid.intersects(region)) {
      m_buffer.m_shown = QRegion();
      m_buffer.m_invalid -= region;
      return false;  // the window paints (through CPaintDC)
    }
    m_buffer.m_shown -= region;
    m_buffer.Show(region);
    return true;
  }
};

namespace {

// The filter has no meta-object of its own, so findChild would take any
// plain QObject child for it: look for it by its C++ type.
BackBufferFilter* FilterOf(const QWidget* widget) {
  for (QObject* child : widget->children())
    if (auto* filter = dynamic_cast<BackBufferFilter*>(child)) return filter;
  return nullptr;
}

QRect QRectOf(const RECT& rect) { return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)); }

}  // namespace

WindowBackBuffer::WindowBackBuffer(QWidget* widget) : m_widget(widget) { FitWidget(); }

WindowBackBuffer* WindowBackBuffer::Of(QWidget* widget) {
  if (!widget) return nullptr;
  BackBufferFilter* filter = FilterOf(widget);
  if (!filter) {
    filter = new BackBufferFilter(widget);
    widget->installEventFilter(filter);
  }
  filter->m_buffer.FitWidget();
  return &filter->m_buffer;
}

void WindowBackBuffer::FitWidget() {
  const QSize size = m_widget->size().expandedTo(QSize(1, 1));
  if (m_image.size() == size) return;
  m_painted &= QRect(QPoint(0, 0), size);
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  if (!m_image.isNull()) {
    QPainter painter(&image);
    painter.drawImage(0, 0, m_image);
  }
  m_image = std::move(image);
}

void WindowBackBuffer::Show(const QRegion& region) {
  // Only the parts asked for: a line drawn alone costs a line, not the window.
  QPainter painter(m_widget);
  // Rectangle by rectangle: a whole picture drawn under a clip still copies
  // every row of it, which a flash of a few cells pays for each time.
  for (const QRect& rect : region) painter.drawImage(rect.topLeft(), m_image, rect);
}

void InvalidateRect(QWidget* widget, const RECT* rect) {
  if (!widget) return;
  const QRect area = rect ? QRectOf(*rect) : widget->rect();
  if (BackBufferFilter* filter = FilterOf(widget)) filter->m_buffer.m_invalid += area;
  widget->update(area);
}

void UpdateWindow(QWidget* widget) {
  if (!widget) return;
  BackBufferFilter* filter = FilterOf(widget);
  if (!filter || filter->m_buffer.m_invalid.isEmpty()) return;
  widget->repaint(filter->m_buffer.m_invalid);
}

CPaintDC::CPaintDC(QWidget* widget, const QPaintEvent* event)
    : CDC(), m_buffer(WindowBackBuffer::Of(widget)), m_region(event ? event->region() : QRegion(widget->rect())) {
  Begin(&m_buffer->Image(), nullptr);
  SetColourWidget(widget);
  if (QPainter* painter = GetPainter()) painter->setClipRegion(m_region);
  const QRect bounds = m_region.boundingRect();
  m_rcPaint = RECT{bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1};
}

CPaintDC::~CPaintDC() {
  End();
  m_buffer->m_painted += m_region;
  m_buffer->Show(m_region);
}

CClientDC::CClientDC(QWidget* widget, const RECT* drawn) : CDC(), m_buffer(WindowBackBuffer::Of(widget)) {
  Begin(&m_buffer->Image(), nullptr);
  SetColourWidget(widget);
  if (drawn) AddDrawn(*drawn);
}

void CClientDC::AddDrawn(const RECT& rect) { m_drawn += QRectOf(rect) & m_buffer->Widget()->rect(); }

CClientDC::~CClientDC() {
  End();
  QWidget* widget = m_buffer->Widget();
  if (m_drawn.isEmpty()) {
    m_buffer->m_shown += widget->rect();
    widget->update();
    return;
  }
  m_buffer->m_shown += m_drawn;
  widget->repaint(m_drawn);
}

}  // namespace platform
