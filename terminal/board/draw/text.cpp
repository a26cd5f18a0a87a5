/*
 * Measures and draws single pieces of text on a device context. The drawing functions change
 * colours, background mode and font only for the length of a call, through a small guard object
 * that puts the old values back. The XOR variant instead builds the text in memory bitmaps and
 * combines them with the screen, so that a second identical call takes the text away again. Sample
 * widths are counted in Big5 bytes, so a width given as a number of bytes can be turned into
 * pixels.
 */
#include <optional>
#include <string>

#include "platform/string_table.h"
#include "platform/text_codec.h"
#include "qelboarddraw/draw_helpers.h"
#include "qelres/strings.h"

using platform::CDC;
using platform::COLORREF;

namespace {

// A Big5 double-byte character, for a Chinese table without the sample.
constexpr std::string_view kChineseSample = "\xE4\xB8\xAD";  // 中

// The sample's length as the old byte-counted strings had it: Big5 bytes
// for Chinese, one a character where Big5 has no code.
int ByteLength(std::string_view utf8) {
  if (std::optional<std::string> big5 = platform::TextCodec::Instance().FromUtf8(platform::kTextModeBig5, utf8))
    return static_cast<int>(big5->size());
  int characters = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so each character counts
  // once: the three bytes of 中 add 1.
  for (unsigned char c : utf8) characters += (c & 0xC0) != 0x80;
  return characters;
}

}  // namespace

// Repeats the sample until it covers `bytes`, rounding up: with a two-byte sample, 5 bytes take
// three copies. A count of 0 or less measures an empty text.
platform::Size GetSampleTextExtent(CDC* dc, int bytes) {
  if (!dc) return {};
  qelres::RegisterProgramStrings();
  std::string sample = platform::ProgramModule().LoadString(kSampleTextStringId);
  if (sample.empty())
    sample = platform::ActiveLanguage() == platform::Language::English ? "X" : std::string(kChineseSample);
  // At least 1, or the loop below would never move on.
  const int sampleBytes = std::max(ByteLength(sample), 1);
  std::string text;
  for (int have = 0; have < bytes; have += sampleBytes) text += sample;
  return dc->GetTextExtent(text);
}

// The target's old font goes first, so a null source leaves it without one. The source is read
// only after that, so it must not be the target's own font.
void CopyFont(platform::CFont& target, platform::HFONT source) {
  target.DeleteObject();
  if (source) target.CreateFontIndirect(platform::LogFontOf(*source));
}

namespace {

// Text colours, background and font for one drawing, given back afterwards.
class TextSetting {
 public:
  TextSetting(CDC* dc, COLORREF colour, COLORREF background, platform::HFONT font) : m_dc(dc) {
    m_text = dc->SetTextColor(colour);
    m_bk = dc->SetBkColor(background);
    // On the screen the text's background is filled, which covers what stood there before; on
    // paper only the glyphs are printed.
    m_mode = dc->SetBkMode(dc->IsPrinting() ? platform::TRANSPARENT : platform::OPAQUE);
    // A null font keeps the one already selected, and m_font stays null so the destructor leaves
    // it alone.
    if (font) m_font = dc->SelectObject(font);
  }
  ~TextSetting() {
    if (m_font) m_dc->SelectObject(m_font);
    m_dc->SetBkMode(m_mode);
    m_dc->SetBkColor(m_bk);
    m_dc->SetTextColor(m_text);
  }

 private:
  CDC* m_dc;
  COLORREF m_text, m_bk;
  int m_mode;
  platform::HFONT m_font = nullptr;
};

}  // namespace

void DrawTextAt(CDC* dc, int x, int y, std::string_view text, COLORREF colour, COLORREF background,
                platform::HFONT font, int* width) {
  if (!dc) return;
  TextSetting setting(dc, colour, background, font);
  dc->TextOut(x, y, text);
  // Measured while the guard still holds the given font; after the return the old font is back.
  // With a null dc the width is not written.
  if (width) *width = dc->GetTextExtent(text).cx;
}

// x is the right edge: a text 30 wide at x 100 starts at 70. It therefore has to be measured
// before it is drawn.
void DrawTextRightAt(CDC* dc, int x, int y, std::string_view text, COLORREF colour, COLORREF background,
                     platform::HFONT font, int* width) {
  if (!dc) return;
  TextSetting setting(dc, colour, background, font);
  const int textWidth = dc->GetTextExtent(text).cx;
  dc->TextOut(x - textWidth, y, text);
  if (width) *width = textWidth;
}

void DrawXorText(CDC* dc, platform::CPalette* palette, int x, int y, std::string_view text, platform::HFONT font,
                 COLORREF colour, COLORREF background) {
  if (!dc) return;
  // Here the text is drawn plainly, and a second call draws it again instead of removing it.
  if (dc->IsPrinting() || !dc->CanXor()) {
    DrawTextAt(dc, x, y, text, colour, background, font);
    return;
  }
  // Hard-edged glyphs, so the two passes meet exactly.
  QFont sharp = font ? *font : *dc->GetCurrentFont();
  sharp.setStyleStrategy(QFont::NoAntialias);
  platform::Size extent;
  {
    // The extent must come from the same sharp font that is drawn later. The old font goes back at
    // once because `sharp` is a local that ends with this function.
    platform::HFONT old = dc->SelectObject(&sharp);
    extent = dc->GetTextExtent(text);
    dc->SelectObject(old);
  }
  // Over a pixel of the background colour B the two passes give B ^ B ^ C = C, the text colour;
  // calling again gives C ^ B ^ C = B. Outside the glyphs the bitmap has to be black, as XOR with
  // 0 changes nothing.
  for (const COLORREF pass : {background, colour}) {
    // Declared before the memory context, so the bitmap outlives the context it is selected into.
    platform::CBitmap bitmap;
    if (!bitmap.CreateBitmap(extent.cx + 1, extent.cy + 1)) return;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    memory.SelectObject(&bitmap);
    platform::CPalette* oldPalette = palette ? memory.SelectPalette(palette, FALSE) : nullptr;
    if (palette) memory.RealizePalette();
    memory.SelectObject(&sharp);
    memory.SetBkMode(platform::TRANSPARENT);
    memory.SetTextColor(pass);
    memory.TextOut(0, 0, text);
    dc->BitBlt(x, y, extent.cx + 1, extent.cy + 1, &memory, 0, 0, platform::SRCINVERT);
    if (palette) memory.SelectPalette(oldPalette, FALSE);
  }
}
