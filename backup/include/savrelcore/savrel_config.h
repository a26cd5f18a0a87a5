#pragma once

#include <string>
#include <vector>

namespace platform {
class ProfileDocument;
}

namespace savrel {

inline constexpr const char* kConfigFileName = "Config.ini";

// What the tool backs up, read once at start from "Config.ini" beside it.
struct SavrelConfig {
  std::string appName;              // the terminal's display name
  std::string mainProgram;          // the terminal's program file name
  std::vector<std::string> files;   // as configured, relative to the main folder
  std::string notes;                // shown in the dialog

  // The main program's name up to its last ".".
  std::string MainProgramStem() const;
  // The lower-cased stem followed by ".bkf".
  std::string DefaultArchiveName() const;
};

SavrelConfig LoadConfig(const platform::ProfileDocument& profile);

// The part of a path after its last "\" or "/".
std::string BaseName(const std::string& path);
// A configured name as a path inside the main folder ("\" becomes "/").
std::string ConfiguredPath(const std::string& mainFolder, const std::string& name);
// A configured name must stay inside the main folder: not empty, not rooted,
// no ".." step.
bool IsSafeRelativeName(const std::string& name);

}  // namespace savrel
