// OLE's own strings, variants and one-dimensional safe arrays, as automation passes them.
//
// OLE strings (BSTR) are ANSI, as all text inside the program: a 32-bit length in bytes sits before
// the first character and a terminator after the last, so a BSTR reads as a C string too. The one
// who receives a BSTR as a result frees it with SysFreeString.
#pragma once

#include "storage/com.h"

using OLECHAR = char;
using BSTR = OLECHAR*;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using VARTYPE = USHORT;
using VARIANT_BOOL = SHORT;
using LCID = DWORD;

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

// A null text answers null. SysAllocStringLen copies length bytes (none from a null text: the string
// is then zero-filled).
BSTR SysAllocString(LPCOLESTR text);
BSTR SysAllocStringLen(LPCOLESTR text, UINT length);
void SysFreeString(BSTR text);
// The length in bytes without the terminator; 0 for null.
UINT SysStringLen(BSTR text);

// --- Variants -------------------------------------------------------------------------------------
enum : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
};

struct IDispatch;
struct SAFEARRAY;

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    SHORT iVal;
    LONG lVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
  };
};
using VARIANTARG = VARIANT;

inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = static_cast<HRESULT>(0x80020001u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
inline constexpr HRESULT DISP_E_NONAMEDARGS = static_cast<HRESULT>(0x80020007u);
inline constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008u);
inline constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000Au);
inline constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = static_cast<HRESULT>(0x8002000Du);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);

void VariantInit(VARIANT* variant);
// Frees what the variant holds (a text, a reference, an array) and leaves it empty.
HRESULT VariantClear(VARIANT* variant);
// A copy that owns its own text, reference or array; the target is cleared first.
HRESULT VariantCopy(VARIANT* target, const VARIANT* source);
// Converts between VT_I2, VT_I4, VT_BOOL, VT_BSTR (decimal digits) and, for objects, between
// VT_UNKNOWN and VT_DISPATCH (by QueryInterface). DISP_E_OVERFLOW for a number that does not fit,
// DISP_E_TYPEMISMATCH for anything else. Target and source may be the same variant.
HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, USHORT flags, VARTYPE type);

// --- Safe arrays ----------------------------------------------------------------------------------
struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  VARTYPE vt;
  SAFEARRAYBOUND rgsabound[1];
};

// One dimension of VT_VARIANT, VT_I2, VT_I4, VT_BSTR, VT_UNKNOWN or VT_DISPATCH elements, zero-filled;
// null for any other type, for more dimensions or when memory is short.
SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dimensions, const SAFEARRAYBOUND* bounds);
// Frees the elements (texts, references, variants) and the array; DISP_E_ARRAYISLOCKED while locked.
HRESULT SafeArrayDestroy(SAFEARRAY* array);
UINT SafeArrayGetDim(const SAFEARRAY* array);
// Bounds of dimension 1 (the only one); DISP_E_BADINDEX for another.
HRESULT SafeArrayGetLBound(const SAFEARRAY* array, UINT dimension, LONG* bound);
HRESULT SafeArrayGetUBound(const SAFEARRAY* array, UINT dimension, LONG* bound);
HRESULT SafeArrayLock(SAFEARRAY* array);
HRESULT SafeArrayUnlock(SAFEARRAY* array);
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
// A copy of the element at the index (a variant, a text, a reference with one added); DISP_E_BADINDEX
// outside the bounds. Put replaces the element by a copy of the value.
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value);
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value);
