// The pages of the Options sheet (203, 204, 206, 214, 215) in three
// languages, and the bold button's image.
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <mutex>

#include "bedrin/font_boxes.h"
#include "larkwin/dialog_templates.h"
#include "larkwin/outside_controls.h"
#include "larkwin/ui32.h"
#include "platform/bitmap_resources.h"
#include "platform/dialog_items.h"
#include "platform/widget_window.h"
#include "qeloptions/option_pages.h"
#include "qeloptions/option_resources.h"
#include "qelres/strings.h"

namespace qel {
namespace {

using larkwin::DialogText;

// Each DialogText holds the English, Traditional Chinese and Simplified Chinese wording in that
// order, and In picks one by the active language.
constexpr DialogText kConnectCaption = {"Connect", "連線", "连线"};
constexpr DialogText kFontColorCaption = {"Font/Color", "字型/顏色", "字体/颜色"};
constexpr DialogText kIndicatorsCaption = {"Indicators", "技術指標", "技术指标"};
constexpr DialogText kTAParamCaption = {"TA Param", "技術參數", "技术参数"};
constexpr DialogText kQuotesCaption = {"Quotes Setting", "報價設定", "报价设定"};

// An ampersand marks the mnemonic letter, which the Chinese texts carry in brackets. The letters
// differ within this page, and the second host has none.
constexpr DialogText kHostName = {"Remote &Host Name:", "遠端主機名稱(&H):", "远端主机名称(&H):"};
constexpr DialogText kHostName2 = {"Remote Host Name 2", "遠端主機名稱 2", "远端主机名称 2"};
constexpr DialogText kSymbolDbHost = {"Symbol Database &IP:", "商品資料庫 IP(&I):", "商品数据库 IP(&I):"};
constexpr DialogText kUserName = {"User&Name:", "使用者名稱(&N):", "用户名称(&N):"};
constexpr DialogText kPassword = {"User &Password:", "使用者密碼(&P):", "用户密码(&P):"};
constexpr DialogText kConfirm = {"&Confirmed Password:", "確認密碼(&C):", "确认密码(&C):"};

constexpr DialogText kFace = {"&Font:", "字型(&F):", "字体(&F):"};
constexpr DialogText kSize = {"&Size:", "大小(&S):", "大小(&S):"};
constexpr DialogText kSpacing = {"S&pacing:", "行距(&P):", "行距(&P):"};
constexpr DialogText kSample = {"Sample", "範例", "范例"};
constexpr DialogText kColor = {"&Color:", "顏色(&C):", "颜色(&C):"};

constexpr DialogText kFirstIndicator = {"&1st indicator:", "第一指標(&1):", "第一指标(&1):"};
constexpr DialogText kSecondIndicator = {"&2nd indicator:", "第二指標(&2):", "第二指标(&2):"};

// Indexed by field number in BuildTAParam, so entry i names the edit box IDC_TA_FIRST + i. The
// count must stay at CTAParamDlg::kFields; a shorter table would be read past its end.
constexpr DialogText kTALabels[] = {
    {"Chart MA&1:", "主圖 MA&1:", "主图 MA&1:"}, {"MA&2:", "MA&2:", "MA&2:"}, {"MA&3:", "MA&3:", "MA&3:"},
    {"Volume MA&1:", "Volume MA&1:", "Volume MA&1:"}, {"MA&2:", "MA&2:", "MA&2:"}, {"MA&3:", "MA&3:", "MA&3:"},
    {"RSI &1:", "RSI &1:", "RSI &1:"}, {"RSI &2:", "RSI &2:", "RSI &2:"}, {"&KD:", "&KD:", "&KD:"},
    {"MACD EMA&1:", "MACD EMA&1:", "MACD EMA&1:"}, {"EMA&2:", "EMA&2:", "EMA&2:"},
    {"&Signal:", "&Signal:", "&Signal:"},
};

constexpr DialogText kSymbols = {"Symbol:", "商品:", "商品:"};
constexpr DialogText kEdit = {"&Edit...", "編輯(&E)...", "编辑(&E)..."};
// D is the mnemonic of Down on the same page, so Delete answers to L.
constexpr DialogText kDelete = {"De&lete", "刪除(&L)", "删除(&L)"};
constexpr DialogText kFields = {"Field:", "欄位:", "栏位:"};
constexpr DialogText kUp = {"&Up", "上移(&U)", "上移(&U)"};
constexpr DialogText kDown = {"&Down", "下移(&D)", "下移(&D)"};

constexpr int kPageWidth = 380;
constexpr int kPageHeight = 250;

using larkwin::PlaceControl;

// A label whose mnemonic moves the focus to the control it names.
template <class W>
W* Labelled(QDialog& dialog, const DialogText& text, int left, int top, int width, W* control) {
  auto* label = PlaceControl(new QLabel(text.In(platform::ActiveLanguage()), &dialog), 0, left, top, width, 22);
  // Qt turns the ampersand into a shortcut only when the label has a buddy. A null control leaves
  // a label without one.
  if (control != nullptr) label->setBuddy(control);
  return control;
}

void Page(QDialog& dialog) { dialog.setFixedSize(kPageWidth, kPageHeight); }

void BuildConnect(QDialog& dialog, platform::ModuleHandle) {
  Page(dialog);
  const std::pair<const DialogText*, int> rows[] = {
      {&kHostName, IDC_HOST_NAME}, {&kHostName2, IDC_HOST_NAME2}, {&kSymbolDbHost, IDC_SYMBOL_DB_HOST},
      {&kUserName, IDC_USER_NAME}, {&kPassword, IDC_PASSWORD},   {&kConfirm, IDC_CONFIRM_PASSWORD}};
  int top = 16;
  for (const auto& [text, id] : rows) {
    auto* edit = Labelled(dialog, *text, 14, top, 150, PlaceControl(new QLineEdit(&dialog), id, 170, top, 190, 22));
    if (id == IDC_PASSWORD || id == IDC_CONFIRM_PASSWORD) edit->setEchoMode(QLineEdit::Password);
    // A wider gap sets the hosts apart from the login rows: the tops run 16, 48, 80, then 126,
    // 158, 190.
    top += id == IDC_SYMBOL_DB_HOST ? 46 : 32;
  }
}

void BuildFontColor(QDialog& dialog, platform::ModuleHandle) {
  Page(dialog);
  // The icon button and the spin box are created by window class name below, so their classes have
  // to be registered first. QZSpinBox stands for both in this test.
  if (!platform::IsWindowClassRegistered("QZSpinBox")) ui32InitSwatchel32(nullptr);
  const platform::HWND self = platform::HandleOf(&dialog);
  Labelled(dialog, kFace, 14, 14, 80, PlaceControl(new CQZFontComboBox(&dialog), IDC_FONT_FACE, 100, 14, 180, 24));
  Labelled(dialog, kSize, 14, 46, 80, PlaceControl(new CQZSizeComboBox(&dialog), IDC_FONT_SIZE, 100, 46, 70, 24));
  // The 24 by 22 size matches the image that BoldImage paints. The button is created by class
  // name, so this description reaches it as the window title, encoded by TitleOf.
  const BmpPos bold{kBoldBitmap, 0, 0, 24, 22, 0, 0, 16, 16};
  platform::CreateWindowOfClass("QZIconButton", CQZIconButton::TitleOf(bold).c_str(),
                                platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_TABSTOP,
                                platform::RECT{180, 45, 206, 71}, self, IDC_FONT_BOLD);
  // A RECT gives right and bottom edges, where PlaceControl takes width and height: 100 to 170 by
  // 78 to 102 is a box of 70 by 24, the same as the size box above it.
  const platform::HWND spin =
      platform::CreateWindowOfClass("QZSpinBox", "", platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_TABSTOP,
                                    platform::RECT{100, 78, 170, 102}, self, IDC_LINE_SPACING);
  Labelled(dialog, kSpacing, 14, 78, 80, platform::WidgetFromHandle(spin));
  auto* group = PlaceControl(new QGroupBox(kSample.In(platform::ActiveLanguage()), &dialog), 0, 14, 110, 352, 80);
  // The sample is a child of the dialog, not of the group box, so the two are siblings that
  // overlap. Lowering the box keeps it behind the sample.
  group->lower();
  PlaceControl(new CFontSample(&dialog), IDC_FONT_SAMPLE, 24, 130, 332, 50);
  Labelled(dialog, kColor, 14, 206, 80, PlaceControl(new QComboBox(&dialog), IDC_COLOR_SCHEME, 100, 206, 180, 24));
  PlaceControl(new QPushButton("...", &dialog), IDC_COLOR_SETTINGS, 290, 206, 36, 24);
}

// Ids 671 and 672 also name controls on other pages; an id has to be unique only within its own
// page. Both boxes are created empty.
void BuildIndicators(QDialog& dialog, platform::ModuleHandle) {
  Page(dialog);
  Labelled(dialog, kFirstIndicator, 14, 20, 130, PlaceControl(new QComboBox(&dialog), IDC_FIRST_INDICATOR, 150, 20, 160, 24));
  Labelled(dialog, kSecondIndicator, 14, 56, 130,
           PlaceControl(new QComboBox(&dialog), IDC_SECOND_INDICATOR, 150, 56, 160, 24));
}

void BuildTAParam(QDialog& dialog, platform::ModuleHandle) {
  Page(dialog);
  for (int field = 0; field < CTAParamDlg::kFields; ++field) {
    // Four rows of three, filled from left to right. Field 7, for example, falls in row 2, column
    // 1: its label stands at 132, 100 and its edit box at 218, 100 with id 548.
    const int row = field / 3;
    const int column = field % 3;
    const int left = 8 + column * 124;
    const int top = 20 + row * 40;
    Labelled(dialog, kTALabels[field], left, top, 86,
             PlaceControl(new QLineEdit(&dialog), IDC_TA_FIRST + field, left + 86, top, 34, 22));
  }
}

// Only creates the controls: CQuoteDlg fills both lists, enables the buttons in UpdateButtons and
// acts on their ids in OnCommand, so a new button needs a case there as well.
void BuildQuotes(QDialog& dialog, platform::ModuleHandle) {
  Page(dialog);
  Labelled(dialog, kSymbols, 12, 8, 170, PlaceControl(new QListWidget(&dialog), IDC_QUOTE_LISTS, 12, 30, 170, 172));
  PlaceControl(new QPushButton(kEdit.In(platform::ActiveLanguage()), &dialog), IDC_QUOTE_EDIT, 12, 212, 82, 24);
  PlaceControl(new QPushButton(kDelete.In(platform::ActiveLanguage()), &dialog), IDC_QUOTE_DELETE, 100, 212, 82, 24);
  Labelled(dialog, kFields, 196, 8, 170, PlaceControl(new QListWidget(&dialog), IDC_QUOTE_FIELDS, 196, 30, 172, 172));
  PlaceControl(new QPushButton(kUp.In(platform::ActiveLanguage()), &dialog), IDC_QUOTE_UP, 196, 212, 82, 24);
  PlaceControl(new QPushButton(kDown.In(platform::ActiveLanguage()), &dialog), IDC_QUOTE_DOWN, 286, 212, 82, 24);
}

// A bold "B" on the button face.
QImage BoldImage() {
  QImage image(24, 22, QImage::Format_RGB32);
  image.fill(QColor(192, 192, 192));
  QPainter painter(&image);
  QFont font("DejaVu Serif");
  // A size in pixels keeps the letter in proportion to the 22 pixel high image whatever the screen
  // resolution.
  font.setPixelSize(16);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(image.rect(), Qt::AlignCenter, "B");
  return image;
}

}  // namespace

// Asking for the handle registers the strings, the five templates and the bold image, once even
// when several threads ask together. The null handle returned is the same module they are
// registered under.
platform::ModuleHandle OptionResources() {
  static std::once_flag once;
  std::call_once(once, [] {
    qelres::RegisterProgramStrings();
    const auto add = [](int id, void (*build)(QDialog&, platform::ModuleHandle), const DialogText& caption) {
      larkwin::RegisterDialogTemplate(nullptr, larkwin::IntResourceName(id), {build, caption});
    };
    add(IDD_CONNECT_PAGE, &BuildConnect, kConnectCaption);
    add(IDD_FONT_COLOR_PAGE, &BuildFontColor, kFontColorCaption);
    add(IDD_TA_COMB_PAGE, &BuildIndicators, kIndicatorsCaption);
    add(IDD_TA_PARAM_PAGE, &BuildTAParam, kTAParamCaption);
    add(IDD_QUOTE_PAGE, &BuildQuotes, kQuotesCaption);
    platform::SetBitmapResource(nullptr, kBoldBitmap, BoldImage());
  });
  return nullptr;
}

}  // namespace qel
