// Handle maps of windows, device contexts and drawing objects.
#include "handlemap.h"

namespace classlib {

HandleMap::~HandleMap() {
  DeleteTemp();
}

CObject* HandleMap::FromHandle(void* h) {
  if (!h) return nullptr;
  if (CObject* p = LookupPermanent(h)) return p;
  if (CObject* p = LookupTemporary(h)) return p;
  CObject* p = m_factory(h);
  try {
    m_temporary[h] = p;
  } catch (...) {
    m_release(p);
    delete p;
    throw;
  }
  return p;
}

CObject* HandleMap::LookupPermanent(void* h) const {
  void* p = nullptr;
  return h && m_permanent.Lookup(h, p) ? static_cast<CObject*>(p) : nullptr;
}

CObject* HandleMap::LookupTemporary(void* h) const {
  void* p = nullptr;
  return h && m_temporary.Lookup(h, p) ? static_cast<CObject*>(p) : nullptr;
}

void HandleMap::SetPermanent(void* h, CObject* p) {
  m_permanent[h] = p;
}

void HandleMap::DeleteTemp() {
  // Taken out first: a wrapper's destructor must not find itself in the map.
  while (!m_temporary.IsEmpty()) {
    POSITION pos = m_temporary.GetStartPosition();
    void* h;
    void* p;
    m_temporary.GetNextAssoc(pos, h, p);
    m_temporary.RemoveKey(h);
    m_release(static_cast<CObject*>(p));
    delete static_cast<CObject*>(p);
  }
}

}  // namespace classlib
