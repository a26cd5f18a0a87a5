#pragma once

#include <QPointer>
#include <memory>
#include <string>

#include "hotvane/hotvane.h"
#include "platform/view.h"
#include "qelweb/browser.h"
#include "strimble/search_box.h"

class QMenu;

// The web page view: the browser fills it; its commands, the address box's
// notices, the favourites menu and the browser's events.
class QZ_EXPORT CHtmlView : public platform::CView {
  QZ_DECLARE_SERIAL(CHtmlView)

 public:
  CHtmlView();
  ~CHtmlView() override;

  // Once: the browser and the favourites menu; TRUE at once when tried before.
  BOOL CreateBrowser();
  void OpenAddress(const char* address);
  BOOL GetCommandPrompt(platform::UINT id, std::string& text) const;
  // The mode's menu was built again (a switch to the web page mode): the
  // favourites follow it. Called with FALSE before the menu goes.
  void OnModeShown(BOOL shown);

  // The web tool bar's address box; the view sets its text and history.
  void SetAddressBox(CQZSearchBox* box);
  CQZSearchBox* GetAddressBox() const { return m_addressBox; }

  BOOL OnCmdMsg(platform::UINT id, int code, platform::CCmdUI* cmdUI, bool probe = false) override;
  void OnDraw(platform::CDC* dc) override;

  qelweb::IBrowser* GetBrowser() const { return m_browser.get(); }
  BOOL IsBrowserAvailable() const { return m_bBrowserAvailable; }
  BOOL IsTypedAddress() const { return m_bTypedAddress; }
  BOOL IsForwardEnabled() const { return m_bForwardEnabled; }
  BOOL IsBackEnabled() const { return m_bBackEnabled; }
  HQZSC GetFavoritesMenu() const { return m_hFavorites; }
  BOOL IsPrinting() const { return m_bPrinting; }

 protected:
  platform::WidgetWindow* CreateViewWindow(QWidget* parent) override;
  void PostNcDestroy() override;

 private:
  class Host;
  void RegisterCommands();
  void Navigating();  // typed address off, progress 0
  void OnNavigateComplete(const QString& address);
  void OnProgress(int progress, int maximum);
  void Print();
  void OpenFavorites();
  void CloseFavorites();
  void OnSize(int width, int height);

  std::unique_ptr<qelweb::IBrowser> m_browser;
  BOOL m_bForwardEnabled = FALSE;
  BOOL m_bBackEnabled = FALSE;
  BOOL m_bTypedAddress = FALSE;
  HQZSC m_hFavorites = nullptr;
  BOOL m_bBrowserCreated = FALSE;
  BOOL m_bBrowserAvailable = FALSE;
  BOOL m_bPrinting = FALSE;
  Host* m_host = nullptr;
  QPointer<CQZSearchBox> m_addressBox;
  QPointer<QMenu> m_favoritesMenu;
};

namespace qelweb {
// The web view, set when its window is made; null without one.
QZ_EXPORT CHtmlView* GetWebView();
// The progress bar's value for a report of the browser.
QZ_EXPORT int ProgressPercent(int progress, int maximum);
}  // namespace qelweb
