#pragma once

// The document manager: the templates in registration order, and what the
// application's file commands do with them.

#include <memory>
#include <vector>

#include "platform/export.h"
#include "platform/win_types.h"

namespace platform {

class CDocTemplate;
class CDocument;

class QZ_EXPORT CDocManager {
 public:
  CDocManager();
  virtual ~CDocManager();
  CDocManager(const CDocManager&) = delete;
  CDocManager& operator=(const CDocManager&) = delete;

  // Takes the template.
  virtual void AddDocTemplate(CDocTemplate* docTemplate);
  std::vector<CDocTemplate*> GetTemplates() const;
  int GetDocTemplateCount() const { return static_cast<int>(m_templates.size()); }

  // A new document of the first template (this program has no template
  // chooser).
  virtual void OnFileNew();
  // The open document with that path, else the file opened by the first template.
  virtual CDocument* OpenDocumentFile(const char* path);
  virtual void CloseAllDocuments(BOOL endSession);
  virtual BOOL SaveAllModified();
  int GetOpenDocumentCount() const;

 private:
  std::vector<std::unique_ptr<CDocTemplate>> m_templates;
};

}  // namespace platform
