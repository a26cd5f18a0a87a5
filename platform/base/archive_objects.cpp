// Objects in an archive. Each object is preceded by its class: the first time
// as the new-class tag, the schema, the name length and the name; afterwards
// as a reference to the class's number. An object written twice is written
// the second time as its own number. Classes and objects share one numbering
// from 1, in writing order; numbers of 0x7FFF and more take the big form
// (the tag 0x7FFF, then 32 bits).
#include <cstring>
#include <string>

#include "platform/archive.h"

namespace platform {

namespace {

constexpr std::uint16_t kNullTag = 0;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
constexpr std::uint32_t kBigClassTag = 0x80000000u;
constexpr std::uint32_t kMaxMapCount = 0x3FFFFFFE;
// Longest class name a reader accepts, as the class library's name buffer.
constexpr std::uint16_t kMaxClassNameLength = 63;

}  // namespace

void Archive::ThrowBadClass() { throw ArchiveException(ArchiveException::badClass); }

void Archive::CheckMapCount() const {
  if (m_mapCount >= kMaxMapCount) throw ArchiveException(ArchiveException::badIndex, "too many objects");
}

void Archive::WriteClass(const CRuntimeClass* cls) {
  if (auto it = m_storeMap.find(cls); it != m_storeMap.end()) {
    if (it->second < kBigObjectTag) {
      *this << static_cast<std::uint16_t>(kClassTag | it->second);
    } else {
      *this << kBigObjectTag << (kBigClassTag | it->second);
    }
    return;
  }
  std::size_t nameLength = std::strlen(cls->m_lpszClassName);
  if (!cls->IsSerializable() || nameLength > kMaxClassNameLength) ThrowBadClass();
  *this << kNewClassTag << cls->StoredSchema() << static_cast<std::uint16_t>(nameLength);
  Write(cls->m_lpszClassName, nameLength);
  CheckMapCount();
  m_storeMap.emplace(cls, m_mapCount++);
}

void Archive::WriteObject(const CObject* object) {
  CheckOpen(store);
  if (object == nullptr) {
    *this << kNullTag;
    return;
  }
  if (auto it = m_storeMap.find(object); it != m_storeMap.end()) {
    if (it->second < kBigObjectTag) {
      *this << static_cast<std::uint16_t>(it->second);
    } else {
      *this << kBigObjectTag << it->second;
    }
    return;
  }
  WriteClass(object->GetRuntimeClass());
  CheckMapCount();
  m_storeMap.emplace(object, m_mapCount++);
  // Storing reads the object only.
  const_cast<CObject*>(object)->Serialize(*this);
}

const CRuntimeClass* Archive::ReadClass(const CRuntimeClass* requested, std::uint32_t& schema,
                                        std::uint32_t& objectIndex) {
  std::uint16_t tag = 0;
  *this >> tag;
  std::uint32_t wideTag = 0;
  if (tag == kBigObjectTag) {
    *this >> wideTag;
  } else {
    wideTag = (static_cast<std::uint32_t>(tag & kClassTag) << 16) | (tag & ~kClassTag);
  }
  if ((wideTag & kBigClassTag) == 0) {
    objectIndex = wideTag;
    return nullptr;
  }

  const CRuntimeClass* cls = nullptr;
  if (tag == kNewClassTag) {
    std::uint16_t storedSchema = 0;
    std::uint16_t nameLength = 0;
    *this >> storedSchema >> nameLength;
    if (nameLength > kMaxClassNameLength) throw ArchiveException(ArchiveException::badClass, "class name too long");
    char name[kMaxClassNameLength];
    ReadExact(name, nameLength);
    cls = CRuntimeClass::FromName(std::string_view(name, nameLength));
    if (cls == nullptr || !cls->IsSerializable()) {
      throw ArchiveException(ArchiveException::badClass, "unknown class");
    }
    if (storedSchema != cls->StoredSchema() && (cls->m_wSchema & kVersionableSchema) == 0) {
      throw ArchiveException(ArchiveException::badSchema, cls->m_lpszClassName);
    }
    CheckMapCount();
    m_loadArray.push_back({EntryKind::klass, cls, storedSchema, nullptr});
    ++m_mapCount;
    schema = storedSchema;
  } else {
    std::uint32_t classIndex = wideTag & ~kBigClassTag;
    if (classIndex == 0 || classIndex >= m_loadArray.size() || m_loadArray[classIndex].kind != EntryKind::klass) {
      throw ArchiveException(ArchiveException::badIndex, "class tag names no class read so far");
    }
    cls = m_loadArray[classIndex].cls;
    schema = m_loadArray[classIndex].schema;
  }
  if (requested != nullptr && !cls->IsDerivedFrom(requested)) ThrowBadClass();
  return cls;
}

CObject* Archive::ResolveReference(std::uint32_t index, const CRuntimeClass* requested) const {
  if (index == kNullTag) return nullptr;
  if (index >= m_loadArray.size() || m_loadArray[index].kind != EntryKind::object) {
    throw ArchiveException(ArchiveException::badIndex, "reference to no object read so far");
  }
  CObject* object = m_loadArray[index].object;
  if (requested != nullptr && !object->IsKindOf(requested)) ThrowBadClass();
  return object;
}

std::unique_ptr<CObject> Archive::ReadNewObject(const CRuntimeClass* cls, std::uint32_t schema) {
  if (m_depth >= kMaxObjectDepth) throw ArchiveException(ArchiveException::badIndex, "objects nested too deep");
  std::unique_ptr<CObject> object = cls->CreateObject();
  if (object == nullptr) ThrowBadClass();
  CheckMapCount();
  // Numbered before its fields are read, so that they may refer back to it.
  std::size_t index = m_loadArray.size();
  m_loadArray.push_back({EntryKind::object, cls, schema, object.get()});
  ++m_mapCount;

  std::uint32_t outerSchema = m_objectSchema;
  m_objectSchema = schema;
  ++m_depth;
  try {
    object->Serialize(*this);
  } catch (...) {
    // This object and what was read inside it are gone with the exception.
    for (std::size_t i = index; i < m_loadArray.size(); ++i) {
      if (m_loadArray[i].kind == EntryKind::object) m_loadArray[i] = {EntryKind::gone, nullptr, 0, nullptr};
    }
    --m_depth;
    m_objectSchema = outerSchema;
    throw;
  }
  --m_depth;
  m_objectSchema = outerSchema;
  return object;
}

std::unique_ptr<CObject> Archive::ReadObject(const CRuntimeClass* requested) {
  CheckOpen(load);
  std::uint32_t schema = 0;
  std::uint32_t objectIndex = 0;
  const CRuntimeClass* cls = ReadClass(requested, schema, objectIndex);
  if (cls != nullptr) return ReadNewObject(cls, schema);
  if (objectIndex == kNullTag) return nullptr;
  // The object read earlier is not looked at: its owner may have deleted it
  // already, as readers do with objects they copy from.
  throw ArchiveException(ArchiveException::badIndex, "object read earlier cannot be owned again");
}

CObject* Archive::ReadObjectRef(const CRuntimeClass* requested) {
  CheckOpen(load);
  std::uint32_t schema = 0;
  std::uint32_t objectIndex = 0;
  if (ReadClass(requested, schema, objectIndex) != nullptr) {
    throw ArchiveException(ArchiveException::badIndex, "new object where a reference was expected");
  }
  return ResolveReference(objectIndex, requested);
}

}  // namespace platform
