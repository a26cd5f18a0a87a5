#pragma once

// A document: the data that one or more views show. It belongs to the
// template that made it, which deletes it when it closes.

#include <string>
#include <vector>

#include "platform/cmd_ui.h"
#include "platform/export.h"

namespace platform {

class CDocTemplate;
class CFrameWnd;
class CView;

class QZ_EXPORT CDocument : public CCmdTarget {
  QZ_DECLARE_DYNAMIC(CDocument)

 public:
  CDocument();
  ~CDocument() override;

  const std::string& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(const std::string& title);
  const std::string& GetPathName() const { return m_strPathName; }
  // With `addToMru` the path goes to the top of the recent files.
  virtual void SetPathName(const std::string& path, BOOL addToMru = TRUE);
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  BOOL IsModified() const { return m_bModified ? TRUE : FALSE; }
  void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified != FALSE; }

  void AddView(CView* view);
  void RemoveView(CView* view);
  const std::vector<CView*>& GetViews() const { return m_views; }
  // Every view but `sender` gets OnUpdate with the hint.
  void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

  // A new, empty document: the contents go, the path is cleared.
  virtual BOOL OnNewDocument();
  // Loads the document through Serialize from the file.
  virtual BOOL OnOpenDocument(const char* path);
  // Stores the document through Serialize; without a path into its own path
  // name. A document that keeps its data elsewhere overrides this; the base
  // with neither path saves nothing and gives FALSE.
  virtual BOOL OnSaveDocument(const char* path);
  // Destroys the frames of its views and deletes the document.
  virtual void OnCloseDocument();
  virtual void DeleteContents();
  // TRUE when the document may go: not modified, or saved or let go after asking.
  virtual BOOL SaveModified();
  // TRUE when closing this frame is allowed; it asks SaveModified only for
  // the last frame showing the document.
  virtual BOOL CanCloseFrame(CFrameWnd* frame);
  virtual void PreCloseFrame(CFrameWnd* frame);
  // The view list changed; with no view left the document closes.
  virtual void OnChangedViewList();

  // The document's own handlers, then its template's.
  BOOL OnCmdMsg(UINT id, int code, CCmdUI* cmdUI, bool probe = false) override;
  BOOL OnNotifyMsg(UINT id, NMHDR* header, LRESULT* result) override;

 private:
  friend class CDocTemplate;
  friend class CMultiDocTemplate;
  CDocTemplate* m_pDocTemplate = nullptr;
  std::vector<CView*> m_views;
  std::string m_strTitle;
  std::string m_strPathName;
  bool m_bModified = false;
  bool m_closing = false;
};

}  // namespace platform
