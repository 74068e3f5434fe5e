// The OLE and data advise holders: the sinks a served object tells of its changes.
//
// Each holder keeps a reference to its sinks until they are unadvised or the holder goes. A notice
// walks a copy of the list, since a sink may unadvise while it is told.
#include <algorithm>
#include <new>
#include <vector>

#include "kernel.h"
#include "ole/advise.h"
#include "ole/countedobject.h"
#include "storage.h"

namespace {

// Keeps lists of advise sinks under connection numbers and passes an object's notices on to them.
// Advise adds an entry and takes a reference; Unadvise or the holder's destructor gives it back.
// Sending first copies the entries and takes a further reference on each sink, then calls them one
// by one. The data holder also fetches the data for each sink through Tell, which hands the medium
// to ReleaseStgMedium once the sink returns.
struct OleConnection {
  IAdviseSink* sink;
  DWORD number;
};

class OleAdviseHolder final : public CountedObject<IOleAdviseHolder, IID_IOleAdviseHolder> {
 public:
  HRESULT Advise(IAdviseSink* sink, DWORD* connection) override {
    // Cleared before the checks, so a failed call leaves 0, a number the count does not start
    // with: the first connection gets 1.
    if (connection) *connection = 0;
    if (!sink || !connection) return E_INVALIDARG;
    try {
      m_sinks.push_back(OleConnection{sink, ++m_last});
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    // Taken only once the entry is stored; if push_back throws, there is no reference to give
    // back.
    sink->AddRef();
    *connection = m_last;
    return S_OK;
  }
  HRESULT Unadvise(DWORD connection) override {
    auto it = std::find_if(m_sinks.begin(), m_sinks.end(),
                           [&](const OleConnection& c) { return c.number == connection; });
    if (it == m_sinks.end()) return OLE_E_NOCONNECTION;
    // Copied out because erase invalidates the iterator. The entry goes before the Release, which
    // may destroy the sink and run its code, so that code finds the list already without it.
    IAdviseSink* sink = it->sink;
    m_sinks.erase(it);
    sink->Release();
    return S_OK;
  }
  HRESULT SendOnRename(IMoniker* moniker) override {
    return Tell([&](IAdviseSink* sink) { sink->OnRename(moniker); });
  }
  HRESULT SendOnSave() override {
    return Tell([](IAdviseSink* sink) { sink->OnSave(); });
  }
  HRESULT SendOnClose() override {
    return Tell([](IAdviseSink* sink) { sink->OnClose(); });
  }

 private:
  ~OleAdviseHolder() override {
    for (const OleConnection& c : m_sinks) c.sink->Release();
  }
  template <class Notice>
  HRESULT Tell(Notice notice) {
    std::vector<IAdviseSink*> sinks;
    try {
      for (const OleConnection& c : m_sinks) sinks.push_back(c.sink);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    // All references are taken before the first notice: a sink may unadvise a later one, and the
    // holder's reference might have been the last to keep that one alive.
    for (IAdviseSink* sink : sinks) sink->AddRef();
    for (IAdviseSink* sink : sinks) {
      notice(sink);
      sink->Release();
    }
    return S_OK;
  }

  std::vector<OleConnection> m_sinks;
  DWORD m_last = 0;
};

// The format is held by value, so the caller's FORMATETC need not outlive Advise, though a pointer
// inside it is copied as a pointer only.
struct DataConnection {
  IAdviseSink* sink;
  FORMATETC format;
  DWORD advf;
  DWORD number;
};

class DataAdviseHolder final : public CountedObject<IDataAdviseHolder, IID_IDataAdviseHolder> {
 public:
  HRESULT Advise(IDataObject* data, const FORMATETC* format, DWORD advf, IAdviseSink* sink,
                 DWORD* connection) override {
    if (connection) *connection = 0;
    if (!sink || !format || !connection) return E_INVALIDARG;
    try {
      m_sinks.push_back(DataConnection{sink, *format, advf, ++m_last});
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    sink->AddRef();
    *connection = m_last;
    // A sink that asked to be primed hears of the data at once.
    if ((advf & ADVF_PRIMEFIRST) && data) Tell(data, m_sinks.back());
    return S_OK;
  }
  HRESULT Unadvise(DWORD connection) override {
    auto it = std::find_if(m_sinks.begin(), m_sinks.end(),
                           [&](const DataConnection& c) { return c.number == connection; });
    if (it == m_sinks.end()) return OLE_E_NOCONNECTION;
    IAdviseSink* sink = it->sink;
    m_sinks.erase(it);
    sink->Release();
    return S_OK;
  }
  // With ADVF_DATAONSTOP in the call's flags, only sinks that advised with that flag are told;
  // without it, all are. The unnamed second argument is ignored.
  HRESULT SendOnDataChange(IDataObject* data, DWORD, DWORD advf) override {
    std::vector<DataConnection> told;
    try {
      for (const DataConnection& c : m_sinks)
        if (!(advf & ADVF_DATAONSTOP) || (c.advf & ADVF_DATAONSTOP)) told.push_back(c);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    for (const DataConnection& c : told) c.sink->AddRef();
    for (const DataConnection& c : told) {
      Tell(data, c);
      // Removal goes by number because the list may have changed during the notice. If the sink
      // has already unadvised itself, the number is not found and nothing is released twice. The
      // walk's own reference keeps the sink alive until the line below.
      if (c.advf & ADVF_ONLYONCE) Unadvise(c.number);
      c.sink->Release();
    }
    return S_OK;
  }

 private:
  ~DataAdviseHolder() override {
    for (const DataConnection& c : m_sinks) c.sink->Release();
  }
  // A sink with ADVF_NODATA, a null data object or a failed GetData still gets its notice, with an
  // empty TYMED_NULL medium. The medium is reset after a failure so that nothing half filled in is
  // released. It stays owned here, so a sink must copy what it wants to keep.
  static void Tell(IDataObject* data, const DataConnection& c) {
    STGMEDIUM medium{TYMED_NULL, nullptr, nullptr};
    if (!(c.advf & ADVF_NODATA) && data && FAILED(data->GetData(&c.format, &medium)))
      medium = STGMEDIUM{TYMED_NULL, nullptr, nullptr};
    c.sink->OnDataChange(&c.format, &medium);
    ReleaseStgMedium(&medium);
  }

  std::vector<DataConnection> m_sinks;
  DWORD m_last = 0;
};

}  // namespace

HRESULT CreateOleAdviseHolder(IOleAdviseHolder** holder) {
  // After this check the caller's pointer is written either way: the nothrow new yields null when
  // memory runs out, and that null goes with E_OUTOFMEMORY.
  if (!holder) return E_INVALIDARG;
  *holder = new (std::nothrow) OleAdviseHolder();
  return *holder ? S_OK : E_OUTOFMEMORY;
}

HRESULT CreateDataAdviseHolder(IDataAdviseHolder** holder) {
  if (!holder) return E_INVALIDARG;
  *holder = new (std::nothrow) DataAdviseHolder();
  return *holder ? S_OK : E_OUTOFMEMORY;
}

void ReleaseStgMedium(STGMEDIUM* medium) {
  if (!medium) return;
  // When pUnkForRelease is set, releasing it is all that happens and the handle is left to that
  // owner; otherwise tymed decides how the handle is given up.
  if (medium->pUnkForRelease) {
    medium->pUnkForRelease->Release();
  } else if (medium->handle) {
    switch (medium->tymed) {
      case TYMED_HGLOBAL:
        GlobalFree(static_cast<HGLOBAL>(medium->handle));
        break;
      case TYMED_ISTREAM:
      case TYMED_ISTORAGE:
        static_cast<IUnknown*>(medium->handle)->Release();
        break;
      default:
        break;
    }
  }
  *medium = STGMEDIUM{TYMED_NULL, nullptr, nullptr};
}
