#pragma once

// A list that always shows the report view and draws its rows itself: every
// cell in one text style, texts cut with "...", the whole row highlighted when
// selected, and a click anywhere on a row selecting it.

#include "platform/export.h"
#include "platform/list_ctrl.h"

class QZ_EXPORT CQZReportListCtrl : public platform::CListCtrl {
 public:
  explicit CQZReportListCtrl(QWidget* parent = nullptr);
  ~CQZReportListCtrl() override;

  // The view type is always the report, and the rows always go to DrawItem.
  BOOL Create(platform::DWORD style, const platform::RECT& rect, QWidget* parent, platform::UINT id) override;
  void DrawItem(platform::DRAWITEMSTRUCT* item) override;
  // Repaints the visible rows at once.
  void RedrawSelection();

 protected:
  BOOL OnChildNotify(platform::NMHDR* header, platform::LRESULT* result) override;
  // The row under the click becomes selected and focused.
  void OnClick(platform::NMHDR* header, platform::LRESULT* result);
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  int LastVisibleRow() const;
};
