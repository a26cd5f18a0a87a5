// An archive on an item stream.
#include "platform/archive.h"

#include "platform/object.h"
#include "probe.h"

namespace {

class Note : public platform::CObject {
  QZ_DECLARE_SERIAL(Note)
 public:
  void Serialize(platform::Archive& ar) override {
    if (ar.IsStoring()) {
      ar << m_id << std::string_view(m_text);
    } else {
      // Must read in the order of the store branch: the id, then the text.
      ar >> m_id >> m_text;
    }
  }
  std::int32_t m_id = 0;
  std::string m_text;
};
QZ_IMPLEMENT_SERIAL(Note, platform::CObject, 1)

using ItemArchive = ContainerTest;

TEST_F(ItemArchive, ObjectsGoThroughAnItemStream) {
  {
    CQZDFFile file;
    ASSERT_TRUE(file.Create(Path().c_str(), FALSE));
    CQZDFStream stream;
    ASSERT_TRUE(file.AddItem("Page", &stream, 0));
    Note note;
    note.m_id = 42;
    note.m_text = std::string(3000, 'p');  // grows the item past its first granule
    platform::Archive ar(stream, platform::Archive::store);
    ar.WriteObject(&note);
    // A number after the object that the load never asks for. The loading archive may have read it
    // ahead into its buffer, so its closing has to leave the stream in front of these 4 bytes.
    ar << std::int32_t{7};
    // Closed while stream and file are still open, so buffered bytes reach the item before the
    // container closes.
    ar.Close();
  }
  CQZDFFile file;
  ASSERT_TRUE(file.Open(Path().c_str(), 0, TRUE, FALSE));
  CQZDFStream stream;
  ASSERT_TRUE(file.FindItem("Page", &stream));
  std::int64_t stored = stream.GetLength();
  {
    platform::Archive ar(stream, platform::Archive::load);
    std::unique_ptr<Note> note = ar.ReadObject<Note>();
    ASSERT_TRUE(note);
    EXPECT_EQ(note->m_id, 42);
    EXPECT_EQ(note->m_text, std::string(3000, 'p'));
  }
  // Closing the loading archive left the stream just past the object.
  EXPECT_EQ(stream.GetPosition(), stored - 4);
}

}  // namespace
