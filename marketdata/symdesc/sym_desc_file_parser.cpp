/*
 * Reads a symbol description file line by line and hands out one record for each accepted data
 * line. StartParsing comes first: it opens the file, checks the "[date]" line and the date below
 * it, and leaves the reader just behind them. GetNextResult then lets each section line set
 * m_nSection, by which GetResult picks the reader for the data lines that follow. Fini drops the
 * file and the section together, and without a file GetNextResult returns 0.
 */
#include "glintel/sym_desc_file_parser.h"

#include <strings.h>

#include <algorithm>
#include <array>

#include "cormist/da32.h"
#include "desc_fields.h"
#include "text_line_reader.h"

QZ_IMPLEMENT_DYNAMIC(CQZSymDescFileParser, platform::CObject)

namespace {

// Indexed by section id.
constexpr std::array<std::string_view, 13> kSectionLines = {
    "[date]",
    "[-page group]",
    "[-page template]",
    "[-page]",
    "[+page group]",
    "[+page template]",
    "[+page]",
    "[+exchange]",
    "[-exchange]",
    "[+quote]",
    "[-quote]",
    "[+Page Group Sector]",
    "[+Exchange Sector]",
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // The sizes must be compared first, because strncasecmp looks at no more than a.size()
  // characters and a view need not end in a zero.
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

CQZSymDescFileParser::CQZSymDescFileParser() = default;

CQZSymDescFileParser::~CQZSymDescFileParser() = default;

void CQZSymDescFileParser::Fini() {
  m_file.reset();
  m_nSection = sectionNone;
}

int CQZSymDescFileParser::ReadNextLine(char* buffer, int size) {
  if (!m_file) return -1;
  try {
    return m_file->ReadLine(buffer, size);
  } catch (...) {
    cormist::RecordCurrentException();
    return -1;
  }
}

int CQZSymDescFileParser::GetSectionID(std::string_view line) {
  for (std::size_t id = 0; id < kSectionLines.size(); ++id) {
    // The whole line must match apart from case; with one character more it counts as a data line.
    if (EqualsNoCase(line, kSectionLines[id])) return static_cast<int>(id);
  }
  return sectionNone;
}

int CQZSymDescFileParser::IsCommentLine(std::string_view line) { return !line.empty() && line.front() == ';'; }

int CQZSymDescFileParser::StartParsing(const char* path, std::string& date) {
  // A parser can be started again: the earlier file and section go first, even when the new path
  // is null.
  Fini();
  if (path == nullptr) return 0;
  try {
    m_file = std::make_unique<glintel::TextLineReader>(path);
  } catch (...) {
    // A file that cannot be opened is an answer, not an error to record.
    return 0;
  }
  char line[kLineBufferSize];
  int length;
  do {
    length = ReadNextLine(line, kLineBufferSize);
  } while (length == 0 || (length > 0 && IsCommentLine({line, static_cast<std::size_t>(length)})));
  if (length < 0 || GetSectionID({line, static_cast<std::size_t>(length)}) != sectionDate) {
    Fini();
    return 0;
  }
  m_nSection = sectionDate;
  // No line is skipped here: an empty line or a comment between "[date]" and the date refuses the
  // file.
  length = ReadNextLine(line, kLineBufferSize);
  // A length of -1 must become 0 before the cast, or the view would claim a huge size. The empty
  // text is then refused below.
  const std::string_view text(line, static_cast<std::size_t>(std::max(length, 0)));
  if (text.empty() || !std::all_of(text.begin(), text.end(), glintel::IsDigit)) {
    Fini();
    return 0;
  }
  try {
    date.assign(text);
  } catch (...) {
    cormist::RecordCurrentException();
    Fini();
    return 0;
  }
  return 1;
}

int CQZSymDescFileParser::GetNextResult(int& sectionId, ResultData& result) {
  char line[kLineBufferSize];
  while (m_file) {
    const int length = ReadNextLine(line, kLineBufferSize);
    if (length < 0) break;
    const std::string_view text(line, static_cast<std::size_t>(length));
    if (text.empty() || IsCommentLine(text)) continue;
    const int section = GetSectionID(text);
    if (section == sectionDate) break;
    if (section != sectionNone) {
      m_nSection = section;
      continue;
    }
    try {
      // A refused line does not end the file; the loop goes on with the next one. That also passes
      // over data lines before the first section, while m_nSection is still sectionDate.
      if (GetResult(text, result)) {
        sectionId = m_nSection;
        return 1;
      }
    } catch (...) {
      cormist::RecordCurrentException();
      break;
    }
  }
  Fini();
  return 0;
}

int CQZSymDescFileParser::GetResult(std::string_view line, ResultData& result) const {
  switch (m_nSection) {
    case sectionDelPageGroup:
    case sectionDelPageTemplate:
    case sectionDelPage:
    case sectionDelExchange:
    case sectionDelQuote:
      return GetDelData(line, result);
    case sectionAddPageGroup:
      return GetPageGroup(line, result);
    case sectionAddPageTemplate:
      return GetPageTemplate(line, result);
    case sectionAddPage:
      return GetPage(line, result);
    case sectionAddExchange:
      return GetExchange(line, result);
    case sectionAddQuote:
      return GetQuote(line, result);
    case sectionPageGroupSector:
    case sectionExchangeSector:
      return GetSector(line, result);
    default:
      return 0;  // a data line before any section
  }
}
