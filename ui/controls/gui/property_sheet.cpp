/*
 * Runs a set of pages as a tabbed dialog or, with PSH_WIZARD, as a wizard with Back, Next and
 * Finish. DoModal and Create first prepare the pages, then build the frame and buttons, and only
 * then call OnInitDialog. Pages are made lazily, on their first ShowPage, except the start page,
 * whose size sets the first size of the sheet. Moves by tab, shortcut or wizard button pass
 * through SetActivePage, where the active page may refuse to be left. m_pages, the tabs and
 * m_active share one numbering and must change together.
 */
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <span>

#include "larkwin/property_sheet.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"

namespace {

constexpr int kMargin = 7;
constexpr int kButtonGap = 6;
constexpr int kButtonWidth = 75;

struct OwnButton {
  int id;
  const char* english;
  const char* traditional;
  const char* simplified;
};

constexpr OwnButton kSheetButtons[] = {
    {platform::IDOK, "OK", "確定", "确定"},
    {platform::IDCANCEL, "Cancel", "取消", "取消"},
    {ID_APPLY_NOW, "&Apply", "套用(&A)", "应用(&A)"},
    {IDHELP, "Help", "說明", "帮助"},
};

// Array order is the order on screen from left to right; Finish is the exception, as it lies on
// top of Next.
constexpr OwnButton kWizardButtons[] = {
    {ID_WIZBACK, "< &Back", "< 上一步(&B)", "< 上一步(&B)"},
    {ID_WIZNEXT, "&Next >", "下一步(&N) >", "下一步(&N) >"},
    {ID_WIZFINISH, "Finish", "完成", "完成"},
    {platform::IDCANCEL, "Cancel", "取消", "取消"},
    {IDHELP, "Help", "說明", "帮助"},
};

// An invalid size hint, such as that of a widget without a layout, gives way to the current size;
// the minimum size then applies in either case.
QSize PageSize(const QWidget* page) {
  QSize size = page->sizeHint();
  if (!size.isValid()) size = page->size();
  return size.expandedTo(page->minimumSize());
}

}  // namespace

CPropertySheet::CPropertySheet(std::string caption, QWidget* parent, unsigned selectPage,
                               platform::ModuleHandle module)
    : CQZDllDialog(module) {
  if (parent != nullptr) setParent(parent, windowFlags() | Qt::Dialog);
  m_psh.nStartPage = selectPage;
  SetTitle(caption);
}

CPropertySheet::~CPropertySheet() {
  // The pages belong to whoever added them, not to the widgets they sit in.
  for (CPropertyPage* page : m_pages) {
    page->m_sheet = nullptr;
    // Without this, Qt would delete the page together with the stack that is its parent.
    if (page->m_made) page->setParent(nullptr);
  }
}

void CPropertySheet::AddPage(CPropertyPage* page) {
  if (page == nullptr || GetPageIndex(page) >= 0) return;
  m_pages.push_back(page);
  page->m_sheet = this;
  // On a built sheet the page gets its tab at once, at the end to match m_pages, while its widget
  // waits for ShowPage.
  if (m_built) {
    page->Prepare(this);
    m_tabBar->addTab(QString::fromStdString(page->m_caption));
  }
}

void CPropertySheet::RemovePage(CPropertyPage* page) { RemovePage(GetPageIndex(page)); }

void CPropertySheet::RemovePage(int index) { Detach(index, true); }

// Gives the page back undeleted and with no parent, so it can be added to a sheet again. An index
// out of range, such as the -1 of an unknown page, does nothing.
void CPropertySheet::Detach(int index, bool activateAnother) {
  if (index < 0 || index >= GetPageCount()) return;
  CPropertyPage* page = m_pages[static_cast<std::size_t>(index)];
  // The neighbour is shown while the old numbering still holds, and without asking OnKillActive.
  // Removing page 0 of 3 shows page 1; after the erase m_active drops from 1 to 0, which is the
  // same page.
  if (activateAnother && m_built && index == m_active && GetPageCount() > 1) ShowPage(index == 0 ? 1 : index - 1);
  m_pages.erase(m_pages.begin() + index);
  page->m_sheet = nullptr;
  if (page->m_made) {
    m_stack->removeWidget(page);
    page->setParent(nullptr);
    page->m_made = false;
  }
  if (m_built) {
    // removeTab can change the current tab, and its signal would reach SetActivePage while
    // m_active still has the old numbering.
    const QSignalBlocker quiet(m_tabBar);
    m_tabBar->removeTab(index);
    if (m_active == index)
      m_active = -1;
    else if (m_active > index)
      --m_active;
    if (m_active >= 0) m_tabBar->setCurrentIndex(m_active);
  }
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
  const auto found = std::find(m_pages.begin(), m_pages.end(), page);
  return found == m_pages.end() ? -1 : static_cast<int>(found - m_pages.begin());
}

// Before the sheet is built this is the page it would start on, with 0 for a start page past the
// end, even if there are no pages.
int CPropertySheet::GetActiveIndex() const {
  if (m_built) return m_active;
  return static_cast<int>(m_psh.nStartPage) < GetPageCount() ? static_cast<int>(m_psh.nStartPage) : 0;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

// Before building, this only records the start page. Afterwards the active page's OnKillActive can
// veto the move, and FALSE then tells the caller that nothing changed.
BOOL CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  if (!m_built) {
    m_psh.nStartPage = static_cast<unsigned>(index);
    return TRUE;
  }
  if (index == m_active) return TRUE;
  if (CPropertyPage* active = GetActivePage(); active != nullptr && !active->OnKillActive()) {
    // A click has already moved the tab bar, so it is set back to the page still showing, silently
    // to avoid another round through OnTabChanged.
    const QSignalBlocker quiet(m_tabBar);
    m_tabBar->setCurrentIndex(m_active);
    return FALSE;
  }
  ShowPage(index);
  return TRUE;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

void CPropertySheet::SetTitle(const std::string& title) { setWindowTitle(QString::fromStdString(title)); }

// Has no effect on a tabbed sheet, which lacks these three buttons. PSWIZB_BACK with PSWIZB_FINISH
// enables Back, hides Next, and shows Finish as the default; PSWIZB_DISABLEDFINISH alone also
// swaps Next for Finish but leaves it grey.
void CPropertySheet::SetWizardButtons(platform::DWORD flags) {
  auto* back = qobject_cast<QPushButton*>(GetDlgItem(ID_WIZBACK));
  auto* next = qobject_cast<QPushButton*>(GetDlgItem(ID_WIZNEXT));
  auto* finish = qobject_cast<QPushButton*>(GetDlgItem(ID_WIZFINISH));
  if (back == nullptr || next == nullptr || finish == nullptr) return;
  const bool finishing = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
  back->setEnabled((flags & PSWIZB_BACK) != 0);
  next->setEnabled((flags & PSWIZB_NEXT) != 0);
  finish->setEnabled((flags & PSWIZB_FINISH) != 0);
  next->setVisible(!finishing);
  finish->setVisible(finishing);
  (finishing ? finish : next)->setDefault(true);
}

// The argument is a position in kIds, not a control id: 0 is Back and 3 is OK. TRUE means the
// command was sent, even if a page then refused it.
BOOL CPropertySheet::PressButton(int button) {
  static constexpr int kIds[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, platform::IDOK,
                                 ID_APPLY_NOW, platform::IDCANCEL, IDHELP};
  if (button < 0 || button >= static_cast<int>(std::size(kIds)) || !m_built) return FALSE;
  OnCommand(static_cast<unsigned>(kIds[button]));
  return TRUE;
}

bool CPropertySheet::Prepare() {
  if (m_built) return false;  // each showing needs a new sheet
  // Pages load their templates before any widget of the sheet exists, so a failure here leaves the
  // sheet unbuilt.
  for (CPropertyPage* page : m_pages)
    if (!page->Prepare(this)) return false;
  return true;
}

int CPropertySheet::DoModal() {
  if (!Prepare()) return -1;
  BuildSheet();
  OnInitDialog();
  return exec();
}

BOOL CPropertySheet::Create(QWidget* parent) {
  if (!Prepare()) return FALSE;
  if (parent != nullptr) setParent(parent, windowFlags() | Qt::Dialog);
  BuildSheet();
  OnInitDialog();
  show();
  return TRUE;
}

// The buttons must be direct children of the sheet, since GrowBy finds them that way to move them.
QPushButton* CPropertySheet::AddOwnButton(int id, const QString& text) {
  auto* button = new QPushButton(text, this);
  platform::SetDlgCtrlID(button, id);
  ReportClicks(button, id);
  return button;
}

void CPropertySheet::BuildSheet() {
  m_built = true;
  const bool wizard = (m_psh.dwFlags & PSH_WIZARD) != 0;
  m_tabFrame = new QWidget(this);
  auto* layout = new QVBoxLayout(m_tabFrame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_tabBar = new QTabBar(m_tabFrame);
  m_tabBar->setUsesScrollButtons(true);
  m_tabBar->setDrawBase(false);
  m_tabBar->setExpanding(false);
  m_tabBar->setVisible(!wizard);
  m_stack = new QStackedWidget(m_tabFrame);
  m_stack->setFrameShape(QFrame::StyledPanel);
  layout->addWidget(m_tabBar);
  layout->addWidget(m_stack);
  // The first tab added becomes current and emits currentChanged, so the tabs go in before that
  // signal is connected below.
  for (CPropertyPage* page : m_pages) m_tabBar->addTab(QString::fromStdString(page->m_caption));

  const platform::Language language = platform::ActiveLanguage();
  const auto text = [language](const OwnButton& b) {
    return larkwin::DialogText{b.english, b.traditional, b.simplified}.In(language);
  };
  if (wizard) {
    for (const OwnButton& b : kWizardButtons) AddOwnButton(b.id, text(b));
    GetDlgItem(ID_WIZFINISH)->hide();
    SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  } else {
    for (const OwnButton& b : kSheetButtons) AddOwnButton(b.id, text(b));
    static_cast<QPushButton*>(GetDlgItem(platform::IDOK))->setDefault(true);
    GetDlgItem(ID_APPLY_NOW)->setVisible((m_psh.dwFlags & PSH_NOAPPLYNOW) == 0);
    // Apply stays grey until a page reports a change through PageChanged.
    GetDlgItem(ID_APPLY_NOW)->setEnabled(false);
  }
  bool help = (m_psh.dwFlags & PSH_HASHELP) != 0;
  for (const CPropertyPage* page : m_pages) help = help || (page->m_psp.dwFlags & PSP_HASHELP) != 0;
  GetDlgItem(IDHELP)->setVisible(help);

  // A start page past the end becomes the last one, so 5 with 3 pages gives 2; -1 means there is
  // no page to show.
  const int start = GetPageCount() == 0 ? -1 : std::min(static_cast<int>(m_psh.nStartPage), GetPageCount() - 1);
  QSize pageSize(0, 0);
  if (start >= 0) {
    m_pages[static_cast<std::size_t>(start)]->Make(m_stack);
    m_stack->addWidget(m_pages[static_cast<std::size_t>(start)]);
    pageSize = PageSize(m_pages[static_cast<std::size_t>(start)]);
  }
  const int border = m_stack->frameWidth();
  const int tabHeight = wizard ? 0 : m_tabBar->sizeHint().height();
  // Wide enough for every tab when the pages allow no scrolling of them.
  const int width = std::max(pageSize.width() + 2 * border, wizard ? 0 : m_tabBar->sizeHint().width());
  // With narrow tabs 25 high, a page of 300 by 200 and a border of 1, the frame is 302 by 227 at
  // (7, 7).
  m_tabFrame->setGeometry(kMargin, kMargin, width, tabHeight + pageSize.height() + 2 * border);
  LayOutOwnButtons();
  connect(m_tabBar, &QTabBar::currentChanged, this, &CPropertySheet::OnTabChanged);
  if (!wizard) {
    // Ctrl+Tab and Ctrl+PgDn turn to the next page, with Shift or PgUp to the
    // one before, round the end, wherever the focus is in the sheet.
    const auto turn = [this](int step) {
      const int count = GetPageCount();
      // Adding count keeps the remainder from going negative: from page 0 of 3, a step of -1 gives
      // (0 - 1 + 3) % 3 = 2.
      if (count > 1) SetActivePage((GetActiveIndex() + step + count) % count);
    };
    for (const auto& [keys, step] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}}) {
      auto* shortcut = new QShortcut(keys, this);
      shortcut->setContext(Qt::WidgetWithChildrenShortcut);
      connect(shortcut, &QShortcut::activated, this, [turn, step = step] { turn(step); });
    }
  }
  // Comes last because activating a page updates the Help button and lets the page's OnSetActive
  // work on a complete sheet.
  if (start >= 0) ShowPage(start);
}

// Lines the buttons up at the right edge below the frame, all as large as the largest needs, and
// fixes the sheet's size around them. It relies on m_tabFrame having its geometry already.
void CPropertySheet::LayOutOwnButtons() {
  const bool wizard = (m_psh.dwFlags & PSH_WIZARD) != 0;
  std::vector<QPushButton*> row;
  int width = kButtonWidth;
  int height = 0;
  // Hidden buttons still count towards the common size but get no place in the row. isHidden is
  // true only for explicitly hidden widgets, so it works here although the sheet itself is not
  // shown yet.
  for (const OwnButton& b : wizard ? std::span<const OwnButton>(kWizardButtons) : std::span<const OwnButton>(kSheetButtons)) {
    auto* button = static_cast<QPushButton*>(GetDlgItem(b.id));
    width = std::max(width, button->sizeHint().width());
    height = std::max(height, button->sizeHint().height());
    // Finish takes the place of Next.
    if (b.id == ID_WIZFINISH || button->isHidden()) continue;
    row.push_back(button);
  }
  const int count = static_cast<int>(row.size());
  // Three buttons 75 wide take 3 * 75 + 2 * 6 = 237; a narrower frame is widened to that.
  const int rowWidth = count * width + std::max(count - 1, 0) * kButtonGap;
  QRect frame = m_tabFrame->geometry();
  if (rowWidth > frame.width()) {
    frame.setWidth(rowWidth);
    m_tabFrame->setGeometry(frame);
  }
  const int top = frame.y() + frame.height() + kMargin;
  int x = frame.x() + frame.width() - rowWidth;
  for (QPushButton* button : row) {
    button->setGeometry(x, top, width, height);
    // Finish gets the very rectangle of Next, as SetWizardButtons shows just one of the two.
    if (platform::GetDlgCtrlID(button) == ID_WIZNEXT) GetDlgItem(ID_WIZFINISH)->setGeometry(x, top, width, height);
    x += width + kButtonGap;
  }
  setFixedSize(frame.x() + frame.width() + kMargin, top + height + kMargin);
}

// Only ever enlarges: a change of 40 by -10 counts as 40 by 0. The buttons move by the same amount
// as the frame's lower right corner, which keeps the margins, including for buttons a derived
// class has added.
void CPropertySheet::GrowBy(int width, int height) {
  if (width <= 0 && height <= 0) return;
  width = std::max(width, 0);
  height = std::max(height, 0);
  m_tabFrame->resize(m_tabFrame->width() + width, m_tabFrame->height() + height);
  for (QPushButton* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
    button->move(button->x() + width, button->y() + height);
  setFixedSize(this->width() + width, this->height() + height);
}

// Turns to a page without asking the one being left, so callers that need its consent go through
// SetActivePage. The index must be valid and the sheet built.
void CPropertySheet::ShowPage(int index) {
  CPropertyPage* page = m_pages[static_cast<std::size_t>(index)];
  if (!page->m_made) {
    page->Make(m_stack);
    m_stack->addWidget(page);
    const QSize needed = PageSize(page);
    const QSize area = m_stack->contentsRect().size();
    // If the stack offers 300 by 200 and the new page needs 340 by 180, the sheet grows by 40 in
    // width and keeps its height.
    GrowBy(needed.width() - area.width(), needed.height() - area.height());
    const QSignalBlocker quiet(m_tabBar);
    // Make may just have taken the caption from the window title, so the tab text is set again.
    m_tabBar->setTabText(index, QString::fromStdString(page->m_caption));
  }
  m_stack->setCurrentWidget(page);
  // Set before UpdateHelp and OnSetActive, both of which may ask the sheet for its active page.
  m_active = index;
  {
    const QSignalBlocker quiet(m_tabBar);
    m_tabBar->setCurrentIndex(index);
  }
  UpdateHelp();
  page->OnSetActive();
}

// A choice of 0 takes the neighbour. Back on the first page asks for -1 and Next on the last for
// the page count; SetActivePage refuses both, so the wizard stays. A template id that no page has
// also changes nothing.
void CPropertySheet::GoTo(platform::LRESULT choice, int neighbour) {
  if (choice == 0) {
    SetActivePage(neighbour);
    return;
  }
  // Else the template id of the page to go to; -1 stays.
  if (choice < 0) return;
  const std::string name = larkwin::IntResourceName(static_cast<unsigned>(choice));
  for (int i = 0; i < GetPageCount(); ++i)
    if (m_pages[static_cast<std::size_t>(i)]->GetTemplateName() == name) {
      SetActivePage(i);
      return;
    }
}

void CPropertySheet::OnTabChanged(int index) { SetActivePage(index); }

// The arguments are not used: the flags of all pages are looked at again, so Apply stays enabled
// while any page still has changes.
void CPropertySheet::PageChanged(CPropertyPage*, bool) {
  if (!m_built) return;
  const bool any = std::any_of(m_pages.begin(), m_pages.end(), [](const CPropertyPage* p) { return p->m_changed; });
  if (QWidget* apply = GetDlgItem(ID_APPLY_NOW)) apply->setEnabled(any);
}

// BuildSheet shows Help if any page wants it; here it goes grey on pages that do not, unless the
// sheet itself has PSH_HASHELP.
void CPropertySheet::UpdateHelp() {
  const CPropertyPage* page = GetActivePage();
  if (QWidget* help = GetDlgItem(IDHELP))
    help->setEnabled((m_psh.dwFlags & PSH_HASHELP) != 0 || (page != nullptr && (page->m_psp.dwFlags & PSP_HASHELP) != 0));
}

// The active page can keep the sheet open by failing OnKillActive. Pages never visited have no
// controls and are passed over.
void CPropertySheet::OnOK() {
  if (CPropertyPage* active = GetActivePage(); active != nullptr && !active->OnKillActive()) return;
  for (CPropertyPage* page : m_pages)
    if (page->m_made) page->OnOK();
  EndDialog(platform::IDOK);
}

void CPropertySheet::OnCancel() {
  for (CPropertyPage* page : m_pages)
    if (page->m_made) page->OnReset();
  EndDialog(platform::IDCANCEL);
}

void CPropertySheet::OnCommand(unsigned id) {
  CPropertyPage* active = GetActivePage();
  switch (static_cast<int>(id)) {
    case ID_APPLY_NOW: {
      if (active != nullptr && !active->OnKillActive()) return;
      for (CPropertyPage* page : m_pages)
        if (page->m_made && page->OnApply()) page->m_changed = false;
      PageChanged(nullptr, false);
      return;
    }
    case ID_WIZBACK:
      if (active != nullptr) GoTo(active->OnWizardBack(), m_active - 1);
      return;
    case ID_WIZNEXT:
      if (active != nullptr) GoTo(active->OnWizardNext(), m_active + 1);
      return;
    case ID_WIZFINISH:
      if (active == nullptr || active->OnWizardFinish()) EndDialog(ID_WIZFINISH);
      return;
    case IDHELP:
      return;
    default:
      CQZDllDialog::OnCommand(id);
  }
}

platform::LRESULT CPropertySheet::DefWindowProc(platform::UINT message, platform::WPARAM wParam,
                                                platform::LPARAM lParam) {
  // Lets button flags be posted as a message and take effect after the current call has finished;
  // they travel in lParam.
  if (message == PSM_SETWIZBUTTONS) {
    SetWizardButtons(static_cast<platform::DWORD>(lParam));
    return 0;
  }
  return CQZDllDialog::DefWindowProc(message, wParam, lParam);
}
