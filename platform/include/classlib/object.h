// The root of the class library: CObject and the run-time class records that give every derived
// class its name, size, schema, base and (optionally) a factory for dynamic creation by name.
#pragma once

#include <cstddef>
#include <new>

#include "wintypes.h"

class CArchive;
class CObject;

// Schema of a class that is not serialisable.
constexpr UINT kNoSchema = 0xFFFF;

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  CObject* (*m_pfnCreateObject)();  // null for classes without dynamic creation
  CRuntimeClass* m_pBaseClass;      // null only for CObject
  CRuntimeClass* m_pNextClass;      // registry chain, filled at start-up

  // A new object of this class, or null when the class has no factory.
  // Throws the memory exception when allocation fails.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

  // The registered record with this class name, or null.
  static CRuntimeClass* FromName(LPCSTR lpszClassName);
  // Dynamic creation by class name: null when no such class or it has no factory.
  static CObject* CreateObject(LPCSTR lpszClassName);
};

// Adds a run-time class record to the registry; one static instance per IMPLEMENT_ macro.
struct AFX_CLASSINIT {
  explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
};

class CObject {
 public:
  virtual ~CObject() = default;

  virtual CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* pClass) const;
  BOOL IsSerializable() const;
  // Hook for the archive code; the base stores nothing.
  virtual void Serialize(CArchive& ar);

  // Objects live in the heap manager's default pool; failure throws the memory exception.
  static void* operator new(std::size_t nSize);
  static void* operator new(std::size_t, void* p) noexcept { return p; }
  static void operator delete(void* p) noexcept;
  static void operator delete(void*, void*) noexcept {}

  static CRuntimeClass classCObject;

 protected:
  CObject() = default;
  // Copying is opt-in: a derived class that wants it writes its own copy constructor.
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// NOLINTBEGIN(bugprone-macro-parentheses): the class names stand as declarators and types
#define DECLARE_DYNAMIC(class_name)       \
 public:                                  \
  static CRuntimeClass class##class_name; \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

// Reads an object of the class (or derived from it) from an archive; the archive code defines it.
CObject* AfxReadArchiveObject(CArchive& ar, const CRuntimeClass* pClass);

#define DECLARE_SERIAL(class_name) \
  DECLARE_DYNCREATE(class_name)    \
  friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define VELQ_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, pfnNew)         \
  CRuntimeClass class_name::class##class_name = {                                        \
      #class_name, static_cast<int>(sizeof(class_name)), schema,                         \
      pfnNew,      RUNTIME_CLASS(base_class_name),       nullptr};                       \
  static const AFX_CLASSINIT velqClassInit_##class_name(&class_name::class##class_name); \
  CRuntimeClass* class_name::GetRuntimeClass() const {                                   \
    return RUNTIME_CLASS(class_name);                                                    \
  }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  VELQ_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, kNoSchema, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name) \
  CObject* class_name::CreateObject() {                  \
    return new class_name;                               \
  }                                                      \
  VELQ_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, kNoSchema, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                           \
  CObject* class_name::CreateObject() {                                                  \
    return new class_name;                                                               \
  }                                                                                      \
  [[maybe_unused]] CArchive& operator>>(CArchive& ar, class_name*& pOb) {                \
    pOb = static_cast<class_name*>(AfxReadArchiveObject(ar, RUNTIME_CLASS(class_name))); \
    return ar;                                                                           \
  }                                                                                      \
  VELQ_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)
// NOLINTEND(bugprone-macro-parentheses)
