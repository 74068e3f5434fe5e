// The map from system handles to the class library's wrapper objects: permanent wrappers made by
// their owners, temporary ones made on demand and freed together at idle time.
#pragma once

#include "classlib/map.h"
#include "classlib/object.h"

namespace classlib {

class HandleMap {
 public:
  // Makes a temporary wrapper holding the handle.
  using Factory = CObject* (*)(void* h);
  // Takes the handle out of a temporary wrapper so that deleting it leaves the object alone.
  using Release = void (*)(CObject* p);

  HandleMap(Factory factory, Release release) : m_factory(factory), m_release(release) {}
  ~HandleMap();
  HandleMap(const HandleMap&) = delete;
  HandleMap& operator=(const HandleMap&) = delete;

  // Null for a null handle.
  CObject* FromHandle(void* h);
  CObject* LookupPermanent(void* h) const;
  CObject* LookupTemporary(void* h) const;
  void SetPermanent(void* h, CObject* p);
  void RemovePermanent(void* h) { m_permanent.RemoveKey(h); }
  void DeleteTemp();

 private:
  Factory m_factory;
  Release m_release;
  CMapPtrToPtr m_permanent;
  CMapPtrToPtr m_temporary;
};

}  // namespace classlib
