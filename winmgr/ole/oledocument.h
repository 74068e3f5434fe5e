// The document's OLE object: at once the automation File, the server object for the whole document
// (embedding, linking, registration as running under its file's moniker), the container of the
// document's own OLE sites and the parent of the view objects of its open view windows (its Layouts).
//
// Every procedure answers 0 or null and does nothing while OLE does not run (no application object).
// An OleDocument counts from 1; it lives from the document's opening to its closing and is deleted
// at its final release, which may come later from another program.
#pragma once

#include <vector>

#include "ole.h"
#include "winmgr/ole/serveritem.h"
#include "wintypes.h"

struct DocumentData;
class AutomationApplication;
class FilesCollection;
class ViewObject;
class LayoutsCollection;
struct OleSite;

// The data side holds a document's OLE object by this name.
struct OleDocumentObject {};

// The sites list grows by this many.
inline constexpr size_t kSiteBlockSize = 10;

class OleDocument final : public OleDocumentObject, public ServerItem {
 public:
  OleDocument(DocumentData* document, AutomationObject* parent);

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return ++m_count; }
  // The final release runs ServerObjectReleased.
  ULONG Release() override;
  WORD ClassNameId() const override;
  LONG FirstHook() override { return 1; }

  BOOL IsModified() override;
  CLSID ClassId() const override;
  // Closes each attached view object, then the document's own item.
  void CloseItem() override;
  // The current view's Layout answers; 100 x 100 without one.
  HRESULT GetExtent(DWORD aspect, SIZEL* size) override;

  // Slot 17: registers the document as running under a file moniker for the name (nothing for an
  // empty one), every Layout under the composite with its view's name, and sends the rename notice.
  void SetFileMoniker(LPCSTR name);
  // Slot 19: the document becomes the current one (with its current view) unless it is already.
  void MakeCurrent();
  // Opens the document for a container: 1 with the object loaded and not invalid, 0 with it invalid.
  // Opening the file of an object a container has not loaded yet comes with the embedding code; until
  // then only a document already open here opens.
  LONG OpenObject();
  // The data object of the document for a transfer (options 1: a drag), one reference the caller's;
  // null and an error when it cannot be had. The formats it offers are the data transfer's.
  HRESULT GetTransferData(WORD options, IDataObject** data);
  // MakeCurrent, then the document's view window activated in its MDI client.
  void ShowObject();
  // Slot 18: the attached Layout of the named view queried for the interface; E_FAIL for none.
  HRESULT GetObjectByItemName(LPCSTR item, REFIID iid, void** object);

  // The values a container keeps in the document object, and the requests it may make of it: a
  // 32-bit value stored and answered, a first 16-bit value stored (1 when made), a second one stored
  // and answered (0 when made), a request refused with E_FAIL, a notice ignored, a query answered 0.
  HRESULT SetDocumentLong(LONG value) {
    m_documentLong = value;
    return S_OK;
  }
  LONG GetDocumentLong() const { return m_documentLong; }
  HRESULT SetDocumentWord(WORD value) {
    m_documentWord = value;
    return S_OK;
  }
  HRESULT SetDocumentFlag(WORD value) {
    m_documentFlag = value;
    return S_OK;
  }
  LONG GetDocumentFlag() const { return m_documentFlag; }
  HRESULT DocumentRequest(WORD, WORD, WORD) { return E_FAIL; }
  HRESULT DocumentNotice() { return S_OK; }
  LONG DocumentQuery() const { return 0; }
  WORD DocumentWord() const { return m_documentWord; }

  DocumentData* Document() const { return m_document; }
  void ForgetDocument() { m_document = nullptr; }
  LayoutsCollection* Layouts() const { return m_layouts; }
  bool MadeLayouts() const { return m_layouts != nullptr; }
  // The Layout of the view handle in the list, or null.
  ViewObject* FindLayout(HANDLE view) const;
  // The OLE sites of the document (their records come with the container side).
  std::vector<OleSite*>& Sites() { return m_sites; }
  // The options of the last copy to the clipboard.
  WORD clipboardOptions = 0;
  DWORD siteIterator = 0;

 private:
  ~OleDocument() override;
  ULONG m_count = 1;
  LONG m_documentLong = 0;
  WORD m_documentWord = 1;
  WORD m_documentFlag = 0;
  DocumentData* m_document;
  LayoutsCollection* m_layouts;
  IPersistFile* m_persistFile = nullptr;
  IOleItemContainer* m_itemContainer = nullptr;
  std::vector<OleSite*> m_sites;
};

// The document's OLE object makes its document current (slot 19).
void MakeOleDocCurrent(OleDocument* file);

// The Files collection of the application, null without one.
FilesCollection* GetOleDocList(AutomationApplication* application);
// The document's OleDocument in the list, or null.
OleDocument* FindOleDocument(DocumentData* document, FilesCollection* files);
// The document's OleDocument with its dispatch, appended to the Files list; null when OLE does not run
// or the object cannot be made.
OleDocument* CreateOleDocument(DocumentData* document);
// Closes the document's OleDocument (outside holders are let go), takes it off the list and releases
// it.
void RemoveOleDocument(DocumentData* document);
// The new OleDocument with its dispatch, parent given, registered under its file's moniker when the
// document has a file of its own and is not modified; null when it cannot be made.
OleDocument* NewOleDocument(DocumentData* document, AutomationObject* parent);

// The view object for the view handle, appended to the document's Layouts: 0, or -1000 when it cannot
// be made (0 and nothing made while OLE does not run).
int AttachOleView(DocumentData* document, HANDLE view);
// Closes the view handle's object, takes it off the Layouts and releases it.
void DetachOleView(DocumentData* document, HANDLE view);
// After the document was opened, saved or saved under a new name: a new name re-registers the
// document and its views (only once the document has a file of its own), then the saved notice goes
// out.
void NotifyOleDocSaved(DocumentData* document);
// With flag set and the document not busy: the data-changed notice, busy set around it.
void NotifyOleDocChanged(DocumentData* document, BOOL flag);
// The data-changed notice whatever the busy state.
void NotifyOleDocDataChanged(DocumentData* document);
// With flag set and the document not busy: the save request when its outermost item holds data
// received through SetData, then the data-changed notice.
void NotifyOleDocSaveNeeded(DocumentData* document, BOOL flag);
// For a document living in a container, the container's object name (empty when none was given);
// null otherwise.
LPCSTR GetContainerObjectName(DocumentData* document);
// Whether the current document's OleDocument has a link (Links is enabled only then).
BOOL DocumentHasOleLinks();
// The link-container part's links: the code that edits links registers how they are counted.
using OleLinkCounter = int (*)(OleDocument* document);
void SetOleLinkCounter(OleLinkCounter counter);
