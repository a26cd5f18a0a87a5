// Looking up, formatting and showing message texts.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "cormist/da32.h"
#include "internal.h"
#include "platform/message_box.h"

namespace cormist {
namespace {

// Cuts `text` to fit `bytes` with its terminating zero, never inside a
// multi-byte character.
void CopyBounded(const std::string& text, char* buffer, std::size_t bytes) {
  // One byte is kept for the terminating zero, so `bytes` must be at least 1; a buffer of 256
  // takes at most 255 bytes of text.
  std::size_t length = std::min(text.size(), bytes - 1);
  // The byte at `length` is the first one cut off. While it is a continuation byte (10xxxxxx) the
  // cut would split a character, so the cut moves back to the lead byte and drops that character
  // whole.
  if (length < text.size()) {
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

std::string Bounded(const std::string& text) {
  char buffer[kDa32MessageBytes];
  CopyBounded(text, buffer, sizeof buffer);
  return buffer;
}

// The arguments must match the placeholders of the text found. Formatting goes into a buffer four
// times the final size, so vsnprintf's own cut, which may split a character, lies beyond the one
// Bounded makes at a character boundary.
std::string FormatMessage(Da32Module module, std::uint32_t id, std::va_list args) {
  std::string format = Bounded(LookUpText(module, id));
  char buffer[kDa32MessageBytes * 4];
  std::vsnprintf(buffer, sizeof buffer, format.c_str(), args);
  return Bounded(buffer);
}

}  // namespace

// The first module with a non-empty string wins, so an empty text counts as missing. Without a
// module the program's own table is asked first and can replace a shared text.
std::string LookUpText(Da32Module module, std::uint32_t id, bool* found) {
  const platform::ResourceModule* order[] = {
      module ? module : &platform::ProgramModule(),
      Module(),
      platform::CurrentResourceModule(),
  };
  for (const platform::ResourceModule* candidate : order) {
    std::string text = candidate->LoadString(id);
    if (!text.empty()) {
      if (found) *found = true;
      return text;
    }
  }
  if (found) *found = false;
  return Module()->LoadString(DA32_ERR_LOAD_STRING);
}

}  // namespace cormist

extern "C" {

// `buffer` must hold kDa32MessageBytes, or be null just to ask whether the id has a text. On 0 it
// still receives the fallback text.
int da32GetString(std::uint32_t id, char* buffer) {
  bool found = false;
  std::string text = cormist::LookUpText(cormist::ModuleForId(id), id, &found);
  if (buffer) cormist::CopyBounded(text, buffer, kDa32MessageBytes);
  return found ? 1 : 0;
}

int da32ShowErrMessage() {
  Da32ErrInfo shown = cormist::ShownRecord();
  // A record without a code, as after a reset, shows the internal error text.
  std::uint32_t id = shown.code ? shown.code : static_cast<std::uint32_t>(DA32_ERR_INTERNAL);
  return platform::ShowMessageBox(cormist::Bounded(cormist::LookUpText(shown.module, id)), platform::MB_OK);
}

int da32ShowMessage(std::uint32_t messageId, unsigned style, ...) {
  std::va_list args;
  va_start(args, style);
  std::string text = cormist::FormatMessage(nullptr, messageId, args);
  va_end(args);
  return platform::ShowMessageBox(text, style);
}

int da32ShowDllMessage(Da32Module module, std::uint32_t messageId, unsigned style, ...) {
  std::va_list args;
  va_start(args, style);
  std::string text = cormist::FormatMessage(module, messageId, args);
  va_end(args);
  return platform::ShowMessageBox(text, style);
}

// The text is no format here: percent signs stay as they are, and nothing is cut.
int da32ShowMessageStr(const char* text, unsigned style) {
  return platform::ShowMessageBox(text ? text : "", style);
}

}  // extern "C"
