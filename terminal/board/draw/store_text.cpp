/*
 * Cuts a byte string at its first NUL and decodes the rest through the shared codec, asking for
 * the active language's text mode at each call.
 */
#include "qelboarddraw/store_text.h"

#include "platform/string_table.h"
#include "platform/text_codec.h"

int StoreTextMode() {
  return platform::ActiveLanguage() == platform::Language::SimplifiedChinese ? platform::kTextModeGb2312
                                                                              : platform::kTextModeBig5;
}

std::string StoreTextToUtf8(std::string_view bytes) {
  if (const std::size_t end = bytes.find('\0'); end != std::string_view::npos) bytes = bytes.substr(0, end);
  return platform::TextCodec::Instance().ToUtf8(StoreTextMode(), bytes);
}
