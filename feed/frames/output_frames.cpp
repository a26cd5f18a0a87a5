/*
 * Builds the frames that go out: a request for one area, or page rows packed into as many frames
 * as they need. Both are laid out in plain bytes first and changed for the wire last. Page frames
 * are also scrambled with the caller's random generator before that step. Each builder returns the
 * number of bytes written, or 0 when it refuses.
 */
#include "corlette/output_frames.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "corlette/feed_constants.h"
#include "corlette/frame_bytes.h"
#include "corlette/scrambler.h"

namespace corlette {
namespace {

// Areas 0 and 3 share a letter and differ only in the rotation.
constexpr std::uint8_t kAreaLetters[4] = {'A', 'B', 'C', 'A'};
constexpr int kPageFrameHead = 6;      // FF "h" and the page id
constexpr int kPageFrameBudget = 502;  // a row is added while length + 87 fits in this
constexpr int kRowReserve = 87;

bool AreaIsRotated(int area) { return area == 1 || area == 3; }

}  // namespace

// Packs in place, which works because no run is written longer than it was read, so out never
// passes i. "AAAAB" becomes 0E 41 24 42, where 24 is 32 + 4.
int PackRuns(std::span<std::uint8_t> text) {
  const std::size_t size = text.size();
  // A run mark in the text would be unpacked as the start of a run, so it counts as a blank, also
  // when runs are measured.
  auto plain = [&](std::size_t i) -> std::uint8_t { return text[i] == kRunMark ? ' ' : text[i]; };
  std::size_t out = 0;
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t c = plain(i);
    std::size_t run = 1;
    while (i + run < size && run < kMaxRun && plain(i + run) == c) ++run;
    // A packed run takes three bytes, so two equal bytes are cheaper left plain.
    if (run >= 3) {
      text[out++] = kRunMark;
      text[out++] = c;
      text[out++] = static_cast<std::uint8_t>(32 + run);
    } else {
      text[out++] = c;
      if (run == 2) text[out++] = c;
    }
    i += run;
  }
  return static_cast<int>(out);
}

// The caller must give `out` room for the data and 7 bytes more.
int PrepareOutputFrame(int area, std::span<const std::uint8_t> data, std::uint8_t* out) {
  if (area < 0 || area > 3 || data.size() > kMaxRequestData || out == nullptr) return 0;
  const int n = static_cast<int>(data.size());
  const int length = n + 7;
  out[0] = kFrameStart;
  out[1] = kAreaLetters[area];
  out[2] = kStx;
  if (n > 0) std::memcpy(out + 3, data.data(), data.size());
  out[n + 3] = kEtx;
  std::span<std::uint8_t> frame(out, static_cast<std::size_t>(length));
  const PlainChecks checks = ComputePlainChecks(frame);
  out[n + 4] = checks.sum;
  out[n + 5] = checks.xorValue;
  out[n + 6] = kFrameEnd;
  // The checks are taken over the plain bytes, so this must follow them.
  if (AreaIsRotated(area)) ToWire(frame);
  return length;
}

int ComposePageFrame(const char* pageId, const char* rows, int firstRow, int rowCount, std::uint8_t* out,
                     int outSize, platform::MsvcRandom& random) {
  // The last test subtracts, because firstRow + rowCount could overflow for a huge count.
  if (pageId == nullptr || rows == nullptr || out == nullptr || rowCount < 1 || firstRow < 0 ||
      firstRow > kMaxPageRow || rowCount - 1 > kMaxPageRow - firstRow) {
    return 0;
  }
  // Built aside, so that a refusal leaves `out` as it was.
  std::vector<std::uint8_t> frames;
  int row = 0;
  std::array<std::uint8_t, kMaxFrame> frame;
  while (row < rowCount) {
    frame[0] = kFrameStart;
    frame[1] = 'h';
    std::memcpy(&frame[2], pageId, 4);
    int length = kPageFrameHead;
    while (row < rowCount && length + kRowReserve <= kPageFrameBudget) {
      frame[length++] = kItemMark;
      // The row number is a single byte counted from '0': row 12 is sent as 3C.
      frame[length++] = static_cast<std::uint8_t>('0' + firstRow + row);
      frame[length++] = '0';
      const char* text = rows + static_cast<std::ptrdiff_t>(row) * kPageRowWidth;
      const auto textLength = static_cast<std::size_t>(std::find(text, text + kPageRowWidth, '\0') - text);
      std::memcpy(&frame[length], text, textLength);
      length += PackRuns(std::span(&frame[length], textLength));
      ++row;
    }
    frame[length++] = '@';
    frame[length++] = ' ';
    frame[length++] = kFrameEnd;
    std::span<std::uint8_t> whole(frame.data(), static_cast<std::size_t>(length));
    // One failure drops the frames already built too, so the caller never gets part of a page.
    if (!ScrambleFrame(whole, length - 5, random)) return 0;
    ToWire(whole);
    frames.insert(frames.end(), whole.begin(), whole.end());
  }
  // A negative outSize counts as no room.
  if (frames.size() > static_cast<std::size_t>(std::max(outSize, 0))) return 0;
  std::memcpy(out, frames.data(), frames.size());
  return static_cast<int>(frames.size());
}

}  // namespace corlette
