// What every automation object shares: a plain object whose table of procedures starts with the
// IUnknown procedures (slots 0 to 2) and the standard members (slots 3 to 9), followed from slot 10
// by the class's own; a static member table that the standard dispatch is made from; the lookup of
// an ancestor by class name; and the enumerator every collection hands out.
//
// Objects that keep their own count start at 1 (the creator's reference); collections count in their
// parent. Every object handed out as a result is a reference the receiver releases; every text result
// is an OLE string the receiver frees.
#pragma once

#include "ole.h"
#include "wintypes.h"

inline constexpr UINT kFirstMemberSlot = 10;
// Class names are cut to this many characters.
inline constexpr int kMaxClassNameLength = 39;

class AutomationObject : public IUnknown {
 public:
  AutomationObject() = default;
  AutomationObject(const AutomationObject&) = delete;
  AutomationObject& operator=(const AutomationObject&) = delete;

  // IUnknown itself with a reference; IDispatch through the standard dispatch object; otherwise
  // E_NOINTERFACE and no object.
  HRESULT QueryInterface(REFIID iid, void** object) override;
  // The base keeps no count; every concrete class counts for itself or in its parent.
  ULONG AddRef() override { return 0; }
  ULONG Release() override { return 0; }

  // Slot 3: the nearest object of the class in the parent chain, this one included (no reference).
  AutomationObject* ParentOfClass(LPCSTR className);
  // Slot 4: the direct parent, null for the application (no reference).
  AutomationObject* Parent() const { return m_parent; }
  // Slot 5: the class name from the string table (at most kMaxClassNameLength characters).
  BSTR Class() const;
  // Slot 6: the product name (string 322).
  static BSTR Application();
  // Slot 7: the string id of the class name (8500 to 8511).
  virtual WORD ClassNameId() const = 0;
  // Slots 8 and 9: the served document and view objects give them their meaning.
  virtual LONG FirstHook() { return 0; }
  virtual LONG SecondHook() { return 0; }

  IUnknown* Dispatch() const { return m_dispatch; }
  void SetDispatch(IUnknown* dispatch) { m_dispatch = dispatch; }
  void SetParent(AutomationObject* parent) { m_parent = parent; }

 protected:
  virtual ~AutomationObject() = default;
  // Releases the standard dispatch object (final releases call it before deleting).
  void ReleaseDispatch();

 private:
  IUnknown* m_dispatch = nullptr;
  AutomationObject* m_parent = nullptr;
};

// The procedures of slots 3 to 9, for the classes' own tables of procedures.
HRESULT StandardParentOfClassSlot(void* object, VARIANTARG* arguments, VARIANT* result);
HRESULT StandardParentSlot(void* object, VARIANTARG* arguments, VARIANT* result);
HRESULT StandardClassSlot(void* object, VARIANTARG* arguments, VARIANT* result);
HRESULT StandardApplicationSlot(void* object, VARIANTARG* arguments, VARIANT* result);
HRESULT StandardClassIdSlot(void* object, VARIANTARG* arguments, VARIANT* result);
HRESULT StandardFirstHookSlot(void* object, VARIANTARG* arguments, VARIANT* result);
HRESULT StandardSecondHookSlot(void* object, VARIANTARG* arguments, VARIANT* result);
#define VELQ_STANDARD_AUTOMATION_SLOTS                                                         \
  nullptr, nullptr, nullptr, StandardParentOfClassSlot, StandardParentSlot, StandardClassSlot, \
      StandardApplicationSlot, StandardClassIdSlot, StandardFirstHookSlot, StandardSecondHookSlot

// The parameter of Parent(CLASS), shared by every class's member table.
extern const PARAMDATA kParentClassParameter[1];
// The four standard members every member table starts with, under the class's dispatch ids.
#define VELQ_STANDARD_AUTOMATION_MEMBERS(parentId, parentClassId, classId, applicationId)             \
  {"Parent", nullptr, parentId, 4, CC_CDECL, 0, DISPATCH_METHOD, VT_DISPATCH},                        \
      {"Parent", kParentClassParameter, parentClassId, 3, CC_CDECL, 1, DISPATCH_METHOD, VT_DISPATCH}, \
      {"Class", nullptr, classId, 5, CC_CDECL, 0, DISPATCH_METHOD, VT_BSTR}, {                        \
    "Application", nullptr, applicationId, 6, CC_CDECL, 0, DISPATCH_METHOD, VT_BSTR                   \
  }

// The object's result as a variant: its IDispatch with a reference, or no object (VT_DISPATCH null).
HRESULT ObjectResult(AutomationObject* object, VARIANT* result);

// Builds the type information from the member table with the system default locale, creates the
// standard dispatch object for the object (its controlling unknown) over its table of procedures and
// answers it; null when either step fails.
IUnknown* CreateDispatchFromTable(AutomationObject* object, const INTERFACEDATA* table,
                                  const DispatchProcedure* slots, UINT slotCount);

// Starting with the object, the first one up the parent chain whose Class equals the name without
// regard to case; null when none does.
AutomationObject* FindAutomationObjectByName(AutomationObject* object, LPCSTR className);

// The enumerator over a one-dimensional array of objects (lower bound 0), which it then owns:
// E_INVALIDARG for another array (left with the caller), E_OUTOFMEMORY when it cannot be made. The
// enumerator comes with one reference.
HRESULT BuildObjectEnumerator(SAFEARRAY* array, AutomationObject** enumerator);
