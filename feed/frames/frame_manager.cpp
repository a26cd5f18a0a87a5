/*
 * Turns received bytes into checked, decoded frames and hands them to a decoder callback.
 * InsertDataStream collects a stream in a ring and cuts a frame out at each final 0, while
 * ProcessFrame takes one whole frame; both end in HandleFrame, which decodes m_frame in place.
 * m_latest keeps the undecoded copy that LatestFrame returns. Keys from one frame apply to later
 * ones, so frames have to be handled in the order received. Start has to run before
 * InsertDataStream, which ignores input while there is no ring.
 */
#include "corlette/frame_manager.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "corlette/frame_cut.h"
#include "corlette/output_frames.h"
#include "corlette/scramble_methods.h"
#include "corlette/scrambler.h"
#include "word_ops.h"

using namespace corlette;

CFrameManager::CFrameManager() : m_tables(&SubstitutionTables::Feed()) {}

CFrameManager::~CFrameManager() = default;

void CFrameManager::Start(int ringSize) {
  // Cast to size_t, a negative size would become a huge one, so it is reported like a failed
  // allocation.
  if (ringSize < 0) throw std::bad_alloc();
  const int size = ringSize == 0 ? kDefaultRingSize : ringSize;
  // Both buffers are allocated before any member changes, so if one allocation throws, the manager
  // keeps its earlier state.
  std::vector<std::uint8_t> ring(static_cast<std::size_t>(size));
  std::vector<std::uint8_t> unwrapped(static_cast<std::size_t>(size));
  m_ring.swap(ring);
  m_unwrapped.swap(unwrapped);
  m_ringSize = size;
  m_writeIndex = m_readIndex = m_completeFrames = 0;
  m_synchronised = false;
  m_statistics = {};
  m_selectorKey = m_secondKey = 0;
  m_frameLength = m_latestLength = 0;
  m_latestIsPlainPage = false;
  m_areaCode = feed::kAnyArea;
  // -1 means that no substitution key is in force.
  m_keyIndex = -1;
  m_keyArea = feed::kAnyArea;
}

void CFrameManager::Stop() {
  // Swapping with an empty temporary releases the memory, which clear() need not do.
  std::vector<std::uint8_t>().swap(m_ring);
  std::vector<std::uint8_t>().swap(m_unwrapped);
  m_ringSize = 0;
  m_writeIndex = m_readIndex = m_completeFrames = 0;
}

void CFrameManager::SetDecoder(FrameDecoder decoder, void* context) {
  m_decoder = decoder;
  m_decoderContext = context;
}

bool CFrameManager::SetAreaCode(int area) {
  // kAnyArea is the top of the range and turns off the area comparison in RunSubstitutionStage. A
  // refused value leaves the earlier one in place.
  if (area < 0 || area > feed::kAnyArea) return false;
  m_areaCode = area;
  return true;
}

void CFrameManager::InsertDataStream(const std::uint8_t* bytes, int count) {
  if (bytes == nullptr || count <= 0 || m_ringSize == 0) return;
  auto left = static_cast<std::size_t>(count);
  // Frames leave as soon as their final 0 is in, so a chunk larger than the
  // ring overwrites nothing unread, and the ring never holds more than one 0.
  while (left > 0) {
    const auto* zero = static_cast<const std::uint8_t*>(std::memchr(bytes, kFrameEnd, left));
    const std::size_t chunk = zero != nullptr ? static_cast<std::size_t>(zero - bytes) + 1 : left;
    WriteRing(bytes, chunk);
    bytes += chunk;
    left -= chunk;
    if (zero != nullptr) {
      ++m_completeFrames;
      TakeFrames();
    }
  }
}

// Rotated into the ring; when the bytes do not fit, the oldest unread ones
// go. They hold no 0, since every complete frame has already left.
void CFrameManager::WriteRing(const std::uint8_t* bytes, std::size_t count) {
  // One slot stays free, because equal indexes have to mean an empty ring: a ring of 1024 holds
  // 1023 bytes.
  const auto capacity = static_cast<std::size_t>(m_ringSize - 1);
  if (count >= capacity) {
    // Only the last capacity bytes can stay, so the earlier part of the input is skipped and
    // everything unread is given up.
    bytes += count - capacity;
    count = capacity;
    m_readIndex = m_writeIndex;
  } else {
    const std::size_t free = capacity - PendingBytes();
    // With a ring of 10 and 7 bytes pending, 2 are free; 4 new bytes move the read index on by 2.
    if (count > free) m_readIndex = static_cast<std::int32_t>((m_readIndex + (count - free)) % m_ringSize);
  }
  // The first part runs to the end of the ring at most and the rest continues at offset 0. When
  // nothing wraps, the second count is 0.
  const std::size_t first = std::min(count, static_cast<std::size_t>(m_ringSize - m_writeIndex));
  words::RotateRightTo(bytes, first, feed::kRotation, &m_ring[m_writeIndex]);
  words::RotateRightTo(bytes + first, count - first, feed::kRotation, m_ring.data());
  m_writeIndex = static_cast<std::int32_t>((m_writeIndex + count) % m_ringSize);
}

std::size_t CFrameManager::PendingBytes() const {
  // Adding the ring size keeps the difference from going negative after a wrap: with size 10, read
  // index 8 and write index 3 give 5.
  return m_ringSize == 0 ? 0 : static_cast<std::size_t>((m_writeIndex - m_readIndex + m_ringSize) % m_ringSize);
}

// The ring holds one complete frame's worth: maybe garbage, maybe broken
// frames, and a 0 as its last byte. All of it is taken.
void CFrameManager::TakeFrames() {
  const std::size_t pending = PendingBytes();
  const std::uint8_t* bytes = &m_ring[m_readIndex];
  // The bytes wrap, so they are joined in m_unwrapped, as the frame cutter needs them in one
  // piece. If the write index has just returned to 0, the second copy is empty.
  if (m_readIndex > m_writeIndex) {
    const auto tail = static_cast<std::size_t>(m_ringSize - m_readIndex);
    std::memcpy(m_unwrapped.data(), &m_ring[m_readIndex], tail);
    std::memcpy(m_unwrapped.data() + tail, m_ring.data(), pending - tail);
    bytes = m_unwrapped.data();
  }
  // Empty from here on; starting again at 0 keeps the next frame unwrapped.
  m_readIndex = m_writeIndex = 0;
  m_completeFrames = 0;
  TakeFramesFrom(bytes, pending);
}

// The bytes end with their only 0, so a frame among them is the last piece.
// What comes before it is dropped: garbage and anything longer than a frame are
// counted, a frame cut short by the start of the next one is not.
void CFrameManager::TakeFramesFrom(const std::uint8_t* bytes, std::size_t size) {
  std::size_t i = 0;
  while (i < size) {
    const FramePiece piece = NextFramePiece({bytes + i, size - i});
    // The length limit also bounds the copies into m_frame and m_latest below.
    if (piece.kind == PieceKind::kGarbage || piece.length > kMaxFrame) {
      CountGarbage();
    } else if (piece.kind == PieceKind::kFrame) {
      std::memcpy(m_frame.data(), bytes + i, piece.length);
      // A second copy is needed because the checks and the decoding rewrite m_frame in place.
      std::memcpy(m_latest.data(), bytes + i, piece.length);
      m_frameLength = m_latestLength = static_cast<std::int32_t>(piece.length);
      m_latestIsPlainPage = false;
      HandleFrame();
      return;
    }
    i += piece.length;
  }
}

void CFrameManager::CountGarbage() {
  ++m_statistics.framesReceived;
  // Before synchronisation, garbage counts as a frame received but not as an error.
  if (m_synchronised) CountFormatError();
}

void CFrameManager::ProcessFrame(const std::uint8_t* frame, int length) {
  if (frame == nullptr || length < 1 || length > kMaxFrame) return;
  // A frame refused here leaves the statistics untouched, unlike one that CheckFrame rejects.
  if (frame[0] != kFrameStart || frame[length - 1] != kFrameEnd) return;
  words::RotateRightInto(frame, static_cast<std::size_t>(length), feed::kRotation, m_frame.data(), m_latest.data());
  m_frameLength = length;
  m_latestLength = length;
  m_latestIsPlainPage = false;
  HandleFrame();
}

void CFrameManager::HandleFrame() {
  const int letter = CheckFrame();
  // 0 stands for a rejected frame, one that is passed over, or a 'D' frame, which only sets the
  // substitution key. None of them reaches the decoder.
  if (letter == 0) return;
  std::span<std::uint8_t> frame(m_frame.data(), static_cast<std::size_t>(m_frameLength));
  if (m_decoder != nullptr) m_decoder(m_decoderContext, static_cast<std::uint8_t>(letter), frame, m_synchronised);
  if (letter == '4') {
    // Kept as decoded; turned into its scrambled equivalent when asked for.
    std::memcpy(m_pageFrame.data(), m_frame.data(), static_cast<std::size_t>(m_frameLength));
    m_latestIsPlainPage = true;
  }
}

int CFrameManager::CheckFrame() {
  ++m_statistics.framesReceived;
  // The length test comes first because later steps read fixed offsets, up to frame[18] for '0'
  // and '1'. Substitution is undone before the check is compared, as the check covers the restored
  // bytes.
  if (RefuseShortFrame() || !RunSubstitutionStage()) return 0;
  return IsScrambledType(m_frame[1]) ? CheckScrambled() : CheckPlain();
}

bool CFrameManager::RefuseShortFrame() {
  // A one-byte frame has no type to look at and is held to this plain minimum.
  int minimum = kMinPlainFrame;
  if (m_frameLength >= 2) {
    const std::uint8_t type = m_frame[1];
    if (IsScrambledType(type)) {
      minimum = kMinScrambledFrame;
    } else if (type == 'D') {
      minimum = kMinSubstitutionKeyFrame;
    } else if (type == '0' || type == '1') {
      minimum = kMinKeyFrame;
    }
  }
  if (m_frameLength >= minimum) return false;
  CountFormatError();
  return true;
}

bool CFrameManager::RunSubstitutionStage() {
  const std::uint8_t type = m_frame[1];
  if (IsScrambledType(type)) {
    if (m_keyIndex < 0) return true;
    // Both sides have to name an area before a mismatch counts. The frame is then passed over
    // without counting an error.
    if (m_areaCode != feed::kAnyArea && m_keyArea != feed::kAnyArea && m_areaCode != m_keyArea) return false;
    ApplyVariant(std::span(m_frame.data(), static_cast<std::size_t>(m_frameLength)), m_keyIndex % feed::kVariantCount,
                 m_keyArea, SubstitutionDirection::kRead, *m_tables);
    return true;
  }
  // A '1' frame ends substitution and still goes on to CheckPlain, which takes other keys from it.
  if (type == '1') {
    m_keyIndex = -1;
    m_keyArea = feed::kAnyArea;
  } else if (type == 'D') {
    // A 'D' frame does all its work here, and returning false ends its handling. An index of
    // kKeyIndexOff or more turns substitution off.
    const SubstitutionKey key = ReadSubstitutionKey(std::span(m_frame.data(), static_cast<std::size_t>(m_frameLength)));
    m_keyIndex = key.index >= feed::kKeyIndexOff ? -1 : key.index;
    m_keyArea = key.area;
    return false;
  }
  return true;
}

int CFrameManager::CheckScrambled() {
  const int length = m_frameLength;
  std::span<std::uint8_t> frame(m_frame.data(), static_cast<std::size_t>(length));
  // Compared before SwapTypeBits and TypeLetter, because the check covers the type byte that they
  // change.
  if (frame[length - 2] != ComputeScrambledCheck(frame)) {
    CountChecksumError();
    return 0;
  }
  const std::uint8_t keyByte = frame[length - 3];
  // The top three bits are the method and the low five the key: 0x65 gives method 3 and key 5.
  const int method = keyByte >> 5;
  const auto key = static_cast<std::uint8_t>(keyByte & 0x1F);
  SwapTypeBits(frame, SwapPosition(frame[length - 2], method, length));
  const std::uint8_t letter = TypeLetter(frame[1], method, key);
  frame[1] = letter;

  const feed::LetterInfo info = feed::LetterTable()[letter];
  // Letters that are not scrambled, or that come too early before synchronisation, are dropped
  // without counting an error.
  if (info.encoded == feed::kNotScrambled || (!m_synchronised && !info.beforeSync)) return 0;
  const int encoded = info.encoded == feed::kEncodeAll ? length - 5 : info.encoded;
  // Start, type, key byte, check and final 0 take 5 bytes, so a letter with 10 encoded bytes needs
  // a frame of at least 15.
  if (length < encoded + 5) {
    CountFormatError();
    return 0;
  }
  DecodeBytes(frame.subspan(2, static_cast<std::size_t>(encoded)), method, key);
  return letter;
}

int CFrameManager::CheckPlain() {
  const int length = m_frameLength;
  std::uint8_t* frame = m_frame.data();
  if (frame[2] != kStx || frame[length - 4] != kEtx) {
    CountFormatError();
    return 0;
  }
  const std::uint8_t letter = frame[1];
  switch (letter) {
    case '0':
    case '1':
      m_selectorKey = frame[13];
      // The high half comes from offset 16 and the low half from offset 18: 0x3A and 0x5C give
      // 0x3C.
      m_secondKey = static_cast<std::uint8_t>((frame[18] & 0x0F) | (frame[16] & 0xF0));
      break;
    case '4': {
      if (!m_synchronised) return 0;
      const std::uint8_t addend = feed::PageAddend(m_selectorKey);
      // An addend of 0 means that the selector key in force gives no way to decode the page.
      if (addend == 0) {
        CountChecksumError();
        return 0;
      }
      // Start, type, STX, ETX, two checks and the final 0 make up the 7 bytes left alone. This has
      // to precede ComputePlainChecks, since the checks cover the decoded payload.
      words::AddTo(frame + 3, static_cast<std::size_t>(length - 7), addend);
      break;
    }
    case 'A':
    case 'B':
    case 'C':
      break;
    default:
      return 0;
  }
  const PlainChecks checks = ComputePlainChecks(std::span(m_frame.data(), static_cast<std::size_t>(length)));
  if (frame[length - 3] != checks.sum || frame[length - 2] != checks.xorValue) {
    if (m_synchronised) CountChecksumError();
    return 0;
  }
  return letter;
}

void CFrameManager::CountFormatError() {
  ++m_statistics.errors;
  ++m_statistics.formatErrors;
}

void CFrameManager::CountChecksumError() {
  ++m_statistics.errors;
  ++m_statistics.checksumErrors;
}

// The copy kept of a plain page frame is the scrambled "h" frame that says
// the same: the payload with "FX" written "F0", packed after the id, the item
// mark and the row byte.
void CFrameManager::RebuildLatestFromPageFrame() {
  constexpr int kPackFrom = 8;
  // Cleared first, so the rebuild is tried once per page frame, even when ScrambleFrame refuses
  // it.
  m_latestIsPlainPage = false;
  const int payloadLength = m_latestLength - 7;  // the page frame was the last taken
  std::array<std::uint8_t, kMaxFrame> copy;
  copy[0] = kFrameStart;
  copy[1] = 'h';
  std::memcpy(&copy[2], &m_pageFrame[3], static_cast<std::size_t>(payloadLength));
  if (payloadLength >= 2 && copy[2] == 'F' && copy[3] == 'X') copy[3] = '0';
  // The new frame has 5 bytes around the payload where the plain one has 7, so it fits in copy: a
  // 100-byte page frame has 93 payload bytes and gives at most 98.
  int length = 2 + payloadLength;
  if (length > kPackFrom) {
    length = kPackFrom + PackRuns(std::span(&copy[kPackFrom], static_cast<std::size_t>(length - kPackFrom)));
  }
  // These two bytes fill the places of the key byte and the check, so the frame has its full
  // length when it is scrambled.
  copy[length++] = '@';
  copy[length++] = ' ';
  copy[length++] = kFrameEnd;
  std::span<std::uint8_t> frame(copy.data(), static_cast<std::size_t>(length));
  // A payload byte the addend turned into 0 or 255 cannot be carried; the
  // plain frame then stays the latest.
  if (!ScrambleFrame(frame, length - 5, m_random)) return;
  std::memcpy(m_latest.data(), copy.data(), static_cast<std::size_t>(length));
  m_latestLength = length;
}

QZFrameStatistics CFrameManager::Statistics() const {
  QZFrameStatistics statistics = m_statistics;
  // Set on the returned copy, so these two values describe the ring at the moment of the call.
  statistics.ringSize = static_cast<std::uint32_t>(m_ringSize);
  statistics.pendingBytes = static_cast<std::uint32_t>(PendingBytes());
  return statistics;
}

void CFrameManager::ResetStatistics() {
  // Only the counters go back to 0; keys, synchronisation and pending bytes stay, so reception
  // carries on.
  m_statistics.framesReceived = 0;
  m_statistics.errors = 0;
  m_statistics.unknownType = 0;
  m_statistics.checksumErrors = 0;
  m_statistics.formatErrors = 0;
}

// The caller's buffer has to hold the whole frame, up to kMaxFrame bytes, as no size is passed in.
int CFrameManager::LatestFrame(std::uint8_t* buffer) {
  if (buffer == nullptr || m_latestLength == 0) return 0;
  // Done before the copy loop because it can change both m_latest and m_latestLength.
  if (m_latestIsPlainPage) RebuildLatestFromPageFrame();
  // m_latest holds bytes with the rotation undone, so they are rotated back to wire form here.
  for (int i = 0; i < m_latestLength; ++i) buffer[i] = RotateLeft(m_latest[i], feed::kRotation);
  return m_latestLength;
}
