#pragma once

// The pickers' dialog templates (Find 209, Symbol Settings 219, Save File 220;
// Alert 225 with its own ids in alert_setting_dlg.h), their
// controls and strings, in the program's resources.

#include "platform/export.h"
#include "platform/string_table.h"

namespace qel {

inline constexpr int IDD_FIND = 209;
inline constexpr int IDD_SYMBOL_SETTINGS = 219;
inline constexpr int IDD_SAVE_LIST = 220;

// Symbol Settings and Find.
inline constexpr int IDC_SYMBOL_CATEGORY = 671;
inline constexpr int IDC_SYMBOL_NAME = 672;
inline constexpr int IDC_SYMBOL_LIST = 701;
inline constexpr int IDC_SYMBOL_SAVE_AS = 581;
inline constexpr int IDC_SYMBOL_UP = 582;
inline constexpr int IDC_SYMBOL_DOWN = 583;
inline constexpr int IDC_SYMBOL_EDIT = 584;
inline constexpr int IDC_SYMBOL_DELETE = 585;
inline constexpr int IDC_SYMBOL_ADD = 586;
// Save File.
inline constexpr int IDC_LIST_NAME = 541;

// Strings.
inline constexpr unsigned kStrSymbolIdColumn = 12503;
inline constexpr unsigned kStrSymbolNameColumn = 12504;
inline constexpr unsigned kStrOthers = 12505;
inline constexpr unsigned kStrCurrentSymbols = 12506;
inline constexpr unsigned kMsgNameEmpty = 12507;
inline constexpr unsigned kMsgInvalidName = 12508;
inline constexpr unsigned kMsgDuplicateName = 12509;
inline constexpr unsigned kMsgSaveFailed = 12510;
inline constexpr unsigned kMsgDeleteFailed = 12511;

// The program's resources, where the pickers' are registered on first use.
QZ_EXPORT platform::ModuleHandle PickerResources();

}  // namespace qel
