#pragma once

// The reader of symbol description files: text files that list page groups,
// page templates, pages, exchanges, quotes and sectors to add to the symbol
// database, and codes to remove from it. Each accepted data line comes back
// as a record in the store's own layout, ready for the matching add or
// remove function of the store.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/export.h"
#include "platform/object.h"
#include "tessary/symbol_records.h"

namespace glintel {
class TextLineReader;
}

class QZ_EXPORT CQZSymDescFileParser : public platform::CObject {
  QZ_DECLARE_DYNAMIC(CQZSymDescFileParser)

 public:
  // Section ids, in the order of the section lines a file may hold.
  enum SectionId : int {
    sectionNone = -1,  // before a file is read; also "a data line"
    sectionDate = 0,   // "[date]": only at the start, later it ends the file
    sectionDelPageGroup = 1,
    sectionDelPageTemplate = 2,
    sectionDelPage = 3,
    sectionAddPageGroup = 4,
    sectionAddPageTemplate = 5,
    sectionAddPage = 6,
    sectionAddExchange = 7,
    sectionDelExchange = 8,
    sectionAddQuote = 9,
    sectionDelQuote = 10,
    sectionPageGroupSector = 11,
    sectionExchangeSector = 12,
  };

  // The buffer a line is read into: at most 1023 characters and the zero.
  static constexpr int kLineBufferSize = 1024;

  // A sector of a page group or an exchange: 38 bytes, packed.
  struct SectorData {
    char owner[kSymbolCodeLength];
    tagQZISectorDef def;
  };
  static_assert(sizeof(SectorData) == 38);

  union ResultData {
    char delCode[kSymbolCodeLength];  // the code of a removal
    tagQZIPageGroupSymbol pageGroup;
    tagQZIPageTemplateSymbol pageTemplate;
    tagQZIPageSymbol page;
    tagQZIExchangeSymbol exchange;
    tagQZIQuoteSymbol quote;
    SectorData sector;
  };
  static_assert(sizeof(ResultData) == sizeof(tagQZIPageTemplateSymbol));

  CQZSymDescFileParser();
  ~CQZSymDescFileParser() override;
  CQZSymDescFileParser(const CQZSymDescFileParser&) = delete;
  CQZSymDescFileParser& operator=(const CQZSymDescFileParser&) = delete;

  // 1 when the file opened, begins with the "[date]" section and the line
  // after it is all digits; the date goes to `date`. Else 0 and the file is
  // closed.
  int StartParsing(const char* path, std::string& date);
  // 1 with the next accepted record and the id of its section; 0 at the end
  // of the file, at a later "[date]" line or after a read error (the file is
  // then closed), and whenever no file is open.
  int GetNextResult(int& sectionId, ResultData& result);

 protected:
  void Fini();
  // The length of the next line without its line end (a longer line than
  // size - 1 continues as the next one), or -1 at the end or on a read error.
  int ReadNextLine(char* buffer, int size);
  // 0 to 12 for a section line, -1 for a data line.
  static int GetSectionID(std::string_view line);
  static int IsCommentLine(std::string_view line);
  // Reads a data line by the reader of the current section; 0 when the line
  // is refused or no section with data lines is current.
  int GetResult(std::string_view line, ResultData& result) const;

  // The line readers fill `result` with blanks first; 0 refuses the line.
  static int GetDelData(std::string_view line, ResultData& result);
  static int GetPageGroup(std::string_view line, ResultData& result);
  static int GetPageTemplate(std::string_view line, ResultData& result);
  static int GetRegionDef(std::string_view text, int index, tagQZIPageTemplateSymbol& pageTemplate);
  static int GetPage(std::string_view line, ResultData& result);
  static int GetExchange(std::string_view line, ResultData& result);
  static int GetQuote(std::string_view line, ResultData& result);
  static int GetSector(std::string_view line, ResultData& result);
  // "hh:mm-hh:mm" to two hhmm numbers.
  static int ParseTime(std::string_view text, std::int32_t& start, std::int32_t& end);

 private:
  std::unique_ptr<glintel::TextLineReader> m_file;  // null while no file is open
  int m_nSection = sectionNone;
};
