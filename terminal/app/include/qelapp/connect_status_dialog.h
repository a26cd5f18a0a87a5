#pragma once
#include <QPointer>
#include <functional>
#include <cstdint>
#include <string>
#include "larkwin/dll_dialog.h"
#include "platform/export.h"

class QLabel;
class QTimer;

namespace qelapp {

// Template 211 and its controls.
inline constexpr unsigned IDD_CONNECT_STATUS = 211;
inline constexpr int IDC_STATUS_ANIMATION = 751;
inline constexpr int IDC_STATUS_TEXT = 541;   // read-only edit
inline constexpr int IDC_STATUS_RESULT = 601;

// "Connecting status": the modeless dialog that shows a Connect's progress.
// Cancel (later "Yes") sets the cancel flag, which ends the Connect.
class QZ_EXPORT CConnectStatusDlg : public CQZDllDialog {
 public:
  explicit CConnectStatusDlg(QWidget* parent);
  ~CConnectStatusDlg() override;

  // Builds and shows the dialog; FALSE without its template.
  BOOL Create();
  // The text goes in as it stands: server texts are no markup.
  void SetStatusText(const std::string& text);
  void SetStatus(std::uint32_t stringId);
  std::string GetStatusText() const;
  void SetResultText(const std::string& text);
  std::string GetResultText() const;
  // The button becomes "Yes" and the animation stands.
  void StopAnimation();
  bool IsAnimating() const;
  int AnimationFrame() const { return m_frame; }
  bool IsCancelled() const { return m_bCancel; }
  // What ends the Connect loop: the user's Cancel or the session's own.
  void SetOnCancel(std::function<void()> onCancel) { m_onCancel = std::move(onCancel); }
  void Cancel() { OnCancel(); }

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;

 private:
  void NextFrame();

  QWidget* m_parentWidget;
  bool m_bCancel = false;
  int m_frame = 0;
  QPointer<QLabel> m_animation;
  QTimer* m_timer = nullptr;
  std::function<void()> m_onCancel;
};

// Template 211 in the program's resources; once per process.
QZ_EXPORT void RegisterConnectStatusTemplate();

}  // namespace qelapp
