#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "live_quotes.h"
#include "notifier.h"
#include "page_texts.h"
#include "platform/export.h"
#include "platform/object.h"
#include "symbol_directory.h"

// The store's one service object: it starts and stops the store and applies
// each decoded feed record to the part it concerns, the symbol directory,
// the live quotes or the page texts.
class QZ_EXPORT CDataServer : public platform::CObject {
  QZ_DECLARE_DYNAMIC(CDataServer)

 public:
  CDataServer();
  ~CDataServer() override;
  CDataServer(const CDataServer&) = delete;
  CDataServer& operator=(const CDataServer&) = delete;

  // The process-wide service.
  static CDataServer& Instance();

  // Opens the store's files in `folder` and builds the tables from the
  // symbol file's item names. The page cache holds `cacheUnits` x 16000
  // bytes (none: a seventh of the memory); the page file opens only with
  // `openPageFile`. 0 with 10512 recorded for a file that does not open,
  // 10503 for anything else, and when the store already runs.
  BOOL Start(tessary::NotifySink* sink, std::string_view folder, int cacheUnits = 0, BOOL openPageFile = FALSE);
  // The same with a sink the store keeps until it stops.
  BOOL Start(std::unique_ptr<tessary::NotifySink> sink, std::string_view folder, int cacheUnits,
             BOOL openPageFile);
  // Saves what changed and releases everything; safe when never started.
  void Stop();
  bool IsRunning() const { return m_notifier.IsRunning(); }
  void Notify(std::uint32_t code, std::intptr_t record) { m_notifier.Notify(code, record); }

  // One decoded feed record, applied and reported; ignored while stopped.
  void OnFrameUpdate(int type, const void* record);

  CSymbolDirectory& Symbols() { return m_symbols; }
  CLiveQuotes& Quotes() { return m_quotes; }
  CPageTexts& Pages() { return m_pages; }

 private:
  // Files open or parts made: a start would leave them behind.
  bool HoldsStore() const { return m_symbols.HoldsStore() || m_pages.IsMade(); }
  // A removal by the feed, reported with the stored record when it happened.
  void RemoveAndReport(CSymbolDirectory::Table table, const char* code,
                       BOOL (CSymbolDirectory::*remove)(const char*));
  void ReportAdded(const void* record);

  tessary::Notifier m_notifier;
  std::unique_ptr<tessary::NotifySink> m_pOwnedSink;
  // The parts that keep what goes with a symbol come before the directory.
  CLiveQuotes m_quotes;
  CPageTexts m_pages;
  CSymbolDirectory m_symbols;
};
