/*
 * Places document templates at fixed positions and lets one be selected for new documents. The
 * base manager gets each placed template too, while m_positions only serves lookup by index.
 */
#include "qelapp/app_doc_manager.h"
#include "platform/doc_template.h"

namespace qelapp {

void CAppDocManager::AddDocTemplateAt(int position, platform::CDocTemplate* docTemplate) {
  // The manager owns what it is handed: a template it cannot place goes.
  if (position < 0 || position >= static_cast<int>(m_positions.size()) || m_positions[position]) {
    delete docTemplate;
    return;
  }
  m_positions[position] = docTemplate;
  AddDocTemplate(docTemplate);
}

platform::CDocTemplate* CAppDocManager::GetTemplateAt(int position) const {
  if (position < 0 || position >= static_cast<int>(m_positions.size())) return nullptr;
  return m_positions[position];
}

// A bad index or an empty position clears the selection, and OnFileNew then falls back to the base
// manager.
void CAppDocManager::SelectTemplate(int index) { m_selected = GetTemplateAt(index); }

void CAppDocManager::OnFileNew() {
  if (m_selected) {
    m_selected->OpenDocumentFile(nullptr, TRUE);
    return;
  }
  CDocManager::OnFileNew();
}

void CAppDocManager::CloseAllDocuments(BOOL endSession) {
  for (platform::CDocTemplate* docTemplate : GetTemplates()) docTemplate->CloseAllDocuments(endSession);
}

}  // namespace qelapp
