#pragma once

#include <memory>

#include "qelboardpanes/pane_frame.h"
#include "qelweb/browser.h"

// The news pane: the service's news page in a browser that fills the pane;
// it opens the address of the settings file once, when it is made.
class QZ_EXPORT CNewsPane : public CModePaneWnd {
 public:
  static constexpr const char* kClassName = "CNewsPane";
  explicit CNewsPane(const platform::CreateParams& params);
  ~CNewsPane() override;

  // The browser and the page; FALSE without a browser (the pane is not made).
  BOOL CreateBrowser();
  void SetupScrollBars(const platform::Size* frameSize) override;
  void OnDocUpdate(void* sender, int hint, void* hintObject) override;
  qelweb::IBrowser* GetBrowser() const { return m_browser.get(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<qelweb::IBrowser> m_browser;
};

// Registers "CNewsPane" with the pane kinds; a second call does nothing.
QZ_EXPORT void RegisterNewsPane();
