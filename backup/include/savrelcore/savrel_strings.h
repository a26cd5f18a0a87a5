#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace savrel {

// The tool's string resources.
enum StringId : std::uint32_t {
  IDS_ABOUTBOX = 101,
  IDS_INVALID_PATH = 102,
  IDS_RESTORE_SUCCESS = 104,
  IDS_BACKUP_SUCCESS = 105,
  IDS_BACKUP_FAIL = 110,
  IDS_RESTORE_FAIL = 111,
  IDS_TITLE = 112,
  IDS_NO_MAIN_PROGRAM = 113,
  IDS_FILE_MISSING = 114,
  IDS_ARCHIVE_MISSING = 115,
  IDS_NO_FILE_NAME = 116,
  IDS_BAD_FILE_NAME = 117,
  IDS_DRIVE_NOT_READY = 118,
  IDS_CREATE_FOLDER = 119,
  IDS_CAPTION_BACKUP = 120,
  IDS_CAPTION_RESTORE = 121,
  IDS_RUNNING = 122,
  IDS_CAPTION_ERROR = 123,
  // Texts of the failures the tool now reports instead of carrying on.
  IDS_UNSAFE_NAME = 124,
  IDS_NAME_MISMATCH = 125,
  IDS_TOO_MANY_ENTRIES = 126,
  IDS_ARCHIVE_DAMAGED = 127,
  IDS_BACKUP_NOT_WRITTEN = 128,
  IDS_FILE_NOT_RESTORED = 129,
  IDS_ARCHIVE_TOO_LARGE = 130,
  // What the start looked for when the main program is missing, and what a
  // failed backup left.
  IDS_MAIN_PROGRAM_LOOKED_FOR = 131,
  IDS_NO_CONFIG_FILE = 132,
  IDS_NO_MAIN_PROGRAM_NAMED = 133,
  IDS_PREVIOUS_KEPT = 134,
  // Control captions.
  IDS_CANCEL = 140,
  IDS_BROWSE_FILTER = 141,
  IDS_VERSION = 142,
  IDS_OK = 143,
};

// Adds the tool's strings to the program's string table (once).
void AddSavrelStrings();
std::string LoadText(std::uint32_t id);

// `text` with each "%s" or "%d" replaced by the next argument, in order.
std::string FormatText(const std::string& text, const std::vector<std::string>& args);

// The fixed English text of the system error met while making a folder, and
// whether it is one of those shown with the caption "Error" and an error
// icon. Error 0 has no text.
struct SystemErrorMessage {
  std::uint32_t code;  // the system's error number
  std::string text;
  bool errorCaption;
};
SystemErrorMessage SystemErrorFromErrno(int error);

}  // namespace savrel
