// The Application, Files and File automation objects: their member tables, procedures and lives.
//
// The application holds the Files collection, which counts in it; each File (OleDocument) counts for
// itself and adds to the server objects that keep an OLE-started program alive, from its making to
// its final release.
#include "winmgr/ole/applicationobject.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "datamgr/documents/documentdata.h"
#include "ole.h"
#include "user.h"
#include "utils/resource_ids.h"
#include "utils/textsearch.h"
#include "winmgr/ole/automationobject.h"
#include "winmgr/ole/oleserver.h"
#include "winmgr/program/programglobals.h"

namespace {

// Files.Add opens the file without restoring a minimised frame.
constexpr WPARAM kOpenKeepingFrameState = 0x800;

AutomationObject* Self(void* object) {
  return static_cast<AutomationObject*>(object);
}

// --- Application --------------------------------------------------------------------------------

// The frame opens the file named (message 1026); wParam says how.
HRESULT OpenThroughFrame(WPARAM how, BSTR name) {
  if (MainFrameWindow) SendMessage(MainFrameWindow, kOpenFileMessage, how, reinterpret_cast<LPARAM>(name));
  return S_OK;
}

HRESULT OpenSlot(void*, VARIANTARG* arguments, VARIANT*) {
  return OpenThroughFrame(0, arguments[0].bstrVal);
}

HRESULT QuitSlot(void*, VARIANTARG*, VARIANT*) {
  PostQuitMessage(0);
  return S_OK;
}

HRESULT FilesSlot(void* object, VARIANTARG*, VARIANT* result) {
  return ObjectResult(static_cast<AutomationApplication*>(Self(object))->Files(), result);
}

const DispatchProcedure kApplicationSlots[] = {VELQ_STANDARD_AUTOMATION_SLOTS, OpenSlot, QuitSlot, FilesSlot};
const PARAMDATA kFileNameParameter[] = {{"FILENAME", VT_BSTR}};
const METHODDATA kApplicationMembers[] = {
    VELQ_STANDARD_AUTOMATION_MEMBERS(4, 5, 6, 7),
    {"Open", kFileNameParameter, 1, 10, CC_CDECL, 1, DISPATCH_METHOD, VT_EMPTY},
    {"Quit", nullptr, 2, 11, CC_CDECL, 0, DISPATCH_METHOD, VT_EMPTY},
    {"Files", nullptr, 3, 12, CC_CDECL, 0, DISPATCH_METHOD, VT_DISPATCH},
};
const INTERFACEDATA kApplicationTable = {kApplicationMembers, 7};

// --- Files --------------------------------------------------------------------------------------

// A name's file part (after the last backslash, slash or colon), cut at its first period.
std::string BareName(LPCSTR path) {
  std::string name = path ? path : "";
  const size_t separator = name.find_last_of("\\/:");
  if (separator != std::string::npos) name.erase(0, separator + 1);
  const size_t period = name.find('.');
  if (period != std::string::npos) name.erase(period);
  return name;
}

OleDocument* FindByName(FilesCollection* files, LPCSTR name) {
  if (!name || !*name) return nullptr;
  for (OleDocument* file : files->documents) {
    DocumentData* document = file->Document();
    if (document && document->path && strcasecmp(document->path, name) == 0) return file;
  }
  const std::string bare = BareName(name);
  for (OleDocument* file : files->documents) {
    DocumentData* document = file->Document();
    if (document && document->path && strcasecmp(BareName(document->path).c_str(), bare.c_str()) == 0)
      return file;
  }
  return nullptr;
}

FilesCollection* FilesOf(void* object) {
  return static_cast<FilesCollection*>(Self(object));
}

HRESULT GetSlot(void* object, VARIANTARG* arguments, VARIANT* result) {
  return ObjectResult(FindByName(FilesOf(object), arguments[0].bstrVal), result);
}

HRESULT CountSlot(void* object, VARIANTARG*, VARIANT* result) {
  result->vt = VT_I2;
  result->iVal = static_cast<SHORT>(std::min<size_t>(FilesOf(object)->documents.size(), 0x7FFF));
  return S_OK;
}

HRESULT AddSlot(void*, VARIANTARG* arguments, VARIANT*) {
  return OpenThroughFrame(kOpenKeepingFrameState, arguments[0].bstrVal);
}

HRESULT RemoveSlot(void*, VARIANTARG*, VARIANT*) {
  return S_OK;
}

HRESULT NewEnumSlot(void* object, VARIANTARG*, VARIANT* result) {
  result->vt = VT_DISPATCH;
  result->pdispVal = nullptr;
  const std::vector<OleDocument*>& documents = FilesOf(object)->documents;
  SAFEARRAYBOUND bound{static_cast<ULONG>(documents.size()), 0};
  SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 1, &bound);
  if (!array) return S_OK;
  VARIANT* elements = nullptr;
  SafeArrayAccessData(array, reinterpret_cast<void**>(&elements));
  for (size_t i = 0; i < documents.size(); ++i) {
    documents[i]->AddRef();
    elements[i].vt = VT_UNKNOWN;
    elements[i].punkVal = static_cast<AutomationObject*>(documents[i]);
  }
  SafeArrayUnaccessData(array);
  AutomationObject* enumerator = nullptr;
  if (FAILED(BuildObjectEnumerator(array, &enumerator))) {
    SafeArrayDestroy(array);
    return S_OK;
  }
  const HRESULT hr = ObjectResult(enumerator, result);
  enumerator->Release();
  return hr;
}

const DispatchProcedure kFilesSlots[] = {
    VELQ_STANDARD_AUTOMATION_SLOTS, GetSlot, CountSlot, AddSlot, RemoveSlot, NewEnumSlot};
const PARAMDATA kFilenameParameter[] = {{"Filename", VT_BSTR}};
const PARAMDATA kIndexParameter[] = {{"Index", VT_I2}};
const METHODDATA kFilesMembers[] = {
    VELQ_STANDARD_AUTOMATION_MEMBERS(6, 7, 8, 9),
    {"Get", kFilenameParameter, 1, 10, CC_CDECL, 1, DISPATCH_METHOD, VT_DISPATCH},
    {"Count", nullptr, 2, 11, CC_CDECL, 0, DISPATCH_METHOD, VT_I2},
    {"Add", kFilenameParameter, 3, 12, CC_CDECL, 1, DISPATCH_METHOD, VT_EMPTY},
    {"Remove", kIndexParameter, 4, 13, CC_CDECL, 1, DISPATCH_METHOD, VT_EMPTY},
    {"NewEnum", nullptr, 5, 14, CC_CDECL, 0, DISPATCH_PROPERTYGET, VT_DISPATCH},
};
const INTERFACEDATA kFilesTable = {kFilesMembers, 9};

}  // namespace

AutomationApplication::AutomationApplication() : m_files(new (std::nothrow) FilesCollection(this)) {}

AutomationApplication::~AutomationApplication() {
  delete m_files;
}

ULONG AutomationApplication::Release() {
  if (--m_count > 0) return m_count;
  // The documents still open outlive OLE: their File objects let them go.
  if (m_files) {
    std::vector<OleDocument*> documents;
    documents.swap(m_files->documents);
    for (OleDocument* file : documents) {
      if (DocumentData* document = file->Document()) document->oleDocument = nullptr;
      file->ForgetDocument();
      file->Release();
    }
  }
  // The count stays at 0 through the revocations: their releases of the factories may reach it.
  for (FactoryRegistration& pair : pairs) {
    if (pair.cookie) CoRevokeClassObject(pair.cookie);
    if (pair.factory) pair.factory->Release();
    pair = FactoryRegistration{};
  }
  ReleaseDispatch();
  delete this;
  return 0;
}

WORD AutomationApplication::ClassNameId() const {
  return IDS_CLASS_APPLICATION;
}

bool FinishApplicationObject(AutomationApplication* application) {
  if (!application->MadeFiles()) return false;
  IUnknown* dispatch = CreateDispatchFromTable(application, &kApplicationTable, kApplicationSlots, 13);
  if (!dispatch) return false;
  application->SetDispatch(dispatch);
  FilesCollection* files = application->Files();
  files->SetDispatch(CreateDispatchFromTable(files, &kFilesTable, kFilesSlots, 15));
  return files->Dispatch() != nullptr;
}

FilesCollection::FilesCollection(AutomationApplication* application) {
  SetParent(application);
}

FilesCollection::~FilesCollection() {
  ReleaseDispatch();
}

ULONG FilesCollection::AddRef() {
  return Parent()->AddRef();
}

ULONG FilesCollection::Release() {
  return Parent()->Release();
}

WORD FilesCollection::ClassNameId() const {
  return IDS_CLASS_FILES;
}
