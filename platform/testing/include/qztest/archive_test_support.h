/*
 * Provides objects and helpers for testing the archive. Store runs a writing function against an
 * archive in memory and returns the bytes, which a test can compare with a sequence built by
 * ByteList. The two serializable classes cover plain values and a tree with both owning and
 * non-owning links.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/archive.h"
#include "platform/memory_file.h"

namespace archive_test {

using Bytes = std::vector<std::uint8_t>;

// Bytes from a list of byte values and texts, for golden archives.
class ByteList {
 public:
  ByteList& operator()(std::initializer_list<int> values) {
    // Each value is cut to its low 8 bits; returning the object lets calls be chained.
    for (int v : values) m_bytes.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  ByteList& operator()(std::string_view text) {
    // Adds the characters alone, with no length and no terminator, so a length prefix must be
    // given as values.
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    return *this;
  }
  const Bytes& bytes() const { return m_bytes; }

 private:
  Bytes m_bytes;
};

inline Bytes Store(const std::function<void(platform::Archive&)>& write, std::size_t bufferSize = 4096) {
  platform::MemoryFile file;
  platform::Archive archive(file, platform::Archive::store, bufferSize);
  write(archive);
  // Closing must come before the bytes are taken, because the archive buffers what is written to
  // it.
  archive.Close();
  return file.Bytes();
}

// A point: two numbers, schema 1.
class CTestPoint : public platform::CObject {
  QZ_DECLARE_SERIAL(CTestPoint)
 public:
  CTestPoint() = default;
  CTestPoint(std::int32_t x, std::int32_t y) : m_x(x), m_y(y) {}
  void Serialize(platform::Archive& ar) override {
    if (ar.IsStoring()) {
      ar << m_x << m_y;
    } else {
      // Reads in the order of writing, as the stream holds nothing to tell the two numbers apart.
      ar >> m_x >> m_y;
    }
  }
  std::int32_t m_x = 0;
  std::int32_t m_y = 0;
};

// A tree node: its name, a reference to its parent, then its children, which
// it owns.
class CTestNode : public platform::CObject {
  QZ_DECLARE_SERIAL(CTestNode)
 public:
  CTestNode() = default;
  explicit CTestNode(std::string name) : m_name(std::move(name)) {}
  CTestNode* Add(std::string name) {
    m_children.push_back(std::make_unique<CTestNode>(std::move(name)));
    m_children.back()->m_parent = this;
    // The pointer stays valid as more children are added, since the vector moves only the
    // unique_ptrs and not the nodes.
    return m_children.back().get();
  }
  void Serialize(platform::Archive& ar) override {
    if (ar.IsStoring()) {
      ar << m_name;
      // A root writes a null parent here. For a child the parent is already being stored, so this
      // link points back up the tree.
      ar.WriteObject(m_parent);
      ar.WriteCount(static_cast<std::uint32_t>(m_children.size()));
      for (const auto& child : m_children) ar.WriteObject(child.get());
    } else {
      ar >> m_name;
      // The parent is read as a plain reference, while the children below are read as owned
      // objects, so each node has a single owner.
      m_parent = ar.ReadObjectRef<CTestNode>();
      // Each child is at least a two-byte tag.
      std::uint32_t count = ar.ReadCount(2);
      for (std::uint32_t i = 0; i < count; ++i) m_children.push_back(ar.ReadObject<CTestNode>());
    }
  }
  std::string m_name;
  CTestNode* m_parent = nullptr;
  std::vector<std::unique_ptr<CTestNode>> m_children;
};

}  // namespace archive_test
