/*
 * Writes a scenario's symbols into a folder as the store's database. WriteSymbolDatabase makes and
 * checks the folder, opens the store there, lets AddAll hand over the records and closes the store
 * again whether or not that worked. The store's calls take no handle, so all of the adding has to
 * happen between TessaryInitEx1 and TessaryFini. The date saved in data slot 0 comes from
 * SymbolDatabaseDate, which other code can call to learn the same date.
 */
#include "feedsim/symbol_database.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "feedsim/texts.h"
#include "platform/clock.h"
#include "platform/window_messages.h"
#include "tessary/tessary.h"

namespace feedsim {

namespace {

// The store reports every change to a window; nobody listens here.
class QuietWindow : public platform::MessageWindow {
 public:
  platform::LRESULT WindowProc(platform::UINT, platform::WPARAM, platform::LPARAM) override { return 0; }
};

// Fills the whole field and adds no terminating zero, so whoever reads it must go by the field's
// width. It relies on Padded returning at least N bytes.
template <std::size_t N>
void Put(char (&field)[N], const std::string& text) {
  const std::string padded = Padded(text, N);
  std::memcpy(field, padded.data(), N);
}

// Stops at the first record the store refuses and names it in error, which must not be null here.
// Exchanges come before the quotes that name them, and groups and templates before the pages that
// do.
bool AddAll(const Scenario& scenario, std::string* error) {
  for (const NamedCode& exchange : scenario.exchanges) {
    tagQZIExchangeSymbol record{};
    record.kind = QZI_SYMBOL_EXCHANGE;
    Put(record.code, exchange.code);
    Put(record.name, exchange.name);
    // Morning and afternoon sessions.
    record.sessionCount = 2;
    // Times are hours times 100 plus minutes: 930 is half past nine.
    record.sessionStarts[0] = 930;
    record.sessionEnds[0] = 1200;
    record.sessionStarts[1] = 1300;
    record.sessionEnds[1] = 1600;
    if (!TessaryAddExchangeSymbol(&record)) {
      *error = "exchange " + exchange.code + " was refused";
      return false;
    }
  }
  for (const NamedCode& group : scenario.pageGroups) {
    tagQZIPageGroupSymbol record{};
    record.kind = QZI_SYMBOL_PAGEGROUP;
    Put(record.code, group.code);
    Put(record.name, group.name);
    if (!TessaryAddPageGroupSymbol(&record)) {
      *error = "page group " + group.code + " was refused";
      return false;
    }
  }
  for (const TemplateDef& pageTemplate : scenario.templates) {
    tagQZIPageTemplateSymbol record{};
    record.kind = QZI_SYMBOL_PAGETEMPLATE;
    Put(record.id, pageTemplate.id);
    Put(record.name, pageTemplate.name);
    // The record has room for kPageTemplateRegions regions; a template with more loses those at
    // the end.
    record.regionCount = static_cast<std::int32_t>(std::min<std::size_t>(pageTemplate.regions.size(), kPageTemplateRegions));
    for (int i = 0; i < record.regionCount; ++i) {
      const auto& region = pageTemplate.regions[static_cast<std::size_t>(i)];
      record.regions[i] = tagQZIPageRegion{region[0], region[1], region[2], region[3]};
    }
    if (!TessaryAddPageTemplateSymbol(&record, nullptr)) {
      *error = "page template " + pageTemplate.id + " was refused";
      return false;
    }
  }
  for (const PageDef& page : scenario.pages) {
    tagQZIPageSymbol record{};
    record.kind = QZI_SYMBOL_PAGE;
    Put(record.id, page.id);
    // A page without an external id is filed under its own id in both fields.
    Put(record.extId, page.extId.empty() ? page.id : page.extId);
    Put(record.name, page.name);
    Put(record.groupCode, page.group);
    Put(record.templateId, page.templateId);
    record.pageKind = static_cast<std::uint16_t>(page.pageKind);
    record.rowsPerSegment = static_cast<std::uint16_t>(page.rowsPerSegment);
    if (!TessaryAddPageSymbol(&record)) {
      *error = "page " + page.id + " was refused";
      return false;
    }
  }
  for (const QuoteDef& quote : scenario.quotes) {
    tagQZIQuoteSymbol record{};
    record.kind = QZI_SYMBOL_QUOTE;
    Put(record.code, quote.code);
    Put(record.extCode, quote.code);
    Put(record.name, quote.name);
    Put(record.exchange, quote.exchange);
    record.quoteKind = static_cast<std::uint16_t>(quote.kind);
    record.decimals = static_cast<std::uint16_t>(quote.decimals);
    record.priceBase = 10;
    if (!TessaryAddQuoteSymbol(&record)) {
      *error = "quote " + quote.code + " was refused";
      return false;
    }
  }
  // The slot is zeroed first, so the shorter date text ends in a zero byte.
  char slot[256] = {};
  const std::string date = SymbolDatabaseDate(scenario);
  std::memcpy(slot, date.data(), date.size());
  if (!TessarySetRegData(0, slot)) {
    *error = "data slot 0 was refused";
    return false;
  }
  return true;
}

}  // namespace

// A date set in the scenario wins; otherwise it is today's local date by the platform clock, such
// as 20240301.
std::string SymbolDatabaseDate(const Scenario& scenario) {
  if (!scenario.symbolDate.empty()) return scenario.symbolDate;
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(platform::Now().time_since_epoch()).count();
  return LocalText(static_cast<std::int32_t>(now), "%Y%m%d");
}

bool WriteSymbolDatabase(const Scenario& scenario, const std::string& folder, std::string* error) {
  std::string ignored;
  // From here on error can be written without a null check.
  if (!error) error = &ignored;
  std::error_code failure;
  // The error code overload reports instead of throwing, and a folder that already exists is no
  // failure.
  std::filesystem::create_directories(folder, failure);
  if (failure) {
    *error = "cannot make the folder " + folder + ": " + failure.message();
    return false;
  }
  // An existing folder may still be closed to writing. Asking here gives the system's reason,
  // which the message for a failed store opening lacks.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    *error = "cannot write into the folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  // The store gets this window's handle, so the window must live until after TessaryFini.
  QuietWindow window;
  if (!TessaryInitEx1(window.GetSafeHwnd(), folder.c_str(), 5, 0)) {
    *error = "the store cannot open WqSymbol and WqTick in " + folder;
    return false;
  }
  // The result is held back so that the store is closed after a refusal too.
  const bool ok = AddAll(scenario, error);
  TessaryFini();
  return ok;
}

}  // namespace feedsim
