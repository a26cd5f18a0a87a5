#pragma once

// The grid's hold on its list's column header: the header's notices reach the
// grid's title hooks through it, and the end of a title drag or of a resize
// is posted back to the grid, to be handled once the header has applied it.

#include "platform/export.h"
#include "platform/notify.h"
#include "platform/widget_window.h"

class CQZGrid;

class QZ_EXPORT CGridHeaderCtrl : public platform::CWnd {
 public:
  CGridHeaderCtrl() = default;
  ~CGridHeaderCtrl() override;

  void SetGrid(CQZGrid* grid) { m_pGrid = grid; }
  CQZGrid* GetGrid() const { return m_pGrid; }

  // A notice of the header; TRUE with `result` set when it was taken.
  BOOL OnChildNotify(platform::NMHDR* header, platform::LRESULT* result);

 private:
  CQZGrid* m_pGrid = nullptr;
};
