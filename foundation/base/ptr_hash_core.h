#pragma once

// What both pointer hash tables share: buckets of singly linked chains, an
// insertion-order list, and a free list fed by blocks of nodes. A node type
// has `chainNext`, `orderNext` and `value`; KeyOf gives a node's key bytes.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace bedrin::detail {

// h = h * 33 + the byte as a signed char, wrapping at 32 bits; the bucket is
// the magnitude of h as a signed number (the most negative counts as 2^31)
// modulo the bucket count.
inline int HashBucket(const void* key, int keyLength, int bucketCount) {
  auto* bytes = static_cast<const signed char*>(key);
  std::uint32_t h = 0;
  for (int i = 0; i < keyLength; ++i) h = h * 33u + static_cast<std::uint32_t>(static_cast<std::int32_t>(bytes[i]));
  std::uint32_t magnitude = static_cast<std::int32_t>(h) < 0 ? 0u - h : h;
  return static_cast<int>(magnitude % static_cast<std::uint32_t>(bucketCount));
}

template <class Node, class KeyOf>
class PtrHashCore {
 public:
  PtrHashCore(int keyLength, int bucketCount, int blockSize, KeyOf keyOf)
      : m_keyLength(keyLength),
        m_blockSize(std::max(blockSize, 2)),
        m_keyOf(keyOf),
        m_buckets(static_cast<std::size_t>(std::clamp(bucketCount, 1, 1001)), nullptr) {
    assert(bucketCount >= 1 && blockSize >= 2);
  }

  int Hashing(const void* key) const {
    return HashBucket(key, m_keyLength, static_cast<int>(m_buckets.size()));
  }

  Node* Find(const void* key) const {
    for (Node* node = m_buckets[static_cast<std::size_t>(Hashing(key))]; node != nullptr; node = node->chainNext) {
      if (std::memcmp(m_keyOf(node), key, static_cast<std::size_t>(m_keyLength)) == 0) return node;
    }
    return nullptr;
  }

  // Adds an entry whose node `fill` completes; false for an equal key.
  // Throws bad_alloc with the table unchanged.
  template <class Fill>
  bool Add(const void* key, void* value, Fill fill) {
    if (Find(key) != nullptr) return false;
    Node* node = TakeNode();
    node->value = value;
    fill(node);
    Node*& head = m_buckets[static_cast<std::size_t>(Hashing(key))];
    node->chainNext = head;
    head = node;
    node->orderNext = nullptr;
    if (m_last != nullptr) {
      m_last->orderNext = node;
    } else {
      m_first = node;
    }
    m_last = node;
    ++m_count;
    return true;
  }

  bool Remove(const void* key) {
    Node** link = &m_buckets[static_cast<std::size_t>(Hashing(key))];
    while (*link != nullptr && std::memcmp(m_keyOf(*link), key, static_cast<std::size_t>(m_keyLength)) != 0) {
      link = &(*link)->chainNext;
    }
    Node* node = *link;
    if (node == nullptr) return false;
    *link = node->chainNext;

    Node* previous = nullptr;
    for (Node* n = m_first; n != node; n = n->orderNext) previous = n;
    (previous != nullptr ? previous->orderNext : m_first) = node->orderNext;
    if (m_last == node) m_last = previous;
    if (m_cursor == node) m_cursor = nullptr;
    Release(node);
    --m_count;
    return true;
  }

  void RemoveAll() {
    for (Node* node = m_first; node != nullptr;) {
      Node* next = node->orderNext;
      Release(node);
      node = next;
    }
    std::fill(m_buckets.begin(), m_buckets.end(), nullptr);
    m_first = m_last = m_cursor = nullptr;
    m_count = 0;
  }

  bool First(void*& value) {
    m_cursor = m_first;
    return Current(value);
  }

  bool Next(void*& value) {
    if (m_cursor == nullptr) return false;
    m_cursor = m_cursor->orderNext;
    return Current(value);
  }

  int Count() const { return m_count; }
  int KeyLength() const { return m_keyLength; }
  int BlockCount() const { return static_cast<int>(m_blocks.size()); }

 private:
  bool Current(void*& value) const {
    if (m_cursor == nullptr) return false;
    value = m_cursor->value;
    return true;
  }

  Node* TakeNode() {
    if (m_free == nullptr) {
      m_blocks.reserve(m_blocks.size() + 1);
      auto block = std::make_unique<Node[]>(static_cast<std::size_t>(m_blockSize));
      // The first node serves the caller; the rest join the free list in array order.
      for (int i = 1; i < m_blockSize; ++i) block[i].orderNext = i + 1 < m_blockSize ? &block[i + 1] : nullptr;
      m_free = &block[1];
      Node* node = &block[0];
      m_blocks.push_back(std::move(block));
      return node;
    }
    Node* node = m_free;
    m_free = node->orderNext;
    return node;
  }

  void Release(Node* node) {
    node->chainNext = nullptr;
    node->value = nullptr;
    node->orderNext = m_free;
    m_free = node;
  }

  int m_keyLength;
  int m_blockSize;
  KeyOf m_keyOf;
  std::vector<Node*> m_buckets;
  Node* m_first = nullptr;
  Node* m_last = nullptr;
  Node* m_free = nullptr;
  Node* m_cursor = nullptr;
  int m_count = 0;
  std::vector<std::unique_ptr<Node[]>> m_blocks;
};

}  // namespace bedrin::detail
