/*
 * Renders feed records as text and collects them in arrival order, so a test can compare a whole
 * sequence with a list of expected strings. The log's static callback receives an untyped record
 * pointer, its type code and the log as the user pointer; it has the record described and appends
 * the line. The type code alone decides which struct the pointer is cast to, so code and record
 * must belong together. Lines stay until the log is cleared, and a test that looks at one step
 * must clear it first.
 */
#pragma once

// Test helpers: a callback that writes every record it gets as one line of
// text, field by field, so that tables can say what a frame must give.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "corlette/feed_records.h"

namespace corlette::testing {

// A fixed-width field as it stands, a 0 byte shown as "~".
inline std::string FieldText(const char* field, std::size_t width) {
  // The width decides the length, so padding blanks and bytes after a 0 are kept and a test sees
  // the whole field.
  std::string text(field, width);
  for (char& c : text) {
    if (c == '\0') c = '~';
  }
  return text;
}
// Deduces the width from the array type, so it suits struct members; a bare pointer has to go
// through the overload above with its width given.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  return FieldText(field, N);
}
// A zero-terminated text.
template <std::size_t N>
std::string ZText(const char (&text)[N]) {
  // strnlen stops at N, so a text that fills its array without a terminator is read no further
  // than the array.
  return std::string(text, strnlen(text, N));
}

// Puts the type number first, then the fields in a layout of its own for that type. A quote for
// 0005 with the single pair 0:1250 and four blanks as status gives "0 0005 t=1705282200 0:1250 s=
// ". Changing a separator here changes the strings the tests must expect.
inline std::string Describe(int type, const void* record) {
  std::ostringstream o;
  o << type << ' ';
  switch (type) {
    case FU_QUOTEFIELDS: {
      const auto& r = *static_cast<const tagQZIFieldUpdate*>(record);
      o << FieldText(r.code) << " t=" << r.time;
      // The second bound holds the loop to kFieldUpdatePairs whatever pairCount says; a count of 0
      // or less prints no pairs.
      for (int i = 0; i < r.pairCount && i < kFieldUpdatePairs; ++i) {
        o << ' ' << r.ids[i] << ':' << r.values[i];
        // A second value of 0 is left out, so "0:1250" stands both for a pair without one and for
        // a pair whose second value is 0.
        if (r.values2[i] != 0) o << '/' << r.values2[i];
      }
      // The first byte alone tells whether status was filled. Four blanks count as filled and
      // print as blanks, while a leading 0 drops the field from the line.
      if (r.status[0] != 0) o << " s=" << FieldText(r.status);
      if (r.tag[0] != 0) o << " g=" << FieldText(r.tag);
      break;
    }
    case FU_HISTBAR: {
      const auto& r = *static_cast<const tagQZIBarRec*>(record);
      o << FieldText(r.code) << " k" << r.periodKind << " t=" << r.time << ' ' << r.open << ' ' << r.high << ' '
        << r.low << ' ' << r.close << ' ' << r.volume << ' ' << r.amount;
      break;
    }
    case FU_HISTDATE: {
      const auto& r = *static_cast<const tagQZIPeriodDate*>(record);
      o << FieldText(r.code) << " k" << r.periodKind << " t=" << r.time;
      break;
    }
    case FU_BULLETIN: {
      const auto& r = *static_cast<const tagQZIBulletin*>(record);
      o << r.kind << ' ' << FieldText(r.reference) << '|' << FieldText(r.code) << '|' << ZText(r.text);
      break;
    }
    case FU_PAGEROWS: {
      const auto& r = *static_cast<const tagQZIPageText*>(record);
      o << FieldText(r.pageId) << ' ' << r.row << ' ' << r.column << ' ' << ZText(r.text);
      break;
    }
    case FU_ADDQUOTE: {
      const auto& r = *static_cast<const tagQZIQuoteDef*>(record);
      o << FieldText(r.leadingCode) << '|' << FieldText(r.code) << '|' << FieldText(r.extCode) << '|'
        << FieldText(r.shortName) << '|' << FieldText(r.name) << '|' << FieldText(r.exchange) << ' ' << r.kind << ' '
        << r.priceBase << ' ' << r.decimals << ' ' << r.digits;
      break;
    }
    case FU_DELQUOTE:
    case FU_DELPAGE: {
      const auto& r = *static_cast<const tagQZICodePair*>(record);
      o << FieldText(r.leadingCode) << '|' << FieldText(r.code);
      break;
    }
    case FU_ADDPAGE: {
      const auto& r = *static_cast<const tagQZIPageDef*>(record);
      o << FieldText(r.leadingCode) << '|' << FieldText(r.pageId) << '|' << FieldText(r.extId) << '|'
        << FieldText(r.groupCode) << '|' << FieldText(r.shortName) << '|' << FieldText(r.name) << ' ' << r.layout
        << ' ' << r.rowCount;
      break;
    }
    case FU_EXTCODE: {
      const auto& r = *static_cast<const tagQZIExtCode*>(record);
      o << FieldText(r.code) << '|' << FieldText(r.extCode);
      break;
    }
    case FU_ADDEXCHANGE:
    case FU_ADDPAGEGROUP: {
      const auto& r = *static_cast<const tagQZINamedCode*>(record);
      o << FieldText(r.code) << '|' << ZText(r.name);
      break;
    }
    case FU_ADDCODE3: {
      const auto& r = *static_cast<const tagQZINamedCode3*>(record);
      o << FieldText(r.code) << '|' << ZText(r.name);
      break;
    }
    case FU_DELEXCHANGE:
    case FU_DELPAGEGROUP:
      // The record is the bare code here, with no struct around it and no terminator, so the width
      // has to be written out: four characters for these two types, three for the next.
      o << FieldText(static_cast<const char*>(record), 4);
      break;
    case FU_DELCODE3:
      o << FieldText(static_cast<const char*>(record), 3);
      break;
    case FU_STATUSALL: {
      const auto& r = *static_cast<const tagQZIStatusAll*>(record);
      o << FieldText(r.groupCode) << ' ' << r.state;
      break;
    }
    case FU_STATUSCODE:
    case FU_STATUSCODE3:
    case FU_STATUSFLAG: {
      const auto& r = *static_cast<const tagQZIStatusItem*>(record);
      o << FieldText(r.groupCode) << '|' << FieldText(r.itemCode) << ' ' << r.state1 << ' ' << r.state2;
      break;
    }
    case FU_SERVERTIME:
      // The pointer leads straight to a 32-bit time, not to a struct.
      o << *static_cast<const std::int32_t*>(record);
      break;
    case FU_AREATEXT_A:
    case FU_AREATEXT_B:
    case FU_AREATEXT_C: {
      const auto& r = *static_cast<const tagQZIAreaText*>(record);
      // Copies by the length field and not up to a terminator, so 0 bytes inside the data are kept
      // as they are.
      o << r.length << '|' << std::string(reinterpret_cast<const char*>(r.data), static_cast<std::size_t>(r.length));
      break;
    }
    case FU_BLANKPAGES: {
      const auto& r = *static_cast<const tagQZIBlankPages*>(record);
      o << r.mode << ' ' << FieldText(r.code);
      break;
    }
    case FU_CODETEXT: {
      const auto& r = *static_cast<const tagQZICodeText*>(record);
      o << FieldText(r.code) << ' ' << r.number << ' ' << FieldText(r.text);
      break;
    }
    case FU_QUOTESNAPSHOT: {
      const auto& r = *static_cast<const tagQZISnapshot*>(record);
      o << FieldText(r.code) << " t=" << r.time;
      std::int32_t values[18];
      // Takes 18 consecutive 32-bit values starting at the member last. This rests on those
      // members standing together, without gaps, in the order the tests expect; moving one in the
      // struct changes the output without a compile error.
      std::memcpy(values, reinterpret_cast<const char*>(&r) + offsetof(tagQZISnapshot, last), sizeof values);
      // The bar goes in front of the eleventh value, splitting the line into ten values and eight.
      for (int i = 0; i < 18; ++i) o << (i == 10 ? " |" : "") << ' ' << values[i];
      o << " | " << r.volumeSum << ' ' << r.turnoverSum << ' ' << r.nominal;
      break;
    }
    case FU_TICKHISTORY: {
      const auto& r = *static_cast<const tagQZITickBlock*>(record);
      o << FieldText(r.code) << ' ' << r.total << ' ' << r.start << ' ' << r.count;
      for (int i = 0; i < r.count; ++i) {
        const Stru_TickRec& t = r.ticks[i];
        // The cast prints direction as a number even if its type is a character type.
        o << " [" << t.time << ' ' << t.price << ' ' << t.volume << ' ' << int(t.direction) << ']';
      }
      break;
    }
    default:
      // An unknown type still leaves a line, such as "99 ?", so an unexpected record shows up in a
      // comparison.
      o << "?";
  }
  return o.str();
}

// Must outlive its registration as the user pointer, because the callback writes into it through
// that pointer.
class RecordLog {
 public:
  // Static so that it can be passed as a plain function pointer; the object comes back through
  // user. The record is turned into text before returning, so no pointer to it is kept.
  static int Callback(int type, void* record, void* user) {
    static_cast<RecordLog*>(user)->m_lines.push_back(Describe(type, record));
    return 0;
  }
  // Gives a reference to the live list: later records and Clear change what the caller sees, so
  // copy it to keep a snapshot.
  const std::vector<std::string>& Lines() const { return m_lines; }
  void Clear() { m_lines.clear(); }

 private:
  std::vector<std::string> m_lines;
};

}  // namespace corlette::testing
