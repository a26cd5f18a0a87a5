#pragma once

// Document templates: a resource id (the menu, the accelerators and the
// template's string) and the run-time classes of the document, its frame and
// its view. A template owns the documents it made.

#include <memory>
#include <string>
#include <vector>

#include "platform/cmd_ui.h"
#include "platform/export.h"

namespace platform {

class CDocument;
class CFrameWnd;

class QZ_EXPORT CDocTemplate : public CCmdTarget {
  QZ_DECLARE_DYNAMIC(CDocTemplate)

 public:
  // The parts of the template's string (the string table entry of the
  // resource id), separated by "\n".
  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

  CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
               const CRuntimeClass* viewClass);
  // Closes what is still open.
  ~CDocTemplate() override;

  UINT GetResourceId() const { return m_nIDResource; }
  BOOL GetDocString(std::string& text, DocStringIndex index) const;

  // A new document (no path) or the document of the file, shown in a frame of
  // its own; null when the document or its frame failed (both are gone then).
  virtual CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) = 0;
  virtual void SetDefaultTitle(CDocument* document) = 0;

  virtual CDocument* CreateNewDocument();
  virtual CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other);
  virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible = TRUE);

  virtual void CloseAllDocuments(BOOL endSession);
  virtual BOOL SaveAllModified();

  std::vector<CDocument*> GetDocuments() const;
  // Hands the document over when it closes (the caller deletes it).
  std::unique_ptr<CDocument> RemoveDocument(CDocument* document);

 protected:
  void AddDocument(std::unique_ptr<CDocument> document);

  UINT m_nIDResource;
  const CRuntimeClass* m_pDocClass;
  const CRuntimeClass* m_pFrameClass;
  const CRuntimeClass* m_pViewClass;

 private:
  std::vector<std::unique_ptr<CDocument>> m_documents;
};

// Any number of documents, each in a child frame of the main MDI frame.
class QZ_EXPORT CMultiDocTemplate : public CDocTemplate {
  QZ_DECLARE_DYNAMIC(CMultiDocTemplate)

 public:
  using CDocTemplate::CDocTemplate;

  CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) override;
  // The document name of the template's string and a number ("Board1"),
  // "Untitled" without a name.
  void SetDefaultTitle(CDocument* document) override;

 private:
  UINT m_nUntitledCount = 0;
};

}  // namespace platform
