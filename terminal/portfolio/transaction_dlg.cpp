/*
 * Edits one buy or sell record, keeping its fee and total in step with quantity and price, and
 * lets the user change the fee rate in a second dialog. A field that loses the focus, or a click
 * on buy or sell, posts a check; the check reads the fields into m_detail, recomputes there and
 * writes the fields back. m_busy ties these steps together: while it is set, the exchange accepts
 * a zero quantity or price, and a posted check is dropped. OK uses the same exchange with the flag
 * clear and so with the strict rules. At a session end the fields are read by a separate path that
 * shows no message.
 */
#include "qelportfolio/transaction_dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QSessionManager>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "cormist/da32.h"
#include "platform/decimal_text.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/platform_strings.h"
#include "platform/window_messages.h"
#include "qelboardcore/pane_symbols.h"
#include "qelportfolio/portfolio_resources.h"
#include "qelres/strings.h"
#include "qelshellcore/number_format.h"
#include "qelshellgui/dialog_data.h"
#include "larkwin/outside_controls.h"
#include "tessary/tessary.h"

namespace qel {

namespace {

// Leaving one of these fields posts a check. Date and memo are not listed, as neither enters the
// fee or the total.
constexpr int kCheckedFields[] = {IDC_PORT_SYMBOL, IDC_PORT_QUANTITY, IDC_PORT_PRICE, IDC_PORT_FEE, IDC_PORT_TOTAL};

// Does not return: Fail leaves the exchange. Callers rely on this, for instance when they use
// *typed right after the test that may refuse it.
[[noreturn]] void Refuse(platform::CDataExchange* pDX, int id, unsigned prompt) {
  pDX->PrepareEditCtrl(id);
  platform::ShowMessageBox(platform::FormatPrompt(prompt), platform::MB_OK | platform::MB_ICONEXCLAMATION);
  pDX->Fail();
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A whole number of the field, wider than 32 bits so that a quantity past
// them is told apart from no number.
std::optional<std::int64_t> WholeNumber(const std::string& text) {
  const std::string trimmed = Trimmed(text);
  std::int64_t value = 0;
  const char* first = trimmed.data();
  const char* last = first + trimmed.size();
  // from_chars takes no leading plus, so it is skipped here; a plus alone then leaves nothing to
  // read and counts as no number.
  if (first != last && *first == '+') ++first;
  const auto result = std::from_chars(first, last, value);
  // The whole text must be used up, so "12a" is no number, and neither is a value past 64 bits.
  if (first == last || result.ec != std::errc() || result.ptr != last) return std::nullopt;
  return value;
}

bool ReadDouble(QWidget* dialog, int id, double* value) {
  return platform::ParseNumber(platform::GetItemText(platform::FindDlgItem(dialog, id)), value);
}

// The live trade price, else the previous close; 0 when neither is known.
double LivePrice(const tagQZIQuoteSymbol* symbol) {
  tagQZIQuoteRec* live = nullptr;
  if (!TessaryLockQuoteRec(symbol, &live) || !live) return 0.0;
  // A last price of 0 means no trade yet: with last 0 and previous close 1250 the result is 12.50
  // at two decimals.
  const int price = live->last != 0 ? live->last : live->previousClose;
  const double value = price != 0 ? PriceToDouble(price, symbol->priceBase, symbol->decimals) : 0.0;
  // The price has been copied into value by now; live points into the store's record and must not
  // be used after the unlock.
  TessaryUnlockQuoteRec(symbol);
  return value;
}

}  // namespace

CTransactionDlg::CTransactionDlg(QWidget* parent) : CQZDllDialog(PortfolioResources(), IDD_TRANSACTION, parent) {}

CTransactionDlg::~CTransactionDlg() = default;

BOOL CTransactionDlg::OnInitDialog() {
  for (int id : kCheckedFields)
    if (QWidget* field = GetDlgItem(id)) field->installEventFilter(this);
  if (QWidget* cancel = GetDlgItem(platform::IDCANCEL)) cancel->installEventFilter(this);
  // textEdited comes only from the user's typing, not from text set by code, so the fee this
  // dialog writes itself does not count as typed.
  if (auto* fee = qobject_cast<QLineEdit*>(GetDlgItem(IDC_PORT_FEE)))
    connect(fee, &QLineEdit::textEdited, this, [this] { m_feeEdited = true; });
  if (auto* symbol = qobject_cast<QLineEdit*>(GetDlgItem(IDC_PORT_SYMBOL)))
    connect(symbol, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
  // No field check runs while the user works elsewhere.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    // Switching to another application takes the focus from the field too; the flag makes
    // OnFieldCheck drop the check posted for that.
    if (state != Qt::ApplicationActive) m_busy = true;
  });
  // The system ends the session: no message may stop the logout.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { OnEndSession(); });
  // Looked up before the base call, since the exchange shows the symbol from m_symbol and takes
  // the price decimals from it.
  if (m_detail.HasCode()) m_symbol = TessaryGetQuoteSymbol(m_detail.m_code);
  const BOOL result = CQZDllDialog::OnInitDialog();
  if (m_bChangeMode)
    for (int id : {IDC_PORT_SYMBOL, IDC_PORT_BUY, IDC_PORT_SELL})
      if (QWidget* control = GetDlgItem(id)) control->setEnabled(false);
  UpdateOkButton();
  return result;
}

// Moves the record between m_detail and the fields. When saving, the four numbers are read into
// locals and stored together at the end, so a refused field leaves the earlier numbers in m_detail
// whole.
void CTransactionDlg::DoDataExchange(platform::CDataExchange* pDX) {
  DDX_DateTime(pDX, IDC_PORT_DATE, m_detail.m_date);
  // In change mode the symbol is only shown; on saving it is not read, so the record keeps its
  // code.
  if (m_bChangeMode && !pDX->m_bSaveAndValidate) {
    DDX_QuoteSymbol(pDX, IDC_PORT_SYMBOL, m_symbol, true);
  } else if (!m_bChangeMode) {
    DDX_QuoteSymbol(pDX, IDC_PORT_SYMBOL, m_symbol, false);
    if (pDX->m_bSaveAndValidate && m_symbol) std::memcpy(m_detail.m_code, m_symbol->code, 4);
  }
  const int decimals = m_symbol ? m_symbol->decimals : 3;

  // The radio group counts from the buy button: 0 is buy, 1 is sell.
  int side = m_detail.m_buy ? 0 : 1;
  platform::DDX_Radio(pDX, IDC_PORT_BUY, side);
  if (pDX->m_bSaveAndValidate && !m_bChangeMode) m_detail.m_buy = side == 0 ? 1 : 0;

  QWidget* quantityField = pDX->PrepareEditCtrl(IDC_PORT_QUANTITY);
  std::int64_t quantity = m_detail.m_quantity;
  if (pDX->m_bSaveAndValidate) {
    const std::optional<std::int64_t> typed = WholeNumber(platform::GetItemText(quantityField));
    // The test runs on 64 bits, so 2147483648 is refused here instead of wrapping in the cast to
    // 32 bits below. Zero passes only under m_busy, when the user may not have filled in the field
    // yet.
    if (!typed || *typed < 0 || *typed > std::numeric_limits<std::int32_t>::max() || (!m_busy && *typed == 0))
      Refuse(pDX, IDC_PORT_QUANTITY, kMsgEnterPositiveInteger);
    quantity = *typed;
  } else {
    platform::SetItemText(quantityField, std::to_string(m_detail.m_quantity));
  }

  double price = m_detail.m_price;
  double fee = m_detail.m_fee;
  double amount = m_detail.m_amount;
  DDX_Double(pDX, IDC_PORT_PRICE, price, decimals);
  if (pDX->m_bSaveAndValidate && (!std::isfinite(price) || price < 0 || (!m_busy && price == 0)))
    Refuse(pDX, IDC_PORT_PRICE, kMsgEnterNumber);
  DDX_Double(pDX, IDC_PORT_FEE, fee, 2);
  if (pDX->m_bSaveAndValidate && !(std::isfinite(fee) && fee >= 0)) Refuse(pDX, IDC_PORT_FEE, kMsgEnterNumber);
  DDX_Double(pDX, IDC_PORT_TOTAL, amount, 2);
  if (pDX->m_bSaveAndValidate && !(std::isfinite(amount) && amount >= 0)) Refuse(pDX, IDC_PORT_TOTAL, kMsgEnterNumber);
  if (pDX->m_bSaveAndValidate && !m_busy && CheckDetailNumbers(quantity, price, fee, amount) != 0)
    Refuse(pDX, IDC_PORT_PRICE, kMsgEnterNumber);  // the value itself is out of reach
  platform::DDX_Text(pDX, IDC_PORT_MEMO, m_detail.m_memo);

  if (pDX->m_bSaveAndValidate) {
    m_detail.m_quantity = static_cast<std::int32_t>(quantity);
    m_detail.m_price = price;
    m_detail.m_fee = fee;
    m_detail.m_amount = amount;
    // On OK the fee decides and the total is derived from it. During a field check the total must
    // stay as typed, because FeeFromAmount still has to read it.
    if (!m_busy) m_detail.AmountFromFee();
  }
}

void CTransactionDlg::UpdateOkButton() {
  QWidget* ok = GetDlgItem(platform::IDOK);
  if (!ok) return;
  QWidget* symbol = GetDlgItem(IDC_PORT_SYMBOL);
  ok->setEnabled(symbol && !platform::GetItemText(symbol).empty());
}

// The check is posted, not run on the spot, so the focus change finishes first. A click on Cancel
// can then set m_busy before the check of the field just left is handled. The events themselves go
// on to the base class.
bool CTransactionDlg::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget && event->type() == QEvent::FocusOut) {
    const int id = platform::GetDlgCtrlID(widget);
    if (id != 0) platform::PostMessage(GetSafeHwnd(), WM_PORT_FIELDCHECK, static_cast<platform::WPARAM>(id), 0);
  } else if (widget && event->type() == QEvent::MouseButtonPress && platform::GetDlgCtrlID(widget) == platform::IDCANCEL) {
    m_busy = true;  // the dialog closes: no check may stop it
  }
  return CQZDllDialog::eventFilter(watched, event);
}

platform::LRESULT CTransactionDlg::DefWindowProc(platform::UINT message, platform::WPARAM wParam,
                                                 platform::LPARAM lParam) {
  if (message == WM_PORT_FIELDCHECK) {
    OnFieldCheck(static_cast<int>(wParam));
    return 0;
  }
  return CQZDllDialog::DefWindowProc(message, wParam, lParam);
}

void CTransactionDlg::OnCommand(unsigned id) {
  switch (id) {
    case IDC_PORT_BUY:
    case IDC_PORT_SELL:
      // The button's id travels as the field id, so a change of side goes through the same check
      // as a typed value.
      platform::PostMessage(GetSafeHwnd(), WM_PORT_FIELDCHECK, id, 0);
      return;
    case IDC_PORT_LIVE_PRICE: OnLivePrice(); return;
    case IDC_PORT_FEE_RATE: OnFeeRate(); return;
    default: CQZDllDialog::OnCommand(id);
  }
}

void CTransactionDlg::OnCancel() {
  // Cancelling by keyboard sends no mouse press through the filter, so the flag is set here as
  // well.
  m_busy = true;
  CQZDllDialog::OnCancel();
}

void CTransactionDlg::OnFieldCheck(int id) {
  // The flag swallows one check and is cleared, so the next field the user leaves is checked
  // again.
  if (m_busy) {
    m_busy = false;
    return;
  }
  switch (id) {
    case IDC_PORT_BUY:
    case IDC_PORT_SELL:
    case IDC_PORT_QUANTITY:
    // Side, quantity and price change what the rate applies to, so the fee follows unless the user
    // typed one. A change of symbol or fee only brings the total up to date.
    case IDC_PORT_PRICE: RecomputeWithRate(!m_feeEdited); break;
    case IDC_PORT_SYMBOL:
    case IDC_PORT_FEE: RecomputeWithRate(false); break;
    case IDC_PORT_TOTAL:
      if (ReadBusy()) {
        // For a buy of 1000 at 10, a typed total of 10030 gives a fee of 30. The write back then
        // shows both, including a total that was corrected.
        m_detail.FeeFromAmount();
        m_busy = true;
        UpdateData(FALSE);
        m_busy = false;
      }
      break;
    default: break;
  }
}

// Reads the fields under the lenient rules, so a quantity can be checked while the price is still
// 0. Returns FALSE when a field was refused, and leaves m_busy clear either way.
BOOL CTransactionDlg::ReadBusy() {
  m_busy = true;
  const BOOL read = UpdateData(TRUE);
  m_busy = false;
  return read;
}

// With the rate, 1000 at 10 and 1425 millionths give a fee of 14.25 and a total of 10014.25;
// without it a fee of 20 stays and the total becomes 10020. If a field was refused, nothing is
// written back.
void CTransactionDlg::RecomputeWithRate(bool useRate) {
  if (!ReadBusy()) return;
  if (useRate) m_detail.FeeFromRate(PortfolioFeeRates());
  else m_detail.AmountFromFee();
  m_busy = true;
  UpdateData(FALSE);
  m_busy = false;
}

void CTransactionDlg::OnLivePrice() {
  // The fields are read first, because the write back at the end would otherwise replace unsaved
  // typing with older values.
  if (m_busy || !ReadBusy()) return;
  if (!m_symbol) {
    da32ShowMessage(qelres::kMsgSymbolNotFound, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    if (QWidget* symbol = GetDlgItem(IDC_PORT_SYMBOL)) platform::SetEditFocus(symbol);
    return;
  }
  const double price = LivePrice(m_symbol);
  // 0 stands for no known price; the price in the field then stays.
  if (price == 0.0) return;
  m_detail.m_price = price;
  RecomputeWithRateShown();
}

// Like RecomputeWithRate, but without reading the fields: the price field still holds the old
// text, and reading it would overwrite the live price just put into m_detail.
void CTransactionDlg::RecomputeWithRateShown() {
  if (!m_feeEdited) m_detail.FeeFromRate(PortfolioFeeRates());
  else m_detail.AmountFromFee();
  m_busy = true;
  UpdateData(FALSE);
  m_busy = false;
  if (QWidget* price = GetDlgItem(IDC_PORT_PRICE)) platform::SetEditFocus(price);
}

void CTransactionDlg::OnFeeRate() {
  if (!ReadBusy()) return;
  // A reference to the shared rates: a change made here also applies to later transactions.
  PortFeeRates& rates = PortfolioFeeRates();
  CFeeDlg dialog(this);
  dialog.m_rate = m_detail.m_buy ? rates.buy : rates.sell;
  // Opening the rate dialog takes the focus from a field here; the flag makes the check posted for
  // that be dropped.
  m_busy = true;
  const int answer = dialog.DoModal();
  m_busy = false;
  if (answer != platform::IDOK || dialog.m_rate < 0) return;
  (m_detail.m_buy ? rates.buy : rates.sell) = static_cast<std::int32_t>(dialog.m_rate);
  // A newly chosen rate replaces a typed fee, and the fee follows quantity and price again from
  // here on.
  m_feeEdited = false;
  m_detail.FeeFromRate(rates);
  m_busy = true;
  UpdateData(FALSE);
  m_busy = false;
  if (QWidget* fee = GetDlgItem(IDC_PORT_FEE)) platform::SetEditFocus(fee);
}

// A complete record is kept as if OK were pressed; anything else ends as a cancel. Neither way
// asks the user.
void CTransactionDlg::OnEndSession() {
  m_busy = true;
  EndDialog(ReadQuietly() ? platform::IDOK : platform::IDCANCEL);
}

// Reads the fields without the exchange, whose refusals show a message box. It fills a copy, and
// m_detail changes only once every test has passed.
bool CTransactionDlg::ReadQuietly() {
  CDetail read = m_detail;
  if (auto* date = qobject_cast<QDateTimeEdit*>(GetDlgItem(IDC_PORT_DATE))) {
    const qint64 seconds = date->dateTime().toSecsSinceEpoch();
    // The date is kept as 32-bit seconds, so it must lie from 1 up to that limit before the cast.
    if (seconds < 1 || seconds > std::numeric_limits<std::int32_t>::max()) return false;
    read.m_date = static_cast<std::int32_t>(seconds);
  }
  if (!m_bChangeMode) {
    const std::string text = Trimmed(platform::GetItemText(GetDlgItem(IDC_PORT_SYMBOL)));
    const tagQZIQuoteSymbol* symbol = text.empty() ? nullptr : FindQuoteSymbolByText(text.c_str());
    if (!symbol) return false;
    std::memcpy(read.m_code, symbol->code, 4);
    if (auto* buy = qobject_cast<QAbstractButton*>(GetDlgItem(IDC_PORT_BUY))) read.m_buy = buy->isChecked() ? 1 : 0;
  }
  const std::optional<std::int64_t> quantity = WholeNumber(platform::GetItemText(GetDlgItem(IDC_PORT_QUANTITY)));
  double price = 0, fee = 0, amount = 0;
  if (!quantity || !ReadDouble(this, IDC_PORT_PRICE, &price) || !ReadDouble(this, IDC_PORT_FEE, &fee) ||
      !ReadDouble(this, IDC_PORT_TOTAL, &amount))
    return false;
  // The quantity is still 64 bits wide here; the cast below relies on this test, which turns away
  // values such as 99999999999.
  if (CheckDetailNumbers(*quantity, price, fee, amount) != 0 || price <= 0 || fee < 0 || amount < 0) return false;
  read.m_quantity = static_cast<std::int32_t>(*quantity);
  read.m_price = price;
  read.m_fee = fee;
  read.m_amount = amount;
  read.m_memo = platform::GetItemText(GetDlgItem(IDC_PORT_MEMO));
  // As on OK, the total follows from the fee: 1000 at 10 with a fee of 5 is stored as 10005,
  // whatever the total field shows.
  read.AmountFromFee();
  m_detail = read;
  return true;
}

// ---- the fee rate

CFeeDlg::CFeeDlg(QWidget* parent) : CQZDllDialog(PortfolioResources(), IDD_FEE, parent) {}

CFeeDlg::~CFeeDlg() = default;

void CFeeDlg::DoDataExchange(platform::CDataExchange* pDX) {
  QWidget* control = pDX->PrepareCtrl(IDC_FEE_RATE);
  // A local wrapper, attached to the dialog's control for this one exchange and detached on both
  // paths before it goes out of scope.
  CQZSpinBox spin;
  if (!control || !spin.Attach(platform::HandleOf(control))) pDX->Fail();
  if (pDX->m_bSaveAndValidate) {
    long value = 0;
    const BOOL read = spin.GetValue(value, TRUE);
    // Detached before the result is tested, since Fail leaves the function at once.
    spin.Detach();
    if (!read) pDX->Fail();
    m_rate = value;
  } else {
    // The rate is in millionths and shown with three decimals, so 1425 reads as 1.425 per mille;
    // the range ends at 1000000, the whole value.
    spin.SetValue(0, 1000000, m_rate, 10, 3, 0);
    spin.Detach();
  }
}

}  // namespace qel
