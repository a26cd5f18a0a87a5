// The web view over the real engine, offscreen, against a local HTTPS
// server: the header lines reach the service's pages only, in one request;
// the typed-address history, Back and Forward, and printing to PDF.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "qelweb/browser.h"
#include "platform/print_info.h"
#include "qelweb/html_doc.h"
#include "qztest/pdf_text.h"
#include "view_frame.h"
#include "web_test_support.h"

namespace {

using namespace platform;
using namespace qelweb;

// One entry of the server's log. The host is kept without its port, so tests can compare it with a
// plain name.
struct Request {
  QString method, host, path, body;
  QJsonObject headers;
};

// The test's server on an address of its own in 127/8, with a throwaway
// certificate.
class HttpsServer {
 public:
  // Works in a fixed order: make the certificate, start the script with it, wait for the port
  // file, then read the port that Url puts into addresses.
  explicit HttpsServer(const std::string& folder) : m_folder(QString::fromStdString(folder)) {
    const unsigned id = static_cast<unsigned>(::getpid());
    // The address comes from the process id, so test programs running side by side seldom share
    // one. Id 4660 gives 4660 >> 8 = 18, so 19, and 4660 % 250 = 160, so 162: 127.0.19.162. The
    // last two numbers stay within 1 to 250 and 2 to 251.
    m_address = QString("127.0.%1.%2").arg((id >> 8) % 250 + 1).arg(id % 250 + 2);
    // execute blocks until openssl has ended, so both files exist before the server starts. The
    // -nodes option leaves the key without a passphrase, which nobody could type here.
    const int made = QProcess::execute("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                                                    "-subj", "/CN=www.qel.invalid", "-keyout", m_folder + "/key.pem",
                                                    "-out", m_folder + "/cert.pem"});
    EXPECT_EQ(made, 0) << "openssl";
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start("python3", {qEnvironmentVariable("QZ_SERVE_SCRIPT"), m_address, m_folder + "/cert.pem",
                               m_folder + "/key.pem", m_folder + "/requests.log", m_folder + "/port"});
    // The port file is the sign that the server is up; the wait gives it ten seconds. If the file
    // cannot be read, m_port stays 0.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(m_folder + "/port"); }, 10000)) << "the server starts";
    QFile file(m_folder + "/port");
    if (file.open(QIODevice::ReadOnly)) m_port = file.readAll().trimmed().toInt();
  }
  ~HttpsServer() {
    // The process has to be gone before its QProcess is destroyed, and before the session removes
    // the folder it writes to.
    m_server.kill();
    m_server.waitForFinished();
  }
  QString Address() const { return m_address; }
  QString Url(const char* host, const char* path) const {
    return QString("https://%1:%2%3").arg(host).arg(m_port).arg(path);
  }
  // Reads the whole log again at each call, so a result is a snapshot and has to be fetched anew
  // after every load. A log that does not exist yet gives an empty list.
  std::vector<Request> Requests() const {
    std::vector<Request> requests;
    QFile file(m_folder + "/requests.log");
    if (!file.open(QIODevice::ReadOnly)) return requests;
    for (const QByteArray& line : file.readAll().split('\n')) {
      // Splitting after the final newline leaves an empty last piece, which is not a request.
      if (line.isEmpty()) continue;
      const QJsonObject entry = QJsonDocument::fromJson(line).object();
      requests.push_back({entry["method"].toString(), entry["host"].toString().section(':', 0, 0),
                          entry["path"].toString(), entry["body"].toString(), entry["headers"].toObject()});
    }
    return requests;
  }
  // Leaves out the icon and the picture that the engine fetches by itself, so the size of the list
  // counts page requests.
  std::vector<Request> Navigations() const {
    std::vector<Request> pages;
    for (const Request& request : Requests())
      if (request.path != "/favicon.ico" && request.path != "/picture.png") pages.push_back(request);
    return pages;
  }

 private:
  QString m_folder;
  QString m_address;
  int m_port = 0;
  QProcess m_server;
};

class WebEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a usable engine the tests are skipped with the reason, and do not fail.
    if (!ProbeBrowser().usable) GTEST_SKIP() << ProbeBrowser().reason;
  }
};

TEST_F(WebEngineTest, ServicePagesGetTheHeadersInOneRequestAndTheViewFollowsTheBrowser) {
  webtest::Session session;
  // Declared after the session so that it is destroyed first: its certificate, log and port file
  // are in the session's folder.
  HttpsServer server(session.Folder());
  // Every name goes to the test's server; set before the engine starts.
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", QString("--host-resolver-rules=\"MAP * %1\"").arg(server.Address()).toUtf8());

  CHtmlDoc doc;
  auto* frame = new webtest::Frame;
  CHtmlView* view = frame->View(&doc);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->IsBrowserAvailable());
  EXPECT_TRUE(doc.OnNewDocument());
  ASSERT_TRUE(view->CreateBrowser());
  auto* engine = qobject_cast<QWebEngineView*>(view->GetBrowser()->Widget());
  ASSERT_NE(engine, nullptr);
  // The certificate is self-signed, so the engine would stop each load at it. The signal passes a
  // const object, and accepting needs one that can be changed, hence the copy.
  QObject::connect(engine->page(), &QWebEnginePage::certificateError, engine,
                   [](const QWebEngineCertificateError& error) {
                     QWebEngineCertificateError accepted = error;
                     accepted.acceptCertificate();
                   });
  int loads = 0;
  QObject::connect(engine, &QWebEngineView::loadFinished, engine, [&](bool) { ++loads; });
  // The argument is the total of loads finished since the start, not the number still to come, so
  // every further load in this test waits for the next higher count. Failed loads count too.
  const auto waitLoad = [&](int count) { return QTest::qWaitFor([&] { return loads >= count; }, 30000); };

  // A typed service address: one request, with the three lines.
  const QString start = server.Url("www.qel.invalid", "/start");
  frame->Enter(start.toUtf8().constData());
  ASSERT_TRUE(waitLoad(1));
  EXPECT_EQ(frame->History(), QStringList{start});
  EXPECT_EQ(frame->m_box->currentText(), start);
  EXPECT_EQ(view->GetBrowser()->LocationName(), "Page /start");
  EXPECT_EQ(frame->m_status->GetProgress(), 0) << "the bar empties once the page is in";
  EXPECT_FALSE(view->IsBackEnabled());
  std::vector<Request> pages = server.Navigations();
  // Exactly one request shows that the lines were on the first one sent, and were not added by
  // loading the page a second time.
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].host, "www.qel.invalid");
  EXPECT_EQ(pages[0].headers["QELVersion"].toString(), "0210");
  EXPECT_EQ(pages[0].headers["QELUser"].toString(), "demo");
  EXPECT_EQ(pages[0].headers["QELDigest"].toString(), "35&172&182&222&1&4&16&64&1&4&16&64&1&4&16&64&");
  for (const Request& request : server.Requests())
    if (request.path == "/picture.png") {
      EXPECT_TRUE(request.headers.isEmpty()) << "only navigations";
    }

  // A link to another site: no lines, no history entry; Back becomes possible.
  // A real click: the engine's history skips entries a script made without one.
  ASSERT_NE(engine->focusProxy(), nullptr);
  // The engine takes mouse and key input in its focus proxy, not in the view widget itself. The
  // point has to lie on the page's link.
  QTest::mouseClick(engine->focusProxy(), Qt::LeftButton, {}, QPoint(60, 60));
  ASSERT_TRUE(waitLoad(2));
  pages = server.Navigations();
  ASSERT_EQ(pages.size(), 2u);
  // The resolver rule sends this name to the same server, so the logged host is what tells the two
  // sites apart.
  EXPECT_EQ(pages[1].host, "other.example");
  EXPECT_TRUE(pages[1].headers.isEmpty());
  EXPECT_EQ(frame->History(), QStringList{start});
  // The history state may change a little after the load has ended, so it is polled for up to five
  // seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return view->IsBackEnabled(); }, 5000));
  EXPECT_FALSE(view->IsForwardEnabled());

  view->OnCmdMsg(ID_WEB_BACKWARD, CN_COMMAND, nullptr);
  ASSERT_TRUE(waitLoad(3));
  EXPECT_EQ(view->GetBrowser()->LocationURL(), start);
  EXPECT_TRUE(QTest::qWaitFor([&] { return view->IsForwardEnabled(); }, 5000));
  EXPECT_FALSE(view->IsBackEnabled());
  EXPECT_EQ(frame->History(), QStringList{start});

  // A form posted to the service: sent once, with the lines.
  const std::size_t before = server.Navigations().size();
  engine->page()->runJavaScript("document.getElementById('form').submit();");
  ASSERT_TRUE(waitLoad(4));
  pages = server.Navigations();
  ASSERT_EQ(pages.size(), before + 1);
  EXPECT_EQ(pages.back().method, "POST");
  // The body must arrive whole along with the added lines, and the count above shows that the form
  // was not sent twice.
  EXPECT_EQ(pages.back().body, "q=quote");
  EXPECT_EQ(pages.back().headers["QELUser"].toString(), "demo");

  // Logged out: no lines.
  session.m_host.m_loggedIn = FALSE;
  // Opens the address the session got its lines for at the start, so the login is all that
  // differs.
  view->OpenAddress(start.toUtf8().constData());
  ASSERT_TRUE(waitLoad(5));
  pages = server.Navigations();
  EXPECT_TRUE(pages.back().headers.isEmpty());
  EXPECT_EQ(pages.back().path, "/start");
  webtest::Saved(frame->GetWidget(), "engine");

  // The frame's accelerators work while the page has the focus: F5 reloads.
  frame->GetWidget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame->GetWidget()));
  engine->focusProxy()->setFocus();
  const std::size_t shown = server.Navigations().size();
  QTest::keyClick(engine->focusProxy(), Qt::Key_F5);
  ASSERT_TRUE(waitLoad(6));
  // F5 must reach the server once more; a page merely shown again from memory would leave the
  // count as it was.
  EXPECT_EQ(server.Navigations().size(), shown + 1);

  // Print: the dialog's choice (a PDF file here), then the page.
  const std::string pdf = session.Folder() + "/page.pdf";
  // Set for the rest of this scope, it answers the print dialog with a file name, so no one has to
  // be there to choose.
  qztest::ScopedEnv unattended(kPrintToPdfVariable, pdf);
  view->OnCmdMsg(ID_WEB_PRINT, CN_COMMAND, nullptr);
  EXPECT_TRUE(view->IsPrinting());
  // Printing goes on after the command returns, so the file may be read only once the view has
  // left its printing state.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view->IsPrinting(); }, 30000));
  const QString file = QString::fromStdString(pdf);
  EXPECT_GE(qztest::PdfPageCount(file), 1);
  EXPECT_TRUE(qztest::PdfPageText(file, 1).contains("Page /start")) << qztest::PdfPageText(file, 1).toStdString();
  const QString png = QString::fromStdString(::testing::TempDir()) + "/web_engine_print.png";
  EXPECT_TRUE(qztest::PdfPageToPng(file, 1, 40, png));
  // Objects may only be marked for deletion here, and no event loop runs after this point, so the
  // call below carries the deletions out.
  frame->DestroyWindow();
  // The page goes before the engine's profile does.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
