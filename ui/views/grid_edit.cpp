#include "mossel/grid_edit.h"

#include <QFocusEvent>

#include "mossel/grid.h"

CGridEdit::CGridEdit() : QLineEdit(nullptr), platform::WidgetWindow(this) {}

CGridEdit::~CGridEdit() = default;

void CGridEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A pop-up of the box's own (its context menu) takes the focus for a while.
  if (event->reason() == Qt::PopupFocusReason) return;
  if (m_pGrid && isVisible()) m_pGrid->CancelEdit(FALSE);
}
