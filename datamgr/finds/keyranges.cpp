// Index key ranges of a find's conditions and the index reads over them.
//
// The engine's field indexes order texts as CMPVALUES does without regard to case (lstrcmpi), so
// the ranges compare that way too. That collation puts accented letters beside their plain ones, so
// the keys that begin with a prefix need not lie together: a prefix range only ends at a key whose
// beginning is plain ASCII and lies beyond the prefix, and the prefix rules decide nothing for texts
// outside ASCII.
#include "datamgr/finds/keyranges.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "datamgr/finds/findevaluation.h"
#include "datamgr/finds/findscans.h"
#include "datamgr/finds/positionsets.h"
#include "datamgr/records/fieldindexes.h"
#include "kernel/codepage.h"
#include "utils/status.h"

namespace {

constexpr BYTE kBlank = 0x80;
// An alternative with this many alternatives or more is not narrowed.
constexpr WORD kTooManyAlternatives = 30;

bool EndsRequest(WORD link) {
  return link == kLinkEndOfRequest || link == kLinkEndOfTable;
}

bool EndsField(WORD link) {
  return link == kLinkNextField || EndsRequest(link);
}

WORD IndexOf(const BYTE* set, const FindCondition* c) {
  return static_cast<WORD>(c - ConditionAt(set, 0));
}

// One past the set's last condition.
const FindCondition* EndOf(const BYTE* set) {
  return ConditionAt(set, 0) + ConditionCount(set);
}

// The field group's last condition (the set's last one when the links run past it).
FindCondition* GroupLast(const BYTE* set, FindCondition* c) {
  const FindCondition* end = EndOf(set);
  while (!EndsField(c->link) && c + 1 < end) ++c;
  return c;
}

// The alternative's last condition.
FindCondition* AlternativeLast(const BYTE* set, FindCondition* c) {
  const FindCondition* end = EndOf(set);
  while (c->link == kLinkAnd && c + 1 < end) ++c;
  return c;
}

const FieldDescriptor* FieldOf(const FindCondition* c) {
  return GetFieldDescriptor(GetCurrentDocumentData(),
                            MakeFieldId(c->tableId, static_cast<WORD>(c->fieldIndex + 1u)));
}

FieldDescriptor* TableFieldOf(const TableDescriptor* table, const FindCondition* c) {
  if (!table || !table->fields || c->tableId != table->tableId || c->fieldIndex >= table->fieldCount)
    return nullptr;
  return &table->fields[c->fieldIndex];
}

bool IsTextKind(WORD kind) {
  return kind == kOperandText || kind == kOperandMemo;
}

bool HeldOutside(WORD fieldType) {
  return fieldType == kMemoFieldType || fieldType == kPictureFieldType;
}

// The operand's value as a key value: flag byte, then the value.
const BYTE* OperandValue(const BYTE* set, const ConditionOperand* op) {
  if (OperandHoldsOffset(op->kind)) return set + OperandOffset(*op);
  return &op->flags;
}

WORD CompareTypeOf(const ConditionOperand* op) {
  return IsTextKind(op->kind) ? WORD{EXPR_TEXT} : op->kind;
}

LPCSTR TextOf(const BYTE* value) {
  return reinterpret_cast<LPCSTR>(value + 1);
}

bool IsBlank(const BYTE* value) {
  return (value[0] & kBlank) != 0;
}

bool PlainAscii(const char* text, size_t length) {
  for (size_t i = 0; i < length && text[i]; ++i) {
    if (static_cast<BYTE>(text[i]) >= 0x80) return false;
  }
  return true;
}

int Sign(int v) {
  return v < 0 ? -1 : v > 0 ? 1 : 0;
}

// Where a bound of the kind lies beside its value: a greater-than bound just above it, a less-than
// bound just below, the inclusive kinds on it.
int KindOffset(SHORT kind) {
  return kind == kKeyGreater ? 1 : kind == kKeyLess ? -1 : 0;
}

struct SetWalk {
  WORD tableId;
  WORD fieldNumber;
  int result;  // 1 fixed, 0 reads the condition's own field, kKeyOtherTableFormula
  BOOL otherField;
};

SHORT VisitOperandField(BYTE* reference, ExprContext context) {
  auto* walk = reinterpret_cast<SetWalk*>(context);
  const WORD field = static_cast<WORD>(reference[1] | reference[2] << 8);
  const WORD table = static_cast<WORD>(reference[3] | reference[4] << 8);
  if (table == kPseudoTableId) return 0;
  // A calculated field or summary key is worked out from the record: like another field, not an error.
  if (table == kCalcTableId || table == kSummaryKeyTable) {
    walk->otherField = TRUE;
    walk->result = 1;
    return 0;
  }
  if (table != walk->tableId) {
    walk->result = kKeyOtherTableFormula;
    return 1;
  }
  // The key tests see only the field's own value, so a formula reading the record (this field
  // included) cannot be tested on a key: it counts as reading another field.
  walk->otherField = TRUE;
  if (field != walk->fieldNumber) walk->result = 1;
  return 0;
}

// The operands of a usable condition hold values of the field's type (texts and memos alike).
bool OperandsFitField(const FindCondition* c, const FieldDescriptor* f) {
  auto fits = [f](const ConditionOperand& op) {
    if (op.kind == kOperandFormula || op.kind == kOperandNone) return false;
    if (f->type == kOperandText) return IsTextKind(op.kind);
    return op.kind == f->type;
  };
  if (!fits(c->first)) return false;
  return c->type != kConditionRange || fits(c->second);
}

// How one condition of an alternative stands for its field's key range: a failure, kOpens (the
// range must stay open: case-sensitive, or a formula reading the record), 1 usable, 0 not.
constexpr int kOpens = 2;
int ClassifyCondition(BYTE* set, const FindCondition* c, const FieldDescriptor* f) {
  if (c->caseFlag) return kOpens;
  BOOL other = FALSE;
  const int keyable = IsKeyableCondition(set, c, &other);
  if (keyable < 0) return keyable;
  if (other) return kOpens;
  if (keyable == 0 || c->type >= kConditionTypeLimit || !OperandsFitField(c, f)) return 0;
  if (c->type == kConditionBeginsWith)
    return f->type == kOperandText && !IsBlank(OperandValue(set, &c->first)) ? 1 : 0;
  return 1;
}

// Whether every alternative of the field group from c holds a usable condition and nothing that
// keeps its range open, with fewer than 30 alternatives; *last gets the group's last condition.
int FieldGroupUsable(BYTE* set, FindCondition* c, FindCondition** last) {
  *last = GroupLast(set, c);
  const FieldDescriptor* f = FieldOf(c);
  bool usable = f && !HeldOutside(f->type);
  WORD alternatives = 0;
  for (FindCondition* alt = c; usable;) {
    if (++alternatives >= kTooManyAlternatives) return 0;
    FindCondition* altLast = AlternativeLast(set, alt);
    bool some = false;
    for (FindCondition* k = alt; k <= altLast && usable; ++k) {
      const int r = ClassifyCondition(set, k, f);
      if (r < 0) return r;
      if (r == kOpens) usable = false;
      some = some || r == 1;
    }
    usable = usable && some;
    if (altLast->link != kLinkOr || altLast >= *last) break;
    alt = altLast + 1;
  }
  return usable ? 1 : 0;
}

// The key for a search from the bound, zero-filled to the key size.
void BoundKey(const BYTE* set, const ConditionOperand* op, WORD keySize, BYTE* key) {
  std::memset(key, 0, keySize);
  if (!op || keySize == 0) return;
  const BYTE* v = OperandValue(set, op);
  key[0] = v[0];
  if (IsBlank(v)) return;
  if (IsTextKind(op->kind)) {
    if (keySize > 2) std::memcpy(key + 1, v + 1, strnlen(TextOf(v), keySize - 2u));
    return;
  }
  std::memcpy(key + 1, v + 1, std::min<size_t>(keySize - 1u, sizeof op->value));
}

// --- Implication: marks exactly where the range guarantees a condition ---------------------------

// A key range with a low end of kind and a value, or a high end.
struct Bound {
  SHORT kind;
  const ConditionOperand* op;
};

// Whether every key with prefix P satisfies a bound of the kind (the prefix rules, 1), or prefixFlag
// given, every key beyond P.
bool PrefixImplies(const BYTE* set, const ConditionOperand* prefix, WORD prefixFlag, SHORT kind,
                   const ConditionOperand* bound) {
  WORD flag = 0;
  const SHORT r = CombinePrefixBound(set, prefix, kind, bound, &flag);
  if (r != kKeyBeginsWith) return false;
  return flag == 0 || prefixFlag != 0;
}

// Whether the range guarantees the usable condition for every key it yields.
bool RangeImplies(BYTE* set, const KeyRange& r, const FindCondition* c) {
  if (r.lowKind == kKeyEqual) {
    // One value: the condition holds for all keys of the range when it holds for the value.
    BYTE room[kOperandConvertRoom];
    BYTE* memo = nullptr;
    DWORD memoSize = 0;
    const FindTestContext scan{nullptr, nullptr, nullptr, 0, &memo, &memoSize, 0};
    const BYTE* v = OperandValue(set, r.lowBound);
    const size_t n = IsTextKind(r.lowBound->kind) ? std::strlen(TextOf(v)) + 2 : 1 + sizeof r.lowBound->value;
    if (n > sizeof room) return false;
    std::memcpy(room, v, n);
    const int held = TestFindCondition(set, c, scan, room);
    FreeFindMemoBuffer(&memo, &memoSize);
    return held == 1;
  }
  auto low = [&](SHORT kind, const ConditionOperand* op) {
    if (r.lowKind == kKeyBeginsWith) return PrefixImplies(set, r.lowBound, r.prefixFlag, kind, op);
    return CompareKeyBounds(set, r.lowKind, r.lowBound, TRUE, kind, op, TRUE) >= 0;
  };
  auto high = [&](SHORT kind, const ConditionOperand* op) {
    if (r.highKind == kKeyBeginsWith) return PrefixImplies(set, r.highBound, r.prefixFlag, kind, op);
    return CompareKeyBounds(set, r.highKind, r.highBound, FALSE, kind, op, FALSE) <= 0;
  };
  switch (c->type) {
    case kConditionAtLeast:
      return low(kKeyAtLeast, &c->first);
    case kConditionGreater:
      return low(kKeyGreater, &c->first);
    case kConditionAtMost:
      return high(kKeyAtMost, &c->first);
    case kConditionLess:
      return high(kKeyLess, &c->first);
    case kConditionRange:
      return low(kKeyAtLeast, &c->first) && high(kKeyAtMost, &c->second);
    case kConditionBeginsWith:
      return r.lowKind == kKeyBeginsWith && PrefixImplies(set, r.lowBound, 0, kKeyBeginsWith, &c->first);
    default:
      return false;
  }
}

void SetMarks(FindCondition* from, FindCondition* to, BYTE mark) {
  for (FindCondition* k = from; k <= to; ++k) k->first.doneByIndex = mark;
}

void OpenRange(KeyRange* r) {
  r->lowKind = kKeyOpen;
  r->highKind = kKeyOpen;
  r->lowBound = nullptr;
  r->highBound = nullptr;
  r->prefixFlag = 0;
}

// --- Reading keys over a range --------------------------------------------------------------------

enum KeyVerdict { kTake, kPass, kStop, kBlankInPrefix };

struct KeyReader {
  const BYTE* set;
  WORD valueType;  // the field's comparison type
  WORD keySize;
};

// A key of the index as a zero-ended key value (all zero without one).
std::vector<BYTE> KeyValue(const BYTE* entryKey, WORD keySize) {
  std::vector<BYTE> v(keySize + 2u, 0);
  if (entryKey) std::memcpy(v.data(), entryKey, keySize);
  return v;
}

// The last key judged over a range, as a zero-ended key value, and what it gave.
struct JudgedKey {
  std::vector<BYTE> key;
  bool held = false;
  KeyVerdict verdict = kPass;
  int passes = 0;  // PassesAlternative's answer for a key taken
};

int CompareKey(const KeyReader& k, const BYTE* key, const ConditionOperand* bound) {
  return CMPVALUES(key, OperandValue(k.set, bound), k.valueType, 0);
}

// Whether the key lies in the range (kTake), before its start (kPass), beyond its end (kStop).
KeyVerdict Judge(const KeyReader& k, const KeyRange& r, const BYTE* key) {
  if (r.lowKind == kKeyBeginsWith) {
    if (IsBlank(key)) return kBlankInPrefix;
    const BYTE* p = OperandValue(k.set, r.lowBound);
    if (CMPPREFIX(TextOf(p), 0, TextOf(key), 0, 0, 0)) {
      return r.prefixFlag && CompareKey(k, key, r.lowBound) == 0 ? kPass : kTake;
    }
    const size_t n = std::strlen(TextOf(p));
    if (CompareKey(k, key, r.lowBound) < 0) return kPass;
    std::string cut(TextOf(key), strnlen(TextOf(key), n));
    return PlainAscii(cut.c_str(), cut.size()) && lstrcmpi(cut.c_str(), TextOf(p)) > 0 ? kStop : kPass;
  }
  if (r.highKind != kKeyOpen) {
    const int c = CompareKey(k, key, r.highBound);
    if (c > 0 || (c == 0 && r.highKind == kKeyLess)) return kStop;
  }
  if (r.lowKind != kKeyOpen) {
    const int c = CompareKey(k, key, r.lowBound);
    if (c < 0 || (c == 0 && r.lowKind == kKeyGreater)) return kPass;
    if (c > 0 && r.lowKind == kKeyEqual) return kStop;
  }
  return kTake;
}

// The search that starts a range: its key's bound and comparison code.
void RangeSearch(const KeyRange& r, const ConditionOperand** bound, WORD* code) {
  *bound = nullptr;
  *code = kKeyOpen;
  if (r.lowKind == kKeyBeginsWith) {
    *bound = r.lowBound;
    *code = r.prefixFlag ? kKeyGreater : kKeyAtLeast;
  } else if (r.lowKind != kKeyOpen) {
    *bound = r.lowBound;
    *code = static_cast<WORD>(r.lowKind);
  } else if (r.highKind == kKeyLess || r.highKind == kKeyAtMost) {
    *bound = r.highBound;
    *code = static_cast<WORD>(r.highKind);
  }
}

DWORD EntryPosition(const BYTE* entry) {
  DWORD p = 0;
  std::memcpy(&p, entry, sizeof p);
  return p;
}

// A batch of entries of a range: the first (lastEntry null) or the one after lastEntry. *count gets
// the entries read (0 at the end). 0 or a failure.
SHORT ReadBatch(OpenTableHead* table, WORD index, const BYTE* searchKey, WORD code, const BYTE* lastEntry,
                WORD idSize, WORD entrySize, WORD capacity, BYTE* batch, WORD* count) {
  *count = capacity;
  SHORT status = 0;
  if (!lastEntry) {
    status = CallSearchIdx(table, index, searchKey, code, count, batch);
  } else {
    std::vector<DWORD> id(idSize / sizeof(DWORD) + 1, 0);
    std::memcpy(id.data(), lastEntry, idSize);
    std::vector<BYTE> lastKey(lastEntry + idSize, lastEntry + entrySize);
    status = CallSearchNextIdx(table, index, searchKey, lastKey.data(), id.data(), code, count, batch);
  }
  if (status == kEndOfIndex || status == kEngineNothingDone || status == kRecordGone) {
    *count = 0;
    return 0;
  }
  if (status != 0) *count = 0;
  return status;
}

// The sizes an index read of the field uses.
SHORT EntrySizes(const TableDescriptor* table, const FieldDescriptor* f, WORD* idSize, WORD* keySize) {
  *idSize = 0;
  const SHORT status = CallRecIdSz(table->openTable, idSize);
  if (status != 0) return status;
  if (*idSize == 0) *idSize = sizeof(DWORD);
  *keySize = static_cast<WORD>(1u + f->valueSize);
  return 0;
}

// 1 when the key passes the range's alternative (always without the check flag), 0 not, a failure.
int PassesAlternative(BYTE* set, const KeyRange& r, const std::vector<BYTE>& key, BYTE** memo,
                      DWORD* memoSize) {
  if (!r.checkFlag) return 1;
  const FindTestContext scan{nullptr, nullptr, nullptr, 0, memo, memoSize, 0};
  return TestAlternativeOnKey(set, IndexOf(set, r.firstCondition), key.data(), scan);
}

TempPageStore* LevelStore(BYTE* set) {
  ConditionSetRuntime* runtime = GetConditionSetRuntime(GlobalHandle(set));
  return runtime ? &runtime->levelSlots[runtime->currentSlot % 2] : nullptr;
}

SHORT NewPositionSet(BYTE* set, const TableDescriptor* table, void** positions) {
  *positions = nullptr;
  return CreateTableScan(LevelStore(set), table->tableId, table->openTable, kScanWholeTable, nullptr,
                         positions);
}

void FreePositionSet(void** positions) {
  if (*positions) FreeScanWorkBlock(*positions);
  *positions = nullptr;
}

}  // namespace

int CheckOperandFields(BYTE* set, const FindCondition* condition, const ConditionOperand* operand,
                       BOOL* otherField) {
  if (operand->kind != kOperandFormula) return 1;
  SetWalk walk{condition->tableId, static_cast<WORD>(condition->fieldIndex + 1u), 0, FALSE};
  EXPRFINDFLD(set + OperandOffset(*operand) + kFindFormulaPrefixSize, &VisitOperandField,
              reinterpret_cast<ExprContext>(&walk));
  if (walk.result == kKeyOtherTableFormula) return kKeyOtherTableFormula;
  if (walk.otherField) *otherField = TRUE;
  return walk.otherField ? 1 : 0;
}

int IsKeyableCondition(BYTE* set, const FindCondition* condition, BOOL* otherField) {
  *otherField = FALSE;
  const BYTE type = condition->type;
  if (type == kConditionInactive) return 0;
  if (type >= kConditionTypeLimit) return type;
  if (type == kConditionRange) {
    const int second = CheckOperandFields(set, condition, &condition->second, otherField);
    if (second < 0 || *otherField) return second;
    const int first = CheckOperandFields(set, condition, &condition->first, otherField);
    if (first < 0 || *otherField) return first;
    return first == 1 && second == 1 ? 1 : 0;
  }
  const int fixed = CheckOperandFields(set, condition, &condition->first, otherField);
  if (type >= kConditionNotEqual) return fixed < 0 ? fixed : 0;
  return fixed;
}

int CountKeyableFields(BYTE* set, const FindCondition* first, WORD* count, BOOL oneRequest) {
  *count = 0;
  if (!first) return 0;
  auto* c = const_cast<FindCondition*>(first);
  WORD total = 0;
  for (;;) {
    WORD here = 0;
    FindCondition* last = c;
    for (;;) {
      const int usable = FieldGroupUsable(set, c, &last);
      if (usable < 0) return usable;
      here = static_cast<WORD>(here + usable);
      if (EndsRequest(last->link) || last + 1 >= EndOf(set)) break;
      c = last + 1;
    }
    if (here == 0) return 0;
    total = static_cast<WORD>(total + here);
    if (oneRequest || last->link != kLinkEndOfRequest || last + 1 >= EndOf(set)) break;
    c = last + 1;
  }
  *count = total;
  return 0;
}

FindCondition* ChooseKeyField(const TableDescriptor* table, BYTE* set, const FindCondition* first,
                              BOOL oneRequest) {
  if (!first) return nullptr;
  auto* c = const_cast<FindCondition*>(first);
  FindCondition* remembered = nullptr;
  FindCondition* last = c;
  for (;;) {
    if (FieldGroupUsable(set, c, &last) > 0) {
      const FieldDescriptor* f = TableFieldOf(table, c);
      if (f && f->indexRequest.indexNumber != 0) {
        remembered = c;
        break;
      }
      if (!remembered) remembered = c;
    }
    if (EndsRequest(last->link) || last + 1 >= EndOf(set)) break;
    c = last + 1;
  }
  // Several requests cannot be read in one index's order.
  if (!oneRequest) {
    FindCondition* end = last;
    while (!EndsRequest(end->link) && end + 1 < EndOf(set)) ++end;
    if (end->link == kLinkEndOfRequest) return nullptr;
  }
  return remembered;
}

void NarrowKeyRange(BYTE* set, FindCondition* condition, KeyRange* range) {
  if (range->lowKind == kKeyEmpty) return;
  KeyRange& r = *range;
  auto empty = [&r] { r.lowKind = kKeyEmpty; };
  // A new low or high bound of an ordinary range, or against a prefix range.
  auto narrow = [&](bool isLow, SHORT kind, const ConditionOperand* op) {
    SHORT& endKind = isLow ? r.lowKind : r.highKind;
    const ConditionOperand*& endBound = isLow ? r.lowBound : r.highBound;
    if (endKind == kKeyBeginsWith) {
      WORD flag = 0;
      const SHORT combined = CombinePrefixBound(set, r.lowBound, kind, op, &flag);
      if (combined == kKeyEmpty) return empty();
      if (combined == kKeyBeginsWith && flag) r.prefixFlag = 1;
      return;
    }
    if (endKind == kKeyEqual) {
      // An equal range only empties.
      const int c = CompareKeyBounds(set, kind, op, isLow, kKeyEqual, endBound, !isLow);
      if (isLow ? c > 0 : c < 0) empty();
      return;
    }
    const int c = CompareKeyBounds(set, kind, op, isLow, endKind, endBound, isLow);
    if (isLow ? c > 0 : c < 0) {
      endKind = kind;
      endBound = op;
    }
  };
  switch (condition->type) {
    case kConditionAtLeast:
      return narrow(true, kKeyAtLeast, &condition->first);
    case kConditionGreater:
      return narrow(true, kKeyGreater, &condition->first);
    case kConditionAtMost:
      return narrow(false, kKeyAtMost, &condition->first);
    case kConditionLess:
      return narrow(false, kKeyLess, &condition->first);
    case kConditionRange:
      narrow(false, kKeyAtMost, &condition->second);
      if (r.lowKind != kKeyEmpty) narrow(true, kKeyAtLeast, &condition->first);
      return;
    case kConditionEqual: {
      const ConditionOperand* v = &condition->first;
      if (r.lowKind == kKeyBeginsWith) {
        WORD flag = 0;
        if (CombinePrefixBound(set, r.lowBound, kKeyEqual, v, &flag) != kKeyBoundKept) return empty();
        // Strictly after the prefix leaves out the prefix itself.
        if (r.prefixFlag && CMPVALUES(OperandValue(set, v), OperandValue(set, r.lowBound), EXPR_TEXT, 0) == 0)
          return empty();
      } else if (CompareKeyBounds(set, r.lowKind, r.lowBound, TRUE, kKeyEqual, v, TRUE) > 0 ||
                 CompareKeyBounds(set, kKeyEqual, v, FALSE, r.highKind, r.highBound, FALSE) > 0) {
        return empty();
      }
      r.lowKind = r.highKind = kKeyEqual;
      r.lowBound = r.highBound = v;
      r.prefixFlag = 0;
      return;
    }
    case kConditionBeginsWith: {
      const ConditionOperand* p = &condition->first;
      WORD lowFlag = 0;
      WORD highFlag = 0;
      const SHORT low = CombinePrefixBound(set, p, r.lowKind, r.lowBound, &lowFlag);
      const SHORT high = CombinePrefixBound(set, p, r.highKind, r.highBound, &highFlag);
      if (low == kKeyEmpty || high == kKeyEmpty) return empty();
      if (low == kKeyBeginsWith || high == kKeyBeginsWith) {
        // Strictly after a prefix of the same length still holds; a longer prefix lies after it.
        const bool samePrefix =
            r.lowKind == kKeyBeginsWith &&
            std::strlen(TextOf(OperandValue(set, r.lowBound))) == std::strlen(TextOf(OperandValue(set, p)));
        if (!samePrefix) r.prefixFlag = 0;
        if (lowFlag || highFlag) r.prefixFlag = 1;
        r.lowKind = r.highKind = kKeyBeginsWith;
        r.lowBound = r.highBound = p;
      }
      return;
    }
    default:
      return;
  }
}

SHORT CombinePrefixBound(const BYTE* set, const ConditionOperand* prefix, SHORT kind,
                         const ConditionOperand* bound, WORD* flag) {
  *flag = 0;
  if (kind == kKeyOpen || !bound) return kKeyBeginsWith;
  if (kind == kKeyEmpty) return kKeyEmpty;
  const BYTE* pv = OperandValue(set, prefix);
  const BYTE* bv = OperandValue(set, bound);
  if (IsBlank(pv) || IsBlank(bv) || !IsTextKind(prefix->kind) || !IsTextKind(bound->kind))
    return kKeyBoundKept;
  const std::string p = TextOf(pv);
  const std::string b = TextOf(bv);
  // The collation puts accented letters beside plain ones: only plain texts decide.
  if (!PlainAscii(p.c_str(), p.size()) || !PlainAscii(b.c_str(), b.size())) return kKeyBoundKept;
  const std::string cut = b.substr(0, p.size());
  const int c = Sign(lstrcmpi(p.c_str(), cut.c_str()));
  const bool longer = b.size() > p.size();
  if (kind == kKeyBeginsWith) {
    const std::string& shorter = longer ? p : b;
    const std::string& other = longer ? b : p;
    if (lstrcmpi(shorter.c_str(), other.substr(0, shorter.size()).c_str()) != 0) return kKeyEmpty;
    return longer ? kKeyBoundKept : kKeyBeginsWith;
  }
  switch (kind) {
    case kKeyEqual:
      return c == 0 ? kKeyBoundKept : kKeyEmpty;
    case kKeyGreater:
      if (c == 0 && !longer) {
        *flag = 1;
        return kKeyBeginsWith;
      }
      [[fallthrough]];
    case kKeyAtLeast:
      // Keys with the prefix lie at or above P: all pass when P beats the bound's beginning, none
      // when it falls below it; a longer bound of the same beginning splits them.
      if (c < 0) return kKeyEmpty;
      return c > 0 || !longer ? kKeyBeginsWith : kKeyBoundKept;
    case kKeyLess:
      if (c > 0 || (c == 0 && !longer)) return kKeyEmpty;
      return c < 0 ? kKeyBeginsWith : kKeyBoundKept;
    case kKeyAtMost:
      if (c > 0) return kKeyEmpty;
      return c < 0 ? kKeyBeginsWith : kKeyBoundKept;
    default:
      return kKeyBoundKept;
  }
}

int CompareKeyBounds(const BYTE* set, SHORT kindA, const ConditionOperand* a, BOOL aIsLow, SHORT kindB,
                     const ConditionOperand* b, BOOL bIsLow) {
  const bool openA = kindA == kKeyOpen || !a;
  const bool openB = kindB == kKeyOpen || !b;
  if (openA && openB) return aIsLow == bIsLow ? 0 : aIsLow ? -1 : 1;
  if (openA) return aIsLow ? -1 : 1;
  if (openB) return bIsLow ? 1 : -1;
  const int c = CMPVALUES(OperandValue(set, a), OperandValue(set, b), CompareTypeOf(a), 0);
  if (c != 0) return Sign(c);
  return Sign(KindOffset(kindA) - KindOffset(kindB));
}

int BuildKeyRanges(BYTE* set, FindCondition** condition, KeyRange* ranges, WORD* count, BOOL* unusable) {
  *count = 0;
  *unusable = FALSE;
  FindCondition* c = *condition;
  FindCondition* groupLast = GroupLast(set, c);
  const FieldDescriptor* f = FieldOf(c);
  const bool memo = !f || HeldOutside(f->type);
  auto giveUp = [&] {
    *unusable = TRUE;
    *count = 0;
    SetMarks(*condition, groupLast, 0);
    *condition = groupLast;
    return 0;
  };
  WORD n = 0;
  for (WORD alternative = 0;; ++alternative) {
    if (alternative + 1u >= kTooManyAlternatives) return giveUp();
    KeyRange r{};
    OpenRange(&r);
    r.firstCondition = c;
    FindCondition* last = AlternativeLast(set, c);
    bool narrowing = !memo;
    for (FindCondition* k = c; k <= last; ++k) {
      k->first.doneByIndex = 0;
      if (!narrowing) continue;
      const int kind = ClassifyCondition(set, k, f);
      if (kind < 0) return kind;
      if (kind == kOpens) {
        OpenRange(&r);
        narrowing = false;
      } else if (kind == 1) {
        NarrowKeyRange(set, k, &r);
      }
    }
    if (!narrowing || (r.lowKind == kKeyOpen && r.highKind == kKeyOpen)) return giveUp();
    if (r.lowKind != kKeyEmpty) {
      for (FindCondition* k = c; k <= last; ++k) {
        const bool implied = ClassifyCondition(set, k, f) == 1 && RangeImplies(set, r, k);
        k->first.doneByIndex = implied ? kOperandDoneByIndex : 0;
        if (!implied) r.checkFlag = 1;
      }
      if (CompareKeyBounds(set, r.lowKind == kKeyBeginsWith ? kKeyAtLeast : r.lowKind, r.lowBound, TRUE,
                           r.highKind == kKeyBeginsWith ? kKeyAtMost : r.highKind, r.highBound, FALSE) <= 0)
        ranges[n++] = r;
    }
    if (last->link != kLinkOr || last >= groupLast) {
      *count = n;
      *condition = last;
      return 0;
    }
    c = last + 1;
  }
}

int ReadRangePositions(const TableDescriptor* table, WORD indexNumber, BYTE* set, WORD rangeCount,
                       const KeyRange* ranges, void* positions) {
  if (!table || !table->openTable || rangeCount == 0) return 0;
  const FieldDescriptor* f = FieldOf(ranges[0].firstCondition);
  if (!f) return kNoKeyCandidates;
  WORD idSize = 0;
  WORD keySize = 0;
  SHORT status = EntrySizes(table, f, &idSize, &keySize);
  if (status != 0) return status;
  const WORD entrySize = static_cast<WORD>(idSize + keySize);
  const WORD capacity = static_cast<WORD>(std::max(1, kKeyRangeBatchBytes / entrySize));
  std::vector<BYTE> batch(std::size_t{capacity} * entrySize);
  const KeyReader reader{set, f->type == kMemoFieldType ? WORD{EXPR_TEXT} : f->type, keySize};
  BYTE* memo = nullptr;
  DWORD memoSize = 0;
  int result = 0;
  for (WORD i = 0; i < rangeCount && result == 0; ++i) {
    const KeyRange& r = ranges[i];
    const ConditionOperand* bound = nullptr;
    WORD code = 0;
    RangeSearch(r, &bound, &code);
    std::vector<BYTE> searchKey(keySize + 1u);
    BoundKey(set, bound, keySize, searchKey.data());
    std::vector<BYTE> last;
    JudgedKey judged{KeyValue(nullptr, keySize)};
    for (bool ended = false; !ended && result == 0;) {
      WORD read = 0;
      result =
          ReadBatch(table->openTable, indexNumber, bound ? searchKey.data() : nullptr, code,
                    last.empty() ? nullptr : last.data(), idSize, entrySize, capacity, batch.data(), &read);
      if (result != 0 || read == 0) break;
      for (WORD e = 0; e < read && !ended && result == 0; ++e) {
        const BYTE* entry = batch.data() + std::size_t{e} * entrySize;
        // The entries come in key order: a run of equal keys is judged once.
        if (!judged.held || std::memcmp(judged.key.data(), entry + idSize, keySize) != 0) {
          std::memcpy(judged.key.data(), entry + idSize, keySize);
          judged.held = true;
          judged.verdict = Judge(reader, r, judged.key.data());
          judged.passes =
              judged.verdict == kTake ? PassesAlternative(set, r, judged.key, &memo, &memoSize) : 0;
        }
        switch (judged.verdict) {
          case kBlankInPrefix:
            result = kNoKeyCandidates;
            break;
          case kStop:
            ended = true;
            break;
          case kPass:
            break;
          case kTake:
            if (judged.passes < 0) result = judged.passes;
            if (judged.passes > 0) result = AddPosition(positions, EntryPosition(entry), FALSE);
            break;
        }
      }
      last.assign(batch.begin() + std::ptrdiff_t{read - 1} * entrySize,
                  batch.begin() + std::ptrdiff_t{read} * entrySize);
    }
  }
  FreeFindMemoBuffer(&memo, &memoSize);
  return result;
}

int CollectRangePositions(const TableDescriptor* table, BYTE* set, FindCondition* field, WORD rangeCount,
                          const KeyRange* ranges, void** requestSet, void** scratchSet, BOOL firstField,
                          void** pendingSet) {
  FieldDescriptor* f = TableFieldOf(table, field);
  if (!f || !table->openTable) return kKeyIndexUnavailable;
  const int made = RunIndexRequest(table->openTable, &f->indexRequest,
                                   MakeFieldId(table->tableId, static_cast<WORD>(field->fieldIndex + 1u)),
                                   kIndexWhenNeeded);
  if (made == kCancelled) return kCancelled;
  if (made != 0 || f->indexRequest.indexNumber == 0) return kKeyIndexUnavailable;
  void** target = firstField ? requestSet : scratchSet;
  SHORT status = 0;
  if (firstField || !*scratchSet) {
    status = NewPositionSet(set, table, target);
  } else {
    status = ClearPositionSet(*scratchSet);
  }
  if (status != 0) return status;
  int result = ReadRangePositions(table, f->indexRequest.indexNumber, set, rangeCount, ranges, *target);
  if (result != 0) {
    if (firstField) FreePositionSet(requestSet);
    // A read the index cannot serve leaves the field to the record checks.
    return result == kNoKeyCandidates ? kKeyIndexUnavailable : result;
  }
  if (!firstField) result = IntersectPositionSets(*requestSet, *scratchSet);
  if (result == 0 && pendingSet && *pendingSet) {
    result = IntersectPositionSets(*requestSet, *pendingSet);
    FreePositionSet(pendingSet);
  }
  return result;
}

int FilterCandidates(const TableDescriptor* table, BYTE* set, FindCondition* first, void* positions) {
  if (!table || !table->openTable || !positions || !first) return kNoKeyCandidates;
  // The record buffer has the table's own record length.
  RecordBufferList* buffers = nullptr;
  const WORD one = 1;
  SHORT status = AddRecordBuffer(&buffers, table->tableId, &one);
  BYTE* record = status == 0 ? FindRecordBufferEntry(buffers, table->tableId) : nullptr;
  if (status == 0 && !record) status = kOutOfMemory;
  if (status == 0) status = RewindPositionSet(positions);
  BYTE* memo = nullptr;
  DWORD memoSize = 0;
  int result = status;
  while (result == 0) {
    DWORD position = 0;
    const SHORT next = NextPosition(positions, &position);
    if (next == kNoMorePositions) break;
    if (next != 0) {
      result = next;
      break;
    }
    WORD count = 1;
    const SHORT read = CallReadRecord(table->openTable, &count, &position, record, 0);
    int passes = 0;
    if (read == 0 && count == 1) {
      const FindTestContext scan{nullptr, buffers, nullptr, 0, &memo, &memoSize, position};
      passes = EvaluateConditionList(set, IndexOf(set, first), TRUE, FALSE, scan);
    } else if (read != 0 && read != kRecordGone) {
      passes = read;
    }
    if (passes < 0) result = passes;
    if (passes == 0) result = RemoveCurrentPosition(positions);
  }
  FreeFindMemoBuffer(&memo, &memoSize);
  if (buffers) FreeRecordBufferList(buffers);
  if (result == 0) result = RewindPositionSet(positions);
  return result;
}

int BuildFindCandidates(const TableDescriptor* table, BYTE* set, FindCondition* first, BOOL* check,
                        void** positions, BOOL oneRequest) {
  *check = FALSE;
  *positions = nullptr;
  if (!table || !first) return kNoKeyCandidates;
  void* candidates = nullptr;
  void* scratch = nullptr;
  void* requestSet = nullptr;
  const FindCondition* end = EndOf(set);
  bool severalRequests = false;
  if (!oneRequest) {
    const FindCondition* e = first;
    while (!EndsRequest(e->link) && e + 1 < end) ++e;
    severalRequests = e->link == kLinkEndOfRequest && e + 1 < end;
  }
  int result = 0;
  FindCondition* c = first;
  for (;;) {
    FindCondition* requestFirst = c;
    bool uncovered = false;
    for (;;) {
      FindCondition* groupFirst = c;
      FindCondition* cursor = c;
      KeyRange ranges[kMaxKeyRanges];
      WORD n = 0;
      BOOL unusable = TRUE;
      const FieldDescriptor* f = TableFieldOf(table, c);
      if (f && !HeldOutside(f->type)) {
        result = BuildKeyRanges(set, &cursor, ranges, &n, &unusable);
        if (result != 0) break;
      } else {
        cursor = GroupLast(set, c);
      }
      bool covered = false;
      if (!unusable && n == 0) {
        // No alternative can match: neither can the request.
        covered = true;
        result = requestSet ? ClearPositionSet(requestSet) : NewPositionSet(set, table, &requestSet);
      } else if (!unusable) {
        result = CollectRangePositions(table, set, groupFirst, n, ranges, &requestSet, &scratch, !requestSet,
                                       nullptr);
        covered = result == 0;
        if (result == kKeyIndexUnavailable) result = 0;
      }
      if (result != 0) break;
      // The index read tested every condition of a covered field on its key.
      SetMarks(groupFirst, cursor, covered ? kOperandDoneByIndex : 0);
      uncovered = uncovered || !covered;
      c = cursor;
      if (EndsRequest(c->link) || c + 1 >= end) break;
      ++c;
    }
    if (result == 0 && !requestSet) result = kNoKeyCandidates;
    if (result != 0) break;
    const bool last = oneRequest || c->link != kLinkEndOfRequest || c + 1 >= end;
    if (uncovered) {
      // With several requests the caller's check would see the other requests' marks: each request's
      // set is filtered here.
      if (severalRequests)
        result = FilterCandidates(table, set, requestFirst, requestSet);
      else
        *check = TRUE;
      if (result != 0) break;
    }
    if (!candidates) {
      candidates = requestSet;
    } else {
      result = UnitePositionSets(candidates, requestSet);
      FreePositionSet(&requestSet);
      if (result != 0) break;
    }
    requestSet = nullptr;
    if (last) break;
    c = c + 1;
  }
  FreePositionSet(&scratch);
  FreePositionSet(&requestSet);
  if (result != 0) {
    FreePositionSet(&candidates);
    *check = FALSE;
    return result;
  }
  // Handed out ready to be walked from the start.
  result = RewindPositionSet(candidates);
  if (result != 0) {
    FreePositionSet(&candidates);
    *check = FALSE;
    return result;
  }
  *positions = candidates;
  return 0;
}

int ScanKeyRanges(KeyRangeScan* scan) {
  FinishKeyRangeScan(scan);
  scan->step = 0;
  scan->rangeStarted = 0;
  scan->rangeEnded = 0;
  scan->batchCount = 0;
  scan->batchNext = 0;
  const TableDescriptor* table = scan->tableDescriptor;
  if (!table || !table->openTable || (scan->rangeCount && !scan->ranges) || scan->rangeCount > kMaxKeyRanges)
    return kNoKeyCandidates;
  // No range: no record.
  if (scan->rangeCount == 0) return 0;
  const FieldDescriptor* f = FieldOf(scan->ranges[0].firstCondition);
  if (!f) return kNoKeyCandidates;
  SHORT status = EntrySizes(table, f, &scan->recordIdSize, &scan->keySize);
  if (status != 0) return status;
  scan->entrySize = static_cast<WORD>(scan->recordIdSize + scan->keySize);
  scan->batchCapacity = static_cast<WORD>(std::max(1, kKeyRangeBatchBytes / scan->entrySize));
  scan->batch = new (std::nothrow) BYTE[std::size_t{scan->batchCapacity} * scan->entrySize];
  scan->delivered = new (std::nothrow) std::unordered_set<DWORD>;
  if (!scan->batch || !scan->delivered) {
    FinishKeyRangeScan(scan);
    return kOutOfMemory;
  }
  ProducerScan& p = scan->producer;
  if (!p.buffers) {
    const WORD one = 1;
    status = AddRecordBuffer(&scan->ownBuffers, table->tableId, &one);
    if (status == 0 && p.joinPairs) status = PrepareJoinPairBuffers(&scan->ownBuffers, p.joinPairs);
    if (status != 0) {
      FinishKeyRangeScan(scan);
      return status;
    }
    p.buffers = scan->ownBuffers;
    p.record = nullptr;
  }
  if (!p.tableId) p.tableId = table->tableId;
  if (!p.table) p.table = table->openTable;
  // Key order: the ranges by their low ends.
  for (WORD i = 0; i < scan->rangeCount; ++i) scan->order[i] = i;
  const BYTE* set = p.conditions;
  auto lowOf = [](const KeyRange& r) {
    return r.lowKind == kKeyBeginsWith ? (r.prefixFlag ? kKeyGreater : kKeyAtLeast) : r.lowKind;
  };
  std::stable_sort(scan->order, scan->order + scan->rangeCount, [&](WORD a, WORD b) {
    const KeyRange& x = scan->ranges[a];
    const KeyRange& y = scan->ranges[b];
    return CompareKeyBounds(set, lowOf(x), x.lowBound, TRUE, lowOf(y), y.lowBound, TRUE) < 0;
  });
  return 0;
}

SHORT ProduceRangeRecord(void* argument, const BYTE** key, const BYTE** record) {
  auto* scan = static_cast<KeyRangeScan*>(argument);
  ProducerScan& p = scan->producer;
  if (scan->rangeCount == 0 || !scan->batch || !scan->delivered || !p.conditions) return kNoMoreRecords;
  auto* delivered = static_cast<std::unordered_set<DWORD>*>(scan->delivered);
  BYTE* set = p.conditions;
  const FieldDescriptor* f = FieldOf(scan->ranges[0].firstCondition);
  if (!f) return kNoMoreRecords;
  const KeyReader reader{set, f->type == kMemoFieldType ? WORD{EXPR_TEXT} : f->type, scan->keySize};
  for (;;) {
    if (scan->step >= scan->rangeCount) return kNoMoreRecords;
    const KeyRange& r = scan->ranges[scan->order[scan->step]];
    if (scan->batchNext >= scan->batchCount) {
      if (scan->rangeStarted && (scan->rangeEnded || scan->batchCount == 0)) {
        ++scan->step;
        scan->rangeStarted = 0;
        scan->rangeEnded = 0;
        scan->batchCount = 0;
        scan->batchNext = 0;
        continue;
      }
      const ConditionOperand* bound = nullptr;
      WORD code = 0;
      RangeSearch(r, &bound, &code);
      std::vector<BYTE> searchKey(scan->keySize + 1u);
      BoundKey(set, bound, scan->keySize, searchKey.data());
      const BYTE* last = scan->rangeStarted && scan->batchCount
                             ? scan->batch + std::size_t{scan->batchCount - 1u} * scan->entrySize
                             : nullptr;
      std::vector<BYTE> lastEntry;
      if (last) lastEntry.assign(last, last + scan->entrySize);
      WORD read = 0;
      const SHORT status = ReadBatch(p.table, scan->indexNumber, bound ? searchKey.data() : nullptr, code,
                                     last ? lastEntry.data() : nullptr, scan->recordIdSize, scan->entrySize,
                                     scan->batchCapacity, scan->batch, &read);
      if (status != 0) return status;
      scan->rangeStarted = 1;
      scan->batchCount = read;
      scan->batchNext = 0;
      continue;
    }
    const BYTE* entry = scan->batch + std::size_t{scan->batchNext++} * scan->entrySize;
    const std::vector<BYTE> value = KeyValue(entry + scan->recordIdSize, scan->keySize);
    const KeyVerdict verdict = Judge(reader, r, value.data());
    if (verdict == kBlankInPrefix) return kNoKeyCandidates;
    if (verdict == kStop) {
      scan->rangeEnded = 1;
      scan->batchNext = scan->batchCount;
      continue;
    }
    if (verdict == kPass) continue;
    const DWORD position = EntryPosition(entry);
    if (delivered->count(position)) continue;
    // A key passes when some range holding it accepts it, so that the walk of a later range that
    // overlaps this one never goes back in key order.
    int accepted = 0;
    for (WORD i = 0; i < scan->rangeCount && accepted == 0; ++i) {
      const KeyRange& other = scan->ranges[i];
      if (&other != &r && Judge(reader, other, value.data()) != kTake) continue;
      accepted = PassesAlternative(set, other, value, &scan->memoBuffer, &scan->memoSize);
      if (accepted < 0) return static_cast<SHORT>(accepted);
    }
    if (!accepted) continue;
    delivered->insert(position);
    const SHORT status = DeliverRecordAt(&p, position, key, record);
    if (status == kRecordNotDelivered) continue;
    return status;
  }
}

void FinishKeyRangeScan(KeyRangeScan* scan) {
  delete[] scan->batch;
  scan->batch = nullptr;
  delete static_cast<std::unordered_set<DWORD>*>(scan->delivered);
  scan->delivered = nullptr;
  FreeFindMemoBuffer(&scan->memoBuffer, &scan->memoSize);
  FinishProducerScan(&scan->producer);
  if (scan->ownBuffers) {
    if (scan->producer.buffers == scan->ownBuffers) {
      scan->producer.buffers = nullptr;
      scan->producer.record = nullptr;
    }
    FreeRecordBufferList(scan->ownBuffers);
    scan->ownBuffers = nullptr;
  }
}
