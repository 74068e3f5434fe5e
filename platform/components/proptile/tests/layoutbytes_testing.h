// Layouts written field by field for the tests: records, control heads, pages and whole layouts.
#pragma once

#include <string>
#include <vector>

#include "platform/components/proptile/pagelayout.h"

namespace layouttest {

class Bytes {
 public:
  Bytes& U8(unsigned v) {
    b_.push_back(static_cast<BYTE>(v));
    return *this;
  }
  Bytes& U16(unsigned v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
  Bytes& U32(DWORD v) { return U16(v & 0xFFFF).U16(v >> 16); }
  Bytes& Text(const std::string& s) {
    for (char c : s) U8(static_cast<BYTE>(c));
    return U8(0);
  }
  Bytes& Zeros(int n) {
    for (int i = 0; i < n; ++i) U8(0);
    return *this;
  }
  Bytes& Record(BYTE tag, const Bytes& data) {
    U8(tag).U16(static_cast<unsigned>(data.b_.size()));
    b_.insert(b_.end(), data.b_.begin(), data.b_.end());
    return *this;
  }
  [[nodiscard]] const std::vector<BYTE>& Get() const { return b_; }

 private:
  std::vector<BYTE> b_;
};

// A control record's data up to its kind byte.
inline Bytes ControlHead(WORD type, BYTE cls, WORD property, const std::string& caption, BYTE kind) {
  Bytes c;
  c.U16(type).U8(cls).U16(property).U16(10).U16(20).U16(300).U16(40).U32(0x50010000).Text(caption).Text("");
  c.U8(kind);
  return c;
}

// A whole layout around the body records: header with the right length, body, end.
inline std::vector<BYTE> Layout(const Bytes& body) {
  const auto total = static_cast<unsigned>(7 + body.Get().size() + 3);
  Bytes whole;
  whole.Record(kLayoutTagHeader, Bytes().U16(kPageLayoutVersion).U16(total - 2));
  std::vector<BYTE> out = whole.Get();
  out.insert(out.end(), body.Get().begin(), body.Get().end());
  out.insert(out.end(), {kLayoutTagEnd, 0, 0});
  return out;
}

inline Bytes Page(WORD id, const std::vector<Bytes>& controls) {
  Bytes page;
  page.U16(2).U8(0).U16(id).U16(kPageUnitsWide).U16(200);
  for (const Bytes& c : controls) page.Record(kLayoutTagControl, c);
  return Bytes().Record(kLayoutTagPage, page);
}

}  // namespace layouttest
