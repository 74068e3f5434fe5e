// Compiled resource bytes, written field by field, little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

// A resource type or name, or a template's menu, class or title field: a number or a text.
struct NameOrId {
  bool isNumber = false;
  std::uint16_t id = 0;
  std::string text;
};

class Bytes {
 public:
  void U8(std::uint32_t v) { data.push_back(static_cast<std::uint8_t>(v)); }
  void U16(std::uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(std::uint32_t v) {
    U16(v);
    U16(v >> 16);
  }
  void Raw(const std::string& s) { data.insert(data.end(), s.begin(), s.end()); }
  void Text(const std::string& s) {
    Raw(s);
    U8(0);
  }
  // 0xFF 0xFF and the ordinal, or the zero-terminated text.
  void NameOrOrdinal(const NameOrId& n) {
    if (n.isNumber) {
      U16(0xFFFF);
      U16(n.id);
    } else {
      Text(n.text);
    }
  }
  void AlignTo4() {
    while (data.size() % 4) U8(0);
  }
  void PatchU16(std::size_t at, std::uint32_t v) {
    data[at] = static_cast<std::uint8_t>(v);
    data[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }

  std::vector<std::uint8_t> data;
};

}  // namespace rc
