#pragma once

// A small cache that owns what it holds: lookups run from the most recently
// used entry, and when all entries are used the least recently used one is
// reused and what it held is deleted.

#include <cstddef>
#include <list>
#include <memory>
#include <vector>

namespace bedrin {

template <typename Key, typename Value>
class GdiObjectCache {
 public:
  static constexpr std::size_t kCapacity = 16;

  // The value of the first entry, from the most recent, that `match` accepts;
  // it becomes the most recent.
  template <typename Match>
  Value* Find(Match match) {
    for (auto it = m_used.begin(); it != m_used.end(); ++it) {
      Entry& entry = m_entries[*it];
      if (!match(entry.key)) continue;
      m_used.splice(m_used.begin(), m_used, it);
      return entry.value.get();
    }
    return nullptr;
  }

  Value* Insert(const Key& key, std::unique_ptr<Value> value) {
    if (m_entries.empty()) m_entries.resize(kCapacity);
    std::size_t slot;
    if (m_used.size() < kCapacity) {
      slot = m_used.size();
      m_used.push_front(slot);
    } else {
      slot = m_used.back();
      m_used.splice(m_used.begin(), m_used, std::prev(m_used.end()));
    }
    m_entries[slot].key = key;
    m_entries[slot].value = std::move(value);
    return m_entries[slot].value.get();
  }

 private:
  struct Entry {
    Key key{};
    std::unique_ptr<Value> value;
  };
  std::vector<Entry> m_entries;  // made at the first miss
  std::list<std::size_t> m_used;  // most recent first
};

}  // namespace bedrin
