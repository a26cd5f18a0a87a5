#pragma once

// The portfolio's dialog templates and the live-price icon in the program's
// resources.

#include "platform/export.h"
#include "platform/string_table.h"

namespace qel {

inline constexpr int IDD_TRANSACTION = 222;
inline constexpr int IDD_FEE = 223;
inline constexpr int kLivePriceIcon = 57;

// The transaction dialog's controls.
inline constexpr int IDC_PORT_BUY = 501;
inline constexpr int IDC_PORT_SELL = 502;
inline constexpr int IDC_PORT_DATE = 541;
inline constexpr int IDC_PORT_SYMBOL = 542;
inline constexpr int IDC_PORT_QUANTITY = 543;
inline constexpr int IDC_PORT_PRICE = 544;
inline constexpr int IDC_PORT_FEE = 545;
inline constexpr int IDC_PORT_TOTAL = 546;
inline constexpr int IDC_PORT_MEMO = 547;
inline constexpr int IDC_PORT_LIVE_PRICE = 581;
inline constexpr int IDC_PORT_FEE_RATE = 582;
// The fee dialog's spin box.
inline constexpr int IDC_FEE_RATE = 541;

// Registers them on first use; the program's module.
QZ_EXPORT platform::ModuleHandle PortfolioResources();

}  // namespace qel
