// The served items' common part: interface parts, notifications, monikers and closing.
#include "winmgr/ole/serveritem.h"

#include <cstring>
#include <iterator>
#include <new>

#include "datamgr/documents/documentdata.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "ole.h"
#include "platform/components/velqstui/velqstui.h"
#include "user.h"
#include "winmgr/ole/oledocument.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"

namespace {

// Parts are numbered 0 to 4 in MakeServerInterfaces, so -1 matches none and lets all of them be
// made.
int g_failingPart = -1;

bool PartFails(int index) {
  return g_failingPart == index;
}

}  // namespace

// --- The interface parts ------------------------------------------------------------------------

class PersistStoragePart final : public ItemInterfacePart<IPersistStorage> {
 public:
  using ItemInterfacePart::ItemInterfacePart;
  // The class id comes from the item, so one part class serves documents and other items alike.
  HRESULT GetClassID(CLSID* clsid) override {
    if (!clsid) return E_INVALIDARG;
    *clsid = Owner()->ClassId();
    return S_OK;
  }
  // S_FALSE is itself a success code, so a caller has to compare with S_OK; SUCCEEDED would take
  // an unmodified item for a dirty one.
  HRESULT IsDirty() override { return Owner()->IsModified() ? S_OK : S_FALSE; }
  HRESULT InitNew(IStorage*) override { return E_NOTIMPL; }
  HRESULT Load(IStorage*) override { return E_NOTIMPL; }
  HRESULT Save(IStorage*, BOOL) override { return E_NOTIMPL; }
  HRESULT SaveCompleted(IStorage*) override { return E_NOTIMPL; }
  HRESULT HandsOffStorage() override { return E_NOTIMPL; }
};

class DataObjectPart final : public ItemInterfacePart<BasicDataObject> {
 public:
  using ItemInterfacePart::ItemInterfacePart;
  // The advise holder is made at the first connection and kept in the shared ServerInterfaces,
  // where SendOleNotification finds it. Until then a data change has nobody to tell.
  HRESULT DAdvise(const FORMATETC* format, DWORD advf, IAdviseSink* sink, DWORD* connection) override {
    ServerInterfaces* parts = Owner()->Interfaces();
    if (!parts->dataAdvise && FAILED(CreateDataAdviseHolder(&parts->dataAdvise))) return E_OUTOFMEMORY;
    return parts->dataAdvise->Advise(this, format, advf, sink, connection);
  }
  // Without a holder no connection was ever handed out, or closing has dropped them all, so the
  // number cannot be valid.
  HRESULT DUnadvise(DWORD connection) override {
    ServerInterfaces* parts = Owner()->Interfaces();
    return parts->dataAdvise ? parts->dataAdvise->Unadvise(connection) : OLE_E_NOCONNECTION;
  }
};

class OleObjectPart final : public ItemInterfacePart<IOleObject> {
 public:
  using ItemInterfacePart::ItemInterfacePart;
  // The new site is referenced before the old one is released; setting the same site again could
  // otherwise destroy it in between. Null only lets the old site go.
  HRESULT SetClientSite(IOleClientSite* site) override {
    ServerInterfaces* parts = Owner()->Interfaces();
    if (site) site->AddRef();
    if (parts->clientSite) parts->clientSite->Release();
    parts->clientSite = site;
    return S_OK;
  }
  // The caller receives its own reference and must release it. With no site set the answer is S_OK
  // and null.
  HRESULT GetClientSite(IOleClientSite** site) override {
    if (!site) return E_INVALIDARG;
    *site = Owner()->Interfaces()->clientSite;
    if (*site) (*site)->AddRef();
    return S_OK;
  }
  // lstrcpyn cuts a long name to kHostNameSize - 1 characters and ends it with a zero; a null name
  // is stored as an empty one.
  HRESULT SetHostNames(LPCSTR application, LPCSTR object) override {
    ServerInterfaces* parts = Owner()->Interfaces();
    lstrcpyn(parts->containerApplication, application ? application : "", kHostNameSize);
    lstrcpyn(parts->containerObject, object ? object : "", kHostNameSize);
    return S_OK;
  }
  HRESULT Close(DWORD) override { return E_NOTIMPL; }
  HRESULT SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  // The kind of moniker asked for is ignored: the one from RegisterUnder is answered with a
  // reference for the caller, or E_FAIL while the item has none.
  HRESULT GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    if (!moniker) return E_INVALIDARG;
    *moniker = Owner()->Moniker();
    if (!*moniker) return E_FAIL;
    (*moniker)->AddRef();
    return S_OK;
  }
  HRESULT InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  // The standard verbs (0 and below) are not served yet.
  HRESULT DoVerb(LONG verb, const MSG*, IOleClientSite*, LONG, HWND, const RECT*) override {
    // Positive verbs are the item's own and go to DoObjectVerb, which also rejects numbers beyond
    // its table.
    return verb > 0 ? Owner()->DoObjectVerb(verb) : E_NOTIMPL;
  }
  HRESULT EnumVerbs(IUnknown**) override { return E_NOTIMPL; }
  HRESULT Update() override { return S_OK; }
  HRESULT IsUpToDate() override { return S_OK; }
  HRESULT GetUserClassID(CLSID* clsid) override {
    if (!clsid) return E_INVALIDARG;
    *clsid = Owner()->ClassId();
    return S_OK;
  }
  HRESULT GetUserType(DWORD, LPSTR*) override { return E_NOTIMPL; }
  HRESULT SetExtent(DWORD, const SIZEL*) override { return E_NOTIMPL; }
  HRESULT GetExtent(DWORD aspect, SIZEL* size) override { return Owner()->GetExtent(aspect, size); }
  // Works like DAdvise but with a holder of its own, which carries the saved, closed and renamed
  // notices rather than data changes.
  HRESULT Advise(IAdviseSink* sink, DWORD* connection) override {
    ServerInterfaces* parts = Owner()->Interfaces();
    if (!parts->oleAdvise && FAILED(CreateOleAdviseHolder(&parts->oleAdvise))) return E_OUTOFMEMORY;
    return parts->oleAdvise->Advise(sink, connection);
  }
  HRESULT Unadvise(DWORD connection) override {
    ServerInterfaces* parts = Owner()->Interfaces();
    return parts->oleAdvise ? parts->oleAdvise->Unadvise(connection) : OLE_E_NOCONNECTION;
  }
  HRESULT EnumAdvise(IUnknown**) override { return E_NOTIMPL; }
  HRESULT GetMiscStatus(DWORD, DWORD* status) override {
    if (!status) return E_INVALIDARG;
    *status = 0;
    return S_OK;
  }
  HRESULT SetColorScheme(const void*) override { return E_NOTIMPL; }
};

// Not active in place, so there is no window to give.
template <class Interface>
class WindowlessPart : public ItemInterfacePart<Interface> {
 public:
  using ItemInterfacePart<Interface>::ItemInterfacePart;
  HRESULT GetWindow(HWND* window) override {
    if (window) *window = nullptr;
    return E_FAIL;
  }
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
};

// Nothing to deactivate or place.
class InPlaceObjectPart final : public WindowlessPart<IOleInPlaceObject> {
 public:
  using WindowlessPart::WindowlessPart;
  HRESULT InPlaceDeactivate() override { return E_NOTIMPL; }
  HRESULT UIDeactivate() override { return E_NOTIMPL; }
  HRESULT SetObjectRects(const RECT*, const RECT*) override { return E_NOTIMPL; }
  // No undo state is kept, and this code tells the container so.
  HRESULT ReactivateAndUndo() override { return INPLACE_E_NOTUNDOABLE; }
};

class InPlaceActivePart final : public WindowlessPart<IOleInPlaceActiveObject> {
 public:
  using WindowlessPart::WindowlessPart;
  // S_FALSE says the key was not handled, so the caller goes on processing the message itself.
  HRESULT TranslateAccelerator(const MSG*) override { return S_FALSE; }
  HRESULT OnFrameWindowActivate(BOOL) override { return S_OK; }
  HRESULT OnDocWindowActivate(BOOL) override { return S_OK; }
  HRESULT ResizeBorder(const RECT*, IUnknown*, BOOL) override { return S_OK; }
  HRESULT EnableModeless(BOOL) override { return S_OK; }
};

// --- The item -----------------------------------------------------------------------------------

ServerItem::ServerItem() = default;

// Both calls tolerate an item that never had parts or a moniker, or that CloseServerItem has
// already stripped.
ServerItem::~ServerItem() {
  FreeServerInterfaces();
  ForgetMoniker();
}

namespace {

// Out of memory and a failure set by SetFailingServerPartForTest look the same to the caller:
// null.
template <class Part>
Part* MakePart(int index, ServerItem* owner, IUnknown* controlling) {
  if (PartFails(index)) return nullptr;
  return new (std::nothrow) Part(owner, controlling);
}

// Also takes a half-built set, since deleting null does nothing; parts that were not reached must
// therefore be null. The advise holders and the client site are not released here, so
// FreeServerInterfaces does that first.
void DeleteParts(ServerInterfaces* parts) {
  delete parts->persistStorage;
  delete parts->dataObject;
  delete parts->oleObject;
  delete parts->inPlaceObject;
  delete parts->inPlaceActive;
  delete parts;
}

}  // namespace

// Makes all five parts or none, once per item. Each step runs only if the one before it succeeded,
// so testing the last pointer covers them all: if part 2 fails, parts 3 and 4 are never tried,
// inPlaceActive stays null, and parts 0 and 1 are deleted.
HRESULT ServerItem::MakeServerInterfaces() {
  if (m_interfaces) return S_OK;
  auto* parts = new (std::nothrow) ServerInterfaces;
  if (!parts) return E_OUTOFMEMORY;
  parts->owner = this;
  IUnknown* controlling = ControllingUnknown();
  parts->persistStorage = MakePart<PersistStoragePart>(0, this, controlling);
  if (parts->persistStorage) parts->dataObject = MakePart<DataObjectPart>(1, this, controlling);
  if (parts->dataObject) parts->oleObject = MakePart<OleObjectPart>(2, this, controlling);
  if (parts->oleObject) parts->inPlaceObject = MakePart<InPlaceObjectPart>(3, this, controlling);
  if (parts->inPlaceObject) parts->inPlaceActive = MakePart<InPlaceActivePart>(4, this, controlling);
  if (!parts->inPlaceActive) {
    DeleteParts(parts);
    return E_OUTOFMEMORY;
  }
  // Stored only when complete, so other methods never see a partial set and a failed attempt can
  // be repeated.
  m_interfaces = parts;
  return S_OK;
}

HRESULT ServerItem::QueryServerInterface(REFIID iid, void** object) {
  *object = nullptr;
  // Checked before anything is made, so that asking for an unsupported interface does not build
  // the parts. IUnknown is not in the list; the item's own QueryInterface has to answer it.
  const bool known = IsEqualIID(iid, IID_IPersist) || IsEqualIID(iid, IID_IPersistStorage) ||
                     IsEqualIID(iid, IID_IDataObject) || IsEqualIID(iid, IID_IOleObject) ||
                     IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceObject) ||
                     IsEqualIID(iid, IID_IOleInPlaceActiveObject);
  if (!known) return E_NOINTERFACE;
  if (FAILED(MakeServerInterfaces())) return E_OUTOFMEMORY;
  IUnknown* part = nullptr;
  if (IsEqualIID(iid, IID_IPersist) || IsEqualIID(iid, IID_IPersistStorage)) {
    part = m_interfaces->persistStorage;
  } else if (IsEqualIID(iid, IID_IDataObject)) {
    part = m_interfaces->dataObject;
  } else if (IsEqualIID(iid, IID_IOleObject)) {
    part = m_interfaces->oleObject;
  } else if (IsEqualIID(iid, IID_IOleInPlaceActiveObject)) {
    part = m_interfaces->inPlaceActive;
  } else {
    // Reached for IOleInPlaceObject and also for its base IOleWindow, which the in-place object
    // part answers.
    part = m_interfaces->inPlaceObject;
  }
  // The reference is taken through the part that is handed out, and the caller releases it.
  part->AddRef();
  *object = part;
  return S_OK;
}

void ServerItem::FreeServerInterfaces() {
  ServerInterfaces* parts = m_interfaces;
  if (!parts) return;
  // Cleared before the releases, which can run outside code; a call coming back into the item then
  // finds no parts instead of half-freed ones.
  m_interfaces = nullptr;
  if (parts->dataAdvise) parts->dataAdvise->Release();
  if (parts->oleAdvise) parts->oleAdvise->Release();
  if (parts->clientSite) parts->clientSite->Release();
  DeleteParts(parts);
}

ServerItem* ServerItem::OutermostItem() {
  // A top item names itself as its outer item, which ends the walk. The limit of 64 steps stops
  // longer loops: with A inside B and B inside A, a walk from A ends at A after 64 steps.
  ServerItem* item = this;
  // A chain that comes back on itself ends where it does.
  for (int steps = 0; steps < 64 && item->OuterItem() != item; ++steps) item = item->OuterItem();
  return item;
}

// Takes the item out of the running object table before dropping the moniker it was registered
// under. The pointer is nulled, so a repeated call does not release it twice.
void ServerItem::ForgetMoniker() {
  OLESTDREVOKEASRUNNING(&m_runningCookie);
  if (m_moniker) m_moniker->Release();
  m_moniker = nullptr;
}

// The old registration goes first, so an item runs under one moniker at a time; null just ends it.
// The caller must hold its own reference, because passing the item's present moniker releases the
// item's reference before the new one is taken.
void ServerItem::RegisterUnder(IMoniker* moniker) {
  ForgetMoniker();
  if (!moniker) return;
  moniker->AddRef();
  m_moniker = moniker;
  OLESTDREGISTERASRUNNING(ControllingUnknown(), moniker, &m_runningCookie);
}

// --- Notifications and closing ------------------------------------------------------------------

void SendOleNotification(WORD code, ServerItem* item) {
  if (!item) return;
  // Notices go out through the outermost item, whose parts hold the connections used here. If it
  // has no parts, nobody has connected and there is nothing to send.
  ServerItem* outermost = item->OutermostItem();
  ServerInterfaces* parts = outermost->Interfaces();
  if (!parts) return;
  switch (code) {
    case kNotifySaved:
      if (parts->oleAdvise) parts->oleAdvise->SendOnSave();
      break;
    case kNotifyClosed:
      if (parts->oleAdvise) parts->oleAdvise->SendOnClose();
      break;
    case kNotifyRenamed:
      // Sends the moniker held at this moment, so RegisterUnder must have run with the new one
      // before the notice.
      if (parts->oleAdvise) parts->oleAdvise->SendOnRename(outermost->Moniker());
      break;
    case kNotifySaveRequest:
      // An unmodified item makes no request, so closing it does not cause a needless save in the
      // container.
      if (parts->clientSite && outermost->IsModified()) parts->clientSite->SaveObject();
      break;
    case kNotifyDataChanged: {
      // Connected sinks are told first; then the change time in the running object table is moved
      // on, which lets links that are not connected see that their source is newer. A cookie of 0
      // means the item is not registered, and the table is left alone.
      if (parts->dataAdvise) parts->dataAdvise->SendOnDataChange(parts->dataObject, 0, 0);
      IRunningObjectTable* table = nullptr;
      if (outermost->RunningCookie() && SUCCEEDED(GetRunningObjectTable(0, &table))) {
        const FILETIME now = CurrentFileTime();
        table->NoteChangeTime(outermost->RunningCookie(), &now);
        table->Release();
      }
      break;
    }
    case kNotifyWindowShown:
    case kNotifyWindowHidden:
      if (parts->clientSite) parts->clientSite->OnShowWindow(code == kNotifyWindowShown);
      break;
    case kNotifyShowObject:
      if (parts->clientSite) parts->clientSite->ShowObject();
      break;
    case kNotifyFinalDataChange:
      // ADVF_DATAONSTOP marks the last notice, for sinks that asked for the data when the object
      // stops. It has to go out while the advise holder still exists.
      if (parts->dataAdvise) parts->dataAdvise->SendOnDataChange(parts->dataObject, 0, ADVF_DATAONSTOP);
      break;
    default:
      break;
  }
}

void CloseServerItem(ServerItem* item) {
  // The flag is set before any outside call, so a container that answers a notice by closing the
  // item again returns here at once.
  if (!item || (item->StateFlags() & kItemClosing)) return;
  item->SetStateFlags(kItemClosing);
  IUnknown* self = item->ControllingUnknown();
  // The releases and the disconnect below may drop the last outside reference; this one keeps the
  // item alive until the end.
  self->AddRef();
  // Leaves the running object table first, so that no new client can bind to the item while it
  // closes.
  item->ForgetMoniker();
  // The order matters: the container is asked to save while the item is still whole, then the
  // window is reported hidden, the final data goes out, and the closed notice comes last.
  for (WORD code : {kNotifySaveRequest, kNotifyWindowHidden, kNotifyFinalDataChange, kNotifyClosed})
    SendOleNotification(code, item);
  if (ServerInterfaces* parts = item->Interfaces()) {
    // The pointers are copied and nulled before any release, so a call made back into the item
    // during one finds no holder or site that is already going away.
    IDataAdviseHolder* dataAdvise = parts->dataAdvise;
    IOleAdviseHolder* oleAdvise = parts->oleAdvise;
    IOleClientSite* site = parts->clientSite;
    parts->dataAdvise = nullptr;
    parts->oleAdvise = nullptr;
    parts->clientSite = nullptr;
    if (dataAdvise) dataAdvise->Release();
    if (oleAdvise) oleAdvise->Release();
    if (site) site->Release();
  }
  // Cuts off remaining outside clients, and so must follow the notices, which still need the
  // connections. The release after it may delete the item, which is not touched again.
  CoDisconnectObject(self, 0);
  self->Release();
}

// Keeps the item and its other flags; ClearOleDocInvalid takes the mark back. Like the setters
// below, it ignores a null item.
void MarkOleDocInvalid(ServerItem* item) {
  if (item) item->SetStateFlags(kItemInvalid);
}

void ClearOleDocInvalid(ServerItem* item) {
  if (item) item->ClearStateFlags(kItemInvalid);
}

// Records that the item is loaded, apart from kItemLoadSucceeded, which the next two procedures
// set and clear on their own.
void SetStateBit3(ServerItem* item) {
  if (item) item->SetStateFlags(kItemLoaded);
}

void SetStateBit0(ServerItem* item) {
  if (item) item->SetStateFlags(kItemLoadSucceeded);
}

void ClearStateBit0(ServerItem* item) {
  if (item) item->ClearStateFlags(kItemLoadSucceeded);
}

// The choice holds for every item until it is changed; -1 turns it off. Items that already have
// their parts are not affected.
void SetFailingServerPartForTest(int index) {
  g_failingPart = index;
}

namespace {

// The commands of verbs 1 to 5.
constexpr UINT kVerbCommands[] = {IDM_NEXT_RECORD, IDM_PREVIOUS_RECORD, IDM_FIRST_RECORD, IDM_LAST_RECORD,
                                  IDM_REFRESH};

}  // namespace

HRESULT ServerItem::DoObjectVerb(LONG verb) {
  const auto value = static_cast<DWORD>(verb);
  // The unsigned value makes one test cover negative verbs: -1 becomes 0xFFFFFFFF, whose high word
  // is not 0. Verbs 1 to 5 pass and index the table from 0, so verb 3 sends IDM_FIRST_RECORD.
  if (HIWORD(value) != 0 || value == 0 || value > std::size(kVerbCommands)) return kInvalidVerb;
  // SendMessage returns only after the command was handled, so the view state read next is the one
  // the command left. Without a main window the command is skipped, but the verb still answers
  // S_OK.
  if (MainFrameWindow != nullptr) ::SendMessage(MainFrameWindow, WM_COMMAND, kVerbCommands[value - 1], 0);
  const ViewState* state = GetCurrentViewState();
  // The data-changed notice is asked for only when a current view exists; NotifyOleDocChanged also
  // holds it back while the document is busy.
  NotifyOleDocChanged(GetCurrentDocumentData(), state != nullptr && state->view != nullptr);
  return S_OK;
}
