// The view objects: their Layout members, class ids, extents, monikers and lives.
#include "winmgr/ole/viewobjects.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "datamgr/documents/documentdata.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "platform/components/velqstui/velqstui.h"
#include "user.h"
#include "utils/resource_ids.h"
#include "winmgr/ole/oledocument.h"
#include "winmgr/ole/oleserver.h"
#include "winmgr/program/viewcontext.h"

namespace {

ServedViewMeasure g_measure = nullptr;

// The slots receive the object as an AutomationObject pointer turned into void*, so the cast goes
// back through that base before it goes down; a direct cast would miss any offset between the two.
ViewObject* Self(void* object) {
  return static_cast<ViewObject*>(static_cast<AutomationObject*>(object));
}

// A put of Name is accepted and dropped: the caller gets S_OK and the view keeps its name.
HRESULT NamePutSlot(void*, VARIANTARG*, VARIANT*) {
  return S_OK;
}

// A view object without a view gives an empty string, not an error. The BSTR belongs to the
// caller.
HRESULT NameGetSlot(void* object, VARIANTARG*, VARIANT* result) {
  char name[kViewNameSize + 1];
  Self(object)->ViewName(name, sizeof name);
  result->vt = VT_BSTR;
  result->bstrVal = SysAllocString(name);
  return result->bstrVal ? S_OK : E_OUTOFMEMORY;
}

// Position matters here: kLayoutMembers names its procedures by index, so the put must stay at 10
// and the get at 11, behind the standard slots.
const DispatchProcedure kLayoutSlots[] = {VELQ_STANDARD_AUTOMATION_SLOTS, NamePutSlot, NameGetSlot};
const PARAMDATA kNameParameter[] = {{"Name", VT_BSTR}};
// Both Name entries share dispatch id 1; the property flags decide whether a call reaches slot 10
// with one argument or slot 11 with none.
const METHODDATA kLayoutMembers[] = {
    VELQ_STANDARD_AUTOMATION_MEMBERS(6, 7, 8, 9),
    {"Name", kNameParameter, 1, 10, CC_CDECL, 1, DISPATCH_PROPERTYPUT, VT_EMPTY},
    {"Name", nullptr, 1, 11, CC_CDECL, 0, DISPATCH_PROPERTYGET, VT_BSTR},
};
const INTERFACEDATA kLayoutTable = {kLayoutMembers, 6};

// Answers 0 when the record cannot be locked, which ClassIndexOfKind then turns into the general
// class.
WORD ReadViewKind(HANDLE view) {
  ViewRecord* record = LockViewRecord(view);
  const WORD kind = record ? ViewKindOf(record->kindFlags) : 0;
  UnlockViewRecord(view);
  return kind;
}

// The class of a view kind, in the order the kinds are told apart: forms, reports, form letters, any
// kind with the labels bit, crosstabs before worksheets (a crosstab holds the worksheet bit), charts;
// the general class for any other.
int ClassIndexOfKind(WORD kind) {
  if (kind == kViewForm) return ServedViewKindIndex(kViewForm);
  if (kind == kViewReport) return ServedViewKindIndex(kViewReport);
  if (kind == kViewFormLetter) return ServedViewKindIndex(kViewFormLetter);
  if (kind & kViewMailingLabels) return ServedViewKindIndex(kViewMailingLabels);
  if (kind == kViewCrosstab) return ServedViewKindIndex(kViewCrosstab);
  if (kind == kViewWorksheet) return ServedViewKindIndex(kViewWorksheet);
  if (kind == kViewChart) return ServedViewKindIndex(kViewChart);
  return ServedViewKindIndex(kViewForm);
}

}  // namespace

void SetServedViewMeasure(ServedViewMeasure measure) {
  g_measure = measure;
}

// The kind is read once, here, so the class id stays the same after ForgetView has cleared the
// view. The document pointer is stored without a reference; only HoldDocument gives the object one
// to release. The raised ServerObjectCount is answered by ServerObjectReleased in the final
// Release, not by the destructor.
ViewObject::ViewObject(HANDLE view, AutomationObject* parent, OleDocument* document)
    : m_view(view), m_kind(ReadViewKind(view)), m_document(document) {
  SetParent(parent);
  ++ServerObjectCount;
}

ViewObject::~ViewObject() {
  FreeServerInterfaces();
  ForgetMoniker();
}

HRESULT ViewObject::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_INVALIDARG;
  *object = nullptr;
  // These two go to the base class; every other interface is looked up among the server
  // interfaces.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch))
    return ServerItem::QueryInterface(iid, object);
  return QueryServerInterface(iid, object);
}

ULONG ViewObject::Release() {
  if (--m_count > 0) return m_count;
  // Listed without a hold: the list lets go of it now, and the document is shown inside it no more.
  if (m_document && m_document->Layouts()) {
    std::vector<ViewObject*>& views = m_document->Layouts()->views;
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
  }
  if (m_document && m_document->OuterItem() == this) m_document->SetOuterItem(nullptr);
  // Kept in a local because the member dies with the object. The document's reference is given
  // back after the delete, so this hold still covers the destructor.
  IUnknown* document = m_heldDocument;
  m_heldDocument = nullptr;
  ReleaseDispatch();
  delete this;
  if (document) document->Release();
  ServerObjectReleased();
  return 0;
}

WORD ViewObject::ClassNameId() const {
  return IDS_CLASS_LAYOUT;
}

BOOL ViewObject::IsModified() {
  return m_document ? m_document->IsModified() : FALSE;
}

CLSID ViewObject::ClassId() const {
  return ServedViewClassId(ClassIndexOfKind(m_kind));
}

void ViewObject::CloseItem() {
  CloseServerItem(this);
}

// Only the content aspect has an extent. Forms and form letters are measured by their objects, all
// other kinds by the view's area. A missing view, a missing measure or a failed measurement is no
// error: the fixed extent is answered with S_OK.
HRESULT ViewObject::GetExtent(DWORD aspect, SIZEL* size) {
  if (!size) return E_INVALIDARG;
  if (aspect != DVASPECT_CONTENT) return E_FAIL;
  const BOOL objectsOnly = m_kind == kViewForm || m_kind == kViewFormLetter;
  SIZE pixels{};
  if (!m_view || !g_measure || !g_measure(m_view, objectsOnly, &pixels)) {
    *size = SIZEL{kViewlessExtent, kViewlessExtent};
    return S_OK;
  }
  // Room for the scroll bars the container's picture shows beside the view.
  pixels.cx += GetSystemMetrics(SM_CXVSCROLL);
  // A view measured at 300 by 200 pixels with bars 17 pixels thick counts as 317 by 217 before the
  // conversion to HIMETRIC.
  pixels.cy += GetSystemMetrics(SM_CYHSCROLL);
  *size = SIZEL{XFORMWIDTHINPIXELSTOHIMETRIC(nullptr, pixels.cx),
                XFORMHEIGHTINPIXELSTOHIMETRIC(nullptr, pixels.cy)};
  return S_OK;
}

namespace {

// The document object a view's operations are handed to, null when the view has none left.
OleDocument* DelegateOf(const ViewObject* view) {
  // Both links are tested because either can be missing; ForgetDocument clears the two together.
  return view->Parent() != nullptr ? view->Document() : nullptr;
}

}  // namespace

HRESULT ViewObject::SetDocumentLong(LONG value) {
  OleDocument* file = DelegateOf(this);
  return file != nullptr ? file->SetDocumentLong(value) : E_UNEXPECTED;
}

// The failure code travels as the value itself: a view without its document answers E_UNEXPECTED
// as a negative LONG. GetDocumentFlag and DocumentQuery do the same.
LONG ViewObject::GetDocumentLong() {
  OleDocument* file = DelegateOf(this);
  return file != nullptr ? file->GetDocumentLong() : E_UNEXPECTED;
}

HRESULT ViewObject::SetDocumentWord(WORD value) {
  OleDocument* file = DelegateOf(this);
  return file != nullptr ? file->SetDocumentWord(value) : E_UNEXPECTED;
}

HRESULT ViewObject::SetDocumentFlag(WORD value) {
  OleDocument* file = DelegateOf(this);
  return file != nullptr ? file->SetDocumentFlag(value) : E_UNEXPECTED;
}

LONG ViewObject::GetDocumentFlag() {
  OleDocument* file = DelegateOf(this);
  return file != nullptr ? file->GetDocumentFlag() : E_UNEXPECTED;
}

HRESULT ViewObject::DocumentRequest(WORD first, WORD second, WORD third) {
  OleDocument* file = DelegateOf(this);
  return file != nullptr ? file->DocumentRequest(first, second, third) : E_UNEXPECTED;
}

HRESULT ViewObject::DocumentNotice() {
  OleDocument* file = DelegateOf(this);
  return file != nullptr ? file->DocumentNotice() : E_UNEXPECTED;
}

LONG ViewObject::DocumentQuery() {
  OleDocument* file = DelegateOf(this);
  return file != nullptr ? file->DocumentQuery() : E_UNEXPECTED;
}

namespace {

OleViewHost g_viewHost;

// The name of the view the current view state shows, empty without one.
std::string CurrentViewName() {
  const ViewState* state = GetCurrentViewState();
  if (state == nullptr || state->view == nullptr) return {};
  std::string name;
  // The name is copied while the record is locked, and strnlen bounds it because a name filling
  // the whole field need not end in a null.
  if (const ViewRecord* record = LockViewRecord(state->view))
    name.assign(record->name, strnlen(record->name, sizeof record->name));
  UnlockViewRecord(state->view);
  return name;
}

}  // namespace

void SetOleViewHost(const OleViewHost& host) {
  g_viewHost = host;
}

LONG ViewObject::OpenObject() {
  OleDocument* file = DelegateOf(this);
  if (file != nullptr && file->OpenObject() != 0) {
    BOOL done = FALSE;
    if (DocumentData* document = file->Document()) {
      // The mark covers just the assistant's run and is taken off whether the user chose Done or
      // cancelled.
      document->flags |= kDocBeingRead;
      done = g_viewHost.runViewAssistant != nullptr && g_viewHost.runViewAssistant(document, m_kind);
      document->flags &= static_cast<WORD>(~kDocBeingRead);
    }
    if (done) {
      SetStateBit0(this);
      SetStateBit3(this);
      ClearOleDocInvalid(this);
      ClearStateBit0(file);
      return 1;
    }
    // Posted: the window closes once the container's call has returned.
    if (const ViewState* state = GetCurrentViewState(); state != nullptr && state->window != nullptr)
      ::PostMessage(state->window, WM_CLOSE, 0, 0);
  }
  // Reached when the document did not open as well as after a cancelled assistant, so both leave
  // the object unloaded and invalid.
  ClearStateFlags(kItemLoadSucceeded | kItemLoaded);
  MarkOleDocInvalid(this);
  return 0;
}

void ViewObject::ActivateObject() {
  OleDocument* file = DelegateOf(this);
  if (file == nullptr) return;
  // Must come before the state is read, since the tests below are about this document's pane. The
  // document becomes current even when the view is gone or already shown.
  file->MakeCurrent();
  const ViewState* state = GetCurrentViewState();
  if (state == nullptr || GetCurrentDocumentData() == nullptr || CurrentViewWindow == nullptr ||
      m_view == nullptr || state->view == m_view)
    return;
  if (g_viewHost.showInCurrentPane != nullptr) g_viewHost.showInCurrentPane(m_view);
}

void ViewObject::ShowObject() {
  OleDocument* file = DelegateOf(this);
  if (file == nullptr) return;
  ActivateObject();
  // Taken after ActivateObject has put this view in the pane and before the document's own
  // ShowObject, which may bring another view forward. A name is kept, not a pointer into the
  // record.
  const std::string kept = CurrentViewName();
  file->ShowObject();
  if (g_viewHost.switchToNamedView != nullptr) g_viewHost.switchToNamedView(kept.c_str());
}

HRESULT ViewObject::GetItemObject(LPCSTR, DWORD, REFIID, void** object) {
  if (object != nullptr) *object = nullptr;
  return E_FAIL;
}

LONG ViewObject::IgnoredViewRequest(DWORD, DWORD, DWORD) {
  return 0;
}

void ViewObject::ViewName(char* name, int size) const {
  name[0] = '\0';
  ViewRecord* record = LockViewRecord(m_view);
  // The limit counts the terminating null. With a 32-byte name field and a 33-byte buffer it is
  // 33, so a full name of 32 characters survives whole; a smaller buffer cuts the name short.
  if (record) lstrcpyn(name, record->name, std::min(size, static_cast<int>(sizeof record->name) + 1));
  UnlockViewRecord(m_view);
}

void ViewObject::SetContainerMoniker(IMoniker* container, LPCSTR item) {
  // The old registration goes first, so a call with a null container just withdraws the object.
  ForgetMoniker();
  if (!container) return;
  char name[kViewNameSize + 1];
  if (!item) {
    ViewName(name, sizeof name);
    item = name;
  }
  IMoniker* itemMoniker = nullptr;
  if (FAILED(CreateItemMoniker("!", item, &itemMoniker))) return;
  IMoniker* composite = nullptr;
  // A container moniker shown as C:\a.doc and the item Form 1 give C:\a.doc!Form 1. If either
  // moniker cannot be made, the object stays unregistered and no rename notice is sent.
  const HRESULT hr = CreateGenericComposite(container, itemMoniker, &composite);
  itemMoniker->Release();
  if (FAILED(hr)) return;
  RegisterUnder(composite);
  composite->Release();
  SendOleNotification(kNotifyRenamed, this);
}

// The moniker is withdrawn too, so containers no longer find a closed view by name. Document and
// parent stay until ForgetDocument.
void ViewObject::ForgetView() {
  ForgetMoniker();
  m_view = nullptr;
}

ViewObject* CreateViewObject(HANDLE view, AutomationObject* parent, OleDocument* document) {
  // The lock only proves that the record exists and is undone at once; the constructor locks it
  // again to read the kind.
  if (!LockViewRecord(view)) return nullptr;
  UnlockViewRecord(view);
  auto* made = new (std::nothrow) ViewObject(view, parent, document);
  if (!made) return nullptr;
  // The 12 is the number of entries in kLayoutSlots and must grow with that table.
  IUnknown* dispatch = CreateDispatchFromTable(made, &kLayoutTable, kLayoutSlots, 12);
  if (!dispatch) {
    // The destructor is private, so the half-made object goes through its final Release, which
    // also settles the server's object count. On success the caller owns the first reference.
    made->Release();
    return nullptr;
  }
  made->SetDispatch(dispatch);
  return made;
}
