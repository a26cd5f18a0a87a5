#pragma once

// The communication quality dialog: the frame manager's counters, refreshed
// five times a second, with an icon that moves while frames come.

#include <array>
#include <string>

#include "corlette/qzfm.h"
#include "larkwin/dll_dialog.h"
#include "platform/export.h"
#include "platform/string_table.h"

class QLabel;

namespace corlettegui {

// Corlette's resources: dialog 129 and the activity icons 130 to 134.
inline constexpr int IDD_QUALITY = 129;
inline constexpr int IDI_ACTIVITY_FIRST = 130;
inline constexpr int kActivityIcons = 5;

// Control ids of dialog 129.
inline constexpr int IDC_RESET = 1000;
inline constexpr int IDC_ACTIVITY = 1001;
inline constexpr int IDC_RECEIVED = 1003;
inline constexpr int IDC_ERRORS = 1004;
inline constexpr int IDC_ERROR_RATE = 1005;
inline constexpr int IDC_UNPROCESSED = 1006;
inline constexpr int IDC_CHECKSUM = 1008;
inline constexpr int IDC_GARBAGE = 1009;
inline constexpr int IDC_TYPE = 1010;

QZ_EXPORT platform::ModuleHandle CorletteResources();

class QZ_EXPORT CQualityDialog : public CQZDllDialog {
 public:
  static constexpr unsigned kRefreshTimer = 1;
  static constexpr unsigned kRefreshMs = 200;
  static constexpr int kIdleTicks = 301;  // about a minute without a change

  explicit CQualityDialog(QWidget* parent = nullptr);
  // Modeless, for a look while the terminal runs.
  BOOL Create(QWidget* parent);

  int ActivityIcon() const { return m_icon; }

  void done(int result) override;

 protected:
  BOOL OnInitDialog() override;
  void OnTimer(unsigned id) override;
  void OnCommand(unsigned id) override;

 private:
  void Refresh();
  void ShowIcon();

  QZFrameStatistics m_previous{};
  int m_icon = 0;
  int m_idle = 0;
  bool m_timer = false;
};

}  // namespace corlettegui

extern "C" {
// Shows the communication quality dialog, modal. It lives beside the
// dialog here rather than in Corlette, which links no widgets.
QZ_EXPORT void qzfmShowQualityDB();
}
