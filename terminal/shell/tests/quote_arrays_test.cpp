/*
 * Fixes the stored form of the column, alert and symbol code arrays, and how they treat bad or
 * missing input. Store and Load run an array's Serialize over a memory file, so literal bytes can
 * be compared in both directions; a change of layout that reader and writer shared would pass a
 * round trip but fails here. The remaining tests cover filtering, truncation, filling and copying.
 */
#include "qelshellcore/quote_arrays.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/archive.h"
#include "platform/archive_exception.h"
#include "platform/memory_file.h"

namespace {

using namespace qel;
using Bytes = std::vector<std::uint8_t>;

// The bytes are taken only after the archive is closed, when writing is complete.
Bytes Store(platform::CObject& array) {
  platform::MemoryFile file;
  platform::Archive archive(file, platform::Archive::store);
  array.Serialize(archive);
  archive.Close();
  return file.Bytes();
}

// Nothing may be left over, which shows that the reader consumed exactly what the layout holds.
void Load(platform::CObject& array, const Bytes& bytes) {
  platform::MemoryFile file(bytes);
  platform::Archive archive(file, platform::Archive::load);
  array.Serialize(archive);
  EXPECT_EQ(archive.GetBytesLeft(), 0u);
}

// GetAt writes into the caller's buffer, which needs room for the four characters and a
// terminator. Padding blanks are kept, so "23" comes back as "23  ".
std::vector<std::string> CodesOf(const CSymbolCodeArray& codes) {
  std::vector<std::string> texts;
  char text[CSymbolCodeArray::kCodeLength + 1];
  for (int i = 0; i < codes.GetSize(); ++i) {
    codes.GetAt(i, text);
    texts.emplace_back(text);
  }
  return texts;
}

// A two-byte count comes first, then the elements, low byte first: 8 bytes for a column, 12 for an
// alert, 5 for a code. The bound 12500 is 0x30D4 and is stored as D4 30 00 00; -7 becomes F9 FF FF
// FF.
TEST(QuoteArrays, GoldenBytes) {
  CQuoteColumnArray columns;
  columns.Add({3, 80});
  columns.Add({28, -1});
  const Bytes columnBytes = {
      2, 0,                                  // count
      3, 0, 0, 0, 80, 0, 0, 0,               // Last, 80 px
      28, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,   // Spot, automatic
  };
  EXPECT_EQ(Store(columns), columnBytes);
  CQuoteColumnArray columnsBack;
  Load(columnsBack, columnBytes);
  EXPECT_EQ(columnsBack, columns);

  CAlertEntryArray alerts;
  alerts.Add({{'0', '0', '0', '5'}, 12500, 0});
  alerts.Add({{'H', 'S', 'K', 'I'}, 0, -7});
  alerts.Add({{'2', '3', ' ', ' '}, 0x01020304, 9});
  const Bytes alertBytes = {
      3, 0,
      '0', '0', '0', '5', 0xD4, 0x30, 0, 0, 0, 0, 0, 0,
      'H', 'S', 'K', 'I', 0, 0, 0, 0, 0xF9, 0xFF, 0xFF, 0xFF,
      '2', '3', ' ', ' ', 4, 3, 2, 1, 9, 0, 0, 0,
  };
  EXPECT_EQ(Store(alerts), alertBytes);
  CAlertEntryArray alertsBack;
  Load(alertsBack, alertBytes);
  EXPECT_EQ(alertsBack, alerts);

  CSymbolCodeArray codes;
  // Packed codes are four characters each with no separator, so short ones need their blanks. In
  // the archive each code gains a closing zero byte.
  codes.SetPackedCodes("0005HSKI23  ", 3);
  const Bytes codeBytes = {
      3, 0,
      '0', '0', '0', '5', 0,
      'H', 'S', 'K', 'I', 0,
      '2', '3', ' ', ' ', 0,
  };
  EXPECT_EQ(Store(codes), codeBytes);
  CSymbolCodeArray codesBack;
  Load(codesBack, codeBytes);
  EXPECT_EQ(CodesOf(codesBack), (std::vector<std::string>{"0005", "HSKI", "23  "}));
}

// Unknown elements are still read in full before they are dropped, otherwise Load would report
// bytes left over. Of three stored columns one remains.
TEST(QuoteArrays, ReadingDropsFieldIdsOutsideTheTable) {
  CQuoteColumnArray columns;
  Load(columns, {
                    3, 0,
                    3, 0, 0, 0, 80, 0, 0, 0,
                    114, 0, 0, 0, 0, 0, 0, 0,    // no such field
                    0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,  // -1
                });
  ASSERT_EQ(columns.GetSize(), 1);
  EXPECT_EQ(columns[0], (QuoteColumn{3, 80}));
}

// A failed read must not leave a half-filled array. The second case holds one complete alert
// before it breaks off, so elements cannot be added to the array as they arrive. The last case
// ends inside the count itself.
TEST(QuoteArrays, TruncatedInputLeavesTheArray) {
  const Bytes cases[] = {
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, '0', '0'},              // a huge count over 2 bytes
      {2, 0, '0', '0', '0', '1', 1, 0, 0, 0, 2, 0, 0, 0, '0', '0'},  // the second alert cut short
      {1},
  };
  for (const Bytes& bytes : cases) {
    CAlertEntryArray alerts;
    alerts.Add({{'0', '0', '0', '1'}, 1, 2});
    platform::MemoryFile file(bytes);
    platform::Archive archive(file, platform::Archive::load);
    try {
      alerts.Serialize(archive);
      ADD_FAILURE() << "read " << bytes.size() << " bytes";
    } catch (const platform::ArchiveException& error) {
      EXPECT_EQ(error.m_cause, platform::ArchiveException::endOfFile);
    }
    // Still one element with its old bound, so the exception came before the array was touched.
    ASSERT_EQ(alerts.GetSize(), 1);
    EXPECT_EQ(alerts[0].nUpper, 1);
  }
}

// Each id becomes a column of width 0. The call replaces the contents, and a count of 0 or a null
// pointer leaves the array empty.
TEST(QuoteArrays, SetFieldIds) {
  CQuoteColumnArray columns;
  const int ids[] = {0, 3, 4};
  columns.SetFieldIds(ids, 3);
  ASSERT_EQ(columns.GetSize(), 3);
  EXPECT_EQ(columns[1], (QuoteColumn{3, 0}));
  columns.SetFieldIds(ids, 0);
  EXPECT_TRUE(columns.IsEmpty());
  columns.SetFieldIds(nullptr, 3);
  EXPECT_TRUE(columns.IsEmpty());
  columns.SetSize(2);
  EXPECT_EQ(columns[1], QuoteColumn{});  // grown elements are zero
}

TEST(QuoteArrays, SetPackedCodes) {
  CSymbolCodeArray codes;
  codes.SetPackedCodes("00050001", 2);
  EXPECT_EQ(CodesOf(codes), (std::vector<std::string>{"0005", "0001"}));
  // Made before the source is emptied, to show that a copy holds its own codes. The assignment
  // back is checked the same way.
  const CSymbolCodeArray copy(codes);
  codes.SetPackedCodes("00050001", 0);
  EXPECT_EQ(codes.GetSize(), 0);
  EXPECT_EQ(CodesOf(copy), (std::vector<std::string>{"0005", "0001"}));
  codes = copy;
  EXPECT_EQ(CodesOf(codes), CodesOf(copy));
  codes.SetPackedCodes(nullptr, 2);
  EXPECT_EQ(codes.GetSize(), 0);
  codes.Add("KEY12");  // longer than a code: cut to 4
  EXPECT_EQ(CodesOf(codes), (std::vector<std::string>{"KEY1"}));
}

}  // namespace
