/*
 * Moves a board page between a user file and memory, and builds the page used when there is none.
 * The page and the box with its sealed password are separate items: WritePage seals first and
 * writes the box before the page, and ReadPage loads the page and then opens its password with the
 * box. KeepUnreadPage copies the raw page bytes to an item of their own without interpreting them.
 * Reading, keeping and writing catch standard exceptions, record them and return FALSE.
 */
#include "qelboardcore/page_file.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include "cormist/da32.h"
#include "fixed_text.h"
#include "folvane/qzdfstream.h"
#include "platform/archive.h"
#include "platform/file_exception.h"
#include "qelboardcore/page_password.h"
#include "qelshellcore/settings.h"

namespace qel {

namespace {

// A box is never larger; anything larger is not one.
constexpr std::uint64_t kMaxBoxBytes = 1024;

// A missing or oversized item gives an empty box, which OpenPassword turns down by its size, so no
// separate error is needed.
std::vector<std::uint8_t> ReadBox(CUserFile& file) {
  CQZDFStream stream;
  if (!file.FindItem(kPageSecretItem, &stream)) return {};
  const std::uint64_t length = static_cast<std::uint64_t>(stream.GetLength());
  if (length > kMaxBoxBytes) return {};
  std::vector<std::uint8_t> box(length);
  // Cut to what was really read, so a short read cannot pass for a full box padded with zeros.
  box.resize(stream.Read(box.data(), box.size()));
  stream.Close();
  return box;
}

void WriteBox(CUserFile& file, const std::vector<std::uint8_t>& box) {
  CQZDFStream stream;
  if (!file.FindItem(kPageSecretItem, &stream) &&
      !file.AddItem(kPageSecretItem, &stream, static_cast<int>(kPasswordBoxSize)))
    throw platform::FileException(platform::FileException::genericException, 0, kPageSecretItem);
  stream.Seek(0, platform::CFile::begin);
  if (!box.empty()) stream.Write(box.data(), box.size());
  // With an empty box this brings the item down to length 0, so removing the password also removes
  // the old sealed one.
  stream.SetLength(static_cast<std::int64_t>(box.size()));
  stream.Close();
}

}  // namespace

// FALSE means either no page item or one that could not be read, and the caller's page is
// unchanged in both cases, as it is assigned only at the end.
BOOL ReadPage(CUserFile& file, CPageData& page) {
  CQZDFStream stream;
  if (!file.FindItem(CUserFile::kItemPage, &stream)) return FALSE;
  try {
    CPageData read;
    {
      // The inner block ends the archive's life before the stream it works on is closed.
      platform::Archive archive(stream, platform::Archive::load, platform::Archive::kDefaultBufferSize);
      // The old version holds the page's fields directly, so they are read into the page as schema
      // 1 rather than through an object.
      if (file.GetFoundVersion() == CUserFile::kOldPageVersion) {
        read.SerializeSchema1(archive);
      } else {
        std::unique_ptr<CPageData> object;
        archive >> object;
        if (!object) throw platform::ArchiveException(platform::ArchiveException::badIndex, "no page");
        read = *object;
      }
      archive.Close();
    }
    stream.Close();
    if (read.PasswordField()[0] == kSealedPasswordMark) {
      std::optional<PasswordKey> key;
      try {
        key = PasswordKey::ForUser();
      } catch (const platform::FileException&) {
        // Without the key the password is lost, not the page: the user is asked again.
      }
      // Without a key the box is passed as empty, so OpenPassword fails on its size before it uses
      // the key and clears the stored field.
      read.OpenPassword(key ? *key : PasswordKey({}), key ? ReadBox(file) : std::vector<std::uint8_t>{});
    }
    page = read;
    return TRUE;
  } catch (const std::exception& e) {
    _da32SetErrException(&e, __FILE__, __LINE__);
    return FALSE;
  }
}

// Copies the page as bytes, so it works even for a page that ReadPage could not interpret. An
// earlier copy is overwritten. FALSE means there was no page item or the copy failed.
BOOL KeepUnreadPage(CUserFile& file) {
  try {
    CQZDFStream page;
    if (!file.FindItem(CUserFile::kItemPage, &page)) return FALSE;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(page.GetLength()));
    bytes.resize(page.Read(bytes.data(), bytes.size()));
    page.Close();
    CQZDFStream kept;
    if (!file.FindItem(kPageUnreadItem, &kept) &&
        !file.AddItem(kPageUnreadItem, &kept, static_cast<int>(std::max<std::size_t>(bytes.size(), 1))))
      throw platform::FileException(platform::FileException::genericException, 0, kPageUnreadItem);
    kept.Seek(0, platform::CFile::begin);
    if (!bytes.empty()) kept.Write(bytes.data(), bytes.size());
    // Cuts off what a longer earlier copy would leave behind the new bytes.
    kept.SetLength(static_cast<std::int64_t>(bytes.size()));
    kept.Close();
    return TRUE;
  } catch (const std::exception& e) {
    _da32SetErrException(&e, __FILE__, __LINE__);
    return FALSE;
  }
}

// The page is not const because sealing changes its password field and flag, which Store then
// requires.
BOOL WritePage(CUserFile& file, CPageData& page) {
  try {
    std::vector<std::uint8_t> box;
    if (page.GetPassword()[0] != '\0')
      box = page.SealPassword(PasswordKey::ForUser());
    else
      page.SealPassword(PasswordKey({}));  // no password: nothing is sealed
    // The box goes before the page. If writing stops in between, the old page meets a box with
    // another nonce, so its password is refused and asked for again instead of being opened
    // wrongly.
    WriteBox(file, box);

    CQZDFStream stream;
    if (!file.FindItem(CUserFile::kItemPage, &stream) &&
        !file.AddItem(CUserFile::kItemPage, &stream, CUserFile::kPageItemSize))
      throw platform::FileException(platform::FileException::genericException, 0, CUserFile::kItemPage);
    platform::Archive archive(stream, platform::Archive::store, platform::Archive::kDefaultBufferSize);
    archive.WriteObject(&page);
    // Closing flushes the archive's buffer. Only then does the stream's position mark the end of
    // the page for the cut below.
    archive.Close();
    // A shorter page must not leave the tail of a longer one behind.
    stream.SetLength(stream.GetPosition());
    stream.Close();
    // Reached only after the page is written and closed, so a failed write does not raise the
    // version.
    file.RaiseUserVersion();
    return TRUE;
  } catch (const std::exception& e) {
    _da32SetErrException(&e, __FILE__, __LINE__);
    return FALSE;
  }
}

// Sizes the layout by screen width: up to 640 gives 400 by 300, 641 to 800 gives 500 by 400, and
// wider gives 600 by 500. At 1024 the single pane becomes {2, 2, 598, 498}.
void InitDefaultPage(CPageData& page, int screenWidth) {
  // Drops any panes the page had, so the pane inserted below is number 0.
  page = CPageData();
  if (screenWidth < 641) {
    page.m_width = 400;
    page.m_height = 300;
  } else if (screenWidth > 800) {
    page.m_width = 600;
    page.m_height = 500;
  } else {
    page.m_width = 500;
    page.m_height = 400;
  }
  auto pane = std::make_unique<CPaneData>();
  pane->m_rect = {2, 2, page.m_width - 2, page.m_height - 2};
  page.InsertPane(-1, std::move(pane));
  page.m_activePane = 0;
  page.m_zoomed = 0;

  ConnectionSettings connection = ReadConnectionSettings();
  page_detail::CopyText(page.m_hostName, connection.hostName.c_str());
  page_detail::CopyText(page.m_hostName2, connection.hostName2.c_str());
  // An id or password the page cannot hold whole is not taken: a cut id is
  // another user's, and the connection then asks for both.
  if (connection.userId.size() < sizeof page.m_userId && connection.password.size() < CPageData::kPasswordSize) {
    page_detail::CopyText(page.m_userId, connection.userId.c_str());
    page.SetPassword(connection.password.c_str());
  }
  // The page has its own copy by now, so the one in the settings structure is wiped on either
  // path.
  WipeSecret(connection.password.data(), connection.password.size());
  page.m_stockType = connection.stockType;
  page.SetDefaultTAParams();
}

}  // namespace qel
