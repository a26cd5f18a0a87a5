#pragma once

// The list control with the few list-view requests the grid uses under the
// names it uses them by.

#include "platform/export.h"
#include "platform/list_ctrl.h"

class QZ_EXPORT CListCtrl2 : public platform::CListCtrl {
 public:
  explicit CListCtrl2(QWidget* parent = nullptr);
  ~CListCtrl2() override;

  using platform::CListCtrl::GetColumnOrderArray;
  // Display position -> column index, for `count` columns.
  BOOL GetColumnOrderArray(int count, int* order) const { return GetColumnOrderArray(order, count); }
  // The column header's window.
  platform::HWND GetHeader() const;
};
