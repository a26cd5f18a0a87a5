#pragma once

#include "platform/win_types.h"

// The web page document's resource, commands and windows.
namespace qelweb {

inline constexpr platform::UINT IDR_HTMLTYPE = 4;  // the web page template's menu, accelerators and string
inline constexpr platform::UINT kBrowserId = 1;
inline constexpr platform::UINT ID_WEB_FORWARD = 10041;
inline constexpr platform::UINT ID_WEB_BACKWARD = 10042;
inline constexpr platform::UINT ID_WEB_STOP = 10043;
inline constexpr platform::UINT ID_WEB_REFRESH = 10044;
inline constexpr platform::UINT kAddressBoxId = 10045;
inline constexpr platform::UINT ID_WEB_HOME = 10046;
inline constexpr platform::UINT ID_WEB_PRINT = 10047;
inline constexpr platform::UINT ID_WEB_EXCHANGE_FIRST = 11001;  // ten stock exchanges' sites
inline constexpr platform::UINT ID_WEB_EXCHANGE_LAST = 11010;
inline constexpr platform::UINT ID_WEB_ADD_FAVORITE = 12000;
inline constexpr platform::UINT kFavoriteFirstId = 12001;
inline constexpr int kFavoriteMenuIndex = 2;  // "My F&avorite" in the template's menu

inline constexpr platform::UINT kWebStatusBarId = 1005;
inline constexpr platform::UINT kProgressPaneId = 12003;
inline constexpr platform::UINT kProgressBarId = 101;

inline constexpr platform::UINT kNewsBrowserId = 32773;

}  // namespace qelweb
