#pragma once

// What the user arranges on the price board, saved as the page of the user
// file: up to four panes in a layout, what each pane shows and how, the feed
// connection, the colour set, the technical-analysis parameters and, beside
// the page, the board font.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "bedrin/font_param.h"
#include "platform/archive.h"
#include "platform/export.h"
#include "platform/geometry.h"
#include "platform/object.h"
#include "qelshellcore/color_set.h"
#include "qelshellcore/quote_arrays.h"

namespace qel {

class PasswordKey;

// The kind of a pane.
using PaneMode = std::int32_t;
inline constexpr PaneMode kInfoPageMode = 0;
inline constexpr PaneMode kHistoryChartMode = 1;
inline constexpr PaneMode kQuoteMode = 2;
inline constexpr PaneMode kPriceVolumeMode = 3;
inline constexpr PaneMode kTimeSalesMode = 4;
inline constexpr PaneMode kPriceVolumeHistogramMode = 5;
inline constexpr PaneMode kNewsMode = 6;
inline constexpr PaneMode kLastPaneMode = kNewsMode;

// Indicators of the two chart sub-charts.
inline constexpr std::int32_t kIndicatorNone = 0;
inline constexpr std::int32_t kIndicatorVolume = 1;
inline constexpr std::int32_t kIndicatorRsi = 2;
inline constexpr std::int32_t kIndicatorKd = 3;
inline constexpr std::int32_t kIndicatorMacd = 4;

// The chart indicators' periods (0 switches a line off) and the indicators
// of the two sub-charts, 56 bytes as stored.
struct QZ_EXPORT TAParam {
  std::int32_t priceMa[3];
  std::int32_t volumeMa[3];
  std::int32_t rsi[2];
  std::int32_t kd;
  std::int32_t macdShort;
  std::int32_t macdLong;
  std::int32_t macdSignal;
  std::int32_t subChart[2];

  // Brings every entry into its range in place.
  void Validate();
  friend bool operator==(const TAParam&, const TAParam&) = default;
};
static_assert(sizeof(TAParam) == 56);

// The symbol, column and alert lists of a pane.
class QZ_EXPORT CQuoteData : public platform::CObject {
  QZ_DECLARE_SERIAL(CQuoteData)

 public:
  CQuoteData();
  CQuoteData(const CQuoteData& other);
  CQuoteData& operator=(const CQuoteData& other);
  ~CQuoteData() override;
  void Serialize(platform::Archive& archive) override;

  CSymbolCodeArray m_symbols;       // the user's order
  CSymbolCodeArray m_shownSymbols;  // the order last shown
  CQuoteColumnArray m_columns;
  CAlertEntryArray m_alerts;
};

// One pane of the board.
class QZ_EXPORT CPaneData : public platform::CObject {
  QZ_DECLARE_SERIAL(CPaneData)

 public:
  static constexpr int kSymbolSize = 5;  // 4 characters and a NUL

  CPaneData();
  CPaneData(const CPaneData& other);
  CPaneData& operator=(const CPaneData& other);
  ~CPaneData() override;
  void Serialize(platform::Archive& archive) override;

  platform::Rect m_rect;  // its place in the page's layout
  char m_symbol[kSymbolSize]{};
  std::int32_t m_textColumn = 0;
  std::int32_t m_textRow = 0;
  std::int32_t m_subMode = 0;  // information page: quotes, broker trace, fundamental
  PaneMode m_mode = kInfoPageMode;
  std::int32_t m_grid = 1;
  std::int32_t m_allData = 0;
  std::int32_t m_inspector = 1;
  std::int32_t m_period = 0;  // daily, weekly, monthly
  std::int32_t m_priceVolumeTickMode = 0;
  std::int32_t m_timeSalesTickMode = 0;
  CQuoteData m_quoteData;
  char m_lastQuote[kSymbolSize]{};

 private:
  void Load(platform::Archive& archive, std::uint32_t schema);
};

// The layout a print scales: the layout size and every pane's rectangle.
struct PageLayout {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t count = 0;
  platform::Rect rects[4];
};

// The whole page.
class QZ_EXPORT CPageData : public platform::CObject {
  QZ_DECLARE_SERIAL(CPageData)

 public:
  static constexpr int kMaxPanes = 4;
  static constexpr int kHostNameSize = 256;
  static constexpr int kUserIdSize = 17;
  static constexpr int kPasswordSize = 17;
  static constexpr int kOldSchemaSize = 28;

  CPageData();
  CPageData(const CPageData& other);
  // Every field but the old schema area; panes pane by pane.
  CPageData& operator=(const CPageData& other);
  ~CPageData() override;

  // Writes schema 4. Reads any stored schema; a page that does not hold
  // together throws the archive's exception and leaves this page and the
  // board font as they were.
  void Serialize(platform::Archive& archive) override;
  // A page body stored without its object header: read as schema 1.
  virtual void SerializeSchema1(platform::Archive& archive);

  // FALSE when four panes exist, the index is outside -1..count or there is
  // no pane; then the caller keeps it. -1 appends.
  BOOL InsertPane(int index, std::unique_ptr<CPaneData>&& pane);
  // Outside the panes: nothing.
  void RemovePane(int index);
  // The pane leaves the page and goes to the caller, as RemovePane leaves
  // the rest; null outside the panes.
  std::unique_ptr<CPaneData> TakePane(int index);
  // Null outside the panes.
  CPaneData* GetPane(int index) const;
  int GetPaneCount() const { return m_paneCount; }

  void GetLayout(PageLayout& layout) const;
  BOOL IsConnectInfoIncomplete() const;
  void GetHostName2(char* buffer) const;  // kHostNameSize bytes
  void SetHostName2(const char* text);
  void SetDefaultTAParams();

  // The password in clear, in memory only. Setting it asks for a new seal.
  const char* GetPassword() const { return m_password; }
  void SetPassword(const char* text);
  // Seals the password under the key before the page is written: gives the
  // box to store beside the page (empty for no password) and makes the
  // password field match it. Storing a page whose password is not sealed
  // throws.
  std::vector<std::uint8_t> SealPassword(const PasswordKey& key);
  // After a read: opens the box stored beside the page. A stored clear value
  // needs none and is sealed at the next save; a box that is missing, from
  // another save or another key leaves no password (false).
  bool OpenPassword(const PasswordKey& key, std::span<const std::uint8_t> box);
  // The stored form of the password (the field as written or read).
  const std::array<std::uint8_t, kPasswordSize>& PasswordField() const { return m_passwordField; }

  std::int32_t m_width = 0;
  std::int32_t m_height = 0;
  std::int32_t m_activePane = 0;
  std::int32_t m_zoomed = 0;
  std::int32_t m_stockType = 0;
  std::int32_t m_lineSpacing = 0;
  char m_hostName[kHostNameSize]{};
  char m_hostName2[kHostNameSize]{};
  char m_userId[kUserIdSize]{};
  TAParam m_taParam{};
  CColorSet m_colorSet;
  std::uint8_t m_oldSchemaArea[kOldSchemaSize]{};

 private:
  struct Loaded;
  void Store(platform::Archive& archive) const;
  void Load(platform::Archive& archive, std::uint32_t schema);
  void WipePassword();

  std::int32_t m_paneCount = 0;
  std::array<std::unique_ptr<CPaneData>, kMaxPanes> m_panes;
  char m_password[kPasswordSize]{};
  std::array<std::uint8_t, kPasswordSize> m_passwordField{};
  bool m_passwordSealed = true;  // the field stands for the password in clear
};

// The default indicator parameters.
QZ_EXPORT TAParam DefaultTAParam();

// The board font, one for the whole program: saved and loaded with the page.
QZ_EXPORT QZFontParam& BoardFont();
inline constexpr char kDefaultBoardFace[] = "Arial";
inline constexpr std::int32_t kDefaultBoardPoints = 12;

QZ_EXPORT platform::Archive& operator>>(platform::Archive& archive, std::unique_ptr<CPageData>& page);
QZ_EXPORT platform::Archive& operator>>(platform::Archive& archive, std::unique_ptr<CPaneData>& pane);
QZ_EXPORT platform::Archive& operator>>(platform::Archive& archive, std::unique_ptr<CQuoteData>& quoteData);

}  // namespace qel
