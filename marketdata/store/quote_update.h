#pragma once

#include <cstdint>

#include "corlette/feed_records.h"
#include "symbols.h"
#include "tessary/quote_record.h"

class CTickFile;

namespace tessary {

// The store-wide position in the contributor texts that "CIGH" rotates
// through: 1 to 4.
struct StatusRotation {
  int position = 1;
};

// 8 whole hours or more after the record's time.
bool NeedsRollover(const tagQZIQuoteRec& live, std::int32_t time);
// A new trading day at `time`; the ticks of the old one go.
void Rollover(CQuoteSymbol& symbol, tagQZIQuoteRec& live, std::int32_t time);

// Applies the pairs of one field update (at most 10) to the live record and
// feeds trades and quoted prices to the tick store; the mask of the changes.
QuoteChangeMask ApplyFieldUpdate(CQuoteSymbol& symbol, tagQZIQuoteRec& live, const tagQZIFieldUpdate& update,
                                 CTickFile& ticks, StatusRotation& rotation);

// The live record takes the snapshot's values.
void ApplySnapshot(tagQZIQuoteRec& live, const tagQZISnapshot& snapshot);

// Every field but the time to 0, and a blank status text for quoted pairs.
void ClearLive(CQuoteSymbol& symbol, tagQZIQuoteRec& live);

}  // namespace tessary
