#pragma once
#include <memory>
#include <string>
#include <string_view>
#include "platform/win_app.h"
#include "qelapp/app_doc_manager.h"
#include "qelapp/single_instance.h"

class CQZGdiManager;
class CQZFlashManager;
class CSplashLibrary;

namespace qelapp {

class CMainFrame;

// The process-wide font and GDI manager and cell flashing manager.
QZ_EXPORT CQZGdiManager& GetGdiManager();
QZ_EXPORT CQZFlashManager& GetFlashManager();

// The symbol database's date in data slot 0: eight digits from 19970101 to
// `today` (YYYYMMDD), both included.
QZ_EXPORT bool IsValidDatabaseDate(std::string_view text, int today);
// Today's local date as YYYYMMDD from the platform clock.
QZ_EXPORT int TodayLocalDate();

// The terminal's application object: one running terminal per program
// folder; starts the libraries, the files, the main frame, the data service
// and the documents in order and stops what started in reverse order.
class QZ_EXPORT CTerminalApp : public platform::CWinApp {
 public:
  CTerminalApp();
  ~CTerminalApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  // Also run again when the symbol database is replaced.
  BOOL StartLibraries();
  BOOL StartDataService();
  void StopDataService();
  BOOL ShowSplash();
  void HideSplash();

  bool IsDataServiceRunning() const { return m_serviceRunning; }
  // Another terminal runs on this program folder and was told to come forward.
  bool IsSecondInstance() const { return m_secondInstance; }
  CAppDocManager* GetAppDocManager() const;
  CMainFrame* GetMainFrame() const;
  // What ExitInstance stopped, in order (the shut-down's record).
  const std::vector<std::string>& StopLog() const { return m_stopLog; }

  // The board's pane kinds by window class name.
  static void RegisterPaneKinds();

 protected:
  // Registers the document templates at their positions.
  virtual void AddDocTemplates(CAppDocManager& manager);
  virtual CMainFrame* CreateMainFrame();

 private:
  BOOL OpenDocumentAt(int position, bool* webFailed);
  void OnAppAbout();
  void Activate();

  CSingleInstance m_instance;
  std::unique_ptr<CSplashLibrary> m_splash;
  bool m_secondInstance = false;
  bool m_fontsStarted = false;
  bool m_swatchelStarted = false;
  bool m_flashStarted = false;
  bool m_connStarted = false;
  bool m_serviceRunning = false;
  std::vector<std::string> m_stopLog;
};

}  // namespace qelapp
