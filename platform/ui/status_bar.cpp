/*
 * Shows a status bar as a row of text panes held in m_panes, with positions worked out from that
 * list on demand rather than stored. The host widget passes its paint event to OnDraw, which asks
 * GetItemRect for each pane's place and hands it to DrawPane. On the idle pass OnUpdateCmdUI wraps
 * each command pane in a command object whose setters write back through SetPaneStyle and
 * SetPaneText. Those two compare before they store, so an unchanged answer costs no repaint. The
 * first separator pane doubles as the window's text.
 */
#include "platform/status_bar.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QWidget>
#include <algorithm>

#include "platform/dc.h"
#include "platform/frame_wnd.h"
#include "platform/string_table.h"
#include "platform/window_dc.h"

namespace platform {

QZ_IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {

class StatusBarWindow final : public QWidget, public WidgetWindow {
 public:
  explicit StatusBarWindow(QWidget* parent) : QWidget(parent), WidgetWindow(this) {
    // Qt does not clear the background under this attribute, so OnDraw has to cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  // Null when the owner is not a CStatusBar, so both callers test the result.
  CStatusBar* Bar() const { return dynamic_cast<CStatusBar*>(GetOwner()); }

  // Reads the same pane that WM_SETTEXT writes in CStatusBar::WindowProc: the first separator.
  // Without one the text is empty.
  std::string GetWindowText() const override {
    CStatusBar* bar = Bar();
    const int index = bar ? bar->CommandToIndex(ID_SEPARATOR) : -1;
    return index >= 0 ? bar->GetPaneText(index) : std::string();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    CPaintDC dc(this, event);
    if (CStatusBar* bar = Bar()) bar->OnDraw(&dc);
  }
};

// A pane's state from the idle pass: greyed panes hide their text, checked
// ones stand out.
class PaneCmdUI final : public CCmdUI {
 public:
  PaneCmdUI(CStatusBar* bar, int index) : m_bar(bar), m_index(index) {}
  void Enable(BOOL on) override {
    CCmdUI::Enable(on);
    // Start from the current style so that the other bits survive; SetCheck does the same for its
    // own bit.
    const UINT style = m_bar->GetPaneStyle(m_index);
    m_bar->SetPaneStyle(m_index, on ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED));
  }
  void SetCheck(int check) override {
    CCmdUI::SetCheck(check);
    const UINT style = m_bar->GetPaneStyle(m_index);
    m_bar->SetPaneStyle(m_index, check ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT));
  }
  void SetText(const std::string& text) override {
    CCmdUI::SetText(text);
    m_bar->SetPaneText(m_index, text);
  }

 private:
  CStatusBar* m_bar;
  int m_index;
};

// Keeps what stands before the first newline: "CAP\nCaps Lock" gives "CAP". Without a newline find
// returns npos and substr keeps the whole string.
std::string IndicatorText(UINT id) {
  const std::string full = CurrentResourceModule()->LoadString(id);
  return full.substr(0, full.find('\n'));
}

}  // namespace

CStatusBar::CStatusBar() = default;
CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
  return CreateBar(parent, style, id, [](QWidget* host) { return new StatusBarWindow(host); });
}

// Replaces the whole row; a count of 0 empties it, while bad arguments leave the old panes alone.
// Text widths are measured here, once, in the host's font or in the default font when there is no
// widget yet.
BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  if (count < 0 || (count > 0 && !ids)) return FALSE;
  m_panes.clear();
  QWidget* widget = GetWidget();
  const QFontMetrics metrics = widget ? widget->fontMetrics() : QFontMetrics(QFont());
  bool stretched = false;
  for (int i = 0; i < count; ++i) {
    Pane pane;
    pane.id = ids[i];
    if (pane.id == ID_SEPARATOR) {
      // Only the first separator stretches and loses its border; later ones keep the default style
      // of a Pane.
      if (!stretched) pane.style = SBPS_NOBORDERS | SBPS_STRETCH;
      stretched = true;
    } else {
      pane.text = IndicatorText(pane.id);
      pane.width = metrics.horizontalAdvance(QString::fromStdString(pane.text));
    }
    m_panes.push_back(std::move(pane));
  }
  Repaint();
  return TRUE;
}

UINT CStatusBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[index].id : ID_SEPARATOR;
}

int CStatusBar::CommandToIndex(UINT id) const {
  for (int i = 0; i < GetCount(); ++i)
    if (m_panes[i].id == id) return i;
  return -1;
}

// Gives the spare width to the first stretching pane. Say the client is 300 wide, side borders are
// 0, kPaneEdge and the gap are 2, and the widths are 0 (stretching), 30 and 30. Then fixed is 4 +
// 36 + 36 = 76 and extra is 224, so the panes span 0-228, 230-264 and 266-300. A bad index yields
// an empty rectangle.
void CStatusBar::GetItemRect(int index, RECT* rect) const {
  *rect = RECT{};
  if (index < 0 || index >= GetCount()) return;
  RECT client;
  GetClientRect(&client);
  int fixed = 0;
  int stretch = -1;
  for (int i = 0; i < GetCount(); ++i) {
    fixed += m_panes[i].width + 2 * kPaneEdge + (i > 0 ? m_cxGap : 0);
    if (stretch < 0 && (m_panes[i].style & SBPS_STRETCH)) stretch = i;
  }
  // When the panes need more than the client has, extra stays 0 and the last ones run past the
  // right edge.
  const int extra = std::max(0, client.Width() - m_cxLeftBorder - m_cxRightBorder - fixed);
  int x = m_cxLeftBorder;
  for (int i = 0; i <= index; ++i) {
    const int width = m_panes[i].width + 2 * kPaneEdge + (i == stretch ? extra : 0);
    if (i == index) *rect = RECT{x, m_cyTopBorder, x + width, std::max(m_cyTopBorder, client.bottom - m_cyBottomBorder)};
    x += width + m_cxGap;
  }
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
  if (index < 0 || index >= GetCount()) {
    id = style = 0;
    width = 0;
    return;
  }
  id = m_panes[index].id;
  style = m_panes[index].style;
  width = m_panes[index].width;
}

// The width is that of the text alone, since GetItemRect adds kPaneEdge on both sides.
void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
  if (index < 0 || index >= GetCount()) return;
  m_panes[index].id = id;
  m_panes[index].style = style;
  m_panes[index].width = std::max(0, width);
  Repaint();
}

UINT CStatusBar::GetPaneStyle(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[index].style : 0;
}

void CStatusBar::SetPaneStyle(int index, UINT style) {
  if (index < 0 || index >= GetCount() || m_panes[index].style == style) return;
  m_panes[index].style = style;
  Repaint();
}

std::string CStatusBar::GetPaneText(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[index].text : std::string();
}

// TRUE means the pane exists, even if its text was already the same. The pane's width is not
// measured again, and with update off the new text waits for the next paint.
BOOL CStatusBar::SetPaneText(int index, const std::string& text, BOOL update) {
  if (index < 0 || index >= GetCount()) return FALSE;
  if (m_panes[index].text == text) return TRUE;
  m_panes[index].text = text;
  if (update) Repaint();
  return TRUE;
}

void CStatusBar::SetMinHeight(int height) {
  m_minHeight = std::max(0, height);
  if (CFrameWnd* frame = GetDockingFrame()) frame->RecalcLayout();
}

// The base class settles the width; the height is the larger of m_minHeight and one line of text
// with its edges and borders.
Size CStatusBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
  Size size = CControlBar::CalcFixedLayout(stretch, horz);
  QWidget* widget = GetWidget();
  const int text = widget ? widget->fontMetrics().height() : 0;
  size.cy = std::max(m_minHeight, text + 2 * kPaneEdge + m_cyTopBorder + m_cyBottomBorder);
  return size;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL) {
  // Panes are never greyed for want of a handler: only an answer changes them.
  for (int i = 0; i < GetCount(); ++i) {
    // Separators have no command to ask, so text put there by WM_SETTEXT survives the idle pass.
    if (m_panes[i].id == ID_SEPARATOR) continue;
    PaneCmdUI ui(this, i);
    ui.m_nID = m_panes[i].id;
    ui.m_nIndex = static_cast<UINT>(i);
    ui.m_nIndexMax = static_cast<UINT>(GetCount());
    ui.DoUpdate(target, FALSE);
  }
}

LRESULT CStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT) {
    const int index = CommandToIndex(ID_SEPARATOR);
    if (index < 0) return FALSE;
    const char* text = reinterpret_cast<const char*>(lParam);
    // A null text clears the pane.
    return SetPaneText(index, text ? text : "");
  }
  return CControlBar::WindowProc(message, wParam, lParam);
}

void CStatusBar::OnDraw(CDC* dc) {
  QWidget* widget = GetWidget();
  if (!widget) return;
  dc->FillSolidRect(RECT{0, 0, widget->width(), widget->height()}, GetSysColor(COLOR_BTNFACE, widget));
  QFont font = widget->font();
  dc->SelectObject(&font);
  for (int i = 0; i < GetCount(); ++i) {
    RECT rect;
    GetItemRect(i, &rect);
    DrawPane(dc, i, rect);
  }
}

void CStatusBar::DrawPane(CDC* dc, int index, const RECT& rect) {
  QWidget* widget = GetWidget();
  const Pane& pane = m_panes[index];
  if (!(pane.style & SBPS_NOBORDERS)) {
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW, widget);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT, widget);
    // The first colour goes to the top and left: light there looks raised, shadow there looks
    // sunken.
    if (pane.style & SBPS_POPOUT) dc->Draw3dRect(rect, light, shadow);
    else dc->Draw3dRect(rect, shadow, light);
  }
  // A disabled pane keeps its border and its place in the row.
  if ((pane.style & SBPS_DISABLED) || pane.text.empty()) return;
  RECT text{rect.left + kPaneEdge, rect.top + 1, rect.right - kPaneEdge, rect.bottom - 1};
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(GetSysColor(COLOR_BTNTEXT, widget));
  dc->DrawText(pane.text, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CStatusBar::Repaint() const { InvalidateRect(GetWidget()); }

}  // namespace platform
