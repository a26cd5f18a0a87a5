#pragma once
#include <cstdint>
#include "platform/export.h"
#include "platform/win_types.h"

namespace qelapp {

// The main frame's resource: its title string, menu and accelerators.
inline constexpr platform::UINT IDR_MAINFRAME = 1;

inline constexpr std::uint32_t kStrAppTitle = 1;  // "Velmont Tickora"
inline constexpr std::uint32_t kStrConnecting = 12005;
inline constexpr std::uint32_t kStrConnectingTime = 12017;
inline constexpr std::uint32_t kStrDataFileError = 12050;
inline constexpr std::uint32_t kStrDisclaimer = 12066;
inline constexpr std::uint32_t kStrUserFileError = 12081;

// Commands of the main menu.
inline constexpr platform::UINT ID_CONNECT = 10001;
inline constexpr platform::UINT ID_DISCONNECT = 10002;
inline constexpr platform::UINT ID_REFRESH = 10003;
inline constexpr platform::UINT ID_OPTIONS = 10013;
inline constexpr platform::UINT ID_SYMBOL_DATABASE = 10050;
inline constexpr platform::UINT ID_MODE_BOARD = 10051;
inline constexpr platform::UINT ID_MODE_PORTFOLIO = 10052;
inline constexpr platform::UINT ID_MODE_WEB = 10053;
inline constexpr platform::UINT ID_RELOAD_SYMBOLS = 32771;

// The strings, the main menu and its accelerators; once per process.
QZ_EXPORT void RegisterAppResources();

}  // namespace qelapp
