/*
 * Edits the board's font, line spacing and colours, with a live sample of the font. The font is
 * worked on in m_font and reaches the board in OnOK, whereas spacing goes into the page data in
 * the saving exchange and colours as soon as a scheme is chosen. The colour dialog runs modally on
 * top: its preview messages arrive in DefWindowProc, which passes them to the sheet's host and
 * hides the sheet until the dialog ends.
 */
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <cstring>

#include "bedrin/font_boxes.h"
#include "bedrin/font_manager.h"
#include "cormist/da32.h"
#include "platform/data_exchange.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "qelboardcore/page_data.h"
#include "qeloptions/option_pages.h"
#include "qeloptions/option_resources.h"
#include "qeloptions/option_sheet.h"
#include "qelshellcore/color_tables.h"
#include "qelshellgui/color_settings_dlg.h"
#include "qelshellgui/shell_resources.h"
#include "swatchel32/swatchel32.h"

using namespace platform;

namespace qel {

namespace {

constexpr int kFaceCharacters = 31;
constexpr int kMaxSpacing = 100;

}  // namespace

void CFontSample::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = rect();
  painter.fillRect(area, Qt::white);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(area.adjusted(0, 0, -1, -1));
  QZFontRef ref{};
  // Without a usable font the sample stays an empty framed box.
  if (m_fonts == nullptr || !m_fonts->GetFontRef(m_font, &ref) || ref.font == nullptr) return;
  painter.setFont(*ref.font);
  painter.drawText(area, Qt::AlignCenter, text());
}

CFontColorPage::CFontColorPage(CPageData* page) : COptionPage(IDD_FONT_COLOR_PAGE, page) {}

// The wrappers were attached to controls the dialog created, so they let go of them before they
// are destroyed themselves.
CFontColorPage::~CFontColorPage() {
  m_spacing.Detach();
  m_bold.Detach();
}

CQZFontManager* CFontColorPage::Fonts() const {
  COptionSheet* sheet = GetOptionSheet();
  return sheet != nullptr ? sheet->GetFontManager() : nullptr;
}

// m_filling stays set until the controls are filled and connected, so opening the page does not
// mark it as changed. m_openColors keeps the colours found now, the starting point of each later
// scheme choice.
BOOL CFontColorPage::OnInitDialog() {
  m_filling = true;
  m_font = BoardFont();
  m_openColors = m_page->m_colorSet;
  m_spacing.Attach(HandleOf(GetDlgItem(IDC_LINE_SPACING)));
  m_bold.Attach(HandleOf(GetDlgItem(IDC_FONT_BOLD)));
  m_spacing.SetRange(0, kMaxSpacing);
  m_spacing.SetCurrentPos(m_page->m_lineSpacing);
  m_bold.SendMessage(BM_SETCHECK, (m_font.style & kQZFontBold) ? 1 : 0);
  if (auto* sample = dynamic_cast<CFontSample*>(GetDlgItem(IDC_FONT_SAMPLE))) {
    sample->m_fonts = Fonts();
    sample->setText(QString::fromStdString(ProgramModule().LoadString(kStrFontSample)));
  }
  auto* face = dynamic_cast<CQZFontComboBox*>(GetDlgItem(IDC_FONT_FACE));
  auto* size = dynamic_cast<CQZSizeComboBox*>(GetDlgItem(IDC_FONT_SIZE));
  auto* scheme = qobject_cast<QComboBox*>(GetDlgItem(IDC_COLOR_SCHEME));
  COptionPage::OnInitDialog();
  if (face != nullptr) {
    connect(face, &QComboBox::currentIndexChanged, this, [this] {
      RedrawSample();
      MarkModified();
    });
  }
  if (size != nullptr) {
    connect(size, &QComboBox::currentIndexChanged, this, [this] {
      RedrawSample();
      MarkModified();
    });
    connect(size, &QComboBox::editTextChanged, this, [this](const QString& text) { OnSizeEdited(text); });
  }
  // The signal activated comes only from the user's choice, so the setCurrentIndex call in
  // ChooseScheme does not lead back here.
  if (scheme != nullptr)
    connect(scheme, &QComboBox::activated, this, [this](int item) { ChooseScheme(item); });
  m_filling = false;
  RedrawSample();
  return TRUE;
}

void CFontColorPage::DoDataExchange(CDataExchange* pDX) {
  auto* face = dynamic_cast<CQZFontComboBox*>(GetDlgItem(IDC_FONT_FACE));
  auto* size = dynamic_cast<CQZSizeComboBox*>(GetDlgItem(IDC_FONT_SIZE));
  auto* scheme = qobject_cast<QComboBox*>(GetDlgItem(IDC_COLOR_SCHEME));
  if (face == nullptr || size == nullptr || scheme == nullptr) return;
  if (!pDX->m_bSaveAndValidate) {
    // The old value is put back rather than false, because OnInitDialog may already have the flag
    // set around this exchange.
    const bool filling = m_filling;
    m_filling = true;
    qzclInitFontBox(Fonts(), face, m_font.face);
    // A face this machine lacks (the default "Arial" where only its look-alikes
    // are installed) stays as the board's: the box would show its first item,
    // and OK would put that font on the board.
    if (face->findText(QString::fromUtf8(m_font.face), Qt::MatchStartsWith) < 0 && m_font.face[0] != '\0') {
      face->setCurrentIndex(-1);
      face->setEditText(QString::fromUtf8(m_font.face));
    }
    qzclInitSizeBox(Fonts(), size, m_font.points);
    // Filled once only, so a later exchange neither doubles the items nor loses the chosen scheme.
    if (scheme->count() == 0) {
      for (int item = 0; item < kSchemeItems; ++item)
        scheme->addItem(QString::fromStdString(ProgramModule().LoadString(kStrCurrentColors + item)));
      scheme->setCurrentIndex(0);
    }
    m_filling = filling;
    return;
  }
  // The struct starts zeroed and at most 31 bytes of the name are copied, which leaves the face
  // terminated. Asking the font manager for the font is the test of face and size together.
  QZFontParam edited{};
  std::strncpy(edited.face, face->GetCurrentName().substr(0, kFaceCharacters).c_str(), kFaceCharacters);
  edited.points = size->GetSize(-1);
  edited.style = m_font.style;
  QZFontRef ref{};
  if (Fonts() == nullptr || !Fonts()->GetFontRef(edited, &ref)) {
    da32ShowMessage(kMsgFontInvalid, MB_OK | MB_ICONEXCLAMATION);
    pDX->PrepareCtrl(IDC_FONT_SIZE);
    pDX->Fail();
  }
  // Taken over only after the font has been found, so a failed check keeps the last good one.
  m_font = edited;
  long spacing = 0;
  if (!m_spacing.GetValue(spacing, TRUE)) {
    pDX->PrepareEditCtrl(IDC_LINE_SPACING);
    pDX->Fail();
  }
  m_page->m_lineSpacing = static_cast<std::int32_t>(spacing);
}

void CFontColorPage::OnOK() {
  // Applied only now, so that Cancel leaves the board's font alone.
  BoardFont() = m_font;
}

// Face and size come from the boxes, since m_font holds the old ones until a saving exchange; only
// the style is current in m_font.
void CFontColorPage::RedrawSample() {
  auto* sample = dynamic_cast<CFontSample*>(GetDlgItem(IDC_FONT_SAMPLE));
  auto* face = dynamic_cast<CQZFontComboBox*>(GetDlgItem(IDC_FONT_FACE));
  auto* size = dynamic_cast<CQZSizeComboBox*>(GetDlgItem(IDC_FONT_SIZE));
  if (sample == nullptr || face == nullptr || size == nullptr) return;
  QZFontParam shown{};
  std::strncpy(shown.face, face->GetCurrentName().substr(0, kFaceCharacters).c_str(), kFaceCharacters);
  shown.points = size->GetSize(-1);
  shown.style = m_font.style;
  sample->m_font = shown;
  sample->update();
}

void CFontColorPage::OnSizeEdited(const QString& text) {
  auto* size = dynamic_cast<CQZSizeComboBox*>(GetDlgItem(IDC_FONT_SIZE));
  if (size == nullptr || m_filling) return;
  // Typing a size that is in the list selects its item. Comparing with the current index stops a
  // repeated selection when the change calls this handler again, and the cursor goes to the end so
  // that typing can continue.
  const int match = size->findText(text, Qt::MatchFixedString);
  if (match >= 0 && match != size->currentIndex()) {
    size->setCurrentIndex(match);
    if (QLineEdit* edit = size->lineEdit()) edit->setCursorPosition(static_cast<int>(edit->text().size()));
  }
  RedrawSample();
  MarkModified();
}

void CFontColorPage::ChooseScheme(int item) { ChooseScheme(item, true); }

void CFontColorPage::ChooseScheme(int item, bool mark) {
  if (item < 0 || item >= kSchemeItems) return;
  // Each choice starts from the colours the page opened with, so schemes do not pile up. A scheme
  // replaces only m_colors; an item without a scheme brings the opening colours back.
  m_page->m_colorSet = m_openColors;
  if (const ColorSlots* scheme = ColorScheme(item)) m_page->m_colorSet.m_colors = *scheme;
  if (auto* box = qobject_cast<QComboBox*>(GetDlgItem(IDC_COLOR_SCHEME))) box->setCurrentIndex(item);
  if (mark) MarkModified();
}

void CFontColorPage::OnCommand(unsigned id) {
  switch (static_cast<int>(id)) {
    case IDC_FONT_BOLD:
      // The style bit is the state that counts: it is flipped first, and the check box is then set
      // to match.
      m_font.style ^= kQZFontBold;
      m_bold.SendMessage(BM_SETCHECK, (m_font.style & kQZFontBold) ? 1 : 0);
      RedrawSample();
      MarkModified();
      return;
    case IDC_COLOR_SETTINGS:
      OnColorSettings();
      return;
    default:
      COptionPage::OnCommand(id);
  }
}

LRESULT CFontColorPage::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && LOWORD(wParam) == IDC_LINE_SPACING) {
    MarkModified();
    return 0;
  }
  // wParam 1 shows the dialog's colours on the board and counts only while the dialog runs; 0
  // takes them back. The sheet stays hidden after a 0, until ShowSheetAgain.
  if (message == WM_COLORPREVIEW) {
    COptionSheet* sheet = GetOptionSheet();
    COptionHost* host = sheet != nullptr ? sheet->GetHost() : nullptr;
    if (wParam == 1 && m_colorDialog != nullptr) {
      m_previewOn = true;
      if (host != nullptr) host->PreviewColors(m_colorDialog->GetColorSet());
      // Out of the way of the board; moving a window off the screen is not
      // allowed everywhere, hiding is.
      if (sheet != nullptr && !m_sheetHidden) {
        m_sheetHidden = true;
        sheet->hide();
      }
    } else if (wParam == 0) {
      m_previewOn = false;
      if (host != nullptr) host->RestoreColors();
    }
    return 0;
  }
  return COptionPage::DefWindowProc(message, wParam, lParam);
}

void CFontColorPage::ShowSheetAgain() {
  COptionSheet* sheet = GetOptionSheet();
  if (sheet == nullptr || !m_sheetHidden) return;
  m_sheetHidden = false;
  const QWidget* over = sheet->parentWidget() != nullptr ? sheet->parentWidget()->window() : nullptr;
  QRect area = over != nullptr ? over->frameGeometry() : QRect();
  if (!area.isValid())
    if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
  // The frame's corner is used because move places a window with its frame. The centre is that of
  // the parent's window, or of the primary screen when there is none.
  QRect frame = sheet->frameGeometry();
  frame.moveCenter(area.center());
  sheet->move(frame.topLeft());
  sheet->show();
}

void CFontColorPage::OnColorSettings() {
  ShellResources();
  CColorSettingsDlg dialog(m_page->m_colorSet, this);
  // The dialog lives on the stack, so the pointer is valid only during DoModal and is cleared
  // right after it.
  m_colorDialog = &dialog;
  m_previewOn = false;
  const int result = dialog.DoModal();
  m_colorDialog = nullptr;
  ShowSheetAgain();
  // Puts the scheme box and the page's colours back to the opening state, whatever the result. It
  // must come before the dialog's colours are taken, as it would overwrite them.
  ChooseScheme(0, false);
  if (result == IDOK) {
    m_page->m_colorSet = dialog.GetColorSet();
    SetModified(TRUE);
    if (COptionSheet* sheet = GetOptionSheet()) sheet->PressButton(PSBTN_OK);
    return;
  }
  // Ended without OK while a preview was still showing, so the board gets its own colours back.
  if (m_previewOn) {
    m_previewOn = false;
    if (COptionSheet* sheet = GetOptionSheet())
      if (COptionHost* host = sheet->GetHost()) host->RestoreColors();
  }
}

}  // namespace qel
