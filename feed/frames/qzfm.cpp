/*
 * The C entry points to one frame manager and one message decoder, which live together in a single
 * static object made on first use. Bytes or whole frames go into the manager, its hook passes
 * frames to the decoder, and the decoder holds the callback set here. The functions check their
 * arguments where a span or a copy is made from them, and turn bool results into 0 or 1.
 */
#include "corlette/qzfm.h"

#include <exception>
#include <span>

#include "cormist/da32.h"
#include "corlette/frame_bytes.h"
#include "corlette/frame_manager.h"
#include "corlette/message_decoder.h"
#include "corlette/output_frames.h"
#include "corlette/service.h"
#include "platform/clock.h"

namespace corlette {

namespace {

// The manager and the decoder that turns its frames into records.
struct Service {
  // The body runs once both members exist, and the address handed over stays good because the
  // static object is never moved.
  Service() { manager.SetDecoder(&MessageDecoder::Hook, &decoder); }
  CFrameManager manager;
  MessageDecoder decoder;
};

Service& TheService() {
  static Service service;
  return service;
}

}  // namespace

CFrameManager& TheFrameManager() { return TheService().manager; }

MessageDecoder& TheMessageDecoder() { return TheService().decoder; }

}  // namespace corlette

using corlette::MessageDecoder;
using corlette::TheFrameManager;
using corlette::TheMessageDecoder;

extern "C" {

int qzfmInit2(int ringSize, int textMode, QZFrameCallback callback, void* user, int clockSetting) {
  if (clockSetting != 0) {
    _da32SetErrCode(DA32_ERR_SET_TIME_PRIVILEGE, __FILE__, __LINE__);
    return 0;
  }
  CFrameManager& manager = TheFrameManager();
  MessageDecoder& decoder = TheMessageDecoder();
  // No exception may cross into a C caller, so a failed start is recorded and returned as 0. The
  // decoder has not been touched by then and keeps its mode and callback.
  try {
    manager.Start(ringSize);
  } catch (...) {
    cormist::RecordCurrentException();
    return 0;
  }
  decoder.Reset();
  decoder.SetTextMode(textMode);
  decoder.SetCallback(callback, user);
  // Hooked again: another decoder may have taken the hook since.
  manager.SetDecoder(&MessageDecoder::Hook, &decoder);
  // The page frames the terminal writes draw from here on from the clock.
  const platform::SystemTime now = platform::GetLocalTime();
  // At 30 seconds past minute 12 the seed is 30 * 9 + 12 = 282; the hour plays no part, so equal
  // minutes and seconds give equal seeds.
  manager.Random().Seed(static_cast<std::uint32_t>(now.wSecond * 9 + now.wMinute));
  return 1;
}

int qzfmInit(int ringSize, int textMode, QZFrameCallback callback, void* user) {
  return qzfmInit2(ringSize, textMode, callback, user, 1);
}

void qzfmFini() {
  // Cleared before the stop, so that whatever Stop still does finds no callback set.
  TheMessageDecoder().SetCallback(nullptr, nullptr);
  TheFrameManager().Stop();
}

void qzfmRegCallBack(QZFrameCallback callback, void* user) {
  // A null callback leaves the present one and its user pointer in place; qzfmFini is the way to
  // clear them.
  if (callback != nullptr) TheMessageDecoder().SetCallback(callback, user);
}

int qzfmSetAreaCode(int area) { return TheFrameManager().SetAreaCode(area) ? 1 : 0; }

void qzfmInsertDataStream(const std::uint8_t* bytes, int count) { TheFrameManager().InsertDataStream(bytes, count); }

void qzfmProcessFrame(const std::uint8_t* frame, int length) { TheFrameManager().ProcessFrame(frame, length); }

int qzfmPrepareOutputFrame(int area, int length, const std::uint8_t* data, std::uint8_t* out) {
  // The length is tested before the cast, which would turn a negative one into a huge size. Null
  // data is accepted for an empty request.
  if (length < 0 || length > corlette::kMaxRequestData || (data == nullptr && length > 0)) return 0;
  return corlette::PrepareOutputFrame(area, std::span(data, static_cast<std::size_t>(length)), out);
}

int qzfmComposePageFrame(const char* pageId, const char* rows, int firstRow, int rowCount, std::uint8_t* out,
                         int outSize) {
  // The generator is the manager's own, so successive calls go on with one sequence and the same
  // rows need not give the same bytes twice.
  return corlette::ComposePageFrame(pageId, rows, firstRow, rowCount, out, outSize, TheFrameManager().Random());
}

int qzfmVerifyChecksum(const std::uint8_t* frame, int length) {
  // A refused argument and a wrong checksum both give 0.
  if (frame == nullptr || length < 2 || length > corlette::kMaxFrame) return 0;
  return corlette::ChecksHold(std::span(frame, static_cast<std::size_t>(length))) ? 1 : 0;
}

int qzfmGetLatestFrame(std::uint8_t* buffer) { return TheFrameManager().LatestFrame(buffer); }

void qzfmSetServerTime(std::int32_t time) {
  // Zero and negative times are ignored, and the manager is then not marked as synchronised
  // either.
  if (time <= 0) return;
  TheMessageDecoder().SetServerTime(time);
  TheFrameManager().SetSynchronised(true);
}

void qzfmQueryStatisticInfo(QZFrameStatistics* statistics) {
  if (statistics != nullptr) *statistics = TheFrameManager().Statistics();
}

void qzfmResetStatisticInfo() { TheFrameManager().ResetStatistics(); }

}  // extern "C"
