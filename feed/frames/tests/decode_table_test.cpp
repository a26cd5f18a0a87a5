// Frames written as the server writes them, through intake and decoding,
// against the records they must give, field by field.

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corlette/frame_manager.h"
#include "corlette/message_decoder.h"
#include "corlettewriter/frame_writer.h"
#include "corlettewriter/message_payloads.h"
#include "record_log.h"

namespace {

using corlette::Frame;
using corlette::FrameWriter;
using corlette::testing::RecordLog;
using Lines = std::vector<std::string>;

// 2024-01-15 09:30 in Hong Kong, a Monday.
constexpr std::int32_t kNow = 1705282200;

// One row of the table. The frames are fed in order to the same decoder, and expected holds all
// lines logged for them together; an empty list means that no frame may produce a record.
struct Case {
  const char* name;
  std::vector<Frame> frames;  // frame form, not rotated
  Lines expected;
  int textMode = 1;
};

class Builder {
 public:
  // All quote frames are for code 0005; between is the text placed after the code and before the
  // quoted values. Prices come out as written at the default scale of 8, while scale 10 multiplies
  // them by 100.
  Frame Quote(char letter, std::string_view between, std::string_view text, int scale = 8) {
    return m_writer.Scrambled(static_cast<std::uint8_t>(letter), corlette::QuotePayload("0005", between, text, 3, scale));
  }
  Frame Text(char letter, std::string_view text) {
    return m_writer.Scrambled(static_cast<std::uint8_t>(letter), corlette::RunLengthText(text));
  }
  // A payload that holds bytes the drawn methods might not carry.
  Frame TextWith(char letter, std::string_view text, int method, int key) {
    return m_writer.Scrambled(static_cast<std::uint8_t>(letter), corlette::RunLengthText(text), method, key);
  }
  // The first two digits are years since 1995, so 29 stands for 2024; the quote texts write the
  // same year as 24.
  Frame ServerTime(std::string_view digits) {
    return m_writer.Scrambled('b', corlette::NibbleText(digits, 7));
  }
  Frame Plain(char letter, std::string_view payload) {
    return m_writer.Plain(static_cast<std::uint8_t>(letter), payload);
  }

 private:
  FrameWriter m_writer{77};
};

// Pads to the 32 bytes of a long name field; a longer name would be cut.
std::string Name32(std::string name) {
  name.resize(32, ' ');
  return name;
}

// A line begins with the record's number, and for field updates goes on with id:value pairs using
// the ids of FieldUpdateId. In "1250-80" the short end borrows the leading digits and gives 1280;
// in "1290-10" that would be 1210, below the start, so it carries to 1310. A slash instead of a
// dash changes the id from 2 to 1. Several cases mix good and refused frames: the refused one adds
// no line and must not disturb its neighbours.
std::vector<Case> Cases() {
  // Times and dates follow their own rules. A time of day must lie near the server's 09:30: 092930
  // passes, but 113000, two hours off, drops the trade, and the record carries the server's time,
  // not the quoted one. A bar for Sunday 20240114 is refused, though the same date is taken as a
  // period date, and 20241332 is skipped without losing the dates before it. In volumes -20
  // becomes 2147483647, while a blank one yields no record.
  Builder b;
  // Eight bytes in all, exactly filling the short name field. In text mode 0 each byte becomes a
  // blank, so the short name is logged empty and the long one starts with nine blanks, eight from
  // here and one from the text itself.
  const std::string big5Name = "\xB6\xD7\xC2\xD7\xB1\xB1\xAA\xD1";  // four characters
  // In the first snapshot 1000 after the time is the base: 250 gives (1000 + 250) * 100 = 125000
  // and -10 gives 99000, but the empty value between two blanks stays 0 and does not become the
  // base. Twenty-one values are needed, so twenty are refused. In a tick block the first tick is
  // absolute and later ones are relative: "1/2-5/200" is one minute on, kind 2, price 1250 - 5 =
  // 1245. The header's second and third numbers may not exceed its first: 90 + 20 is past 100.
  return {
      // trade prices and ranges
      {"range with a dash", {b.Quote('j', "ABCD", "1250-80")}, {"0 0005 t=1705282200 2:1250/1280 s=ABCD"}},
      {"range that carries", {b.Quote('j', "ABCD", "1290-10")}, {"0 0005 t=1705282200 2:1290/1310 s=ABCD"}},
      {"range with a slash", {b.Quote('j', "ABCD", "1250/80")}, {"0 0005 t=1705282200 1:1250/1280 s=ABCD"}},
      {"decimal point", {b.Quote('j', "ABCD", "12.5")}, {"0 0005 t=1705282200 0:125 s=ABCD"}},
      {"two points, a negative price",
       {b.Quote('j', "ABCD", "12.5.3"), b.Quote('j', "ABCD", "-5")}, {}},
      {"prices beyond 32 bits",
       {b.Quote('j', "ABCD", "4294967296"), b.Quote('j', "ABCD", "2147483647-9"), b.Quote('o', "", "99999999999")},
       {}},
      {"time of day within the hour counts, with the server's time",
       {b.Quote('j', "ABCD", "1250 092930"), b.Quote('j', "ABCD", "1250 113000")},
       {"0 0005 t=1705282200 0:1250 s=ABCD"}},
      {"trade with volume", // "k" frames are 16 bytes at least: the server pads with blanks
       {b.Quote('k', "", "1255 3000/  "), b.Quote('k', "", "1255 -20    "), b.Quote('k', "", "1255        ")},
       {"0 0005 t=1705282200 0:1255 18:3000 34:1255", "0 0005 t=1705282200 0:1255 18:2147483647"}},
      {"tagged trade", {b.Quote('.', "TAG1", "1260")}, {"0 0005 t=1705282200 0:1260 g=TAG1"}},
      {"plain trades", {b.Quote('(', "", "0"), b.Quote('(', "", "1260 092900"), b.Quote(')', "", "1260 40-")},
       {"0 0005 t=1705282200 0:1260", "0 0005 t=1705282200 0:1260 18:40 35:1260"}},
      // quoted prices and volumes
      {"bid and ask", {b.Quote('n', "", "1240 1250 100"), b.Quote('n', "", "1240")},
       {"0 0005 t=1705282200 12:1240 15:1250 20:100"}},
      {"day prices", {b.Quote('o', "", "1200 1300 1150 1190"), b.Quote('o', "", "1200 0")},
       {"0 0005 t=1705282200 3:1200 6:1300 7:1150 8:1190"}},
      {"volumes", {b.Quote('t', "", "5000 12"), b.Quote('y', "", "7 8")},
       {"0 0005 t=1705282200 19:5000 26:12", "0 0005 t=1705282200 23:7 20:8"}},
      {"slash sub-kinds",
       {b.Quote('/', "1", "1250-1300"), b.Quote('/', "a", "77"), b.Quote('/', "n", "0"), b.Quote('/', "2", "5")},
       {"0 0005 t=1705282200 34:1250 35:1300", "0 0005 t=1705282200 36:77"}},
      // snapshots
      {"snapshot with base and scale 10",
       {b.Quote('/', "Q",
                "24011509301000 250 -10  20 0 300 -100 100 1 2 5000 100000 0 10 20 -3 7.9 99000 1.5-3 2.25 1", 10)},
       {"27 0005 t=1705282200 125000 99000 0 102000 100000 130000 90000 110000 100100 100200 | 5000 100000 0 10 20 "
        "2147483647 7 99000 | 1500 2.25 1"}},
      {"snapshot with 20 values",
       {b.Quote('/', "Q", "2401150930 1 2 3 4 5 6 7 8 9 10 1 2 3 4 5 6 7 8 1.5 2.5")}, {}},
      {"snapshot price beyond 32 bits",
       {b.Quote('/', "Q", "2401150930 300000000 2 3 4 5 6 7 8 9 10 1 2 3 4 5 6 7 8 1.5 2.5 0", 9)}, {}},
      // tick blocks
      {"tick block",
       {b.Quote('/', "T", "3/0/2 2401150930/11250/100 1/2-5/200"), b.Quote('/', "T", "0/0/0")},
       {"28 0005 3 0 2 [1705282200 1250 100 1] [1705282260 1245 200 2]", "28 0005 0 0 0"}},
      {"tick block past its total", {b.Quote('/', "T", "100/90/20 2401150930/11250/100")}, {}},
      {"tick count beyond the ticks sent", {b.Quote('/', "T", "10/0/5 2401150930/11250/100")}, {}},
      {"running tick price beyond 32 bits", {b.Quote('/', "T", "3/0/2 2401150930/12147483647/1 0/21/1")}, {}},
      // server time
      {"server time, year 1995 + 29", {b.ServerTime("2901150930")}, {"21 1705282200"}},
      {"server time with a bad day", {b.ServerTime("2902300930")}, {}},
      // page rows
      {"page rows", {b.TextWith('h', "@012\x10" "20AAAAAB\x10\xFF" "0x", 1, 5)},
       {"4 FX12 2 0 AAAAAB", "4 FX12 -1 -1 "}},
      {"page row without its text", {b.Text('h', "FX01\x10" "20")}, {}},
      // symbols
      {"item states", {b.Text('d', "GRP10001M 0002T ****Y AB1#N @XYZY 0003Q 0004I")},
       {"17 GRP1|0001 2 2", "17 GRP1|0002 1 1", "16 GRP1 3", "18 GRP1|AB1~ 2 0", "19 GRP1|0004 3 0"}},
      {"codes", {b.Text('e', "XHKEX NABC GPG01 YOLD1 MXYZ HPG02 QZZZZ X12")},
       {"10 HKEX|", "11 ABC|", "12 PG01|", "13 OLD1", "14 XYZ", "15 PG02"}},
      {"named codes", {b.Text('?', "XHKEX" + Name32("Hong Kong Exchanges"))},
       {"10 HKEX|" + Name32("Hong Kong Exchanges")}},
      {"short quote definition", {b.Text('f', "HK  0005HKEXHSBC    0005.HK   J32")},
       {"5 HK  |0005|0005.HK   |HSBC    |HK  0005" + std::string(24, ' ') + "|HKEX 2 10 2 3"}},
      {"long quote definition, text mode 0 blanks Big5",
       {b.Text('>', "HK  0005HKEX" + big5Name + "0005.HK   A49" + big5Name + " HSBC" + std::string(20, ' '))},
       {"5 HK  |0005|0005.HK   |        |" + Name32("         HSBC") + "|HKEX 9 4 1 4"},
       0},
      {"removals", {b.Text('g', "LEAD00050011"), b.Text(',', "LEADPG01"), b.Text('g', "LEAD000")},
       {"6 LEAD|0005", "6 LEAD|0011", "8 LEAD|PG01"}},
      {"page definition",
       {b.Text(';', "HK  PG01GRP1Index   024HPG01.EXT  " + Name32("Hang Seng Index")),
        b.Text(';', "HK  PG01GRP1Index   02xHPG01.EXT  " + Name32("Hang Seng Index"))},
       {"7 HK  |PG01|PG01.EXT  |GRP1|Index   |" + Name32("Hang Seng Index") + " 3 24"}},
      {"extended code", {b.Text('-', "00050005.HK   ")}, {"9 0005|0005.HK   "}},
      {"code text", {b.Text('<', "00053Some code text    "), b.Text('<', "00056Some code text    ")},
       {"26 0005 3 Some code text    "}},
      {"blank pages", {b.Text('=', "XHKEX GPG01 I@012 Q1234")}, {"25 0 HKEX", "25 1 PG01", "25 2 FX12"}},
      // bulletins
      {"bulletins open and close",
       {b.Text('i', "E0005hello"), b.Text('i', "G0005more"), b.Text('i', "I0005bye"), b.Text('i', "G0005late"),
        b.Text('i', "SREF1news")},
       {"3 1 ~~~~|0005|hello", "3 2 ~~~~|0005|more", "3 3 ~~~~|0005|bye", "3 0 REF1|   *|news"}},
      {"second bulletin stream needs double-byte text", {b.Text('i', "D0005second")}, {}, 0},
      // history
      {"bar", {b.Quote('%', "D", "202401121250 1300 1200 1280 5000 6400000")},
       {"1 0005 k2 t=1704988800 1250 1300 1200 1280 5000 6400000"}},
      {"bar on a Sunday, bar closing above its high",
       {b.Quote('%', "D", "202401141250 1300 1200 1280"), b.Quote('%', "D", "202401121250 1200 1100 1280")}, {}},
      {"period dates, a Sunday among them", {b.Quote('&', "D", "20240112 20240114 20241332")},
       {"2 0005 k2 t=1704988800", "2 0005 k2 t=1705161600"}},
      // server texts
      {"area texts", {b.Plain('A', "HPc hello"), b.Plain('C', "x")}, {"22 9|HPc hello", "24 1|x"}},
  };
}

// Wires the parts in a chain: intake takes wire bytes and hands frames to the decoder through
// Hook, and the decoder reports records to the log through Callback. Each test gets a fresh chain.
class Decoding : public ::testing::Test {
 protected:
  void SetUp() override {
    // The frames carry local times, so without a fixed zone the expected seconds would depend on
    // the machine; tzset makes the new value take effect.
    setenv("TZ", "Asia/Hong_Kong", 1);
    tzset();
    m_manager.Start(8192);
    m_manager.SetDecoder(&corlette::MessageDecoder::Hook, &m_decoder);
    m_decoder.SetCallback(&RecordLog::Callback, &m_log);
    // Starts from the state that a received server time would leave, so that quote frames are
    // taken and times of day have something to be compared with.
    m_manager.SetSynchronised(true);
    m_decoder.SetServerTime(kNow);
  }

  Lines Decode(const std::vector<Frame>& frames) {
    m_log.Clear();
    for (const Frame& frame : frames) {
      // An empty frame means that the writer made none; failing here keeps that apart from a
      // decoder that logged nothing.
      EXPECT_FALSE(frame.empty());
      // The table holds frames in frame form, while intake expects them rotated.
      const Frame wire = FrameWriter::ToWire(frame);
      m_manager.ProcessFrame(wire.data(), static_cast<int>(wire.size()));
    }
    return m_log.Lines();
  }

  CFrameManager m_manager;
  corlette::MessageDecoder m_decoder;
  RecordLog m_log;
};

TEST_F(Decoding, EveryFamily) {
  // The decoder is shared by all cases, so what it remembers runs on from one to the next. Within
  // the bulletin case this is the point: "E" opens, "G" continues and "I" closes, and the "G"
  // after that is dropped.
  for (const Case& c : Cases()) {
    m_decoder.SetTextMode(c.textMode);
    EXPECT_EQ(Decode(c.frames), c.expected) << c.name;
    // A payload the decoder refuses is not an intake error. The count is never reset here, so one
    // bad frame also fails the cases after it.
    EXPECT_EQ(m_manager.Statistics().errors, 0u) << c.name;
  }
}

// Written out byte by byte in wire form, not with the writer, so that a
// mistake made the same way in writer and decoder shows here.
TEST_F(Decoding, FramesBuiltByHand) {
  // plain "1": 2401150930, selector "a", key nibbles "@"
  const Frame keyFrame = {0xFF, 0x89, 0x10, 0x91, 0xA1, 0x81, 0x89, 0x89, 0xA9, 0x81, 0xC9, 0x99,
                          0x81, 0x0B, 0x01, 0x01, 0x02, 0x01, 0x02, 0x01, 0x18, 0x7C, 0x3D, 0x00};
  // "j", method 0 key 1: "0005", status "    ", nibble text 1250-80
  const Frame trade = {0xFF, 0x0F, 0x7E, 0x7E, 0x7E, 0x56, 0xFE, 0xFE, 0xFE,
                       0xFE, 0xC0, 0x19, 0xA8, 0x4E, 0xF0, 0x08, 0xE0, 0x00};
  // "h", method 1 key 11: FX01, row 2, column 0, "AAAAAB" run-length packed
  const Frame rows = {0xFF, 0x2C, 0x6A, 0x9A, 0xD9, 0xD1, 0xD8, 0xC9, 0xD9, 0xB8, 0x52, 0x71, 0x4A, 0x59, 0x94, 0x00};
  // plain "4" with the addend of selector "a": "@012", row 1, column 0, "Hello"
  const Frame page = {0xFF, 0xA1, 0x10, 0xD9, 0x59, 0x61, 0x69, 0x58, 0x61, 0x59,
                      0x1A, 0x03, 0x3B, 0x3B, 0x53, 0x18, 0x83, 0x57, 0x00};
  // Takes back what SetUp prepared, so synchronisation and server time must come from the key
  // frame itself.
  m_manager.SetSynchronised(false);
  m_decoder.SetServerTime(0);
  // The order matters: the first frame brings the time and the selector that the later ones rely
  // on. For a trace, take 0x7E in the trade: rotated right by 3 it is 0xCF, and method 0
  // complements that to 0x30, the digit 0; 0x56 becomes 0xCA and then 0x35, the digit 5.
  for (const Frame* frame : {&keyFrame, &trade, &rows, &page}) {
    m_manager.ProcessFrame(frame->data(), static_cast<int>(frame->size()));
  }
  // A page frame logs its rows and then a closing row of -1 -1, hence two lines for each of the
  // last two frames.
  EXPECT_EQ(m_log.Lines(), (Lines{"21 1705282200", "0 0005 t=1705282200 2:1250/1280 s=    ", "4 FX01 2 0 AAAAAB",
                                  "4 FX01 -1 -1 ", "4 FX12 1 0 Hello", "4 FX12 -1 -1 "}));
  EXPECT_EQ(m_manager.Statistics().errors, 0u);
}

TEST_F(Decoding, TimeOfDayNeedsSynchronisation) {
  // "k" itself is not taken before synchronisation; the decoder, handed the
  // frame as intake leaves it, still refuses the time.
  Frame frame = {0xFF, 'k'};
  const corlette::Payload payload = corlette::QuotePayload("0005", "", "1250 10 092930");
  frame.insert(frame.end(), payload.begin(), payload.end());
  // Two blanks fill the places of key and check, which the decoder gets along with the payload,
  // and 0x00 ends the frame.
  frame.insert(frame.end(), {' ', ' ', 0x00});
  bool synchronised = false;
  // Calls the decoder directly, past intake, so that its own refusal is tested.
  m_decoder.Decode('k', frame, synchronised);
  EXPECT_TRUE(m_log.Lines().empty());
  // The same frame again with only the flag changed, so the flag alone must explain the different
  // result.
  synchronised = true;
  m_decoder.Decode('k', frame, synchronised);
  EXPECT_EQ(m_log.Lines(), Lines{"0 0005 t=1705282200 0:1250 18:10"});
}

}  // namespace
