/*
 * Reads and writes the program's settings through one shared profile file, by default an .ini
 * named after the executable in the program folder. The accessors go through Profile(), which
 * creates the default at first use unless SetProfileFile has put another in place. Helpers for
 * connection, placement and page layout build on them and supply the defaults. The home page
 * address is cached separately, so once it has been read, a changed file or value shows after
 * ReloadHomePageAddress.
 */
#include "qelshellcore/settings.h"

#include <memory>
#include <mutex>

#include "platform/paths.h"

namespace qel {
namespace {

std::mutex g_mutex;
std::shared_ptr<platform::ProfileFile> g_profile;

std::shared_ptr<platform::ProfileFile> Profile() {
  // The lock guards the pointer, not the reads and writes made through it. The returned shared_ptr
  // keeps a profile alive for a call in progress while SetProfileFile swaps in another.
  // DefaultSettingsPath runs under the lock and so must not call Profile itself.
  std::lock_guard lock(g_mutex);
  if (!g_profile) g_profile = std::make_shared<platform::ProfileFile>(DefaultSettingsPath());
  return g_profile;
}

}  // namespace

std::string DefaultSettingsPath() {
  return platform::JoinPath(platform::GetProgramFolder(), platform::ExecutableName() + ".ini");
}

void SetProfileFile(std::string path) {
  // Built before the lock is taken, so an exception here leaves the current profile in place.
  auto profile = std::make_shared<platform::ProfileFile>(std::move(path));
  std::lock_guard lock(g_mutex);
  g_profile = std::move(profile);
}

std::string GetProfileFile() { return Profile()->Path(); }

std::string GetProfileString(std::string_view section, std::string_view key, std::string_view defaultValue) {
  return Profile()->GetString(section, key, defaultValue);
}

int GetProfileInt(std::string_view section, std::string_view key, int defaultValue) {
  return Profile()->GetInt(section, key, defaultValue);
}

bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value) {
  return Profile()->WriteString(section, key, value);
}

bool WriteProfileInt(std::string_view section, std::string_view key, int value) {
  return Profile()->WriteInt(section, key, value);
}

namespace settings {

// Key "Host" with index 3 gives "Host-3".
std::string HistoryEntryKey(std::string_view key, int index) { return std::string(key) + "-" + std::to_string(index); }

std::string HistoryTextKey(std::string_view key) { return std::string(key) + "-Text"; }

}  // namespace settings

using namespace settings;

ConnectionSettings ReadConnectionSettings() {
  ConnectionSettings result;
  result.hostName = GetProfileString(kHostSection, kHostName);
  result.hostName2 = GetProfileString(kHostSection, kHostName2);
  result.userId = GetProfileString(kHostSection, kUserId);
  result.password = GetProfileString(kHostSection, kPassword);
  result.stockType = GetProfileInt(kHostSection, kStockType, 0);
  return result;
}

void WriteConnectionHosts(std::string_view hostName, std::string_view hostName2, std::string_view commodityFtpHost) {
  WriteProfileString(kHostSection, kHostName, hostName);
  WriteProfileString(kHostSection, kHostName2, hostName2);
  WriteProfileString(kCommodityFtpSection, kHostKey, commodityFtpHost);
}

std::string ReadCommodityFtpHost() { return GetProfileString(kCommodityFtpSection, kHostKey); }

std::string ReadNewsUrl() { return GetProfileString(kNewsSection, kHostKey, kDefaultNewsUrl); }

bool ReadIgnoreWeb() { return GetProfileInt(kSettingSection, kIgnoreWeb, 0) != 0; }

void WriteIgnoreWeb(bool ignore) { WriteProfileInt(kSettingSection, kIgnoreWeb, ignore ? 1 : 0); }

bool ReadShowVolume() { return GetProfileInt(kVolumeSection, kShowVolume, 1) != 0; }

void WriteShowVolume(bool show) { WriteProfileInt(kVolumeSection, kShowVolume, show ? 1 : 0); }

// A key absent from the section takes its value from current, so a partly filled section still
// gives a complete placement.
PlacementValues ReadPlacement(std::string_view section, const PlacementValues& current) {
  PlacementValues result;
  for (int i = 0; i < 10; ++i) result.values[i] = GetProfileInt(section, kPlacementKeys[i], current.values[i]);
  return result;
}

void WritePlacement(std::string_view section, const PlacementValues& placement) {
  for (int i = 0; i < 10; ++i) WriteProfileInt(section, kPlacementKeys[i], placement.values[i]);
}

InfoPageLayout ReadInfoPageLayout() {
  InfoPageLayout layout;
  // The value already in the layout serves as the default, so an absent key leaves it unchanged.
  auto read = [](const char* key, int& value) { value = GetProfileInt(kInfoPageSection, key, value); };
  read("StockRow1", layout.stockRow1);
  read("StockRow1", layout.stockRow2);  // the second row has no key of its own
  read("BidBrokerCol", layout.bidBroker.col);
  read("BidBrokerRow", layout.bidBroker.row);
  read("BidBrokerWidth", layout.bidBroker.width);
  read("BidBrokerHeight", layout.bidBroker.height);
  read("AskBrokerCol", layout.askBroker.col);
  read("AskBrokerRow", layout.askBroker.row);
  read("AskBrokerWidth", layout.askBroker.width);
  read("AskBrokerHeight", layout.askBroker.height);
  read("BrokerRow", layout.brokerRow);
  return layout;
}

namespace {
std::string& HomePageAddress() {
  static std::string address;
  return address;
}
bool& HomePageLoaded() {
  static bool loaded = false;
  return loaded;
}
}  // namespace

void ReloadHomePageAddress() {
  std::string address = GetProfileString(settings::kWebSiteSection, settings::kHomeKey, settings::kDefaultHomePage);
  // A key that is present but blank would give an empty address, so that case falls back to the
  // default as well.
  HomePageAddress() = address.empty() ? settings::kDefaultHomePage : std::move(address);
  HomePageLoaded() = true;
}

// The reference is to the cached string itself, so a later reload changes what a caller holding it
// sees; copy it to keep the old text.
const std::string& GetHomePageAddress() {
  if (!HomePageLoaded()) ReloadHomePageAddress();
  return HomePageAddress();
}

}  // namespace qel
