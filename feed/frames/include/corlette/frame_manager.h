#pragma once

// Intake of the feed: cuts the stream into frames, undoes the rotation, the
// substitution and the scrambling, checks each frame and hands the frames
// that pass, letter and all, to the message decoder.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "corlette/feed_constants.h"
#include "corlette/frame_bytes.h"
#include "corlette/qzfm.h"
#include "corlette/substitution.h"
#include "platform/export.h"
#include "platform/msvc_random.h"

class CFrameManager;

namespace corlette {

// Receives each frame that passed its checks: the type letter and the frame
// as decoded in place (255 first, the letter at offset 1, the payload from
// offset 2 on for scrambled frames and 3 on for plain ones, 0 last), and
// intake's synchronisation, which a server time in the frame may change. The
// decoder may change the bytes.
using FrameDecoder = void (*)(void* context, std::uint8_t letter, std::span<std::uint8_t> frame,
                              bool& synchronised);

inline constexpr int kDefaultRingSize = 8192;

}  // namespace corlette

class QZ_EXPORT CFrameManager {
 public:
  CFrameManager();
  virtual ~CFrameManager();
  CFrameManager(const CFrameManager&) = delete;
  CFrameManager& operator=(const CFrameManager&) = delete;

  // A new, empty stream ring (0 means 8192) and fresh intake state: no key
  // bytes, no substitution key, area code 7, counters at 0, not
  // synchronised. Throws std::bad_alloc when the ring cannot be had, and
  // then changes nothing.
  void Start(int ringSize);
  // Frees the ring; the stream road ignores bytes until the next Start.
  void Stop();

  void SetDecoder(corlette::FrameDecoder decoder, void* context);

  void InsertDataStream(const std::uint8_t* bytes, int count);
  void ProcessFrame(const std::uint8_t* frame, int length);

  bool IsSynchronised() const { return m_synchronised; }
  void SetSynchronised(bool synchronised) { m_synchronised = synchronised; }

  // 0 to 7, 7 = any; false leaves it unchanged.
  bool SetAreaCode(int area);
  int AreaCode() const { return m_areaCode; }
  // -1 while substitution is off.
  int SubstitutionKeyIndex() const { return m_keyIndex; }
  int SubstitutionArea() const { return m_keyArea; }
  std::uint8_t SelectorKey() const { return m_selectorKey; }
  std::uint8_t SecondKey() const { return m_secondKey; }

  QZFrameStatistics Statistics() const;
  void ResetStatistics();

  // The last frame taken, in wire form; its length or 0 before any.
  int LatestFrame(std::uint8_t* buffer);

  // The generator the outgoing page frames draw from; reseeded by the service.
  platform::MsvcRandom& Random() { return m_random; }

 private:
  void WriteRing(const std::uint8_t* bytes, std::size_t count);
  std::size_t PendingBytes() const;
  void TakeFrames();
  void TakeFramesFrom(const std::uint8_t* bytes, std::size_t size);
  // A run of garbage, or of bytes too long for a frame.
  void CountGarbage();
  void HandleFrame();
  // The type letter of a frame that passed, or 0.
  int CheckFrame();
  int CheckScrambled();
  int CheckPlain();
  bool RefuseShortFrame();
  // False when the frame is dropped.
  bool RunSubstitutionStage();
  void CountFormatError();
  void CountChecksumError();
  void RebuildLatestFromPageFrame();

  // stream ring; one byte stays free, so a full ring holds size - 1 bytes
  std::int32_t m_writeIndex = 0;
  std::int32_t m_readIndex = 0;
  std::int32_t m_completeFrames = 0;
  std::int32_t m_ringSize = 0;
  std::vector<std::uint8_t> m_ring;
  std::vector<std::uint8_t> m_unwrapped;  // a wrapped frame, laid out straight

  bool m_synchronised = false;
  QZFrameStatistics m_statistics{};
  std::uint8_t m_selectorKey = 0;
  std::uint8_t m_secondKey = 0;

  std::array<std::uint8_t, corlette::kMaxFrame> m_frame{};
  std::array<std::uint8_t, corlette::kMaxFrame> m_latest{};
  std::int32_t m_frameLength = 0;
  std::int32_t m_latestLength = 0;
  // The last frame was a plain "4": its decoded form, from which the latest
  // frame is rebuilt when it is asked for.
  bool m_latestIsPlainPage = false;
  std::array<std::uint8_t, corlette::kMaxFrame> m_pageFrame{};

  // substitution stage
  int m_areaCode = corlette::feed::kAnyArea;
  int m_keyIndex = -1;
  int m_keyArea = corlette::feed::kAnyArea;
  const corlette::SubstitutionTables* m_tables;

  corlette::FrameDecoder m_decoder = nullptr;
  void* m_decoderContext = nullptr;
  platform::MsvcRandom m_random;
};
