// The readers of the data lines, one per kind of section.
#include <algorithm>
#include <cstring>

#include "desc_fields.h"
#include "glintel/sym_desc_file_parser.h"

using glintel::CopyField;
using glintel::FieldNumber;
using glintel::SplitFields;

namespace {

// Numbers are blanked too: a 32-bit field that no reader sets holds 0x20202020, so the readers
// must store their zeros explicitly.
void FillBlanks(CQZSymDescFileParser::ResultData& result) { std::memset(&result, ' ', sizeof result); }

// Every reader starts from a blank record. The line's fields, or none when it
// has fewer than `least` of them.
std::vector<std::string_view> BlankAndSplit(std::string_view line, CQZSymDescFileParser::ResultData& result,
                                            std::size_t least) {
  // The blanks go in before the fields are counted, so a line with too few fields leaves a blank
  // record and not the one read before.
  FillBlanks(result);
  auto fields = SplitFields(line);
  // An empty list is the sign of refusal. The callers ask for at least 2 fields, so an accepted
  // line cannot look like a refused one.
  if (fields.size() < least) fields.clear();
  return fields;
}

}  // namespace

int CQZSymDescFileParser::GetDelData(std::string_view line, ResultData& result) {
  FillBlanks(result);
  // The whole line is the code, commas and blanks included, so its length must match exactly and
  // CopyField neither cuts nor pads here.
  if (line.size() != kSymbolCodeLength) return 0;
  CopyField(result.delCode, kSymbolCodeLength, line);
  return 1;
}

int CQZSymDescFileParser::GetPageGroup(std::string_view line, ResultData& result) {
  const auto fields = BlankAndSplit(line, result, 2);
  if (fields.empty()) return 0;
  tagQZIPageGroupSymbol& group = result.pageGroup;
  group.kind = QZI_SYMBOL_PAGEGROUP;
  CopyField(group.code, sizeof group.code, fields[0]);
  CopyField(group.name, sizeof group.name, fields[1]);
  // The blank fill would read as a large count here. Sectors come on lines of their own, through
  // GetSector.
  group.sectorCount = 0;
  group.sectorDefs = 0;
  return 1;
}

int CQZSymDescFileParser::GetPageTemplate(std::string_view line, ResultData& result) {
  const auto fields = BlankAndSplit(line, result, 3);
  if (fields.empty()) return 0;
  tagQZIPageTemplateSymbol& pageTemplate = result.pageTemplate;
  pageTemplate.kind = QZI_SYMBOL_PAGETEMPLATE;
  CopyField(pageTemplate.id, sizeof pageTemplate.id, fields[0]);
  CopyField(pageTemplate.name, sizeof pageTemplate.name, fields[1]);
  // The count read may be negative or larger than the regions given: only
  // regions present on the line are read, at most 32.
  const auto present = static_cast<std::int32_t>(std::min<std::size_t>(fields.size() - 3, kPageTemplateRegions));
  // At least three fields are assured above, so size - 3 cannot wrap and the upper bound is never
  // below 0. A count of 3 with two regions gives 2, and -5 gives 0.
  const std::int32_t count = std::clamp(FieldNumber(fields[2]), 0, present);
  pageTemplate.regionCount = count;
  for (int i = 0; i < count; ++i) {
    // One bad region refuses the whole line. By then the id, name, count and earlier regions are
    // already in the record, so a caller may use it only after a return of 1.
    if (!GetRegionDef(fields[3 + static_cast<std::size_t>(i)], i, pageTemplate)) return 0;
  }
  return 1;
}

int CQZSymDescFileParser::GetRegionDef(std::string_view text, int index, tagQZIPageTemplateSymbol& pageTemplate) {
  if (index < 0 || index >= kPageTemplateRegions) return 0;
  std::int32_t numbers[7];
  std::size_t position = 0;
  // ScanNumber moves position past each number, so the next pass goes on from there. Fewer than
  // seven numbers refuse the region; text after the seventh is not looked at.
  for (std::int32_t& number : numbers) {
    const auto value = glintel::ScanNumber(text, position);
    if (!value) return 0;
    number = *value;
  }
  const auto [top, left, bottom, right, attribute1, attribute2, attribute3] = numbers;
  // Equal edges pass: 3 0 3 79 is accepted.
  if (top < 0 || left < 0 || bottom < top || right < left) return 0;
  pageTemplate.regions[index] = {top, left, bottom, right};
  // The first attribute takes the lowest byte and the top byte stays 0. 257 -1 0 gives the bytes
  // 01, FF and 00, stored as 0x00FF01.
  pageTemplate.attributes[index] = (static_cast<std::uint32_t>(attribute1) & 0xFF) |
                                   (static_cast<std::uint32_t>(attribute2) & 0xFF) << 8 |
                                   (static_cast<std::uint32_t>(attribute3) & 0xFF) << 16;
  return 1;
}

int CQZSymDescFileParser::GetPage(std::string_view line, ResultData& result) {
  const auto fields = BlankAndSplit(line, result, 7);
  if (fields.empty()) return 0;
  tagQZIPageSymbol& page = result.page;
  page.kind = QZI_SYMBOL_PAGE;
  CopyField(page.id, sizeof page.id, fields[0]);
  CopyField(page.extId, sizeof page.extId, fields[1]);
  // The third field is not used.
  CopyField(page.name, sizeof page.name, fields[3]);
  CopyField(page.groupCode, sizeof page.groupCode, fields[4]);
  page.pageKind = static_cast<std::uint16_t>(FieldNumber(fields[5]));
  page.rowsPerSegment = static_cast<std::uint16_t>(FieldNumber(fields[6]));
  // Tested after the cut to 16 bits, so 65536, which becomes 0, is refused along with 0 and text
  // that is not a number.
  if (page.rowsPerSegment == 0) return 0;
  // The template is optional: without an eighth field its id keeps the blanks, and ReadSectors,
  // starting past the end, only zeroes the slots.
  if (fields.size() > 7) CopyField(page.templateId, sizeof page.templateId, fields[7]);
  glintel::ReadSectors(fields, 8, page.sectors, kSymbolSectors);
  return 1;
}

int CQZSymDescFileParser::GetExchange(std::string_view line, ResultData& result) {
  const auto fields = BlankAndSplit(line, result, 2);
  if (fields.empty()) return 0;
  tagQZIExchangeSymbol& exchange = result.exchange;
  exchange.kind = QZI_SYMBOL_EXCHANGE;
  CopyField(exchange.code, sizeof exchange.code, fields[0]);
  CopyField(exchange.name, sizeof exchange.name, fields[1]);
  exchange.sessionCount = 0;
  // Unused session slots must read 0, not the blanks of the fill.
  std::fill(std::begin(exchange.sessionStarts), std::end(exchange.sessionStarts), 0);
  std::fill(std::begin(exchange.sessionEnds), std::end(exchange.sessionEnds), 0);
  exchange.sectorCount = 0;
  exchange.sectorDefs = 0;
  // A session that does not read ends the sessions; the line still counts.
  for (std::size_t i = 2; i < fields.size() && exchange.sessionCount < 2; ++i) {
    const int slot = exchange.sessionCount;
    // ParseTime writes its results only once the whole text has matched, so a session that fails
    // leaves its slot at 0.
    if (!ParseTime(fields[i], exchange.sessionStarts[slot], exchange.sessionEnds[slot])) break;
    ++exchange.sessionCount;
  }
  return 1;
}

int CQZSymDescFileParser::GetQuote(std::string_view line, ResultData& result) {
  // Seven fields must remain after empty ones have dropped out: a seven-column line with an empty
  // extCode has only six and is refused.
  const auto fields = BlankAndSplit(line, result, 7);
  if (fields.empty()) return 0;
  tagQZIQuoteSymbol& quote = result.quote;
  quote.kind = QZI_SYMBOL_QUOTE;
  CopyField(quote.code, sizeof quote.code, fields[0]);
  CopyField(quote.extCode, sizeof quote.extCode, fields[1]);
  CopyField(quote.name, sizeof quote.name, fields[2]);
  CopyField(quote.exchange, sizeof quote.exchange, fields[3]);
  quote.quoteKind = static_cast<std::uint16_t>(FieldNumber(fields[4]));
  // The line gives the price base before the decimals; the record keeps them the other way round.
  quote.priceBase = static_cast<std::uint16_t>(FieldNumber(fields[5]));
  quote.decimals = static_cast<std::uint16_t>(FieldNumber(fields[6]));
  // The sectors start right after the decimals; a line without any gets all slots set to 0.
  glintel::ReadSectors(fields, 7, quote.sectors, kSymbolSectors);
  return 1;
}

int CQZSymDescFileParser::GetSector(std::string_view line, ResultData& result) {
  const auto fields = BlankAndSplit(line, result, 3);
  if (fields.empty()) return 0;
  SectorData& sector = result.sector;
  CopyField(sector.owner, sizeof sector.owner, fields[0]);
  sector.def.sector = static_cast<std::uint16_t>(FieldNumber(fields[1]));
  // The test sees the number after its cut to 16 bits, so 131072 is refused like 0.
  if (sector.def.sector == 0) return 0;
  CopyField(sector.def.name, sizeof sector.def.name, fields[2]);
  return 1;
}

// Compares the text with a pattern, character by character: digits where it has h or m, the same
// character elsewhere. Only the shape counts, so 25:99 passes and becomes 2599.
int CQZSymDescFileParser::ParseTime(std::string_view text, std::int32_t& start, std::int32_t& end) {
  constexpr std::string_view kForm = "hh:mm-hh:mm";
  if (text.size() != kForm.size()) return 0;
  for (std::size_t i = 0; i < kForm.size(); ++i) {
    const bool digitWanted = kForm[i] == 'h' || kForm[i] == 'm';
    if (digitWanted ? !glintel::IsDigit(text[i]) : text[i] != kForm[i]) return 0;
  }
  // The pairs begin at 0, 3, 6 and 9, the places of hh and mm in the pattern. 10:00-12:30 gives
  // 1000 and 1230.
  const auto twoDigits = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  start = twoDigits(0) * 100 + twoDigits(3);
  end = twoDigits(6) * 100 + twoDigits(9);
  return 1;
}
