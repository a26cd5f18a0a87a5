#pragma once

// The application object: its profile (INI) file, the document manager, the
// recent files and the main window; the last target of every command; and
// the idle pass after the queue runs empty, which updates the commands' states.

#include <memory>
#include <string>
#include <string_view>

#include "platform/cmd_ui.h"
#include "platform/export.h"

namespace platform {

class CDocManager;
class CDocTemplate;
class CDocument;
class CFrameWnd;
class CRecentFileList;
class ProfileFile;

class QZ_EXPORT CWinApp : public CCmdTarget {
  QZ_DECLARE_DYNAMIC(CWinApp)

 public:
  // One at a time: the object becomes the application that AfxGetApp gives.
  explicit CWinApp(std::string appName = {});
  ~CWinApp() override;

  virtual BOOL InitInstance();
  // Writes the recent files; the exit code.
  virtual int ExitInstance();
  // The Qt loop with an idle pass whenever it is about to wait; then ExitInstance.
  int Run();
  // Sends WM_IDLEUPDATECMDUI to the main window and its descendants; FALSE
  // when no more idle work is wanted.
  virtual BOOL OnIdle(long count);

  void SetProfileName(std::string path);
  const std::string& GetProfileName() const { return m_profileName; }
  std::string GetProfileString(std::string_view section, std::string_view key, std::string_view def = {}) const;
  int GetProfileInt(std::string_view section, std::string_view key, int def) const;
  BOOL WriteProfileString(std::string_view section, std::string_view key, std::string_view value);
  BOOL WriteProfileInt(std::string_view section, std::string_view key, int value);

  // Reads the recent file list of `maxMru` entries (0: none).
  void LoadStdProfileSettings(unsigned maxMru = 4);
  void SaveStdProfileSettings();
  virtual void AddToRecentFileList(const std::string& path);
  CRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }

  // Makes the document manager on first use and gives it the template.
  void AddDocTemplate(CDocTemplate* docTemplate);
  virtual CDocument* OpenDocumentFile(const char* path);
  // The file commands.
  virtual void OnFileNew();
  void CloseAllDocuments(BOOL endSession);

  CFrameWnd* m_pMainWnd = nullptr;
  std::unique_ptr<CDocManager> m_pDocManager;
  std::string m_pszAppName;
  int m_nCmdShow = 1;  // SW_SHOWNORMAL

 private:
  std::string m_profileName;
  std::unique_ptr<ProfileFile> m_profile;
  std::unique_ptr<CRecentFileList> m_pRecentFileList;
  bool m_inIdle = false;
};

QZ_EXPORT CWinApp* AfxGetApp();
QZ_EXPORT CFrameWnd* AfxGetMainWnd();

}  // namespace platform
