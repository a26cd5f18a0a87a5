/*
 * Gives a board pane its default content and moves it to and from an archive. Serialize writes the
 * newest layout itself and leaves reading to Load, which accepts schemas 1 to 4 and fills a
 * default pane first, so fields an older schema lacks keep their defaults. The pane is assigned
 * only after everything was read, and a failure leaves it as it was.
 */
#include <cstring>
#include <iterator>

#include "fixed_text.h"
#include "qelboardcore/page_data.h"
#include "tessary/tessary.h"

namespace qel {

// The schema written with each pane. Load has its own upper limit of 4, which must rise with this
// number.
QZ_IMPLEMENT_SERIAL(CPaneData, platform::CObject, 4 | platform::kVersionableSchema)

namespace {

// The order is the order handed to the columns, not a sorted list: 15 stands between 9 and 10.
constexpr int kDefaultColumnIds[] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 15, 10, 11, 16};
constexpr int kExtIdSize = 11;  // 10 characters and a NUL

// A stored value outside [low, high] reads as 0.
std::int32_t InRangeOrZero(std::int32_t value, std::int32_t low, std::int32_t high) {
  return value < low || value > high ? 0 : value;
}

}  // namespace

CPaneData::CPaneData() {
  // The literals join into one string of four-character codes without separators. The assert
  // counts 16 * 4 characters and the NUL, so a dropped character or an extra code fails the build.
  static constexpr char kCodes[] = "0001" "0002" "0003" "0004" "0005" "0006" "0008" "0010"
                                   "0011" "0012" "0013" "0014" "0016" "0017" "0019" "HSKI";
  static_assert(sizeof kCodes == 16 * 4 + 1);
  // Both lists start out the same, so a new pane shows all of its symbols.
  m_quoteData.m_symbols.SetPackedCodes(kCodes, 16);
  m_quoteData.m_shownSymbols.SetPackedCodes(kCodes, 16);
  m_quoteData.m_columns.SetFieldIds(kDefaultColumnIds, static_cast<int>(std::size(kDefaultColumnIds)));
}

CPaneData::CPaneData(const CPaneData& other) = default;
CPaneData& CPaneData::operator=(const CPaneData& other) = default;
CPaneData::~CPaneData() = default;

void CPaneData::Serialize(platform::Archive& archive) {
  using namespace page_detail;
  if (archive.IsLoading()) {
    Load(archive, archive.GetObjectSchema());
    return;
  }
  // Load reads these values back in exactly this order, and new ones need a new schema number so
  // that older pages still line up.
  archive << m_rect.left << m_rect.top << m_rect.right << m_rect.bottom;
  WriteText(archive, m_symbol);
  archive << m_textColumn << m_textRow << m_subMode << m_mode << m_grid << m_allData << m_inspector << m_period
          << m_priceVolumeTickMode << m_timeSalesTickMode;
  archive.WriteObject(&m_quoteData);
  WriteText(archive, m_lastQuote);
}

void CPaneData::Load(platform::Archive& archive, std::uint32_t schema) {
  using namespace page_detail;
  if (schema < 1 || schema > 4)
    throw platform::ArchiveException(platform::ArchiveException::badSchema, "pane schema not readable");
  CPaneData in;
  // The rectangle is taken unchecked here, as the pane does not know the layout's size.
  // CPageData::Load checks it.
  archive >> in.m_rect.left >> in.m_rect.top >> in.m_rect.right >> in.m_rect.bottom;
  if (schema == 1) {
    // The oldest pages name an information page by its extended id.
    char extId[kExtIdSize];
    ReadText(archive, extId);
    CopyText(in.m_symbol, "");
    // An extended id that the lookup does not know leaves the symbol empty, and the rest of the
    // pane is still read.
    if (const tagQZIPageSymbol* page = TessaryGetExtPageSymbol(extId))
      std::memcpy(in.m_symbol, page->id, sizeof page->id);
  } else {
    ReadText(archive, in.m_symbol);
  }
  archive >> in.m_textColumn >> in.m_textRow >> in.m_subMode;
  // Only negative positions are corrected. No upper limit is applied at this point.
  if (in.m_textColumn < 0) in.m_textColumn = 0;
  if (in.m_textRow < 0) in.m_textRow = 0;
  // Damaged values are mended rather than refused: a stored sub mode of 3 lies outside 0 to 2 and
  // reads as 0.
  in.m_subMode = InRangeOrZero(in.m_subMode, 0, 2);
  if (schema >= 2) {
    archive >> in.m_mode >> in.m_grid >> in.m_allData >> in.m_inspector;
    in.m_mode = InRangeOrZero(in.m_mode, kInfoPageMode, kLastPaneMode);
  }
  if (schema >= 3) {
    archive >> in.m_period >> in.m_priceVolumeTickMode >> in.m_timeSalesTickMode;
    in.m_period = InRangeOrZero(in.m_period, 0, 2);
    in.m_priceVolumeTickMode = InRangeOrZero(in.m_priceVolumeTickMode, 0, 1);
    in.m_timeSalesTickMode = InRangeOrZero(in.m_timeSalesTickMode, 0, 1);
    // Unlike the numbers above, missing quote data has no substitute and fails the whole pane.
    std::unique_ptr<CQuoteData> quoteData;
    archive >> quoteData;
    if (!quoteData) throw platform::ArchiveException(platform::ArchiveException::badIndex, "pane without quote data");
    in.m_quoteData = *quoteData;
    ReadText(archive, in.m_lastQuote);
  }
  *this = in;
}

platform::Archive& operator>>(platform::Archive& archive, std::unique_ptr<CPaneData>& pane) {
  pane = archive.ReadObject<CPaneData>();
  return archive;
}

}  // namespace qel
