/*
 * Stores version texts in a map under their full path and serves the program's file version from
 * one process-wide block. SetText and GetProgramFileVersion both build the path with
 * StringTablePath, so the two agree on the key.
 */
#include "platform/version_block.h"

#include <cstdio>

namespace platform {

namespace {
VersionBlock& ProgramBlock() {
  static VersionBlock block;
  return block;
}
}  // namespace

std::string VersionBlock::StringTablePath(VersionTranslation translation) {
  char path[40];
  // Language 0x0409 with code page 0x04B0 gives \StringFileInfo\040904B0, 24 characters plus the
  // terminator.
  std::snprintf(path, sizeof path, "\\StringFileInfo\\%04hX%04hX", translation.language, translation.codePage);
  return path;
}

void VersionBlock::SetText(VersionTranslation translation, std::string_view name, std::string value) {
  m_texts[StringTablePath(translation) + "\\" + std::string(name)] = std::move(value);
}

std::optional<std::string> VersionBlock::QueryText(std::string_view path) const {
  auto it = m_texts.find(path);
  if (it == m_texts.end()) return std::nullopt;
  return it->second;
}

const VersionBlock& GetProgramVersionBlock() { return ProgramBlock(); }
void SetProgramVersionBlock(VersionBlock block) { ProgramBlock() = std::move(block); }

std::string GetProgramFileVersion() {
  const VersionBlock& block = GetProgramVersionBlock();
  // Only the first translation is consulted; without one, or without its FileVersion text, the
  // result is empty.
  if (block.Translations().empty()) return {};
  const std::string path = VersionBlock::StringTablePath(block.Translations().front()) + "\\FileVersion";
  return block.QueryText(path).value_or(std::string());
}

}  // namespace platform
