#pragma once

// The feed server's side of the frames: every kind the terminal takes in,
// written as the server writes it, so that intake undoes exactly what this
// does. The writer follows the state it announces, as the reader does: the
// selector of its last "0"/"1" frame decides the "4" addend, and a "D" frame
// switches substitution of later scrambled frames on until a "1" frame.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/export.h"
#include "platform/msvc_random.h"

namespace corlette {

using Frame = std::vector<std::uint8_t>;

class QZ_EXPORT FrameWriter {
 public:
  explicit FrameWriter(std::uint32_t seed = 1);

  // Every writer returns the frame in frame form (not rotated), 255 first and
  // 0 last, or an empty frame when it cannot be written: a payload that would
  // put a 0 or 255 inside, a frame over 512 bytes, an unknown letter.

  // Any plain letter with its payload as it stands ("A", "B", "C", or a
  // letter the reader drops).
  Frame Plain(std::uint8_t letter, std::span<const std::uint8_t> payload);
  Frame Plain(std::uint8_t letter, std::string_view payload);

  // Key frame "0" or "1" (24 bytes): `text` is 10 characters (for "1" the
  // server time YYMMDDhhmm), then the selector and the second key byte.
  Frame KeyFrame(std::uint8_t letter, std::string_view text, std::uint8_t selector, std::uint8_t secondKey);

  // Plain "4" with page rows, sent with the addend of the current selector;
  // empty while the selector is neither "a" nor "b".
  Frame PageRows(std::span<const std::uint8_t> payload);
  Frame PageRows(std::string_view payload);

  // Key frame "D": key index 0 to 127 (64 or more: substitution off), area
  // 0 to 7; the other payload bits are drawn.
  Frame SubstitutionKey(int keyIndex, int area);

  // A scrambled frame of a letter of the scrambled set: method and key drawn
  // as the terminal's own scrambler draws them, or given (method 0 to 7, key
  // 0 to 31). Substituted after the check byte and the swap when a "D" frame
  // has switched substitution on.
  Frame Scrambled(std::uint8_t letter, std::span<const std::uint8_t> payload);
  Frame Scrambled(std::uint8_t letter, std::string_view payload);
  Frame Scrambled(std::uint8_t letter, std::span<const std::uint8_t> payload, int method, int key);

  // Wire form: every byte rotated left.
  static Frame ToWire(Frame frame);

  std::uint8_t Selector() const { return m_selector; }
  int KeyIndex() const { return m_keyIndex; }
  int KeyArea() const { return m_keyArea; }
  platform::MsvcRandom& Random() { return m_random; }

 private:
  Frame ScrambledFrame(std::uint8_t letter, std::span<const std::uint8_t> payload, int method, int key);
  void Substitute(Frame& frame) const;
  std::uint8_t DrawInnerByte();

  platform::MsvcRandom m_random;
  std::uint8_t m_selector = 0;
  int m_keyIndex = -1;
  int m_keyArea = 7;
};

}  // namespace corlette
