// The terminal's own exchanges on a real dialog, the symbols from a running
// store in a folder of the test's own, and the link control.

#include "qelshellgui/dialog_data.h"

#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/platform_strings.h"
#include "platform/window_messages.h"
#include "qelres/strings.h"
#include "qelshellgui/static_link.h"
#include "tessary/tessary.h"

namespace {

using platform::CDataExchange;
using platform::RunDataExchange;

// Control ids on the test dialogs. The link test numbers its four controls from kLink upwards, 102
// to 105, so a new id has to stay clear of that run.
constexpr int kEdit = 100;
constexpr int kPicker = 101;
constexpr int kLink = 102;

// Answers 0 to whatever message arrives. DialogSymbols needs it only for the window handle that
// TessaryInitEx1 takes.
class QuietWindow : public platform::MessageWindow {
 public:
  platform::LRESULT WindowProc(platform::UINT, platform::WPARAM, platform::LPARAM) override { return 0; }
};

// Fills a fixed-width field: spaces first, then the text over them. No terminator is written, so
// "0005" occupies a four-character field completely, and text longer than the field is cut at N.
template <std::size_t N>
void Fill(char (&field)[N], const char* text) {
  std::memset(field, ' ', N);
  std::memcpy(field, text, std::min(N, std::strlen(text)));
}

// Owns a dialog with one edit and one date picker. Tests run single exchanges against it through
// Read and Show, and look in m_messages for the prompts raised on the way.
class DialogData : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetActiveLanguage(platform::Language::English);
    qelres::RegisterProgramStrings();
    // Stands in for the message box, so a refused field records its text and gets the default
    // button at once instead of waiting for a user. The lambda captures this, which is why
    // TearDown has to take the handler out again.
    platform::SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned style) {
      m_messages.push_back(text);
      return platform::MessageBoxDefaultButton(style);
    });
    auto* layout = new QVBoxLayout(&m_dialog);
    m_edit = new QLineEdit(&m_dialog);
    platform::SetDlgCtrlID(m_edit, kEdit);
    layout->addWidget(m_edit);
    m_picker = new QDateTimeEdit(&m_dialog);
    m_picker->setDisplayFormat("yyyy-MM-dd HH:mm:ss");
    platform::SetDlgCtrlID(m_picker, kPicker);
    layout->addWidget(m_picker);
    m_dialog.show();
  }
  void TearDown() override {
    platform::SetMessageBoxHandler(nullptr);
    platform::SetActiveLanguage(std::nullopt);
  }

  // Reads the typed text with the exchange; false when it failed.
  template <typename Exchange>
  bool Read(const std::string& text, Exchange exchange) {
    m_edit->setText(QString::fromStdString(text));
    m_messages.clear();
    return RunDataExchange(&m_dialog, TRUE, exchange);
  }
  template <typename Exchange>
  std::string Show(Exchange exchange) {
    EXPECT_TRUE(RunDataExchange(&m_dialog, FALSE, exchange));
    return m_edit->text().toStdString();
  }

  // The dialog is the Qt parent of the edit and the picker and deletes them with itself; the two
  // pointers below do not own anything.
  QDialog m_dialog;
  QLineEdit* m_edit = nullptr;
  QDateTimeEdit* m_picker = nullptr;
  std::vector<std::string> m_messages;
};

TEST_F(DialogData, PricesAreReadDigitForDigitAndShownInThePointLocale) {
  const std::string refused = platform::FormatPrompt(61713);
  // Digits beyond the decimals are cut, not rounded: 12.349 at 2 gives 1234. 1.15 at 2 must give
  // 115, where multiplying the binary double by 100 and truncating would give 114. At 3 decimals
  // 2147483.647 is exactly the largest int, and one more thousandth is refused. At 12 decimals the
  // price is not scaled, so 1.5 reads as 1.
  const struct {
    const char* text;
    int decimals;
    bool ok;
    int price;
  } reads[] = {
      {"1.5", 3, true, 1500},       {"1.5", 12, true, 1},          {"1.15", 2, true, 115},
      {"-0.01", 2, true, -1},       {" 12.349 ", 2, true, 1234},   {"2147483.647", 3, true, 2147483647},
      {"2147483.648", 3, false, 0}, {"", 2, false, 0},             {"abc", 2, false, 0},
      {"inf", 2, false, 0},         {"1,5", 2, false, 0},
  };
  for (const auto& c : reads) {
    // 77 is a marker that no row expects as a result, so a refused read that still wrote to the
    // price would show up.
    int price = 77;
    const bool ok = Read(c.text, [&](CDataExchange* dx) { qel::DDX_Price(dx, kEdit, price, 10, c.decimals); });
    EXPECT_EQ(ok, c.ok) << c.text << " at " << c.decimals;
    EXPECT_EQ(price, c.ok ? c.price : 77) << c.text << " at " << c.decimals << ": a refused text leaves the value";
    EXPECT_EQ(m_messages, c.ok ? std::vector<std::string>{} : std::vector<std::string>{refused}) << c.text;
  }
  // The price base does not enter the conversion.
  int price = 0;
  EXPECT_TRUE(Read("3.25", [&](CDataExchange* dx) { qel::DDX_Price(dx, kEdit, price, 8, 2); }));
  EXPECT_EQ(price, 325);

  // The showing side mirrors the reads: -1 at 2 decimals keeps its sign although the whole part is
  // zero, 0 decimals shows no point, and 7 at 12 decimals is again unscaled, followed by twelve
  // zeros.
  const struct {
    int price;
    int decimals;
    const char* text;
  } shows[] = {{0, 2, "0.00"}, {12345, 3, "12.345"}, {12345, 0, "12345"}, {-1, 2, "-0.01"}, {7, 12, "7.000000000000"}};
  for (const auto& c : shows) {
    int value = c.price;
    EXPECT_EQ(Show([&](CDataExchange* dx) { qel::DDX_Price(dx, kEdit, value, 10, c.decimals); }), c.text);
  }
}

// Unlike prices, doubles accept an exponent, and they round when shown: 1234.5678 at 2 decimals
// becomes 1234.57. Trailing characters, as in 12x, refuse the whole text and leave the variable at
// its old 4.5.
TEST_F(DialogData, DoublesTakeTheWholeFieldAndShowTheirDecimals) {
  double value = 0;
  EXPECT_TRUE(Read("1e3", [&](CDataExchange* dx) { qel::DDX_Double(dx, kEdit, value, 2); }));
  EXPECT_EQ(value, 1000.0);
  value = 4.5;
  EXPECT_FALSE(Read("12x", [&](CDataExchange* dx) { qel::DDX_Double(dx, kEdit, value, 2); }));
  EXPECT_EQ(value, 4.5);
  value = 1234.5678;
  EXPECT_EQ(Show([&](CDataExchange* dx) { qel::DDX_Double(dx, kEdit, value, 2); }), "1234.57");
}

// The quotes 0005, 012A and the letter codes abcd and ABCD in a running store.
class DialogSymbols : public DialogData {
 protected:
  // The base fixture comes first, then the store is opened in the temporary folder, and only then
  // can quotes be added. The space-filled code fields matter because the lookups compare against
  // what is stored here.
  void SetUp() override {
    DialogData::SetUp();
    ASSERT_TRUE(m_folder.isValid());
    ASSERT_TRUE(TessaryInitEx1(m_window.GetSafeHwnd(), m_folder.path().toUtf8().constData(), 1, 0));
    for (const char* code : {"0005", "012A", "abcd", "ABCD"}) {
      tagQZIQuoteSymbol quote{};
      quote.kind = QZI_SYMBOL_QUOTE;
      Fill(quote.code, code);
      Fill(quote.extCode, code);
      Fill(quote.name, "quote");
      Fill(quote.exchange, "HKEX");
      quote.priceBase = 10;
      ASSERT_TRUE(TessaryAddQuoteSymbol(&quote)) << code;
    }
  }
  // The store is closed while its folder and window still exist, since both are members and are
  // destroyed only after TearDown.
  void TearDown() override {
    TessaryFini();
    DialogData::TearDown();
  }
  // The code field has no terminator, so the length of 4 is given explicitly. A null pointer
  // becomes the word null, which lets the case table expect it as text.
  static std::string CodeOf(const tagQZIQuoteSymbol* quote) { return quote ? std::string(quote->code, 4) : "null"; }

  QTemporaryDir m_folder;
  QuietWindow m_window;
};

TEST_F(DialogSymbols, TypedSymbolsArePaddedAndLookedUpAsTyped) {
  const std::string notFound = "Symbol not found";
  // Short codes are filled with zeros on the left after trimming, so 5 finds 0005 and 12A finds
  // 012A. Case counts: 12a finds nothing, while abcd and ABCD are two different quotes. An empty
  // text succeeds with a null symbol only when allowEmpty is set.
  const struct {
    const char* text;
    bool allowEmpty;
    bool ok;
    const char* code;
  } cases[] = {
      {"5", false, true, "0005"},    {" 5 ", false, true, "0005"},   {"12A", false, true, "012A"},
      {"12a", false, false, ""},     {"abcd", false, true, "abcd"},  {"ABCD", false, true, "ABCD"},
      {"", true, true, "null"},      {"", false, false, ""},         {"9999", false, false, ""},
  };
  for (const auto& c : cases) {
    // Any non-null address that is not a quote will do here. Refused cases compare it by address
    // and do not look behind it.
    const tagQZIQuoteSymbol* symbol = reinterpret_cast<const tagQZIQuoteSymbol*>(&m_window);  // untouched on failure
    const tagQZIQuoteSymbol* before = symbol;
    const bool ok =
        Read(c.text, [&](CDataExchange* dx) { qel::DDX_QuoteSymbol(dx, kEdit, symbol, c.allowEmpty); });
    EXPECT_EQ(ok, c.ok) << "'" << c.text << "'";
    if (c.ok)
      EXPECT_EQ(CodeOf(symbol), c.code) << c.text;
    else
      EXPECT_EQ(symbol, before) << c.text;
    EXPECT_EQ(m_messages, c.ok ? std::vector<std::string>{} : std::vector<std::string>{notFound}) << c.text;
  }
  const tagQZIQuoteSymbol* symbol = TessaryGetQuoteSymbol("0005");
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(Show([&](CDataExchange* dx) { qel::DDX_QuoteSymbol(dx, kEdit, symbol, false); }), "0005");
  symbol = nullptr;
  EXPECT_EQ(Show([&](CDataExchange* dx) { qel::DDX_QuoteSymbol(dx, kEdit, symbol, true); }), "");
}

// Runs under the zone for as long as it lives.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    // The old value is copied into a string, because the pointer from getenv may no longer be
    // valid once setenv changes the variable.
    if (const char* old = std::getenv("TZ")) m_old = old;
    setenv("TZ", zone, 1);
    // The C library keeps its own zone data, and tzset makes it read TZ again. The destructor
    // needs the same call after restoring.
    tzset();
  }
  ~TimeZone() {
    if (m_old.empty())
      unsetenv("TZ");
    else
      setenv("TZ", m_old.c_str(), 1);
    tzset();
  }

 private:
  std::string m_old;
};

TEST_F(DialogData, DatesGoThroughTheLocalClockOfTheZone) {
  // One zone has no summer time in July and the other does: 09:30:15 is 01:30:15 UTC in Hong Kong
  // but 08:30:15 UTC in London. A fixed offset would therefore fail in one of them.
  for (const char* zone : {"Asia/Hong_Kong", "Europe/London"}) {
    TimeZone tz(zone);
    // 2026-07-01 09:30:15 local, shown and read back.
    const qel::Time32 summer = static_cast<qel::Time32>(platform::LocalToEpochSeconds(2026, 7, 1, 9, 30, 15));
    qel::Time32 time = summer;
    ASSERT_TRUE(RunDataExchange(&m_dialog, FALSE, [&](CDataExchange* dx) { qel::DDX_DateTime(dx, kPicker, time); }));
    EXPECT_EQ(m_picker->dateTime(), QDateTime(QDate(2026, 7, 1), QTime(9, 30, 15))) << zone;
    // Cleared so that the comparison below can only hold if the exchange really wrote the time
    // back.
    time = 0;
    ASSERT_TRUE(RunDataExchange(&m_dialog, TRUE, [&](CDataExchange* dx) { qel::DDX_DateTime(dx, kPicker, time); }));
    EXPECT_EQ(time, summer) << zone;
  }
  {
    // A time in London's spring gap reads as the system's mktime makes it.
    TimeZone tz("Europe/London");
    m_picker->setDateTimeRange(QDateTime(QDate(1970, 1, 2), QTime(0, 0)), QDateTime(QDate(2100, 1, 1), QTime(0, 0)));
    m_picker->setDateTime(QDateTime(QDate(2026, 3, 29), QTime(1, 30)));
    // London clocks jump from 01:00 to 02:00 on this date, so 01:30 does not exist and Qt may
    // shift it. The expected value is built from what the picker really holds, not from what was
    // set.
    const QDateTime shown = m_picker->dateTime();
    qel::Time32 time = 0;
    ASSERT_TRUE(RunDataExchange(&m_dialog, TRUE, [&](CDataExchange* dx) { qel::DDX_DateTime(dx, kPicker, time); }));
    EXPECT_EQ(time, platform::LocalToEpochSeconds(shown.date().year(), shown.date().month(), shown.date().day(),
                                                  shown.time().hour(), shown.time().minute(), shown.time().second()));
  }
  // Past what a 32-bit time holds: refused with the date prompt, value kept.
  m_picker->setDateTimeRange(QDateTime(QDate(1970, 1, 2), QTime(0, 0)), QDateTime(QDate(2100, 1, 1), QTime(0, 0)));
  m_picker->setDateTime(QDateTime(QDate(2039, 1, 1), QTime(0, 0)));
  qel::Time32 kept = 5;
  m_messages.clear();
  EXPECT_FALSE(RunDataExchange(&m_dialog, TRUE, [&](CDataExchange* dx) { qel::DDX_DateTime(dx, kPicker, kept); }));
  EXPECT_EQ(kept, 5);
  EXPECT_EQ(m_messages, std::vector<std::string>{platform::FormatPrompt(61720)});
}

TEST_F(DialogData, TimeZeroShowsNowAndThePickerHoldsOnlyWhatAThirtyTwoBitTimeHolds) {
  TimeZone tz("Asia/Hong_Kong");
  // Fixes the current time, so that what a zero time shows can be compared to the second.
  platform::TestClock clock(platform::WallClock::time_point(std::chrono::seconds(1'800'000'000)));
  qel::Time32 time = 0;
  ASSERT_TRUE(RunDataExchange(&m_dialog, FALSE, [&](CDataExchange* dx) { qel::DDX_DateTime(dx, kPicker, time); }));
  // 1,800,000,000 is 2027-01-15 08:00:00 UTC, 16:00 in Hong Kong.
  EXPECT_EQ(m_picker->dateTime(), QDateTime(QDate(2027, 1, 15), QTime(16, 0, 0)));
  // The largest 32-bit time, 2147483647, is 03:14:07 UTC on that day, eight hours later on the
  // Hong Kong clock.
  EXPECT_EQ(m_picker->maximumDateTime(), QDateTime(QDate(2038, 1, 19), QTime(11, 14, 7)));
  platform::SystemTime local{};
  // A negative time falls back to the current time just as zero does.
  qel::TimeToSystemTime(-3, &local);
  EXPECT_EQ(local.wYear, 2027);
  EXPECT_EQ(local.wHour, 16);
  EXPECT_EQ(local.wMilliseconds, 0);
}

// Takes the links the link control hands to the desktop.
class UrlCatcher : public QObject {
  Q_OBJECT
 public slots:
  void Open(const QUrl& url) { opened.push_back(url.toString().toStdString()); }

 public:
  std::vector<std::string> opened;
};

TEST(StaticLink, OpensOnlyWebAndMailLinksAndTurnsPurple) {
  UrlCatcher catcher;
  // The file scheme is caught as well, so a file link that slipped through would land in the
  // catcher and be counted instead of reaching the desktop.
  for (const char* scheme : {"http", "https", "mailto", "file"}) QDesktopServices::setUrlHandler(scheme, &catcher, "Open");
  platform::MessageBeepRecorder beeps;
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  const char* texts[] = {"http://www.qel.invalid/", "file:///etc/passwd", "mailto:help@qel.invalid"};
  std::vector<QLabel*> labels;
  for (int i = 0; i < 3; ++i) {
    labels.push_back(new QLabel(texts[i], &dialog));
    platform::SetDlgCtrlID(labels.back(), kLink + i);
    layout->addWidget(labels.back());
  }
  auto* picture = new QLabel(&dialog);
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::green);
  picture->setPixmap(QPixmap::fromImage(image));
  platform::SetDlgCtrlID(picture, kLink + 3);
  layout->addWidget(picture);
  dialog.show();

  // Declared after the dialog, so the link objects are destroyed before the labels they are
  // attached to.
  qel::CStaticLink links[4];
  ASSERT_TRUE(RunDataExchange(&dialog, FALSE, [&](CDataExchange* dx) {
    for (int i = 0; i < 4; ++i) platform::DDX_Control(dx, kLink + i, links[i]);
  }));
  const QColor blue(0, 0, 255), purple(128, 0, 128);
  EXPECT_EQ(labels[0]->palette().color(QPalette::WindowText), blue);
  EXPECT_TRUE(labels[0]->font().underline());
  EXPECT_EQ(labels[0]->cursor().shape(), Qt::PointingHandCursor);

  QTest::mouseClick(labels[0], Qt::LeftButton);
  EXPECT_EQ(catcher.opened, std::vector<std::string>{"http://www.qel.invalid/"});
  EXPECT_TRUE(links[0].IsVisited());
  EXPECT_EQ(labels[0]->palette().color(QPalette::WindowText), purple);
  QTest::mouseClick(labels[0], Qt::LeftButton);
  EXPECT_EQ(labels[0]->palette().color(QPalette::WindowText), purple) << "visited for good";

  // The count of two comes from the two clicks on the first label. The refused link adds nothing
  // to it, beeps once and stays blue and unvisited.
  QTest::mouseClick(labels[1], Qt::LeftButton);
  EXPECT_EQ(catcher.opened.size(), 2u) << "a file link is never handed on";
  EXPECT_EQ(beeps.Beeps(), std::vector<unsigned>{0});
  EXPECT_FALSE(links[1].IsVisited());
  EXPECT_EQ(labels[1]->palette().color(QPalette::WindowText), blue);

  // The label's own text is a mail link, so the https address arriving in the catcher shows which
  // of the two was used.
  links[2].SetLink("https://www.qel.invalid/help");
  QTest::mouseClick(labels[2], Qt::LeftButton);
  EXPECT_EQ(catcher.opened.back(), "https://www.qel.invalid/help") << "a link set beforehand wins over the text";

  EXPECT_FALSE(links[3].IsColoured());
  EXPECT_NE(picture->palette().color(QPalette::WindowText), blue) << "a picture keeps the default colours";
  EXPECT_FALSE(picture->font().underline());

  // Leaves a picture of the dialog for a person to look at; the test does not check it.
  const std::string grab = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/static_link.png";
  dialog.grab().save(QString::fromStdString(grab));
  // The handlers are process-wide and refer to the local catcher, so they are removed before it
  // goes out of scope.
  for (const char* scheme : {"http", "https", "mailto", "file"}) QDesktopServices::unsetUrlHandler(scheme);
}

}  // namespace

#include "dialog_data_test.moc"
