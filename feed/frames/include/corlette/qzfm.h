#pragma once

// The frame manager's exported functions, one process-wide manager behind
// them. Call them from one thread only.

#include <cstdint>

#include "corlette/feed_records.h"
#include "platform/export.h"

// Seven counters, in this order.
struct QZFrameStatistics {
  std::uint32_t ringSize;
  std::uint32_t pendingBytes;    // bytes waiting in the stream ring
  std::uint32_t framesReceived;  // frames checked, and runs of garbage
  std::uint32_t errors;          // checksum and format failures
  std::uint32_t unknownType;     // kept for the layout; nothing counts into it
  std::uint32_t checksumErrors;
  std::uint32_t formatErrors;
};
static_assert(sizeof(QZFrameStatistics) == 28);

// Receives every decoded record: its type, the record (valid during the call
// only) and the user value given at registration. The result is not used.
typedef int (*QZFrameCallback)(int type, void* record, void* user);

extern "C" {

// ringSize 0 means 8192. textMode: 0 blank double-byte text, 1 keep Big5,
// 2 convert to GB2312. This system never sets the machine's clock: a
// clock-setting request fails with 13101. TRUE, or FALSE with a code recorded.
QZ_EXPORT int qzfmInit2(int ringSize, int textMode, QZFrameCallback callback, void* user, int clockSetting);
// qzfmInit2 with clock setting on.
QZ_EXPORT int qzfmInit(int ringSize, int textMode, QZFrameCallback callback, void* user);
QZ_EXPORT void qzfmFini();
// A null callback is ignored.
QZ_EXPORT void qzfmRegCallBack(QZFrameCallback callback, void* user);
// 0 to 7, 7 meaning any area; FALSE for anything else.
QZ_EXPORT int qzfmSetAreaCode(int area);

// Raw bytes from the feed, cut into frames here.
QZ_EXPORT void qzfmInsertDataStream(const std::uint8_t* bytes, int count);
// One frame in wire form, 255 first and 0 last; anything else is ignored.
QZ_EXPORT void qzfmProcessFrame(const std::uint8_t* frame, int length);

// A plain request frame; `out` holds length + 7 bytes. The frame length, or 0
// for an area outside 0 to 3 or a length outside 0 to 505.
QZ_EXPORT int qzfmPrepareOutputFrame(int area, int length, const std::uint8_t* data, std::uint8_t* out);
// Scrambled "h" frames of `rowCount` rows of 80 characters, back to back in
// `out` (outSize bytes). The total length, or 0 (nothing written) when the
// rows or the buffer do not fit.
QZ_EXPORT int qzfmComposePageFrame(const char* pageId, const char* rows, int firstRow, int rowCount,
                                   std::uint8_t* out, int outSize);

// TRUE when the checks of an un-rotated frame hold.
QZ_EXPORT int qzfmVerifyChecksum(const std::uint8_t* frame, int length);
// The last frame taken, in wire form with its final 0, into 512 bytes. Its
// length, or 0 before the first frame.
QZ_EXPORT int qzfmGetLatestFrame(std::uint8_t* buffer);
// A time above 0 becomes the server time and synchronises the manager.
QZ_EXPORT void qzfmSetServerTime(std::int32_t time);
QZ_EXPORT void qzfmQueryStatisticInfo(QZFrameStatistics* statistics);
// Clears every counter but the ring size and the pending bytes.
QZ_EXPORT void qzfmResetStatisticInfo();

// qzfmShowQualityDB, the communication quality dialog, is exported by
// CorletteGui (corlettegui/quality_dialog.h), so that this library needs no
// widgets.

}  // extern "C"
