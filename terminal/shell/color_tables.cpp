/*
 * Supplies the built-in colour data: four complete schemes, a variant of scheme 1 for printing,
 * the fixed swatches and the division of slots into groups. The constant tables hold plain
 * 0xRRGGBB numbers, which are turned into COLORREF values, mostly palette-relative ones, when a
 * caller first asks for them. The results live in function-local statics, so callers share one
 * read-only copy that lasts for the rest of the program. Slot numbers tie the tables together: a
 * slot that is moved has to be changed in the scheme rows, the print rows, the groups and the
 * field test alike.
 */
#include "qelshellcore/color_tables.h"

namespace qel {
namespace {

// Every slot with an item and its colour in schemes 1 to 4, as 0xRRGGBB. The
// trailing number is the string that names the item.
struct SlotRow {
  // Index into ColorSlots. The rows need not be contiguous, because BuildSchemes places each one
  // by this number and not by its position in the table.
  int slot;
  // Element 0 belongs to scheme 1, element 1 to scheme 2, and so on.
  std::uint32_t rgb[kColorSchemeCount];
};

// In the rows marked with a field number, the slot is 86 plus that number: field 9 is slot 95 and
// field 28 is slot 114. The gaps in that run, slots 90, 91, 105 and 109 to 112, are fields 4, 5,
// 19 and 23 to 26, the same ones that IsQuoteFieldWithoutColor reports. In the other rows the
// string number rises in step with the slot inside a group, so slot 12 has string 12602 + 12 =
// 12614.
constexpr SlotRow kSlotRows[] = {
    {0, {0xFFFFFF, 0xFFFBF0, 0x000080, 0x000000}},  // 12602
    {1, {0x000000, 0x000000, 0xFFFFFF, 0xC0C0C0}},  // 12603
    {2, {0xFF0000, 0xFF0000, 0xFFFF00, 0xFFFF00}},  // 12604
    {3, {0x0000FF, 0x0000FF, 0x99FFFF, 0x00CCFF}},  // 12605
    {4, {0x000080, 0x000080, 0xFFFFFF, 0xC0C0C0}},  // 12606
    {5, {0x008000, 0x008000, 0xCCFFCC, 0x00C000}},  // 12607
    {6, {0xFF0000, 0xFF0000, 0xFF9999, 0xFF0000}},  // 12608
    {7, {0x800080, 0x800080, 0xCCCCFF, 0xFF00FF}},  // 12609
    {8, {0x800080, 0x800080, 0xCCCCFF, 0xFF00FF}},  // 12610
    {9, {0x800080, 0x800080, 0xCCCCFF, 0xFF00FF}},  // 12611
    {10, {0x0000FF, 0x0000FF, 0x99FFFF, 0x00CCFF}},  // 12612
    {11, {0x000080, 0x000080, 0x99FFFF, 0x00CCFF}},  // 12613
    {12, {0x000000, 0x000000, 0xFFFFFF, 0xC0C0C0}},  // 12614
    {40, {0xFFFFFF, 0xFFFBF0, 0x000080, 0x000000}},  // 13652
    {41, {0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF}},  // 13653
    {42, {0x000000, 0x000000, 0x808080, 0x808080}},  // 13654
    {43, {0x000000, 0x000000, 0xFFFF00, 0xC0C0C0}},  // 13655
    {44, {0x000000, 0x000000, 0xFFFF00, 0xC0C0C0}},  // 13656
    {45, {0x808080, 0x9C9C9C, 0x666699, 0x808080}},  // 13657
    {46, {0x000000, 0x000000, 0xCCCCCC, 0xFFFFFF}},  // 13658
    {47, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}},  // 13659
    {48, {0x008000, 0x008000, 0x99CC66, 0x008000}},  // 13660
    {49, {0x800080, 0x800080, 0xCCCCFF, 0x800080}},  // 13661
    {50, {0x800080, 0x800080, 0x99FFFF, 0x99FFFF}},  // 13662
    {51, {0xFF00FF, 0xFF00FF, 0xFF00FF, 0xFF00FF}},  // 13663
    {52, {0x0000FF, 0x0000FF, 0xFFFFFF, 0xFFFFFF}},  // 13664
    {53, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}},  // 13665
    {54, {0x008000, 0x008000, 0x99CC66, 0x008000}},  // 13666
    {55, {0x800080, 0x800080, 0xCCCCFF, 0x800080}},  // 13667
    {56, {0x800080, 0x800080, 0x99FFFF, 0x99FFFF}},  // 13668
    {57, {0xFF00FF, 0xFF00FF, 0xFF00FF, 0xFF00FF}},  // 13669
    {58, {0x0000FF, 0x0000FF, 0xFFFFFF, 0xFFFFFF}},  // 13670
    {59, {0xFF00FF, 0xFF00FF, 0x99FFFF, 0x99FFFF}},  // 13671
    {60, {0x0000FF, 0x0000FF, 0xFF00FF, 0xFF00FF}},  // 13672
    {61, {0xFF00FF, 0xFF00FF, 0x99FFFF, 0x99FFFF}},  // 13673
    {62, {0x0000FF, 0x0000FF, 0xFF00FF, 0xFF00FF}},  // 13674
    {63, {0xFF00FF, 0xFF00FF, 0x99FFFF, 0x99FFFF}},  // 13675
    {64, {0x0000FF, 0x0000FF, 0xFF00FF, 0xFF00FF}},  // 13676
    {65, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}},  // 13677
    {66, {0x008000, 0x008000, 0x99CC66, 0x008000}},  // 13678
    {80, {0xFFFFFF, 0xFFFBF0, 0x000080, 0x000000}},  // 12702
    {81, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}},  // 12703
    {82, {0x008000, 0x008000, 0x99CC66, 0x99CC66}},  // 12704
    {83, {0x800080, 0x800080, 0xCCCCFF, 0xCCCCFF}},  // 12705
    {84, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}},  // 12706
    {85, {0x008000, 0x008000, 0x99CC66, 0x99CC66}},  // 12707
    {86, {0x000000, 0x000000, 0xE4E4E4, 0xFFFF00}},  // field 0
    {87, {0x808080, 0x000000, 0xE4E4E4, 0xFFFF00}},  // field 1
    {88, {0x808080, 0x000000, 0xE4E4E4, 0xFFFF00}},  // field 2
    {89, {0x008080, 0x008080, 0x00FFFF, 0x00FFFF}},  // field 3
    {92, {0x3366FF, 0x3366FF, 0xE4E4E4, 0xE4E4E4}},  // field 6
    {93, {0xFF3399, 0xFF3399, 0xFF3399, 0xFF3399}},  // field 7
    {94, {0x339933, 0x339933, 0x339933, 0x339933}},  // field 8
    {95, {0xFF9900, 0xFF9900, 0x9999FF, 0x9999FF}},  // field 9
    {96, {0x800000, 0x800000, 0xFF9999, 0xFF9999}},  // field 10
    {97, {0x800000, 0x800000, 0xFF9999, 0xFF9999}},  // field 11
    {98, {0x000080, 0x000080, 0xFF3399, 0xFF3399}},  // field 12
    {99, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}},  // field 13
    {100, {0x008000, 0x008000, 0x99CC66, 0x99CC66}},  // field 14
    {101, {0xFF0000, 0xFF0000, 0xFF3399, 0xFF3399}},  // field 15
    {102, {0xFF0000, 0xFF0000, 0xFF3399, 0xFF3399}},  // field 16
    {103, {0x800000, 0x800000, 0xFF9999, 0xFF9999}},  // field 17
    {104, {0x800000, 0x800000, 0xFF9999, 0xFF9999}},  // field 18
    {106, {0x008080, 0x008080, 0x00FFFF, 0x00FFFF}},  // field 20
    {107, {0x800000, 0x800000, 0xFF9999, 0xFF9999}},  // field 21
    {108, {0x000080, 0x000080, 0x00FFFF, 0x00FFFF}},  // field 22
    {113, {0x808080, 0x000000, 0xE4E4E4, 0xE4E4E4}},  // field 27
    {114, {0x000000, 0x000000, 0x000000, 0x000000}},  // field 28
    {120, {0xFFFFFF, 0xFFFBF0, 0x000080, 0x000000}},  // 12752
    {121, {0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF}},  // 12753
    {122, {0x000000, 0x000000, 0x808080, 0x808080}},  // 12754
    {123, {0x000000, 0x000000, 0xFFFF00, 0xC0C0C0}},  // 12755
    {124, {0x000000, 0x000000, 0xFFFF00, 0xC0C0C0}},  // 12756
    {125, {0x808080, 0x9C9C9C, 0x666699, 0x808080}},  // 12757
    {126, {0x000000, 0x000000, 0xCCCCCC, 0xFFFFFF}},  // 12758
    {127, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}},  // 12759
    {128, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}},  // 12760
    {129, {0x800080, 0x800080, 0xCCCCFF, 0x800080}},  // 12761
    {130, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}},  // 12762
    {131, {0x008000, 0x008000, 0x99CC66, 0x008000}},  // 12763
    {132, {0x800080, 0x800080, 0xCCCCFF, 0x800080}},  // 12764
    {140, {0xFFFFFF, 0xFFFBF0, 0x000080, 0x000000}},  // 12782
    {141, {0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF}},  // 12783
    {160, {0xFFFFFF, 0xFFFBF0, 0x000080, 0x000000}},  // 12812
    {161, {0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF}},  // 12813
    {162, {0x000000, 0x000000, 0x808080, 0x808080}},  // 12814
    {163, {0x000000, 0x000000, 0xFFFF00, 0xC0C0C0}},  // 12815
    {164, {0x000000, 0x000000, 0xFFFF00, 0xC0C0C0}},  // 12816
    {165, {0x808080, 0x9C9C9C, 0x666699, 0x808080}},  // 12817
    {166, {0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF}},  // 12818
    {167, {0xFF0000, 0xFF0000, 0xFFFF00, 0xFFFF00}},  // 12819
    {168, {0x0000FF, 0x0000FF, 0x99FFFF, 0x00CCFF}},  // 12820
};

// What printing changes in scheme 1: black texts on the terminal page, and
// colours for the Bid, Ask and Last 1 to 4 fields, which have no item.
struct PrintRow {
  // Both ends of the range are included, so a single slot has first equal to last.
  int first;
  int last;
  std::uint32_t rgb;
};
// Slots 90 and 91 are fields 4 and 5, and 109 to 112 are fields 23 to 26, by the rule slot = 86 +
// field. They have no row in kSlotRows, so these entries are what gives them a colour in print.
constexpr PrintRow kPrintRows[] = {
    {2, 11, 0x000000},
    {90, 90, 0xFF0000},
    {91, 91, 0x008000},
    {109, 112, 0x008080},
};

// The order here is the order in which FixedSwatches hands the colours out. A list longer than
// kFixedSwatchCount does not compile, while a shorter one would leave black entries at the end.
constexpr std::uint32_t kFixedSwatchRgb[kFixedSwatchCount] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,  //
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xFFFBF0, 0xE4E4E4,  //
    0xCCCCCC, 0xC0C0C0, 0x9C9C9C, 0x808080, 0x003366, 0x006633, 0x0099CC, 0x00CC99,  //
    0x00CCFF, 0x333399, 0x3366FF, 0x336666, 0x339933, 0x33CCCC, 0x33FF66, 0x669933,  //
    0x6600CC, 0x660099, 0x663300, 0x666699, 0x99FFFF, 0x993366, 0x996633, 0x999933,  //
    0x9999FF, 0x99CC66, 0xA6CAF0, 0xC0DCC0, 0xCC3399, 0xCC99CC, 0xCC99FF, 0xCCCCFF,  //
    0xCCFF99, 0xCCFFCC, 0xFF0066, 0xFF3399, 0xFF9900, 0xFF9999, 0xFFFF99, 0xFF00CC,  //
};

// The second and third numbers are the first and last slot of a group. The ranges do not overlap
// and reach past the rows in use: the first covers 0 to 39, although its rows stop at 12. The
// fourth number is the string of the group's first row. The last is 86 for the quotes group, the
// slot where its rows change from string numbers to field numbers, and -1 for the groups that have
// no such rows.
constexpr ColorSlotGroup kGroups[] = {
    {12601, 0, 39, 12602, -1},     // Terminal Page
    {12651, 40, 79, 13652, -1},    // Candle Sticks
    {12701, 80, 119, 12702, 86},   // Quotes Screen
    {12751, 120, 139, 12752, -1},  // Tick Chart
    {12781, 140, 159, 12782, -1},  // Time & Sale
    {12811, 160, 179, 12812, -1},  // Price & Volume Histogram
};

// Spot keeps plain black: a colour stored without the palette flag.
constexpr int kPlainBlackSlot = 114;

// Splits the number into its channels from the top byte down: 0xFFFBF0 gives red 0xFF, green 0xFB
// and blue 0xF0. The tables must go through this conversion, since RGB takes the channels
// separately and fixes their order in a COLORREF.
constexpr platform::COLORREF FromRgb(std::uint32_t rgb) {
  return platform::RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

std::array<ColorSlots, kColorSchemeCount> BuildSchemes() {
  // The braces zero the arrays, so a slot without a row holds plain 0 in all schemes, without the
  // palette flag.
  std::array<ColorSlots, kColorSchemeCount> schemes{};
  for (const SlotRow& row : kSlotRows)
    for (int s = 0; s < kColorSchemeCount; ++s) {
      const platform::COLORREF colour = FromRgb(row.rgb[s]);
      // Slot 113 in scheme 1 becomes the palette-relative form of 0x808080, while slot 114 keeps
      // the bare result of FromRgb.
      schemes[s][static_cast<std::size_t>(row.slot)] = row.slot == kPlainBlackSlot ? colour : PaletteRelative(colour);
    }
  return schemes;
}

// The static is built on the first call, and the language guarantees that this happens once even
// when threads race for it. It also means that another file's static initialiser can ask for a
// scheme before main starts.
const std::array<ColorSlots, kColorSchemeCount>& Schemes() {
  static const std::array<ColorSlots, kColorSchemeCount> schemes = BuildSchemes();
  return schemes;
}

}  // namespace

// Schemes are numbered from 1, so scheme 4 is element 3 of the array. A number outside the range
// gives null, which callers passing a variable number have to check. The pointer refers to the
// shared table, so a caller who wants to change colours needs a copy, as CColorSet makes.
const ColorSlots* ColorScheme(int scheme) {
  if (scheme < 1 || scheme > kColorSchemeCount) return nullptr;
  return &Schemes()[static_cast<std::size_t>(scheme - 1)];
}

const ColorSlots& PrintColors() {
  static const ColorSlots print = [] {
    // This is a copy, so the overrides below do not reach scheme 1 itself. Slots outside the print
    // rows keep their scheme 1 colour, including the plain black of slot 114.
    ColorSlots colours = Schemes()[0];
    for (const PrintRow& row : kPrintRows)
      for (int slot = row.first; slot <= row.last; ++slot)
        colours[static_cast<std::size_t>(slot)] = PaletteRelative(FromRgb(row.rgb));
    return colours;
  }();
  return print;
}

// The span points into the static array and so stays valid after the call. Its length is part of
// the type, and a change to kFixedSwatchCount therefore reaches callers at compile time.
std::span<const platform::COLORREF, kFixedSwatchCount> FixedSwatches() {
  static const std::array<platform::COLORREF, kFixedSwatchCount> swatches = [] {
    std::array<platform::COLORREF, kFixedSwatchCount> colours{};
    for (int i = 0; i < kFixedSwatchCount; ++i) colours[static_cast<std::size_t>(i)] = PaletteRelative(FromRgb(kFixedSwatchRgb[i]));
    return colours;
  }();
  return swatches;
}

std::span<const ColorSlotGroup> ColorSlotGroups() { return kGroups; }

// Answers only for the listed fields. False does not prove that a field has a colour slot: an id
// outside the table, such as -1 or 40, gives false as well, so the id's range has to be checked
// separately before it is used to find a slot.
bool IsQuoteFieldWithoutColor(int fieldId) {
  return fieldId == 4 || fieldId == 5 || fieldId == 19 || (fieldId >= 23 && fieldId <= 26);
}

}  // namespace qel
