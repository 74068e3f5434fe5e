#include "resource/framework/pointerprops.h"

#include <cstdint>

namespace {

HANDLE AsHandle(std::uint64_t value) {
  return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(value));
}

}  // namespace

BOOL SetPointerProps(HWND hwnd, LPCSTR lowName, LPCSTR highName, const void* pointer) {
  if (!lowName || !highName) return FALSE;
  const auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
  return SetProp(hwnd, lowName, AsHandle(value & 0xFFFFFFFFu)) &&
         SetProp(hwnd, highName, AsHandle(value >> 32));
}

void* GetPointerProps(HWND hwnd, LPCSTR lowName, LPCSTR highName) {
  if (!lowName || !highName) return nullptr;
  const auto low = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(GetProp(hwnd, lowName)));
  const auto high = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(GetProp(hwnd, highName)));
  return reinterpret_cast<void*>(
      static_cast<std::uintptr_t>(((high & 0xFFFFFFFFu) << 32) | (low & 0xFFFFFFFFu)));
}

void RemovePointerProps(HWND hwnd, LPCSTR lowName, LPCSTR highName) {
  if (lowName) RemoveProp(hwnd, lowName);
  if (highName) RemoveProp(hwnd, highName);
}

BOOL SubclassKeepingPrevious(HWND hwnd, WNDPROC proc, LPCSTR lowName, LPCSTR highName) {
  if (!IsWindow(hwnd) || GetKeptPrevious(hwnd, lowName, highName)) return FALSE;
  auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWLP_WNDPROC));
  if (!SetPointerProps(hwnd, lowName, highName, reinterpret_cast<void*>(previous))) {
    RemovePointerProps(hwnd, lowName, highName);
    return FALSE;
  }
  SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
  return TRUE;
}

WNDPROC GetKeptPrevious(HWND hwnd, LPCSTR lowName, LPCSTR highName) {
  return reinterpret_cast<WNDPROC>(GetPointerProps(hwnd, lowName, highName));
}

WNDPROC RestoreKeptPrevious(HWND hwnd, LPCSTR lowName, LPCSTR highName) {
  WNDPROC previous = GetKeptPrevious(hwnd, lowName, highName);
  RemovePointerProps(hwnd, lowName, highName);
  if (previous) SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  return previous;
}
