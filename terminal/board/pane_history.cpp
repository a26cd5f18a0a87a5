/*
 * Keeps a pane's symbol history as short text entries, oldest first, along with one back-step flag
 * for the whole program. Add packs code, sub mode and mode into an entry and moves the position to
 * it; Current unpacks the entry at the position.
 */
#include "qelboardcore/pane_history.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace qel {

void CPaneHistory::Add(const char* code, int subMode, int mode) {
  char entry[16];
  // Code "0005" with sub mode 1 and mode 2 gives "000512". A three-character code with the same
  // numbers gives five characters, which Current refuses.
  std::snprintf(entry, sizeof entry, "%.*s%d%d", 4, code ? code : "", subMode, mode);
  m_entries.emplace_back(entry);
  while (m_entries.size() > static_cast<std::size_t>(kCapacity)) m_entries.pop_front();
  m_position = GetCount() - 1;
}

bool CPaneHistory::Current(Entry* entry) const {
  if (m_position < 0 || m_position >= GetCount()) return false;
  const std::string& text = m_entries[m_position];
  if (text.size() != 6 || !std::isdigit(static_cast<unsigned char>(text[4])) ||
      !std::isdigit(static_cast<unsigned char>(text[5])))
    return false;
  std::memcpy(entry->code, text.data(), 4);
  entry->code[4] = '\0';
  entry->subMode = text[4] - '0';
  entry->mode = text[5] - '0';
  return true;
}

namespace {
int g_backStep = 0;
const void* g_backStepFrame = nullptr;
}  // namespace

// A frame other than the one that set the flag reads 0.
int GetBackStepFlag(const void* frame) { return frame && frame == g_backStepFrame ? g_backStep : 0; }

void SetBackStepFlag(const void* frame) {
  g_backStep = 2;
  g_backStepFrame = frame;
}

void ClearBackStepFlag() {
  g_backStep = 0;
  g_backStepFrame = nullptr;
}

}  // namespace qel
