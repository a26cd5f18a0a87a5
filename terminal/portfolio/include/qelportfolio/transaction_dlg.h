#pragma once

// The transaction dialog of the portfolio's Add and Modify commands, and the
// fee rate dialog it opens. Fee and total follow each other as the user moves
// from field to field: each field's check is posted to the dialog when the
// field loses the focus, and is skipped while the dialog moves data itself.

#include "larkwin/dll_dialog.h"
#include "platform/export.h"
#include "qelshellcore/port_detail.h"

struct tagQZIQuoteSymbol;

namespace qel {

// Posted with the control id in wParam when a field is left.
inline constexpr platform::UINT WM_PORT_FIELDCHECK = platform::WM_USER + 1536;

class QZ_EXPORT CTransactionDlg : public CQZDllDialog {
 public:
  explicit CTransactionDlg(QWidget* parent);
  ~CTransactionDlg() override;

  // Filled by the caller before, read after OK (a copy for Modify).
  CDetail m_detail;
  // Modify: the symbol and the side stay as they are.
  BOOL m_bChangeMode = FALSE;

  // The system ends the session: the fields are read without a message box;
  // the dialog ends as OK when they pass, else as Cancel.
  void OnEndSession();

  bool IsBusy() const { return m_busy; }
  bool IsFeeEdited() const { return m_feeEdited; }
  const tagQZIQuoteSymbol* GetQuoteSymbol() const { return m_symbol; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(platform::CDataExchange* pDX) override;
  void OnCancel() override;
  void OnCommand(unsigned id) override;
  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnFieldCheck(int id);
  // Reads the fields with the busy flag set; FALSE when one was refused.
  BOOL ReadBusy();
  // Reads, takes the fee from the side's rate when `useRate`, then the total
  // from the fee, and shows the fields again.
  void RecomputeWithRate(bool useRate);
  void OnLivePrice();
  void OnFeeRate();
  void UpdateOkButton();
  void RecomputeWithRateShown();
  // The session ends: the fields are read without a word; TRUE when they pass.
  bool ReadQuietly();

  bool m_busy = false;
  bool m_feeEdited = false;
  const tagQZIQuoteSymbol* m_symbol = nullptr;
};

class QZ_EXPORT CFeeDlg : public CQZDllDialog {
 public:
  explicit CFeeDlg(QWidget* parent);
  ~CFeeDlg() override;

  // In millionths of the traded value (1425 is shown 1.425 per mille).
  long m_rate = 0;

 protected:
  void DoDataExchange(platform::CDataExchange* pDX) override;
};

}  // namespace qel
