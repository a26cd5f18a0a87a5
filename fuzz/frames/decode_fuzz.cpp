// The message parsers on frames as intake leaves them: byte 0 picks the
// text mode and the synchronisation, byte 1 is the type letter, the rest the
// frame from offset 2 on. Every record is read whole, so that a field
// outside its record shows under the sanitizers.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "corlette/message_decoder.h"

namespace {

int ReadRecord(int type, void* record, void*) {
  static const std::size_t kSizes[] = {
      sizeof(tagQZIFieldUpdate), sizeof(tagQZIBarRec),   sizeof(tagQZIPeriodDate), sizeof(tagQZIBulletin),
      sizeof(tagQZIPageText),    sizeof(tagQZIQuoteDef), sizeof(tagQZICodePair),   sizeof(tagQZIPageDef),
      sizeof(tagQZICodePair),    sizeof(tagQZIExtCode),  sizeof(tagQZINamedCode),  sizeof(tagQZINamedCode3),
      sizeof(tagQZINamedCode),   4,                      3,                        4,
      sizeof(tagQZIStatusAll),   sizeof(tagQZIStatusItem), sizeof(tagQZIStatusItem), sizeof(tagQZIStatusItem),
      0,                         4,                      sizeof(tagQZIAreaText),   sizeof(tagQZIAreaText),
      sizeof(tagQZIAreaText),    sizeof(tagQZIBlankPages), sizeof(tagQZICodeText), sizeof(tagQZISnapshot),
      sizeof(tagQZITickBlock),
  };
  if (type < 0 || type > FU_TICKHISTORY || kSizes[type] == 0) __builtin_trap();
  std::vector<unsigned char> copy(kSizes[type]);
  std::memcpy(copy.data(), record, copy.size());
  if (type == FU_TICKHISTORY) {
    const auto* block = static_cast<const tagQZITickBlock*>(record);
    if (block->count < 0 || block->count > corlette::kMaxTicksPerBlock) __builtin_trap();
    std::vector<Stru_TickRec> ticks(block->ticks, block->ticks + block->count);
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 510) return 0;
  static corlette::MessageDecoder decoder;
  decoder.SetCallback(&ReadRecord, nullptr);
  decoder.SetTextMode(data[0] % 3);
  bool synchronised = (data[0] & 4) != 0;
  decoder.SetServerTime((data[0] & 8) != 0 ? 1705282200 : 0);
  // Laid out as intake leaves a frame of the letter's kind: 255, the letter,
  // then STX, the rest, ETX, SUM, XOR and 0, or the rest, KEY, CHK and 0.
  const std::uint8_t letter = data[1];
  const bool plain = letter == '0' || letter == '1' || letter == '4' || letter == 'A' || letter == 'B' || letter == 'C';
  std::vector<std::uint8_t> frame = {0xFF, letter};
  if (plain) frame.push_back(0x02);
  frame.insert(frame.end(), data + 2, data + size);
  if (plain) frame.push_back(0x03);
  frame.insert(frame.end(), {' ', ' ', 0x00});
  decoder.Decode(letter, frame, synchronised);
  return 0;
}
