#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/archive_exception.h"
#include "platform/export.h"
#include "platform/file.h"
#include "platform/object.h"

namespace platform {

// A buffered binary archive over a stream, in the class library's format:
// little-endian numbers, counts and string lengths in their short forms, and
// objects preceded by their class. Everything read from the stream is checked
// before it is believed; a malformed or truncated archive throws an
// ArchiveException and never makes the reader allocate what the stream
// cannot hold.
//
// A storing archive must be closed: one destroyed without Close() writes
// nothing more, so an exception unwinding through it leaves no half-written
// tail. A loading archive leaves the stream just past what was consumed when
// it is closed or destroyed.
class QZ_EXPORT Archive {
 public:
  enum Mode : unsigned { store = 0, load = 1 };
  static constexpr std::size_t kDefaultBufferSize = 4096;
  // Objects that hold objects may nest this deep while loading.
  static constexpr int kMaxObjectDepth = 256;

  Archive(CFile& file, Mode mode, std::size_t bufferSize = kDefaultBufferSize);
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  bool IsLoading() const { return m_mode == load; }
  bool IsStoring() const { return m_mode == store; }
  CFile* GetFile() const { return m_file; }

  // Raw bytes. Read returns fewer than asked only at the end of the stream;
  // ReadExact throws endOfFile instead.
  void Write(const void* data, std::size_t count);
  std::size_t Read(void* data, std::size_t count);
  void ReadExact(void* data, std::size_t count);

  // Numbers, little-endian, as wide as their C++ type.
  template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
  Archive& operator<<(T value) {
    auto bits = std::bit_cast<UnsignedOf<T>>(value);
    unsigned char bytes[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    Write(bytes, sizeof(T));
    return *this;
  }
  template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
  Archive& operator>>(T& value) {
    unsigned char bytes[sizeof(T)];
    ReadSmall(bytes, sizeof(T));
    UnsignedOf<T> bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<UnsignedOf<T>>(bytes[i]) << (8 * i);
    value = std::bit_cast<T>(bits);
    return *this;
  }

  // Element counts: 16 bits below 0xFFFF, else 0xFFFF and 32 bits.
  void WriteCount(std::uint32_t count);
  std::uint32_t ReadCount();
  // A count of elements at least `bytesPerElement` bytes each, checked
  // against what the stream still holds.
  std::uint32_t ReadCount(std::uint64_t bytesPerElement);

  // Byte strings: a length (8 bits below 255, else 0xFF and 16 bits below
  // 0xFFFE, else 0xFF 0xFFFF and 32 bits), then the bytes without terminator.
  Archive& operator<<(std::string_view text);
  Archive& operator>>(std::string& text);
  void WriteStringLength(std::uint64_t length);
  std::uint32_t ReadStringLength();

  // Loading: the bytes still to be read, from the buffer and the stream.
  std::uint64_t GetBytesLeft();
  // Throws endOfFile unless `count` elements of `elementSize` bytes remain.
  void EnsureBytesLeft(std::uint64_t count, std::uint64_t elementSize = 1);

  // Writes an object with its class; null writes the null tag, and an object
  // this archive has written already is written as a reference to it.
  void WriteObject(const CObject* object);
  // Reads an object for the caller to own: a new object of `requested` or a
  // class derived from it, or null. A reference to an object read earlier
  // cannot be owned a second time and throws badIndex.
  std::unique_ptr<CObject> ReadObject(const CRuntimeClass* requested);
  template <class T>
  std::unique_ptr<T> ReadObject() {
    std::unique_ptr<CObject> object = ReadObject(&T::kRuntimeClass);
    T* typed = Cast<T>(object.get());
    object.release();
    return std::unique_ptr<T>(typed);
  }
  // Reads a reference to an object read earlier by this archive (or null);
  // the object stays its owner's and must still live. A new object here
  // would have no owner and throws badIndex.
  CObject* ReadObjectRef(const CRuntimeClass* requested);
  template <class T>
  T* ReadObjectRef() {
    return Cast<T>(ReadObjectRef(&T::kRuntimeClass));
  }

  // The stored schema of the object being loaded (0xFFFFFFFF outside one).
  std::uint32_t GetObjectSchema() const { return m_objectSchema; }
  void SetObjectSchema(std::uint32_t schema) { m_objectSchema = schema; }

  // Storing: writes the buffer. Loading: gives the unread buffer back to the
  // stream, which then stands just past what was consumed.
  void Flush();
  // Flush, then detach from the stream.
  void Close();
  // Detach without writing or seeking.
  void Abort();

 private:
  template <class T>
  using UnsignedOf = std::conditional_t<sizeof(T) == 1, std::uint8_t,
                                        std::conditional_t<sizeof(T) == 2, std::uint16_t,
                                                           std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;

  enum class EntryKind : std::uint8_t { nothing, klass, object, gone };
  struct LoadEntry {
    EntryKind kind;
    const CRuntimeClass* cls;
    std::uint32_t schema;
    CObject* object;
  };

  template <class T>
  static T* Cast(CObject* object) {
    if (object == nullptr) return nullptr;
    T* typed = dynamic_cast<T*>(object);
    if (typed == nullptr) ThrowBadClass();
    return typed;
  }
  [[noreturn]] static void ThrowBadClass();

  void CheckOpen(Mode mode) const;
  void ReadSmall(void* data, std::size_t count);
  bool FillBuffer(std::size_t count);
  void CheckMapCount() const;

  void WriteClass(const CRuntimeClass* cls);
  const CRuntimeClass* ReadClass(const CRuntimeClass* requested, std::uint32_t& schema, std::uint32_t& objectIndex);
  CObject* ResolveReference(std::uint32_t index, const CRuntimeClass* requested) const;
  std::unique_ptr<CObject> ReadNewObject(const CRuntimeClass* cls, std::uint32_t schema);

  CFile* m_file;
  Mode m_mode;
  std::vector<std::uint8_t> m_buffer;
  std::size_t m_cur = 0;  // storing: bytes buffered; loading: next unread byte
  std::size_t m_max = 0;  // loading: end of the buffered bytes
  std::uint32_t m_objectSchema = 0xFFFFFFFFu;
  int m_depth = 0;
  // Classes and objects are numbered together from 1; 0 is the null object.
  std::uint32_t m_mapCount = 1;
  std::unordered_map<const void*, std::uint32_t> m_storeMap;
  std::vector<LoadEntry> m_loadArray;
};

}  // namespace platform
