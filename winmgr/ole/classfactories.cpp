// The three kinds of class factory. Each answers IUnknown and IClassFactory itself; the document and
// view factories' locks keep the program alive as server objects do.
#include "winmgr/ole/classfactories.h"

#include <new>

#include "classlib/except.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "kernel.h"
#include "ole.h"
#include "ole/countedobject.h"
#include "utils/handlelist.h"
#include "winmgr/ole/applicationobject.h"
#include "winmgr/ole/oleserver.h"
#include "winmgr/ole/viewobjects.h"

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

// A new view record of the kind in the document, with its view object listed in the document's
// Layouts (not held there: the container's reference is the one that counts); null when either
// cannot be made.
ViewObject* NewFactoryView(OleDocument* file, WORD kind) {
  DocumentData* document = file->Document();
  HANDLE block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ViewRecord));
  ViewRecord* record = LockViewRecord(block);
  if (!record) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  record->kindFlags = kind;
  record->document = document;
  UnlockViewRecord(block);
  ViewObject* view = CreateViewObject(block, file->Layouts(), file);
  bool listed = false;
  if (view) {
    try {
      file->Layouts()->views.push_back(view);
      listed = true;
      AddToHandleList(document->views, ToListHandle(block));
      return view;
    } catch (CException* e) {
      e->Delete();
    } catch (const std::bad_alloc&) {
    }
  }
  if (listed) file->Layouts()->views.pop_back();
  if (view) view->Release();
  GlobalFree(block);
  return nullptr;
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
    auto* file = static_cast<OleDocument*>(static_cast<AutomationObject*>(made));
    DocumentData* document = file->Document();
    ViewObject* view = document ? NewFactoryView(file, m_kind) : nullptr;
    if (!view) {
      made->Release();
      if (document) FreeDocumentData(document, TRUE);
      return E_OUTOFMEMORY;
    }
    if (outer) view->SetOuterUnknown(outer);
    // The document lives as long as the view: the view keeps the reference the document factory gave.
    view->HoldDocument(made);
    file->SetOuterItem(view);
    const HRESULT asked = view->QueryInterface(iid, object);
    view->Release();
    if (SUCCEEDED(asked)) return S_OK;
    FreeDocumentData(document, TRUE);
    return asked;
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
