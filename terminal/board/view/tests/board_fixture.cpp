/*
 * Builds a working price board for each test: a user file, settings and symbol store in a
 * temporary folder, then a main frame, document and view on top. SetUp prepares the surroundings
 * but opens no board, so a test stores its page first and then calls Open, since the document
 * reads the page while it opens. Panes are replaced by RecordingPane, whose hints collect in one
 * process-wide log that SetUp clears. TearDown closes the board before the user file and the
 * store, and then puts back the process-wide settings.
 */
#include "board_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "bedrin/font_manager.h"
#include "platform/cmd_ui.h"
#include "platform/font_families.h"
#include "platform/gdi_objects.h"
#include "platform/screen.h"
#include "platform/string_table.h"
#include "qelboardcore/page_file.h"
#include "qelboardview/board_host.h"
#include "qelboardview/board_resources.h"
#include "qelshellcore/settings.h"
#include "qelshellcore/symbol_index.h"
#include "tessary/tessary.h"
#include "qelshellcore/user_files.h"

namespace boardtest {

QZ_IMPLEMENT_SERIAL(TestChild, platform::CMDIChildWnd, 1)

namespace {

constexpr platform::UINT kFrameResource = 9001;

// Quote panes take any symbol without a store; new panes open as information pages.
const bool g_kind = platform::RegisterWindowClass(
                        "CInfoPagePane", [](const platform::CreateParams& p) { return new RecordingPane(p); }) &&
                    platform::RegisterWindowClass(
                        "CQuotePane", [](const platform::CreateParams& p) { return new RecordingPane(p); });

// Gives the store a window handle to report to and swallows whatever arrives there.
class QuietWindow : public platform::MessageWindow {
 public:
  platform::LRESULT WindowProc(platform::UINT, platform::WPARAM, platform::LPARAM) override { return 0; }
};

// Pads with blanks and writes no terminator, as the quote's fixed fields are filled to their end.
// Text longer than the field is cut at N.
template <std::size_t N>
void Fill(char (&field)[N], const char* text) {
  std::memset(field, ' ', N);
  std::memcpy(field, text, std::min(N, std::strlen(text)));
}

// The codes the tests' panes show, as quotes of the store.
constexpr const char* kQuotes[] = {"LEFT", "UPRT", "DNRT", "ULFT", "DLFT", "PAN1", "PAN2", "PAN3", "ONE1", "OPTS"};

// Started once and kept for the whole process, because the function's statics outlive each test's
// board.
CQZGdiManager& Gdi() {
  static CQZGdiManager manager;
  static const bool started = manager.Init();
  (void)started;
  return manager;
}

}  // namespace

bool RecordingPane::s_deleteOnClick = false;

std::vector<Heard>& HeardLog() {
  static std::vector<Heard> log;
  return log;
}

RecordingPane::RecordingPane(const platform::CreateParams& params) : CModePaneWnd(params) {}

// The volatile read cannot be optimised away, so pane data freed before its pane would really be
// touched here and a memory checker could report it.
RecordingPane::~RecordingPane() {
  // A pane may read its data until it is gone (a quote pane unsubscribes its list).
  volatile char first = GetPaneData() ? GetPaneData()->m_symbol[0] : 0;
  (void)first;
}

std::string RecordingPane::Symbol() const { return GetPaneData() ? GetPaneData()->m_symbol : ""; }

// Logged before the base class acts, so the entry carries the symbol the pane had when the hint
// arrived.
void RecordingPane::OnDocUpdate(void* sender, int hint, void* hintObject) {
  HeardLog().push_back({Symbol(), hint, hintObject});
  CModePaneWnd::OnDocUpdate(sender, hint, hintObject);
}

void RecordingPane::Draw(platform::CDC* dc) {
  int shade = 0;
  // The symbol's character codes pick the fill: LEFT adds up to 299 and takes fill 3, DNRT to 312
  // and takes fill 0. The same symbol gets the same colour in every run.
  for (char c : Symbol()) shade += static_cast<unsigned char>(c);
  shade %= 4;
  static const platform::COLORREF fills[] = {platform::RGB(250, 230, 200), platform::RGB(200, 230, 250),
                                             platform::RGB(210, 250, 210), platform::RGB(240, 210, 240)};
  platform::RECT client{0, 0, width(), height()};
  dc->FillSolidRect(client, fills[shade]);
  dc->SetBkMode(platform::TRANSPARENT);
  dc->SetTextColor(platform::RGB(0, 0, 0));
  // A font of the pane's own, in its pixels, as the kinds take from the font manager.
  platform::LOGFONT request{};
  // A negative height asks for the character height, 13 units, rather than the cell height.
  request.lfHeight = -13;
  request.lfWeight = 400;
  std::strcpy(request.lfFaceName, "Arial");
  platform::CFont font;
  font.CreateFontIndirect(request);
  const platform::HFONT old = dc->SelectObject(&font);
  dc->TextOut(6, 6, "Pane " + Symbol());
  // The font is local, so it must leave the device context before it is destroyed.
  dc->SelectObject(old);
}

// The base class handles the click first, while the pane surely exists. Nothing may touch a member
// after the delete command, because the frame that holds this pane goes with it.
void RecordingPane::mousePressEvent(QMouseEvent* event) {
  CModePaneWnd::mousePressEvent(event);
  if (s_deleteOnClick && event->button() == Qt::LeftButton) {
    // Cleared before the command runs, so one setting deletes one pane and a later click is an
    // ordinary one.
    s_deleteOnClick = false;
    // As the pane menu's Delete Pane does: the frame of this very handler goes.
    if (CWQView* view = GetPriceBoardView()) view->OnCmdMsg(kCmdDeletePane, platform::CN_COMMAND, nullptr);
  }
}

void BoardTest::SetUp() {
  ASSERT_TRUE(g_kind);
  ASSERT_TRUE(m_dir.isValid());
  // The old value is copied into a string, as the pointer from getenv may not survive the setenv
  // below. TearDown uses m_hadConfig to tell a variable that was empty from one that was not set.
  if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
    m_hadConfig = true;
    m_oldConfig = old;
  }
  ::setenv("XDG_CONFIG_HOME", (Folder() + "/config").c_str(), 1);
  qel::SetProfileFile(Folder() + "/Qel.ini");
  platform::SetScreenSize(platform::Size{1024, 768});
  qel::BoardFont() = {"Arial", 12, 0};
  HeardLog().clear();
  m_messages.clear();
  // Answers each box with OK at once, so no test waits for a user, and keeps the text for the test
  // to check.
  m_previousBox = platform::SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned) {
    m_messages.push_back(text);
    return platform::IDOK;
  });
  static const platform::StringEntry strings[] = {{kFrameResource, "Board Test", "Board Test", "Board Test"}};
  platform::ProgramModule().AddStrings(strings);
  qelboard::SetBoardGdiManager(&Gdi());
  ASSERT_TRUE(GetUserFile().Open(UserPath().c_str()));
  StartStore();
}

// Needs the temporary folder. The symbol index is reloaded only after the last quote is added, so
// that it covers all the codes in kQuotes.
void BoardTest::StartStore() {
  const std::string data = Folder() + "/SymData";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(data)));
  m_storeWindow = std::make_unique<QuietWindow>();
  ASSERT_TRUE(TessaryInitEx1(m_storeWindow->GetSafeHwnd(), data.c_str(), 1, 0));
  for (const char* code : kQuotes) {
    tagQZIQuoteSymbol quote{};
    quote.kind = QZI_SYMBOL_QUOTE;
    Fill(quote.code, code);
    Fill(quote.extCode, code);
    Fill(quote.name, "quote");
    Fill(quote.exchange, "HKEX");
    quote.priceBase = 10;
    ASSERT_TRUE(TessaryAddQuoteSymbol(&quote)) << code;
  }
  qel::GetSymbolIndex().Reload();
}

// The board goes first, while the user file and the store that its panes may still use are open.
// m_storeWindow is null when SetUp stopped early, and then there is no store to end.
void BoardTest::TearDown() {
  Close();
  GetUserFile().Close();
  if (m_storeWindow) {
    TessaryFini();
    m_storeWindow.reset();
    qel::GetSymbolIndex().Reload();
  }
  qelboard::SetOptionsSheetRunner(nullptr);
  qelboard::SetBoardFrameHost(nullptr);
  platform::SetMessageBoxHandler(m_previousBox);
  platform::SetScreenSize(std::nullopt);
  qel::SetProfileFile(qel::DefaultSettingsPath());
  if (m_hadConfig)
    ::setenv("XDG_CONFIG_HOME", m_oldConfig.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

void BoardTest::StorePage(int width, int height, const std::vector<PaneLayout>& panes, int active, int zoomed) {
  qel::CPageData page;
  // Starts from the default page so that the settings a test does not name have usable values;
  // only its panes are removed.
  qel::InitDefaultPage(page, 1024);
  while (page.GetPaneCount() > 0) page.RemovePane(0);
  page.m_width = width;
  page.m_height = height;
  for (const PaneLayout& entry : panes) {
    auto pane = std::make_unique<qel::CPaneData>();
    pane->m_rect = entry.rect;
    std::strncpy(pane->m_symbol, entry.symbol, 4);
    pane->m_mode = qel::kQuoteMode;
    page.InsertPane(-1, std::move(pane));
  }
  page.m_activePane = active;
  page.m_zoomed = zoomed;
  ASSERT_TRUE(qel::WritePage(GetUserFile(), page));
}

// On the 600 by 400 page the panes keep 2 from the edges and 7 from each other: the left one ends
// at 297 and the right ones start at 304, the upper right ends at 197 and the lower starts at 204.
void BoardTest::StoreThreePanes(int active, int zoomed) {
  StorePage(600, 400,
            {{{2, 2, 297, 398}, "LEFT"}, {{304, 2, 598, 197}, "UPRT"}, {{304, 204, 598, 398}, "DNRT"}}, active,
            zoomed);
}

// The frame becomes the application's main window before the template opens the document, and the
// null path makes it a new document, whose page comes from the user file. Returns null when the
// frame cannot be loaded or no board view came up.
CWQView* BoardTest::Open(QSize size) {
  m_app = std::make_unique<platform::CWinApp>("BoardTest");
  auto* frame = new TestMainFrame;
  if (!frame->LoadFrame(kFrameResource)) {
    delete frame;
    ADD_FAILURE() << "no main frame";
    return nullptr;
  }
  m_app->m_pMainWnd = frame;
  frame->GetWidget()->resize(size);
  frame->GetWidget()->show();
  m_template = new platform::CMultiDocTemplate(qelboard::kBoardResource, &CWQDoc::kRuntimeClass,
                                               &TestChild::kRuntimeClass, &CWQView::kRuntimeClass);
  m_app->AddDocTemplate(m_template);
  m_doc = dynamic_cast<CWQDoc*>(m_template->OpenDocumentFile(nullptr, TRUE));
  m_view = GetPriceBoardView();
  QApplication::processEvents();
  return m_view;
}

// May be called twice: a test can close the board itself, and TearDown then finds no application
// and returns. Pending events run before the application object goes, so that deferred deletions
// of windows can still be handled.
void BoardTest::Close() {
  if (!m_app) return;
  m_app->CloseAllDocuments(TRUE);
  if (m_app->m_pMainWnd) m_app->m_pMainWnd->DestroyWindow();
  QApplication::processEvents();
  m_app.reset();
  m_doc = nullptr;
  m_view = nullptr;
}

CPaneFrame* BoardTest::Frame(int index) const {
  return m_view ? dynamic_cast<CPaneFrame*>(m_view->GetSplitWnd()->GetPane(index)) : nullptr;
}

std::string BoardTest::SymbolOf(int index) const {
  CPaneFrame* frame = Frame(index);
  return frame && frame->GetPaneData() ? frame->GetPaneData()->m_symbol : "";
}

// Needs an open board. The picture is also saved in the test framework's temporary folder, which
// outlasts the test's own, so it can be looked at afterwards.
QImage BoardTest::Grab(const char* name) const {
  QApplication::processEvents();
  const QImage image = m_view->GetWidget()->grab().toImage();
  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QString("board_") + name + ".png");
  EXPECT_TRUE(image.save(path)) << path.toStdString();
  return image;
}

bool BoardTest::Enabled(platform::UINT id) const {
  platform::CCmdUI ui;
  ui.m_nID = id;
  ui.DoUpdate(m_view, TRUE);
  return ui.m_enabled;
}

int BoardTest::Checked(platform::UINT id) const {
  platform::CCmdUI ui;
  ui.m_nID = id;
  ui.DoUpdate(m_view, TRUE);
  return ui.m_check;
}

void BoardTest::Run(platform::UINT id) { m_view->OnCmdMsg(id, platform::CN_COMMAND, nullptr); }

}  // namespace boardtest
