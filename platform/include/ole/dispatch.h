// IDispatch and the standard dispatch built from a member table.
//
// A member table describes each member of an object: its name, dispatch id, the slot of the object's
// table of procedures that runs it, its call kind, argument types and result type. CreateDispTypeInfo
// keeps the table; CreateStdDispatch makes a dispatch object for one object and its procedure table:
// GetIDsOfNames binds names without regard to case, Invoke converts the caller's arguments to the
// listed types (in their listed order; callers pass them last first, as IDispatch does) and calls the
// listed slot. The dispatch object's IDispatch counts in the controlling unknown, so a client that
// holds it holds the object.
#pragma once

#include "ole/oleauto.h"
#include "storage/com.h"

using DISPID = LONG;
using MEMBERID = DISPID;

inline constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_ITypeInfo = {0x00020401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;
inline constexpr DISPID DISPID_NEWENUM = -4;

inline constexpr WORD DISPATCH_METHOD = 0x1;
inline constexpr WORD DISPATCH_PROPERTYGET = 0x2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

// The calling conventions a member may list; the standard dispatch calls only CC_CDECL members.
enum CALLCONV : WORD { CC_CDECL = 1, CC_PASCAL = 2 };

struct DISPPARAMS {
  VARIANTARG* rgvarg;  // last argument first
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  LPVOID pvReserved;
  LPVOID pfnDeferredFillIn;
  SCODE scode;
};

// The type information the standard dispatch is made from; only the dispatch reads it.
struct ITypeInfo : IUnknown {
 protected:
  ~ITypeInfo() = default;
};

struct IDispatch : IUnknown {
  // 1 when type information is offered; the standard dispatch offers none to its callers.
  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
  // The first name is the member's; further names are its parameters' (their indices from 0 come
  // back). DISP_E_UNKNOWNNAME when one is unknown (its id is DISPID_UNKNOWN).
  virtual HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                         VARIANT* result, EXCEPINFO* exception, UINT* argumentError) = 0;

 protected:
  ~IDispatch() = default;
};
using LPDISPATCH = IDispatch*;

// --- Member tables --------------------------------------------------------------------------------
struct PARAMDATA {
  LPCOLESTR szName;
  VARTYPE vt;  // VT_BSTR, VT_I2, VT_I4, VT_BOOL or VT_UNKNOWN
};

struct METHODDATA {
  LPCOLESTR szName;
  const PARAMDATA* ppdata;
  DISPID dispid;
  UINT iMeth;  // the slot in the object's table of procedures
  CALLCONV cc;
  UINT cArgs;
  WORD wFlags;       // DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT
  VARTYPE vtReturn;  // VT_EMPTY for none
};

struct INTERFACEDATA {
  const METHODDATA* pmethdata;
  UINT cMembers;
};

// One procedure of an object's table as the standard dispatch calls it: the arguments in their listed
// order, each of its listed type (owned by the dispatch: copy what is kept); the result of the listed
// type into *result (a text or an object then belongs to the caller). Answers S_OK or a failure that
// Invoke passes on.
using DispatchProcedure = HRESULT (*)(void* object, VARIANTARG* arguments, VARIANT* result);

// Keeps a copy of the table. E_INVALIDARG for a member with another calling convention, another call
// kind, a parameter count without parameters, or an argument type the dispatch cannot convert to.
HRESULT CreateDispTypeInfo(const INTERFACEDATA* table, LCID locale, ITypeInfo** info);
// A dispatch object for the object, whose table of procedures has slotCount entries; the controlling
// unknown takes the dispatch's AddRef and Release. The answer is the dispatch object's own unknown,
// which the object releases when it goes; ask it for IID_IDispatch. E_INVALIDARG when a member names a
// slot past the table or the type information is not CreateDispTypeInfo's.
HRESULT CreateStdDispatch(IUnknown* controlling, void* object, const DispatchProcedure* slots, UINT slotCount,
                          ITypeInfo* info, IUnknown** dispatch);
