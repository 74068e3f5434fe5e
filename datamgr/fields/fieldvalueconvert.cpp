#include "datamgr/fields/fieldvalueconvert.h"

#include <cstring>
#include <vector>

#include "expr/velqexpr.h"

namespace {

constexpr BYTE kBlank = 0x80;
constexpr WORD kTypePicture = 6;

// Only numbers, texts, dates, times and booleans convert between types.
bool Converts(const FieldDescriptor& f) {
  return f.type != EXPR_MEMO && f.type < kTypePicture;
}

// A text holds its slot's characters; a field without a width (pseudo-table 32766 keeps none) reads a
// number of any length.
ExprValueDesc DescriptionOf(const FieldDescriptor& f) {
  if (f.type == EXPR_TEXT) return {f.type, static_cast<WORD>(f.valueSize - 1), 0};
  if (f.length == 0) return {f.type, 0, 0xFFFF};
  return {f.type, f.length, f.decimals};
}

// The value converted into out (valueSize bytes and a zero): false when it fails.
bool Convert(const FieldDescriptor& source, const BYTE* value, const FieldDescriptor& target,
             std::vector<BYTE>* out) {
  // A text source is read up to its zero: the copy has one, however the slot was filled.
  std::vector<BYTE> from(value, value + source.valueSize);
  from.push_back(0);
  out->assign(target.valueSize + 1u, 0);
  const ExprValueDesc sourceDesc = DescriptionOf(source);
  const ExprValueDesc targetDesc = DescriptionOf(target);
  WORD status = 1;
  CONVERTVAL(&sourceDesc, 0, from.data(), &targetDesc, &status, out->data());
  return status == 0;
}

bool SameValue(const FieldDescriptor& f, const BYTE* a, const BYTE* b) {
  if (f.type == EXPR_TEXT) {
    return strncmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b), f.valueSize) == 0;
  }
  return std::memcmp(a, b, f.valueSize) == 0;
}

}  // namespace

bool ConvertFieldValue(const FieldDescriptor& source, const BYTE* fromSlot, const FieldDescriptor& target,
                       BYTE* toSlot, bool exact) {
  std::memset(toSlot, 0, target.valueSize + 1u);
  toSlot[0] = kBlank;
  if ((fromSlot[0] & kBlank) || !Converts(source) || !Converts(target)) return false;
  std::vector<BYTE> converted;
  if (!Convert(source, fromSlot + 1, target, &converted)) return false;
  if (exact) {
    std::vector<BYTE> back;
    if (!Convert(target, converted.data(), source, &back) || !SameValue(source, back.data(), fromSlot + 1))
      return false;
  }
  std::memcpy(toSlot + 1, converted.data(), target.valueSize);
  toSlot[0] = 0;
  return true;
}
