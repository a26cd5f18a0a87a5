/*
 * Lays out page text in cells of fixed width, one per byte, so that columns line up whatever the
 * font's letter widths. DrawTextCells and GetTextCellX share one walk, which keeps drawn and
 * measured positions equal. The walk decodes double-byte pairs through a cache for the current
 * text mode and checks letters against cached widths. A letter too wide for its cell opens a run
 * that borrows room from the characters after it. The caches are per thread, so no locking is
 * needed.
 */
#include "qelboardinfopage/text_cells.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include <QFont>
#include <QPaintDevice>

#include "platform/string_table.h"
#include "platform/text_codec.h"

using platform::CDC;

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Decoded double-byte characters of one text mode, filled as they are met:
// a page draws the same few hundred characters again and again.
class PairCache {
 public:
  explicit PairCache(int mode) : m_mode(mode) {}
  // The index drops the lead's high bit: A4 A4 becomes 24A4. The lead must therefore have that bit
  // set, as WalkCells checks. A slot is filled once, so the returned reference stays valid.
  const std::string& Get(unsigned char lead, unsigned char trail) {
    std::unique_ptr<std::string>& slot = m_pairs[(lead & 0x7F) << 8 | trail];
    if (!slot) {
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      std::string utf8 = platform::TextCodec::Instance().ToUtf8(m_mode, std::string_view(pair, 2));
      // Anything but one character is a pair the encoding cannot read.
      const bool single = !utf8.empty() && [&] {
        // Counts the bytes that begin a UTF-8 character, which are those not of the form 10xxxxxx.
        int starts = 0;
        for (unsigned char c : utf8) starts += (c & 0xC0) != 0x80;
        return starts == 1;
      }();
      slot = std::make_unique<std::string>(single ? std::move(utf8) : std::string(kReplacement));
    }
    return *slot;
  }

 private:
  int m_mode;
  std::array<std::unique_ptr<std::string>, 0x8000> m_pairs;
};

const std::string& DecodePair(int mode, unsigned char lead, unsigned char trail) {
  thread_local PairCache big5(platform::kTextModeBig5);
  thread_local PairCache gb(platform::kTextModeGb2312);
  return (mode == platform::kTextModeGb2312 ? gb : big5).Get(lead, trail);
}

// The widths of the single-byte characters in the context's font on its
// device, measured once: every cell's letter is checked against its cell.
std::array<int, 128>& SingleByteWidths(CDC* dc) {
  // The resolution is part of the key because the same font measures differently on a printer.
  struct Entry {
    QFont font;
    int dpi;
    std::array<int, 128> widths;
  };
  thread_local std::vector<Entry> cache;
  const QFont& font = *dc->GetCurrentFont();
  const QPaintDevice* device = dc->GetDevice();
  const int dpi = device ? device->logicalDpiX() : 0;
  for (Entry& entry : cache)
    if (entry.dpi == dpi && entry.font == font) return entry.widths;
  // Holds 16 entries at most, dropping the oldest. The returned reference is good only until the
  // next call, which may move or remove entries.
  if (cache.size() >= 16) cache.erase(cache.begin());
  Entry& entry = cache.emplace_back(Entry{font, dpi, {}});
  entry.widths.fill(-1);
  return entry.widths;
}

// One walk over the cells for drawing and for measuring alike.
int WalkCells(CDC* dc, int x, int y, const char* text, int count, int w, int h, bool draw) {
  std::array<int, 128>& widths = SingleByteWidths(dc);
  const int mode = PageTextMode();
  // On a printer the cells' background is not filled.
  const unsigned options = platform::ETO_CLIPPED | (dc->IsPrinting() ? 0 : platform::ETO_OPAQUE);
  const auto output = [&](int left, int cells, std::string_view s) {
    if (!draw) return;
    const platform::RECT cell{left, y, left + cells * w, y + h};
    dc->ExtTextOut(left, y, options, &cell, s);
  };
  bool runOpen = false;
  int runX = 0, runCells = 0;
  std::string run;
  for (int i = 0; i < count;) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::string single;
    std::string_view character;
    int cells = 1;
    bool wide = false;
    if (byte & 0x80) {
      if (i + 1 < count) {
        character = DecodePair(mode, byte, static_cast<unsigned char>(text[i + 1]));
        cells = 2;
      } else {
        character = kReplacement;  // a lead byte cut off from its trail byte
      }
    } else {
      single.assign(1, byte ? static_cast<char>(byte) : ' ');
      character = single;
      // Blanks and double-byte characters are not measured and open no run. The index stays below
      // 128, as the high bit is clear here.
      if (!runOpen && byte > ' ') {
        int& width = widths[byte];
        if (width < 0) width = dc->GetTextExtent(character).cx;
        wide = width > w;
      }
    }
    if (runOpen) {
      run += character;
      runCells += cells;
      // With cells of 10, a W of 14 does not fit, but with a dot of 4 the run takes 18 of 20 and
      // is closed.
      if (dc->GetTextExtent(run).cx <= runCells * w) {
        output(runX, runCells, run);
        runOpen = false;
      }
    } else if (wide) {
      runOpen = true;
      runX = x;
      runCells = cells;
      run.assign(character);
    } else {
      output(x, cells, character);
    }
    // x moves on by cells even inside a run, so the character after the run starts in its own
    // column.
    x += cells * w;
    i += cells;
  }
  // Still too wide at the end: the drawing is clipped to the run's cells, but the result is where
  // the text itself would end.
  if (runOpen) {
    output(runX, runCells, run);
    x = runX + dc->GetTextExtent(run).cx;
  }
  return x;
}

}  // namespace

int PageTextMode() {
  return platform::ActiveLanguage() == platform::Language::SimplifiedChinese ? platform::kTextModeGb2312
                                                                             : platform::kTextModeBig5;
}

int GetTextCellWidth(const QZFontRef& ref) {
  const int w = std::max(ref.digitWidth, ref.dbcsWidth);
  // Whole-number division cuts the result down. Letters still wider than the cell are left to the
  // runs in WalkCells.
  return ref.wideWidth > w ? (ref.wideWidth + 3 * w) / 4 : w;
}

int DrawTextCells(CDC* dc, int x, int y, const char* text, int count, int cellWidth, int cellHeight) {
  if (!dc || !text || count <= 0) return x;
  return WalkCells(dc, x, y, text, count, cellWidth, cellHeight, true);
}

int GetTextCellX(CDC* dc, int x, const char* text, int cells, int cellWidth) {
  if (!dc || !text || cells <= 0) return x;
  // Nothing is drawn, so y and the height do not matter, but the context is still needed to
  // measure letters.
  return WalkCells(dc, x, 0, text, cells, cellWidth, 0, false);
}

BOOL IsLeadByteAt(const char* text, int index) {
  if (!text || index < 0) return FALSE;
  bool lead = false;
  // The walk starts at the row's beginning because a trail byte may have the high bit too: in A4
  // A4 A4 the bytes are lead, trail, lead. A NUL does not stop it, so text must hold index + 1
  // bytes.
  for (int i = 0; i <= index; ++i) lead = (static_cast<unsigned char>(text[i]) & 0x80) && !lead;
  return lead ? TRUE : FALSE;
}
