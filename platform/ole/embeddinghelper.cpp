// The embedding helper: an object that answers IUnknown itself and stands for the real object of its
// class, which its factory makes at once or at the first request for another interface.
#include <new>

#include "ole/compobj.h"
#include "storage/com.h"

namespace {

// Postpones or performs the creation of a class's real object behind a small IUnknown of its own.
// OleCreateEmbeddingHelper builds the helper, makes the object at once unless EMBDHLP_DELAYCREATE
// is set, and then asks the helper for the interface wanted. A request for IUnknown yields the
// helper itself; another interface makes the object if needed and comes straight from it.
class EmbeddingHelper final : public IUnknown {
 public:
  EmbeddingHelper(IUnknown* outer, IClassFactory* factory) : m_outer(outer), m_factory(factory) {
    m_factory->AddRef();
  }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown)) {
      AddRef();
      *object = static_cast<IUnknown*>(this);
      return S_OK;
    }
    const HRESULT made = MakeObject();
    if (FAILED(made)) return made;
    return m_object->QueryInterface(iid, object);
  }
  ULONG AddRef() override { return ++m_count; }
  ULONG Release() override {
    if (--m_count > 0) return m_count;
    if (m_object) m_object->Release();
    m_factory->Release();
    delete this;
    return 0;
  }

  HRESULT MakeObject() {
    // The object is made at most once; after a success the factory is not asked again.
    if (m_object) return S_OK;
    return m_factory->CreateInstance(m_outer, IID_IUnknown, reinterpret_cast<void**>(&m_object));
  }

 private:
  ~EmbeddingHelper() = default;

  ULONG m_count = 1;
  // Held without a reference, so the outer object must still be alive when a delayed creation
  // passes it to the factory.
  IUnknown* m_outer;
  IClassFactory* m_factory;
  IUnknown* m_object = nullptr;
};

}  // namespace

HRESULT OleCreateEmbeddingHelper(REFCLSID, IUnknown* outer, DWORD flags, IClassFactory* factory, REFIID iid,
                                 void** object) {
  if (!object) return E_INVALIDARG;
  *object = nullptr;
  if (!factory) return E_INVALIDARG;
  auto* helper = new (std::nothrow) EmbeddingHelper(outer, factory);
  if (!helper) return E_OUTOFMEMORY;
  HRESULT hr = (flags & EMBDHLP_DELAYCREATE) ? S_OK : helper->MakeObject();
  if (SUCCEEDED(hr)) hr = helper->QueryInterface(iid, object);
  // Drops the creation reference. If the caller got the helper's IUnknown, the helper lives on;
  // otherwise it is destroyed here, and the caller's interface keeps its own reference.
  helper->Release();
  return hr;
}
