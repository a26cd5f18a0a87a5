/*
 * Builds and drives the modeless progress dialog of a connection attempt. Registration ties the
 * template id to a builder that lays out the controls and numbers them; the dialog's methods then
 * look the controls up by those numbers. A timer steps the drawn animation until it is stopped or
 * the dialog is cancelled, and cancelling reports to the owner through a callback.
 */
#include "qelapp/connect_status_dialog.h"
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <mutex>
#include "larkwin/dialog_templates.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "qelres/strings.h"

namespace qelapp {

namespace {

constexpr int kFrames = 12;
constexpr int kFrameWidth = 96;
constexpr int kFrameHeight = 32;
constexpr int kFrameMs = 100;

QString Text(std::uint32_t id) { return QString::fromStdString(platform::ProgramModule().LoadString(id)); }

// One frame of the connecting animation: a packet travelling from the
// terminal to the host.
QPixmap DrawAnimationFrame(int frame) {
  QPixmap pixmap(kFrameWidth, kFrameHeight);
  pixmap.fill(QColor(192, 192, 192));
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  painter.setBrush(QColor(0, 0, 128));
  painter.drawRect(2, 8, 16, 14);        // the terminal
  painter.drawRect(kFrameWidth - 18, 4, 16, 22);  // the host
  painter.setPen(QPen(QColor(96, 96, 96), 1, Qt::DotLine));
  painter.drawLine(20, 15, kFrameWidth - 20, 15);
  // The packet's left edge runs from 20 to 70: frame 0 gives 20, frame 5 gives 20 + 50 * 5 / 11 =
  // 42, frame 11 gives 70. Dividing by kFrames - 1 lets the last frame bring the 6-pixel packet to
  // the line's end at 76.
  const int x = 20 + (kFrameWidth - 46) * frame / (kFrames - 1);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 0));
  painter.drawRect(x, 12, 6, 6);
  return pixmap;
}

void BuildConnectStatus(QDialog& dialog, platform::ModuleHandle) {
  dialog.setWindowTitle(Text(qelres::kStatusCaption));
  auto* layout = new QVBoxLayout(&dialog);
  auto* animation = new QLabel(&dialog);
  animation->setFixedSize(kFrameWidth, kFrameHeight);
  platform::SetDlgCtrlID(animation, IDC_STATUS_ANIMATION);
  layout->addWidget(animation, 0, Qt::AlignHCenter);
  auto* status = new QLineEdit(&dialog);
  status->setReadOnly(true);
  status->setMinimumWidth(360);
  platform::SetDlgCtrlID(status, IDC_STATUS_TEXT);
  layout->addWidget(status);
  auto* result = new QLabel(&dialog);
  // Without this QLabel guesses the format and could render tags found in a server's text.
  result->setTextFormat(Qt::PlainText);
  platform::SetDlgCtrlID(result, IDC_STATUS_RESULT);
  layout->addWidget(result);
  auto* buttons = new QHBoxLayout;
  auto* cancel = new QPushButton(Text(qelres::kStatusCancel), &dialog);
  platform::SetDlgCtrlID(cancel, platform::IDCANCEL);
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addStretch();
  layout->addLayout(buttons);
}

}  // namespace

void RegisterConnectStatusTemplate() {
  // Each dialog's constructor comes through here, so the flag keeps repeated calls from
  // registering again.
  static std::once_flag once;
  std::call_once(once, [] {
    qelres::RegisterProgramStrings();
    larkwin::RegisterDialogTemplate(nullptr, larkwin::IntResourceName(IDD_CONNECT_STATUS), {&BuildConnectStatus});
  });
}

// The comma expression registers the template before the base class is constructed, then passes
// null to the base; Create() therefore needs no separate set-up call.
CConnectStatusDlg::CConnectStatusDlg(QWidget* parent)
    : CQZDllDialog((RegisterConnectStatusTemplate(), nullptr)), m_parentWidget(parent) {}

CConnectStatusDlg::~CConnectStatusDlg() = default;

BOOL CConnectStatusDlg::Create() { return CQZDllDialog::Create(IDD_CONNECT_STATUS, m_parentWidget); }

BOOL CConnectStatusDlg::OnInitDialog() {
  CQZDllDialog::OnInitDialog();
  adjustSize();
  QRect over;
  if (m_parentWidget != nullptr && m_parentWidget->isVisible()) {
    over = m_parentWidget->frameGeometry();
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    over = screen->availableGeometry();
  }
  // Half the dialog's size is subtracted, so adjustSize() has to come first. Over a centre of
  // (500, 400), a 400 by 140 dialog has its own centre at (199, 69) and moves to (301, 331). With
  // neither a visible parent nor a screen the position is left alone.
  if (over.isValid()) move(over.center() - rect().center());
  m_animation = qobject_cast<QLabel*>(GetDlgItem(IDC_STATUS_ANIMATION));
  if (m_animation) m_animation->setPixmap(DrawAnimationFrame(0));
  m_timer = new QTimer(this);
  connect(m_timer, &QTimer::timeout, this, [this] { NextFrame(); });
  m_timer->start(kFrameMs);
  return TRUE;
}

void CConnectStatusDlg::NextFrame() {
  // Wraps from frame 11 back to 0, keeping the index in the range the drawing expects.
  m_frame = (m_frame + 1) % kFrames;
  if (m_animation) m_animation->setPixmap(DrawAnimationFrame(m_frame));
}

void CConnectStatusDlg::SetStatusText(const std::string& text) {
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(IDC_STATUS_TEXT))) edit->setText(QString::fromStdString(text));
}

void CConnectStatusDlg::SetStatus(std::uint32_t stringId) {
  SetStatusText(platform::ProgramModule().LoadString(stringId));
}

// An absent control also reads as an empty string, so callers can't tell the two apart.
std::string CConnectStatusDlg::GetStatusText() const {
  const auto* edit = qobject_cast<const QLineEdit*>(GetDlgItem(IDC_STATUS_TEXT));
  return edit ? edit->text().toStdString() : std::string();
}

void CConnectStatusDlg::SetResultText(const std::string& text) {
  if (auto* label = qobject_cast<QLabel*>(GetDlgItem(IDC_STATUS_RESULT))) label->setText(QString::fromStdString(text));
}

std::string CConnectStatusDlg::GetResultText() const {
  const auto* label = qobject_cast<const QLabel*>(GetDlgItem(IDC_STATUS_RESULT));
  return label ? label->text().toStdString() : std::string();
}

// Only the button's caption changes: it keeps the IDCANCEL id, so "Yes" ends the attempt by the
// same path as Cancel.
void CConnectStatusDlg::StopAnimation() {
  if (auto* button = qobject_cast<QPushButton*>(GetDlgItem(platform::IDCANCEL))) button->setText(Text(qelres::kStatusYes));
  if (m_timer) m_timer->stop();
}

bool CConnectStatusDlg::IsAnimating() const { return m_timer && m_timer->isActive(); }

void CConnectStatusDlg::OnCancel() {
  // Set before the callback, which comes last, so an owner woken by it already sees IsCancelled()
  // true and the timer stopped.
  m_bCancel = true;
  if (m_timer) m_timer->stop();
  EndDialog(platform::IDCANCEL);
  if (m_onCancel) m_onCancel();
}

}  // namespace qelapp
