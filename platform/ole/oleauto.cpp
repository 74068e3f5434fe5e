// OLE strings, variants and one-dimensional safe arrays.
//
// A BSTR is a block of a 32-bit length, the bytes and a terminator, handed out as a pointer to the
// first byte. A safe array keeps its elements in one block after its header's bound; destroying it
// frees what each element holds.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "ole/dispatch.h"
#include "ole/oleauto.h"
#include "storage/com.h"

namespace {

// Manages the memory and references behind BSTRs, variants and one-dimensional arrays, so that
// each value owns what it holds. Variants build on the string functions, and array elements are
// copied and cleared through helpers that call back into both. The two sides are mutually
// recursive: clearing a variant can destroy an array, whose elements may be variants. Conversions
// and element writes prepare the new value first and only then clear the old one, so a failed
// conversion or copy leaves the target as it was. A lock count on each array blocks its
// destruction.
constexpr size_t kLengthPrefix = sizeof(std::uint32_t);
// A text longer than this is refused rather than risk an overflowing size.
constexpr UINT kMaxStringLength = 0x7FFFFFF0u;

// Steps back from the first character to the start of the allocated block, so it is valid only for
// strings made by SysAllocStringLen.
std::uint32_t* Prefix(BSTR text) {
  return reinterpret_cast<std::uint32_t*>(text - kLengthPrefix);
}

bool ElementTypeKnown(VARTYPE type) {
  return type == VT_VARIANT || type == VT_I2 || type == VT_I4 || type == VT_BSTR || type == VT_UNKNOWN ||
         type == VT_DISPATCH;
}

ULONG ElementSize(VARTYPE type) {
  switch (type) {
    case VT_VARIANT:
      return sizeof(VARIANT);
    case VT_I2:
      return sizeof(SHORT);
    case VT_I4:
      return sizeof(LONG);
    // The remaining element types, strings and objects, are stored as one pointer.
    default:
      return sizeof(void*);
  }
}

bool IsObject(VARTYPE type) {
  return type == VT_UNKNOWN || type == VT_DISPATCH;
}

// The element's address, or null outside the bound.
void* ElementAt(SAFEARRAY* array, LONG index) {
  const LONG lower = array->rgsabound[0].lLbound;
  if (index < lower) return nullptr;
  // The subtraction is done in 64 bits because the distance between two LONGs can exceed 32 signed
  // bits. With a lower bound of -2 and 5 elements, index 1 gives offset 3 and index 3 gives offset
  // 5, which is out of bounds.
  const auto offset = static_cast<std::uint64_t>(static_cast<std::int64_t>(index) - lower);
  if (offset >= array->rgsabound[0].cElements) return nullptr;
  return static_cast<BYTE*>(array->pvData) + offset * array->cbElements;
}

void ClearElement(VARTYPE type, void* element) {
  switch (type) {
    case VT_VARIANT:
      VariantClear(static_cast<VARIANT*>(element));
      break;
    case VT_BSTR:
      SysFreeString(*static_cast<BSTR*>(element));
      *static_cast<BSTR*>(element) = nullptr;
      break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
      if (auto* object = *static_cast<IUnknown**>(element)) object->Release();
      *static_cast<IUnknown**>(element) = nullptr;
      break;
    default:
      break;
  }
}

// Copies one element's value into target (an element or a caller's variable), owning its own copy.
HRESULT CopyElement(VARTYPE type, void* target, const void* source) {
  // Apart from variants, whatever target held is overwritten without being released, so callers
  // pass storage that owns nothing. A variant target must be initialised, because VariantCopy
  // clears it first.
  switch (type) {
    case VT_VARIANT:
      return VariantCopy(static_cast<VARIANT*>(target), static_cast<const VARIANT*>(source));
    case VT_BSTR: {
      BSTR text = *static_cast<const BSTR*>(source);
      BSTR copy = text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr;
      // A null string copies as null; only a failed allocation for a real string is an error.
      if (text && !copy) return E_OUTOFMEMORY;
      *static_cast<BSTR*>(target) = copy;
      return S_OK;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      IUnknown* object = *static_cast<IUnknown* const*>(source);
      if (object) object->AddRef();
      *static_cast<IUnknown**>(target) = object;
      return S_OK;
    }
    default:
      std::memcpy(target, source, ElementSize(type));
      return S_OK;
  }
}

// Accepts a whole decimal number with spaces around it: " 42 " gives 42, while "4x", an empty text
// and a number too large for long long fail.
bool ParseLong(const char* text, long long* value) {
  if (!text) return false;
  while (*text == ' ') ++text;
  if (!*text) return false;
  char* end = nullptr;
  errno = 0;
  const long long parsed = std::strtoll(text, &end, 10);
  while (*end == ' ') ++end;
  if (*end != '\0' || errno == ERANGE) return false;
  *value = parsed;
  return true;
}

}  // namespace

BSTR SysAllocStringLen(LPCOLESTR text, UINT length) {
  if (length > kMaxStringLength) return nullptr;
  // For "abc" this is 4 + 3 + 1 = 8 bytes: the length 3, the characters and the terminator. The
  // stored length does not count the terminator.
  auto* block = static_cast<char*>(std::malloc(kLengthPrefix + length + 1));
  if (!block) return nullptr;
  const auto prefix = static_cast<std::uint32_t>(length);
  std::memcpy(block, &prefix, kLengthPrefix);
  BSTR result = block + kLengthPrefix;
  // A null text asks for a zero-filled string of that length, which the caller can fill in later.
  if (text)
    std::memcpy(result, text, length);
  else
    std::memset(result, 0, length);
  result[length] = '\0';
  return result;
}

BSTR SysAllocString(LPCOLESTR text) {
  if (!text) return nullptr;
  const size_t length = std::strlen(text);
  // Checked before the cast, which could otherwise shorten a very long length to a small one.
  if (length > kMaxStringLength) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(length));
}

void SysFreeString(BSTR text) {
  if (text) std::free(Prefix(text));
}

UINT SysStringLen(BSTR text) {
  if (!text) return 0;
  std::uint32_t length = 0;
  // The length comes from the prefix, not from a search for the terminator, so zero bytes inside
  // the string are counted.
  std::memcpy(&length, Prefix(text), kLengthPrefix);
  return length;
}

void VariantInit(VARIANT* variant) {
  if (!variant) return;
  std::memset(variant, 0, sizeof *variant);
  variant->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* variant) {
  if (!variant) return E_INVALIDARG;
  // A by-reference variant does not own what it points to, so nothing is freed. This is tested
  // first so that a by-reference array is not destroyed either.
  if (variant->vt & VT_BYREF) {
    VariantInit(variant);
    return S_OK;
  }
  if (variant->vt & VT_ARRAY) {
    if (variant->parray) {
      const HRESULT hr = SafeArrayDestroy(variant->parray);
      // A locked array cannot be destroyed, and the variant then keeps its type and pointer.
      if (FAILED(hr)) return hr;
    }
  } else {
    switch (variant->vt) {
      case VT_BSTR:
        SysFreeString(variant->bstrVal);
        break;
      case VT_UNKNOWN:
      case VT_DISPATCH:
        if (variant->punkVal) variant->punkVal->Release();
        break;
      default:
        break;
    }
  }
  VariantInit(variant);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source) {
  if (!target || !source) return E_INVALIDARG;
  if (target == source) return S_OK;
  // Starts as a plain copy of the bits; a string is then duplicated and an object gets a
  // reference, so that both variants can be cleared independently.
  VARIANT copy = *source;
  if (source->vt & VT_ARRAY) {
    // Arrays are handed over by their owner here, never shared: a copy would need the whole array.
    return DISP_E_BADVARTYPE;
  }
  if (source->vt == VT_BSTR && source->bstrVal) {
    copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
    if (!copy.bstrVal) return E_OUTOFMEMORY;
  } else if (IsObject(source->vt) && source->punkVal) {
    source->punkVal->AddRef();
  }
  // Cleared only after the copy owns its value: if both variants hold the same object, releasing
  // first could destroy it before the copy had its reference.
  VariantClear(target);
  *target = copy;
  return S_OK;
}

HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, USHORT, VARTYPE type) {
  if (!target || !source) return E_INVALIDARG;
  // Equal types need no conversion, so below this line the source and wanted types differ.
  if (source->vt == type) return VariantCopy(target, source);
  VARIANT result;
  VariantInit(&result);
  result.vt = type;
  long long number = 0;
  bool numeric = true;
  switch (source->vt) {
    case VT_I2:
      number = source->iVal;
      break;
    case VT_I4:
      number = source->lVal;
      break;
    case VT_BOOL:
      // True becomes -1, so converting it to a string gives "-1".
      number = source->boolVal ? -1 : 0;
      break;
    case VT_BSTR:
      numeric = ParseLong(source->bstrVal, &number);
      if (!numeric && type != VT_BSTR) return DISP_E_TYPEMISMATCH;
      break;
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      // Object types convert only to each other, by asking the object for the other interface. A
      // null object converts to a null of the wanted type.
      if (!IsObject(type)) return DISP_E_TYPEMISMATCH;
      IUnknown* object = nullptr;
      if (source->punkVal) {
        const HRESULT hr = source->punkVal->QueryInterface(type == VT_DISPATCH ? IID_IDispatch : IID_IUnknown,
                                                           reinterpret_cast<void**>(&object));
        if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
      }
      result.punkVal = object;
      // The new interface already has its own reference, so this works even when target and source
      // are the same variant.
      VariantClear(target);
      *target = result;
      return S_OK;
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
  switch (type) {
    case VT_I2:
      // A value out of range is refused, not cut: 40000 fits VT_I4 but gives DISP_E_OVERFLOW for
      // VT_I2.
      if (number < SHRT_MIN || number > SHRT_MAX) return DISP_E_OVERFLOW;
      result.iVal = static_cast<SHORT>(number);
      break;
    case VT_I4:
      if (number < INT32_MIN || number > INT32_MAX) return DISP_E_OVERFLOW;
      result.lVal = static_cast<LONG>(number);
      break;
    case VT_BOOL:
      result.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VT_BSTR: {
      const std::string text = std::to_string(number);
      result.bstrVal = SysAllocString(text.c_str());
      if (!result.bstrVal) return E_OUTOFMEMORY;
      break;
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
  // The number was taken out of the source earlier, so a variant can be converted in place.
  VariantClear(target);
  *target = result;
  return S_OK;
}

SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dimensions, const SAFEARRAYBOUND* bounds) {
  if (dimensions != 1 || !bounds || !ElementTypeKnown(type)) return nullptr;
  const ULONG size = ElementSize(type);
  // Multiplied in 64 bits so that a huge element count cannot wrap round to a small size and pass
  // the limit below.
  const std::uint64_t bytes = static_cast<std::uint64_t>(bounds[0].cElements) * size;
  if (bytes > 0x7FFFFFFFu) return nullptr;
  auto* array = new (std::nothrow) SAFEARRAY{};
  if (!array) return nullptr;
  // Zero bytes make each element an empty variant, a null pointer or 0, so elements never written
  // can be read and cleared. An empty array still gets one byte, since calloc of zero may return
  // null and look like a failure.
  array->pvData = std::calloc(bytes == 0 ? 1 : static_cast<size_t>(bytes), 1);
  if (!array->pvData) {
    delete array;
    return nullptr;
  }
  array->cDims = 1;
  array->cbElements = size;
  array->vt = type;
  array->rgsabound[0] = bounds[0];
  return array;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (!array) return S_OK;
  // While a lock is held, someone may still be using the data pointer, so the array is left whole
  // and the caller can try again after unlocking.
  if (array->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  auto* data = static_cast<BYTE*>(array->pvData);
  for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i)
    ClearElement(array->vt, data + static_cast<size_t>(i) * array->cbElements);
  std::free(array->pvData);
  delete array;
  return S_OK;
}

UINT SafeArrayGetDim(const SAFEARRAY* array) {
  return array ? array->cDims : 0;
}

HRESULT SafeArrayGetLBound(const SAFEARRAY* array, UINT dimension, LONG* bound) {
  if (!array || !bound) return E_INVALIDARG;
  if (dimension != 1) return DISP_E_BADINDEX;
  *bound = array->rgsabound[0].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(const SAFEARRAY* array, UINT dimension, LONG* bound) {
  if (!array || !bound) return E_INVALIDARG;
  if (dimension != 1) return DISP_E_BADINDEX;
  // A lower bound of 1 with 5 elements gives 5. An empty array gives one less than its lower
  // bound, such as -1 for 0. The sum is kept in 64 bits so that the overflow test below can see
  // it.
  const std::int64_t upper =
      static_cast<std::int64_t>(array->rgsabound[0].lLbound) + array->rgsabound[0].cElements - 1;
  if (upper > INT32_MAX) return DISP_E_OVERFLOW;
  *bound = static_cast<LONG>(upper);
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* array) {
  if (!array) return E_INVALIDARG;
  ++array->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array) {
  if (!array) return E_INVALIDARG;
  // Refused because the count is unsigned and would wrap to a huge value, leaving the array
  // locked.
  if (array->cLocks == 0) return E_UNEXPECTED;
  --array->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
  if (!array || !data) return E_INVALIDARG;
  // The lock lasts until SafeArrayUnaccessData, so each successful call needs its matching one
  // before the array can be destroyed.
  SafeArrayLock(array);
  *data = array->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) {
  return SafeArrayUnlock(array);
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value) {
  if (!array || !indices || !value) return E_INVALIDARG;
  void* element = ElementAt(array, indices[0]);
  if (!element) return DISP_E_BADINDEX;
  // The caller's variable may be uninitialised, and VariantCopy would otherwise try to free
  // whatever its bytes seem to hold. A value already in it is overwritten without being released.
  if (array->vt == VT_VARIANT) VariantInit(static_cast<VARIANT*>(value));
  return CopyElement(array->vt, value, element);
}

// Stores the array's own copy, so the caller keeps its value and still has to free it. For strings
// and objects, value points to the variable holding the pointer and is not the pointer itself.
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value) {
  if (!array || !indices || !value) return E_INVALIDARG;
  void* element = ElementAt(array, indices[0]);
  if (!element) return DISP_E_BADINDEX;
  if (array->vt == VT_VARIANT) {
    VARIANT copy;
    VariantInit(&copy);
    const HRESULT hr = VariantCopy(&copy, static_cast<const VARIANT*>(value));
    if (FAILED(hr)) return hr;
    VariantClear(static_cast<VARIANT*>(element));
    *static_cast<VARIANT*>(element) = copy;
    return S_OK;
  }
  // Large enough for each of the remaining element types, which are at most one pointer wide.
  BYTE copy[sizeof(VARIANT)];
  const HRESULT hr = CopyElement(array->vt, copy, value);
  if (FAILED(hr)) return hr;
  // The old content goes only after the copy succeeded, so a failure keeps the element, and an
  // element can be stored over itself.
  ClearElement(array->vt, element);
  std::memcpy(element, copy, array->cbElements);
  return S_OK;
}
