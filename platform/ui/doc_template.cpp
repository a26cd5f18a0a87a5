/*
 * Builds a document together with its frame and view from runtime classes, and owns the documents
 * it made. Opening creates the document, then the frame, whose creation makes the view, and only
 * then fills the document and runs the initial update. A document leaves the list through
 * RemoveDocument, which hands ownership to the caller; a closing document uses that to delete
 * itself.
 */
#include "platform/doc_template.h"

#include <algorithm>

#include "platform/document.h"
#include "platform/frame_wnd.h"
#include "platform/string_table.h"
#include "platform/win_app.h"

namespace platform {

QZ_IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
QZ_IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

namespace {

// The unique_ptr keeps the object until the cast succeeds, so an object of the wrong class is
// destroyed and the caller gets null.
template <class T>
T* CreateOf(const CRuntimeClass* cls) {
  if (!cls) return nullptr;
  std::unique_ptr<CObject> object = cls->CreateObject();
  auto* typed = dynamic_cast<T*>(object.get());
  if (typed) object.release();
  return typed;
}

}  // namespace

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {}

// Each close takes the document off the list through RemoveDocument, which is what ends the loop.
CDocTemplate::~CDocTemplate() {
  // Documents still open close without asking; their frames go first.
  while (!m_documents.empty()) m_documents.back()->OnCloseDocument();
}

// The string holds fields parted by newlines, and index counts them from 0. With "Main\nDoc\nType"
// and index 1, start moves to 5, end is 8 and the text is "Doc". An empty field gives FALSE just
// as a missing one does.
BOOL CDocTemplate::GetDocString(std::string& text, DocStringIndex index) const {
  const std::string full = CurrentResourceModule()->LoadString(m_nIDResource);
  std::size_t start = 0;
  for (int i = 0; i < index; ++i) {
    start = full.find('\n', start);
    if (start == std::string::npos) {
      text.clear();
      return FALSE;
    }
    ++start;
  }
  const std::size_t end = full.find('\n', start);
  text = full.substr(start, end == std::string::npos ? std::string::npos : end - start);
  return text.empty() ? FALSE : TRUE;
}

// The returned pointer is borrowed: the template's list owns the document from here on.
CDocument* CDocTemplate::CreateNewDocument() {
  CDocument* document = CreateOf<CDocument>(m_pDocClass);
  if (document) AddDocument(std::unique_ptr<CDocument>(document));
  return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd* other) {
  CFrameWnd* frame = CreateOf<CFrameWnd>(m_pFrameClass);
  if (!frame) return nullptr;
  CCreateContext context;
  context.m_pCurrentFrame = other;
  context.m_pCurrentDoc = document;
  context.m_pNewViewClass = m_pViewClass;
  // The context travels through LoadFrame to the frame's OnCreateClient, which creates the view
  // from it.
  context.m_pNewDocTemplate = this;
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, AfxGetMainWnd(), &context)) {
    delete frame;  // a failed LoadFrame leaves the object to its caller
    return nullptr;
  }
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible) {
  frame->InitialUpdateFrame(document, makeVisible);
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  while (!m_documents.empty()) m_documents.back()->OnCloseDocument();
}

// Walks the copy that GetDocuments returns, so a change to the list during a save does not upset
// the loop.
BOOL CDocTemplate::SaveAllModified() {
  for (CDocument* document : GetDocuments())
    if (!document->SaveModified()) return FALSE;
  return TRUE;
}

std::vector<CDocument*> CDocTemplate::GetDocuments() const {
  std::vector<CDocument*> documents;
  for (const auto& document : m_documents) documents.push_back(document.get());
  return documents;
}

void CDocTemplate::AddDocument(std::unique_ptr<CDocument> document) {
  document->m_pDocTemplate = this;
  m_documents.push_back(std::move(document));
}

std::unique_ptr<CDocument> CDocTemplate::RemoveDocument(CDocument* document) {
  auto it = std::find_if(m_documents.begin(), m_documents.end(), [&](const auto& d) { return d.get() == document; });
  if (it == m_documents.end()) return nullptr;
  std::unique_ptr<CDocument> removed = std::move(*it);
  m_documents.erase(it);
  removed->m_pDocTemplate = nullptr;
  return removed;
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible) {
  CDocument* document = CreateNewDocument();
  if (!document) return nullptr;
  CFrameWnd* frame = CreateNewFrame(document, nullptr);
  // A document that failed goes with its frame, without closing as a user's would.
  auto discard = [&] {
    // Without this flag, losing the last view with its window would make the document close and
    // delete itself before RemoveDocument runs.
    document->m_closing = true;
    if (frame) frame->DestroyWindow();
    RemoveDocument(document).reset();
  };
  if (!frame) {
    discard();
    return nullptr;
  }
  if (!path || !*path) {
    SetDefaultTitle(document);
    if (!document->OnNewDocument()) {
      discard();
      return nullptr;
    }
  } else {
    if (!document->OnOpenDocument(path)) {
      discard();
      return nullptr;
    }
    // The path and the title taken from it are set only once loading has succeeded.
    document->SetPathName(path);
  }
  InitialUpdateFrame(frame, document, makeVisible);
  return document;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* document) {
  std::string name;
  if (!GetDocString(name, docName)) {
    document->SetTitle("Untitled");
    return;
  }
  // With the name "Doc" and the counter at 2 the title becomes "Doc3". The number is used up even
  // if OnNewDocument then fails.
  document->SetTitle(name + std::to_string(++m_nUntitledCount));
}

}  // namespace platform
