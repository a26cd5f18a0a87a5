/*
 * Starts and stops the store that Instance shares, whose symbols, pages and quotes refer to each
 * other. Start opens the symbol, page and quote files in that order, loading in between, and
 * attaches the sink only when all of it worked. A failed step or exhausted memory goes through
 * Stop, the same path as a normal end, and leaves an error code.
 */
#include "data_server.h"

#include <new>

#include "cormist/da32.h"

QZ_IMPLEMENT_DYNAMIC(CDataServer, platform::CObject)

namespace {

// The code of every failed start but a file's.
constexpr std::uint32_t kStartRefused = DA32_ERR_NO_MEMORY;
constexpr std::uint32_t kFileFailure = DA32_ERR_FILE_BASE + 1;

}  // namespace

// The references form a circle, so a part's constructor may keep them but not use the objects
// behind them.
CDataServer::CDataServer()
    : m_quotes(m_notifier, m_symbols), m_pages(m_notifier, m_symbols), m_symbols(m_notifier, m_quotes, m_pages) {}

CDataServer::~CDataServer() { Stop(); }

CDataServer& CDataServer::Instance() {
  static CDataServer server;
  return server;
}

// Takes the sink over even when it refuses: the sink is then destroyed.
BOOL CDataServer::Start(std::unique_ptr<tessary::NotifySink> sink, std::string_view folder, int cacheUnits,
                        BOOL openPageFile) {
  // The running store's sink stays as it is.
  if (HoldsStore() || !sink) {
    _da32SetErrCode(kStartRefused, __FILE__, __LINE__);
    return FALSE;
  }
  m_pOwnedSink = std::move(sink);
  if (Start(m_pOwnedSink.get(), folder, cacheUnits, openPageFile)) return TRUE;
  // Needed when the other Start refuses a dead sink, because that return does not pass through
  // Stop.
  m_pOwnedSink.reset();
  return FALSE;
}

BOOL CDataServer::Start(tessary::NotifySink* sink, std::string_view folder, int cacheUnits, BOOL openPageFile) {
  // A second start would leave the first one's files and symbols behind.
  if (HoldsStore() || !sink || !sink->IsAlive()) {
    _da32SetErrCode(kStartRefused, __FILE__, __LINE__);
    return FALSE;
  }
  std::uint32_t failure = 0;
  try {
    const std::int32_t budget = tessary::PageCacheBudget(cacheUnits, tessary::PhysicalMemoryBytes());
    if (!m_symbols.OpenFile(folder)) {
      failure = kFileFailure;
    } else {
      m_symbols.LoadSlots();
      m_pages.Make();
      m_symbols.MakeTables();
      if (!m_pages.Init(budget)) {
        failure = kStartRefused;
      } else if (!m_pages.OpenFile(folder, openPageFile)) {
        failure = kFileFailure;
      } else {
        m_symbols.LoadSymbols();
        if (!m_quotes.OpenFile(folder))
          failure = kFileFailure;
        else
          m_symbols.LoadQuotes();
      }
    }
  } catch (const std::bad_alloc&) {
    cormist::RecordCurrentException();
    failure = kStartRefused;
  }
  if (failure != 0) {
    // Nothing of a failed start stays open.
    Stop();
    // Set after Stop, so that nothing recorded while closing replaces the cause.
    _da32SetErrCode(failure, __FILE__, __LINE__);
    return FALSE;
  }
  m_notifier.Attach(sink);
  m_symbols.Started();
  return TRUE;
}

// Detaches first, so closing no longer reaches the sink, and frees an owned sink last. Pages and
// slots are saved before their files close.
void CDataServer::Stop() {
  m_notifier.Detach();
  m_pages.SaveAll();
  m_symbols.DiscardRemoved();
  m_symbols.ClosePages();
  m_pages.CloseFile();
  m_symbols.CloseQuotes();
  m_symbols.DropTables();
  m_pages.Release();
  m_symbols.SaveSlots();
  m_quotes.CloseFile();
  m_symbols.CloseFile();
  m_pOwnedSink.reset();
}
