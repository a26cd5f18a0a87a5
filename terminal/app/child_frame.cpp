/*
 * Gives a portfolio document's child window two views, one above the other in a splitter; other
 * documents get the base class's client. OnCreateClient builds the panes, and InitSplitterRows
 * later evens them out once.
 */
#include "qelapp/child_frame.h"

#include <QSplitter>
#include <algorithm>

#include "platform/command_ids.h"
#include "qelportfolio/port_doc.h"
#include "qelportfolio/port_views.h"

namespace qelapp {

QZ_IMPLEMENT_SERIAL(CChildFrame, platform::CMDIChildWnd, 1)

platform::LRESULT CChildFrame::WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message == platform::WM_SYSCOMMAND) {
    // The low four bits of a system command are not part of its id and are masked off. Returning 0
    // swallows closing and window switching.
    const platform::UINT command = static_cast<platform::UINT>(wParam) & 0xFFF0;
    if (command == platform::SC_CLOSE || command == platform::SC_NEXTWINDOW || command == platform::SC_PREVWINDOW)
      return 0;
  }
  return CMDIChildWnd::WindowProc(message, wParam, lParam);
}

BOOL CChildFrame::OnCreateClient(platform::CREATESTRUCT* cs, platform::CCreateContext* context) {
  if (!context || !dynamic_cast<qel::CPortDoc*>(context->m_pCurrentDoc))
    return CMDIChildWnd::OnCreateClient(cs, context);
  QWidget* host = ClientHost();
  if (!host) return FALSE;
  auto* splitter = new QSplitter(Qt::Vertical, host);
  splitter->setChildrenCollapsible(false);
  const struct {
    const platform::CRuntimeClass* viewClass;
    platform::UINT id;
  } rows[] = {{&qel::CPortView::kRuntimeClass, platform::AFX_IDW_PANE_FIRST},
              {&qel::CPortSummaryView::kRuntimeClass, platform::AFX_IDW_PANE_FIRST + 16}};
  for (const auto& row : rows) {
    // Each pane gets its own copy, so the caller's context keeps its view class.
    platform::CCreateContext pane = *context;
    pane.m_pNewViewClass = row.viewClass;
    platform::CView* view = CreateView(&pane, row.id);
    if (!view || !view->GetWidget()) {
      // Also deletes a first view already added, since addWidget made it the splitter's child.
      delete splitter;
      return FALSE;
    }
    splitter->addWidget(view->GetWidget());
  }
  const int half = std::max(0, host->height() / 2);
  splitter->setSizes({half, half});
  m_splitter = splitter;
  SetClientWidget(splitter);
  return TRUE;
}

void CChildFrame::InitSplitterRows() {
  if (m_bRowsSplit || !m_splitter) return;
  const int total = std::max(0, m_splitter->height());
  const int half = total / 2;
  // The lower row takes the odd pixel: a height of 301 gives 150 and 151.
  m_splitter->setSizes({half, total - half});
  RecalcLayout();
  m_bRowsSplit = TRUE;
}

}  // namespace qelapp
