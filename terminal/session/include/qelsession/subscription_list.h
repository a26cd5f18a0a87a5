#pragma once

// The reference-counted codes the terminal asks the feed server for, with
// the state of each request. Active entries run from the most recent to the
// oldest; an entry whose count fell to 0 waits in the removal list, oldest
// first, until its removal was sent, or comes back with its state when it
// is added again.

#include <list>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace qelsession {

enum SubscriptionState : int {
  kNotRequested = 0,
  kRequested = 1,
  kDataReceived = 2,
  kAnyState = -1,
};

class QZ_EXPORT CSubscriptionList {
 public:
  // With a limit above 0, active and pending entries together may keep that
  // many codes subscribed before removals are given out.
  explicit CSubscriptionList(int limit = 0) : m_limit(limit) {}

  bool Add(std::string_view key);
  // True when a reference was dropped; false for a key that is not active.
  bool Release(std::string_view key);

  // Codes from the head of the removal list, concatenated: all of them
  // without a limit, else only those beyond it. With `drop` they go.
  int GetRemovals(std::string* out, bool drop);
  void ClearRemovals() { m_removals.clear(); }
  // The first `count` pending removals, once sent.
  void DropRemovals(int count);
  int GetByState(std::string* out, int state) const;
  bool SetState(std::string_view key, int state);
  void ResetStates();

  int GetCount() const { return static_cast<int>(m_active.size()); }
  int GetRemovalCount() const { return static_cast<int>(m_removals.size()); }
  int CountInState(int state) const;
  bool Contains(std::string_view key) const;
  // The reference count of an active key, 0 otherwise.
  int References(std::string_view key) const;
  int State(std::string_view key) const;

 private:
  struct Entry {
    std::string code;
    int references = 0;
    int state = kNotRequested;
  };
  using Entries = std::list<Entry>;
  static Entries::iterator Find(Entries& entries, std::string_view key);
  static Entries::const_iterator Find(const Entries& entries, std::string_view key);

  int m_limit;
  Entries m_active;
  Entries m_removals;
};

}  // namespace qelsession
