/*
 * Lets a test write transaction records to a file, open them as a document and drive both views in
 * a real window. Open has to come first, since Detail and Summary dereference the document and its
 * views. A test can read the quote subscriptions in m_host, and it can create an Answers object to
 * reply to message boxes and keep their texts.
 */
#pragma once

// A running store with the portfolio's quotes, its file in the test's folder,
// and a frame that shows the document's two views one above the other.

#include <QApplication>
#include <QSplitter>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/frame_wnd.h"
#include "platform/message_box.h"
#include "platform/print_info.h"
#include "portfolio_test_support.h"
#include "qelportfolio/port_doc.h"
#include "qelportfolio/port_status_bar.h"
#include "qelportfolio/port_views.h"
#include "qelportfolio/portfolio_resources.h"
#include "qelshellcore/session_host.h"

namespace porttest {

// A session host that keeps what the portfolio subscribed.
class RecordingHost : public qel::SessionHost {
 public:
  // Codes arrive packed, four bytes each, so a count of 2 records one string of 8 characters, such
  // as "23301101".
  void SubscribeQuotes(const char* code, int count) override { subscribed.emplace_back(code, 4 * count); }
  void UnsubscribeQuotes(const char* code, int count) override { unsubscribed.emplace_back(code, 4 * count); }
  void SetQuoteBatch(BOOL) override {}
  BOOL ResubscribeQuotes(const char*, int) override { return TRUE; }
  BOOL SubscribePage(const char*, int) override { return TRUE; }
  BOOL UnsubscribePage(const char*, int) override { return TRUE; }
  BOOL ResubscribePage(const char*, int) override { return TRUE; }
  BOOL SendTickRequest(const char*, int, const char*, int) override { return TRUE; }
  BOOL IsLoggedIn() const override { return TRUE; }
  std::vector<std::string> subscribed, unsubscribed;
};

// The views in a splitter of a plain frame with the portfolio's status bar.
class PortFrame : public platform::CFrameWnd {
 public:
  // Creates the upper view first, then the lower, and gives both the same document. The classes
  // are parameters so that a test can put its own subclass in place of a view. Any step that fails
  // ends the build with FALSE.
  BOOL Build(qel::CPortDoc* doc, const platform::CRuntimeClass* upper = &qel::CPortView::kRuntimeClass,
             const platform::CRuntimeClass* lower = &qel::CPortSummaryView::kRuntimeClass) {
    if (!LoadFrame(0, platform::WS_OVERLAPPEDWINDOW)) return FALSE;
    GetWidget()->resize(1180, 520);
    if (!m_status.Create(this)) return FALSE;
    auto* splitter = new QSplitter(Qt::Vertical, ClientHost());
    for (const platform::CRuntimeClass* viewClass : {upper, lower}) {
      platform::CCreateContext context;
      context.m_pNewViewClass = viewClass;
      context.m_pCurrentDoc = doc;
      platform::CView* view = CreateView(&context);
      if (!view) return FALSE;
      splitter->addWidget(view->GetWidget());
    }
    SetClientWidget(splitter);
    GetWidget()->show();
    InitialUpdateFrame(doc, TRUE);
    // The detail view's commands work only while it is the active view, so it is activated before
    // the test takes over.
    SetActiveView(doc->GetPortView());
    // Handles the pending show and layout events, so a test starts with a window that is already
    // laid out.
    QApplication::processEvents();
    return TRUE;
  }
  qel::CPortStatusBar m_status;
};

// Answers every message box and keeps its text.
class Answers {
 public:
  // The default answer, Yes, lets the confirmations for deleting and packing go through. The
  // handler captures this object, so it must stay alive while installed; the destructor puts the
  // previous handler back, and nested objects must therefore end in reverse order.
  explicit Answers(int answer = platform::IDYES) {
    m_previous = platform::SetMessageBoxHandler([this, answer](const std::string& text, const std::string&, unsigned) {
      texts.push_back(text);
      return answer;
    });
  }
  ~Answers() { platform::SetMessageBoxHandler(m_previous); }
  std::vector<std::string> texts;

 private:
  platform::MessageBoxHandler m_previous;
};

class PortTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    qel::PortfolioResources();
    for (const char* code : {"2330", "1101", "2002"}) AddQuote(code);
    qel::SetSessionHost(&m_host);
  }
  // The frame goes before the document its views point to, and the host is detached while m_host
  // still exists. The store is taken down last.
  void TearDown() override {
    if (m_frame) m_frame->DestroyWindow();
    m_doc.reset();
    qel::SetSessionHost(nullptr);
    StoreTest::TearDown();
  }
  // The document opened from the records, in a shown frame.
  qel::CPortDoc* Open(const std::vector<Record>& records, std::string_view filter = {},
                      const platform::CRuntimeClass* upper = &qel::CPortView::kRuntimeClass) {
    WriteBytes(Path("qel.ptf"), PortfolioBytes(filter, 0, 0, records));
    m_doc = std::make_unique<qel::CPortDoc>();
    m_doc->SetFileName(Path("qel.ptf").string());
    if (!m_doc->OnNewDocument()) return nullptr;
    // The member is set before Build, so that TearDown destroys the window even if the build
    // fails.
    m_frame = new PortFrame;
    if (!m_frame->Build(m_doc.get(), upper)) return nullptr;
    return m_doc.get();
  }
  qel::CPortView& Detail() { return *m_doc->GetPortView(); }
  qel::CPortSummaryView& Summary() { return *m_doc->GetPortSummaryView(); }

  RecordingHost m_host;
  std::unique_ptr<qel::CPortDoc> m_doc;
  PortFrame* m_frame = nullptr;
};

// The amount is taken as given and not worked out from quantity, price and fee, so the caller must
// pass one that agrees with them.
inline Record Buy(std::string code, int quantity, double price, double fee, double amount) {
  return Record{std::move(code), 1700000000, 1, quantity, price, fee, amount, {}};
}
// The time is 3600 seconds after that of Buy, so sales fall later than purchases.
inline Record Sell(std::string code, int quantity, double price, double fee, double amount) {
  return Record{std::move(code), 1700003600, 0, quantity, price, fee, amount, {}};
}

}  // namespace porttest
