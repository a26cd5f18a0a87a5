/*
 * Refuses a new web document unless the first view, which must already be attached, is a CHtmlView
 * that found a usable browser.
 */
#include "qelweb/html_doc.h"

#include "cormist/da32.h"
#include "qelres/strings.h"
#include "qelweb/html_view.h"

QZ_IMPLEMENT_SERIAL(CHtmlDoc, CDocument, 1)

BOOL CHtmlDoc::OnNewDocument() {
  if (GetViews().empty()) return FALSE;
  auto* view = dynamic_cast<CHtmlView*>(GetViews().front());
  if (view && view->IsBrowserAvailable()) return CDocument::OnNewDocument();
  _da32SetErrCode(qelres::kMsgNoWebBrowser, __FILE__, __LINE__);
  return FALSE;
}
