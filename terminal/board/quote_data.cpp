/*
 * Saves and restores a quote board's symbols, shown symbols, columns and alerts through an
 * archive. Serialize handles both directions, and the extraction operator hands the object read
 * from the archive to the caller's pointer.
 */
#include "qelboardcore/page_data.h"

namespace qel {

QZ_IMPLEMENT_SERIAL(CQuoteData, platform::CObject, 4 | platform::kVersionableSchema)

CQuoteData::CQuoteData() = default;
CQuoteData::CQuoteData(const CQuoteData& other) = default;
CQuoteData& CQuoteData::operator=(const CQuoteData& other) = default;
CQuoteData::~CQuoteData() = default;

void CQuoteData::Serialize(platform::Archive& archive) {
  if (archive.IsStoring()) {
    m_symbols.Serialize(archive);
    m_shownSymbols.Serialize(archive);
    m_columns.Serialize(archive);
    m_alerts.Serialize(archive);
    return;
  }
  // Read aside, so that a short archive leaves the lists as they were.
  CQuoteData incoming;
  // Must follow the order of the storing branch, as each list starts where the one before it ended
  // in the archive.
  incoming.m_symbols.Serialize(archive);
  incoming.m_shownSymbols.Serialize(archive);
  incoming.m_columns.Serialize(archive);
  incoming.m_alerts.Serialize(archive);
  *this = incoming;
}

platform::Archive& operator>>(platform::Archive& archive, std::unique_ptr<CQuoteData>& quoteData) {
  quoteData = archive.ReadObject<CQuoteData>();
  return archive;
}

}  // namespace qel
