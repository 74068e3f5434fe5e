// A plain object of one interface: it answers IUnknown and that interface with itself (adding a
// reference), anything else with E_NOINTERFACE and no object, and deletes itself at its last release.
#pragma once

#include "storage/com.h"

template <class Interface, const IID& kInterfaceId>
class CountedObject : public Interface {
 public:
  CountedObject(const CountedObject&) = delete;
  CountedObject& operator=(const CountedObject&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, kInterfaceId)) return E_NOINTERFACE;
    AddRef();
    *object = static_cast<Interface*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return ++m_count; }
  ULONG Release() override {
    const ULONG left = --m_count;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // The count the creator holds (some kinds hand their first reference out separately).
  explicit CountedObject(ULONG count = 1) : m_count(count) {}
  virtual ~CountedObject() = default;

 private:
  ULONG m_count;
};
