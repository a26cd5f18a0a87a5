// The price board on paper: the main window's title, the board in the
// body with its proportions, every pane framed and drawn by its kind, and a
// footer with the time of printing and the service line.

#include <QWidget>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "larkwin/area.h"
#include "platform/clock.h"
#include "platform/frame_wnd.h"
#include "platform/print_info.h"
#include "platform/string_table.h"
#include "platform/win_app.h"
#include "qelboardpanes/pane_frame.h"
#include "qelboardview/wq_view.h"
#include "qelres/board_strings.h"

using platform::CDC;
using platform::RECT;

namespace {

constexpr int kPaneInset = 10;

// A rectangle narrower than twice `by` comes out with a negative width: 6 less 4 on both sides is
// -2. The areas panes are drawn in are tested for this.
RECT Deflated(const RECT& rect, int by) {
  return RECT{rect.left + by, rect.top + by, rect.right - by, rect.bottom - by};
}

void MakeFont(platform::CFont& font, int points, const CDC* dc) {
  platform::LOGFONT request{};
  // A negative height asks for the character height, without internal leading. At 600 dots per
  // inch, 16 points give 16 * 600 / 72, so -133.
  request.lfHeight = -platform::MulDiv(points, dc->GetDeviceCaps(platform::LOGPIXELSY), 72);
  request.lfWeight = 400;
  std::snprintf(request.lfFaceName, sizeof request.lfFaceName, "%s", "Arial");
  font.DeleteObject();
  font.CreateFontIndirect(request);
}

int FontHeight(CDC* dc, const platform::CFont& font) {
  const platform::HFONT old = dc->SelectObject(&font);
  platform::TEXTMETRIC metrics;
  dc->GetTextMetrics(&metrics);
  dc->SelectObject(old);
  return metrics.tmHeight;
}

void Frame(CDC* dc, const RECT& rect) { dc->FrameRect(rect, platform::GetStockBrush(platform::BLACK_BRUSH)); }

}  // namespace

BOOL CWQView::OnPreparePrinting(platform::CPrintInfo* info) {
  info->SetMinPage(1);
  info->SetMaxPage(1);
  return DoPreparePrinting(info);
}

// Makes the fonts first, because the bands are measured from them. With font heights 150 and 110
// on a page 6000 high, the title takes 0 to 450, the footer 5780 to 6000, and the body what lies
// between.
void CWQView::OnBeginPrinting(CDC* dc, platform::CPrintInfo*) {
  MakeFont(m_titleFont, 16, dc);
  MakeFont(m_footerFont, 12, dc);
  RECT page{0, 0, dc->GetDeviceCaps(platform::HORZRES), dc->GetDeviceCaps(platform::VERTRES)};
  // The resolutions are in device units, while the bands are used in logical ones.
  dc->DPtoLP(&page);
  const int title = 3 * FontHeight(dc, m_titleFont);
  const int footer = 2 * FontHeight(dc, m_footerFont);
  m_rcTitle = RECT{page.left, page.top, page.right, page.top + title};
  m_rcFooter = RECT{page.left, page.bottom - footer, page.right, page.bottom};
  m_rcBody = RECT{page.left, m_rcTitle.bottom, page.right, m_rcFooter.top};
}

// Depends on the fonts and bands set by OnBeginPrinting.
void CWQView::OnPrint(CDC* dc, platform::CPrintInfo*) {
  dc->SetBkMode(platform::TRANSPARENT);
  PrintTitle(dc);
  PrintBody(dc);
  PrintFooter(dc);
}

void CWQView::OnEndPrinting(CDC*, platform::CPrintInfo*) {
  m_titleFont.DeleteObject();
  m_footerFont.DeleteObject();
}

void CWQView::PrintTitle(CDC* dc) {
  platform::CWnd* main = platform::AfxGetMainWnd();
  const std::string title = main ? main->GetWindowText() : std::string();
  const platform::HFONT old = dc->SelectObject(&m_titleFont);
  RECT band = m_rcTitle;
  dc->DrawText(title, &band, platform::DT_SINGLELINE | platform::DT_CENTER | platform::DT_VCENTER | platform::DT_NOPREFIX);
  dc->SelectObject(old);
}

void CWQView::PrintBody(CDC* dc) {
  // With no active frame, a zoomed print falls back to the whole split window.
  CPaneFrame* zoomed = m_bPrintZoomed ? m_pActiveFrame : nullptr;
  const QWidget* source = zoomed ? static_cast<QWidget*>(zoomed) : m_pSplit;
  qel::CPageData* page = GetPageData();
  if (!source || !page) return;
  const int sw = source->width(), sh = source->height();
  const int bw = m_rcBody.Width(), bh = m_rcBody.Height();
  if (sw <= 0 || sh <= 0 || bw <= 0 || bh <= 0) return;
  // The largest rectangle of the source's proportions from the body's corner.
  int fw = platform::MulDiv(sw, bh, sh), fh = bh;
  // The full height was too wide, so the width decides. An 800 by 400 source in a 1000 by 1000
  // body first gives 2000 by 1000, then 1000 by 500.
  if (fw > bw) {
    fw = bw;
    fh = platform::MulDiv(sh, bw, sw);
  }
  const RECT fit{m_rcBody.left, m_rcBody.top, m_rcBody.left + fw, m_rcBody.top + fh};
  Frame(dc, fit);
  Frame(dc, Deflated(fit, 1));
  const RECT area = Deflated(fit, 4);
  if (area.Width() <= 0 || area.Height() <= 0) return;
  if (zoomed) {
    if (zoomed->GetPane()) PrintPane(dc, zoomed->GetPane()->GetWidget(), area);
    return;
  }
  qel::PageLayout layout;
  page->GetLayout(layout);
  if (layout.count <= 0 || layout.width <= 0 || layout.height <= 0) return;
  CArea scaled;
  scaled.SetBorder(2);
  scaled.m_size = platform::Size{layout.width, layout.height};
  for (int i = 0; i < layout.count && i < 4; ++i) scaled.m_rcPanes[scaled.m_nPanes++] = layout.rects[i];
  scaled.Scale(platform::Size{area.Width(), area.Height()});
  // One offset moves all panes alike: it brings pane 0 to the area's corner and keeps the
  // distances between panes.
  const int dx = area.left - scaled.m_rcPanes[0].left, dy = area.top - scaled.m_rcPanes[0].top;
  for (int i = 0; i < scaled.m_nPanes; ++i) {
    const platform::Rect& r = scaled.m_rcPanes[i];
    const RECT place{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    Frame(dc, place);
    // Pairs the page's rectangle i with frame i, which relies on SaveLayout keeping both in the
    // same order.
    CPaneFrame* frame = FrameAt(i);
    if (frame && frame->GetPane()) PrintPane(dc, frame->GetPane()->GetWidget(), Deflated(place, kPaneInset));
  }
}

// Lets the pane draw itself in its own widget coordinates and has the device context scale the
// result into `rect`.
void CWQView::PrintPane(CDC* dc, QWidget* widget, const RECT& rect) {
  auto* pane = dynamic_cast<CModePaneWnd*>(platform::WidgetWindow::FromWidget(widget));
  if (!pane || rect.Width() <= 0 || rect.Height() <= 0 || widget->width() <= 0 || widget->height() <= 0) return;
  RECT device = rect;
  // Converted before the mapping mode changes, since the viewport is set in device units and
  // `rect` is in the present logical ones.
  dc->LPtoDP(&device);
  const int saved = dc->SaveDC();
  // Clipped under the old mapping too, for the same reason.
  dc->IntersectClipRect(rect);
  // This mode must be set before the extents, which fixed modes ignore, and it scales x and y
  // separately. A widget 400 wide on 2000 device units puts its x 100 at 500 from the left edge.
  dc->SetMapMode(platform::MM_ANISOTROPIC);
  dc->SetWindowOrg(0, 0);
  dc->SetWindowExt(widget->width(), widget->height());
  dc->SetViewportOrg(device.left, device.top);
  dc->SetViewportExt(device.Width(), device.Height());
  dc->SetBkMode(platform::TRANSPARENT);
  pane->RealizePalette(dc);
  pane->Draw(dc);
  pane->ReleasePalette(dc);
  // Undoes the clipping, mapping and background mode together, so the next pane starts from the
  // page's own state.
  dc->RestoreDC(saved);
}

void CWQView::PrintFooter(CDC* dc) {
  const std::time_t now = static_cast<std::time_t>(
      std::chrono::duration_cast<std::chrono::seconds>(platform::Now().time_since_epoch()).count());
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[64];
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 print as 2024/3.
  std::snprintf(stamp, sizeof stamp, "%d/%d/%d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min);
  const platform::HFONT old = dc->SelectObject(&m_footerFont);
  RECT band = m_rcFooter;
  dc->DrawText(stamp, &band, platform::DT_SINGLELINE | platform::DT_CENTER | platform::DT_VCENTER | platform::DT_NOPREFIX);
  // DrawText receives the band by pointer, so the second text starts from a fresh copy. Both share
  // one line: the time centred, the service line at the right.
  band = m_rcFooter;
  dc->DrawText(platform::ProgramModule().LoadString(qelres::kBoardPrintFooter), &band,
               platform::DT_SINGLELINE | platform::DT_RIGHT | platform::DT_VCENTER | platform::DT_NOPREFIX);
  dc->SelectObject(old);
}
