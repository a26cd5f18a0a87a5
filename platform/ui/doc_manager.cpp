/*
 * Keeps the document templates of an application, which it owns, and passes document work on to
 * them. New documents and paths not yet open go to the first template added; closing, saving and
 * counting run over all of them in the order they were added.
 */
#include "platform/doc_manager.h"

#include "platform/doc_template.h"
#include "platform/document.h"
#include "platform/frame_wnd.h"
#include "platform/view.h"

namespace platform {

CDocManager::CDocManager() = default;

CDocManager::~CDocManager() {
  // Templates go last first, each closing its documents.
  while (!m_templates.empty()) m_templates.pop_back();
}

void CDocManager::AddDocTemplate(CDocTemplate* docTemplate) {
  if (docTemplate) m_templates.emplace_back(docTemplate);
}

std::vector<CDocTemplate*> CDocManager::GetTemplates() const {
  std::vector<CDocTemplate*> templates;
  for (const auto& t : m_templates) templates.push_back(t.get());
  return templates;
}

void CDocManager::OnFileNew() {
  if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

// A path already open brings back its document and raises the frame of its first view, instead of
// loading twice. Paths are compared as plain strings, so "a.txt" and "./a.txt" count as two
// documents.
CDocument* CDocManager::OpenDocumentFile(const char* path) {
  if (!path || !*path || m_templates.empty()) return nullptr;
  for (const auto& t : m_templates)
    for (CDocument* document : t->GetDocuments())
      if (document->GetPathName() == path) {
        if (!document->GetViews().empty())
          if (CFrameWnd* frame = document->GetViews().front()->GetParentFrame()) frame->ActivateFrame();
        return document;
      }
  return m_templates.front()->OpenDocumentFile(path);
}

void CDocManager::CloseAllDocuments(BOOL endSession) {
  for (const auto& t : m_templates) t->CloseAllDocuments(endSession);
}

// Stops at the first refusal; documents saved before it stay saved.
BOOL CDocManager::SaveAllModified() {
  for (const auto& t : m_templates)
    if (!t->SaveAllModified()) return FALSE;
  return TRUE;
}

int CDocManager::GetOpenDocumentCount() const {
  int count = 0;
  for (const auto& t : m_templates) count += static_cast<int>(t->GetDocuments().size());
  return count;
}

}  // namespace platform
