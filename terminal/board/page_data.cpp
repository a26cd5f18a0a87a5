/*
 * Holds one board page, its panes, colours, indicator parameters and connection data, and moves it
 * to and from an archive. Store writes the current layout, while Load accepts schemas 1 to 4 and
 * takes over a page only when all of it has been read and checked. Panes fill slots 0 to
 * m_paneCount - 1 without gaps, which the pane methods keep and rely on. The password exists as
 * clear text, as a stored field and as a sealed flag: SealPassword has to run between a password
 * change and Store, and OpenPassword after Load. The board font is one process-wide value saved
 * with the page.
 */
#include "qelboardcore/page_data.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "fixed_text.h"
#include "qelboardcore/page_password.h"
#include "qelshellcore/color_tables.h"
#include "qelshellcore/settings.h"

namespace qel {

// Store writes this schema number. Raising it also means raising the upper limit in Load, which
// refuses anything above 4.
QZ_IMPLEMENT_SERIAL(CPageData, platform::CObject, 4 | platform::kVersionableSchema)

namespace {

using namespace page_detail;
using platform::ArchiveException;

constexpr int kMinFontPoints = 4;
constexpr int kMaxFontPoints = 72;
// Stored colour sets before schema 4 knew only the first 80 slots.
constexpr int kFirstSlotAfterSchema3 = 80;

QZFontParam MakeDefaultBoardFont() {
  QZFontParam font{};
  CopyText(font.face, kDefaultBoardFace);
  font.points = kDefaultBoardPoints;
  return font;
}

// The face goes out as the whole fixed array, and ReadFont takes back exactly as many bytes, so
// changing the array's size changes the file format.
void WriteFont(platform::Archive& archive, const QZFontParam& font) {
  char face[sizeof font.face];
  CopyText(face, font.face);
  archive.Write(face, sizeof face);
  archive << font.points << font.style;
}

QZFontParam ReadFont(platform::Archive& archive) {
  QZFontParam font{};
  archive.ReadExact(font.face, sizeof font.face);
  // The stored bytes need not contain a terminator, so one is forced before the face is used as
  // text.
  font.face[sizeof font.face - 1] = '\0';
  archive >> font.points >> font.style;
  // Only the size is replaced: 3 or 73 points becomes the default, while 4 and 72 are kept, as are
  // face and style in either case.
  if (font.points < kMinFontPoints || font.points > kMaxFontPoints) font.points = kDefaultBoardPoints;
  return font;
}

// The order and number of values are the format: ReadTAParam has to mirror every line, and nothing
// in the stream marks where a group begins.
void WriteTAParam(platform::Archive& archive, const TAParam& p) {
  for (std::int32_t v : p.priceMa) archive << v;
  for (std::int32_t v : p.volumeMa) archive << v;
  for (std::int32_t v : p.rsi) archive << v;
  archive << p.kd << p.macdShort << p.macdLong << p.macdSignal;
  for (std::int32_t v : p.subChart) archive << v;
}

TAParam ReadTAParam(platform::Archive& archive) {
  TAParam p{};
  for (std::int32_t& v : p.priceMa) archive >> v;
  for (std::int32_t& v : p.volumeMa) archive >> v;
  for (std::int32_t& v : p.rsi) archive >> v;
  archive >> p.kd >> p.macdShort >> p.macdLong >> p.macdSignal;
  for (std::int32_t& v : p.subChart) archive >> v;
  return p;
}

// The settings file names the feed hosts; the page only remembers them.
template <std::size_t N>
void TakeHostFromSettings(char (&field)[N], const char* key) {
  CopyText(field, GetProfileString(settings::kHostSection, key).c_str());
}

bool IsPrintable(std::uint8_t c) { return c >= 0x20 && c < 0x7F; }

// Edges may touch the layout's border: in a 400 by 300 layout {2, 2, 398, 298} and {0, 0, 400,
// 300} pass, while a right edge of 401 does not. Empty rectangles fail too.
bool RectInLayout(const platform::Rect& r, int width, int height) {
  return !r.IsRectEmpty() && r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height;
}

[[noreturn]] void Refuse(const char* what) { throw ArchiveException(ArchiveException::badIndex, what); }

}  // namespace

// Built on first use and returned by reference, so a change made through it is what the next Store
// writes.
QZFontParam& BoardFont() {
  static QZFontParam font = MakeDefaultBoardFont();
  return font;
}

CPageData::CPageData() : m_taParam(DefaultTAParam()) {}

// Starts from a default page, because the assignment looks at this page's own pane slots and needs
// them empty rather than undefined.
CPageData::CPageData(const CPageData& other) : CPageData() { *this = other; }

// Copies deeply: each page owns its pane objects. m_oldSchemaArea is not copied here, and Load
// carries it over itself.
CPageData& CPageData::operator=(const CPageData& other) {
  if (this == &other) return *this;
  m_width = other.m_width;
  m_height = other.m_height;
  m_activePane = other.m_activePane;
  m_zoomed = other.m_zoomed;
  m_stockType = other.m_stockType;
  m_lineSpacing = other.m_lineSpacing;
  std::memcpy(m_hostName, other.m_hostName, sizeof m_hostName);
  std::memcpy(m_hostName2, other.m_hostName2, sizeof m_hostName2);
  std::memcpy(m_userId, other.m_userId, sizeof m_userId);
  std::memcpy(m_password, other.m_password, sizeof m_password);
  m_passwordField = other.m_passwordField;
  m_passwordSealed = other.m_passwordSealed;
  m_colorSet = other.m_colorSet;
  m_taParam = other.m_taParam;
  // Runs over the larger count so that surplus panes are freed: assigning 3 panes to a page of 5
  // resets slots 3 and 4. Where both pages have a pane, the existing object is assigned in place,
  // so pointers obtained from GetPane stay valid.
  const int larger = std::max(m_paneCount, other.m_paneCount);
  for (int i = 0; i < larger; ++i) {
    const CPaneData* source = i < other.m_paneCount ? other.m_panes[i].get() : nullptr;
    if (source == nullptr)
      m_panes[i].reset();
    else if (m_panes[i])
      *m_panes[i] = *source;
    else
      m_panes[i] = std::make_unique<CPaneData>(*source);
  }
  m_paneCount = other.m_paneCount;
  return *this;
}

CPageData::~CPageData() { WipePassword(); }

void CPageData::WipePassword() {
  WipeSecret(m_password, sizeof m_password);
}

void CPageData::Serialize(platform::Archive& archive) {
  if (archive.IsStoring())
    Store(archive);
  else
    Load(archive, archive.GetObjectSchema());
}

// For pages read without ReadObject, where no schema number comes with the object and it has to be
// set by hand before Load asks for it.
void CPageData::SerializeSchema1(platform::Archive& archive) {
  archive.SetObjectSchema(1);
  Serialize(archive);
}

void CPageData::Store(platform::Archive& archive) const {
  // Checked before the first value goes out, so a refused page writes nothing to the archive.
  if (!m_passwordSealed)
    throw ArchiveException(ArchiveException::genericException, "password not sealed before the page is written");
  archive << m_width << m_height << m_activePane << m_paneCount << m_zoomed << m_stockType;
  WriteText(archive, m_hostName);
  WriteText(archive, m_hostName2);
  WriteText(archive, m_userId);
  archive.Write(m_passwordField.data(), m_passwordField.size());
  WriteFont(archive, BoardFont());
  archive << m_lineSpacing;
  archive.WriteObject(&m_colorSet);
  WriteTAParam(archive, m_taParam);
  for (int i = 0; i < m_paneCount; ++i) archive.WriteObject(m_panes[i].get());
}

void CPageData::Load(platform::Archive& archive, std::uint32_t schema) {
  if (schema < 1 || schema > 4) throw ArchiveException(ArchiveException::badSchema, "page schema not readable");
  // Everything is read into a page of its own: a page that fails part-way
  // leaves this one and the board font untouched.
  CPageData in;
  archive >> in.m_width >> in.m_height >> in.m_activePane >> in.m_paneCount >> in.m_zoomed >> in.m_stockType;
  // The count is checked before it serves as the bound of the pane loop, since m_panes has room
  // for kMaxPanes only.
  if (in.m_paneCount < 0 || in.m_paneCount > kMaxPanes) Refuse("pane count out of range");
  if (in.m_width < 1 || in.m_height < 1) Refuse("layout size out of range");
  ReadText(archive, in.m_hostName);
  ReadText(archive, in.m_hostName2);
  // Overrides the names just read. Those reads still have to happen, since they move the archive
  // on to the user id.
  TakeHostFromSettings(in.m_hostName, settings::kHostName);
  TakeHostFromSettings(in.m_hostName2, settings::kHostName2);
  ReadText(archive, in.m_userId);

  std::array<std::uint8_t, kPasswordSize> field{};
  archive.ReadExact(field.data(), field.size());
  // The first byte tells three cases apart: the mark means sealed, 0x20 to 0x7E means clear text,
  // and anything else, such as 0, means no password.
  if (field[0] == kSealedPasswordMark) {
    // Opened with the box stored beside the page.
    in.m_passwordField = field;
  } else if (IsPrintable(field[0])) {
    // A clear value of an older version: taken, and sealed at the next save.
    std::memcpy(in.m_password, field.data(), kPasswordSize - 1);
    // Store throws while this is false, so the clear value cannot be written back as it is.
    in.m_passwordSealed = false;
  }
  WipeSecret(field.data(), field.size());

  // Held in a local until the end, because the font is shared and a later failure must not have
  // changed it.
  const QZFontParam font = ReadFont(archive);
  archive >> in.m_lineSpacing;

  // Schema 1 has 12 and then 24 bytes that are read only to reach the old area behind them.
  // Colours and indicator parameters keep the defaults that the new page was constructed with.
  if (schema == 1) {
    std::int32_t dropped[3];
    std::uint8_t droppedBytes[24];
    archive >> dropped[0] >> dropped[1] >> dropped[2];
    archive.ReadExact(droppedBytes, sizeof droppedBytes);
    archive.ReadExact(in.m_oldSchemaArea, sizeof in.m_oldSchemaArea);
  } else {
    std::unique_ptr<CColorSet> colors;
    archive >> colors;
    if (!colors) Refuse("page without a colour set");
    in.m_colorSet = *colors;
    in.m_taParam = ReadTAParam(archive);
    in.m_taParam.Validate();
  }

  for (int i = 0; i < in.m_paneCount; ++i) {
    std::unique_ptr<CPaneData> pane;
    archive >> pane;
    if (!pane) Refuse("missing pane");
    // Panes come after the layout size in the archive, so each can be checked against it as it
    // arrives.
    if (!RectInLayout(pane->m_rect, in.m_width, in.m_height)) Refuse("pane outside the layout");
    in.m_panes[i] = std::move(pane);
  }

  // Slots 0 to 79 stay as stored and those from 80 on come from scheme 1. Schema 1 needs no such
  // step, having kept the whole default set.
  if (schema == 2 || schema == 3) {
    const ColorSlots& defaults = *ColorScheme(1);
    std::copy(defaults.begin() + kFirstSlotAfterSchema3, defaults.end(),
              in.m_colorSet.m_colors.begin() + kFirstSlotAfterSchema3);
  }
  // A bad index is repaired rather than refused. With no panes at all it becomes 0, which GetPane
  // answers with null.
  if (in.m_activePane < 0 || in.m_activePane >= in.m_paneCount) in.m_activePane = 0;

  *this = in;
  // Needed separately because the assignment above leaves this area out.
  std::memcpy(m_oldSchemaArea, in.m_oldSchemaArea, sizeof m_oldSchemaArea);
  BoardFont() = font;
}

// An index of -1 appends. Otherwise later panes move up from the end: inserting at 1 among 3 panes
// moves slot 2 to 3 and 1 to 2. On FALSE the caller still owns the pane, since it is moved from
// only after the checks.
BOOL CPageData::InsertPane(int index, std::unique_ptr<CPaneData>&& pane) {
  if (!pane || m_paneCount >= kMaxPanes || index < -1 || index > m_paneCount) return FALSE;
  if (index == -1) index = m_paneCount;
  for (int i = m_paneCount; i > index; --i) m_panes[i] = std::move(m_panes[i - 1]);
  m_panes[index] = std::move(pane);
  ++m_paneCount;
  return TRUE;
}

void CPageData::RemovePane(int index) { TakePane(index); }

// Gives the pane to the caller and closes the gap: taking 1 of 4 moves slot 2 to 1 and 3 to 2,
// leaving a count of 3. An active index of 3 would then lie past the end and becomes 0. An index
// out of range returns null and changes nothing.
std::unique_ptr<CPaneData> CPageData::TakePane(int index) {
  if (index < 0 || index >= m_paneCount) return nullptr;
  std::unique_ptr<CPaneData> pane = std::move(m_panes[index]);
  for (int i = index; i + 1 < m_paneCount; ++i) m_panes[i] = std::move(m_panes[i + 1]);
  --m_paneCount;
  m_panes[m_paneCount].reset();
  if (m_activePane >= m_paneCount) m_activePane = 0;
  return pane;
}

CPaneData* CPageData::GetPane(int index) const {
  return index >= 0 && index < m_paneCount ? m_panes[index].get() : nullptr;
}

void CPageData::GetLayout(PageLayout& layout) const {
  layout = PageLayout{};
  layout.width = m_width;
  layout.height = m_height;
  layout.count = m_paneCount;
  // Panes are used without a null check, which holds because InsertPane and Load both refuse a
  // missing pane.
  for (int i = 0; i < m_paneCount; ++i) layout.rects[i] = m_panes[i]->m_rect;
}

// Looks at the clear password, so a sealed one that has not been opened counts as missing. The
// second host name is not required.
BOOL CPageData::IsConnectInfoIncomplete() const {
  return m_hostName[0] == '\0' || m_userId[0] == '\0' || m_password[0] == '\0';
}

// Copies the whole field whatever the text's length, so the buffer must be at least as large as
// m_hostName2.
void CPageData::GetHostName2(char* buffer) const { std::memcpy(buffer, m_hostName2, sizeof m_hostName2); }

void CPageData::SetHostName2(const char* text) { CopyText(m_hostName2, text); }

void CPageData::SetDefaultTAParams() { m_taParam = DefaultTAParam(); }

// Any earlier sealed field is dropped with the old password. An empty password counts as sealed
// already, so Store accepts it without a call to SealPassword.
void CPageData::SetPassword(const char* text) {
  WipePassword();
  CopyText(m_password, text);
  m_passwordField.fill(0);
  m_passwordSealed = m_password[0] == '\0';
}

// Returns the box for the caller to store beside the page. The page itself keeps only the mark and
// the box's leading nonce, which lets OpenPassword tell whether the two belong together. The clear
// password stays in memory, so the page remains usable after a save.
std::vector<std::uint8_t> CPageData::SealPassword(const PasswordKey& key) {
  m_passwordField.fill(0);
  m_passwordSealed = true;
  if (m_password[0] == '\0') return {};  // written as no password
  std::array<std::uint8_t, kPasswordTextSize> clear{};
  std::memcpy(clear.data(), m_password, std::strlen(m_password));
  std::vector<std::uint8_t> box = SealPasswordBox(key, clear);
  WipeSecret(clear.data(), clear.size());
  m_passwordField[0] = kSealedPasswordMark;
  std::memcpy(m_passwordField.data() + 1, box.data(), kPasswordNonceInField);
  return box;
}

// Returns whether a password is available afterwards. Without the mark nothing is opened, and a
// clear password already present counts.
bool CPageData::OpenPassword(const PasswordKey& key, std::span<const std::uint8_t> box) {
  if (m_passwordField[0] != kSealedPasswordMark) return m_password[0] != '\0';
  WipePassword();
  // The size is tested first, so the comparison never reads past a short box. A box from another
  // save carries a different nonce and is turned down here.
  const bool sameSave = box.size() == kPasswordBoxSize &&
                        std::memcmp(box.data(), m_passwordField.data() + 1, kPasswordNonceInField) == 0;
  std::array<std::uint8_t, kPasswordTextSize> clear{};
  bool opened = sameSave && OpenPasswordBox(key, box, clear);
  if (opened) {
    std::memcpy(m_password, clear.data(), clear.size());
    m_password[kPasswordTextSize] = '\0';
  } else {
    // A field that cannot be opened is cleared, so the page goes on as one without a password.
    m_passwordField.fill(0);
  }
  WipeSecret(clear.data(), clear.size());
  return opened && m_password[0] != '\0';
}

platform::Archive& operator>>(platform::Archive& archive, std::unique_ptr<CPageData>& page) {
  page = archive.ReadObject<CPageData>();
  return archive;
}

}  // namespace qel
