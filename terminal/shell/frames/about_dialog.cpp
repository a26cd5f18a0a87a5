/*
 * Runs the About box, partly with child controls and partly by painting. The version text and the
 * link are real controls filled in when the dialog starts, while the name, credit line, frame and
 * icon are drawn in paintEvent at the places and with the texts of their dialog items. PrepareLink
 * makes the fonts that paintEvent draws with, so it has to run before the box is first painted.
 */
#include "qelshellframes/about_dialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <qdrawutil.h>

#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/version_block.h"
#include "qelshellcore/settings.h"
#include "qelshellframes/shell_resources.h"

namespace qelframes {

// Qt needs its application object before a pixmap can be made, so the first call must come after
// that object exists.
const QIcon& ProgramIcon() {
  static const QIcon icon = [] {
    // A rising price line on the board's dark blue.
    QPixmap pixmap(64, 64);
    // A new pixmap has undefined contents; clearing it keeps the corners outside the rounded
    // square transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 40, 120));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    QPainterPath line;
    // Y grows downwards in Qt, so going from 48 to 16 makes the line rise.
    line.moveTo(10, 48);
    line.lineTo(24, 34);
    line.lineTo(34, 40);
    line.lineTo(52, 16);
    painter.setPen(QPen(QColor(255, 200, 0), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
    return QIcon(pixmap);
  }();
  return icon;
}

}  // namespace qelframes

// The comma expression registers the resources before the base constructor receives the template
// id, and then passes null as its first argument.
CAboutDlg::CAboutDlg(QWidget* parent)
    : CQZDllDialog((qelframes::RegisterShellResources(), nullptr), qelframes::IDD_ABOUT, parent) {
  m_link.m_onClick = [this] { return OnLinkClicked(); };
}

void CAboutDlg::DoDataExchange(platform::CDataExchange* pDX) {
  CQZDllDialog::DoDataExchange(pDX);
  platform::DDX_Control(pDX, qelframes::IDC_ABOUT_LINK, m_link);
}

BOOL CAboutDlg::OnInitDialog() {
  CQZDllDialog::OnInitDialog();
  platform::SetItemText(GetDlgItem(qelframes::IDC_ABOUT_VERSION), platform::GetProgramFileVersion());
  PrepareLink();
  return TRUE;
}

void CAboutDlg::PrepareLink() {
  if (!m_fontsMade) {
    m_nameFont = font();
    m_nameFont.setPointSizeF(m_nameFont.pointSizeF() + 3);
    m_nameFont.setWeight(QFont::Bold);
    m_smallFont = font();
    m_smallFont.setPointSize(7);
    m_smallFont.setWeight(QFont::Normal);
    m_fontsMade = true;
  }
  // The link shows the home page in the name font, sized to its text.
  if (!m_link.GetLink().empty()) return;
  auto* label = qobject_cast<QLabel*>(GetDlgItem(qelframes::IDC_ABOUT_LINK));
  if (label == nullptr) return;
  // The underline goes on a copy, because paintEvent uses m_nameFont for the product name.
  QFont font = m_nameFont;
  font.setUnderline(true);
  label->setFont(font);
  label->setText(QString::fromStdString(qel::GetHomePageAddress()));
  // Measured after the text is set and with the same font; a text of 120 x 16 gives a label of 124
  // x 20.
  const QSize text = QFontMetrics(font).size(Qt::TextSingleLine, label->text());
  label->setFixedSize(text + QSize(4, 4));
}

bool CAboutDlg::OnLinkClicked() {
  if (!m_bLinkEnabled) return false;  // the link opens it in the user's browser
  // The address is stored before the dialog ends, so it is ready when the caller regains control.
  m_strChosenLink = qel::GetHomePageAddress();
  EndDialog(platform::IDOK);
  return true;
}

void CAboutDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  auto rectOf = [this](int id) {
    QWidget* item = GetDlgItem(id);
    return item != nullptr ? item->geometry() : QRect();
  };
  auto textOf = [this](int id) { return QString::fromStdString(platform::GetItemText(GetDlgItem(id))); };
  painter.setPen(palette().color(QPalette::WindowText));
  const QRect name = rectOf(qelframes::IDC_ABOUT_NAME);
  painter.setFont(m_nameFont);
  // drawText takes the baseline, so adding the ascent puts the top of the text at the top of the
  // item. The credit line below subtracts the descent to rest on its item's bottom edge.
  painter.drawText(name.topLeft() + QPoint(0, QFontMetrics(m_nameFont).ascent()), textOf(qelframes::IDC_ABOUT_NAME));
  const QRect credit = rectOf(qelframes::IDC_ABOUT_CREDIT);
  painter.setFont(m_smallFont);
  painter.drawText(QPoint(credit.left(), credit.bottom() - QFontMetrics(m_smallFont).descent()),
                   textOf(qelframes::IDC_ABOUT_CREDIT));
  qDrawShadeRect(&painter, rectOf(qelframes::IDC_ABOUT_FRAME), palette(), true, 1);
  const QRect iconRect = rectOf(qelframes::IDC_ABOUT_ICON);
  // The icon is drawn at twice the style's large size, centred on its item: a metric of 32 gives a
  // 64-pixel square starting 32 pixels left of and above the centre.
  const int side = 2 * style()->pixelMetric(QStyle::PM_LargeIconSize);
  const QRect icon(iconRect.center() - QPoint(side / 2, side / 2), QSize(side, side));
  qelframes::ProgramIcon().paint(&painter, icon);
}
