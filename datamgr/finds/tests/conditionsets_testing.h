// Condition sets made for tests through the set's own routines: conditions with texts, numbers and
// formulas over fields of tables 1 and 2, linked and entered in the rows as the find's builder does.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/finds/conditionsets.h"
#include "expr/tests/testhost.h"
#include "expr/velqexpr.h"
#include "kernel/memory.h"

namespace condtest {

// A condition to append: a text when text is set, a formula when formula is set (fields A, number of
// table 1 field 1, and B, text of table 2 field 2), else the number.
struct Spec {
  BYTE type = kConditionBeginsWith;
  WORD table = 1;
  WORD field = 0;
  std::string text = {};
  std::string formula = {};
  double number = 0;
  WORD request = 0;
  WORD link = kLinkAnd;        // to the next condition of the same field
  std::string upperText = {};  // a range's upper bound
};

inline SHORT LookupAB(LPCSTR, LPCSTR field, DWORD* fieldId, WORD* valueType, WORD* length,
                      WORD* caseSensitive, ExprContext) {
  const bool a = std::strcmp(field, "A") == 0;
  if (!a && std::strcmp(field, "B") != 0) return -1;
  *fieldId = a ? 0x00010001u : 0x00020002u;
  *valueType = a ? EXPR_NUMBER : EXPR_TEXT;
  *length = a ? 8 : 10;
  *caseSensitive = 0;
  return 0;
}

// The formula record of the value area: its prefix and code; empty when the text does not compile.
inline std::vector<BYTE> FormulaRecord(const std::string& text, WORD expected) {
  if (!testhost::Start()) return {};
  std::vector<BYTE> code(256);
  WORD size = static_cast<WORD>(code.size());
  WORD span = 0;
  if (EXPRPARSE(text.c_str(), &size, code.data(), &LookupAB, nullptr, &span, 0) != 0) return {};
  WORD type = 0;
  WORD resultSize = 0;
  if (EXPRTYPE(code.data(), &type, &resultSize) != 0) return {};
  std::vector<BYTE> record(kFindFormulaPrefixSize);
  for (const auto& [at, word] : {std::pair<int, WORD>{0, size}, {2, type}, {4, resultSize}, {6, expected}}) {
    record[at] = static_cast<BYTE>(word);
    record[at + 1] = static_cast<BYTE>(word >> 8);
  }
  record.insert(record.end(), code.begin(), code.begin() + size);
  return record;
}

// Bytes put below the value area, the operand pointed at them. False without memory.
inline bool PutValue(HGLOBAL* set, const std::vector<BYTE>& bytes, ConditionOperand* operand,
                     ConditionOperand* other) {
  const DWORD at = ReserveConditionValueSpace(set, static_cast<DWORD>(bytes.size()), operand, other);
  if (at == 0) return false;
  auto* s = static_cast<BYTE*>(GlobalLock(*set));
  std::memcpy(s + at, bytes.data(), bytes.size());
  std::memcpy(s + kSetValueLow, &at, 4);
  GlobalUnlock(*set);
  SetOperandOffset(operand, at);
  return true;
}

// A text operand's record: a zero byte, the text and its ending zero.
inline std::vector<BYTE> TextRecord(const std::string& text) {
  std::vector<BYTE> bytes(text.size() + 2, 0);
  std::copy(text.begin(), text.end(), bytes.begin() + 1);
  return bytes;
}

inline bool MakeOperand(HGLOBAL* set, const Spec& c, bool upper, ConditionOperand* operand,
                        ConditionOperand* other) {
  *operand = ConditionOperand{};
  if (upper) {
    operand->kind = kOperandText;
    return PutValue(set, TextRecord(c.upperText), operand, other);
  }
  if (!c.formula.empty()) {
    operand->kind = kOperandFormula;
    const std::vector<BYTE> record =
        FormulaRecord(c.formula, c.type == kConditionFormula ? EXPR_BOOLEAN : (c.text.empty() ? 0 : 1));
    return !record.empty() && EnsureFormulaWorkBuffer(*set, record[4] + (record[5] << 8) + 1u) == 0 &&
           PutValue(set, record, operand, other);
  }
  if (!c.text.empty() || c.type == kConditionBeginsWith || c.type == kConditionPattern) {
    operand->kind = kOperandText;
    return PutValue(set, TextRecord(c.text), operand, other);
  }
  operand->kind = kOperandNumber;
  std::memcpy(operand->value, &c.number, 8);
  return true;
}

// A set of the conditions in order (grouped by table, then request, as the builder makes them), each
// table's block ended with kLinkEndOfTable, a request's group on a table with kLinkEndOfRequest,
// fields apart with kLinkNextField; null on failure.
inline HGLOBAL MakeSet(WORD requests, WORD tableSlots, const std::vector<Spec>& specs) {
  HGLOBAL set = NewConditionSet(requests, tableSlots);
  if (!set) return nullptr;
  for (size_t i = 0; i < specs.size(); ++i) {
    const Spec& c = specs[i];
    ConditionOperand first{};
    ConditionOperand second{};
    second.kind = kOperandNone;
    WORD index = 0;
    if (!MakeOperand(&set, c, false, &first, &second) ||
        (!c.upperText.empty() && !MakeOperand(&set, c, true, &second, &first)) ||
        AppendFindCondition(&index, c.type, c.table, c.field, &first, &second, 0, &set) != 0) {
      FreeConditionSet(set);
      return nullptr;
    }
    auto* s = static_cast<BYTE*>(GlobalLock(set));
    FindCondition* made = ConditionAt(s, index);
    if (i + 1 == specs.size() || specs[i + 1].table != c.table)
      made->link = kLinkEndOfTable;
    else if (specs[i + 1].request != c.request)
      made->link = kLinkEndOfRequest;
    else if (specs[i + 1].field != c.field)
      made->link = kLinkNextField;
    else
      made->link = c.link;
    const bool firstOfGroup = i == 0 || specs[i - 1].table != c.table || specs[i - 1].request != c.request;
    GlobalUnlock(set);
    if (firstOfGroup && SetConditionCell(&set, c.request, c.table, static_cast<SHORT>(index)) != 0) {
      FreeConditionSet(set);
      return nullptr;
    }
  }
  return set;
}

// The set's bytes as they stand.
inline std::vector<BYTE> Bytes(HGLOBAL set) {
  const DWORD size = GlobalSize(set);
  const auto* s = static_cast<const BYTE*>(GlobalLock(set));
  std::vector<BYTE> out(s, s + size);
  GlobalUnlock(set);
  return out;
}

// The stored image of the set.
inline std::vector<BYTE> Image(HGLOBAL set) {
  std::vector<BYTE> out(ConditionSetImageSize(set));
  if (WriteConditionSetImage(set, out.data(), static_cast<DWORD>(out.size())) != 0) out.clear();
  return out;
}

inline DWORD Long(const std::vector<BYTE>& b, DWORD at) {
  DWORD v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
inline WORD Word(const std::vector<BYTE>& b, DWORD at) {
  WORD v = 0;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}
inline void PutLong(std::vector<BYTE>* b, DWORD at, DWORD v) {
  std::memcpy(b->data() + at, &v, 4);
}
inline void PutWord(std::vector<BYTE>* b, DWORD at, WORD v) {
  std::memcpy(b->data() + at, &v, 2);
}

// The text of a text operand, read through its offset.
inline std::string OperandText(const BYTE* set, const ConditionOperand& o) {
  return reinterpret_cast<const char*>(set + OperandOffset(o) + 1);
}

// The image in the layout of older files: the header without the two words at 90, every offset 8 less.
inline std::vector<BYTE> OldImage(const std::vector<BYTE>& image) {
  std::vector<BYTE> old(image.size() - (kConditionSetHeaderSize - kOldConditionSetHeaderSize));
  std::copy(image.begin(), image.begin() + kOldConditionSetHeaderSize, old.begin());
  std::copy(image.begin() + kConditionSetHeaderSize, image.end(), old.begin() + kOldConditionSetHeaderSize);
  PutLong(&old, kSetSize, Long(image, kSetSize) - 8);
  for (DWORD at : {kSetTableRows, kSetValueLow, kSetScanStack, kSetWorkBuffer})
    PutLong(&old, at, Long(image, at) - 8);
  for (WORD i = 0; i < ConditionCount(image.data()); ++i) {
    auto* c = reinterpret_cast<FindCondition*>(old.data() + kOldConditionSetHeaderSize + size_t{32} * i);
    for (ConditionOperand* o : {&c->first, &c->second})
      if (OperandHoldsOffset(o->kind)) SetOperandOffset(o, OperandOffset(*o) - 8);
  }
  return old;
}

// A small set for documents: conditions on fields of table 1, their texts in the value area.
inline HGLOBAL TextSet(WORD tableSlots, const std::vector<std::string>& texts) {
  std::vector<Spec> specs;
  for (size_t i = 0; i < texts.size(); ++i) {
    Spec c;
    c.field = static_cast<WORD>(i);
    c.text = texts[i];
    specs.push_back(c);
  }
  return MakeSet(1, tableSlots, specs);
}

}  // namespace condtest
