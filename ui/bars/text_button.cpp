/*
 * Draws a push button with a text label and a two-pixel raised or sunken frame, and turns a left
 * click into a WM_COMMAND message to the parent. Two flags carry the state: one says that a mouse
 * press is being followed, the other how the button looks. Mouse events and the BM_ and WM_
 * messages both end in SetPressedLook, which repaints only on a change. The system colours are
 * static, so all buttons share one set, which is read again on construction and on a palette
 * change.
 */
#include "strimble/text_button.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/dc.h"
#include "platform/dialog_items.h"
#include "platform/gdi_objects.h"

using namespace platform;

namespace {

void Shrink(RECT& rect) {
  ++rect.left;
  ++rect.top;
  --rect.right;
  --rect.bottom;
}

}  // namespace

COLORREF CQZTextButton::m_crBtnHighlight = 0;
COLORREF CQZTextButton::m_crBtnShadow = 0;
COLORREF CQZTextButton::m_crBtnFace = 0;
COLORREF CQZTextButton::m_crWindowFrame = 0;
COLORREF CQZTextButton::m_crWindowText = 0;
COLORREF CQZTextButton::m_crGrayText = 0;

CQZTextButton::CQZTextButton(QWidget* parent) : QWidget(parent), WidgetWindow(this) { OnSysColorChange(); }

CQZTextButton::~CQZTextButton() = default;

// Fails without a parent before anything is changed. Of the style only WS_DISABLED and WS_VISIBLE
// are looked at.
BOOL CQZTextButton::Create(const std::string& text, DWORD style, const RECT& rect, QWidget* parent, UINT id) {
  if (!parent) return FALSE;
  setParent(parent);
  setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
  SetDlgCtrlID(this, static_cast<int>(id));
  m_text = text;
  setEnabled(!(style & WS_DISABLED));
  // Has to come after setParent, because Qt hides a widget when its parent changes.
  setVisible((style & WS_VISIBLE) != 0);
  return TRUE;
}

void CQZTextButton::OnSysColorChange() {
  m_crBtnHighlight = GetSysColor(COLOR_BTNHIGHLIGHT, this);
  m_crBtnShadow = GetSysColor(COLOR_BTNSHADOW, this);
  m_crBtnFace = GetSysColor(COLOR_BTNFACE, this);
  m_crWindowFrame = GetSysColor(COLOR_WINDOWFRAME, this);
  m_crWindowText = GetSysColor(COLOR_WINDOWTEXT, this);
  m_crGrayText = GetSysColor(COLOR_GRAYTEXT, this);
}

void CQZTextButton::SetPressedLook(bool pressed) {
  if (m_bPressed == pressed) return;
  m_bPressed = pressed;
  update();
}

// Ignored while a mouse press is followed, so that a BM_SETSTATE message cannot upset the look the
// pointer has set.
void CQZTextButton::SetState(BOOL pressed) {
  if (m_bTracking) return;
  SetPressedLook(pressed != FALSE);
}

UINT CQZTextButton::GetState() const { return m_bPressed ? BST_PUSHED : 0; }

void CQZTextButton::SetButtonFont(const QFont& font) {
  // Created again from its description, so the caller's font may go.
  m_font = std::make_unique<QFont>(FontOfLogFont(LogFontOf(font)));
  update();
}

std::string CQZTextButton::GetWindowText() const { return m_text; }

void CQZTextButton::SetWindowText(const std::string& text) {
  m_text = text;
  update();
}

LRESULT CQZTextButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_SETSTATE:
      SetState(wParam != 0);
      return 0;
    case BM_GETSTATE:
      return GetState();
    case WM_CANCELMODE:
      EndTracking();
      return 0;
    default:
      return WidgetWindow::DefWindowProc(message, wParam, lParam);
  }
}

// Also serves WM_CANCELMODE: with the flag cleared, the later mouse release finds no press to
// finish and sends no command.
void CQZTextButton::EndTracking() {
  // Qt's grab of a pressed button ends with the release; the flag is ours.
  m_bTracking = false;
  SetPressedLook(false);
}

void CQZTextButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !isEnabled()) return QWidget::mousePressEvent(event);
  m_bTracking = true;
  SetPressedLook(true);
}

void CQZTextButton::mouseMoveEvent(QMouseEvent* event) {
  // Dragging off the button raises it and dragging back sinks it again; the press itself goes on
  // until the release.
  if (m_bTracking) SetPressedLook(rect().contains(event->position().toPoint()));
}

void CQZTextButton::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_bTracking || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  const bool inside = rect().contains(event->position().toPoint());
  // Done before the command is sent, so the parent's handler finds the button raised and its
  // SetState calls take effect.
  EndTracking();
  if (!inside) return;
  if (const HWND parent = GetParentHwnd())
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(GetDlgCtrlID(this)), 0),
                static_cast<LPARAM>(GetSafeHwnd()));
}

// Two one-pixel rings form the frame and the rest is filled with the face colour. A 60 x 20 button
// thus keeps an inner area of 56 x 16 from (2, 2).
void CQZTextButton::paintEvent(QPaintEvent*) {
  CDC dc(this);
  const RECT all{0, 0, width(), height()};
  RECT inside = all;
  if (m_bPressed) {
    dc.Draw3dRect(all, m_crWindowFrame, m_crBtnHighlight);
    Shrink(inside);
    dc.Draw3dRect(inside, m_crBtnShadow, m_crBtnFace);
  } else {
    dc.Draw3dRect(all, m_crBtnHighlight, m_crWindowFrame);
    Shrink(inside);
    dc.Draw3dRect(inside, m_crBtnFace, m_crBtnShadow);
  }
  Shrink(inside);
  dc.FillSolidRect(inside, m_crBtnFace);
  QPainter* painter = dc.GetPainter();
  // Keeps a long label, or one moved by the pressed offset, from being painted over the frame.
  painter->setClipRect(QRect(inside.left, inside.top, inside.Width(), inside.Height()));
  // Until SetButtonFont has been called there is no font of its own, and the widget's font is
  // used.
  painter->setFont(m_font ? *m_font : font());
  QRect text(inside.left, inside.top, inside.Width(), inside.Height());
  if (m_bPressed) text.translate(1, 1);
  const QString label = QString::fromStdString(m_text);
  if (isEnabled()) {
    painter->setPen(QColorOf(m_crWindowText));
    painter->drawText(text, Qt::AlignCenter, label);
  } else {
    // Disabled text: etched, highlight under shadow.
    painter->setPen(QColorOf(m_crBtnHighlight));
    painter->drawText(text.translated(1, 1), Qt::AlignCenter, label);
    painter->setPen(QColorOf(m_crBtnShadow));
    painter->drawText(text, Qt::AlignCenter, label);
  }
}

void CQZTextButton::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The colours are read before the repaint is asked for, so that it uses the new palette.
  if (event->type() == QEvent::PaletteChange) OnSysColorChange();
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange ||
      event->type() == QEvent::FontChange)
    update();
}

void CQZTextButton::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  update();
}
