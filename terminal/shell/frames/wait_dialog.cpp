/*
 * Shows a message while a single function runs, then closes by itself. All of it happens inside
 * OnInitDialog on the calling thread: the window is sized to its text, centred, painted, the
 * function is called and the dialog ended. The font, text and rectangle worked out there are what
 * paintEvent draws from, so they must be set before the window is shown.
 */
#include "qelshellframes/wait_dialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <qdrawutil.h>

#include "platform/dialog_items.h"
#include "platform/geometry.h"
#include "platform/message_box.h"
#include "qelshellframes/shell_resources.h"

// The comma expression registers the resources before the base class receives the template id, and
// then yields the null first argument.
CWaitDlg::CWaitDlg(Function function, std::uintptr_t argument, QWidget* parent)
    : CQZDllDialog((qelframes::RegisterShellResources(), nullptr), qelframes::IDD_WAIT, parent),
      m_pFunction(function), m_argument(argument) {}

BOOL CWaitDlg::OnInitDialog() {
  CQZDllDialog::OnInitDialog();
  m_font = font();
  m_font.setPointSizeF(m_font.pointSizeF() + 3);
  m_font.setWeight(QFont::Bold);

  m_strMessage = QString::fromStdString(platform::GetItemText(GetDlgItem(qelframes::IDC_MESSAGE)));
  const QSize text = QFontMetrics(m_font).size(Qt::TextSingleLine, m_strMessage);
  // Four dialog units each way.
  const int dx = platform::MulDiv(4, platform::DialogBaseUnitX(this), 4);
  // A vertical unit is an eighth of the base height: a base of 16 gives 4 * 16 / 8 = 8 pixels.
  const int dy = platform::MulDiv(4, platform::DialogBaseUnitY(this), 8);
  setFixedSize(text.width() + 4 * dx, text.height() + 2 * dy);
  // QRect corners are inclusive, hence the - 1. The rectangle is the text width plus 2 * dx, with
  // dx left free on each side.
  m_rcMessage = QRect(QPoint(dx, dy), QPoint(text.width() + 3 * dx - 1, text.height() + dy - 1));

  QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  QRect over;
  if (owner != nullptr && owner->isVisible()) {
    over = owner->frameGeometry();
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    over = screen->availableGeometry();
  }
  if (over.isValid()) move(over.center() - rect().center());

  if (owner != nullptr && owner->isVisible()) owner->repaint();
  show();
  // repaint() draws at once. An update() would wait for the event loop, which does not get its
  // turn while the function runs.
  repaint();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (m_pFunction != nullptr) m_pFunction(m_argument);
  EndDialog(platform::IDOK);
  QApplication::restoreOverrideCursor();
  return TRUE;
}

void CWaitDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(m_font);
  painter.setPen(QColor(0, 0, 255));
  painter.drawText(m_rcMessage, Qt::AlignCenter | Qt::TextSingleLine, m_strMessage);
  qDrawShadeRect(&painter, m_rcMessage.adjusted(-4, -4, 4, 4), palette(), true, 1);
}
