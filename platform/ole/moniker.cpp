// File, item and composite monikers, told apart by their kind and compared by their display names.
#include "ole/moniker.h"

#include <strings.h>

#include <cstring>
#include <new>
#include <string>

#include "ole/countedobject.h"

namespace {

// Represents file, item and composite monikers with one class whose kind decides where the display
// name comes from. File and item monikers store their text; a composite stores its two parts and
// joins their names on each request, going down through nested composites. The creating functions
// fill in the kind, and MonikerDisplayName turns the allocated name of a moniker into a string and
// frees it.
class NamedMoniker final : public CountedObject<IMoniker, IID_IMoniker> {
 public:
  NamedMoniker(DWORD kind, std::string name, IMoniker* left, IMoniker* right)
      : m_kind(kind), m_name(std::move(name)), m_left(left), m_right(right) {
    // The parts are shared, not copied; the destructor gives these references back.
    if (m_left) m_left->AddRef();
    if (m_right) m_right->AddRef();
  }

  HRESULT GetDisplayName(LPSTR* name) override {
    if (!name) return E_INVALIDARG;
    *name = nullptr;
    const std::string text = Text();
    auto* copy = static_cast<LPSTR>(CoTaskMemAlloc(static_cast<ULONG>(text.size() + 1)));
    if (!copy) return E_OUTOFMEMORY;
    std::memcpy(copy, text.c_str(), text.size() + 1);
    *name = copy;
    return S_OK;
  }
  HRESULT IsEqual(IMoniker* other) override {
    if (!other) return S_FALSE;
    DWORD kind = MKSYS_NONE;
    // Kinds must match before names count: a file moniker "a!b" differs from a composite of "a"
    // and "!b", though both display the same text.
    if (FAILED(other->IsSystemMoniker(&kind)) || kind != m_kind) return S_FALSE;
    // The comparison ignores case. Composites are compared by joined text, so (a, b), c equals a,
    // (b, c).
    return strcasecmp(MonikerDisplayName(other).c_str(), Text().c_str()) == 0 ? S_OK : S_FALSE;
  }
  HRESULT IsSystemMoniker(DWORD* kind) override {
    if (!kind) return E_INVALIDARG;
    *kind = m_kind;
    return S_OK;
  }
  HRESULT GetLeft(IMoniker** left) override {
    if (!left) return E_INVALIDARG;
    *left = nullptr;
    // Only a composite is sure to have a left part, since CreateGenericComposite refuses to build
    // one from a null; other kinds hold null here.
    if (m_kind != MKSYS_GENERICCOMPOSITE) return E_INVALIDARG;
    m_left->AddRef();
    *left = m_left;
    return S_OK;
  }

 private:
  ~NamedMoniker() override {
    if (m_left) m_left->Release();
    if (m_right) m_right->Release();
  }
  std::string Text() const {
    if (m_kind != MKSYS_GENERICCOMPOSITE) return m_name;
    return MonikerDisplayName(m_left) + MonikerDisplayName(m_right);
  }

  DWORD m_kind;
  std::string m_name;
  IMoniker* m_left;
  IMoniker* m_right;
};

HRESULT Made(NamedMoniker* made, IMoniker** moniker) {
  *moniker = made;
  return made ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

HRESULT CreateFileMoniker(LPCSTR path, IMoniker** moniker) {
  if (!moniker) return E_INVALIDARG;
  *moniker = nullptr;
  if (!path) return E_INVALIDARG;
  // The nothrow new covers the object's own memory only; building the name string can still throw.
  try {
    return Made(new (std::nothrow) NamedMoniker(MKSYS_FILEMONIKER, path, nullptr, nullptr), moniker);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT CreateItemMoniker(LPCSTR delimiter, LPCSTR item, IMoniker** moniker) {
  if (!moniker) return E_INVALIDARG;
  *moniker = nullptr;
  if (!item) return E_INVALIDARG;
  try {
    std::string name = delimiter ? delimiter : "";
    // The delimiter becomes part of the name: "!" and "Sheet1" are stored as "!Sheet1", so joining
    // needs no separator.
    name += item;
    return Made(new (std::nothrow) NamedMoniker(MKSYS_ITEMMONIKER, std::move(name), nullptr, nullptr),
                moniker);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT CreateGenericComposite(IMoniker* first, IMoniker* rest, IMoniker** composite) {
  if (!composite) return E_INVALIDARG;
  *composite = nullptr;
  // With one part missing, the other is returned itself with a new reference, not wrapped in a
  // composite.
  if (!first || !rest) {
    IMoniker* only = first ? first : rest;
    if (!only) return E_INVALIDARG;
    only->AddRef();
    *composite = only;
    return S_OK;
  }
  try {
    return Made(new (std::nothrow) NamedMoniker(MKSYS_GENERICCOMPOSITE, {}, first, rest), composite);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

std::string MonikerDisplayName(IMoniker* moniker) {
  if (!moniker) return {};
  LPSTR name = nullptr;
  if (FAILED(moniker->GetDisplayName(&name)) || !name) return {};
  std::string text;
  try {
    text = name;
  } catch (const std::bad_alloc&) {
    // Running out of memory gives an empty text, and the name is still freed below.
    text.clear();
  }
  CoTaskMemFree(name);
  return text;
}
