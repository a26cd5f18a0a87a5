/*
 * Gives objects class records that can be compared by ancestry and looked up by name to create
 * instances. A record with a factory enters itself in a shared registry when constructed and
 * leaves it when destroyed. A record without one stays out of the registry but still serves
 * IsDerivedFrom, which follows the base pointers.
 */
#include "platform/object.h"

#include <map>
#include <mutex>
#include <string>

namespace platform {

namespace {

struct ClassRegistry {
  std::mutex mutex;
  std::map<std::string, const CRuntimeClass*, std::less<>> byName;
};

// Built on first use, so a record constructed during static initialisation finds it ready whatever
// the order of the source files.
ClassRegistry& Registry() {
  static ClassRegistry registry;
  return registry;
}

}  // namespace

CRuntimeClass::CRuntimeClass(const char* className, std::uint32_t schema, Factory factory,
                             const CRuntimeClass* baseClass)
    : m_lpszClassName(className), m_wSchema(schema), m_pfnCreateObject(factory), m_pBaseClass(baseClass) {
  if (m_pfnCreateObject == nullptr) return;
  ClassRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  registry.byName.emplace(m_lpszClassName, this);  // the first library to register a name keeps it
}

CRuntimeClass::~CRuntimeClass() {
  if (m_pfnCreateObject == nullptr) return;
  ClassRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.byName.find(std::string_view(m_lpszClassName));
  // A later record of the same name was never entered, so its end must not remove the first one's
  // entry.
  if (it != registry.byName.end() && it->second == this) registry.byName.erase(it);
}

std::unique_ptr<CObject> CRuntimeClass::CreateObject() const {
  return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* baseClass) const {
  for (const CRuntimeClass* cls = this; cls != nullptr; cls = cls->m_pBaseClass) {
    // Records are compared by address, and a class counts as derived from itself.
    if (cls == baseClass) return true;
  }
  return false;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view className) {
  ClassRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.byName.find(className);
  return it != registry.byName.end() ? it->second : nullptr;
}

const CRuntimeClass CObject::kRuntimeClass{"CObject", kNoSchema, nullptr, nullptr};

CObject::~CObject() = default;

const CRuntimeClass* CObject::GetRuntimeClass() const { return &CObject::kRuntimeClass; }

void CObject::Serialize(Archive&) {}

bool CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

}  // namespace platform
