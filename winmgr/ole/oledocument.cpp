// The document's OLE object: its File members, its interface parts, its life, its moniker and the
// procedures the document record and the frame call.
#include "winmgr/ole/oledocument.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "ole.h"
#include "utils/resource_ids.h"
#include "utils/status.h"
#include "winmgr/ole/applicationobject.h"
#include "winmgr/ole/automationobject.h"
#include "winmgr/ole/groupwareitems.h"
#include "winmgr/ole/oleserver.h"
#include "winmgr/ole/sitehostnames.h"
#include "winmgr/ole/viewobjects.h"

namespace {

// The slots receive their object as a void* and read it as an AutomationObject*. Casting down from
// that type, not straight from void*, lets the compiler adjust the address where a class has
// further bases.
AutomationObject* Self(void* object) {
  return static_cast<AutomationObject*>(object);
}

// Null until SetOleLinkCounter installs a counter; DocumentHasOleLinks answers FALSE until then.
OleLinkCounter g_linkCounter = nullptr;

// --- File ---------------------------------------------------------------------------------------

HRESULT NamePutSlot(void*, VARIANTARG*, VARIANT*) {
  // Accepts the value and drops it: a client that assigns Name gets success, and the document
  // keeps its path.
  return S_OK;
}

HRESULT NameGetSlot(void* object, VARIANTARG*, VARIANT* result) {
  DocumentData* document = static_cast<OleDocument*>(Self(object))->Document();
  // A File without its document answers no text.
  if (!document) return S_OK;
  // A document without a path answers an empty string typed VT_BSTR, unlike the case above, which
  // leaves the result as it came. The caller frees the string.
  result->vt = VT_BSTR;
  result->bstrVal = SysAllocString(document->path ? document->path : "");
  return result->bstrVal ? S_OK : E_OUTOFMEMORY;
}

// The position in this array is the method number in the table below. The standard slots fill 0 to
// 9, so NamePutSlot is 10 and NameGetSlot 11; a slot put in between would shift both.
const DispatchProcedure kFileSlots[] = {VELQ_STANDARD_AUTOMATION_SLOTS, NamePutSlot, NameGetSlot};
const PARAMDATA kNameParameter[] = {{"Name", VT_BSTR}};
const METHODDATA kFileMembers[] = {
    VELQ_STANDARD_AUTOMATION_MEMBERS(6, 7, 8, 9),
    {"Name", kNameParameter, 1, 10, CC_CDECL, 1, DISPATCH_PROPERTYPUT, VT_EMPTY},
    {"Name", nullptr, 1, 11, CC_CDECL, 0, DISPATCH_PROPERTYGET, VT_BSTR},
};
// The 6 is the four standard members plus the two Name entries, and must grow with the member
// table.
const INTERFACEDATA kFileTable = {kFileMembers, 6};

// The document's persistent-file part: its class, whether it changed and its file's name. Loading
// and saving through it come with the server's storage code.
class PersistFilePart final : public ItemInterfacePart<IPersistFile> {
 public:
  PersistFilePart(OleDocument* owner, IUnknown* controlling)
      : ItemInterfacePart(owner, controlling), m_document(owner) {}
  HRESULT GetClassID(CLSID* clsid) override {
    if (!clsid) return E_INVALIDARG;
    *clsid = m_document->ClassId();
    return S_OK;
  }
  // S_FALSE is a success code too, so a caller must compare with S_OK; SUCCEEDED would take an
  // unchanged document for a changed one.
  HRESULT IsDirty() override { return m_document->IsModified() ? S_OK : S_FALSE; }
  HRESULT Load(LPCSTR, DWORD) override { return E_NOTIMPL; }
  HRESULT Save(LPCSTR, BOOL) override { return E_NOTIMPL; }
  HRESULT SaveCompleted(LPCSTR) override { return S_OK; }
  // The name is a fresh copy from the task allocator, which the caller frees with CoTaskMemFree.
  // Without a document or a path it is an empty string, not null.
  HRESULT GetCurFile(LPSTR* name) override {
    if (!name) return E_INVALIDARG;
    *name = nullptr;
    DocumentData* document = m_document->Document();
    const char* path = document && document->path ? document->path : "";
    auto* copy = static_cast<LPSTR>(CoTaskMemAlloc(static_cast<ULONG>(std::strlen(path) + 1)));
    if (!copy) return E_OUTOFMEMORY;
    std::memcpy(copy, path, std::strlen(path) + 1);
    *name = copy;
    return S_OK;
  }

 private:
  OleDocument* m_document;
};

// The document as the container of its views: a link names a view by its name after the "!".
class ItemContainerPart final : public ItemInterfacePart<IOleItemContainer> {
 public:
  ItemContainerPart(OleDocument* owner, IUnknown* controlling)
      : ItemInterfacePart(owner, controlling), m_document(owner) {}
  HRESULT ParseDisplayName(IUnknown*, LPCSTR, ULONG* eaten, IMoniker** out) override {
    if (eaten) *eaten = 0;
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT EnumObjects(DWORD, IUnknown** enumerator) override {
    if (enumerator) *enumerator = nullptr;
    return E_NOTIMPL;
  }
  HRESULT LockContainer(BOOL) override { return S_OK; }
  HRESULT GetObject(LPCSTR item, DWORD, IUnknown*, REFIID iid, void** object) override {
    return m_document->GetObjectByItemName(item, iid, object);
  }
  HRESULT GetObjectStorage(LPCSTR, IUnknown*, REFIID, void** storage) override {
    if (storage) *storage = nullptr;
    return E_NOTIMPL;
  }
  // No separate running state is kept: a view counts as running when its name is found and it
  // answers IUnknown. The reference this lookup gives is returned at once, so asking keeps nothing
  // alive.
  HRESULT IsRunning(LPCSTR item) override {
    void* object = nullptr;
    if (FAILED(m_document->GetObjectByItemName(item, IID_IUnknown, &object))) return S_FALSE;
    static_cast<IUnknown*>(object)->Release();
    return S_OK;
  }

 private:
  OleDocument* m_document;
};

// IOleItemContainer derives from IOleContainer, and that from IParseDisplayName, so one part can
// answer all three ids.
bool IsItemContainerId(REFIID iid) {
  return IsEqualIID(iid, IID_IParseDisplayName) || IsEqualIID(iid, IID_IOleContainer) ||
         IsEqualIID(iid, IID_IOleItemContainer);
}

// --- Layouts ------------------------------------------------------------------------------------

HRESULT LayoutsCountSlot(void* object, VARIANTARG*, VARIANT* result) {
  result->vt = VT_I2;
  // The result is a signed 16-bit number, so the count stops at 32767; without the cap, 40000
  // views would read as -25536.
  result->iVal = static_cast<SHORT>(
      std::min<size_t>(static_cast<LayoutsCollection*>(Self(object))->views.size(), 0x7FFF));
  return S_OK;
}

const DispatchProcedure kLayoutsSlots[] = {VELQ_STANDARD_AUTOMATION_SLOTS, LayoutsCountSlot};
const METHODDATA kLayoutsMembers[] = {
    VELQ_STANDARD_AUTOMATION_MEMBERS(6, 7, 8, 9),
    {"Count", nullptr, 2, 10, CC_CDECL, 0, DISPATCH_METHOD, VT_I2},
};
const INTERFACEDATA kLayoutsTable = {kLayoutsMembers, 5};

OleDocument* DocumentsOleObject(DocumentData* document) {
  if (!ApplicationObject || !document) return nullptr;
  return FindOleDocument(document, GetOleDocList(ApplicationObject));
}

}  // namespace

// --- The document object ------------------------------------------------------------------------

OleDocument::OleDocument(DocumentData* document, AutomationObject* parent)
    : m_document(document), m_layouts(new (std::nothrow) LayoutsCollection(this)) {
  // The Layouts allocation above may have given null. A constructor cannot report that, so
  // NewOleDocument tests MadeLayouts before it goes on.
  SetParent(parent);
  ++ServerObjectCount;
}

OleDocument::~OleDocument() {
  if (m_layouts) {
    std::vector<ViewObject*> views;
    // The pointers move to a local list first, so nothing that a view's release sets off can alter
    // the vector being walked.
    views.swap(m_layouts->views);
    for (ViewObject* view : views) {
      view->ForgetView();
      view->ForgetDocument();
      // Views from AttachOleView carry a reference owned by the list. The view factory lists its
      // views without one, and releasing those here would take the container's reference away.
      if (view->heldByLayouts) view->Release();
    }
  }
  delete m_layouts;
  delete static_cast<PersistFilePart*>(m_persistFile);
  delete static_cast<ItemContainerPart*>(m_itemContainer);
  FreeServerInterfaces();
  ForgetMoniker();
}

HRESULT OleDocument::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_INVALIDARG;
  *object = nullptr;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch))
    return ServerItem::QueryInterface(iid, object);
  IUnknown* part = nullptr;
  if (IsEqualIID(iid, IID_IPersistFile)) {
    // Made at the first request and kept until the destructor deletes it, so later requests get
    // the same part.
    if (!m_persistFile) m_persistFile = new (std::nothrow) PersistFilePart(this, ControllingUnknown());
    part = m_persistFile;
  } else if (IsItemContainerId(iid)) {
    if (!m_itemContainer) m_itemContainer = new (std::nothrow) ItemContainerPart(this, ControllingUnknown());
    part = m_itemContainer;
  } else {
    return QueryServerInterface(iid, object);
  }
  if (!part) return E_OUTOFMEMORY;
  part->AddRef();
  *object = part;
  return S_OK;
}

ULONG OleDocument::Release() {
  if (--m_count > 0) return m_count;
  // The dispatch object goes and the server is told while this object is still whole; after the
  // delete no member may be touched.
  ReleaseDispatch();
  ServerObjectReleased();
  delete this;
  return 0;
}

WORD OleDocument::ClassNameId() const {
  return IDS_CLASS_FILE;
}

BOOL OleDocument::IsModified() {
  // The invalid mark wins over the record's own modified flag, so such an object reports itself
  // unchanged and IsDirty answers S_FALSE.
  if ((StateFlags() & kItemInvalid) || !m_document) return FALSE;
  return m_document->modified != 0;
}

CLSID OleDocument::ClassId() const {
  return CLSID_VelquistDocument;
}

void OleDocument::CloseItem() {
  if (StateFlags() & kItemClosing) return;
  if (m_document && OutermostItem()->displayMode == kDisplayGroupwareData)
    WriteGroupwareItems(m_document, FALSE);
  if (m_layouts) {
    // A copy is walked because closing a view may change the Layouts list. The views close before
    // the document's own server item does.
    const std::vector<ViewObject*> views = m_layouts->views;
    for (ViewObject* view : views) view->CloseItem();
  }
  CloseServerItem(this);
}

ViewObject* OleDocument::FindLayout(HANDLE view) const {
  // A null handle is refused here so that it cannot match a layout whose own View() is null.
  if (!m_layouts || !view) return nullptr;
  for (ViewObject* layout : m_layouts->views)
    if (layout->View() == view) return layout;
  return nullptr;
}

HRESULT OleDocument::GetExtent(DWORD aspect, SIZEL* size) {
  if (!size) return E_INVALIDARG;
  // The document's extent is that of the current view, provided it is one of this document's
  // layouts. Otherwise only the content aspect has an answer, a fixed square.
  if (ViewObject* current = FindLayout(GetDocumentParts().CurrentView()))
    return current->GetExtent(aspect, size);
  if (aspect != DVASPECT_CONTENT) return E_FAIL;
  *size = SIZEL{kViewlessExtent, kViewlessExtent};
  return S_OK;
}

void OleDocument::SetFileMoniker(LPCSTR name) {
  // The old moniker goes before the name is checked, so a null or empty name leaves the object
  // with no moniker at all.
  ForgetMoniker();
  if (!name || !*name) return;
  IMoniker* file = nullptr;
  if (FAILED(CreateFileMoniker(name, &file))) return;
  RegisterUnder(file);
  file->Release();
  if (m_layouts) {
    // The views are named relative to the document's moniker, so they can follow only once the new
    // one is registered.
    const std::vector<ViewObject*> views = m_layouts->views;
    for (ViewObject* view : views) view->SetContainerMoniker(Moniker(), nullptr);
  }
  SendOleNotification(kNotifyRenamed, this);
  // Each site's object hears the new name; one that refuses does not stop the others.
  for (OleSite* site : m_sites) SetSiteHostNames(name, Moniker(), site);
}

void OleDocument::MakeCurrent() {
  if (m_document && GetCurrentDocumentData() != m_document) SetCurrentDocument(m_document);
}

// Answers 1 while the object has its document and 0 without one. Both paths renew the validity
// mark, so opening with a document makes an object marked invalid usable again.
LONG OleDocument::OpenObject() {
  if (m_document == nullptr) {
    ClearStateFlags(kItemLoadSucceeded | kItemLoaded);
    MarkOleDocInvalid(this);
    return 0;
  }
  SetStateBit0(this);
  SetStateBit3(this);
  ClearOleDocInvalid(this);
  return 1;
}

// The first argument is ignored. On success the caller owns a reference to the data object and
// releases it, as StartDocumentDrag does.
HRESULT OleDocument::GetTransferData(WORD, IDataObject** data) {
  if (data == nullptr) return E_INVALIDARG;
  return QueryServerInterface(IID_IDataObject, reinterpret_cast<void**>(data));
}

void OleDocument::ShowObject() {
  MakeCurrent();
  const ViewState* state = GetCurrentViewState();
  // The current view state may still belong to another document or have no window; activating it
  // then would bring up the wrong view.
  if (state == nullptr || state->document != m_document || state->window == nullptr) return;
  // WM_MDIACTIVATE is sent to the MDI client, the parent of the view's window, with the child to
  // activate in wParam.
  if (HWND client = ::GetParent(state->window))
    ::SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(state->window), 0);
}

HRESULT OleDocument::GetObjectByItemName(LPCSTR item, REFIID iid, void** object) {
  if (!object) return E_INVALIDARG;
  *object = nullptr;
  if (!item || !m_layouts) return E_FAIL;
  char name[kViewNameSize + 1];
  for (ViewObject* view : m_layouts->views) {
    view->ViewName(name, sizeof name);
    // Case is ignored and the first match decides: a later view of the same name is never reached,
    // even if this one refuses the interface.
    if (strcasecmp(name, item) == 0) return view->QueryInterface(iid, object);
  }
  return E_FAIL;
}

LayoutsCollection::LayoutsCollection(OleDocument* document) {
  SetParent(document);
}

LayoutsCollection::~LayoutsCollection() {
  ReleaseDispatch();
}

// The collection keeps no count of its own. A client's reference to Layouts counts on the document
// object, whose destructor deletes the collection.
ULONG LayoutsCollection::AddRef() {
  return Parent()->AddRef();
}

ULONG LayoutsCollection::Release() {
  // The parent's last release deletes this collection as well, so nothing here may touch a member
  // after the call.
  return Parent()->Release();
}

WORD LayoutsCollection::ClassNameId() const {
  return IDS_CLASS_LAYOUTS;
}

// --- Procedures ---------------------------------------------------------------------------------

OleDocument* NewOleDocument(DocumentData* document, AutomationObject* parent) {
  auto* made = new (std::nothrow) OleDocument(document, parent);
  if (!made) return nullptr;
  IUnknown* dispatch =
      made->MadeLayouts() ? CreateDispatchFromTable(made, &kFileTable, kFileSlots, 12) : nullptr;
  if (dispatch) {
    made->SetDispatch(dispatch);
    LayoutsCollection* layouts = made->Layouts();
    layouts->SetDispatch(CreateDispatchFromTable(layouts, &kLayoutsTable, kLayoutsSlots, 11));
  }
  // One test covers each failure above. A missing Layouts collection leaves dispatch null, so the
  // short circuit keeps the second half from going through a null pointer.
  if (!dispatch || !made->Layouts()->Dispatch()) {
    made->Release();
    return nullptr;
  }
  try {
    made->Sites().reserve(kSiteBlockSize);
  } catch (const std::bad_alloc&) {
    made->Release();
    return nullptr;
  }
  // Only a document with a file of its own runs under the file's name: a table opened as an untitled
  // document carries the name it would be saved under, which names no file yet.
  if (document && !document->modified && document->saved) made->SetFileMoniker(document->path);
  return made;
}

FilesCollection* GetOleDocList(AutomationApplication* application) {
  return application ? application->Files() : nullptr;
}

OleDocument* FindOleDocument(DocumentData* document, FilesCollection* files) {
  if (!files || !document) return nullptr;
  for (OleDocument* file : files->documents)
    if (file->Document() == document) return file;
  return nullptr;
}

OleDocument* CreateOleDocument(DocumentData* document) {
  FilesCollection* files = GetOleDocList(ApplicationObject);
  if (!files) return nullptr;
  OleDocument* made = NewOleDocument(document, files);
  if (!made) return nullptr;
  try {
    // The list takes over the reference the new object was made with; RemoveOleDocument gives it
    // back.
    files->documents.push_back(made);
  } catch (const std::bad_alloc&) {
    made->CloseItem();
    made->Release();
    return nullptr;
  }
  return made;
}

void RemoveOleDocument(DocumentData* document) {
  FilesCollection* files = GetOleDocList(ApplicationObject);
  OleDocument* file = FindOleDocument(document, files);
  if (!file) return;
  // Off the list before it closes, so a lookup made during the closing no longer finds this
  // document.
  files->documents.erase(std::find(files->documents.begin(), files->documents.end(), file));
  document->oleDocument = nullptr;
  // This extra reference keeps the object alive through the closing. With only the list's
  // reference the count goes 1, 2, then 1 and 0 at the two releases; with one outside holder it
  // ends at 1 and the object stays.
  file->AddRef();
  file->CloseItem();
  // Holders outside keep the objects, not the document and its views: from now on they answer as
  // objects without them.
  if (LayoutsCollection* layouts = file->Layouts())
    for (ViewObject* view : layouts->views) view->ForgetView();
  file->ForgetDocument();
  file->Release();
  file->Release();
}

int AttachOleView(DocumentData* document, HANDLE view) {
  OleDocument* file = DocumentsOleObject(document);
  // Having nothing to attach to is no error and answers 0; only a shortage of memory is reported.
  if (!file || !view || !file->Layouts()) return 0;
  ViewObject* made = CreateViewObject(view, file->Layouts(), file);
  if (!made) return kOutOfMemory;
  try {
    file->Layouts()->views.push_back(made);
  } catch (const std::bad_alloc&) {
    made->Release();
    return kOutOfMemory;
  }
  // Set only once the view is listed: from here its first reference belongs to the list, and
  // DetachOleView or the document's destructor releases it.
  made->heldByLayouts = true;
  // A document already running gives the new view its name under it.
  if (file->Moniker()) made->SetContainerMoniker(file->Moniker(), nullptr);
  return 0;
}

void DetachOleView(DocumentData* document, HANDLE view) {
  OleDocument* file = DocumentsOleObject(document);
  ViewObject* layout = file ? file->FindLayout(view) : nullptr;
  if (!layout) return;
  // The view closes while it is still listed and knows its view and document; the links are cut
  // only afterwards.
  layout->CloseItem();
  std::vector<ViewObject*>& views = file->Layouts()->views;
  views.erase(std::find(views.begin(), views.end(), layout));
  layout->ForgetView();
  layout->ForgetDocument();
  if (layout->heldByLayouts) {
    // The flag is cleared first because the release may delete the layout, and so that the list's
    // reference cannot be given back twice.
    layout->heldByLayouts = false;
    layout->Release();
  }
}

void NotifyOleDocSaved(DocumentData* document) {
  OleDocument* file = DocumentsOleObject(document);
  if (!file) return;
  const char* path = document->path && document->saved ? document->path : "";
  // An unchanged path keeps its moniker, so an ordinary save sends no rename. After a save under
  // another name the new moniker is registered, and the rename goes out before the saved notice.
  if (*path && MonikerDisplayName(file->Moniker()) != path) file->SetFileMoniker(path);
  SendOleNotification(kNotifySaved, file);
}

void NotifyOleDocChanged(DocumentData* document, BOOL flag) {
  OleDocument* file = flag ? DocumentsOleObject(document) : nullptr;
  // The busy bit stops re-entry: if a receiver of the notice changes the document again, the
  // nested call returns here and does not notify in a loop.
  if (!file || (file->StateFlags() & kItemBusy)) return;
  file->SetStateFlags(kItemBusy);
  SendOleNotification(kNotifyDataChanged, file);
  file->ClearStateFlags(kItemBusy);
}

void NotifyOleDocDataChanged(DocumentData* document) {
  // Sent even while kItemBusy is set, unlike the procedures before and after this one.
  SendOleNotification(kNotifyDataChanged, DocumentsOleObject(document));
}

void NotifyOleDocSaveNeeded(DocumentData* document, BOOL flag) {
  OleDocument* file = flag ? DocumentsOleObject(document) : nullptr;
  if (!file || (file->StateFlags() & kItemBusy)) return;
  file->SetStateFlags(kItemBusy);
  // The save request goes out before the change notice, and only when the outermost item has
  // receivedData set; the change notice follows either way.
  if (file->OutermostItem()->receivedData) SendOleNotification(kNotifySaveRequest, file);
  SendOleNotification(kNotifyDataChanged, file);
  file->ClearStateFlags(kItemBusy);
}

LPCSTR GetContainerObjectName(DocumentData* document) {
  OleDocument* file = DocumentsOleObject(document);
  if (!file || !(document->flags & kDocEmbedded)) return nullptr;
  const ServerInterfaces* parts = file->OuterItem()->Interfaces();
  // Null means no OLE object or a document that is not embedded; an empty string means embedded,
  // but without interfaces to take a name from.
  return parts ? parts->containerObject : "";
}

BOOL DocumentHasOleLinks() {
  OleDocument* file = DocumentsOleObject(GetCurrentDocumentData());
  return file && g_linkCounter && g_linkCounter(file) > 0;
}

void MakeOleDocCurrent(OleDocument* file) {
  if (file) file->MakeCurrent();
}

void SetOleLinkCounter(OleLinkCounter counter) {
  g_linkCounter = counter;
}
