// Page text in fixed cells, measured and drawn with the pinned test font.

#include <QImage>
#include <gtest/gtest.h>

#include <string>

#include "info_host.h"
#include "platform/string_table.h"
#include "qelboardinfopage/text_cells.h"

namespace {

using infotest::Big5;

// The pinned test font at 12 points with its cell width. The manager stays alive as long as the
// reference it filled in. The zeroed param and the copy of one byte less than the field keep the
// face name terminated.
struct Font {
  Font() {
    manager.Init();
    QZFontParam param{};
    std::strncpy(param.face, infotest::kTestFace, sizeof param.face - 1);
    param.points = 12;
    EXPECT_TRUE(manager.GetFontRef(param, &ref));
    width = GetTextCellWidth(ref);
  }
  CQZFontManager manager;
  QZFontRef ref{};
  int width = 0;
};

// A context on an image of one row, the font selected, white on black.
struct Canvas {
  // The image is 40 pixels wider than its cells. It is declared before the context that paints on
  // it, so the context is destroyed first.
  explicit Canvas(const Font& font, int cells = 80) : image(cells * font.width + 40, font.ref.height, QImage::Format_RGB32) {
    image.fill(Qt::black);
    dc = std::make_unique<platform::CDC>(&image);
    dc->SelectObject(font.ref.font);
    dc->SetTextColor(platform::RGB(255, 255, 255));
    dc->SetBkColor(platform::RGB(0, 0, 0));
    dc->SetBkMode(platform::OPAQUE);
  }
  // Whether any pixel of the cells [first, first + count) is lit.
  bool Lit(const Font& font, int first, int count) const {
    for (int x = first * font.width; x < (first + count) * font.width; ++x)
      for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) != qRgb(0, 0, 0)) return true;
    return false;
  }
  QImage image;
  std::unique_ptr<platform::CDC> dc;
};

TEST(TextCellWidth, IsTheWiderOfDigitAndHalfADoubleByteCharacterWithAQuarterOfWideLetters) {
  struct Case {
    int digit, dbcs, wide, expected;
  } const cases[] = {
      {7, 8, 8, 8},    // wide letters no wider: the larger of the two
      {9, 8, 9, 9},    //
      {7, 8, 12, 9},   // (12 + 3 x 8) / 4
      {8, 8, 11, 8},   // (11 + 24) / 4 = 8.75, cut
      {10, 6, 18, 12}, // (18 + 30) / 4
  };
  for (const Case& c : cases) {
    // The other fields stay zero; the cell width comes from these three alone.
    QZFontRef ref{};
    ref.digitWidth = c.digit;
    ref.dbcsWidth = c.dbcs;
    ref.wideWidth = c.wide;
    EXPECT_EQ(GetTextCellWidth(ref), c.expected) << c.digit << " " << c.dbcs << " " << c.wide;
  }
}

TEST(LeadBytes, CountFromTheRowsStart) {
  // The bytes are A at 0, 中 at 1 and 2, 文 at 3 and 4, the lone lead at 5 and B at 6. The last
  // literal is split because B is a hex digit and would otherwise be read as part of the escape.
  const std::string text = "A" + Big5("中文") + "\xA4" "B";  // A, two characters, a lead before a letter
  struct Case {
    int index;
    bool lead;
  } const cases[] = {{0, false}, {1, true}, {2, false}, {3, true}, {4, false}, {5, true}, {6, false}};
  for (const Case& c : cases) EXPECT_EQ(IsLeadByteAt(text.c_str(), c.index), c.lead ? TRUE : FALSE) << c.index;
  // Two high bytes in a row: the second is the first one's trail byte.
  EXPECT_FALSE(IsLeadByteAt("\xA4\xA4\xA4", 1));
  EXPECT_TRUE(IsLeadByteAt("\xA4\xA4\xA4", 2));
}

TEST(TextCells, EveryByteTakesOneCellAndDoubleByteCharactersTwo) {
  Font font;
  ASSERT_GT(font.width, 0);
  // The text with the NUL needs its length given, and its literal is split so that the 3 is not
  // read as part of the octal escape.
  struct Case {
    std::string text;
    int cells;  // where the x ends, in cells
  } const cases[] = {
      {"12345", 5},
      {std::string("1\0" "3", 3), 3},
      {Big5("中") + "12", 4},
      {std::string(78, ' ') + Big5("中"), 80},  // the last two cells
  };
  for (const Case& c : cases) {
    Canvas canvas(font);
    const int end = DrawTextCells(canvas.dc.get(), 0, 0, c.text.data(), static_cast<int>(c.text.size()), font.width,
                                  font.ref.height);
    EXPECT_EQ(end, c.cells * font.width) << c.text;
    // Measuring must end where drawing ends, or positions worked out without drawing would not
    // match the text on the screen.
    EXPECT_EQ(GetTextCellX(canvas.dc.get(), 0, c.text.data(), static_cast<int>(c.text.size()), font.width), end);
  }
}

TEST(TextCells, ABig5CharacterAtTheRowsEndFillsItsTwoCellsAndNulIsBlank) {
  Font font;
  Canvas canvas(font);
  std::string row(80, ' ');
  row[0] = '\0';
  // Two bytes replace two blanks, so the row stays 80 long. Both cells are checked below, since a
  // character clipped to one cell would light only the first.
  row.replace(78, 2, Big5("國"));
  DrawTextCells(canvas.dc.get(), 0, 0, row.data(), 80, font.width, font.ref.height);
  EXPECT_FALSE(canvas.Lit(font, 0, 78));
  EXPECT_TRUE(canvas.Lit(font, 78, 1));
  EXPECT_TRUE(canvas.Lit(font, 79, 1));
  EXPECT_TRUE(canvas.image.save(QDir(QString::fromStdString(::testing::TempDir())).filePath("infopage_cells_end.png")));
}

TEST(TextCells, APairTheCodecCannotReadShowsTheReplacementOverBothCells) {
  Font font;
  Canvas drawn(font, 4), expected(font, 4);
  DrawTextCells(drawn.dc.get(), 0, 0, "\xFF\xFF", 2, font.width, font.ref.height);
  const platform::RECT cell{0, 0, 2 * font.width, font.ref.height};
  // The flags and the rectangle must be those WalkCells uses on a screen, or the pictures differ
  // for reasons other than the character.
  expected.dc->ExtTextOut(0, 0, platform::ETO_OPAQUE | platform::ETO_CLIPPED, &cell, "\xEF\xBF\xBD");
  EXPECT_EQ(drawn.image, expected.image);
}

// Each pair is 中 in its own encoding. English is there because only Simplified Chinese changes the
// mode; the other languages read Big5.
TEST(TextCells, PairsAreReadInTheFeedsTextModeOfTheLanguage) {
  Font font;
  struct Case {
    platform::Language language;
    const char* pair;
  } const cases[] = {
      {platform::Language::TraditionalChinese, "\xA4\xA4"},  // Big5
      {platform::Language::English, "\xA4\xA4"},
      {platform::Language::SimplifiedChinese, "\xD6\xD0"},  // GB2312
  };
  for (const Case& c : cases) {
    platform::SetActiveLanguage(c.language);
    Canvas drawn(font, 4), expected(font, 4);
    DrawTextCells(drawn.dc.get(), 0, 0, c.pair, 2, font.width, font.ref.height);
    const platform::RECT cell{0, 0, 2 * font.width, font.ref.height};
    expected.dc->ExtTextOut(0, 0, platform::ETO_OPAQUE | platform::ETO_CLIPPED, &cell, "中");
    EXPECT_EQ(drawn.image, expected.image) << static_cast<int>(c.language);
  }
  // The language is set for the whole program, so without this the tests after it would read pairs
  // as GB2312.
  platform::SetActiveLanguage(std::nullopt);
}

TEST(TextCells, AWideLetterRunKeepsTheLaterColumnsInLine) {
  Font font;
  Canvas canvas(font);
  // The two checks make sure that the font fits the example: W alone is too wide and opens a run,
  // and the dot brings the text back within two cells and closes it. Blanks then fill cells 2 and
  // 3.
  ASSERT_GT(canvas.dc->GetTextExtent("W").cx, font.width) << "the test font's W must be wider than its cell";
  ASSERT_LE(canvas.dc->GetTextExtent("W.").cx, 2 * font.width);
  const std::string text = "W.  7";
  // The W and the dot are one run over their two cells; the 7 stays in cell 4.
  EXPECT_EQ(GetTextCellX(canvas.dc.get(), 0, text.data(), 4, font.width), 4 * font.width);
  DrawTextCells(canvas.dc.get(), 0, 0, text.data(), static_cast<int>(text.size()), font.width, font.ref.height);
  Canvas seven(font);
  const platform::RECT cell{4 * font.width, 0, 5 * font.width, font.ref.height};
  seven.dc->ExtTextOut(4 * font.width, 0, platform::ETO_OPAQUE | platform::ETO_CLIPPED, &cell, "7");
  EXPECT_EQ(canvas.image.copy(4 * font.width, 0, font.width, font.ref.height),
            seven.image.copy(4 * font.width, 0, font.width, font.ref.height));
  // A run still open at the end ends where its text ends.
  const std::string open = "WWWWWWWW";
  // No W leaves room for the one before, so the run never closes and the returned x is the text's
  // real end, past the eighth cell. Only that result is checked; the canvas still holds the
  // earlier drawing.
  const int end = DrawTextCells(canvas.dc.get(), 0, 0, open.data(), 8, font.width, font.ref.height);
  EXPECT_EQ(end, canvas.dc->GetTextExtent(open).cx);
}

}  // namespace
