#pragma once

// What the board view needs from outside its library: the main frame's
// search box and symbol database host, the program's GDI manager, and the
// options sheet. Each is set by whoever provides it; while one is not set the
// view does without (no search text, no sheet: Options stays greyed).

#include <functional>
#include <string>

#include "platform/bool.h"
#include "platform/export.h"

class CQZGdiManager;
class CWQView;

namespace qel {
class CPageData;
}

namespace qelboard {

class QZ_EXPORT BoardFrameHost {
 public:
  virtual ~BoardFrameHost() = default;
  // The search box's whole text; with `focus` the box takes the focus.
  virtual void SetSearchText(const std::string& text, BOOL focus) = 0;
  // Typed text named no symbol: the focus goes back to the search box.
  virtual void OnSymbolNotFound() = 0;
  // The options' symbol database host becomes the second host of symbol
  // database downloads.
  virtual void SetSecondDatabaseHost(const std::string& host) = 0;
};

// The main frame while it exists; null otherwise.
QZ_EXPORT BoardFrameHost* GetBoardFrameHost();
QZ_EXPORT void SetBoardFrameHost(BoardFrameHost* host);

// The program's font and GDI manager, which the panes' brushes and palettes come from.
QZ_EXPORT CQZGdiManager* GetBoardGdiManager();
QZ_EXPORT void SetBoardGdiManager(CQZGdiManager* manager);

// What the options sheet gives back: its result (IDOK or IDCANCEL), the bits
// of the pages the user changed (bit 1 font and colours, 2 indicators, 4 TA
// parameters, 8 quote fields, 32 a symbol list replaced) and the symbol
// database host of its connection page.
struct OptionsSheetResult {
  int result = 0;
  unsigned changes = 0;
  std::string databaseHost;
};

// Runs the options sheet modally on `page`, a copy of the board's page; the
// sheet may preview colours on `view` meanwhile.
using OptionsSheetRunner = std::function<OptionsSheetResult(CWQView& view, qel::CPageData& page)>;
QZ_EXPORT void SetOptionsSheetRunner(OptionsSheetRunner runner);
QZ_EXPORT const OptionsSheetRunner& GetOptionsSheetRunner();

}  // namespace qelboard
