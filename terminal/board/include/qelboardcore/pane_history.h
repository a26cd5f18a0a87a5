#pragma once

// The symbols a pane showed: entries of code, sub-mode and mode ("000501"),
// at most 40, the oldest dropped first.

#include <deque>
#include <string>

#include "platform/export.h"

namespace qel {

class QZ_EXPORT CPaneHistory {
 public:
  static constexpr int kCapacity = 40;

  struct Entry {
    char code[5]{};
    int subMode = 0;
    int mode = 0;
  };

  // Appended at the end (later entries stay); the position becomes the last.
  void Add(const char* code, int subMode, int mode);
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  int GetPosition() const { return m_position; }
  void SetPosition(int position) { m_position = position; }
  const std::string& GetAt(int index) const { return m_entries.at(index); }
  // The entry at the position; false outside the list or for an entry that is
  // not 4 characters and two digits.
  bool Current(Entry* entry) const;

 private:
  std::deque<std::string> m_entries;
  int m_position = -1;
};

// Set (to 2) while a transient page is on screen, so that one Backward
// returns to the current entry; cleared by Forward and Backward in any pane.
// The frame that set it is remembered: only it acts on the flag.
QZ_EXPORT int GetBackStepFlag(const void* frame);
QZ_EXPORT void SetBackStepFlag(const void* frame);
QZ_EXPORT void ClearBackStepFlag();

}  // namespace qel
