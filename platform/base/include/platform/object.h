#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/export.h"

namespace platform {

class Archive;
class CObject;

// The schema of a class that cannot be stored.
inline constexpr std::uint32_t kNoSchema = 0xFFFF;
// Or-ed into a class's schema: its objects can read every older schema and
// ask the archive which one was stored (Archive::GetObjectSchema).
inline constexpr std::uint32_t kVersionableSchema = 0x80000000u;

// What a class tells about itself at run time: its name, its base, its
// schema and, for classes an archive may create, a factory. Creatable
// classes are found by name while their library is loaded.
class QZ_EXPORT CRuntimeClass {
 public:
  using Factory = std::unique_ptr<CObject> (*)();

  CRuntimeClass(const char* className, std::uint32_t schema, Factory factory, const CRuntimeClass* baseClass);
  ~CRuntimeClass();
  CRuntimeClass(const CRuntimeClass&) = delete;
  CRuntimeClass& operator=(const CRuntimeClass&) = delete;

  // Null when the class has no factory.
  std::unique_ptr<CObject> CreateObject() const;
  bool IsDerivedFrom(const CRuntimeClass* baseClass) const;
  bool IsSerializable() const { return (m_wSchema & ~kVersionableSchema) != kNoSchema; }
  // The schema as stored: without the versionable flag.
  std::uint16_t StoredSchema() const { return static_cast<std::uint16_t>(m_wSchema & ~kVersionableSchema); }

  // The creatable class of that exact name, or null.
  static const CRuntimeClass* FromName(std::string_view className);

  const char* m_lpszClassName;
  std::uint32_t m_wSchema;
  Factory m_pfnCreateObject;
  const CRuntimeClass* m_pBaseClass;
};

// The root of objects with run-time class information. Serializable classes
// override Serialize and are created by an archive through their class.
class QZ_EXPORT CObject {
 public:
  static const CRuntimeClass kRuntimeClass;

  virtual ~CObject();
  virtual const CRuntimeClass* GetRuntimeClass() const;
  // Stores or loads the object's fields; the archive says which.
  virtual void Serialize(Archive& archive);

  bool IsKindOf(const CRuntimeClass* cls) const;
  bool IsSerializable() const { return GetRuntimeClass()->IsSerializable(); }

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

}  // namespace platform

// In a class body: run-time class information of its own.
#define QZ_DECLARE_DYNAMIC(cls)                        \
 public:                                               \
  static const ::platform::CRuntimeClass kRuntimeClass; \
  const ::platform::CRuntimeClass* GetRuntimeClass() const override;

// In a class body: run-time class information, and creation by an archive.
#define QZ_DECLARE_SERIAL(cls) \
  QZ_DECLARE_DYNAMIC(cls)      \
  static std::unique_ptr<::platform::CObject> CreateObject();

#define QZ_IMPLEMENT_DYNAMIC(cls, base)                                                                        \
  const ::platform::CRuntimeClass cls::kRuntimeClass{#cls, ::platform::kNoSchema, nullptr, &base::kRuntimeClass}; \
  const ::platform::CRuntimeClass* cls::GetRuntimeClass() const { return &cls::kRuntimeClass; }

// `schema` may carry kVersionableSchema.
#define QZ_IMPLEMENT_SERIAL(cls, base, schema)                                                            \
  std::unique_ptr<::platform::CObject> cls::CreateObject() { return std::make_unique<cls>(); }            \
  const ::platform::CRuntimeClass cls::kRuntimeClass{#cls, (schema), &cls::CreateObject, &base::kRuntimeClass}; \
  const ::platform::CRuntimeClass* cls::GetRuntimeClass() const { return &cls::kRuntimeClass; }
