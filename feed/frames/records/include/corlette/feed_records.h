#pragma once

// The records that the frame manager hands to its callback, one layout per
// update type. The store reads them by offset, so every layout is pinned
// below. A record lives only during the callback: copy what you keep.
// Character fields are fixed-width and blank-padded, not zero-terminated,
// unless said otherwise; integers are signed 32-bit.

#include <cstddef>
#include <cstdint>

enum FrameUpdateType : std::int32_t {
  FU_QUOTEFIELDS = 0,
  FU_HISTBAR = 1,
  FU_HISTDATE = 2,
  FU_BULLETIN = 3,
  FU_PAGEROWS = 4,
  FU_ADDQUOTE = 5,
  FU_DELQUOTE = 6,
  FU_ADDPAGE = 7,
  FU_DELPAGE = 8,
  FU_EXTCODE = 9,
  FU_ADDEXCHANGE = 10,
  FU_ADDCODE3 = 11,
  FU_ADDPAGEGROUP = 12,
  FU_DELEXCHANGE = 13,
  FU_DELCODE3 = 14,
  FU_DELPAGEGROUP = 15,
  FU_STATUSALL = 16,
  FU_STATUSCODE = 17,
  FU_STATUSCODE3 = 18,
  FU_STATUSFLAG = 19,
  FU_SERVERTIME = 21,
  FU_AREATEXT_A = 22,
  FU_AREATEXT_B = 23,
  FU_AREATEXT_C = 24,
  FU_BLANKPAGES = 25,
  FU_CODETEXT = 26,
  FU_QUOTESNAPSHOT = 27,
  FU_TICKHISTORY = 28,
};

inline constexpr int kFieldUpdatePairs = 10;
inline constexpr std::int32_t kVolumeUnreadable = 0x7FFFFFFF;

// FU_QUOTEFIELDS: pairs of (field id, value[, upper bound of a range]); the
// ids are those of corlette/field_ids.h.
struct tagQZIFieldUpdate {
  char code[4];
  std::int32_t pairCount;
  std::int32_t ids[kFieldUpdatePairs];
  std::int32_t values[kFieldUpdatePairs];
  std::int32_t values2[kFieldUpdatePairs];
  std::int32_t time;
  char status[4];  // "j" only
  char tag[4];     // "." only
};
static_assert(sizeof(tagQZIFieldUpdate) == 140);
static_assert(offsetof(tagQZIFieldUpdate, pairCount) == 4);
static_assert(offsetof(tagQZIFieldUpdate, ids) == 8);
static_assert(offsetof(tagQZIFieldUpdate, values) == 48);
static_assert(offsetof(tagQZIFieldUpdate, values2) == 88);
static_assert(offsetof(tagQZIFieldUpdate, time) == 128);
static_assert(offsetof(tagQZIFieldUpdate, status) == 132);
static_assert(offsetof(tagQZIFieldUpdate, tag) == 136);

// Period kinds of bars and period dates.
enum QZPeriodKind : std::int32_t { QZP_MINUTE = 0, QZP_HOUR = 1, QZP_DAY = 2, QZP_WEEK = 3, QZP_MONTH = 4 };

// FU_HISTBAR
struct tagQZIBarRec {
  char code[4];
  std::int32_t periodKind;
  std::int32_t time;
  std::int32_t open;
  std::int32_t high;
  std::int32_t low;
  std::int32_t close;
  std::int32_t volume;
  std::int32_t amount;
};
static_assert(sizeof(tagQZIBarRec) == 36);

// FU_HISTDATE
struct tagQZIPeriodDate {
  char code[4];
  std::int32_t periodKind;
  std::int32_t time;
};
static_assert(sizeof(tagQZIPeriodDate) == 12);

inline constexpr int kRecordTextBytes = 512;  // zero-terminated, at most 511 characters

// FU_BULLETIN
struct tagQZIBulletin {
  std::int32_t kind;  // 0 to 7
  char reference[4];
  char code[4];
  char text[kRecordTextBytes];
};
static_assert(sizeof(tagQZIBulletin) == 524);
static_assert(offsetof(tagQZIBulletin, text) == 12);

// FU_PAGEROWS: row -1, column -1 and an empty text end a batch.
struct tagQZIPageText {
  char pageId[4];
  std::int32_t row;     // 0 to 206
  std::int32_t column;  // 0 to 79
  char text[kRecordTextBytes];
};
static_assert(sizeof(tagQZIPageText) == 524);
static_assert(offsetof(tagQZIPageText, row) == 4);
static_assert(offsetof(tagQZIPageText, column) == 8);
static_assert(offsetof(tagQZIPageText, text) == 12);

// FU_ADDQUOTE. Note the order: price base before decimals here, unlike the
// live quote record.
struct tagQZIQuoteDef {
  char leadingCode[4];
  char code[4];
  char extCode[10];
  char shortName[8];
  char name[32];
  char exchange[4];
  char unused[2];
  std::int32_t kind;       // 0 to 5 or 9
  std::int32_t priceBase;  // 4, 8 ... 256 (fractions) or 10 (decimals)
  std::int32_t decimals;
  std::int32_t digits;  // 0 to 4
};
static_assert(sizeof(tagQZIQuoteDef) == 80);
static_assert(offsetof(tagQZIQuoteDef, extCode) == 8);
static_assert(offsetof(tagQZIQuoteDef, shortName) == 18);
static_assert(offsetof(tagQZIQuoteDef, name) == 26);
static_assert(offsetof(tagQZIQuoteDef, exchange) == 58);
static_assert(offsetof(tagQZIQuoteDef, kind) == 64);
static_assert(offsetof(tagQZIQuoteDef, priceBase) == 68);
static_assert(offsetof(tagQZIQuoteDef, decimals) == 72);
static_assert(offsetof(tagQZIQuoteDef, digits) == 76);

// FU_ADDPAGE
struct tagQZIPageDef {
  char leadingCode[4];
  char pageId[4];
  char extId[10];
  char groupCode[4];
  char shortName[8];
  char name[32];
  char unused[2];
  std::int32_t layout;  // 1 to 7
  std::int32_t rowCount;
};
static_assert(sizeof(tagQZIPageDef) == 72);
static_assert(offsetof(tagQZIPageDef, groupCode) == 18);
static_assert(offsetof(tagQZIPageDef, shortName) == 22);
static_assert(offsetof(tagQZIPageDef, name) == 30);
static_assert(offsetof(tagQZIPageDef, layout) == 64);
static_assert(offsetof(tagQZIPageDef, rowCount) == 68);

// FU_DELQUOTE, FU_DELPAGE
struct tagQZICodePair {
  char leadingCode[4];
  char code[4];
};
static_assert(sizeof(tagQZICodePair) == 8);

// FU_EXTCODE
struct tagQZIExtCode {
  char code[4];
  char extCode[10];
};
static_assert(sizeof(tagQZIExtCode) == 14);

// FU_ADDEXCHANGE, FU_ADDPAGEGROUP (the delete types 13 and 15 carry the code alone).
struct tagQZINamedCode {
  char code[4];
  char name[32];  // first byte 0 when the message sent no name
};
static_assert(sizeof(tagQZINamedCode) == 36);

// FU_ADDCODE3 (FU_DELCODE3 carries the code alone).
struct tagQZINamedCode3 {
  char code[3];
  char name[32];
};
static_assert(sizeof(tagQZINamedCode3) == 35);

// FU_STATUSCODE, FU_STATUSCODE3 (3-character item code), FU_STATUSFLAG.
struct tagQZIStatusItem {
  char groupCode[4];
  char itemCode[4];
  std::int32_t state1;
  std::int32_t state2;
};
static_assert(sizeof(tagQZIStatusItem) == 16);

// FU_STATUSALL
struct tagQZIStatusAll {
  char groupCode[4];
  std::int32_t state;
};
static_assert(sizeof(tagQZIStatusAll) == 8);

inline constexpr int kAreaTextBytes = 505;

// FU_AREATEXT_A, _B, _C: the payload between STX and ETX.
struct tagQZIAreaText {
  std::int32_t length;  // frame length - 7
  unsigned char data[kAreaTextBytes];
};
static_assert(offsetof(tagQZIAreaText, data) == 4);

// FU_BLANKPAGES: mode 1 blanks a page group, 2 a page.
struct tagQZIBlankPages {
  std::int32_t mode;  // 0, 1 or 2
  char code[4];
};
static_assert(sizeof(tagQZIBlankPages) == 8);

// FU_CODETEXT
#pragma pack(push, 1)
struct tagQZICodeText {
  char code[4];
  std::int32_t number;  // 0 to 5
  char text[18];
};
#pragma pack(pop)
static_assert(sizeof(tagQZICodeText) == 26);

// FU_QUOTESNAPSHOT, in the order the server sends the values.
struct tagQZISnapshot {
  char code[4];
  std::int32_t time;
  std::int32_t last;
  std::int32_t previous1;
  std::int32_t bid;
  std::int32_t ask;
  std::int32_t open;
  std::int32_t high;
  std::int32_t low;
  std::int32_t previousClose;
  std::int32_t value34;
  std::int32_t value35;
  std::int32_t tradeVolume;
  std::int32_t totalVolume;
  std::int32_t openInterest;
  std::int32_t bidQuantity;
  std::int32_t askQuantity;
  std::int32_t volumeAtBid;
  std::int32_t volumeAtAsk;
  std::int32_t previousTotalVolume;
  float volumeSum;
  float turnoverSum;
  std::int32_t nominal;  // 0 or 1
};
static_assert(sizeof(tagQZISnapshot) == 92);
static_assert(offsetof(tagQZISnapshot, previousTotalVolume) == 76);
static_assert(offsetof(tagQZISnapshot, volumeSum) == 80);
static_assert(offsetof(tagQZISnapshot, nominal) == 88);

// One trade: 16 bytes, as the tick file stores them.
struct Stru_TickRec {
  std::int32_t time;   // seconds since 1970 UTC; 1 marks an empty chart slot
  std::int32_t price;  // scaled
  std::int32_t volume;
  std::uint8_t direction;  // 0 none, 1 at the bid, 2 at the ask
  std::uint8_t unused[3];
};
static_assert(sizeof(Stru_TickRec) == 16);

// FU_TICKHISTORY: one block of a symbol's ticks of the day. Handed only in
// memory, so the tick pointer is a native one.
struct tagQZITickBlock {
  char code[4];
  std::int32_t total;  // ticks of the day
  std::int32_t start;  // index of the first tick of this block
  std::int32_t count;  // ticks in this block
  const Stru_TickRec* ticks;
};
static_assert(offsetof(tagQZITickBlock, total) == 4);
static_assert(offsetof(tagQZITickBlock, start) == 8);
static_assert(offsetof(tagQZITickBlock, count) == 12);
static_assert(offsetof(tagQZITickBlock, ticks) == 16);
