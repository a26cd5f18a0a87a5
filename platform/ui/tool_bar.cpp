/*
 * The tool bar keeps a list of buttons beside Qt's actions, and the list is the master copy: a
 * change is written to a Button first and then carried over to its action and widget. Separators
 * are widget actions holding a ToolBarPlace, which can also carry a control. A click goes from the
 * action through OnTriggered to the owner window as WM_COMMAND. In the other direction, idle
 * updates ask the command target about each button and write the answers back as style bits.
 */
#include "platform/tool_bar.h"

#include <QAction>
#include <QLayout>
#include <QMainWindow>
#include <QToolButton>
#include <QWidgetAction>
#include <algorithm>

#include "platform/bitmap_resources.h"
#include "platform/dialog_items.h"
#include "platform/notify.h"
#include "platform/tool_bar_resources.h"

namespace platform {

// A separator's place: empty, so the bar's own painting shows through, or
// holding a control that fills its width.
class ToolBarPlace final : public QWidget {
 public:
  // A negative width counts as 0, here and in SetWidth.
  ToolBarPlace(QToolBar* bar, int width) : QWidget(bar), m_bar(bar), m_width(std::max(0, width)) {}

  int Width() const { return m_width; }
  void SetWidth(int width) {
    width = std::max(0, width);
    if (width == m_width) return;
    m_width = width;
    updateGeometry();
    PlaceControl();
  }
  QWidget* Control() const { return m_control; }
  // The control becomes a child of the place. setParent hides a widget, so show has to follow it.
  // Null empties the place but leaves the former control's parent alone, which SetButtonControl
  // handles beforehand.
  void SetControl(QWidget* control) {
    m_control = control;
    if (control) {
      control->setParent(this);
      control->show();
    }
    updateGeometry();
    PlaceControl();
  }

  // The width runs along the bar. An empty place of width 8 asks for 8 x 1 in a horizontal bar and
  // 1 x 8 in a vertical one, and the other direction is left to the layout.
  QSize sizeHint() const override {
    if (m_control) return QSize(m_width, m_control->sizeHint().height());
    return m_bar->orientation() == Qt::Horizontal ? QSize(m_width, 1) : QSize(1, m_width);
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void resizeEvent(QResizeEvent*) override { PlaceControl(); }

 private:
  // The control gets the full width and at most its preferred height, centred. In a place 30 high,
  // a control that wants 20 starts at (30 - 20) / 2 = 5, and one that wants 40 is cut to 30 and
  // starts at 0.
  void PlaceControl() {
    if (!m_control) return;
    const int height = std::min(this->height(), m_control->sizeHint().height());
    m_control->setGeometry(0, (this->height() - height) / 2, width(), height);
  }

  QToolBar* m_bar;
  int m_width;
  QWidget* m_control = nullptr;
};

namespace {

constexpr QRgb kFaceGrey = 0xFFC0C0C0;  // the strip's colour for the button face

}  // namespace

CToolBar::CToolBar(QWidget* parent) : QToolBar(parent), WidgetWindow(this) {
  setFloatable(true);
  setIconSize(QSize(m_imageSize.cx, m_imageSize.cy));
  // The size hint of a place depends on the orientation, so the layout has to ask for it again
  // after a turn.
  connect(this, &QToolBar::orientationChanged, this, [this] {
    for (const Button& button : m_buttons)
      if (button.place) button.place->updateGeometry();
  });
}

CToolBar::~CToolBar() = default;

// A main window docks the bar at its top, and other parents just take it as a child. Visibility
// comes last because changing the parent hides a widget.
BOOL CToolBar::Create(QWidget* parent, DWORD style, UINT id) {
  if (!parent) return FALSE;
  if (auto* frame = qobject_cast<QMainWindow*>(parent))
    frame->addToolBar(Qt::TopToolBarArea, this);
  else
    setParent(parent);
  SetParentHwnd(HandleOf(parent));
  SetDlgCtrlID(this, static_cast<int>(id));
  setVisible(style & WS_VISIBLE);
  return TRUE;
}

BOOL CToolBar::LoadToolBar(int resourceId, ModuleHandle module) {
  const std::optional<ToolBarResource> resource = LoadToolBarResource(module, resourceId);
  const QImage strip = LoadBitmapResource(module, resourceId);
  // Everything is checked before the first member changes, so a failed load leaves the bar as it
  // was.
  if (!resource || strip.isNull() || resource->imageWidth <= 0 || resource->imageHeight <= 0) return FALSE;
  // The module has to be set before SetButtons, which looks up the tips in it. The sizes and the
  // strip also come first, since the icons are cut with them.
  m_module = module;
  // The button gets 7 pixels more than its image each way, so a 16 x 15 image makes a 23 x 22
  // button.
  SetSizes(Size{resource->imageWidth + 7, resource->imageHeight + 7},
           Size{resource->imageWidth, resource->imageHeight});
  SetBitmap(strip);
  return SetButtons(resource->commands.data(), static_cast<int>(resource->commands.size()));
}

// Replaces all buttons. Id 0 makes a separator, which uses up no image: {10018, 0, 10019} gives
// images 0 and 1 to the two commands. For a separator the image field holds its width.
BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  if (count < 0 || (count > 0 && !ids)) return FALSE;
  Clear();
  int image = 0;
  for (int k = 0; k < count; ++k) {
    Button button;
    if (ids[k] == 0) {
      button.style = TBBS_SEPARATOR;
      button.image = kSeparatorWidth;
    } else {
      button.id = ids[k];
      button.image = image++;
    }
    m_buttons.push_back(button);
    Rebuild(k);
  }
  return TRUE;
}

void CToolBar::SetBitmap(const QImage& strip) {
  m_strip = strip.convertToFormat(QImage::Format_ARGB32);
  // A 32-bit format has no padding at the end of a row, so the pixels can be walked as one run.
  // The converted copy is changed, not the caller's image.
  for (QRgb* pixel = reinterpret_cast<QRgb*>(m_strip.bits()),
            *end = pixel + m_strip.sizeInBytes() / sizeof(QRgb);
       pixel != end; ++pixel)
    if (*pixel == kFaceGrey) *pixel = qRgba(0, 0, 0, 0);
  for (const Button& button : m_buttons)
    if (!button.place) button.action->setIcon(IconOf(button.image));
}

void CToolBar::SetSizes(Size button, Size image) {
  m_buttonSize = button;
  m_imageSize = image;
  setIconSize(QSize(image.cx, image.cy));
  // The image width decides where each icon is cut, so the existing icons are made anew.
  for (const Button& each : m_buttons)
    if (!each.place) each.action->setIcon(IconOf(each.image));
}

QIcon CToolBar::IconOf(int image) const {
  const int width = m_imageSize.cx;
  // An image that does not lie fully inside the strip gives an empty icon. With 16-pixel images in
  // a strip 32 wide, image 1 ends at 32 and fits, while image 2 would end at 48.
  if (m_strip.isNull() || image < 0 || width <= 0 || (image + 1) * width > m_strip.width()) return QIcon();
  return QIcon(QPixmap::fromImage(m_strip.copy(image * width, 0, width, m_imageSize.cy)));
}

QString CToolBar::ToolTipOf(UINT id) const {
  std::string tip = CommandToolTip(m_module, id);
  if (tip.empty() && m_module) tip = CommandToolTip(nullptr, id);  // the program's commands
  return QString::fromStdString(tip);
}

UINT CToolBar::GetItemID(int index) const {
  if (index < 0 || index >= GetCount()) return 0;
  return m_buttons[static_cast<std::size_t>(index)].id;
}

// Returns the first match, or -1 if no button has the id.
int CToolBar::CommandToIndex(UINT id) const {
  for (int k = 0; k < GetCount(); ++k)
    if (m_buttons[static_cast<std::size_t>(k)].id == id) return k;
  return -1;
}

UINT CToolBar::GetButtonStyle(int index) const {
  if (index < 0 || index >= GetCount()) return 0;
  return m_buttons[static_cast<std::size_t>(index)].style;
}

// Goes through SetButtonInfo with id and image unchanged, so that switching the separator bit also
// rebuilds the button.
void CToolBar::SetButtonStyle(int index, UINT style) {
  if (index < 0 || index >= GetCount()) return;
  UINT id = 0, old = 0;
  int image = 0;
  GetButtonInfo(index, id, old, image);
  SetButtonInfo(index, id, style, image);
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const {
  if (index < 0 || index >= GetCount()) {
    id = style = 0;
    image = 0;
    return;
  }
  const Button& button = m_buttons[static_cast<std::size_t>(index)];
  id = button.id;
  style = button.style;
  image = button.image;
}

// An index equal to the count appends a button, and one beyond it fails. Turning a button into a
// separator or back needs another kind of action and so a rebuild. Other changes are applied to
// the existing action.
BOOL CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image) {
  if (index < 0 || index > GetCount()) return FALSE;
  if (index == GetCount()) {
    m_buttons.push_back(Button{id, style, image, nullptr, nullptr});
    Rebuild(index);
    return TRUE;
  }
  Button& button = m_buttons[static_cast<std::size_t>(index)];
  // A copy, because the fields are overwritten before they are compared.
  const Button old = button;
  button.id = id;
  button.style = style;
  button.image = image;
  if (((old.style ^ style) & TBBS_SEPARATOR) != 0) {
    Rebuild(index);
    return TRUE;
  }
  if (!button.place) {
    if (old.image != image) button.action->setIcon(IconOf(image));
    if (old.id != id) {
      button.action->setData(id);
      button.action->setToolTip(ToolTipOf(id));
    }
  }
  ApplyStyle(index, old.style);
  return TRUE;
}

// The rectangle stays empty for a bad index or a hidden button. Its right and bottom edges are
// exclusive, as usual for RECT, so they come from the width and height and not from QRect::right,
// which is one less.
void CToolBar::GetItemRect(int index, RECT* rect) const {
  if (!rect) return;
  *rect = RECT{};
  QWidget* widget = ButtonWidget(index);
  if (!widget) return;
  if (layout()) layout()->activate();  // a pending layout first
  if (widget->isHidden()) return;
  const QRect r = widget->geometry();
  *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QWidget* CToolBar::ButtonWidget(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  const Button& button = m_buttons[static_cast<std::size_t>(index)];
  if (button.place) return button.place;
  return widgetForAction(button.action);
}

// Only a separator can hold a control. The one it replaces is not deleted: it is hidden and handed
// to the bar.
BOOL CToolBar::SetButtonControl(int index, QWidget* control) {
  if (index < 0 || index >= GetCount()) return FALSE;
  ToolBarPlace* place = m_buttons[static_cast<std::size_t>(index)].place;
  if (!place) return FALSE;
  if (QWidget* old = place->Control(); old && old != control) {
    old->hide();
    old->setParent(this);
  }
  place->SetControl(control);
  // A control that already has a parent handle keeps it. Otherwise the bar becomes its parent, and
  // DefWindowProc passes its commands and notifications on to the owner.
  if (control)
    if (WidgetWindow* window = WidgetWindow::FromWidget(control); window && window->GetParentHwnd() == 0)
      window->SetParentHwnd(GetSafeHwnd());
  return TRUE;
}

QWidget* CToolBar::GetButtonControl(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  const ToolBarPlace* place = m_buttons[static_cast<std::size_t>(index)].place;
  return place ? place->Control() : nullptr;
}

void CToolBar::SetToolBarStyle(DWORD style) {
  m_toolBarStyle = style;
  // The current style is passed as the previous one too, so no pressed state counts as changed and
  // only the rest is applied again.
  for (int k = 0; k < GetCount(); ++k) ApplyStyle(k, GetButtonStyle(k));
}

// An owner whose window is gone no longer counts, and the bar falls back to its notify parent.
HWND CToolBar::GetOwner() const {
  if (IsWindow(m_ownerHwnd)) return m_ownerHwnd;
  return NotifyParentOf(const_cast<CToolBar*>(this));
}

namespace {

// A button's state request: what the target answers goes into its style.
class ToolCmdUI final : public CCmdUI {
 public:
  explicit ToolCmdUI(CToolBar& bar) : m_bar(bar) {}

  void Enable(BOOL on) override {
    CCmdUI::Enable(on);
    const int index = static_cast<int>(m_nIndex);
    UINT style = m_bar.GetButtonStyle(index) & ~TBBS_DISABLED;
    // A button greyed while held down would otherwise stay drawn pressed.
    if (!on) style = (style | TBBS_DISABLED) & ~TBBS_PRESSED;
    m_bar.SetButtonStyle(index, style);
  }
  void SetCheck(int check) override {
    CCmdUI::SetCheck(check);
    const int index = static_cast<int>(m_nIndex);
    UINT style = m_bar.GetButtonStyle(index) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (check == 1) style |= TBBS_CHECKED;
    if (check == 2) style |= TBBS_INDETERMINATE;
    // The checkbox bit is set even for 0, so a button whose handler reports a check state becomes
    // checkable from then on.
    m_bar.SetButtonStyle(index, style | TBBS_CHECKBOX);
  }
  void SetText(const std::string&) override {}  // buttons have no text

 private:
  CToolBar& m_bar;
};

}  // namespace

// Asks the target about each button in turn, using one state object whose id and index are set
// anew. Separators have no command and are skipped.
void CToolBar::OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) {
  ToolCmdUI state(*this);
  state.m_nIndexMax = static_cast<UINT>(GetCount());
  for (int k = 0; k < GetCount(); ++k) {
    const Button& button = m_buttons[static_cast<std::size_t>(k)];
    if (button.style & TBBS_SEPARATOR) continue;
    state.m_nID = button.id;
    state.m_nIndex = static_cast<UINT>(k);
    state.DoUpdate(target, disableIfNoHandler);
  }
}

LRESULT CToolBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_IDLEUPDATECMDUI) {
    if (m_commandTarget) OnUpdateCmdUI(m_commandTarget, static_cast<BOOL>(wParam));
    return 0;
  }
  if (message == WM_COMMAND || message == WM_NOTIFY) {
    const HWND owner = GetOwner();
    // A bar that is its own owner must not send to itself, as the message would come straight back
    // here.
    return owner && owner != GetSafeHwnd() ? SendMessage(owner, message, wParam, lParam) : 0;
  }
  return WidgetWindow::DefWindowProc(message, wParam, lParam);
}

void CToolBar::Clear() {
  for (Button& button : m_buttons) {
    // Deleting the action deletes its place and the children in it, so a control is moved out to
    // the bar first and survives.
    if (button.place && button.place->Control()) SetButtonControl(static_cast<int>(&button - m_buttons.data()), nullptr);
    removeAction(button.action);
    delete button.action;
  }
  m_buttons.clear();
}

// A widget action owns its default widget, so the place lives as long as the action. For a button,
// the handler keeps the action and not the index.
QAction* CToolBar::MakeAction(const Button& button) {
  if (button.style & TBBS_SEPARATOR) {
    auto* action = new QWidgetAction(this);
    action->setDefaultWidget(new ToolBarPlace(this, button.image));
    return action;
  }
  auto* action = new QAction(this);
  action->setData(button.id);
  action->setIcon(IconOf(button.image));
  action->setToolTip(ToolTipOf(button.id));
  connect(action, &QAction::triggered, this, [this, action](bool checked) { OnTriggered(action, checked); });
  return action;
}

// Makes a new action for the button and puts it where the old one was. It expects the Button to be
// filled in already, and the action is null for one just added. A control in the old place is
// hidden and left with the bar, not moved to the new place.
void CToolBar::Rebuild(int index) {
  Button& button = m_buttons[static_cast<std::size_t>(index)];
  QAction* old = button.action;
  if (old) {
    if (button.place && button.place->Control()) {
      QWidget* control = button.place->Control();
      control->hide();
      control->setParent(this);
    }
  }
  button.action = MakeAction(button);
  auto* widgetAction = qobject_cast<QWidgetAction*>(button.action);
  button.place = widgetAction ? static_cast<ToolBarPlace*>(widgetAction->defaultWidget()) : nullptr;
  // The new action goes in front of the next button's action. Null, for the last button, appends
  // it.
  QAction* before = nullptr;
  if (static_cast<std::size_t>(index) + 1 < m_buttons.size()) before = m_buttons[static_cast<std::size_t>(index) + 1].action;
  if (old) {
    removeAction(old);
    delete old;
  }
  insertAction(before, button.action);
  // Inverting the style makes every bit look changed, so a pressed state is applied to the new
  // widget as well.
  ApplyStyle(index, ~button.style);
}

void CToolBar::ApplyStyle(int index, UINT previous) {
  const Button& button = m_buttons[static_cast<std::size_t>(index)];
  button.action->setVisible(!(button.style & TBBS_HIDDEN));
  if (button.place) {
    button.place->SetWidth(button.image);
    return;
  }
  // A check mark only counts on a checkable action, so checkable is set first.
  button.action->setCheckable(button.style & TBBS_CHECKBOX);
  button.action->setChecked(button.style & TBBS_CHECKED);
  button.action->setEnabled(!(button.style & TBBS_DISABLED));
  if (auto* tool = qobject_cast<QToolButton*>(widgetForAction(button.action))) {
    tool->setAutoRaise(m_toolBarStyle & TBSTYLE_FLAT);
    // Pressed is touched only when the bit changed. Idle updates come through here often and would
    // otherwise release a button the user is holding down.
    if (((previous ^ button.style) & TBBS_PRESSED) != 0) tool->setDown(button.style & TBBS_PRESSED);
  }
}

// Connected to triggered, which setChecked does not emit, so check marks set by the program send
// no command. The style is updated before the command goes out, so the owner already reads the new
// state.
void CToolBar::OnTriggered(QAction* action, bool checked) {
  const auto it = std::find_if(m_buttons.begin(), m_buttons.end(), [action](const Button& b) { return b.action == action; });
  if (it == m_buttons.end()) return;
  if (it->style & TBBS_CHECKBOX) it->style = checked ? (it->style | TBBS_CHECKED) : (it->style & ~TBBS_CHECKED);
  const HWND owner = GetOwner();
  if (owner && owner != GetSafeHwnd())
    SendMessage(owner, WM_COMMAND, MAKEWPARAM(it->id, BN_CLICKED), static_cast<LPARAM>(GetSafeHwnd()));
}

}  // namespace platform
