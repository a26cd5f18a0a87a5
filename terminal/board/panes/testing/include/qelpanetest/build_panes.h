#pragma once

// The board view's part in the tests of frames and panes: one frame per
// rectangle in a split window, each on a pane of the page (made as needed
// with the symbol and kind given).

#include <cstring>
#include <memory>
#include <vector>

#include "larkwin/split_wnd.h"
#include "qelboardpanes/pane_frame.h"

namespace panetest {

inline bool BuildPanes(QWidget* view, CQZSplitWnd* split, qel::CPageData& page, platform::Size size,
                       std::initializer_list<platform::RECT> rects, const char* symbol, int mode) {
  while (page.GetPaneCount() < static_cast<int>(rects.size())) {
    auto pane = std::make_unique<qel::CPaneData>();
    std::strncpy(pane->m_symbol, symbol, 4);
    pane->m_mode = mode;
    page.InsertPane(-1, std::move(pane));
  }
  view->resize(size.cx, size.cy);
  split->setGeometry(0, 0, size.cx, size.cy);
  CArea area;
  area.m_size = size;
  std::vector<std::intptr_t> params;
  for (const platform::RECT& rect : rects) {
    area.m_rcPanes[area.m_nPanes] = rect;
    params.push_back(reinterpret_cast<std::intptr_t>(page.GetPane(area.m_nPanes)));
    ++area.m_nPanes;
  }
  return split->CreatePanes(area, params.data(), CPaneFrame::kClassName);
}

}  // namespace panetest
