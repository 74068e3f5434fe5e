// What the served document and view objects share: the state flags, the item they are shown inside,
// their moniker and running registration, and the interface parts other programs hold them by
// (`ServerInterfaces`, made on the first request for one of them), with the notifications to those
// programs and the closing of an item.
//
// Each interface part is a small object of its own whose QueryInterface, AddRef and Release go to the
// item's controlling unknown (the item, or the outer unknown a factory was given); AddRef and Release
// also count in the part. The data transfer, storage and in-place bodies come with the code that
// renders and stores; until then those operations answer E_NOTIMPL.
#pragma once

#include "ole.h"
#include "winmgr/ole/automationobject.h"
#include "wintypes.h"

class ServerItem;

// The state flags.
inline constexpr WORD kItemInvalid = 0x04;
inline constexpr WORD kItemBusy = 0x10;
inline constexpr WORD kItemClosing = 0x20;
// The display modes: drawn as an icon, holding received groupware data.
inline constexpr WORD kDisplayAsIcon = 2;
inline constexpr WORD kDisplayGroupwareData = 3;

// The answer of DoObjectVerb for a verb that is none of the item's.
inline constexpr HRESULT kInvalidVerb = 0x00040180;

// The notification codes of SendOleNotification.
enum OleNotification : WORD {
  kNotifySaved = 0,
  kNotifyClosed = 1,
  kNotifyRenamed = 2,
  kNotifySaveRequest = 3,
  kNotifyDataChanged = 4,
  kNotifyWindowShown = 5,
  kNotifyWindowHidden = 6,
  kNotifyShowObject = 7,
  kNotifyFinalDataChange = 8,
};

// The container's names are kept in texts of this size.
inline constexpr int kHostNameSize = 80;

// One interface of an item: the part answers its interface id itself and hands everything else to the
// controlling unknown.
template <class Interface>
class ItemInterfacePart : public Interface {
 public:
  ItemInterfacePart(ServerItem* owner, IUnknown* controlling) : m_owner(owner), m_controlling(controlling) {}
  ItemInterfacePart(const ItemInterfacePart&) = delete;
  ItemInterfacePart& operator=(const ItemInterfacePart&) = delete;
  virtual ~ItemInterfacePart() = default;

  HRESULT QueryInterface(REFIID iid, void** object) override {
    return m_controlling->QueryInterface(iid, object);
  }
  ULONG AddRef() override {
    ++m_count;
    return m_controlling->AddRef();
  }
  ULONG Release() override {
    if (m_count > 0) --m_count;
    return m_controlling->Release();
  }
  ServerItem* Owner() const { return m_owner; }
  // The references counted in the part itself.
  ULONG PartCount() const { return m_count; }

 private:
  ServerItem* m_owner;
  IUnknown* m_controlling;
  ULONG m_count = 0;
};

class PersistStoragePart;
class DataObjectPart;
class OleObjectPart;
class InPlaceObjectPart;
class InPlaceActivePart;

struct ServerInterfaces {
  ServerItem* owner = nullptr;
  PersistStoragePart* persistStorage = nullptr;
  DataObjectPart* dataObject = nullptr;
  IDataAdviseHolder* dataAdvise = nullptr;  // made by the first DAdvise
  WORD settings[2] = {3, 5};
  char containerApplication[kHostNameSize] = "";
  char containerObject[kHostNameSize] = "";
  OleObjectPart* oleObject = nullptr;
  IOleAdviseHolder* oleAdvise = nullptr;  // made by the first Advise
  IOleClientSite* clientSite = nullptr;
  void* inPlaceFrame = nullptr;  // the in-place frame state, while active in place
  InPlaceObjectPart* inPlaceObject = nullptr;
  InPlaceActivePart* inPlaceActive = nullptr;
};

class ServerItem : public AutomationObject {
 public:
  ServerItem();

  // The object itself, or the outer unknown a factory was given.
  IUnknown* ControllingUnknown() { return m_outer ? m_outer : this; }
  void SetOuterUnknown(IUnknown* outer) { m_outer = outer; }

  // Slot 9: makes the interface parts in order (persistent storage, data object, OLE object, in-place
  // object, in-place active object); when one cannot be made none is kept: E_OUTOFMEMORY.
  HRESULT MakeServerInterfaces();
  ServerInterfaces* Interfaces() const { return m_interfaces; }
  // The parts of ServerInterfaces by interface id (made first when there are none), with a reference:
  // E_NOINTERFACE for another id, E_OUTOFMEMORY when they cannot be made.
  HRESULT QueryServerInterface(REFIID iid, void** object);

  WORD StateFlags() const { return m_state; }
  void SetStateFlags(WORD flags) { m_state |= flags; }
  void ClearStateFlags(WORD flags) { m_state &= static_cast<WORD>(~flags); }
  // The item this one is shown inside (itself when none), and the outermost one.
  ServerItem* OuterItem() const { return m_outerItem ? m_outerItem : const_cast<ServerItem*>(this); }
  void SetOuterItem(ServerItem* item) { m_outerItem = item; }
  ServerItem* OutermostItem();

  IMoniker* Moniker() const { return m_moniker; }
  DWORD RunningCookie() const { return m_runningCookie; }
  // Revokes the running registration and lets the moniker go.
  void ForgetMoniker();
  // Takes the moniker (a reference added) and registers the object as running under it.
  void RegisterUnder(IMoniker* moniker);

  // Data another program handed in with SetData, and whether to free it.
  HGLOBAL receivedData = nullptr;
  WORD freeReceivedData = 0;
  WORD displayMode = 0;

  // Slot 12: whether the item's document is modified.
  virtual BOOL IsModified() = 0;
  // Slot 13.
  virtual CLSID ClassId() const = 0;
  // Slot 16: closes the item (CloseServerItem, the document its views first).
  virtual void CloseItem() = 0;
  // Slot 38: the extent in HIMETRIC units for the aspect; E_FAIL for an aspect but the content.
  virtual HRESULT GetExtent(DWORD aspect, SIZEL* size) = 0;
  // The positive verbs of an embedded or linked document or view: 1 to 4 the next, previous, first
  // and last record, 5 a refresh of the data, each sent to the main frame as its command and then
  // told to the containers as changed data: 0. Any other verb, or one with a high word:
  // OLEOBJ_S_INVALIDVERB, nothing sent.
  HRESULT DoObjectVerb(LONG verb);

 protected:
  ~ServerItem() override;
  // Frees the interface parts and what they hold (final releases run it).
  void FreeServerInterfaces();

 private:
  IUnknown* m_outer = nullptr;
  ServerInterfaces* m_interfaces = nullptr;
  WORD m_state = 0;
  ServerItem* m_outerItem = nullptr;
  IMoniker* m_moniker = nullptr;
  DWORD m_runningCookie = 0;
};

// Sends the notification to the outermost item's holders and client site (see OleNotification); an
// item without interface parts, or a part that is missing, does nothing.
void SendOleNotification(WORD code, ServerItem* item);
// Closes the item once: closing flag and a reference held, running registration removed,
// notifications 3, 6, 8 and 1, holders and client site released, outside connections cut. A second
// close does nothing.
void CloseServerItem(ServerItem* item);

// The state-word setters: invalid (0x04, a load or save failed), loaded (0x08), a load succeeded
// (0x01, which the object descriptor reports).
inline constexpr WORD kItemLoaded = 0x08;
inline constexpr WORD kItemLoadSucceeded = 0x01;
void MarkOleDocInvalid(ServerItem* item);
void ClearOleDocInvalid(ServerItem* item);
void SetStateBit3(ServerItem* item);
void SetStateBit0(ServerItem* item);
void ClearStateBit0(ServerItem* item);

// Test hook: the part of ServerInterfaces with this index (0 persistent storage ... 4 in-place active
// object) cannot be made from now on; -1 makes every part again.
void SetFailingServerPartForTest(int index);
