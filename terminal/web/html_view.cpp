/*
 * Joins a web browser to the frame: commands, favourites and the address box become browser calls,
 * and browser events become status text, command states and address box text. CreateViewWindow
 * makes the host widget and asks whether a browser can run; CreateBrowser then makes the browser,
 * connects its events and opens the favourites. Addresses to open go through OpenAddress, which
 * does nothing until the browser exists. m_bTypedAddress links the Enter notice to
 * OnNavigateComplete, which adds only typed addresses to the history.
 */
#include "qelweb/html_view.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QWidget>
#include <array>

#include "platform/dialog_items.h"
#include "platform/frame_wnd.h"
#include "platform/message_box.h"
#include "platform/print_info.h"
#include "platform/print_job.h"
#include "platform/string_table.h"
#include "qelweb/html_status_bar.h"
#include "qelweb/web_ids.h"
#include "qelweb/web_settings.h"
#include "strimble/search_box.h"

using namespace platform;
using namespace qelweb;

QZ_IMPLEMENT_SERIAL(CHtmlView, CView, 1)

namespace {

CHtmlView*& WebView() {
  static CHtmlView* view = nullptr;
  return view;
}

constexpr int kSelectionChange = 1;  // CBN_SELCHANGE of the address box's list

}  // namespace

// The view's window: the browser fills it and takes its focus.
class CHtmlView::Host final : public QWidget, public WidgetWindow {
 public:
  Host(QWidget* parent, CHtmlView* view) : QWidget(parent), WidgetWindow(this), m_view(view) {
    setFocusPolicy(Qt::StrongFocus);
  }
  // Called by the view's destructor, so that a resize or focus event reaching the widget later
  // does not use a view that is gone.
  void Forget() { m_view = nullptr; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (m_view) m_view->OnSize(event->size().width(), event->size().height());
  }
  void focusInEvent(QFocusEvent* event) override {
    QWidget::focusInEvent(event);
    if (m_view && m_view->m_browser && m_view->m_browser->Widget()) m_view->m_browser->Widget()->setFocus();
  }

 private:
  CHtmlView* m_view;
};

namespace qelweb {

CHtmlView* GetWebView() { return WebView(); }

int ProgressPercent(int progress, int maximum) {
  if (progress < 1 || maximum < 1) return 0;
  // Widened before the multiplication, as a progress of 50,000,000 times 100 does not fit an int.
  // 30 of 120 gives 25; 150 of 100 gives 150 and is cut to 100.
  const long long percent = static_cast<long long>(progress) * 100 / maximum;
  return static_cast<int>(std::min<long long>(percent, 100));
}

}  // namespace qelweb

CHtmlView::CHtmlView() { RegisterCommands(); }

CHtmlView::~CHtmlView() {
  CloseFavorites();
  if (m_browser) m_browser->Stop();
  if (m_host) m_host->Forget();
  if (WebView() == this) WebView() = nullptr;
}

WidgetWindow* CHtmlView::CreateViewWindow(QWidget* parent) {
  m_host = new Host(parent, this);
  m_host->setObjectName("htmlView");
  // Asked before any browser object exists: a browser that cannot run ends the program.
  m_bBrowserAvailable = qelweb::IsBrowserAvailable();
  WebView() = this;
  return m_host;
}

void CHtmlView::PostNcDestroy() {
  CloseFavorites();
  // The browser goes here, so the destructor that follows finds none and skips Stop.
  m_browser.reset();
  CView::PostNcDestroy();
}

void CHtmlView::OnDraw(CDC*) {}

BOOL CHtmlView::CreateBrowser() {
  if (m_bBrowserCreated) return TRUE;
  // Set before the attempt, so a failure is not tried again. A later TRUE says only that an
  // attempt was made; whether there is a browser is told by GetBrowser().
  m_bBrowserCreated = TRUE;
  if (!m_host) return FALSE;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  BrowserOptions options;
  options.serviceHeaders = true;
  m_browser = qelweb::CreateBrowser(m_host, options);
  if (!m_browser || !m_browser->Widget()) {
    m_browser.reset();
    // Override cursors stack in Qt, so each way out after the wait cursor was set has to restore
    // it once.
    QApplication::restoreOverrideCursor();
    return FALSE;
  }
  QWidget* widget = m_browser->Widget();
  SetDlgCtrlID(widget, static_cast<int>(kBrowserId));
  // OnSize skips sizes that come before the browser exists, so the host's present size is applied
  // here.
  widget->setGeometry(0, 0, m_host->width(), m_host->height());
  widget->show();
  // Focus given to the host now lands in the browser; OpenAddress and the address box's Escape
  // rely on this.
  m_host->setFocusProxy(widget);
  BrowserEvents events;
  events.navigateComplete = [this](const QString& address) { OnNavigateComplete(address); };
  events.statusText = [](const QString& text) {
    // The bar is looked up for each report, as it may be replaced or destroyed while the browser
    // lives.
    if (CHtmlStatusBar* bar = GetWebStatusBar()) bar->SetPaneText(0, text.toStdString());
  };
  events.progress = [this](int progress, int maximum) { OnProgress(progress, maximum); };
  events.commandState = [this](int command, bool enable) {
    if (command == kCommandForward) m_bForwardEnabled = enable;
    else if (command == kCommandBack) m_bBackEnabled = enable;
  };
  // The events are connected before CreateBrowser returns, so the first navigation is already
  // reported.
  m_browser->SetEvents(std::move(events));
  OpenFavorites();
  QApplication::restoreOverrideCursor();
  return TRUE;
}

void CHtmlView::OnModeShown(BOOL shown) {
  if (!m_browser) return;
  if (!shown) {
    CloseFavorites();
    return;
  }
  OpenFavorites();
}

// The favourites live in the third popup of the menu the view's top-level
// frame shows (the child frame's menu while the view is active).
void CHtmlView::OpenFavorites() {
  CFrameWnd* frame = GetParentFrame();
  // Goes up one level at most: a child frame leads to its parent, and a frame without a parent
  // stands for itself.
  CFrameWnd* top = frame && frame->GetParentFrame() ? frame->GetParentFrame() : frame;
  QMenuBar* bar = top ? top->GetMenuBar() : nullptr;
  const QList<QAction*> popups = bar ? bar->actions() : QList<QAction*>();
  QMenu* menu = popups.size() > kFavoriteMenuIndex ? popups[kFavoriteMenuIndex]->menu() : nullptr;
  // The same menu keeps its handle. For a different menu the old handle is closed before a new one
  // is opened.
  if (m_hFavorites && menu == m_favoritesMenu) return;
  CloseFavorites();
  if (!menu) return;
  m_favoritesMenu = menu;
  m_hFavorites = qzscOpen(menu, kFavoriteFirstId);
}

void CHtmlView::CloseFavorites() {
  // PostNcDestroy and the destructor both come here; the cleared handle makes the second call do
  // nothing.
  if (!m_hFavorites) return;
  qzscClose(m_hFavorites);
  m_hFavorites = nullptr;
  m_favoritesMenu = nullptr;
}

void CHtmlView::OnSize(int width, int height) {
  // A width or height below 1 is ignored and the browser keeps its last geometry.
  if (width >= 1 && height >= 1 && m_browser && m_browser->Widget()) {
    m_browser->Widget()->setGeometry(0, 0, width, height);
    m_browser->Widget()->update();
  }
}

void CHtmlView::OpenAddress(const char* address) {
  if (!address || !*address || !m_browser) return;
  m_browser->Navigate(QString::fromUtf8(address));
  if (CHtmlStatusBar* bar = GetWebStatusBar()) bar->SetProgress(0);
  if (m_host) m_host->setFocus(Qt::OtherFocusReason);
}

BOOL CHtmlView::GetCommandPrompt(UINT id, std::string& text) const {
  if (!m_hFavorites) return FALSE;
  std::array<char, QZSC_URL_BUFFER> buffer{};
  // On FALSE `text` is left as the caller had it.
  if (!qzscGetCommandURL(m_hFavorites, id, buffer.data())) return FALSE;
  text = buffer.data();
  return TRUE;
}

void CHtmlView::SetAddressBox(CQZSearchBox* box) {
  m_addressBox = box;
  if (!box) return;
  // The box is also the connection's context, so Qt drops the connection when the box is
  // destroyed. A box that was replaced but still lives is silenced by the comparison inside.
  QObject::connect(box, qOverload<int>(&QComboBox::activated), box, [this, box](int index) {
    if (m_addressBox != box) return;
    const std::string text = box->itemText(index).toStdString();
    if (!text.empty()) OpenAddress(text.c_str());
  });
}

BOOL CHtmlView::OnCmdMsg(UINT id, int code, CCmdUI* cmdUI, bool probe) {
  // Favourites have no registered handlers, so the open menu is asked first whether the id is one
  // of its own. A CN_COMMAND that carries a cmdUI is left to the code below.
  if (m_hFavorites && (code == CN_COMMAND || code == CN_UPDATE_COMMAND_UI) && !(code == CN_COMMAND && cmdUI)) {
    std::array<char, QZSC_URL_BUFFER> buffer{};
    if (qzscGetCommandURL(m_hFavorites, id, buffer.data())) {
      // A probe learns only that the id is handled and opens nothing. An id with an empty URL
      // still counts as handled.
      if (code == CN_COMMAND && !probe && buffer[0]) OpenAddress(buffer.data());
      if (code == CN_UPDATE_COMMAND_UI && cmdUI) cmdUI->Enable(TRUE);
      return TRUE;
    }
  }
  if (id == kAddressBoxId && code == kSelectionChange) {
    if (!probe && m_addressBox && m_addressBox->currentIndex() >= 0) {
      const std::string text = m_addressBox->currentText().toStdString();
      if (!text.empty()) OpenAddress(text.c_str());
    }
    return TRUE;
  }
  return CView::OnCmdMsg(id, code, cmdUI, probe);
}

void CHtmlView::Navigating() {
  // Without this, a typed address that is still loading would leave the flag on, and the page
  // reached by Back or Forward would enter the history as if typed.
  m_bTypedAddress = FALSE;
  if (CHtmlStatusBar* bar = GetWebStatusBar()) bar->SetProgress(0);
}

void CHtmlView::RegisterCommands() {
  OnCommand(ID_WEB_FORWARD, [this] {
    // Tested again here, since a command need not come from a menu item or button that the update
    // handler has disabled.
    if (!m_bForwardEnabled || !m_browser) return;
    Navigating();
    m_browser->GoForward();
  });
  OnUpdateCommand(ID_WEB_FORWARD, [this](CCmdUI* ui) { ui->Enable(m_bForwardEnabled); });
  OnCommand(ID_WEB_BACKWARD, [this] {
    if (!m_bBackEnabled || !m_browser) return;
    Navigating();
    m_browser->GoBack();
  });
  OnUpdateCommand(ID_WEB_BACKWARD, [this](CCmdUI* ui) { ui->Enable(m_bBackEnabled); });
  OnCommand(ID_WEB_STOP, [this] {
    if (!m_browser) return;
    Navigating();
    m_browser->Stop();
  });
  OnCommand(ID_WEB_REFRESH, [this] {
    if (!m_browser) return;
    Navigating();
    m_browser->Refresh();
  });
  OnCommand(ID_WEB_HOME, [this] { OpenAddress(qel::GetHomePageAddress().c_str()); });
  OnCommand(ID_WEB_PRINT, [this] { Print(); });
  for (UINT id = ID_WEB_EXCHANGE_FIRST; id <= ID_WEB_EXCHANGE_LAST; ++id) {
    // The id is captured by value, so each handler loads its own string.
    OnCommand(id, [this, id] {
      if (!m_browser) return;
      const std::string text = ProgramModule().LoadString(id);
      const std::size_t newline = text.find('\n');
      if (newline == std::string::npos) return;
      // The address is the string's second line. In "Name\nsite\nmore" the newlines are at 4 and
      // 9, so 4 characters from 5 give "site". Without a second newline the length becomes huge
      // and substr stops at the end of the text.
      const std::string address = text.substr(newline + 1, text.find('\n', newline + 1) - newline - 1);
      if (!address.empty()) OpenAddress(address.c_str());
    });
  }
  OnCommand(ID_WEB_ADD_FAVORITE, [this] {
    if (!m_hFavorites || !m_browser) return;
    const std::string url = m_browser->LocationURL().toStdString();
    if (url.empty()) return;
    qzscUIAddShortcut(m_hFavorites, m_host, m_browser->LocationName().toStdString().c_str(), url.c_str());
  });
  OnUpdateCommand(ID_WEB_ADD_FAVORITE,
                  [this](CCmdUI* ui) { ui->Enable(m_browser && !m_browser->LocationURL().isEmpty()); });
  OnNotify(kAddressBoxId, SBN_ENTER, [this](NMHDR* header, LRESULT*) {
    const auto* record = reinterpret_cast<const NMSEARCHBOX*>(header);
    if (!record->szText[0]) return;
    // Set before OpenAddress, since a browser may report completion inside Navigate, as the fake
    // does, and OnNavigateComplete reads the flag.
    m_bTypedAddress = TRUE;
    OpenAddress(record->szText);
  });
  OnNotify(kAddressBoxId, SBN_ESCAPE, [this](NMHDR*, LRESULT*) {
    if (m_host) m_host->setFocus(Qt::OtherFocusReason);
  });
}

void CHtmlView::OnNavigateComplete(const QString& address) {
  // An empty address changes nothing, so a typed address stays marked until a real one is
  // reported.
  if (address.isEmpty()) return;
  if (m_addressBox) {
    // What the user is typing in the box stays: a page that ends loading
    // meanwhile (a slow one, a frame, a link) does not take it away, and an
    // address selected whole to be typed over is the new one selected whole.
    QLineEdit* edit = m_addressBox->lineEdit();
    // After a typed address the box counts as unfocused, so the address reported replaces the
    // typed text even while the caret is still there.
    const bool focused = !m_bTypedAddress && edit && edit->hasFocus();
    // Qt clears the modified mark when text is set from code, so an address put in here can be
    // replaced until the user edits it.
    if (!focused || !edit->isModified()) {
      // Read before setEditText, which drops the selection.
      const bool wholeSelected = focused && edit->hasSelectedText() && edit->selectedText() == edit->text();
      m_addressBox->setEditText(address);
      if (wholeSelected) edit->selectAll();
    }
    // The history gets the address the browser reports, which can differ from what was typed.
    if (m_bTypedAddress) m_addressBox->AddHistory(address.toStdString().c_str());
  }
  m_bTypedAddress = FALSE;
}

void CHtmlView::OnProgress(int progress, int maximum) {
  if (CHtmlStatusBar* bar = GetWebStatusBar()) bar->SetProgress(ProgressPercent(progress, maximum));
}

// The print dialog, then the page prints; one job at a time.
void CHtmlView::Print() {
  if (!m_browser || m_bPrinting || IsPrintJobRunning()) return;
  auto dialog = std::make_shared<CPrintDialog>(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                                          PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                                               m_host);
  if (DoPrintDialog(dialog.get()) != IDOK) return;
  QPrinter* printer = dialog->m_pd.hDC ? dialog->m_pd.hDC : dialog->GetPrinter();
  if (!printer) return;
  // Set before the call, because the callback that clears it may run inside Print.
  m_bPrinting = TRUE;
  // The callback holds the dialog, and with it the printer taken from it, until the job is done,
  // as IBrowser::Print requires.
  m_browser->Print(printer, [this, dialog](bool) { m_bPrinting = FALSE; });
}
