#pragma once

// A program's version block: its translations (language, code page) under
// "\VarFileInfo\Translation" and its texts under
// "\StringFileInfo\<language><code page>\<name>", both four hexadecimal
// digits, as the platform's version queries name them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/export.h"

namespace platform {

struct VersionTranslation {
  std::uint16_t language;
  std::uint16_t codePage;
};

class QZ_EXPORT VersionBlock {
 public:
  void AddTranslation(VersionTranslation translation) { m_translations.push_back(translation); }
  // A text of the translation, by name ("FileVersion").
  void SetText(VersionTranslation translation, std::string_view name, std::string value);

  const std::vector<VersionTranslation>& Translations() const { return m_translations; }
  // The text at a full path, "\StringFileInfo\040904E4\FileVersion"; nothing when missing.
  std::optional<std::string> QueryText(std::string_view path) const;

  // "\StringFileInfo\%04hX%04hX" of the translation.
  static std::string StringTablePath(VersionTranslation translation);

 private:
  std::vector<VersionTranslation> m_translations;
  std::map<std::string, std::string, std::less<>> m_texts;
};

// The running program's block; empty until the program sets it.
QZ_EXPORT const VersionBlock& GetProgramVersionBlock();
QZ_EXPORT void SetProgramVersionBlock(VersionBlock block);

// The program's "FileVersion" by the first translation; empty when the block
// has none or lacks the text.
QZ_EXPORT std::string GetProgramFileVersion();

}  // namespace platform
