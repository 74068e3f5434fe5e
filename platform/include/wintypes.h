// The basic types and macros of the Windows interfaces the program is written against.
// Handles and message parameters are pointer-sized (the Win32 packing); ids, counts and record
// numbers keep the widths the program gives them.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using INT = int;
using UINT = unsigned int;
using BOOL = int;
using CHAR = char;
using UCHAR = unsigned char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using LPWORD = WORD*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using ATOM = WORD;
using COLORREF = DWORD;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define WINAPI
#define CALLBACK
#define FAR
#define NEAR
#define PASCAL

// Opaque handle types: each is a distinct pointer type so that mixing them is a compile error.
// NOLINTBEGIN(bugprone-macro-parentheses): the argument is the name being declared
#define VELQ_DECLARE_HANDLE(name) \
  struct name##__ {               \
    int unused;                   \
  };                              \
  using name = name##__*
// NOLINTEND(bugprone-macro-parentheses)

VELQ_DECLARE_HANDLE(HINSTANCE);
// The types declared here are pointers to unrelated structs, so an HMENU passed where an HWND is
// expected does not compile, while HANDLE, being void*, accepts each of them.
VELQ_DECLARE_HANDLE(HRSRC);
VELQ_DECLARE_HANDLE(HWND);
VELQ_DECLARE_HANDLE(HMENU);
VELQ_DECLARE_HANDLE(HDC);
VELQ_DECLARE_HANDLE(HICON);
VELQ_DECLARE_HANDLE(HCURSOR);
VELQ_DECLARE_HANDLE(HBITMAP);
VELQ_DECLARE_HANDLE(HACCEL);
using HANDLE = void*;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
using HMODULE = HINSTANCE;
using HFILE = int;

// HFILE is a plain int, so failure is -1 and a test against 0 or null would miss it.
#define HFILE_ERROR (-1)

// The result is unsigned: a coordinate of -5 packed into the low word comes back as 0xFFFB, or
// 65531, until it is cast to SHORT.
#define LOWORD(l) (static_cast<WORD>(static_cast<std::uintptr_t>(l) & 0xFFFF))
#define HIWORD(l) (static_cast<WORD>((static_cast<std::uintptr_t>(l) >> 16) & 0xFFFF))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<std::uintptr_t>(w) & 0xFF))
#define HIBYTE(w) (static_cast<BYTE>((static_cast<std::uintptr_t>(w) >> 8) & 0xFF))
// Each half is cut to 16 bits first, so the sign bits of a negative lo cannot spill into hi:
// MAKELONG(-1, 2) is 0x0002FFFF. A hi of 0x8000 or more gives a negative LONG.
#define MAKELONG(lo, hi)                                         \
  (static_cast<LONG>(static_cast<DWORD>(static_cast<WORD>(lo)) | \
                     (static_cast<DWORD>(static_cast<WORD>(hi)) << 16)))
#define MAKEWORD(lo, hi) \
  (static_cast<WORD>(static_cast<BYTE>(lo) | (static_cast<WORD>(static_cast<BYTE>(hi)) << 8)))
// The number travels in the pointer value itself, so the result must not be dereferenced; test it
// with IS_INTRESOURCE first.
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(i))))
// A null pointer passes this test too, so callers that treat null differently must check for it
// themselves.
#define IS_INTRESOURCE(p) ((reinterpret_cast<std::uintptr_t>(p) >> 16) == 0)

// Little-endian access to stored layouts, field by field.
inline WORD ReadLE16(const void* p) {
  // Reading single bytes lets p be unaligned and makes the result independent of the host's byte
  // order: 34 12 gives 0x1234.
  const auto* b = static_cast<const BYTE*>(p);
  return static_cast<WORD>(b[0] | (b[1] << 8));
}
inline DWORD ReadLE32(const void* p) {
  const auto* b = static_cast<const BYTE*>(p);
  // Each byte is widened before its shift, because a BYTE promotes to int and a top byte of 0x80
  // or more would reach the sign bit.
  return static_cast<DWORD>(b[0]) | (static_cast<DWORD>(b[1]) << 8) | (static_cast<DWORD>(b[2]) << 16) |
         (static_cast<DWORD>(b[3]) << 24);
}
inline void WriteLE16(void* p, WORD v) {
  auto* b = static_cast<BYTE*>(p);
  b[0] = static_cast<BYTE>(v);
  b[1] = static_cast<BYTE>(v >> 8);
}
inline void WriteLE32(void* p, DWORD v) {
  auto* b = static_cast<BYTE*>(p);
  b[0] = static_cast<BYTE>(v);
  b[1] = static_cast<BYTE>(v >> 8);
  b[2] = static_cast<BYTE>(v >> 16);
  b[3] = static_cast<BYTE>(v >> 24);
}

struct POINT {
  LONG x;
  LONG y;
};
struct SIZE {
  LONG cx;
  LONG cy;
};
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPPOINT = POINT*;
using LPSIZE = SIZE*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// Red sits in the lowest byte: RGB(0x11, 0x22, 0x33) is 0x00332211. Components are cut to eight
// bits, so 256 becomes 0.
#define RGB(r, g, b)                                                                             \
  (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | \
                         (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(c) (static_cast<BYTE>(c))
#define GetGValue(c) (static_cast<BYTE>((c) >> 8))
#define GetBValue(c) (static_cast<BYTE>((c) >> 16))
