/*
 * Holds one shared SessionHost pointer, null until set, without owning it.
 */
#include "qelshellcore/session_host.h"

namespace qel {

namespace {
SessionHost* g_host = nullptr;
}

SessionHost* GetSessionHost() { return g_host; }
void SetSessionHost(SessionHost* host) { g_host = host; }

}  // namespace qel
