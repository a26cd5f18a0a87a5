/*
 * Runs a popup grid of icon buttons from press to command. Show rebuilds the grid on each accepted
 * call: it makes the popup window, computes the cells and creates one button per command. The
 * popup widget, not the buttons, receives the mouse and passes it on as messages to WindowProc,
 * which finds the button through m_cells and tells m_notify. While the popup is up the given
 * module's resources are current; Hide puts the former module back, so closing has to go through
 * it.
 */
#include "larkwin/button_holder.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "platform/dialog_items.h"
#include "platform/tool_bar_resources.h"
#include "swatchel32/swatchel32.h"

namespace {

constexpr const char* kHolderClass = "QZButtonHolder";

// The popup turns its input into messages to its own handle, which the holder takes.
class HolderPopup final : public QWidget, public platform::WidgetWindow {
 public:
  explicit HolderPopup(QWidget* parent) : QWidget(parent, Qt::Popup), WidgetWindow(this) {
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);  // the 3-D face
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override { Forward(platform::WM_LBUTTONDOWN, e); }
  void mouseReleaseEvent(QMouseEvent* e) override { Forward(platform::WM_LBUTTONUP, e); }
  void mouseMoveEvent(QMouseEvent* e) override { Forward(platform::WM_MOUSEMOVE, e); }
  // QWidget's own handler would close a popup on Escape. It is not called here, so the WM_KEYDOWN
  // case decides, and that hides the popup only during a press.
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape) platform::SendMessage(GetSafeHwnd(), platform::WM_KEYDOWN, platform::VK_ESCAPE, 0);
  }
  // Qt can close a popup without a call to Hide, for example on a click outside it. This event
  // still leads to Hide, which restores the resource module.
  void hideEvent(QHideEvent*) override { platform::SendMessage(GetSafeHwnd(), platform::WM_CANCELMODE, 0, 0); }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().dark().color());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }

 private:
  // Positions are local to the popup, the same coordinates as m_cells. They go negative left of it
  // or above it, hence the signed GET_X_LPARAM in WindowProc.
  void Forward(platform::UINT message, QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    platform::SendMessage(GetSafeHwnd(), message, 0, platform::MAKELPARAM(at.x(), at.y()));
  }
};

}  // namespace

CQZButtonHolder::CQZButtonHolder() = default;

CQZButtonHolder::~CQZButtonHolder() {
  Hide();
  Empty();
}

BOOL CQZButtonHolder::Create(const platform::RECT& rect) {
  if (!platform::IsWindowClassRegistered(kHolderClass))
    platform::RegisterWindowClass(kHolderClass, [](const platform::CreateParams& p) { return new HolderPopup(p.parent); });
  return CWnd::Create(kHolderClass, "", platform::WS_POPUP | platform::WS_BORDER, rect, nullptr, 0);
}

void CQZButtonHolder::Empty() {
  m_buttons.clear();
  m_cells.clear();
  DestroyWindow();
}

BOOL CQZButtonHolder::Show(platform::ModuleHandle module, platform::HWND notify, int count, int firstId,
                           const int* ids, platform::POINT topLeft, int rows, int columns, BOOL large, int bitmapId,
                           platform::POINT origin, platform::HWND press) {
  // Tested before anything changes, so a refused call leaves a popup that is already up as it was.
  if (count <= 0 || rows <= 0 || columns <= 0 || count > rows * columns) return FALSE;
  // Must come before m_previousModule is read below: with the old popup still up, its module would
  // be saved as the one to restore.
  Hide();
  Empty();
  m_module = module;
  m_notify = notify;
  m_press = press;
  m_count = count;
  m_pressed = FALSE;

  const int cellWidth = large ? 31 : 23, cellHeight = large ? 30 : 22;
  if (!Create(platform::RECT{topLeft.x, topLeft.y, topLeft.x + columns * cellWidth, topLeft.y + rows * cellHeight}))
    return FALSE;
  m_previousModule = platform::CurrentResourceModule();
  platform::SetCurrentResourceModule(module);
  m_moduleSwitched = true;

  // A last row with a single button gives it the whole row.
  const bool loneLast = rows * columns - count == columns - 1;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      platform::RECT cell{c * cellWidth, r * cellHeight, (c + 1) * cellWidth, (r + 1) * cellHeight};
      // With 9 buttons in 3 rows of 4, 12 - 9 equals 4 - 1, so the small cell at row 2, column 0
      // runs from x = 0 to 92. The cells it covers keep handle 0, and ButtonAt passes over them.
      if (loneLast && r == rows - 1 && c == 0) cell.right = columns * cellWidth;
      m_cells.push_back({cell, 0});
    }

  for (int k = 0; k < count; ++k) {
    const int id = ids ? ids[k] : firstId + k;
    BmpPos images{bitmapId, 0, 0, 0, 0, 0, 0, 0, 0};
    if (large) {
      // The image follows the command id, not the place in the grid: id firstId + 3 starts 72
      // pixels right of origin.x wherever `ids` puts it.
      images.x1 = origin.x + (id - firstId) * 24;
      images.y1 = origin.y;
      images.cx1 = 24;
      images.cy1 = 22;
    } else {
      images.x2 = origin.x + (id - firstId) * 16;
      images.y2 = origin.y;
      images.cx2 = 16;
      images.cy2 = 15;
    }
    auto button = std::make_unique<CQZIconButton>();
    const platform::DWORD style = platform::WS_CHILD | platform::WS_VISIBLE | QZIBS_FLAT | QZIBS_NOFOCUS |
                                  (k == 0 ? platform::WS_GROUP : 0);
    if (!button->Create(images, style, m_cells[static_cast<std::size_t>(k)].rect, this, static_cast<platform::UINT>(id))) {
      // The module is already switched at this point, so a plain return would leave it current.
      Hide();
      return FALSE;
    }
    QWidget* widget = button->GetWidget();
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);  // the popup takes the mouse
    widget->setToolTip(QString::fromStdString(platform::CommandToolTip(module, static_cast<platform::UINT>(id))));
    m_cells[static_cast<std::size_t>(k)].button = button->GetSafeHwnd();
    m_buttons.push_back(std::move(button));
  }

  // A popup window holds the mouse while it is up.
  GetWidget()->show();
  return TRUE;
}

// Hiding the widget re-enters this method through hideEvent and WM_CANCELMODE. The flag is cleared
// before the restore, so one switch is undone once.
void CQZButtonHolder::Hide() {
  m_pressed = FALSE;
  if (QWidget* popup = GetWidget(); popup && popup->isVisible()) popup->hide();
  if (m_moduleSwitched) {
    m_moduleSwitched = false;
    platform::SetCurrentResourceModule(m_previousModule);
  }
}

platform::HWND CQZButtonHolder::ButtonAt(int x, int y) const {
  for (const Cell& cell : m_cells)
    if (cell.button && x >= cell.rect.left && x < cell.rect.right && y >= cell.rect.top && y < cell.rect.bottom)
      return cell.button;
  return 0;
}

platform::LRESULT CQZButtonHolder::WindowProc(platform::UINT message, platform::WPARAM wParam,
                                              platform::LPARAM lParam) {
  const int x = platform::GET_X_LPARAM(lParam), y = platform::GET_Y_LPARAM(lParam);
  switch (message) {
    case platform::WM_LBUTTONDOWN: {
      QWidget* popup = GetWidget();
      if (!popup || !popup->rect().contains(x, y)) {
        Hide();
        return 0;
      }
      // Set on an empty cell too; a release there closes the popup without a command.
      m_pressed = TRUE;
      if (const platform::HWND button = ButtonAt(x, y)) platform::SendMessage(button, platform::BM_SETSTATE, TRUE, 0);
      return 0;
    }
    case platform::WM_LBUTTONUP: {
      if (!m_pressed) return 0;
      const platform::HWND button = ButtonAt(x, y);
      // Read before the command goes out, since its handler may call Show, which destroys these
      // buttons. The button under the release counts, even when the press was on another.
      const int id = button ? platform::GetDlgCtrlID(platform::WidgetFromHandle(button)) : 0;
      if (button) platform::SendMessage(button, platform::BM_SETSTATE, FALSE, 0);
      // Hidden before the command goes, so that the command may show the popup again.
      Hide();
      if (button) {
        platform::SendMessage(m_notify, platform::WM_COMMAND, platform::MAKEWPARAM(static_cast<unsigned>(id), 0),
                              static_cast<platform::LPARAM>(button));
        platform::SendMessage(m_press, platform::BM_SETSTATE, TRUE, 0);
      }
      return 0;
    }
    case platform::WM_MOUSEMOVE:
      if (const platform::HWND button = ButtonAt(x, y))
        platform::SendMessage(m_notify, platform::WM_SETMESSAGESTRING,
                              static_cast<platform::WPARAM>(platform::GetDlgCtrlID(platform::WidgetFromHandle(button))),
                              0);
      return 0;
    case platform::WM_CANCELMODE:
      Hide();
      return 0;
    case platform::WM_KEYDOWN:
      if (wParam == platform::VK_ESCAPE && m_pressed) Hide();
      return 0;
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}
