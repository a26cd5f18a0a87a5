/*
 * Holds the frame host, GDI manager and options sheet runner that the board shares; the two
 * pointers are not owned here.
 */
#include "qelboardview/board_host.h"

namespace qelboard {

namespace {

BoardFrameHost* g_frameHost = nullptr;
CQZGdiManager* g_gdiManager = nullptr;

// Built at first use, so it is ready even for a call during static initialisation.
OptionsSheetRunner& Runner() {
  static OptionsSheetRunner runner;
  return runner;
}

}  // namespace

BoardFrameHost* GetBoardFrameHost() { return g_frameHost; }
void SetBoardFrameHost(BoardFrameHost* host) { g_frameHost = host; }

CQZGdiManager* GetBoardGdiManager() { return g_gdiManager; }
void SetBoardGdiManager(CQZGdiManager* manager) { g_gdiManager = manager; }

void SetOptionsSheetRunner(OptionsSheetRunner runner) { Runner() = std::move(runner); }
const OptionsSheetRunner& GetOptionsSheetRunner() { return Runner(); }

}  // namespace qelboard
