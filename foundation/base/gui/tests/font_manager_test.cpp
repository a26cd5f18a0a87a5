/*
 * Checks font listing, font and colour object caching, the font and size combo boxes and the
 * stored form of a font request. Most tests share one initialized manager, so fonts made by one
 * test may still be cached in the next; tests that count created objects therefore compare with a
 * count taken at their start and ask for face and size pairs no other test here requests. The
 * listing tests compare with fontconfig's own answer and need the named families installed. The
 * callback filter, the box rules and the byte layout are tested without the shared manager.
 */
#include "bedrin/font_manager.h"

#include <QFontInfo>
#include <array>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "bedrin/font_boxes.h"

namespace {

QZFontParam Param(const char* face, int points, std::uint32_t style = 0) {
  QZFontParam param{};
  // Copying at most 31 bytes into the zeroed struct leaves a terminator even after a long name,
  // and the zeros behind a short one make the stored bytes predictable.
  std::strncpy(param.face, face, sizeof(param.face) - 1);
  param.points = points;
  param.style = style;
  return param;
}

// Every family name fontconfig knows, each of the comma-separated names.
std::set<std::string> FontconfigFamilies() {
  std::set<std::string> families;
  FILE* pipe = popen("fc-list : family", "r");
  // An empty set makes the listing test fail for each listed face, so a missing tool does not pass
  // unnoticed.
  if (!pipe) return families;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    std::size_t start = 0;
    // With "A,B" the first pass finds the comma at 1, stores "A" and goes on at 2; the second
    // finds none, stores "B" and leaves the loop.
    while (start <= text.size()) {
      const std::size_t comma = text.find(',', start);
      families.insert(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  pclose(pipe);
  return families;
}

// The manager is built once for the suite, so the installed fonts are listed once and its caches
// carry over from test to test.
class FontManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    manager = new CQZGdiManager;
    ASSERT_TRUE(manager->Init());
  }
  static void TearDownTestSuite() { delete manager; }
  static std::vector<std::string> Faces() {
    // Each name has a slot of 32 bytes, so name i starts at i * 32 and is read up to its
    // terminator.
    std::vector<char> names(static_cast<std::size_t>(manager->GetNumberOfFonts()) * 32);
    manager->GetFontFaceNameList(names.data());
    std::vector<std::string> faces;
    for (std::size_t i = 0; i < names.size(); i += 32) faces.emplace_back(&names[i]);
    return faces;
  }
  static CQZGdiManager* manager;
};
CQZGdiManager* FontManagerTest::manager = nullptr;

TEST_F(FontManagerTest, ListsTheInstalledScalableFamiliesAndNoAliases) {
  const std::vector<std::string> faces = Faces();
  const std::set<std::string> installed = FontconfigFamilies();
  for (const std::string& face : faces) EXPECT_TRUE(installed.count(face)) << face;
  // A family that two foundries install (the ghostscript fonts' "Nimbus
  // Sans") is listed once under its plain name.
  EXPECT_EQ(std::set<std::string>(faces.begin(), faces.end()).size(), faces.size());
  // These families are optional, so they are checked only where fontconfig reports them; the next
  // list is required.
  for (const char* shared : {"Nimbus Sans", "Nimbus Roman"})
    if (installed.count(shared)) EXPECT_EQ(std::count(faces.begin(), faces.end(), shared), 1) << shared;
  for (const char* expected : {"DejaVu Sans", "Liberation Sans", "Liberation Serif", "WenQuanYi Micro Hei"})
    EXPECT_EQ(std::count(faces.begin(), faces.end(), expected), 1) << expected;
  for (const char* alias : {"Sans Serif", "Serif", "Monospace"})
    EXPECT_EQ(std::count(faces.begin(), faces.end(), alias), 0) << alias;

  QZFontInfo* info = nullptr;
  ASSERT_TRUE(manager->GetFontInfo("wenquanyi micro hei", &info));
  EXPECT_EQ(info->logFont.lfCharSet, platform::CHINESEBIG5_CHARSET);
  EXPECT_EQ(info->fontType, platform::TRUETYPE_FONTTYPE);
  ASSERT_TRUE(manager->GetFontInfo("Liberation Sans", &info));
  EXPECT_EQ(info->logFont.lfCharSet, platform::ANSI_CHARSET);
}

class ListProbe : public CQZFontManager {
 public:
  // Hands the enumeration callback a made-up font with the probe as its user argument, so the
  // filter can be tested whatever fonts the machine has.
  static int Offer(ListProbe* self, const char* face, std::uint8_t charSet, platform::DWORD type) {
    platform::LOGFONT font{};
    font.lfCharSet = charSet;
    std::strncpy(font.lfFaceName, face, sizeof(font.lfFaceName) - 1);
    return EnumFontFamiliesCallback(&font, type, self);
  }
};

// The cases share one probe and depend on their order: "ALPHA" is refused because "Alpha" was kept
// before it, although its character set differs. "Device" shows that the type must equal the
// TrueType value, not merely contain its bit.
TEST(FontList, KeepsOnlyTrueTypeFacesOfTheWesternAndChineseSetsOnce) {
  struct Case {
    const char* face;
    std::uint8_t charSet;
    platform::DWORD type;
    bool kept;
  } cases[] = {
      {"Alpha", platform::ANSI_CHARSET, platform::TRUETYPE_FONTTYPE, true},
      {"Beta", platform::GB2312_CHARSET, platform::TRUETYPE_FONTTYPE, true},
      {"Gamma", platform::CHINESEBIG5_CHARSET, platform::TRUETYPE_FONTTYPE, true},
      {"Delta", platform::OEM_CHARSET, platform::TRUETYPE_FONTTYPE, true},
      {"Cyrillic Only", platform::RUSSIAN_CHARSET, platform::TRUETYPE_FONTTYPE, false},
      {"@Vertical", platform::CHINESEBIG5_CHARSET, platform::TRUETYPE_FONTTYPE, false},
      {"map symbols", platform::ANSI_CHARSET, platform::TRUETYPE_FONTTYPE, false},
      {"Raster", platform::ANSI_CHARSET, platform::RASTER_FONTTYPE, false},
      {"Device", platform::ANSI_CHARSET, platform::TRUETYPE_FONTTYPE | 0x2, false},
      {"ALPHA", platform::GB2312_CHARSET, platform::TRUETYPE_FONTTYPE, false},
  };
  ListProbe probe;
  int kept = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(ListProbe::Offer(&probe, c.face, c.charSet, c.type), 1) << c.face;  // always goes on
    if (c.kept) ++kept;
    // Comparing the running count after every offer names the very face that was wrongly kept or
    // dropped.
    EXPECT_EQ(probe.GetNumberOfFonts(), kept) << c.face;
  }
}

TEST_F(FontManagerTest, SizesOutsideFourToSeventyTwoAndUnknownFacesAreRefused) {
  struct Case {
    const char* face;
    int points;
    bool ok;
  } cases[] = {
      {"Liberation Sans", 3, false}, {"Liberation Sans", 4, true},  {"Liberation Sans", 13, true},
      {"Liberation Sans", 72, true}, {"Liberation Sans", 73, false}, {"Liberation Sans", -12, false},
      {"", 12, false},               {"No Such Face At All", 12, false},
      {"Arial", 12, true},  // drawn with its substitute
  };
  for (const Case& c : cases) {
    QZFontRef ref{};
    EXPECT_EQ(manager->GetFontRef(Param(c.face, c.points), &ref), c.ok ? TRUE : FALSE) << c.face << " " << c.points;
    if (c.ok) {
      ASSERT_NE(ref.font, nullptr);
      EXPECT_GT(ref.height, 0);
      EXPECT_GT(ref.digitWidth, 0);
      // Only an ordering is asked for, since the exact widths depend on the installed fonts and
      // the resolution.
      EXPECT_GE(ref.wideWidth, ref.digitWidth);
      EXPECT_GT(ref.dbcsWidth, 0);
    }
  }
}

TEST_F(FontManagerTest, ArialIsDrawnWithTheFamilyTheSystemSubstitutesAndKeepsItsName) {
  QZFontInfo* info = nullptr;
  ASSERT_TRUE(manager->GetFontInfo("Arial", &info));
  EXPECT_STREQ(info->logFont.lfFaceName, "Liberation Sans");

  const QZFontParam param = Param("Arial", 12, kQZFontBold);
  QZFontRef ref{};
  ASSERT_TRUE(manager->GetFontRef(param, &ref));
  EXPECT_EQ(QFontInfo(*ref.font).family(), "Liberation Sans");
  EXPECT_TRUE(ref.font->bold());
  // Points are 1/72 inch, so at 96 pixels per inch 12 points make 96 * 12 / 72 = 16 pixels.
  EXPECT_EQ(ref.font->pixelSize(), platform::MulDiv(CQZFontManager::m_cyPixelsPerInch, 12, 72));
  EXPECT_STREQ(param.face, "Arial");
}

TEST_F(FontManagerTest, RequestsDifferingInCaseShareAFontAndStylesDoNot) {
  QZFontRef first{}, second{}, bold{};
  // A marker value, to show at the end that GetFontRef leaves this field as the caller set it.
  first.reserved = 0xABCD;
  const long before = bedrin::GdiObjectsCreated();
  ASSERT_TRUE(manager->GetFontRef(Param("DejaVu Serif", 11), &first));
  ASSERT_TRUE(manager->GetFontRef(Param("DEJAVU SERIF", 11), &second));
  ASSERT_TRUE(manager->GetFontRef(Param("dejavu serif", 11, kQZFontBold), &bold));
  EXPECT_EQ(first.font, second.font);
  EXPECT_NE(first.font, bold.font);
  // Three requests make two objects: the first two differ only in the case of the face, while bold
  // needs a font of its own.
  EXPECT_EQ(bedrin::GdiObjectsCreated() - before, 2);
  EXPECT_EQ(first.reserved, 0xABCDu);  // not the manager's to fill
}

// Sizes 50 to 66 are 17 fonts for 16 places, so the last one drops size 50. Size 51 must be asked
// for before 50: making 50 again needs a place, and 51 would be the oldest font by then.
TEST_F(FontManagerTest, TheSeventeenthFontPushesOutTheLeastRecentlyUsed) {
  QZFontRef ref{};
  const long before = bedrin::GdiObjectsCreated();
  for (int points = 50; points <= 66; ++points) ASSERT_TRUE(manager->GetFontRef(Param("Liberation Mono", points), &ref));
  EXPECT_EQ(bedrin::GdiObjectsCreated() - before, 17);
  ASSERT_TRUE(manager->GetFontRef(Param("Liberation Mono", 51), &ref));  // still cached
  EXPECT_EQ(bedrin::GdiObjectsCreated() - before, 17);
  ASSERT_TRUE(manager->GetFontRef(Param("Liberation Mono", 50), &ref));  // made again
  EXPECT_EQ(bedrin::GdiObjectsCreated() - before, 18);
}

TEST_F(FontManagerTest, PensAndBrushesAreKeyedByTheirColourOnly) {
  CQZGdiManager fresh;
  // Without a registered palette there is no pen; registering even a null one is enough to get
  // them.
  EXPECT_EQ(fresh.GetPen(0x00FF0000), nullptr);
  fresh.RegisterPalette(nullptr);
  // Colours hold red in the lowest byte and blue in the third, so 0x00FF0000 is blue and
  // 0x000000FF is red.
  platform::HPEN blue = fresh.GetPen(0x00FF0000);
  ASSERT_NE(blue, nullptr);
  EXPECT_EQ(blue->color(), QColor(0, 0, 255));
  EXPECT_EQ(blue->width(), 1);
  EXPECT_EQ(fresh.GetPen(0x00FF0000), blue);
  EXPECT_EQ(fresh.GetPen(0x77FF0000), blue);  // the top byte is not part of the colour
  platform::HBRUSH red = fresh.GetBrush(platform::RGB(255, 0, 0));
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->color(), QColor(255, 0, 0));
  EXPECT_EQ(fresh.GetBrush(0x000000FF), red);
}

TEST_F(FontManagerTest, TheFontBoxHoldsEveryFaceOnceAndSelectsByBeginning) {
  CQZFontComboBox box;
  ASSERT_TRUE(qzclInitFontBox(manager, &box, "liberation"));
  EXPECT_EQ(box.count(), manager->GetNumberOfFonts());
  EXPECT_EQ(box.currentText(), "Liberation Mono");
  QZFontInfo* info = box.GetFontInfo(-1);
  ASSERT_NE(info, nullptr);
  EXPECT_STREQ(info->logFont.lfFaceName, "Liberation Mono");

  box.SelFont(nullptr);
  EXPECT_EQ(box.currentIndex(), 0);
  // Typed text is matched by its beginning and without regard to case, but GetCurrentName below
  // still returns it as typed.
  box.setEditText("dejavu sans m");
  EXPECT_STREQ(box.GetFontInfo(-1)->logFont.lfFaceName, "DejaVu Sans Mono");
  EXPECT_EQ(box.GetCurrentName(), "dejavu sans m");
}

// Adding compares whole names without regard to case, so "Arial" joins "Arial Black" while "ARIAL"
// is a duplicate and gives -1. Selecting compares beginnings, so "arial" stops at index 0, "Arial
// Black". The box hands back the very pointers it was given, so the infos are declared before it
// and outlive it.
TEST(FontBox, AFaceThatBeginsAnotherIsStillAdded) {
  QZFontInfo black{}, plain{}, upper{};
  std::strcpy(black.logFont.lfFaceName, "Arial Black");
  std::strcpy(plain.logFont.lfFaceName, "Arial");
  std::strcpy(upper.logFont.lfFaceName, "ARIAL");
  CQZFontComboBox box;
  EXPECT_EQ(box.AddFont(&black), 0);
  EXPECT_EQ(box.AddFont(&plain), 1);
  EXPECT_EQ(box.AddFont(&upper), -1);
  box.SelFont("arial");
  EXPECT_EQ(box.GetFontInfo(-1), &black);  // selection still goes by beginning
  EXPECT_EQ(box.GetFontInfo(1), &plain);
  CQZFontComboBox empty;
  EXPECT_EQ(empty.GetFontInfo(-1), nullptr);
}

TEST_F(FontManagerTest, TheSizeBoxOffersTwentySizesAndTakesOthersInItsEditField) {
  CQZSizeComboBox box;
  ASSERT_TRUE(qzclInitSizeBox(manager, &box, 10));
  ASSERT_EQ(box.count(), 20);
  EXPECT_EQ(box.itemText(0), "4");
  EXPECT_EQ(box.itemText(19), "72");
  EXPECT_EQ(box.currentText(), "10");
  EXPECT_EQ(box.GetSize(-1), 10);

  ASSERT_TRUE(qzclInitSizeBox(manager, &box, 13));
  EXPECT_EQ(box.currentText(), "13");
  // 13 is not among the offered sizes, so no item is selected and GetSize(-1) has to read the edit
  // text.
  EXPECT_EQ(box.currentIndex(), -1);
  EXPECT_EQ(box.GetSize(-1), 13);
  box.setEditText("abc");
  EXPECT_EQ(box.GetSize(-1), 0);
  box.SelSize(0);
  EXPECT_EQ(box.currentText(), "4");

  // With index -1 a size goes to its place in rising order and a duplicate gives -1: 10, then 1
  // 10, then 1 10 12. The explicit index 1 puts 99 between 1 and 10, out of order.
  CQZSizeComboBox sorted;
  EXPECT_EQ(sorted.AddSize(10, -1), 0);
  EXPECT_EQ(sorted.AddSize(1, -1), 0);  // 1 is not 10
  EXPECT_EQ(sorted.AddSize(12, -1), 2);
  EXPECT_EQ(sorted.AddSize(10, -1), -1);
  EXPECT_EQ(sorted.AddSize(99, 1), 1);  // an index inserts without a test
}

// The face fills bytes 0 to 31, followed by two four-byte numbers without padding, so all 40 bytes
// can be compared. With the low byte first, 12 points appear at byte 32 and bold plus italic, 1 |
// 2 = 3, at byte 36. Moving a field would change how stored pages are read.
TEST(FontParam, LiesInFortyBytesAsPagesStoreIt) {
  const QZFontParam param = Param("Arial", 12, kQZFontBold | kQZFontItalic);
  std::array<unsigned char, 40> expected{};
  std::memcpy(expected.data(), "Arial", 5);
  expected[32] = 12;
  expected[36] = 3;
  std::array<unsigned char, 40> actual{};
  std::memcpy(actual.data(), &param, sizeof param);
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(offsetof(QZFontParam, points), 32u);
  EXPECT_EQ(offsetof(QZFontParam, style), 36u);
}

}  // namespace
