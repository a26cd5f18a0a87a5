/*
 * Keeps symbols in a drop-down list as trimmed code texts and draws them itself. AddSymbol and
 * FindSymbol trim a code before using it, and GetCodeAt pads it back to the four characters the
 * store's lookups take. Popup rows reach DrawItem through the delegate and the closed field
 * through paintEvent, so both look alike. Names are looked up at each painting and not kept in the
 * items.
 */
#include "qelpickers/symbol_combo_box.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <cstring>

#include "platform/dc.h"
#include "qelboardcore/pane_symbols.h"
#include "qelboarddraw/draw_helpers.h"
#include "qelpickers/store_text.h"
#include "tessary/tessary.h"

namespace qel {

namespace {

// The offset of the name: ten characters of the sample, measured once.
int NameOffset(const QFont& font) {
  // The static makes the first font measured decide for all boxes in the process. A one-pixel
  // image supplies the painter that the measuring needs.
  static const int offset = [&font] {
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    platform::CDC dc(&painter);
    QFont own = font;
    dc.SelectObject(&own);
    return GetSampleTextExtent(&dc, 10).cx;
  }();
  return offset;
}

// "AB" becomes "AB" and two blanks. The result has no terminating zero, and bytes past the fourth
// are dropped.
void PadCode(const std::string& text, char code[4]) {
  std::memset(code, ' ', 4);
  std::memcpy(code, text.data(), std::min<std::size_t>(text.size(), 4));
}

// Reads at most four bytes, so the code needs no terminating zero.
std::string TrimmedCode(const char* code) {
  std::size_t length = strnlen(code, 4);
  while (length > 0 && code[length - 1] == ' ') --length;
  return std::string(code, length);
}

}  // namespace

// Items one character high, drawn by the box.
class SymbolItemDelegate final : public QStyledItemDelegate {
 public:
  // The box is also the delegate's parent and deletes it, as setItemDelegate takes no ownership;
  // m_box therefore stays valid.
  explicit SymbolItemDelegate(CSymbolComboBox* box) : QStyledItemDelegate(box), m_box(box) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    m_box->DrawItem(painter, option.rect, index.data().toString(), (option.state & QStyle::State_Selected) != 0,
                    (option.state & QStyle::State_HasFocus) != 0);
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(1, QFontMetrics(m_box->font()).height());
  }

 private:
  CSymbolComboBox* m_box;
};

CSymbolComboBox::CSymbolComboBox(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new SymbolItemDelegate(this));
}

CSymbolComboBox::~CSymbolComboBox() = default;

int CSymbolComboBox::AddSymbol(const char* code) {
  const QString text = QString::fromStdString(TrimmedCode(code));
  int at = count();
  if (m_sorted) {
    // Adding "ABCD" to a box with "abcd" compares equal without case, then "A" comes before "a" in
    // bytes, so it goes in front. An identical text is not before its twin and lands after it.
    const auto before = [&text](const QString& item) {
      const int folded = text.compare(item, Qt::CaseInsensitive);
      return folded < 0 || (folded == 0 && text.toStdString() < item.toStdString());
    };
    at = 0;
    while (at < count() && !before(itemText(at))) ++at;
  }
  insertItem(at, text);
  return at;
}

int CSymbolComboBox::FindSymbol(const char* code) const {
  const QString text = QString::fromStdString(TrimmedCode(code));
  for (int i = 0; i < count(); ++i)
    if (itemText(i) == text) return i;
  return -1;
}

BOOL CSymbolComboBox::GetCodeAt(int index, char code[4]) const {
  // Succeeds even when nothing is shown, giving four blanks, so a caller has to check the code it
  // gets.
  if (index == -1) {
    PadCode(currentText().left(4).toStdString(), code);
    return TRUE;
  }
  if (index < 0 || index >= count()) return FALSE;
  PadCode(itemText(index).toStdString(), code);
  return TRUE;
}

void CSymbolComboBox::DrawItem(QPainter* painter, const QRect& rect, const QString& text, bool selected,
                               bool focused) const {
  const QPalette& colours = palette();
  painter->save();
  painter->fillRect(rect, colours.color(selected ? QPalette::Highlight : QPalette::Base));
  painter->setPen(colours.color(selected ? QPalette::HighlightedText : QPalette::Text));
  painter->setFont(font());
  const std::string utf8 = text.toStdString();
  bool drawn = false;
  // PadCode would cut a longer text, and "ABCDE" would be drawn as the symbol "ABCD".
  if (text.size() <= 4) {
    char code[4];
    PadCode(utf8, code);
    const char* name = nullptr;
    // Pages are asked first, so a code known as both page and quote shows the page's name.
    if (const tagQZIPageSymbol* page = TessaryGetPageSymbol(code))
      name = page->name;
    else if (const tagQZIQuoteSymbol* quote = TessaryGetQuoteSymbol(code))
      name = quote->name;
    if (name != nullptr) {
      std::string shown;
      GetSymbolDisplayText(&shown, code, TRUE);
      painter->drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(shown));
      painter->drawText(rect.adjusted(2 + NameOffset(font()), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        QString::fromStdString(StoreNameText(name, kStoreNameBytes)));
      drawn = true;
    }
  }
  if (!drawn) painter->drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
  if (focused) {
    painter->setPen(QPen(colours.color(QPalette::Text), 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    // One pixel less each way, because drawRect with a one-pixel pen reaches one pixel past the
    // rectangle's size.
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
  }
  painter->restore();
}

void CSymbolComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // The text is taken out of the option so that the style draws only the box itself and DrawItem
  // adds the content.
  const QString text = option.currentText;
  option.currentText.clear();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  if (currentIndex() >= 0) DrawItem(&painter, field, text, hasFocus(), false);
}

}  // namespace qel
