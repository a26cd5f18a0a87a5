// The store's start, stop, feed and page text functions, by name.
#include "cormist/da32.h"
#include "data_server.h"
#include "tessary/notify.h"
#include "tessary/tessary.h"
#include "window_sink.h"

namespace tessary {

// Turns the C entry points for start, stop, feed and page texts into calls on the one CDataServer,
// and delivers its notices to a window. SendMessage returns only after the window has handled the
// message, which the notices need because they point to stack data. All start variants meet in
// StartStore, which wraps the window in a sink and hands it to the server.
void WindowSink::Send(std::uint32_t code, std::intptr_t record) {
  platform::SendMessage(m_hwnd, WM_QUOTEINSTANT, code, record);
}

}  // namespace tessary

namespace {

CDataServer& Server() { return CDataServer::Instance(); }
CPageTexts& Pages() { return CDataServer::Instance().Pages(); }

// Every start comes here; the reserved value is not the store's.
int StartStore(platform::HWND window, const char* folder, int cacheUnits, int openPageFile) {
  // Has to come before the call below, which makes a string_view of the folder, and that must not
  // be built from null. Start is not reached, so the error is recorded here.
  if (!folder) {
    _da32SetErrCode(DA32_ERR_FILE_BASE + 1, __FILE__, __LINE__);
    return 0;
  }
  return Server().Start(std::make_unique<tessary::WindowSink>(window), folder, cacheUnits, openPageFile);
}

}  // namespace

extern "C" {

int TessaryInit(platform::HWND window, const char* folder) { return StartStore(window, folder, 0, 0); }
int TessaryInitEx(platform::HWND window, const char* folder, int) { return StartStore(window, folder, 0, 0); }
int TessaryInitEx1(platform::HWND window, const char* folder, int cacheUnits, int openPageFile) {
  return StartStore(window, folder, cacheUnits, openPageFile);
}
// The third argument is accepted and dropped; the cache size is the fourth, not the third as in
// TessaryInitEx1.
int TessaryInitEx2(platform::HWND window, const char* folder, int, int cacheUnits, int openPageFile) {
  return StartStore(window, folder, cacheUnits, openPageFile);
}
void TessaryFini() { Server().Stop(); }
int TessaryOnIdle() { return Pages().OnIdle(); }
void TessaryOnFrameUpdate(int type, const void* record) { Server().OnFrameUpdate(type, record); }

// Despite its name, this returns the rows per segment of one page.
int TessaryGetPageDatabaseMaxSize(const char* id) { return Pages().GetPageRowsPerSegment(id); }
int TessaryReadPage(const char* id, int segment, int firstRow, int rowCount, char* buffer) {
  return Pages().ReadPage(id, segment, firstRow, rowCount, buffer);
}
void TessaryClearPage(const char* id, int segment) { Pages().ClearPage(id, segment); }

}  // extern "C"
