/*
 * Routes the header's custom-draw notices to the grid's title hooks and turns the end of a drag or
 * resize into messages posted to the grid. A notice is taken only once SetGrid has supplied a
 * grid; otherwise, and for other codes, FALSE comes back with the result untouched.
 */
#include "mossel/grid_header_ctrl.h"

#include "mossel/grid.h"
#include "platform/list_ctrl.h"

using namespace platform;

CGridHeaderCtrl::~CGridHeaderCtrl() { Detach(); }

BOOL CGridHeaderCtrl::OnChildNotify(NMHDR* header, LRESULT* result) {
  if (!m_pGrid || !header || !result) return FALSE;
  switch (header->code) {
    case NM_CUSTOMDRAW: {
      auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(header);
      switch (draw->dwDrawStage) {
        case CDDS_PREPAINT:
          // The item and post-paint stages below arrive only because this stage's result asks for
          // them.
          m_pGrid->OnTitlePrePaint(draw->hdc);
          *result = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
          return TRUE;
        case CDDS_POSTPAINT:
          m_pGrid->OnTitlePostPaint(draw->hdc);
          *result = CDRF_DODEFAULT;
          return TRUE;
        case CDDS_ITEMPREPAINT:
          *result = m_pGrid->OnDisplayTitleItem(draw->hdc, draw->lItemlParam, draw->rc) ? CDRF_SKIPDEFAULT
                                                                                         : CDRF_DODEFAULT;
          return TRUE;
        default:
          return FALSE;
      }
    }
    case HDN_ENDDRAG:
      platform::PostMessage(m_pGrid->GetSafeHwnd(), WM_GRID_COLUMNORDER, 0, 0);
      *result = FALSE;  // the drop goes ahead
      return TRUE;
    case HDN_ENDTRACK:
      // The index travels by value, since the notice's structure need not outlive this call.
      platform::PostMessage(m_pGrid->GetSafeHwnd(), WM_GRID_COLUMNWIDTH, static_cast<WPARAM>(reinterpret_cast<NMHEADER*>(header)->iItem), 0);
      *result = FALSE;
      return TRUE;
    default:
      return FALSE;
  }
}
