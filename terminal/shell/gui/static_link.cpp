/*
 * Makes a label act as a link through an event filter. PreSubclassWindow installs the filter and
 * the look; a left button release then reaches OnClicked, which checks the target, opens it and
 * recolours the text. The label is held by a QPointer, so it may be destroyed before this object.
 */
#include "qelshellgui/static_link.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>

#include "platform/message_box.h"

namespace qel {

// The label's clicks, seen before the label itself.
class CStaticLink::Events : public QObject {
 public:
  explicit Events(CStaticLink* owner) : m_owner(owner) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      m_owner->OnClicked();
      // The release stops here and does not reach the label.
      return true;
    }
    return false;
  }

 private:
  CStaticLink* m_owner;
};

CStaticLink::CStaticLink() : m_colorUnvisited(platform::RGB(0, 0, 255)), m_colorVisited(platform::RGB(128, 0, 128)) {}

CStaticLink::~CStaticLink() {
  if (m_label) m_label->removeEventFilter(m_events.get());
}

BOOL CStaticLink::IsColoured() const {
  // Left, centred or right text: a label that shows text, not a picture.
  return m_label && m_label->pixmap().isNull() && m_label->movie() == nullptr;
}

void CStaticLink::PreSubclassWindow() {
  m_label = qobject_cast<QLabel*>(GetWidget());
  if (!m_label) return;
  m_events = std::make_unique<Events>(this);
  m_label->installEventFilter(m_events.get());
  m_label->setCursor(Qt::PointingHandCursor);
  // A label with a picture still gets the hand and the click, but no underline or colour.
  if (!IsColoured()) return;
  // Shows the text literally, as it may itself serve as the target.
  m_label->setTextFormat(Qt::PlainText);
  QFont font = m_label->font();
  font.setUnderline(true);
  m_label->setFont(font);
  ApplyColours();
}

void CStaticLink::ApplyColours() {
  if (!IsColoured()) return;
  const platform::COLORREF color = m_bVisited ? m_colorVisited : m_colorUnvisited;
  QPalette palette = m_label->palette();
  palette.setColor(QPalette::WindowText,
                   QColor(platform::GetRValue(color), platform::GetGValue(color), platform::GetBValue(color)));
  m_label->setPalette(palette);
  m_label->update();
}

void CStaticLink::OnClicked() {
  // The text is stored at the first click, so a later change of the label does not change the
  // target.
  if (m_link.empty() && m_label) m_link = m_label->text().toStdString();
  const QUrl url(QString::fromStdString(m_link), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // The test comes before openUrl, so a target with another scheme is not handed to the system. A
  // bare host name has no scheme and beeps.
  const bool allowed = url.isValid() && (scheme == "http" || scheme == "https" || scheme == "mailto");
  if (!allowed || !QDesktopServices::openUrl(url)) {
    platform::MessageBeep(0);
    return;
  }
  // Set after a successful open, so a link that failed keeps its unvisited colour.
  m_bVisited = TRUE;
  ApplyColours();
}

}  // namespace qel
