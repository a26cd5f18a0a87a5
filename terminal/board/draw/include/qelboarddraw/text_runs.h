#pragma once

// A line of text drawn in runs side by side, figures (times, prices,
// volumes) apart from words, each run where the ones before it end. A line
// whose values change at every trade is then never laid out whole: its words
// are laid out once and its figures need no shaping. Drawn again, a line
// draws only from its first run that changed.

#include <string>
#include <string_view>
#include <vector>

#include "platform/dc.h"
#include "platform/export.h"

// The runs of a text: figures and the rest, in order; together the text.
QZ_EXPORT std::vector<std::string_view> SplitTextRuns(std::string_view text);

// Draws the text's runs from (x, y) in the context's font, colours and mode;
// gives back where the line ends.
QZ_EXPORT int DrawTextRuns(platform::CDC* dc, int x, int y, std::string_view text);

// Draws the text whole as one run from (x, y); gives back where it ends.
QZ_EXPORT int DrawTextRun(platform::CDC* dc, int x, int y, std::string_view text);

class QZ_EXPORT CTextRunLine {
 public:
  // Draws the line whole from (x, y) over what is there (a paint that
  // filled the background), and holds it as drawn on screen.
  int Draw(platform::CDC* dc, int x, int y, std::string_view text);
  // Draws the line again from (x, band.top): from its first run that changed
  // when it stands there as drawn, else whole. What is drawn again is first
  // filled with `background` to the band's right. Gives back the part of the
  // band that changed, as far as the longer of the two lines reaches and
  // `reach` pixels more for glyphs beyond their advance; empty when the line
  // is as it was.
  platform::RECT Redraw(platform::CDC* dc, const platform::RECT& band, int x, std::string_view text,
                        platform::COLORREF background, int reach);
  // The next drawing draws it whole (a new font, a line covered).
  void Forget() { m_runs.clear(); }

 private:
  struct Run {
    std::string text;
    int right;
  };
  int DrawFrom(platform::CDC* dc, int x, int y, const std::vector<std::string_view>& runs, std::size_t first);

  int m_x = 0, m_y = 0;
  std::vector<Run> m_runs;  // as drawn on screen, each with where it ends
};
