#include "qelapp/portfolio_template.h"

#include "platform/doc_template.h"
#include "platform/menu_resources.h"
#include "qelapp/app_doc_manager.h"
#include "qelapp/child_frame.h"
#include "qelapp/main_frame.h"
#include "qelportfolio/port_doc.h"
#include "qelportfolio/port_views.h"

namespace qelapp {

namespace {
constexpr platform::UINT kPortfolioResource = 5;
constexpr int kPortfolioMode = 1;
}  // namespace

void AddPortfolioTemplate(CAppDocManager& manager) {
  if (manager.GetTemplateAt(kPortfolioTemplate)) return;  // one of its own is there already
  // Ins, Del and Enter are the transaction view's own keys; printing is the template's.
  platform::RegisterAccelerators(nullptr, kPortfolioResource, {{"Ctrl+P", qel::ID_PORT_PRINT}});
  manager.AddDocTemplateAt(kPortfolioTemplate,
                           new platform::CMultiDocTemplate(kPortfolioResource, &qel::CPortDoc::kRuntimeClass,
                                                           &CChildFrame::kRuntimeClass, &qel::CPortView::kRuntimeClass));
}

void ShowPortfolioMode(CAppDocManager& manager) {
  platform::CDocTemplate* portfolio = manager.GetTemplateAt(kPortfolioTemplate);
  if (!portfolio) return;
  for (platform::CDocument* document : portfolio->GetDocuments())
    if (auto* doc = dynamic_cast<qel::CPortDoc*>(document))
      if (qel::CPortView* view = doc->GetPortView()) {
        CMainFrame::SetModeView(kPortfolioMode, view);
        // The tool bar's filter box lists the held symbols and filters the views.
        if (CMainFrame* frame = GetMainFrame()) doc->SetSymbolBox(frame->GetPortSymbolBox());
      }
}

}  // namespace qelapp
