/*
 * Combines an edit field and two arrow buttons into a control for a whole number shown with a
 * fixed count of decimals. Values set by the program are clamped, stored and formatted into the
 * edit field; an arrow click reads the field back, adds the unit and goes the same way. Whatever
 * changes the text, typing included, ends in one notification to the parent through the field's
 * textChanged signal.
 */
#include <QLineEdit>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>
#include <limits>

#include "controls.h"
#include "platform/dialog_items.h"
#include "platform/scaled_number.h"
#include "swatchel32/swatchel32.h"

namespace swatchel {
namespace {

constexpr int kArrowWidth = 16;
// Ten to the ninth is the largest power of ten that fits a 32-bit int.
constexpr int kMaxPoint = 9;

// The value the edit field shows, leniently: sign, digits, one point, more
// digits; what cannot be read keeps `fallback`.
long ReadShown(const QString& text, int point, long fallback) {
  // With 3 decimals, "1.4" gives whole 1 and fraction 4, padded to 400, so 1400. "1.4257" gives
  // 1425, as further digits are dropped without rounding.
  const std::string s = text.trimmed().toStdString();
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  long long whole = 0, fraction = 0;
  int fractionDigits = 0;
  bool digits = false, seenPoint = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      if (!seenPoint) {
        whole = whole * 10 + (c - '0');
        // With a 64-bit long the bound is 922337203, so the later multiplication by up to 10^9
        // cannot overflow.
        if (whole > std::numeric_limits<long>::max() / 10'000'000'000LL) return fallback;
      } else if (fractionDigits < point) {
        fraction = fraction * 10 + (c - '0');
        ++fractionDigits;
      }
    } else {
      return fallback;
    }
  }
  // Empty text, a lone sign or a lone point holds no value.
  if (!digits) return fallback;
  for (; fractionDigits < point; ++fractionDigits) fraction *= 10;
  const long long value = whole * platform::PowerOfTen(point) + fraction;
  return static_cast<long>(negative ? -value : value);
}

}  // namespace

SpinBoxControl::SpinBoxControl(QWidget* parent)
    : QWidget(parent), WidgetWindow(this), m_edit(new QLineEdit(this)), m_up(new QToolButton(this)),
      m_down(new QToolButton(this)) {
  platform::SetDlgCtrlID(m_edit, kSpinBoxEditId);
  m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Giving the control the focus puts it in the edit field, and the arrows take none, so clicking
  // them leaves it there.
  setFocusProxy(m_edit);
  m_up->setArrowType(Qt::UpArrow);
  m_down->setArrowType(Qt::DownArrow);
  for (QToolButton* arrow : {m_up, m_down}) {
    arrow->setFocusPolicy(Qt::NoFocus);
    // A held arrow keeps emitting clicked, so it keeps stepping.
    arrow->setAutoRepeat(true);
  }
  QObject::connect(m_up, &QToolButton::clicked, [this] { Step(+1); });
  QObject::connect(m_down, &QToolButton::clicked, [this] { Step(-1); });
  QObject::connect(m_edit, &QLineEdit::textChanged, [this] { NotifyChange(); });
  ShowPos();
}

void SpinBoxControl::SetRange(long min, long max) {
  m_min = min;
  m_max = max;
}

void SpinBoxControl::SetParams(long min, long max, long pos, int unit, int point, int flags) {
  m_min = min;
  m_max = max;
  m_unit = unit;
  m_point = std::clamp(point, 0, kMaxPoint);
  m_flags = flags;
  // Comes last because it clamps to the new range and formats with the new decimals.
  SetPos(pos);
}

void SpinBoxControl::SetPos(long pos) {
  // A minimum above the maximum means no limits; std::clamp also requires its bounds in order.
  m_pos = m_min <= m_max ? std::clamp(pos, m_min, m_max) : pos;
  ShowPos();
}

void SpinBoxControl::Step(int direction) {
  // Typing does not update m_pos, so the step starts from the text: 40 typed with a unit of 3 goes
  // down to 37. Unreadable text steps from the stored position.
  const long long shown = ReadShown(m_edit->text(), m_point, m_pos);
  long long next = shown + static_cast<long long>(direction) * m_unit;
  if (m_min <= m_max) {
    // Wrapping jumps to the opposite end and carries no remainder: in 0 to 10, going up from 9 by
    // 3 gives 0.
    if (next > m_max) next = (m_flags & QZSBF_WRAP) ? m_min : m_max;
    if (next < m_min) next = (m_flags & QZSBF_WRAP) ? m_max : m_min;
  }
  SetPos(static_cast<long>(next));
}

// QLineEdit emits textChanged only when the text differs, so showing the same value again sends
// the parent nothing.
void SpinBoxControl::ShowPos() { m_edit->setText(QString::fromStdString(platform::FormatScaled(m_pos, m_point))); }

void SpinBoxControl::NotifyChange() {
  const platform::HWND parent = GetParentHwnd();
  if (parent)
    platform::SendMessage(parent, platform::WM_COMMAND,
                          platform::MAKEWPARAM(static_cast<unsigned>(platform::GetDlgCtrlID(this)), EN_CHANGE),
                          static_cast<platform::LPARAM>(GetSafeHwnd()));
}

std::string SpinBoxControl::GetWindowText() const { return m_edit->text().toStdString(); }

void SpinBoxControl::SetWindowText(const std::string& text) {
  // The title of a new spin box is no value; its edit field shows the position.
  if (!text.empty()) m_edit->setText(QString::fromStdString(text));
}

void SpinBoxControl::resizeEvent(QResizeEvent* event) {
  const int w = event->size().width(), h = event->size().height();
  // A control narrower than twice the arrow width gives the arrows half of it, so the edit field
  // keeps some room.
  const int arrows = std::min(kArrowWidth, w / 2);
  m_edit->setGeometry(0, 0, w - arrows, h);
  m_up->setGeometry(w - arrows, 0, arrows, h / 2);
  // The lower arrow takes the odd pixel: a height of 25 splits into 12 and 13.
  m_down->setGeometry(w - arrows, h / 2, arrows, h - h / 2);
}

}  // namespace swatchel
