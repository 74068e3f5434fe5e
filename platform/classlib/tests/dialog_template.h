// Dialog templates made in memory for tests: the DIALOG layout with ordinal control classes.
#pragma once

#include <cstring>
#include <vector>

#include "kernel.h"
#include "user.h"

namespace velqtest {

inline constexpr WORD kButton = 0x80;
inline constexpr WORD kEdit = 0x81;

class TemplateBuilder {
 public:
  TemplateBuilder(DWORD style, short cx, short cy, const char* caption) {
    Dword(style);
    Dword(0);
    Word(0);  // item count, raised by Add
    Word(10);
    Word(10);
    Word(static_cast<WORD>(cx));
    Word(static_cast<WORD>(cy));
    Text("");  // no menu
    Text("");  // the system's dialog class
    Text(caption);
  }
  TemplateBuilder& Add(DWORD style, short x, short y, short cx, short cy, WORD id, WORD classOrdinal,
                       const char* title) {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    Dword(style | WS_CHILD | WS_VISIBLE);
    Dword(0);
    for (short v : {x, y, cx, cy}) Word(static_cast<WORD>(v));
    Word(id);
    Word(0xFFFF);
    Word(classOrdinal);
    Text(title);
    Word(0);
    WriteLE16(bytes_.data() + 8, static_cast<WORD>(ReadLE16(bytes_.data() + 8) + 1));
    return *this;
  }
  // The template in a moveable global block; the caller frees it.
  HGLOBAL Handle() const {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes_.size()));
    std::memcpy(GlobalLock(h), bytes_.data(), bytes_.size());
    GlobalUnlock(h);
    return h;
  }

 private:
  void Word(WORD v) {
    bytes_.push_back(static_cast<BYTE>(v));
    bytes_.push_back(static_cast<BYTE>(v >> 8));
  }
  void Dword(DWORD v) {
    Word(LOWORD(v));
    Word(HIWORD(v));
  }
  void Text(const char* s) {
    for (; *s; ++s) bytes_.push_back(static_cast<BYTE>(*s));
    bytes_.push_back(0);
  }
  std::vector<BYTE> bytes_;
};

}  // namespace velqtest
