#pragma once

#include <string>
#include <string_view>

#include "platform/export.h"
#include "platform/profile.h"

// The terminal's settings file: "<program name>.ini" in the program folder,
// read and written through the application's four profile operations.
namespace qel {

QZ_EXPORT std::string DefaultSettingsPath();

// Start-up makes the settings file the application's profile file; until then
// (and in tests that set none) it is DefaultSettingsPath().
QZ_EXPORT void SetProfileFile(std::string path);
QZ_EXPORT std::string GetProfileFile();

QZ_EXPORT std::string GetProfileString(std::string_view section, std::string_view key,
                                       std::string_view defaultValue = {});
QZ_EXPORT int GetProfileInt(std::string_view section, std::string_view key, int defaultValue);
// A failed write is not reported to the user; the result tells the caller.
QZ_EXPORT bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value);
QZ_EXPORT bool WriteProfileInt(std::string_view section, std::string_view key, int value);

namespace settings {

// Feed hosts and the data of a new page.
inline constexpr char kHostSection[] = "HostName";
inline constexpr char kHostName[] = "HostName";
inline constexpr char kHostName2[] = "HostName2";
inline constexpr char kUserId[] = "UserID";
inline constexpr char kPassword[] = "Password";  // never written by the terminal
inline constexpr char kStockType[] = "StockType";

inline constexpr char kCommodityFtpSection[] = "CommodityFtpIP";  // second symbol database host
inline constexpr char kNewsSection[] = "NewsURL";
inline constexpr char kHostKey[] = "Host";  // the key of both sections above
inline constexpr char kDefaultNewsUrl[] = "http://www.qel.invalid/news_wai/default.asp";

// The service's web site: the home page, and the domains of its service pages.
inline constexpr char kWebSiteSection[] = "WebSite";
inline constexpr char kHomeKey[] = "Home";
inline constexpr char kDomain1[] = "Domain1";
inline constexpr char kDomain2[] = "Domain2";
inline constexpr char kDefaultHomePage[] = "https://www.qel.invalid/";
inline constexpr char kDefaultDomain1[] = "qel.invalid";
inline constexpr char kDefaultDomain2[] = "qelweb.invalid";

inline constexpr char kSettingSection[] = "Setting";
inline constexpr char kIgnoreWeb[] = "IgnoreWeb";

inline constexpr char kFrameSection[] = "FrameUI";
inline constexpr char kFrameMode[] = "Mode";  // written at close, never read
// The main window's placement, in the order they are read and written.
inline constexpr const char* kPlacementKeys[10] = {
    "wp.showCmd",         "wp.flags",           "wp.ptMinPosition.x", "wp.ptMinPosition.y", "wp.ptMaxPosition.x",
    "wp.ptMaxPosition.y", "wp.left",            "wp.right",           "wp.top",             "wp.bottom",
};

// The tool bars' search and address boxes keep their history under
// "<key>-0", "<key>-1"... and their last text under "<key>-Text".
inline constexpr char kBarSection[] = "BarSetting";
inline constexpr char kSearchContent[] = "SearchContent";
inline constexpr char kHistoryContent[] = "HistoryContent";
QZ_EXPORT std::string HistoryEntryKey(std::string_view key, int index);
QZ_EXPORT std::string HistoryTextKey(std::string_view key);

inline constexpr char kVolumeSection[] = "Volume";
inline constexpr char kShowVolume[] = "Show";

inline constexpr char kInfoPageSection[] = "KVRA Page";

// The class library's own keys in the same file.
inline constexpr char kRecentFileSection[] = "Recent File List";
inline constexpr char kRecentFileKeyFormat[] = "File%d";  // 1 to 4
inline constexpr int kRecentFileCount = 4;
inline constexpr char kLibrarySettingsSection[] = "Settings";
inline constexpr char kPreviewPages[] = "PreviewPages";

}  // namespace settings

// The service's home page address, read from the settings at its first use
// and kept for the program's run; ReloadHomePageAddress reads it again.
QZ_EXPORT const std::string& GetHomePageAddress();
QZ_EXPORT void ReloadHomePageAddress();

// Section "HostName": hosts, user id, password (a clear value of an older
// file; the page keeps it protected) and stock type, all empty or 0 by default.
struct ConnectionSettings {
  std::string hostName;
  std::string hostName2;
  std::string userId;
  std::string password;
  int stockType = 0;
};
QZ_EXPORT ConnectionSettings ReadConnectionSettings();
// The Options sheet's connection page when accepted: both feed hosts and the
// second symbol database host.
QZ_EXPORT void WriteConnectionHosts(std::string_view hostName, std::string_view hostName2,
                                    std::string_view commodityFtpHost);
QZ_EXPORT std::string ReadCommodityFtpHost();
QZ_EXPORT std::string ReadNewsUrl();

QZ_EXPORT bool ReadIgnoreWeb();
QZ_EXPORT void WriteIgnoreWeb(bool ignore);

QZ_EXPORT bool ReadShowVolume();
QZ_EXPORT void WriteShowVolume(bool show);

// The ten placement values in the order of settings::kPlacementKeys.
struct PlacementValues {
  int values[10] = {};
};
// Each key's default is the value passed in.
QZ_EXPORT PlacementValues ReadPlacement(std::string_view section, const PlacementValues& current);
QZ_EXPORT void WritePlacement(std::string_view section, const PlacementValues& placement);

// Rows and blocks of an information page, section "KVRA Page". Both stock
// rows come from the key "StockRow1", read with the defaults 21 and 22.
struct InfoPageLayout {
  struct Block {
    int col, row, width, height;
  };
  int stockRow1 = 21;
  int stockRow2 = 22;
  Block bidBroker{40, 7, 20, 10};
  Block askBroker{61, 7, 20, 10};
  int brokerRow = 3;
};
QZ_EXPORT InfoPageLayout ReadInfoPageLayout();

}  // namespace qel
