/*
 * Fills a version block with the file version and product name under one translation and hands it
 * to the platform layer.
 */
#include "qelres/version.h"

#include "platform/version_block.h"

namespace qelres {

void RegisterProgramVersion() {
  // Language 0x0409 is US English, and 0x04E4 is code page 1252.
  constexpr platform::VersionTranslation kEnglish{0x0409, 0x04E4};
  platform::VersionBlock block;
  block.AddTranslation(kEnglish);
  block.SetText(kEnglish, "FileVersion", QEL_FILE_VERSION);
  block.SetText(kEnglish, "ProductName", "Velmont Tickora");
  platform::SetProgramVersionBlock(std::move(block));
}

}  // namespace qelres
