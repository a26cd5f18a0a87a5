/*
 * Lays out both portfolio lists on one run of pages and prints them. The layout runs twice:
 * PreparePortfolioPrint needs just the page count and throws the rest away, while
 * BeginPortfolioPrint keeps the result in m_lpUserData for the whole job. PrintPortfolioPage then
 * only follows the stored parts, and EndPortfolioPrint frees the layout and fonts. The fonts
 * belong to the document and the layout holds bare handles to them, so they have to live as long
 * as the job.
 */
#include "qelportfolio/port_print.h"

#include <QPrinter>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "cormist/da32.h"
#include "platform/font_families.h"
#include "platform/gdi_objects.h"
#include "platform/geometry.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "qelportfolio/port_doc.h"
#include "qelportfolio/port_views.h"

using namespace platform;

namespace qel {

namespace {

constexpr int kTitlePoints = 16;
constexpr int kFooterPoints = 12;
constexpr int kLargestBodyPoints = 16;

// Deletes the old font first, so one CFont can be tried at several sizes. The negative lfHeight
// asks for the height of the characters without internal leading: 16 points at 600 dpi are
// MulDiv(16, 600, 72) = 133 pixels, passed as -133.
BOOL MakeFont(CFont& font, int height, bool fixed) {
  font.DeleteObject();
  LOGFONT lf{};
  lf.lfHeight = -height;
  lf.lfWeight = 400;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfPitchAndFamily = fixed ? FIXED_PITCH : DEFAULT_PITCH;
  return font.CreateFontIndirect(lf);
}

int LineHeight(CDC* dc, HFONT font) {
  HFONT old = dc->SelectObject(font);
  TEXTMETRIC tm;
  dc->GetTextMetrics(&tm);
  dc->SelectObject(old);
  return tm.tmHeight + tm.tmExternalLeading;
}

// The order here is the order of the sections on paper. A view that does not exist is left out.
std::vector<CPortBaseView*> PrintedViews(CPortDoc& doc) {
  std::vector<CPortBaseView*> views;
  if (CPortBaseView* view = doc.GetPortView()) views.push_back(view);
  if (CPortBaseView* view = doc.GetPortSummaryView()) views.push_back(view);
  return views;
}

}  // namespace

void LayOutPortfolio(CPortDoc& doc, CDC* dc, PortPrintLayout& layout) {
  layout = PortPrintLayout{};
  const int width = dc->GetDeviceCaps(HORZRES);
  const int height = dc->GetDeviceCaps(VERTRES);
  const int dpiX = dc->GetDeviceCaps(LOGPIXELSX);
  const int dpiY = dc->GetDeviceCaps(LOGPIXELSY);
  layout.page = RECT{0, 0, width, height};

  MakeFont(doc.m_titleFont, MulDiv(kTitlePoints, dpiY, 72), false);
  MakeFont(doc.m_footerFont, MulDiv(kFooterPoints, dpiY, 72), false);
  layout.title = doc.m_titleFont.GetSafeHandle();
  layout.footerFont = doc.m_footerFont.GetSafeHandle();
  layout.titleHeight = LineHeight(dc, layout.title);
  layout.footerLine = LineHeight(dc, layout.footerFont);

  // Half an inch at the left and right, 300 pixels at 600 dpi. The footer takes two of its own
  // lines at the bottom, and the body gets everything above it.
  const int margin = dpiX / 2;
  layout.footer = RECT{margin, height - 2 * layout.footerLine, width - margin, height};
  layout.body = RECT{margin, 0, width - margin, layout.footer.top};

  const std::vector<CPortBaseView*> views = PrintedViews(doc);
  int longest = 0;
  for (CPortBaseView* view : views) longest = std::max(longest, view->GetPrintLineLength());
  // The largest fixed-pitch size whose run of "X" for the longer line fits.
  const std::string run(static_cast<std::size_t>(std::max(1, longest)), 'X');
  for (int points = kLargestBodyPoints; points >= 1; --points) {
    const int pixels = MulDiv(points, dpiY, 72);
    // Falls back to a variable-pitch font when no fixed one can be made. At 1 point the size is
    // accepted even if the run is too wide, since nothing smaller is left to try.
    if (!MakeFont(doc.m_bodyFont, pixels, true) && !MakeFont(doc.m_bodyFont, pixels, false)) continue;
    HFONT old = dc->SelectObject(doc.m_bodyFont.GetSafeHandle());
    const int runWidth = dc->GetTextExtent(run).cx;
    dc->SelectObject(old);
    if (runWidth <= layout.body.Width() || points == 1) break;
  }
  layout.bodyFont = doc.m_bodyFont.GetSafeHandle();
  // At least 1, because the number of rows on a page is found by dividing by it.
  layout.lineHeight = std::max(1, LineHeight(dc, layout.bodyFont));

  // Sections in order; each begins with its title and column headers, which
  // need the title's height and three lines of room, else the page ends. A
  // page holds at least that, so every page moves the job on.
  const int top = layout.body.top;
  const int bottom = layout.body.bottom;
  const int sectionRoom = layout.titleHeight + 3 * layout.lineHeight;
  // Leaves the pages empty, which PreparePortfolioPrint reports as no room. Past this point a
  // fresh page can hold the start of a section, so the check in the loop below cannot push an
  // empty page.
  if (top + sectionRoom > bottom) return;
  std::vector<PortPrintPart> page;
  int y = top;
  for (std::size_t v = 0; v < views.size(); ++v) {
    CPortBaseView* view = views[v];
    const int rows = view->GetPrintRowCount();
    if (!page.empty()) y += layout.titleHeight;  // the gap before the next section
    if (y + sectionRoom > bottom) {
      layout.pages.push_back(std::move(page));
      page.clear();
      y = top;
    }
    PortPrintPart part{view, true, 0, 0, y};
    y += layout.titleHeight + layout.lineHeight;
    for (;;) {
      // With a body of 1400 pixels, a title height of 100 and a line height of 40, rows start at
      // 140 and 31 fit. Of 60 rows, 29 go to the next page and end at 1160. After the gap the next
      // section would start at 1260 and needs 220, so it moves to a new page. An empty list gets a
      // part with 0 rows, which still prints its title and headers.
      part.count = std::min((bottom - y) / layout.lineHeight, rows - part.first);
      y += part.count * layout.lineHeight;
      page.push_back(part);
      const int next = part.first + part.count;
      if (next >= rows) break;
      layout.pages.push_back(std::move(page));
      page.clear();
      y = top;
      // A continued part has no title or column headers, so its rows begin at the very top of the
      // page.
      part = PortPrintPart{view, false, next, 0, y};
    }
  }
  if (!page.empty()) layout.pages.push_back(std::move(page));
}

BOOL PreparePortfolioPrint(CPortDoc& doc, CPrintInfo* info) {
  QPrinter* printer = info->m_pPD ? info->m_pPD->m_pd.hDC : nullptr;
  if (!printer) return FALSE;
  PortPrintLayout layout;
  {
    CDC dc;
    dc.Attach(printer);
    LayOutPortfolio(doc, &dc, layout);
    // Gives the printer back before the CDC is destroyed; it belongs to the print info and is
    // still needed for the job.
    dc.Detach();
  }
  // These fonts served only for measuring; BeginPortfolioPrint makes its own set.
  doc.m_titleFont.DeleteObject();
  doc.m_footerFont.DeleteObject();
  doc.m_bodyFont.DeleteObject();
  if (layout.pages.empty()) {
    da32ShowMessage(kMsgPortPrintNoRoom, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  info->SetMaxPage(static_cast<UINT>(std::min<std::size_t>(layout.pages.size(), 0xFFFF)));
  return TRUE;
}

void BeginPortfolioPrint(CPortDoc& doc, CDC* dc, CPrintInfo* info) {
  auto layout = std::make_unique<PortPrintLayout>();
  LayOutPortfolio(doc, dc, *layout);
  // Has to be set before the views' BeginPrint, which reads the layout from here. Ownership passes
  // to `info` with the release below, and EndPortfolioPrint deletes it.
  info->m_lpUserData = layout.get();
  for (CPortBaseView* view : PrintedViews(doc)) view->BeginPrint(dc, info);
  info->SetMaxPage(static_cast<UINT>(std::clamp<std::size_t>(layout->pages.size(), 1, 0xFFFF)));
  layout.release();
}

void PrintPortfolioPage(CPortDoc& doc, CDC* dc, CPrintInfo* info) {
  const auto* layout = static_cast<const PortPrintLayout*>(info->m_lpUserData);
  // Pages count from 1 and the vector from 0. A missing layout or a page past the end stops the
  // job instead of printing a blank sheet.
  if (!layout || info->m_nCurPage < 1 || info->m_nCurPage > layout->pages.size()) {
    info->m_bContinuePrinting = FALSE;
    return;
  }
  dc->SetBkMode(TRANSPARENT);
  for (const PortPrintPart& part : layout->pages[info->m_nCurPage - 1]) {
    int y = part.top;
    if (part.title) y = part.view->PrintTitle(dc, y);
    for (int row = part.first; row < part.first + part.count; ++row) y = part.view->PrintRow(dc, row, y);
  }
  // The footer: the page number centred, the service line at the right.
  HFONT old = dc->SelectObject(layout->footerFont);
  // The text line sits in the middle of the two-line footer. With a footer top of 3200 and a line
  // of 50, it runs from 3225 to 3275.
  RECT line{layout->footer.left, layout->footer.top + layout->footerLine / 2, layout->footer.right,
            layout->footer.top + layout->footerLine / 2 + layout->footerLine};
  char number[64];
  // The resource text is the format itself and must take a single int. Longer results are cut to
  // 63 characters.
  std::snprintf(number, sizeof number, ProgramModule().LoadString(kPortPrintPageNumber).c_str(),
                static_cast<int>(info->m_nCurPage));
  dc->DrawText(number, &line, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  dc->DrawText(ProgramModule().LoadString(kPortPrintFooterLine), &line, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
  dc->SelectObject(old);
  (void)doc;
}

void EndPortfolioPrint(CPortDoc& doc, CDC*, CPrintInfo* info) {
  // The views drop their pointers before the layout is deleted, and the fonts go last because the
  // layout refers to their handles.
  for (CPortBaseView* view : PrintedViews(doc)) view->EndPrint();
  delete static_cast<PortPrintLayout*>(info->m_lpUserData);
  info->m_lpUserData = nullptr;
  doc.m_titleFont.DeleteObject();
  doc.m_footerFont.DeleteObject();
  doc.m_bodyFont.DeleteObject();
}

}  // namespace qel
