/*
 * Polls the frame manager's counters on a timer and writes them into a dialog built from
 * Corlette's resources. OnInitDialog starts the timer, every tick runs through OnTimer into
 * Refresh, and done stops it. Refresh compares a new snapshot with m_previous to decide what to
 * redraw; m_icon and m_idle carry the animation from one tick to the next.
 */
#include "corlettegui/quality_dialog.h"

#include <QLabel>
#include <QPixmap>
#include <cstdio>

#include "platform/bitmap_resources.h"
#include "platform/dialog_items.h"

namespace corlettegui {
namespace {

std::string Count(std::uint32_t value) { return std::to_string(value); }

// Pads the number to six characters: 25 gives " 25.00%" and 0 gives "  0.00%", wider than the
// template's initial "0.00%".
std::string Percent(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%6.2f%%", value);
  return text;
}

// Pending bytes count too, so data waiting in the ring moves the icon even before a frame is
// complete.
bool operator==(const QZFrameStatistics& a, const QZFrameStatistics& b) {
  return a.ringSize == b.ringSize && a.pendingBytes == b.pendingBytes && a.framesReceived == b.framesReceived &&
         a.errors == b.errors && a.unknownType == b.unknownType && a.checksumErrors == b.checksumErrors &&
         a.formatErrors == b.formatErrors;
}

}  // namespace

CQualityDialog::CQualityDialog(QWidget* parent) : CQZDllDialog(CorletteResources(), IDD_QUALITY, parent) {}

BOOL CQualityDialog::Create(QWidget* parent) { return CQZDllDialog::Create(static_cast<unsigned>(IDD_QUALITY), parent); }

BOOL CQualityDialog::OnInitDialog() {
  // All zeros agrees with the "0" texts of the template, so the first tick need only write
  // counters that differ from zero.
  m_previous = {};
  m_icon = 0;
  m_idle = 0;
  m_timer = platform::SetTimer(GetSafeHwnd(), kRefreshTimer, kRefreshMs) != 0;
  ShowIcon();
  return TRUE;
}

void CQualityDialog::done(int result) {
  // The flag keeps a second call from killing a timer that has already gone.
  if (m_timer) platform::KillTimer(GetSafeHwnd(), kRefreshTimer);
  m_timer = false;
  CQZDllDialog::done(result);
}

void CQualityDialog::OnTimer(unsigned id) {
  if (id == kRefreshTimer) Refresh();
}

void CQualityDialog::OnCommand(unsigned id) {
  if (id == static_cast<unsigned>(IDC_RESET)) {
    // The labels are left alone here. m_previous keeps the old values on purpose: the next tick
    // then sees a difference and writes the zeros.
    qzfmResetStatisticInfo();
    m_idle = 0;
    return;
  }
  CQZDllDialog::OnCommand(id);
}

void CQualityDialog::Refresh() {
  QZFrameStatistics now{};
  qzfmQueryStatisticInfo(&now);
  if (now == m_previous) {
    // 301 ticks of 200 ms are about 60 seconds. Once the icon is back at 0 there is nothing left
    // to redraw.
    if (++m_idle >= kIdleTicks && m_icon != 0) {
      m_icon = 0;
      ShowIcon();
    }
    return;
  }
  const auto show = [this](int id, const std::string& text) { platform::SetItemText(GetDlgItem(id), text); };
  if (now.framesReceived != m_previous.framesReceived) show(IDC_RECEIVED, Count(now.framesReceived));
  if (now.errors != m_previous.errors) show(IDC_ERRORS, Count(now.errors));
  if (now.checksumErrors != m_previous.checksumErrors) show(IDC_CHECKSUM, Count(now.checksumErrors));
  if (now.formatErrors != m_previous.formatErrors) show(IDC_GARBAGE, Count(now.formatErrors));
  if (now.unknownType != m_previous.unknownType) show(IDC_TYPE, Count(now.unknownType));
  // Multiplying by 100.0 first keeps the division in floating point: 1 error in 4 frames gives
  // 25.0. Both rates guard against a zero divisor.
  const double errorRate = now.framesReceived == 0 ? 0.0 : now.errors * 100.0 / now.framesReceived;
  const double fill = now.ringSize == 0 ? 0.0 : now.pendingBytes * 100.0 / now.ringSize;
  // Each rate depends on two fields, so both are written on every change instead of being
  // compared.
  show(IDC_ERROR_RATE, Percent(errorRate));
  show(IDC_UNPROCESSED, Percent(fill));
  m_previous = now;
  m_idle = 0;
  m_icon = (m_icon + 1) % kActivityIcons;
  ShowIcon();
}

void CQualityDialog::ShowIcon() {
  // The cast yields null for a missing control as well as for one that is not a label.
  auto* icon = qobject_cast<QLabel*>(GetDlgItem(IDC_ACTIVITY));
  if (icon == nullptr) return;
  const QImage image = platform::LoadBitmapResource(GetTemplateModule(), IDI_ACTIVITY_FIRST + m_icon);
  icon->setPixmap(QPixmap::fromImage(image));
}

}  // namespace corlettegui

void qzfmShowQualityDB() {
  corlettegui::CQualityDialog dialog;
  dialog.DoModal();
}
