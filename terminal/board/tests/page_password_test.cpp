/*
 * Checks how a page's password is sealed, stored and opened again. SealPassword puts a mark and a
 * nonce into the page and returns a box that the caller keeps apart. Stored then writes the page,
 * and after Loaded the password stays empty until OpenPassword gets the same key and the box of
 * the same seal. A clear password from an older page is still read, but must be sealed before the
 * page can be stored. PasswordKey can also keep its key in a file, which later calls read again.
 */
#include "qelboardcore/page_password.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>

#include "page_test_support.h"
#include "platform/file_exception.h"

namespace {

using namespace pagetest;
using qel::CPageData;
using qel::PasswordKey;

// The field follows the class header, six integers, two hosts and the user id: 15 + 24 + 512 + 17
// = 568. It is 17 bytes long.
constexpr std::size_t kFieldAt = 568;

// The same fill byte gives the same key again without a key file, and different bytes give
// different keys.
PasswordKey KeyOf(std::uint8_t fill) {
  std::array<std::uint8_t, PasswordKey::kSize> bytes;
  bytes.fill(fill);
  return PasswordKey(bytes);
}

class PagePassword : public ::testing::Test {
 protected:
  ScratchFolder folder;
};

TEST_F(PagePassword, ASealedPasswordIsAMarkAndTheBoxNonceAndOpensWithItsKey) {
  std::unique_ptr<CPageData> page = GoldenPage();
  page->SetPassword("open sesame");
  const Bytes box = page->SealPassword(KeyOf(7));
  ASSERT_EQ(box.size(), qel::kPasswordBoxSize);
  const Bytes bytes = Stored(*page);
  EXPECT_EQ(bytes[kFieldAt], 0x01);
  // The box starts with the nonce that the page also stores, which ties the two to one seal.
  EXPECT_EQ(std::memcmp(&bytes[kFieldAt + 1], box.data(), 16), 0);
  // Nowhere in the page or its box is the clear text.
  const std::string clear = "open sesame";
  for (const Bytes* b : {&bytes, &box})
    EXPECT_EQ(std::search(b->begin(), b->end(), clear.begin(), clear.end()), b->end());

  std::unique_ptr<CPageData> read = Loaded(bytes);
  ASSERT_TRUE(read);
  EXPECT_STREQ(read->GetPassword(), "");
  EXPECT_TRUE(read->OpenPassword(KeyOf(7), box));
  EXPECT_STREQ(read->GetPassword(), "open sesame");
}

TEST_F(PagePassword, AMissingForeignOrAlteredBoxGivesNoPassword) {
  std::unique_ptr<CPageData> page = GoldenPage();
  page->SetPassword("open sesame");
  const Bytes box = page->SealPassword(KeyOf(7));
  const Bytes bytes = Stored(*page);
  CPageData other;
  other.SetPassword("open sesame");
  // Same key and same password, but sealed with another nonce, so this box does not fit the page
  // under test.
  const Bytes otherSave = other.SealPassword(KeyOf(7));
  Bytes altered = box;
  // One flipped bit in the last byte is enough for the box to be refused.
  altered.back() ^= 1;
  struct Case {
    const char* what;
    PasswordKey key;
    Bytes box;
  };
  const Case cases[] = {
      {"no box", KeyOf(7), {}},
      {"another key", KeyOf(8), box},
      {"another save's box", KeyOf(7), otherSave},
      {"an altered box", KeyOf(7), altered},
      {"a short box", KeyOf(7), Bytes(box.begin(), box.end() - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CPageData> read = Loaded(bytes);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->OpenPassword(c.key, c.box));
    EXPECT_STREQ(read->GetPassword(), "");
    EXPECT_TRUE(read->IsConnectInfoIncomplete());  // the Options open
    // Written again: no password.
    read->SealPassword(c.key);
    // The failed open left the password empty, so sealing turns the mark that was loaded back into
    // 0.
    EXPECT_EQ(Stored(*read)[kFieldAt], 0x00);
  }
}

TEST_F(PagePassword, AnOlderClearValueIsTakenAndSealedAtTheNextSave) {
  Bytes bytes = Fixture("page_two_panes.bin");
  // Eight letters, a NUL, seven letters and the literal's own NUL fill the 17 bytes. The password
  // ends at the first NUL.
  std::memcpy(&bytes[kFieldAt], "oldclear\0garbage", 17);
  std::unique_ptr<CPageData> read = Loaded(bytes);
  ASSERT_TRUE(read);
  EXPECT_STREQ(read->GetPassword(), "oldclear");
  EXPECT_TRUE(read->OpenPassword(KeyOf(1), {}));  // needs no box
  // It is never written in clear: the page refuses until it is sealed.
  EXPECT_THROW(Stored(*read), platform::ArchiveException);
  const Bytes box = read->SealPassword(KeyOf(1));
  const Bytes again = Stored(*read);
  EXPECT_EQ(again[kFieldAt], 0x01);
  std::unique_ptr<CPageData> reread = Loaded(again);
  ASSERT_TRUE(reread->OpenPassword(KeyOf(1), box));
  EXPECT_STREQ(reread->GetPassword(), "oldclear");

  // Sixteen characters without a NUL keep all sixteen.
  std::memset(&bytes[kFieldAt], 'p', 17);
  EXPECT_EQ(std::string(Loaded(bytes)->GetPassword()), std::string(16, 'p'));
  // A first byte that is neither 0, the mark nor printable is no password.
  bytes[kFieldAt] = 0x7F;
  EXPECT_STREQ(Loaded(bytes)->GetPassword(), "");
}

TEST_F(PagePassword, NoPasswordIsWrittenAsZeroWithoutABox) {
  CPageData page;
  page.SetPassword("x");
  page.SetPassword("");
  // An empty password gives an empty box, not a sealed empty text, even when another password was
  // set before.
  EXPECT_TRUE(page.SealPassword(KeyOf(3)).empty());
  const Bytes bytes = Stored(page);
  for (std::size_t i = 0; i < 17; ++i) EXPECT_EQ(bytes[kFieldAt + i], 0) << i;
}

TEST_F(PagePassword, TheKeyFileIsMadeOnceWithMode0600) {
  const std::string keys = folder.Path() + "/config/qel";
  PasswordKey first = PasswordKey::LoadOrCreate(keys);
  const std::string path = keys + "/page.key";
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(info.st_size, 32);
  // Equal bytes from a second call show that it read the file instead of making a new key.
  EXPECT_EQ(std::memcmp(PasswordKey::LoadOrCreate(keys).Bytes(), first.Bytes(), PasswordKey::kSize), 0);

  // What one key sealed, the same key from the file opens.
  std::unique_ptr<CPageData> page = GoldenPage();
  page->SetPassword("abc");
  const Bytes box = page->SealPassword(first);
  std::unique_ptr<CPageData> read = Loaded(Stored(*page));
  EXPECT_TRUE(read->OpenPassword(PasswordKey::LoadOrCreate(keys), box));

  // A key others may read is narrowed; a file that is no key is an error.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  PasswordKey::LoadOrCreate(keys);
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  // Five bytes stand where a key has 32. The call throws and hands out no new key in its place.
  std::ofstream(path, std::ios::trunc) << "short";
  EXPECT_THROW(PasswordKey::LoadOrCreate(keys), platform::FileException);
}

TEST_F(PagePassword, TwoSealsOfOnePasswordDiffer) {
  CPageData page;
  page.SetPassword("same");
  const Bytes a = page.SealPassword(KeyOf(5));
  const Bytes b = page.SealPassword(KeyOf(5));
  // Sealing draws a new nonce each time, so a page must be kept with the box of its latest seal.
  EXPECT_NE(a, b);
}

}  // namespace
