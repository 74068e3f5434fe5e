// The common machinery of the automation objects: the standard members, the dispatch made from a
// member table, the lookup of an ancestor by class name, and the collections' enumerator.
#include "winmgr/ole/automationobject.h"

#include <strings.h>

#include <new>

#include "kernel.h"
#include "ole.h"
#include "utils/resource_ids.h"

namespace {

AutomationObject* Self(void* object) {
  return static_cast<AutomationObject*>(object);
}

BSTR LoadedString(UINT id) {
  char text[kMaxClassNameLength + 1] = "";
  LoadString(GetModuleHandle(nullptr), id, text, sizeof text);
  return SysAllocString(text);
}

HRESULT TextResult(BSTR text, VARIANT* result) {
  if (!text) return E_OUTOFMEMORY;
  result->vt = VT_BSTR;
  result->bstrVal = text;
  return S_OK;
}

// The enumerator: the position of the next element in a safe array of objects it owns.
class ObjectEnumerator final : public AutomationObject {
 public:
  explicit ObjectEnumerator(SAFEARRAY* array) : m_array(array) {}

  ULONG AddRef() override { return ++m_count; }
  ULONG Release() override {
    if (--m_count > 0) return m_count;
    ReleaseDispatch();
    if (m_array) SafeArrayDestroy(m_array);
    delete this;
    return 0;
  }
  WORD ClassNameId() const override { return 0; }

  void Own(SAFEARRAY* array, LONG count) {
    m_array = array;
    m_elements = count;
  }

  // The element at the position, moving past it; no object at the end (the position stays).
  AutomationObject* Next(HRESULT* status) {
    *status = S_OK;
    if (m_position >= m_elements) return nullptr;
    VARIANT element;
    VariantInit(&element);
    const LONG index = m_position;
    *status = SafeArrayGetElement(m_array, &index, &element);
    if (FAILED(*status)) return nullptr;
    ++m_position;
    auto* object = dynamic_cast<AutomationObject*>(element.punkVal);
    if (!object) {
      VariantClear(&element);
      return nullptr;
    }
    // The element's reference passes to the caller as the result's.
    return object;
  }
  // Moves on by count, kept between the start and the end; 1 when at the end then.
  LONG Skip(LONG count) {
    std::int64_t position = static_cast<std::int64_t>(m_position) + count;
    if (position > m_elements) position = m_elements;
    if (position < 0) position = 0;
    m_position = static_cast<LONG>(position);
    return m_position == m_elements ? 1 : 0;
  }
  void Reset() { m_position = 0; }

 private:
  ~ObjectEnumerator() override = default;
  ULONG m_count = 1;
  LONG m_elements = 0;
  LONG m_position = 0;
  SAFEARRAY* m_array;
};

HRESULT NextSlot(void* object, VARIANTARG*, VARIANT* result) {
  HRESULT status = S_OK;
  AutomationObject* next = static_cast<ObjectEnumerator*>(Self(object))->Next(&status);
  result->vt = VT_DISPATCH;
  result->pdispVal = nullptr;
  if (!next) return S_OK;
  const HRESULT hr = ObjectResult(next, result);
  next->Release();
  return hr;
}

HRESULT SkipSlot(void* object, VARIANTARG* arguments, VARIANT* result) {
  result->vt = VT_ERROR;
  result->scode = static_cast<ObjectEnumerator*>(Self(object))->Skip(arguments[0].lVal);
  return S_OK;
}

HRESULT ResetSlot(void* object, VARIANTARG*, VARIANT* result) {
  static_cast<ObjectEnumerator*>(Self(object))->Reset();
  result->vt = VT_ERROR;
  result->scode = 0;
  return S_OK;
}

const DispatchProcedure kEnumeratorSlots[] = {nullptr, nullptr, nullptr, NextSlot, SkipSlot, ResetSlot};
const PARAMDATA kSkipParameter[] = {{"Count", VT_I4}};
const METHODDATA kEnumeratorMembers[] = {
    {"Next", nullptr, 1, 3, CC_CDECL, 0, DISPATCH_METHOD, VT_DISPATCH},
    {"Skip", kSkipParameter, 2, 4, CC_CDECL, 1, DISPATCH_METHOD, VT_ERROR},
    {"Reset", nullptr, 3, 5, CC_CDECL, 0, DISPATCH_METHOD, VT_ERROR},
};
const INTERFACEDATA kEnumeratorTable = {kEnumeratorMembers, 3};

}  // namespace

const PARAMDATA kParentClassParameter[1] = {{"CLASS", VT_BSTR}};

HRESULT AutomationObject::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_INVALIDARG;
  *object = nullptr;
  if (IsEqualIID(iid, IID_IUnknown)) {
    AddRef();
    *object = static_cast<IUnknown*>(this);
    return S_OK;
  }
  if (IsEqualIID(iid, IID_IDispatch))
    return m_dispatch ? m_dispatch->QueryInterface(iid, object) : E_NOINTERFACE;
  return E_NOINTERFACE;
}

AutomationObject* AutomationObject::ParentOfClass(LPCSTR className) {
  return FindAutomationObjectByName(this, className);
}

BSTR AutomationObject::Class() const {
  return LoadedString(ClassNameId());
}

BSTR AutomationObject::Application() {
  return LoadedString(IDS_PRODUCT_NAME);
}

void AutomationObject::ReleaseDispatch() {
  if (m_dispatch) m_dispatch->Release();
  m_dispatch = nullptr;
}

HRESULT ObjectResult(AutomationObject* object, VARIANT* result) {
  result->vt = VT_DISPATCH;
  result->pdispVal = nullptr;
  if (!object) return S_OK;
  IDispatch* dispatch = nullptr;
  const HRESULT hr = object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  if (SUCCEEDED(hr)) result->pdispVal = dispatch;
  return hr;
}

HRESULT StandardParentOfClassSlot(void* object, VARIANTARG* arguments, VARIANT* result) {
  return ObjectResult(Self(object)->ParentOfClass(arguments[0].bstrVal), result);
}

HRESULT StandardParentSlot(void* object, VARIANTARG*, VARIANT* result) {
  return ObjectResult(Self(object)->Parent(), result);
}

HRESULT StandardClassSlot(void* object, VARIANTARG*, VARIANT* result) {
  return TextResult(Self(object)->Class(), result);
}

HRESULT StandardApplicationSlot(void*, VARIANTARG*, VARIANT* result) {
  return TextResult(AutomationObject::Application(), result);
}

HRESULT StandardClassIdSlot(void* object, VARIANTARG*, VARIANT* result) {
  result->vt = VT_I2;
  result->iVal = static_cast<SHORT>(Self(object)->ClassNameId());
  return S_OK;
}

HRESULT StandardFirstHookSlot(void* object, VARIANTARG*, VARIANT* result) {
  result->vt = VT_I4;
  result->lVal = Self(object)->FirstHook();
  return S_OK;
}

HRESULT StandardSecondHookSlot(void* object, VARIANTARG*, VARIANT* result) {
  result->vt = VT_I4;
  result->lVal = Self(object)->SecondHook();
  return S_OK;
}

IUnknown* CreateDispatchFromTable(AutomationObject* object, const INTERFACEDATA* table,
                                  const DispatchProcedure* slots, UINT slotCount) {
  ITypeInfo* info = nullptr;
  if (FAILED(CreateDispTypeInfo(table, LOCALE_SYSTEM_DEFAULT, &info))) return nullptr;
  IUnknown* dispatch = nullptr;
  if (FAILED(CreateStdDispatch(object, object, slots, slotCount, info, &dispatch))) dispatch = nullptr;
  info->Release();
  return dispatch;
}

AutomationObject* FindAutomationObjectByName(AutomationObject* object, LPCSTR className) {
  if (!className) return nullptr;
  for (; object; object = object->Parent()) {
    BSTR name = object->Class();
    const bool match = name && strcasecmp(name, className) == 0;
    SysFreeString(name);
    if (match) return object;
  }
  return nullptr;
}

HRESULT BuildObjectEnumerator(SAFEARRAY* array, AutomationObject** enumerator) {
  if (!enumerator) return E_INVALIDARG;
  *enumerator = nullptr;
  LONG lower = 0;
  if (!array || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetLBound(array, 1, &lower)) || lower != 0)
    return E_INVALIDARG;
  auto* made = new (std::nothrow) ObjectEnumerator(nullptr);
  if (!made) return E_OUTOFMEMORY;
  IUnknown* dispatch = CreateDispatchFromTable(made, &kEnumeratorTable, kEnumeratorSlots, 6);
  if (!dispatch) {
    made->Release();
    return E_OUTOFMEMORY;
  }
  made->SetDispatch(dispatch);
  LONG upper = 0;
  const HRESULT hr = SafeArrayGetUBound(array, 1, &upper);
  if (FAILED(hr)) {
    made->Release();
    return hr;
  }
  made->Own(array, upper + 1);
  *enumerator = made;
  return S_OK;
}
