/*
 * Draws a line of text as alternating runs of figures and words and remembers where each run
 * ended. When the line changes, it compares the new runs with the remembered ones, keeps the equal
 * ones at the front, and erases and draws from the first difference on. The device context's
 * current position carries the pen from run to run, so each run starts exactly where the one
 * before ended. The memory holds only for the same x and y and for a line that was fully visible
 * when drawn; otherwise it is dropped and the next redraw does the whole line.
 */
#include "qelboarddraw/text_runs.h"

#include <algorithm>

using platform::CDC;
using platform::RECT;

namespace {

// Bytes of multi-byte UTF-8 characters are not in this list, so such a character is never cut in
// two.
bool IsFigure(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == ',' || c == ':' || c == ' ' || c == '+' || c == '-' || c == '%' ||
         c == '/';
}

// Text drawn from the current position, which moves on past each run.
class RunWriter {
 public:
  // Under TA_UPDATECP, TextOut starts at the current position and moves it on. The old alignment
  // and position are kept here for the destructor to restore.
  RunWriter(CDC* dc, int x, int y)
      : m_dc(dc), m_align(dc->SetTextAlign(platform::TA_LEFT | platform::TA_TOP | platform::TA_UPDATECP)),
        m_position(dc->MoveTo(x, y)) {}
  ~RunWriter() {
    m_dc->MoveTo(m_position.x, m_position.y);
    m_dc->SetTextAlign(m_align);
  }
  int Write(std::string_view run) {
    // The coordinates are ignored in this mode; the current position decides.
    m_dc->TextOut(0, 0, run);
    return m_dc->GetCurrentPosition().x;
  }

 private:
  CDC* m_dc;
  platform::UINT m_align;
  platform::Point m_position;
};

}  // namespace

// The runs are views into `text`, which must outlive them. Joined in order they give the text
// back.
std::vector<std::string_view> SplitTextRuns(std::string_view text) {
  std::vector<std::string_view> runs;
  for (std::size_t start = 0; start < text.size();) {
    const bool figures = IsFigure(text[start]);
    std::size_t end = start + 1;
    while (end < text.size() && IsFigure(text[end]) == figures) ++end;
    runs.push_back(text.substr(start, end - start));
    start = end;
  }
  return runs;
}

int DrawTextRuns(CDC* dc, int x, int y, std::string_view text) {
  if (!dc) return x;
  RunWriter writer(dc, x, y);
  int end = x;
  for (const std::string_view run : SplitTextRuns(text)) end = writer.Write(run);
  return end;
}

int DrawTextRun(CDC* dc, int x, int y, std::string_view text) {
  if (!dc) return x;
  RunWriter writer(dc, x, y);
  return writer.Write(text);
}

// The first `first` remembered runs must still be valid and x must be the right end of the last of
// them. Later ones are dropped and recorded anew, with their text copied because the views do not
// last.
int CTextRunLine::DrawFrom(CDC* dc, int x, int y, const std::vector<std::string_view>& runs, std::size_t first) {
  RunWriter writer(dc, x, y);
  m_runs.resize(first);
  // Stays at x when no runs are left to draw, as when the text only got shorter.
  int end = x;
  for (std::size_t i = first; i < runs.size(); ++i) {
    end = writer.Write(runs[i]);
    m_runs.push_back(Run{std::string(runs[i]), end});
  }
  return end;
}

int CTextRunLine::Draw(CDC* dc, int x, int y, std::string_view text) {
  if (!dc) return x;
  const std::vector<std::string_view> runs = SplitTextRuns(text);
  if (dc->IsPrinting()) {  // the screen's line stands
    // A throwaway line takes the printer's positions, so the next Redraw still compares with what
    // the screen shows.
    CTextRunLine printed;
    return printed.DrawFrom(dc, x, y, runs, 0);
  }
  m_x = x;
  m_y = y;
  m_runs.clear();
  const int end = DrawFrom(dc, x, y, runs, 0);
  // A paint clipped short of the line left the old one showing in part.
  RECT clip{};
  platform::TEXTMETRIC metrics{};
  dc->GetTextMetrics(&metrics);
  if (dc->GetClipBox(&clip) != platform::SIMPLEREGION || clip.left > x || clip.top > y || clip.right < end ||
      clip.bottom < y + metrics.tmHeight)
    m_runs.clear();
  return end;
}

RECT CTextRunLine::Redraw(CDC* dc, const RECT& band, int x, std::string_view text, platform::COLORREF background,
                          int reach) {
  if (!dc) return RECT{};
  const std::vector<std::string_view> runs = SplitTextRuns(text);
  std::size_t first = 0;
  if (x == m_x && band.top == m_y)
    while (first < runs.size() && first < m_runs.size() && runs[first] == m_runs[first].text) ++first;
  else
    m_runs.clear();
  // Both counts must match. If the new text is only the front part of the old one, the rest still
  // has to be erased.
  if (first == runs.size() && first == m_runs.size()) return RECT{x, band.top, x, band.bottom};
  const int left = first > 0 ? m_runs[first - 1].right : x;
  // Read before DrawFrom replaces the runs. With nothing remembered, old text may reach anywhere
  // in the band, so its right edge is taken.
  const int oldEnd = m_runs.empty() ? band.right : m_runs.back().right;
  RECT erase{left, band.top, band.right, band.bottom};
  dc->FillSolidRect(erase, background);
  m_x = x;
  m_y = band.top;
  const int end = DrawFrom(dc, left, band.top, runs, first);
  // With an old end of 120, a new end of 110 and a reach of 4, the part given back ends at 124,
  // but never beyond the band.
  erase.right = std::min(band.right, std::max(oldEnd, end) + std::max(reach, 0));
  return erase;
}
