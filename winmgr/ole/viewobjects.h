// The view objects: the OLE object of one open view window (the automation Layout), one class id per
// view kind, and the Layouts collection of a document that lists them.
//
// A view object counts from 1. One attached to a view window is held by its document's Layouts until
// the window closes; one a view factory made for a container is listed there without a hold, is its
// document's outer item and keeps that document until its own final release.
#pragma once

#include <vector>

#include "datamgr/documents/viewrecord.h"
#include "ole.h"
#include "winmgr/ole/automationobject.h"
#include "winmgr/ole/serveritem.h"
#include "wintypes.h"

class OleDocument;
struct DocumentData;

// What the view windows measure for the view objects, installed at start-up: the size in the view
// window's device pixels of all the view's objects (objectsOnly) or of the view's area; false when the
// view cannot be measured. Until it is installed a view object answers as one without a view.
using ServedViewMeasure = BOOL (*)(HANDLE view, BOOL objectsOnly, SIZE* pixels);
void SetServedViewMeasure(ServedViewMeasure measure);

// What the view objects ask of the view windows, installed at start-up with the measure; a member
// left null does nothing (an assistant that is not installed is taken as cancelled).
struct OleViewHost {
  // Runs the view assistant of the kind word for the document as the Create commands do: TRUE when
  // the user chose Done and the view was built.
  BOOL (*runViewAssistant)(DocumentData* document, WORD kind) = nullptr;
  // The current pane shows the view without retitling its window and is made current again.
  void (*showInCurrentPane)(HANDLE view) = nullptr;
  // The current document's view of the name becomes the current one.
  void (*switchToNamedView)(LPCSTR name) = nullptr;
};
void SetOleViewHost(const OleViewHost& host);

// The extent a view object without a view answers, in HIMETRIC units.
inline constexpr LONG kViewlessExtent = 100;

class ViewObject final : public ServerItem {
 public:
  ViewObject(HANDLE view, AutomationObject* parent, OleDocument* document);

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return ++m_count; }
  // The final release lets go of the document it was made for (when it is that document's outer item)
  // and runs ServerObjectReleased.
  ULONG Release() override;
  WORD ClassNameId() const override;
  LONG FirstHook() override { return 1; }

  BOOL IsModified() override;
  CLSID ClassId() const override;
  void CloseItem() override;
  HRESULT GetExtent(DWORD aspect, SIZEL* size) override;
  // The nearest object, starting with this one, whose class is the name (in any case); null none.
  AutomationObject* FindParentOfClass(LPCSTR className) {
    return FindAutomationObjectByName(this, className);
  }
  // Handed on to the document object; E_UNEXPECTED when the view has no Layouts or document object
  // left (the view closed, the document went).
  HRESULT SetDocumentLong(LONG value);
  LONG GetDocumentLong();
  HRESULT SetDocumentWord(WORD value);
  HRESULT SetDocumentFlag(WORD value);
  LONG GetDocumentFlag();
  HRESULT DocumentRequest(WORD first, WORD second, WORD third);
  HRESULT DocumentNotice();
  LONG DocumentQuery();
  // A new embedded view: the document object opens its document, then the assistant of the view's
  // kind runs with the document marked as being read. 1 after Done (loaded, not invalid; the
  // document object's bit 0 cleared); otherwise 0 with the object invalid, and after Cancel the
  // active view window is asked to close.
  LONG OpenObject();
  // The document becomes current and, when it has a current pane that shows another view, that pane
  // shows this one without retitling its window. Nothing without Layouts or document object.
  void ActivateObject();
  // As ActivateObject, then the document object brings its window to the front, and this view stays
  // the current one whatever view that brought forward.
  void ShowObject();
  // A notice the view objects take no action on.
  void IgnoreObjectNotice() {}
  // A view has no named items below it: the out pointer cleared, E_FAIL.
  HRESULT GetItemObject(LPCSTR item, DWORD unused, REFIID iid, void** object);
  // The operation three of the view classes share: it does nothing and answers 0.
  LONG IgnoredViewRequest(DWORD first, DWORD second, DWORD third);

  // Slot 17: under the container's moniker, the composite with "!" and the item name (the view's
  // name when none is given), registered as running; the rename notice. Nothing without a container
  // moniker.
  void SetContainerMoniker(IMoniker* container, LPCSTR item);

  HANDLE View() const { return m_view; }
  WORD ViewKind() const { return m_kind; }
  OleDocument* Document() const { return m_document; }
  // The view record's name, empty without a view.
  void ViewName(char* name, int size) const;
  // The view window closed or the document went: the object answers as one without a view.
  void ForgetView();
  // Off its document's list: it answers without document and parent from now on.
  void ForgetDocument() {
    m_document = nullptr;
    SetParent(nullptr);
  }
  // Held by the document's Layouts (attached to a view window), not only listed there.
  bool heldByLayouts = false;
  // Keeps a reference to the document it was made for, released at the final release.
  void HoldDocument(IUnknown* document) { m_heldDocument = document; }

 private:
  ~ViewObject() override;
  ULONG m_count = 1;
  HANDLE m_view;
  WORD m_kind;
  OleDocument* m_document;
  IUnknown* m_heldDocument = nullptr;
};

// The view object for the view record, parent given (the Layouts collection or the document): the
// class by its kind masked with kViewKindMask; null when it cannot be made.
ViewObject* CreateViewObject(HANDLE view, AutomationObject* parent, OleDocument* document);

class LayoutsCollection final : public AutomationObject {
 public:
  explicit LayoutsCollection(OleDocument* document);
  ~LayoutsCollection() override;
  // Counted in the document.
  ULONG AddRef() override;
  ULONG Release() override;
  WORD ClassNameId() const override;

  std::vector<ViewObject*> views;
};
