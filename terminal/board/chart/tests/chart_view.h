#pragma once

// A board view of one pane frame on a real page, standing in for the price
// board's view, and the main frame's login state: the tests and the
// benchmark show the chart pane in them.

#include <QWidget>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bedrin/font_manager.h"
#include "larkwin/split_wnd.h"
#include "platform/widget_window.h"
#include "qelboardchart/chart_pane.h"
#include "qelshellcore/session_host.h"

namespace charttest {

class TestView final : public QWidget, public platform::WidgetWindow, public CPaneView {
 public:
  TestView() : QWidget(nullptr), WidgetWindow(this) {
    m_split = new CQZSplitWnd(this);
    m_gdi.Init();
  }
  // One chart pane of the whole view.
  bool Build(platform::Size size, const char* symbol, int period = 0) {
    auto pane = std::make_unique<qel::CPaneData>();
    std::strncpy(pane->m_symbol, symbol, 4);
    pane->m_mode = qel::kHistoryChartMode;
    pane->m_period = period;
    m_page.InsertPane(-1, std::move(pane));
    resize(size.cx, size.cy);
    m_split->setGeometry(0, 0, size.cx, size.cy);
    CArea area;
    area.m_size = size;
    area.m_rcPanes[0] = platform::RECT{0, 0, size.cx, size.cy};
    area.m_nPanes = 1;
    const std::intptr_t params[] = {reinterpret_cast<std::intptr_t>(m_page.GetPane(0))};
    return m_split->CreatePanes(area, params, CPaneFrame::kClassName);
  }
  CPaneFrame* Frame() const { return dynamic_cast<CPaneFrame*>(m_split->GetPane(0)); }
  qel::CChartPane* Chart() const { return Frame() ? dynamic_cast<qel::CChartPane*>(Frame()->GetPane()) : nullptr; }

  CPaneFrame* GetActivePaneFrame() const override { return m_active; }
  void ActivatePaneFrame(CPaneFrame* frame) override { m_active = frame; }
  void ActivateNextPane(BOOL) override {}
  void UpdatePanes(int hint) override { m_hints.push_back(hint); }
  CQZGdiManager* GetGdiManager() override { return &m_gdi; }
  qel::CPageData* GetPageData() override { return &m_page; }
  void SetSearchText(const std::string& text, BOOL) override { m_searchText = text; }
  void OnSymbolNotFound() override {}
  void ShowPaneMenu(CPaneFrame*, const QPoint&) override {}

  qel::CPageData m_page;
  CQZSplitWnd* m_split;
  CQZGdiManager m_gdi;
  CPaneFrame* m_active = nullptr;
  std::vector<int> m_hints;
  std::string m_searchText;
};

// The main frame's session as far as the chart asks: logged in or not.
class LoginState final : public qel::SessionHost {
 public:
  explicit LoginState(bool loggedIn) : m_loggedIn(loggedIn) { qel::SetSessionHost(this); }
  ~LoginState() { qel::SetSessionHost(nullptr); }
  void SubscribeQuotes(const char*, int) override {}
  void UnsubscribeQuotes(const char*, int) override {}
  void SetQuoteBatch(BOOL) override {}
  BOOL ResubscribeQuotes(const char*, int) override { return TRUE; }
  BOOL SubscribePage(const char*, int) override { return TRUE; }
  BOOL UnsubscribePage(const char*, int) override { return TRUE; }
  BOOL ResubscribePage(const char*, int) override { return TRUE; }
  BOOL SendTickRequest(const char*, int, const char*, int) override { return TRUE; }
  BOOL IsLoggedIn() const override { return m_loggedIn; }
  bool m_loggedIn;
};

}  // namespace charttest
