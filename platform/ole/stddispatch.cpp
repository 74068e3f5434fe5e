// The standard dispatch: type information kept from a member table, and the dispatch object that binds
// names to dispatch ids and calls the listed slot of an object's procedure table.
//
// Invoke takes the caller's arguments (last first, as IDispatch passes them), converts each to its
// listed type into a copy the dispatch owns, calls the slot and clears the copies. A member id may be
// listed twice (Parent and Parent(CLASS) share a name); the call takes the member of that id, or of
// the same name, whose argument count and call kind fit.
#include <strings.h>

#include <new>
#include <string>
#include <vector>

#include "ole/countedobject.h"
#include "ole/dispatch.h"
#include "ole/oleauto.h"
#include "storage/com.h"

namespace {

// DISPATCH_PROPERTYPUTREF is not among them, so a call with that flag alone is refused by Invoke.
constexpr WORD kCallKinds = DISPATCH_METHOD | DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT;
// Sets the size of the argument array on Invoke's stack. CreateDispTypeInfo refuses a member with
// more, so a listed member always fits.
constexpr UINT kMaxArguments = 32;

// The two parameter vectors run in parallel, in the order the table lists them. The kind is
// exactly one of the three call kinds, which CreateDispTypeInfo checks.
struct Member {
  std::string name;
  std::vector<std::string> parameterNames;
  std::vector<VARTYPE> parameterTypes;
  DISPID id;
  UINT slot;
  WORD kind;
  VARTYPE result;
};

// VT_VARIANT means that the procedure gets the argument in whatever type the caller gave.
bool ArgumentTypeKnown(VARTYPE type) {
  return type == VT_BSTR || type == VT_I2 || type == VT_I4 || type == VT_BOOL || type == VT_UNKNOWN ||
         type == VT_DISPATCH || type == VT_VARIANT;
}

// VT_EMPTY stands for a member without a result and VT_VARIANT for one that may answer any type;
// Invoke checks the answer against the other types.
bool ResultTypeKnown(VARTYPE type) {
  return type == VT_EMPTY || type == VT_I2 || type == VT_I4 || type == VT_BSTR || type == VT_DISPATCH ||
         type == VT_UNKNOWN || type == VT_ERROR || type == VT_BOOL || type == VT_VARIANT;
}

// The members are filled in by CreateDispTypeInfo before anyone else sees the object and only read
// afterwards. The private destructor leaves Release as the way to end it.
class DispTypeInfo final : public CountedObject<ITypeInfo, IID_ITypeInfo> {
 public:
  DispTypeInfo() = default;

  std::vector<Member> members;

 private:
  ~DispTypeInfo() override = default;
};

// The dispatch object: its own unknown (the one CreateStdDispatch answers) and the IDispatch part,
// whose reference counts go to the controlling unknown.
class StdDispatch final : public IUnknown {
 public:
  StdDispatch(IUnknown* controlling, void* object, const DispatchProcedure* slots, UINT slotCount,
              DispTypeInfo* info)
      : m_part(this),
        m_controlling(controlling),
        m_object(object),
        m_slots(slots),
        m_slotCount(slotCount),
        m_info(info) {
    // The type information is the one thing counted here. The controlling unknown is not: it
    // normally holds this object, and a reference back would keep both alive for good. The
    // controlling unknown, the object and the slots must therefore outlive the dispatch.
    m_info->AddRef();
  }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown)) {
      AddRef();
      *object = static_cast<IUnknown*>(this);
      return S_OK;
    }
    if (IsEqualIID(iid, IID_IDispatch)) {
      // This adds a reference to the controlling unknown, not to m_count. The controlling object
      // answers IID_IDispatch by asking here, while a query on the part goes back to the
      // controlling object.
      m_part.AddRef();
      *object = static_cast<IDispatch*>(&m_part);
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_count; }
  ULONG Release() override {
    if (--m_count > 0) return m_count;
    m_info->Release();
    delete this;
    return 0;
  }

  HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const {
    if (!names || !ids || count == 0) return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    const Member* chosen = nullptr;
    // The member whose parameters carry every name given after its own, the first such in the table.
    for (const Member& member : m_info->members) {
      if (!names[0] || strcasecmp(member.name.c_str(), names[0]) != 0) continue;
      bool all = true;
      for (UINT i = 1; i < count && all; ++i) {
        bool found = false;
        for (const std::string& parameter : member.parameterNames)
          found = found || (names[i] && strcasecmp(parameter.c_str(), names[i]) == 0);
        all = found;
      }
      // The first member with the right name is kept as a fallback, and a later one replaces it
      // only if it has all the parameter names. Asked for Parent and CLASS, the search passes over
      // a Parent without parameters and takes Parent(CLASS).
      if (all || !chosen) chosen = &member;
      if (all) break;
    }
    if (!chosen) return DISP_E_UNKNOWNNAME;
    ids[0] = chosen->id;
    HRESULT hr = S_OK;
    for (UINT i = 1; i < count; ++i) {
      for (size_t p = 0; p < chosen->parameterNames.size(); ++p)
        if (names[i] && strcasecmp(chosen->parameterNames[p].c_str(), names[i]) == 0)
          ids[i] = static_cast<DISPID>(p);
      if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }

  HRESULT Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, UINT* argumentError) const {
    if (argumentError) *argumentError = 0;
    if (!params || (params->cArgs > 0 && !params->rgvarg)) return E_INVALIDARG;
    if ((flags & kCallKinds) == 0) return E_INVALIDARG;
    // Only a put's new value may be named, as the one argument a put takes.
    if (params->cNamedArgs > 1 ||
        (params->cNamedArgs == 1 && (!(flags & DISPATCH_PROPERTYPUT) || !params->rgdispidNamedArgs ||
                                     params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)))
      return DISP_E_NONAMEDARGS;
    const Member* member = Find(id, flags, params->cArgs);
    if (!member) return DISP_E_MEMBERNOTFOUND;
    // Find falls back to a member with another argument count when none fits, so that the caller
    // learns of a wrong count instead of a missing member.
    if (params->cArgs != member->parameterTypes.size() || params->cArgs > kMaxArguments)
      return DISP_E_BADPARAMCOUNT;
    VARIANTARG arguments[kMaxArguments];
    const UINT count = params->cArgs;
    // All are initialized before the first conversion, so the clearing below also works for those
    // that a failed conversion left unreached.
    for (UINT i = 0; i < count; ++i) VariantInit(&arguments[i]);
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count && SUCCEEDED(hr); ++i) {
      // The caller's list runs backwards: of three arguments, parameter 0 is at index 2. The error
      // index refers to the caller's list, so a failure on parameter 0 reports 2.
      const VARIANTARG& given = params->rgvarg[count - 1 - i];
      const VARTYPE wanted = member->parameterTypes[i];
      hr = wanted == VT_VARIANT ? VariantCopy(&arguments[i], &given)
                                : VariantChangeType(&arguments[i], &given, 0, wanted);
      if (FAILED(hr) && argumentError) *argumentError = count - 1 - i;
    }
    VARIANT value;
    VariantInit(&value);
    if (SUCCEEDED(hr)) hr = m_slots[member->slot](m_object, arguments, &value);
    // The copies end with the call, so a procedure that keeps a string or an object must take its
    // own copy or reference.
    for (UINT i = 0; i < count; ++i) VariantClear(&arguments[i]);
    // An empty answer is accepted for an object result and means no object. For another listed
    // type, such as VT_I4, it is a mismatch.
    if (SUCCEEDED(hr) && member->result != VT_EMPTY && member->result != VT_VARIANT &&
        value.vt != member->result &&
        !(value.vt == VT_EMPTY && (member->result == VT_DISPATCH || member->result == VT_UNKNOWN))) {
      // A procedure that answered another type than it lists breaks the caller's trust in the table.
      VariantClear(&value);
      hr = DISP_E_TYPEMISMATCH;
    }
    if (SUCCEEDED(hr) && result) {
      // The caller's variant must be initialized, because its old content is released first. The
      // plain assignment then moves ownership, so value is not cleared here. On failure the
      // caller's variant stays as it was.
      VariantClear(result);
      *result = value;
    } else {
      VariantClear(&value);
    }
    return hr;
  }

  IUnknown* Controlling() const { return m_controlling; }

 private:
  // Passes reference counts and interface queries to the controlling unknown, so that a client
  // sees the dispatch as one interface of the controlling object. The calls themselves go to the
  // owner.
  class Part final : public IDispatch {
   public:
    explicit Part(StdDispatch* owner) : m_owner(owner) {}
    HRESULT QueryInterface(REFIID iid, void** object) override {
      return m_owner->Controlling()->QueryInterface(iid, object);
    }
    ULONG AddRef() override { return m_owner->Controlling()->AddRef(); }
    ULONG Release() override { return m_owner->Controlling()->Release(); }
    HRESULT GetTypeInfoCount(UINT* count) override {
      // Reports no type information, and GetTypeInfo accordingly refuses any index; names and ids
      // are served by GetIDsOfNames alone.
      if (!count) return E_INVALIDARG;
      *count = 0;
      return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
      if (info) *info = nullptr;
      return DISP_E_BADINDEX;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
      return m_owner->GetIDsOfNames(names, count, ids);
    }
    HRESULT Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                   UINT* argumentError) override {
      return m_owner->Invoke(member, flags, params, result, argumentError);
    }

   private:
    StdDispatch* m_owner;
  };

  ~StdDispatch() = default;

  // Looks first for the id with a fitting argument count, then for a fitting member of the same
  // name. If Parent has id 5 without parameters and Parent(CLASS) id 6, a call of id 5 with one
  // argument reaches id 6. Flags may combine kinds; one in common is enough.
  const Member* Find(DISPID id, WORD flags, UINT argumentCount) const {
    const Member* byId = nullptr;
    for (const Member& member : m_info->members) {
      if (member.id != id || (member.kind & flags) == 0) continue;
      if (member.parameterTypes.size() == argumentCount) return &member;
      if (!byId) byId = &member;
    }
    if (!byId) return nullptr;
    for (const Member& member : m_info->members)
      if ((member.kind & flags) != 0 && member.parameterTypes.size() == argumentCount &&
          strcasecmp(member.name.c_str(), byId->name.c_str()) == 0)
        return &member;
    return byId;
  }

  Part m_part;
  // Counts references to the dispatch's own unknown and starts at 1 for the caller of
  // CreateStdDispatch.
  ULONG m_count = 1;
  IUnknown* m_controlling;
  void* m_object;
  const DispatchProcedure* m_slots;
  UINT m_slotCount;
  DispTypeInfo* m_info;
};

}  // namespace

HRESULT CreateDispTypeInfo(const INTERFACEDATA* table, LCID, ITypeInfo** info) {
  if (!info) return E_INVALIDARG;
  *info = nullptr;
  if (!table || (table->cMembers > 0 && !table->pmethdata)) return E_INVALIDARG;
  // The whole table is checked before anything is allocated. Slot numbers are not, because the
  // procedure table is not known yet; CreateStdDispatch checks them.
  for (UINT i = 0; i < table->cMembers; ++i) {
    const METHODDATA& m = table->pmethdata[i];
    const bool oneKind =
        m.wFlags == DISPATCH_METHOD || m.wFlags == DISPATCH_PROPERTYGET || m.wFlags == DISPATCH_PROPERTYPUT;
    if (!m.szName || m.cc != CC_CDECL || !oneKind || (m.cArgs > 0 && !m.ppdata) || m.cArgs > kMaxArguments ||
        !ResultTypeKnown(m.vtReturn))
      return E_INVALIDARG;
    for (UINT p = 0; p < m.cArgs; ++p)
      if (!ArgumentTypeKnown(m.ppdata[p].vt)) return E_INVALIDARG;
  }
  auto* made = new (std::nothrow) DispTypeInfo;
  if (!made) return E_OUTOFMEMORY;
  try {
    made->members.reserve(table->cMembers);
    for (UINT i = 0; i < table->cMembers; ++i) {
      const METHODDATA& m = table->pmethdata[i];
      Member member{m.szName, {}, {}, m.dispid, m.iMeth, m.wFlags, m.vtReturn};
      for (UINT p = 0; p < m.cArgs; ++p) {
        // The names are copied, so the caller's table is not needed afterwards. A parameter
        // without a name gets an empty one to keep both vectors the same length.
        member.parameterNames.emplace_back(m.ppdata[p].szName ? m.ppdata[p].szName : "");
        member.parameterTypes.push_back(m.ppdata[p].vt);
      }
      made->members.push_back(std::move(member));
    }
  } catch (const std::bad_alloc&) {
    made->Release();
    return E_OUTOFMEMORY;
  }
  *info = made;
  return S_OK;
}

HRESULT CreateStdDispatch(IUnknown* controlling, void* object, const DispatchProcedure* slots, UINT slotCount,
                          ITypeInfo* info, IUnknown** dispatch) {
  if (!dispatch) return E_INVALIDARG;
  *dispatch = nullptr;
  // The cast gives null for null and for type information of another class, and both are refused:
  // the member list is read directly and exists only in DispTypeInfo.
  auto* typeInfo = dynamic_cast<DispTypeInfo*>(info);
  if (!controlling || !slots || !typeInfo) return E_INVALIDARG;
  // Checked once here, since Invoke uses the slot number without a test. The procedure table must
  // therefore stay unchanged as long as the dispatch lives.
  for (const Member& member : typeInfo->members)
    if (member.slot >= slotCount || !slots[member.slot]) return E_INVALIDARG;
  auto* made = new (std::nothrow) StdDispatch(controlling, object, slots, slotCount, typeInfo);
  if (!made) return E_OUTOFMEMORY;
  *dispatch = made;
  return S_OK;
}
