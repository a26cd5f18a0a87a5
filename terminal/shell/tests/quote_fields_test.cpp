#include "qelshellcore/quote_fields.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "qelres/strings.h"

namespace {

using namespace qel;
using platform::Language;

// The class library archive's count form and raw bytes, enough for the arrays.
class ByteArchive {
 public:
  explicit ByteArchive(bool storing) : m_storing(storing) {}
  ByteArchive(std::vector<std::uint8_t> bytes) : m_storing(false), m_bytes(std::move(bytes)) {}

  bool IsStoring() const { return m_storing; }
  void Write(const void* data, std::size_t n) {
    auto* p = static_cast<const std::uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + n);
  }
  std::size_t Read(void* data, std::size_t n) {
    std::size_t available = std::min(n, m_bytes.size() - m_read);
    std::memcpy(data, m_bytes.data() + m_read, available);
    m_read += available;
    return available;
  }
  void WriteCount(std::uint32_t count) {
    if (count < 0xFFFF) {
      std::uint8_t bytes[2] = {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8)};
      Write(bytes, 2);
    } else {
      std::uint8_t bytes[6] = {0xFF, 0xFF, static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
                               static_cast<std::uint8_t>(count >> 16), static_cast<std::uint8_t>(count >> 24)};
      Write(bytes, 6);
    }
  }
  std::uint32_t ReadCount() {
    std::uint8_t bytes[4] = {};
    Read(bytes, 2);
    std::uint32_t count = bytes[0] | bytes[1] << 8;
    if (count != 0xFFFF) return count;
    Read(bytes, 4);
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  }
  const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

 private:
  bool m_storing;
  std::vector<std::uint8_t> m_bytes;
  std::size_t m_read = 0;
};

TEST(QuoteFields, TableInEnglish) {
  platform::SetActiveLanguage(Language::English);
  char buffer[kQuoteFieldTextSize];
  GetQuoteFieldName(3, buffer);
  EXPECT_STREQ(buffer, "Last");
  GetQuoteFieldFormat(3, buffer);
  EXPECT_STREQ(buffer, "X99.9999");
  EXPECT_EQ(GetQuoteFieldType(3), alignRight);
  EXPECT_EQ(GetQuoteFieldType(1), alignLeft);
  for (int id : {-1, 29}) {
    std::strcpy(buffer, "x");
    GetQuoteFieldName(id, buffer);
    EXPECT_STREQ(buffer, "") << id;
    std::strcpy(buffer, "x");
    GetQuoteFieldFormat(id, buffer);
    EXPECT_STREQ(buffer, "") << id;
    EXPECT_EQ(GetQuoteFieldType(id), 0);
  }
  QuoteColumn column{28, 0};
  column.GetName(buffer);
  EXPECT_STREQ(buffer, "Spot");

  // Built once: a later change of language leaves the names.
  platform::SetActiveLanguage(Language::TraditionalChinese);
  GetQuoteFieldName(0, buffer);
  EXPECT_STREQ(buffer, "Time");
  platform::SetActiveLanguage(std::nullopt);
}

TEST(QuoteFields, TablesOfTheThreeLanguages) {
  qelres::RegisterProgramStrings();
  struct Case {
    Language language;
    int id;
    const char* name;
    int alignment;
    const char* format;
  } cases[] = {
      {Language::English, 0, "Time", 2, "99/99 24:99"},
      {Language::English, 1, "Symbol Name", 0, "Symbol Name"},
      {Language::English, 27, "Contrib", 0, "KKKK"},
      {Language::TraditionalChinese, 1, "商品名稱", 0, "商品名稱"},
      {Language::TraditionalChinese, 18, "內盤量", 2, "999999"},
      {Language::SimplifiedChinese, 9, "昨日收盘", 2, "99.9999"},
      {Language::SimplifiedChinese, 28, "现货报价", 2, "X99.9999/99"},
  };
  for (const Case& c : cases) {
    auto table = LoadQuoteFieldTable(platform::ProgramModule(), c.language);
    const QuoteFieldDef& field = table[static_cast<std::size_t>(c.id)];
    EXPECT_STREQ(field.name, c.name);
    EXPECT_EQ(field.alignment, c.alignment);
    EXPECT_STREQ(field.format, c.format);
  }
}

TEST(QuoteFields, ResourceTextWithMissingParts) {
  struct Case {
    const char* text;
    const char* name;
    int alignment;
    const char* format;
  } cases[] = {
      {"Last,2,X99.9999", "Last", 2, "X99.9999"}, {"Last", "Last", 0, ""}, {"Last,1", "Last", 1, ""},
      {"", "", 0, ""},                            {",,", "", 0, ""},      {"a,x,b,c", "a", 0, "b"},
      // Cut to 31 bytes on a character boundary: ten 3-byte characters.
      {"一二三四五六七八九十一", "一二三四五六七八九十", 0, ""},
  };
  for (const Case& c : cases) {
    QuoteFieldDef field = ParseQuoteFieldText(c.text);
    EXPECT_STREQ(field.name, c.name) << c.text;
    EXPECT_EQ(field.alignment, c.alignment) << c.text;
    EXPECT_STREQ(field.format, c.format) << c.text;
  }
}

TEST(QuoteColumns, SetFieldIds) {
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

TEST(QuoteColumns, SerializeDropsFieldIdsOutsideTheTable) {
  ByteArchive archive(std::vector<std::uint8_t>{
      3, 0,                                     // count
      3, 0, 0, 0, 80, 0, 0, 0,                  // Last, 80 px
      114, 0, 0, 0, 0, 0, 0, 0,                 // no such field
      28, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,      // Spot, automatic
  });
  CQuoteColumnArray columns;
  columns.Serialize(archive);
  ASSERT_EQ(columns.GetSize(), 2);
  EXPECT_EQ(columns[0], (QuoteColumn{3, 80}));
  EXPECT_EQ(columns[1], (QuoteColumn{28, -1}));
}

TEST(Alerts, SerializeAsCountAndRawEntries) {
  CAlertEntryArray alerts;
  alerts.Add({{'0', '0', '0', '5'}, 12500, 0});
  alerts.Add({{'H', 'S', 'K', 'I'}, 0, -7});
  alerts.Add({{'2', '3', ' ', ' '}, 0x01020304, 9});
  ByteArchive out(true);
  alerts.Serialize(out);
  const std::vector<std::uint8_t> expected = {
      3, 0,
      '0', '0', '0', '5', 0xD4, 0x30, 0, 0, 0, 0, 0, 0,
      'H', 'S', 'K', 'I', 0, 0, 0, 0, 0xF9, 0xFF, 0xFF, 0xFF,
      '2', '3', ' ', ' ', 4, 3, 2, 1, 9, 0, 0, 0,
  };
  EXPECT_EQ(out.Bytes(), expected);

  CAlertEntryArray read;
  ByteArchive in(out.Bytes());
  read.Serialize(in);
  EXPECT_EQ(read, alerts);
}

TEST(Alerts, ShortInputLeavesTheArray) {
  CAlertEntryArray alerts;
  alerts.Add({{'0', '0', '0', '1'}, 1, 2});
  ByteArchive in(std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, '0', '0'});  // a huge count, 2 bytes
  EXPECT_THROW(alerts.Serialize(in), platform::FileException);
  ASSERT_EQ(alerts.GetSize(), 1);
  EXPECT_EQ(alerts[0].nUpper, 1);
}

}  // namespace
