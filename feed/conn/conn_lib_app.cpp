/*
 * Keeps the table of connections: entries in m_entries, with m_byHandle mapping a handle to its
 * entry's iterator. Both change together under m_lock, which has to be recursive because AddEntry
 * and CloseAll call methods that lock it again. AddEntry makes an entry with type 0, which
 * FindEntry does not return until its type is set to one of the two socket kinds.
 */
#include "wirelo/conn_lib_app.h"

#include "wirelo/conn_socket.h"
#include "wirelo/qzconn.h"

CConnLibApp::CConnLibApp() = default;

CConnLibApp::~CConnLibApp() { CloseAll(); }

int CConnLibApp::NextConnectionId() {
  std::lock_guard lock(m_lock);
  // Handles run from 1 to kMaxHandle, and 0 means none is free. The search goes on from the last
  // one given, so a freed handle is not reused at once.
  if (m_entries.size() >= static_cast<std::size_t>(kMaxHandle)) return 0;
  for (int tries = 0; tries < kMaxHandle; ++tries) {
    const int candidate = m_nextHandle;
    m_nextHandle = m_nextHandle >= kMaxHandle ? 1 : m_nextHandle + 1;
    if (!m_byHandle.contains(candidate)) return candidate;
  }
  return 0;
}

ConnEntry* CConnLibApp::AddEntry() {
  std::lock_guard lock(m_lock);
  const int handle = NextConnectionId();
  if (handle == 0) return nullptr;
  m_entries.push_back(ConnEntry{handle, 0, nullptr});
  auto it = std::prev(m_entries.end());
  try {
    m_byHandle.emplace(handle, it);
  } catch (...) {
    // Takes the entry back when the map cannot grow, so no entry exists without a handle leading
    // to it.
    m_entries.erase(it);
    throw;
  }
  return &*it;
}

ConnEntry* CConnLibApp::FindEntry(int handle) {
  std::lock_guard lock(m_lock);
  auto found = m_byHandle.find(handle);
  if (found == m_byHandle.end()) return nullptr;
  ConnEntry& entry = *found->second;
  return entry.type == QZCN_MTCONNSOCKET || entry.type == QZCN_CONNSOCKET ? &entry : nullptr;
}

void CConnLibApp::RemoveEntry(int handle) {
  // Declared outside the locked block, so the socket is destroyed after this method has released
  // its lock.
  std::unique_ptr<CConnSocket> object;
  {
    std::lock_guard lock(m_lock);
    auto found = m_byHandle.find(handle);
    if (found == m_byHandle.end()) return;
    object = std::move(found->second->object);
    m_entries.erase(found->second);
    m_byHandle.erase(found);
  }
}

void CConnLibApp::CloseAll() {
  std::lock_guard lock(m_lock);
  while (!m_entries.empty()) {
    ConnEntry& first = m_entries.front();
    // Closed before removal, while its entry can still be found.
    if (first.object) first.object->Close();
    RemoveEntry(first.handle);
  }
}

CConnLibApp& ConnLibApp() {
  static CConnLibApp app;
  return app;
}
