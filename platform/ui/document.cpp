/*
 * Holds a document's title, path and list of views, and carries it from loading through saving to
 * closing. Views are not owned: each has a back pointer that is kept in step with the list. When
 * the last view leaves, a document with a template closes itself, destroying its frames and then
 * deleting itself through the template. The m_closing flag keeps the view changes on that path
 * from starting a second close.
 */
#include "platform/document.h"

#include <algorithm>
#include <exception>

#include "platform/archive.h"
#include "platform/doc_template.h"
#include "platform/file_stream.h"
#include "platform/frame_wnd.h"
#include "platform/message_box.h"
#include "platform/view.h"
#include "platform/win_app.h"

namespace platform {

QZ_IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

namespace {

// A failed load or store, told as the file layer tells it.
void ReportFileError(const std::string& path, const std::exception& error) {
  ShowMessageBox(path + "\n" + error.what(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

CDocument::CDocument() = default;

// Clears the back pointers directly, since RemoveView would set off OnChangedViewList in the
// middle of destruction.
CDocument::~CDocument() {
  for (CView* view : m_views) view->m_pDocument = nullptr;
}

void CDocument::SetTitle(const std::string& title) {
  m_strTitle = title;
  for (CView* view : m_views)
    if (CFrameWnd* frame = view->GetParentFrame()) frame->OnUpdateFrameTitle(TRUE);
}

// The title is the part after the last slash: "/tmp/plan.txt" gives "plan.txt", and a path without
// a slash is used whole.
void CDocument::SetPathName(const std::string& path, BOOL addToMru) {
  m_strPathName = path;
  const std::size_t slash = path.find_last_of('/');
  SetTitle(slash == std::string::npos ? path : path.substr(slash + 1));
  if (addToMru)
    if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(path);
}

// A view belongs to one document at a time, so it leaves the old one first. Adding it twice
// changes nothing.
void CDocument::AddView(CView* view) {
  if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
  if (view->m_pDocument) view->m_pDocument->RemoveView(view);
  m_views.push_back(view);
  view->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
  auto it = std::find(m_views.begin(), m_views.end(), view);
  if (it == m_views.end()) return;
  m_views.erase(it);
  view->m_pDocument = nullptr;
  OnChangedViewList();
}

// May delete this document, so it has to be the last thing a caller does with its members.
void CDocument::OnChangedViewList() {
  if (m_views.empty() && !m_closing && m_pDocTemplate) OnCloseDocument();
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
  // A view may go while others update: walk a copy and skip the ones gone.
  const std::vector<CView*> views = m_views;
  for (CView* view : views) {
    if (view == sender || std::find(m_views.begin(), m_views.end(), view) == m_views.end()) continue;
    view->OnUpdate(sender, hint, hintObject);
  }
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.clear();
  SetModifiedFlag(FALSE);
  return TRUE;
}

// A failed load has already replaced the old contents, so what was read of the new ones is emptied
// too and the document is left blank.
BOOL CDocument::OnOpenDocument(const char* path) {
  if (!path || !*path) return FALSE;
  DeleteContents();
  try {
    FileStream file(path, FileStream::read);
    Archive archive(file, Archive::load);
    Serialize(archive);
    archive.Close();
  } catch (const std::exception& error) {
    ReportFileError(path, error);
    DeleteContents();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

// A null or empty path means the document's own; saving to another path does not change
// m_strPathName here.
BOOL CDocument::OnSaveDocument(const char* path) {
  const std::string target = path && *path ? std::string(path) : m_strPathName;
  if (target.empty()) return FALSE;
  try {
    FileStream file(target, FileStream::createWrite);
    Archive archive(file, Archive::store);
    Serialize(archive);
    // Both closes stand inside the try so that an error while finishing the file is reported and
    // the document stays marked as modified.
    archive.Close();
    file.Close();
  } catch (const std::exception& error) {
    ReportFileError(target, error);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::OnCloseDocument() {
  if (m_closing) return;
  // Set before any window goes: each view lost below would otherwise ask for another close. The
  // frames are gathered first because destroying them changes m_views.
  m_closing = true;
  // Each frame's window goes, and its views with it.
  std::vector<CFrameWnd*> frames;
  for (CView* view : m_views)
    if (CFrameWnd* frame = view->GetParentFrame(); frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
      frames.push_back(frame);
  for (CFrameWnd* frame : frames) {
    PreCloseFrame(frame);
    frame->DestroyWindow();
  }
  DeleteContents();
  if (m_pDocTemplate) {
    std::unique_ptr<CDocument> self = m_pDocTemplate->RemoveDocument(this);
    self.reset();  // deletes this: nothing may follow
    return;
  }
  // A document without a template is not deleted here, so it must be able to close again later.
  m_closing = false;
}

void CDocument::DeleteContents() {}

// TRUE means the caller may go on, whether the user saved or chose to drop the changes. A save
// that fails stops the caller as Cancel does.
BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  const std::string name = m_strTitle.empty() ? std::string("Untitled") : m_strTitle;
  switch (ShowMessageBox("Save changes to " + name + "?", MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL: return FALSE;
    case IDYES: return OnSaveDocument(nullptr);
    default: return TRUE;
  }
}

// While another frame still shows the document nothing is lost by closing this one, so the user is
// asked only for the last.
BOOL CDocument::CanCloseFrame(CFrameWnd* frame) {
  for (CView* view : m_views)
    if (CFrameWnd* other = view->GetParentFrame(); other && other != frame) return TRUE;
  return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

// Commands try the document's own handlers first and then its template's.
BOOL CDocument::OnCmdMsg(UINT id, int code, CCmdUI* cmdUI, bool probe) {
  if (CCmdTarget::OnCmdMsg(id, code, cmdUI, probe)) return TRUE;
  return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(id, code, cmdUI, probe);
}

BOOL CDocument::OnNotifyMsg(UINT id, NMHDR* header, LRESULT* result) {
  if (CCmdTarget::OnNotifyMsg(id, header, result)) return TRUE;
  return m_pDocTemplate && m_pDocTemplate->OnNotifyMsg(id, header, result);
}

}  // namespace platform
