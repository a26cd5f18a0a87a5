#pragma once

// The grid's in-place edit box: shown over one cell at a time, closed without
// commit when it loses the focus.

#include <QLineEdit>

#include "platform/export.h"
#include "platform/widget_window.h"

class CQZGrid;

class QZ_EXPORT CGridEdit : public QLineEdit, public platform::WidgetWindow {
 public:
  CGridEdit();
  ~CGridEdit() override;

  int GetEditRow() const { return m_nRow; }
  int GetEditColumnID() const { return m_nColID; }
  CQZGrid* GetGrid() const { return m_pGrid; }

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  friend class CQZGrid;
  int m_nRow = 0;  // 0 while closed
  int m_nColID = 0;
  CQZGrid* m_pGrid = nullptr;
};
