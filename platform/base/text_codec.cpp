#include "platform/text_codec.h"

#include <iconv.h>

#include <array>
#include <cerrno>

namespace platform {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

const char* EncodingOf(int textMode) {
  switch (textMode) {
    case kTextModeBig5: return "BIG5-HKSCS";
    case kTextModeGb2312: return "GB2312";
    default: return "ASCII";
  }
}

int SlotOf(int textMode) { return textMode == kTextModeBig5 ? 0 : textMode == kTextModeGb2312 ? 1 : 2; }

// Conversion descriptors are not shared between threads; each thread opens
// its own once and keeps it.
class Converters {
 public:
  ~Converters() {
    for (auto& row : m_cd)
      for (iconv_t cd : row)
        if (cd != kNone) iconv_close(cd);
  }
  // direction 0 decodes to UTF-8, 1 encodes from it; reset before use.
  iconv_t Get(int textMode, int direction) {
    iconv_t& cd = m_cd[SlotOf(textMode)][direction];
    if (cd == kNone) {
      cd = direction == 0 ? iconv_open("UTF-8", EncodingOf(textMode)) : iconv_open(EncodingOf(textMode), "UTF-8");
    } else {
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return cd;
  }

 private:
  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
  std::array<std::array<iconv_t, 2>, 3> m_cd{{{kNone, kNone}, {kNone, kNone}, {kNone, kNone}}};
};

Converters& ThreadConverters() {
  thread_local Converters converters;
  return converters;
}

// Converts all of `in` into `out` and lets out what a stateful encoding
// still holds; false at the first byte it cannot convert (`in` then starts
// there).
bool Convert(iconv_t cd, std::string_view& in, std::string& out) {
  char buffer[512];
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  bool flushing = false;
  for (;;) {
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t done = flushing ? iconv(cd, nullptr, nullptr, &dst, &room) : iconv(cd, &src, &left, &dst, &room);
    const int error = done == static_cast<std::size_t>(-1) ? errno : 0;
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (!flushing) in = std::string_view(src, left);
    if (error == E2BIG) continue;
    if (error != 0) return false;
    if (flushing) return true;
    flushing = true;
  }
}

}  // namespace

const TextCodec& TextCodec::Instance() {
  static const TextCodec codec;
  return codec;
}

bool TextCodec::IsLeadByte(int textMode, unsigned char byte) {
  if (textMode == kTextModeBig5) return byte >= 0x81 && byte <= 0xFE;
  if (textMode == kTextModeGb2312) return byte >= 0xA1 && byte <= 0xFE;
  return false;
}

bool TextCodec::IsTrailByte(int textMode, unsigned char byte) {
  if (textMode == kTextModeBig5) return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xFE);
  if (textMode == kTextModeGb2312) return byte >= 0xA1 && byte <= 0xFE;
  return false;
}

bool TextCodec::IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (bytes.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

std::string TextCodec::ToUtf8(int textMode, std::string_view bytes) const {
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  iconv_t cd = ThreadConverters().Get(textMode, 0);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (unsigned char c : bytes)
      if (c < 0x80) out += static_cast<char>(c);
      else out += kReplacement;
    return out;
  }
  while (!bytes.empty()) {
    if (Convert(cd, bytes, out)) break;
    // A pair it cannot read (or one cut at the end) becomes one replacement
    // character; a lead byte before a byte that cannot follow it goes alone.
    out += kReplacement;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const bool pair = bytes.size() > 1 && IsLeadByte(textMode, lead) &&
                      IsTrailByte(textMode, static_cast<unsigned char>(bytes[1]));
    bytes.remove_prefix(pair ? 2 : 1);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

std::optional<std::string> TextCodec::FromUtf8(int textMode, std::string_view utf8) const {
  iconv_t cd = ThreadConverters().Get(textMode, 1);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  out.reserve(utf8.size());
  if (!Convert(cd, utf8, out)) return std::nullopt;
  return out;
}

}  // namespace platform
