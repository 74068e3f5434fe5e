// The three kinds of class factory. Each answers IUnknown and IClassFactory itself; the document and
// view factories' locks keep the program alive as server objects do.
#include "winmgr/ole/classfactories.h"

#include <new>

#include "classlib/except.h"
#include "datamgr/documents/documentdata.h"
#include "ole.h"
#include "ole/countedobject.h"
#include "winmgr/ole/applicationobject.h"
#include "winmgr/ole/oleserver.h"

namespace {

constexpr DWORD kEmbeddingFlags = EMBDHLP_INPROC_SERVER | EMBDHLP_DELAYCREATE;

// A new untitled document record; null when memory is short, however the parts below report it (an
// OLE caller is answered with a status, never an exception).
DocumentData* NewUntitledDocument() {
  try {
    return NewDocumentData("", 0);
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
}

using Factory = CountedObject<IClassFactory, IID_IClassFactory>;

class ApplicationFactory final : public Factory {
 public:
  ApplicationFactory() : Factory(1) {}
  HRESULT CreateInstance(IUnknown*, REFIID iid, void** object) override {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    if (!ApplicationObject) return E_FAIL;
    return ApplicationObject->QueryInterface(iid, object);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

// LockServer of the document and view factories.
HRESULT LockTheServer(BOOL lock) {
  if (ApplicationObject) CoLockObjectExternal(ApplicationObject, lock, TRUE);
  if (lock) {
    ++ServerLockCount;
  } else {
    --ServerLockCount;
    ++ServerObjectCount;
    ServerObjectReleased();
  }
  return S_OK;
}

class DocumentFactory final : public Factory {
 public:
  explicit DocumentFactory(bool inProcess) : Factory(0), m_inProcess(inProcess) {}
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    if (!ApplicationObject) return E_FAIL;
    if (m_inProcess)
      return OleCreateEmbeddingHelper(CLSID_VelquistDocument, outer, kEmbeddingFlags,
                                      ApplicationObject->pairs[0].factory, iid, object);
    DocumentData* document = NewUntitledDocument();
    if (!document) {
      ++ServerObjectCount;
      ServerObjectReleased();
      return E_OUTOFMEMORY;
    }
    HRESULT hr = E_OUTOFMEMORY;
    if (OleDocument* file = FindOleDocument(document, GetOleDocList(ApplicationObject))) {
      if (outer) file->SetOuterUnknown(outer);
      hr = file->QueryInterface(iid, object);
      if (SUCCEEDED(hr)) return S_OK;
    }
    FreeDocumentData(document, TRUE);
    return hr;
  }
  HRESULT LockServer(BOOL lock) override { return LockTheServer(lock); }

 private:
  bool m_inProcess;
};

class ViewFactory final : public Factory {
 public:
  ViewFactory(WORD kind, bool inProcess) : Factory(0), m_kind(kind), m_inProcess(inProcess) {}
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    if (!ApplicationObject) return E_FAIL;
    const int index = ServedViewKindIndex(m_kind);
    if (m_inProcess) {
      if (index < 0) return E_FAIL;
      return OleCreateEmbeddingHelper(ServedViewClassId(index), outer, kEmbeddingFlags,
                                      ApplicationObject->pairs[1 + index].factory, iid, object);
    }
    IUnknown* made = nullptr;
    const HRESULT hr = ApplicationObject->pairs[0].factory->CreateInstance(nullptr, IID_IUnknown,
                                                                           reinterpret_cast<void**>(&made));
    if (FAILED(hr)) return hr;
    // The served view objects are not built yet: the document made for the view goes again.
    auto* file = dynamic_cast<OleDocument*>(static_cast<AutomationObject*>(made));
    DocumentData* document = file ? file->Document() : nullptr;
    made->Release();
    if (document) FreeDocumentData(document, TRUE);
    return E_NOTIMPL;
  }
  HRESULT LockServer(BOOL lock) override { return LockTheServer(lock); }

 private:
  WORD m_kind;
  bool m_inProcess;
};

}  // namespace

IClassFactory* NewApplicationFactory() {
  return new (std::nothrow) ApplicationFactory;
}

IClassFactory* NewDocumentFactory(bool inProcess) {
  Factory* made = new (std::nothrow) DocumentFactory(inProcess);
  if (made) made->AddRef();
  return made;
}

IClassFactory* NewViewFactory(WORD viewKind, bool inProcess) {
  Factory* made = new (std::nothrow) ViewFactory(viewKind, inProcess);
  if (made) made->AddRef();
  return made;
}
