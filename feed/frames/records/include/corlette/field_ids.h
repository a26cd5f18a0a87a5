#pragma once

// The field ids of a field update (FU_QUOTEFIELDS): what the decoder writes
// into tagQZIFieldUpdate::ids and the store reads back. Each names a field
// of the live quote record or an event on it. The FID_UNREAD_ ids are sent
// by the feed but read by nothing in the system; their meaning is not fixed.

#include <cstdint>

enum FieldUpdateId : std::int32_t {
  FID_TRADE = 0,              // a trade at the price
  FID_PRICEPAIR = 1,          // "x/y": bid and ask of a quoted pair, counts as a trade
  FID_PRICEPAIR_NOTRADE = 2,  // "x-y": the same, not a trade
  FID_OPEN = 3,
  FID_UNREAD_4 = 4,
  FID_UNREAD_5 = 5,
  FID_HIGH = 6,
  FID_LOW = 7,
  FID_PREVCLOSE = 8,
  FID_UNREAD_9 = 9,
  FID_UNREAD_10 = 10,
  FID_NOMINAL = 11,  // a nominal price, not a trade
  FID_BID = 12,
  FID_UNREAD_13 = 13,
  FID_UNREAD_14 = 14,
  FID_ASK = 15,
  FID_UNREAD_16 = 16,
  FID_UNREAD_17 = 17,
  FID_TRADEVOLUME = 18,  // added to the total volume too
  FID_TOTALVOLUME = 19,
  FID_BIDQUANTITY = 20,
  FID_UNREAD_21 = 21,
  FID_UNREAD_22 = 22,
  FID_ASKQUANTITY = 23,
  FID_UNREAD_24 = 24,
  FID_UNREAD_25 = 25,
  FID_OPENINTEREST = 26,
  FID_UNREAD_27 = 27,
  FID_UNREAD_28 = 28,
  FID_UNREAD_29 = 29,
  FID_UNREAD_30 = 30,
  FID_UNREAD_31 = 31,
  FID_UNREAD_32 = 32,
  FID_NEWDAY = 33,  // the trading day rolls over
  FID_VALUE34 = 34,
  FID_VALUE35 = 35,
  FID_UNREAD_36 = 36,
};
