// One data line under one section: is it accepted, and what record does it give.
#include <cstring>
#include <functional>
#include <string>

#include "parser_fixture.h"

namespace glintel::test {
namespace {

// Four blanks read as a 32-bit number: what a record's number holds when no reader has written it.
constexpr std::uint32_t kBlanks = 0x20202020;

// GetSectionID is protected in the parser; the using declaration makes it callable from the tests.
struct SectionIds : CQZSymDescFileParser {
  using CQZSymDescFileParser::GetSectionID;
};

// One row of the table: LineCases feeds the line to the parser under its section, compares
// acceptance, then runs the check on the record.
struct LineCase {
  const char* what;
  const char* section;
  // A std::string, because some rows append the output of Regions.
  std::string line;
  bool accepted;
  // Left empty in rows that expect a refusal, as there is no record to look at.
  std::function<void(const Result&)> check;
};

// Samples only the top and the attributes of each region from `first` to the last slot.
void ExpectBlankRegionsFrom(const tagQZIPageTemplateSymbol& pageTemplate, int first) {
  for (int i = first; i < kPageTemplateRegions; ++i) {
    EXPECT_EQ(static_cast<std::uint32_t>(pageTemplate.regions[i].top), kBlanks) << "region " << i;
    EXPECT_EQ(pageTemplate.attributes[i], kBlanks) << "region " << i;
  }
}

// Each region brings its own leading comma, so the text can follow the count directly. Region i
// has top and bottom i, which lets a check tell the regions apart: Regions(2) gives ",0 0 0 79 1 2
// 3,1 0 1 79 1 2 3".
std::string Regions(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "," + std::to_string(i) + " 0 " + std::to_string(i) + " 79 1 2 3";
  return text;
}

const LineCase kCases[] = {
    {"page with template and sectors", "[+page]", "HK01,0000000001,x,Main Board,IDX1,1,20,T001,3,12", true,
     [](const Result& r) {
       EXPECT_EQ(r.page.kind, QZI_SYMBOL_PAGE);
       EXPECT_EQ(Text(r.page.id), "HK01");
       EXPECT_EQ(Text(r.page.extId), "0000000001");
       // The name field is 32 wide: 10 characters and 22 blanks.
       EXPECT_EQ(Text(r.page.name), "Main Board                      ");
       EXPECT_EQ(Text(r.page.groupCode), "IDX1");
       EXPECT_EQ(Text(r.page.templateId), "T001");
       EXPECT_EQ(r.page.pageKind, 1);
       EXPECT_EQ(r.page.rowsPerSegment, 20);
       EXPECT_EQ(r.page.sectors[0], 3);
       EXPECT_EQ(r.page.sectors[1], 12);
       // Sector slots without a number are 0, while the unused bytes below keep the blank fill
       // because no reader writes them.
       EXPECT_EQ(r.page.sectors[2], 0);
       EXPECT_EQ(r.page.sectors[3], 0);
       EXPECT_EQ(r.page.unused[0], ' ');
       EXPECT_EQ(r.page.unused[1], ' ');
     }},
    {"page whose empty third field leaves six fields", "[+page]", "HK01,0000000001,,Main Board,IDX1,1,20", false, {}},
    {"page without template: cut, padded, blank template", "[+page]",
     "HK0123,12,x,A Page Name Longer Than Thirty-Two Characters,IDX12,3,24", true,
     [](const Result& r) {
       // HK0123 is cut to the four characters of the id; the next field shows the opposite case,
       // 12 padded to ten.
       EXPECT_EQ(Text(r.page.id), "HK01");
       EXPECT_EQ(Text(r.page.extId), "12        ");
       EXPECT_EQ(Text(r.page.name), "A Page Name Longer Than Thirty-T");
       EXPECT_EQ(Text(r.page.groupCode), "IDX1");
       // The line ends at its seventh field, so the template id is never copied and stays blank.
       EXPECT_EQ(Text(r.page.templateId), "    ");
       EXPECT_EQ(r.page.pageKind, 3);
       EXPECT_EQ(r.page.sectors[0], 0);
     }},
    {"page sectors: only fields with a leading digit, at most four", "[+page]",
     "HK01,1,x,Name,IDX1,1,20,T001,5,x,6,7,8,9", true,
     [](const Result& r) {
       // The fields after T001 are 5,x,6,7,8,9: x takes no slot, and 9 comes when all four are
       // full.
       const std::uint16_t expected[] = {5, 6, 7, 8};
       EXPECT_EQ(std::memcmp(r.page.sectors, expected, sizeof expected), 0);
     }},
    {"page with no rows", "[+page]", "HK01,1,x,Name,IDX1,1,0", false, {}},
    {"page whose rows have low 16 bits of 0", "[+page]", "HK01,1,x,Name,IDX1,1,65536", false, {}},
    {"page rows that are not a number", "[+page]", "HK01,1,x,Name,IDX1,1,many", false, {}},

    {"exchange with two sessions", "[+exchange]", "HKSE,Main Exchange,10:00-12:30,14:30-16:00", true,
     [](const Result& r) {
       EXPECT_EQ(r.exchange.kind, QZI_SYMBOL_EXCHANGE);
       EXPECT_EQ(Text(r.exchange.code), "HKSE");
       EXPECT_EQ(r.exchange.sessionCount, 2);
       EXPECT_EQ(r.exchange.sessionStarts[0], 1000);
       EXPECT_EQ(r.exchange.sessionEnds[0], 1230);
       EXPECT_EQ(r.exchange.sessionStarts[1], 1430);
       EXPECT_EQ(r.exchange.sessionEnds[1], 1600);
       EXPECT_EQ(r.exchange.sectorCount, 0);
       EXPECT_EQ(r.exchange.sectorDefs, 0u);
     }},
    {"exchange whose session lacks its colon", "[+exchange]", "HKSE,Main Exchange,10:00-1230,14:30-16:00", true,
     [](const Result& r) {
       // 10:00-1230 has ten characters where eleven are needed. Reading stops there, so the
       // well-formed 14:30-16:00 after it is not taken either.
       EXPECT_EQ(r.exchange.sessionCount, 0);
       EXPECT_EQ(r.exchange.sessionStarts[0], 0);
     }},
    {"exchange: a bad second session keeps the first; hours are not checked", "[+exchange]",
     "HKSE,Main Exchange,25:99-00:00,1a:00-12:00,13:00-14:00", true,
     [](const Result& r) {
       // 1a:00-12:00 has the right length but a letter in a digit's place. The session after it is
       // never tried.
       EXPECT_EQ(r.exchange.sessionCount, 1);
       // 25 * 100 + 99: the reader checks for digits, not for the range of hours or minutes.
       EXPECT_EQ(r.exchange.sessionStarts[0], 2599);
       EXPECT_EQ(r.exchange.sessionEnds[0], 0);
     }},
    {"exchange, commas collapse around its fields", "[+exchange]", ",,HKSE,,,Main Exchange,,", true,
     [](const Result& r) {
       EXPECT_EQ(Text(r.exchange.code), "HKSE");
       EXPECT_EQ(Text(r.exchange.name), "Main Exchange                   ");
       // The trailing commas make no fields, so nothing is left to be read as a session.
       EXPECT_EQ(r.exchange.sessionCount, 0);
     }},
    {"exchange without a name", "[+exchange]", "HKSE,,", false, {}},

    {"template with three boxes", "[+page template]", "T001,Boxes,3,0 0 9 39 1 2 3,10 0 23 79 257 -1 0,0 40 9 79 7 8 9",
     true,
     [](const Result& r) {
       EXPECT_EQ(r.pageTemplate.kind, QZI_SYMBOL_PAGETEMPLATE);
       EXPECT_EQ(Text(r.pageTemplate.id), "T001");
       EXPECT_EQ(r.pageTemplate.regionCount, 3);
       EXPECT_EQ(r.pageTemplate.regions[1].top, 10);
       EXPECT_EQ(r.pageTemplate.regions[1].left, 0);
       EXPECT_EQ(r.pageTemplate.regions[1].bottom, 23);
       EXPECT_EQ(r.pageTemplate.regions[1].right, 79);
       // Attributes 1 2 3 are packed lowest byte first: 1, 2 << 8 and 3 << 16.
       EXPECT_EQ(r.pageTemplate.attributes[0], 0x030201u);
       EXPECT_EQ(r.pageTemplate.attributes[1], 0x00FF01u);  // each attribute keeps its low 8 bits
       EXPECT_EQ(r.pageTemplate.attributes[2], 0x090807u);
       // Three regions were written, at 0 to 2; from 3 on the blank fill must still be there.
       ExpectBlankRegionsFrom(r.pageTemplate, 3);
     }},
    {"template claiming three regions with two", "[+page template]", "T001,Boxes,3,0 0 9 39 1 2 3,10 0 23 79 4 5 6",
     true, [](const Result& r) { EXPECT_EQ(r.pageTemplate.regionCount, 2); }},
    {"template whose region has its bottom above its top", "[+page template]", "T001,Boxes,1,5 0 2 79 1 2 3", false, {}},
    {"template whose region has six numbers", "[+page template]", "T001,Boxes,1,0 0 2 79 1 2", false, {}},
    {"template whose region starts left of the page", "[+page template]", "T001,Boxes,1,0 -1 2 79 1 2 3", false, {}},
    {"template with a negative region count reads no region", "[+page template]", "T001,Boxes,-5,0 0 2 79 1 2 3",
     true,
     [](const Result& r) {
       // The count -5 is raised to 0, so the region on the line is not even parsed.
       EXPECT_EQ(r.pageTemplate.regionCount, 0);
       ExpectBlankRegionsFrom(r.pageTemplate, 0);
     }},
    {"template with a count that does not fit 32 bits", "[+page template]", "T001,Boxes,99999999999" + Regions(2),
     true, [](const Result& r) { EXPECT_EQ(r.pageTemplate.regionCount, 2); }},
    {"template with 40 regions keeps 32", "[+page template]", "T001,Boxes,40" + Regions(40), true,
     [](const Result& r) {
       EXPECT_EQ(r.pageTemplate.regionCount, 32);
       // Regions gives region i the top i, so 31 in the last slot shows that the first 32 were
       // kept in order.
       EXPECT_EQ(r.pageTemplate.regions[31].top, 31);
     }},
    {"template without a region count", "[+page template]", "T001,Boxes", false, {}},

    {"page group", "[+page group]", "IDX1,Index Pages,extra", true,
     [](const Result& r) {
       // The third field, "extra", is ignored: a page group needs two fields and reads no more.
       EXPECT_EQ(r.pageGroup.kind, QZI_SYMBOL_PAGEGROUP);
       EXPECT_EQ(Text(r.pageGroup.code), "IDX1");
       EXPECT_EQ(Text(r.pageGroup.name), "Index Pages                     ");
       EXPECT_EQ(r.pageGroup.sectorCount, 0);
       EXPECT_EQ(r.pageGroup.sectorDefs, 0u);
     }},
    {"page group without a name", "[+page group]", "IDX1", false, {}},

    {"quote: the price base comes before the decimals", "[+quote]", "0005,0000000005,HSBC Holdings,HKSE,3,10,3,7,21",
     true,
     [](const Result& r) {
       EXPECT_EQ(r.quote.kind, QZI_SYMBOL_QUOTE);
       EXPECT_EQ(Text(r.quote.code), "0005");
       EXPECT_EQ(Text(r.quote.extCode), "0000000005");
       EXPECT_EQ(Text(r.quote.exchange), "HKSE");
       EXPECT_EQ(r.quote.quoteKind, 3);
       // The sixth field, 10, is the price base and the seventh, 3, the decimals; swapped targets
       // would fail both checks.
       EXPECT_EQ(r.quote.priceBase, 10);
       EXPECT_EQ(r.quote.decimals, 3);
       EXPECT_EQ(r.quote.sectors[0], 7);
       EXPECT_EQ(r.quote.sectors[1], 21);
       EXPECT_EQ(r.quote.sectors[2], 0);
     }},
    {"quote without its decimals", "[+quote]", "0011,0000000011,Name,HKSE,3,10", false, {}},

    {"page group sector", "[+Page Group Sector]", "IDX1,3,Local Indexes", true,
     [](const Result& r) {
       EXPECT_EQ(Text(r.sector.owner), "IDX1");
       EXPECT_EQ(r.sector.def.sector, 3);
       // 13 characters and 19 blanks fill the 32 of the name.
       EXPECT_EQ(Text(r.sector.def.name), "Local Indexes                   ");
     }},
    {"exchange sector, section named in other case", "[+EXCHANGE sector]", "HKSE,12,Main Board", true,
     [](const Result& r) { EXPECT_EQ(r.sector.def.sector, 12); }},
    {"sector number 0", "[+Exchange Sector]", "HKSE,0,Main Board", false, {}},
    {"sector number with low 16 bits of 0", "[+Exchange Sector]", "HKSE,131072,Main Board", false, {}},
    {"sector without a name", "[+Exchange Sector]", "HKSE,12", false, {}},

    {"removal of four characters", "[-page]", "HK01", true,
     [](const Result& r) { EXPECT_EQ(Text(r.delCode), "HK01"); }},
    {"removal of three characters", "[-quote]", "HK0", false, {}},
    {"removal with a trailing blank", "[-exchange]", "HKSE ", false, {}},
    {"removal lines are not split into fields", "[-page group]", "A,B,", true,
     [](const Result& r) { EXPECT_EQ(Text(r.delCode), "A,B,"); }},
};

// Runs each row through ParseOne, which yields a section id with a record, or nothing when the
// line is refused.
TEST_F(ParserTest, LineCases) {
  for (const LineCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const auto parsed = ParseOne(c.section, c.line);
    // A fatal check: the first row with the wrong outcome ends the test, and the rows after it do
    // not run. The trace names the row.
    ASSERT_EQ(parsed.has_value(), c.accepted);
    if (!parsed) continue;
    // The expected id comes from the parser's own lookup, which ignores case, so "[+EXCHANGE
    // sector]" needs no special treatment.
    EXPECT_EQ(parsed->first, SectionIds::GetSectionID(c.section));
    if (c.check) c.check(parsed->second);
  }
}

// The records as bytes, blank fill included: these go to the store as they are.
TEST_F(ParserTest, GoldenRecordBytes) {
  const auto page = ParseOne("[+page]", "HK01,0000000001,x,Main Board,IDX1,1,20,T001,3,12");
  ASSERT_TRUE(page);
  // In order: kind 1 in four bytes, id, extId, the name padded to 32, group, template, page kind
  // 1, 20 rows (0x14), four sectors of two bytes and two blank unused bytes, 72 in all. Numbers
  // have their low byte first. The pieces with zero bytes need an explicit length, or the string
  // would end at the first zero.
  const std::string expectedPage = std::string("\x01\0\0\0", 4) + "HK01" + "0000000001" + "Main Board" +
                                   std::string(22, ' ') + "IDX1" + "T001" + std::string("\x01\0\x14\0", 4) +
                                   std::string("\x03\0\x0C\0\0\0\0\0", 8) + "  ";
  // Comparing strings compares lengths too, so this also holds the page record to 72 bytes.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&page->second.page), sizeof(tagQZIPageSymbol)), expectedPage);

  const auto sector = ParseOne("[+Page Group Sector]", "IDX1,3,Local Indexes");
  ASSERT_TRUE(sector);
  // 4 + 2 + 13 + 19 = 38 bytes. The sector number directly follows the owner and the name directly
  // follows the number, so padding between them would fail here.
  const std::string expectedSector = "IDX1" + std::string("\x03\0", 2) + "Local Indexes" + std::string(19, ' ');
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sector->second.sector), 38), expectedSector);
}

}  // namespace
}  // namespace glintel::test
