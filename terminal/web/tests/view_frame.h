#pragma once

// A shown frame with the web page template's menu over one web view, the
// address box and the status bar, as the main frame holds them.

#include <QStringList>
#include <cstring>
#include <memory>

#include "platform/frame_wnd.h"
#include "platform/menu_resources.h"
#include "qelweb/html_status_bar.h"
#include "qelweb/html_view.h"
#include "qelweb/web_ids.h"
#include "qelweb/web_resources.h"
#include "strimble/search_box.h"

namespace webtest {

using namespace platform;
using namespace qelweb;

constexpr UINT kFrameMenu = 9;

struct Frame : CFrameWnd {
  CHtmlView* View(CDocument* document) {
    static const bool resources = [] {
      RegisterMenu(nullptr, kFrameMenu,
                   {MenuItem::Popup("&File", {MenuItem::Command(0xE141, "E&xit")}),
                    MenuItem::Popup("&View", {MenuItem::Command(0xE142, "&Board")})});
      RegisterWebResources(kFrameMenu);
      return true;
    }();
    (void)resources;
    if (!LoadFrame(IDR_HTMLTYPE, WS_OVERLAPPEDWINDOW)) return nullptr;
    GetWidget()->resize(640, 400);
    m_bar = std::make_unique<CHtmlStatusBar>();
    m_status = m_bar.get();
    if (!m_status->Create(this, kWebStatusBarId)) return nullptr;
    SetWebStatusBar(m_status);
    CCreateContext context;
    context.m_pNewViewClass = &CHtmlView::kRuntimeClass;
    context.m_pCurrentDoc = document;
    auto* view = dynamic_cast<CHtmlView*>(CreateView(&context));
    SetActiveView(view, FALSE);
    m_box = new CQZSearchBox(GetWidget());
    m_box->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, ClientHost(), kAddressBoxId);
    m_box->SetAutoHistory(FALSE);
    if (view) view->SetAddressBox(m_box);
    RecalcLayout();
    GetWidget()->show();
    return view;
  }
  // The tool bar hands its box's notices to the frame, which routes them.
  void Notify(UINT code, NMHDR* header) {
    header->code = code;
    header->idFrom = kAddressBoxId;
    LRESULT result = 0;
    OnNotifyMsg(kAddressBoxId, header, &result);
  }
  // Typing into the address box and Enter.
  void Enter(const char* text) {
    NMSEARCHBOX record{};
    std::strncpy(record.szText, text, sizeof record.szText - 1);
    m_box->setEditText(text);
    Notify(SBN_ENTER, &record.hdr);
  }
  QStringList History() const {
    QStringList items;
    for (int i = 0; i < m_box->count(); ++i) items << m_box->itemText(i);
    return items;
  }
  std::unique_ptr<CHtmlStatusBar> m_bar;  // bars are their frame's to delete
  CHtmlStatusBar* m_status = nullptr;
  CQZSearchBox* m_box = nullptr;
};

}  // namespace webtest
