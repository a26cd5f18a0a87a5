/*
 * Hosts a drop-down list in one slot of a flat tool bar and reports a choice first to the owner,
 * then to the handler. LoadToolBar builds the buttons, makes the list through the process-wide
 * factory when one is set, and stores it only once the bar has accepted it.
 */
#include "qelbars/port_tool_bar.h"

#include "bar_box.h"
#include "platform/dialog_items.h"
#include "platform/widget_window.h"
#include "qelbars/bar_ids.h"

namespace qelbars {

using namespace platform;

namespace {
// Built on first use, so a factory can be set even while other source files' statics are being
// initialised.
CPortToolBar::BoxFactory& Factory() {
  static CPortToolBar::BoxFactory factory;
  return factory;
}
}  // namespace

void CPortToolBar::SetSymbolBoxFactory(BoxFactory factory) { Factory() = std::move(factory); }

CPortToolBar::CPortToolBar(QWidget* parent) : CQZFlatToolBar(parent) {}
CPortToolBar::~CPortToolBar() = default;

int CPortToolBar::LoadToolBar(int resourceId, int boxIndex) {
  if (!LoadFlatBar(*this, resourceId)) return 0;
  if (boxIndex == -1) return 1;
  const RECT rect = MakeBoxPlace(*this, boxIndex, IDC_SYMBOL_BOX, 26);
  if (rect.Width() <= 0) return -1;
  QComboBox* box = Factory() ? Factory()(this) : new QComboBox(this);
  if (!box) return -1;
  box->setEditable(false);
  box->setParent(this);
  SetDlgCtrlID(box, static_cast<int>(IDC_SYMBOL_BOX));
  box->setGeometry(rect.left, rect.top, rect.Width(), box->sizeHint().height());
  // The height left below the closed box is divided into whole text rows; the two max calls
  // prevent a division by zero and keep at least one row.
  box->setMaxVisibleItems(std::max(1, (kBoxListHeight - box->sizeHint().height()) / std::max(1, box->fontMetrics().height())));
  if (!SetButtonControl(boxIndex, box)) {
    delete box;
    return -1;
  }
  box->setFont(BoxFont());
  QObject::connect(box, &QComboBox::activated, this, [this](int index) { OnActivated(index); });
  m_symbolBox = box;
  m_boxIndex = boxIndex;
  return 1;
}

void CPortToolBar::OnActivated(int index) {
  const HWND owner = GetOwner();
  if (owner && owner != GetSafeHwnd())
    SendMessage(owner, WM_COMMAND, MAKEWPARAM(IDC_SYMBOL_BOX, CBN_SELCHANGE), static_cast<LPARAM>(GetSafeHwnd()));
  if (m_onSelect) m_onSelect(index);
}

}  // namespace qelbars
