/*
 * Moves values between dialog controls and variables, in the direction m_bSaveAndValidate gives.
 * Reading parses into a local first and assigns the caller's variable after the checks, so a
 * refused input leaves that variable as it was. Showing formats the value and sets the control. A
 * control that cannot be prepared or has the wrong type is passed over without a message.
 */
#include "qelshellgui/dialog_data.h"

#include <QDateTimeEdit>

#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "cormist/da32.h"
#include "platform/decimal_text.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/platform_strings.h"
#include "qelboardcore/pane_symbols.h"
#include "qelres/strings.h"
#include "qelshellcore/number_format.h"

namespace qel {

namespace {

constexpr unsigned kPromptDateTime = 61720;
constexpr unsigned kPromptNumber = 61713;

// Declared noreturn, so the callers go on to their assignment without an else; this relies on Fail
// not returning.
[[noreturn]] void Refuse(platform::CDataExchange* pDX, unsigned prompt) {
  platform::ShowMessageBox(platform::FormatPrompt(prompt), platform::MB_OK | platform::MB_ICONEXCLAMATION);
  pDX->Fail();
}

// 2 gives 100. Decimals outside 0 to 9 give 1, which leaves the price unscaled.
double Scale(int decimals) {
  double scale = 1;
  if (decimals >= 0 && decimals <= 9)
    for (int i = 0; i < decimals; ++i) scale *= 10;
  return scale;
}

// "%.*f" in the C locale whatever the user's locale.
std::string FixedText(double value, int decimals) {
  const int precision = decimals < 0 ? 0 : decimals;
  // The largest double has 309 digits before the point, so a sign, the point and 88 decimals still
  // fit; snprintf cuts off what is longer.
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", precision, value);
  // This format writes no grouping marks, so a comma can only be the locale's decimal point.
  for (char* c = text; *c != '\0'; ++c)
    if (*c == ',') *c = '.';
  return text;
}

QDateTime LocalDateTime(Time32 time) {
  platform::SystemTime local{};
  TimeToSystemTime(time, &local);
  return QDateTime(QDate(local.wYear, local.wMonth, local.wDay), QTime(local.wHour, local.wMinute, local.wSecond));
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  // An all-blank text must leave here, as substr would throw on npos.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

void TimeToSystemTime(Time32 time, platform::SystemTime* out) {
  const platform::WallClock::time_point when =
      time < 1 ? platform::Now() : platform::WallClock::time_point(std::chrono::seconds(time));
  *out = platform::ToSystemTimeLocal(when);
  // The current time can carry a fraction of a second, which is dropped here.
  out->wMilliseconds = 0;
}

void DDX_DateTime(platform::CDataExchange* pDX, int id, Time32& time) {
  auto* picker = qobject_cast<QDateTimeEdit*>(pDX->PrepareCtrl(id));
  if (picker == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    const QDateTime chosen = picker->dateTime();
    // Kept in 64 bits so that a time past the 32-bit range is still seen by the test below, before
    // the cast.
    const std::int64_t seconds =
        platform::LocalToEpochSeconds(chosen.date().year(), chosen.date().month(), chosen.date().day(),
                                      chosen.time().hour(), chosen.time().minute(), chosen.time().second());
    if (seconds < 1 || seconds > std::numeric_limits<Time32>::max()) Refuse(pDX, kPromptDateTime);
    time = static_cast<Time32>(seconds);
  } else {
    // The lower end is 1 and not 0, because LocalDateTime takes 0 for the current time. For the
    // same reason an unset time of 0 is shown as now.
    picker->setDateTimeRange(LocalDateTime(1), LocalDateTime(std::numeric_limits<Time32>::max()));
    picker->setDateTime(LocalDateTime(time));
  }
}

void DDX_Double(platform::CDataExchange* pDX, int id, double& value, int decimals) {
  QWidget* edit = pDX->PrepareEditCtrl(id);
  if (edit == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    double number = 0;
    if (!platform::ParseNumber(platform::GetItemText(edit), &number)) Refuse(pDX, kPromptNumber);
    value = number;
  } else {
    platform::SetItemText(edit, FixedText(value, decimals));
  }
}

void DDX_Price(platform::CDataExchange* pDX, int id, int& price, int /*priceBase*/, int decimals) {
  QWidget* edit = pDX->PrepareEditCtrl(id);
  if (edit == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    const std::optional<int> read = ReadScaledPrice(platform::GetItemText(edit), decimals);
    if (!read) Refuse(pDX, kPromptNumber);
    price = *read;
  } else {
    // 12345 with 2 decimals is divided by 100 and shown as "123.45".
    platform::SetItemText(edit, FixedText(price / Scale(decimals), decimals));
  }
}

void DDX_QuoteSymbol(platform::CDataExchange* pDX, int id, const tagQZIQuoteSymbol*& symbol, bool allowEmpty) {
  QWidget* edit = pDX->PrepareEditCtrl(id);
  if (edit == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    std::string text = Trimmed(platform::GetItemText(edit));
    // Without allowEmpty an empty text goes on and is refused like an unknown symbol.
    if (text.empty() && allowEmpty) {
      symbol = nullptr;
      return;
    }
    // "700" becomes "0700", while "12345" stays as typed. The length test also keeps 4 - size from
    // wrapping around, as it is unsigned.
    if (!text.empty() && text.size() <= 4 && text[0] >= '0' && text[0] <= '9')
      text.insert(0, 4 - text.size(), '0');
    const tagQZIQuoteSymbol* found = text.empty() ? nullptr : FindQuoteSymbolByText(text.c_str());
    if (found == nullptr) {
      da32ShowMessage(qelres::kMsgSymbolNotFound, platform::MB_OK | platform::MB_ICONEXCLAMATION);
      pDX->Fail();
    }
    // The caller receives the pointer that was found, not a copy of the symbol.
    symbol = found;
  } else {
    std::string text;
    // A null symbol leaves the text empty, which clears the edit.
    if (symbol != nullptr) GetSymbolDisplayText(&text, symbol->code, TRUE);
    platform::SetItemText(edit, text);
  }
}

}  // namespace qel
