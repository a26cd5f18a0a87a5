/*
 * Keeps reference-counted codes in two linked lists, active and awaiting removal, and moves
 * entries between them by splicing, so an entry keeps its request state on the way. Add puts a
 * code at the head of the active list, and Release moves it to the removal list's tail when its
 * last reference goes. The owner reads codes out as concatenated text, sends them, then records
 * the result with SetState and DropRemovals.
 */
#include "qelsession/subscription_list.h"

#include <algorithm>

namespace qelsession {

CSubscriptionList::Entries::iterator CSubscriptionList::Find(Entries& entries, std::string_view key) {
  return std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.code == key; });
}

CSubscriptionList::Entries::const_iterator CSubscriptionList::Find(const Entries& entries, std::string_view key) {
  return std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.code == key; });
}

bool CSubscriptionList::Add(std::string_view key) {
  if (const auto pending = Find(m_removals, key); pending != m_removals.end()) {
    // The count fell to 0 when the entry was released, so it restarts at 1. The state is left
    // alone: a code whose removal was not yet sent needs no new request.
    pending->references = 1;
    m_active.splice(m_active.begin(), m_removals, pending);
    return true;
  }
  if (const auto active = Find(m_active, key); active != m_active.end()) {
    ++active->references;
    // Moves the entry to the front as the most recent; its state stays as it was.
    m_active.splice(m_active.begin(), m_active, active);
    return true;
  }
  m_active.push_front(Entry{std::string(key), 1, kNotRequested});
  return true;
}

bool CSubscriptionList::Release(std::string_view key) {
  const auto active = Find(m_active, key);
  if (active == m_active.end()) return false;
  // Appending at the tail keeps the oldest release at the head, where removals are taken first.
  if (--active->references == 0) m_removals.splice(m_removals.end(), m_active, active);
  return true;
}

int CSubscriptionList::GetRemovals(std::string* out, bool drop) {
  out->clear();
  int count = static_cast<int>(m_removals.size());
  if (m_limit > 0) {
    // With a limit of 5, 4 active and 3 pending entries make 7, so the 2 oldest removals are given
    // out. With 7 active and 1 pending the excess is 3, but only the 1 pending entry can go.
    const int kept = static_cast<int>(m_active.size()) + count;
    if (kept <= m_limit) return 0;
    count = std::min(count, kept - m_limit);
  }
  auto entry = m_removals.begin();
  for (int i = 0; i < count; ++i) *out += (entry++)->code;
  if (drop) m_removals.erase(m_removals.begin(), entry);
  return count;
}

// Pairs with GetRemovals without `drop`: both count from the head, so the entries dropped are
// those just sent. A count beyond the list's size empties it.
void CSubscriptionList::DropRemovals(int count) {
  for (; count > 0 && !m_removals.empty(); --count) m_removals.pop_front();
}

// Codes come out most recent first and without separators, so the caller needs codes of one fixed
// width to split them.
int CSubscriptionList::GetByState(std::string* out, int state) const {
  out->clear();
  int count = 0;
  for (const Entry& e : m_active) {
    if (state != kAnyState && e.state != state) continue;
    *out += e.code;
    ++count;
  }
  return count;
}

bool CSubscriptionList::SetState(std::string_view key, int state) {
  // Only active entries are searched; a key waiting for removal gives false.
  const auto active = Find(m_active, key);
  if (active == m_active.end()) return false;
  active->state = state;
  return true;
}

// Pending removals keep their old state and would bring it back through Add, so a full reset also
// needs ClearRemovals.
void CSubscriptionList::ResetStates() {
  for (Entry& e : m_active) e.state = kNotRequested;
}

int CSubscriptionList::CountInState(int state) const {
  return static_cast<int>(std::count_if(m_active.begin(), m_active.end(), [&](const Entry& e) { return e.state == state; }));
}

bool CSubscriptionList::Contains(std::string_view key) const { return Find(m_active, key) != m_active.end(); }

int CSubscriptionList::References(std::string_view key) const {
  const auto active = Find(m_active, key);
  return active == m_active.end() ? 0 : active->references;
}

int CSubscriptionList::State(std::string_view key) const {
  const auto active = Find(m_active, key);
  // An unknown key looks the same as one not yet requested; Contains tells them apart.
  return active == m_active.end() ? kNotRequested : active->state;
}

}  // namespace qelsession
