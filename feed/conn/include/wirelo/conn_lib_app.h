#pragma once

// The library's application object: the list of open connections and the
// handles they are known by.

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/export.h"

class CConnSocket;

struct ConnEntry {
  int handle = 0;  // 1 to 65535
  int type = 0;    // QZCN_MTCONNSOCKET or QZCN_CONNSOCKET; 0 while being set up
  std::unique_ptr<CConnSocket> object;
};

class QZ_EXPORT CConnLibApp {
 public:
  static constexpr int kMaxHandle = 65535;

  CConnLibApp();
  ~CConnLibApp();
  CConnLibApp(const CConnLibApp&) = delete;
  CConnLibApp& operator=(const CConnLibApp&) = delete;

  // The next free handle, or 0 when every handle is taken. Handles are never 0.
  int NextConnectionId();
  // A new entry of type 0 at the end of the list, or null when no handle is free.
  ConnEntry* AddEntry();
  // The entry of an open connection (type 2 or 3), or null.
  ConnEntry* FindEntry(int handle);
  void RemoveEntry(int handle);
  // Closes connections one by one, always the first of the list.
  void CloseAll();
  std::size_t Count() const { return m_entries.size(); }

  // Guards the list; every qzcn function holds it while it runs.
  std::recursive_mutex& Lock() { return m_lock; }

 private:
  std::list<ConnEntry> m_entries;  // in opening order
  std::unordered_map<int, std::list<ConnEntry>::iterator> m_byHandle;
  int m_nextHandle = 1;
  std::recursive_mutex m_lock;
};

// The process-wide application object of the library.
QZ_EXPORT CConnLibApp& ConnLibApp();
