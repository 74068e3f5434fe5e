// Expression lists: one movable block holding a table of entries (code offset, value type, key
// length, code length, direction) followed by the entries' codes.
#include <cstddef>
#include <cstring>

#include "expr/exprlib.h"
#include "expr/formulacode.h"

namespace exprlib {

namespace {

constexpr WORD kHeaderSize = offsetof(ExprList, entries);
constexpr WORD kEntrySize = sizeof(ExprListEntry);
// As the table id given to EXPREXTRACTS, this asks for a plain copy of the list.
constexpr WORD kNoTable = 0xAAAA;
// A field id with this or the next value in its high word stands for a field with formula code of
// its own, which the host's fieldCode supplies.
constexpr WORD kCalculatedTable = 0x7FFF;
constexpr WORD kVariableTable = 32765;
// Also ends the recursion when such a field refers to itself, directly or through others; the
// formula is then rejected.
constexpr int kMostNesting = 16;  // calculated fields inside calculated fields

BYTE* Bytes(ExprList* list) {
  return reinterpret_cast<BYTE*>(list);
}
// Offsets count from the start of the block, so they survive a move of the block but must be
// raised when the entry table in front of the codes grows.
FormulaCode* EntryCode(const ExprList* list, WORD index) {
  return const_cast<BYTE*>(reinterpret_cast<const BYTE*>(list)) + list->entries[index].codeOffset;
}

ExprList* NewList(DWORD size) {
  auto* list = static_cast<ExprList*>(AllocGlobalBlock(size));
  // The handle belongs to this block alone. Code that copies another list's header over it has to
  // set it again.
  if (list) list->handle = GlobalHandle(list);
  return list;
}

// The references of one formula judged for EXPREXTRACTS.
struct Extraction {
  WORD table;
  WORD tableCount;
  bool wantMap;
  bool givenSeen;  // a reference to the given table before the map existed
  BYTE* map;
  int depth;
};

void Mark(Extraction& x, WORD table) {
  // Table ids start at 1, so table 3 marks byte 2; ids outside 1 to tableCount are ignored.
  if (x.map && table >= 1 && table <= x.tableCount) x.map[table - 1] = 1;
}

SHORT JudgeReference(BYTE* reference, ExprContext context);

SHORT JudgeCode(FormulaCode* code, Extraction& x) {
  // A field whose code the host cannot supply makes the whole formula unreachable.
  if (!code) return 1;
  return EXPRFINDFLD(code, JudgeReference, reinterpret_cast<ExprContext>(&x));
}

// Non-zero rejects the formula: 1 for a field the table cannot reach, negative for a failure.
SHORT JudgeReference(BYTE* reference, ExprContext context) {
  Extraction& x = *reinterpret_cast<Extraction*>(context);
  // The reference starts behind the opcode: the type byte, then the four id bytes. The id's high
  // word is the table, so 0x00030007 is a field of table 3.
  const DWORD fieldId = ReadLE32(reference + 1);
  WORD t = HIWORD(fieldId);
  const ExprHostProcs& procs = Settings().hostProcs;
  if (t == kCalculatedTable || t == kVariableTable) {
    if (!procs.fieldCode || x.depth >= kMostNesting) return 1;
    ++x.depth;
    const SHORT result = JudgeCode(procs.fieldCode(fieldId), x);
    // The depth is restored on rejection too, because the same Extraction judges the remaining
    // formulas.
    --x.depth;
    return result;
  }
  if (t == x.table) {
    if (x.map) {
      Mark(x, t);
    } else {
      // The map is made only when a field of another table turns up, so until then a use of the
      // given table is just remembered.
      x.givenSeen = true;
    }
    return 0;
  }
  // The host may change t, and the table it leaves there is the one marked. Without the procedure
  // every table counts as related.
  if (procs.isTableRelated && !procs.isTableRelated(x.table, fieldId, &t)) return 1;
  if (x.wantMap) {
    if (!x.map) {
      x.map = static_cast<BYTE*>(AllocGlobalBlock(x.tableCount ? x.tableCount : 1));
      if (!x.map) return EXPR_ERR_MEMORY;
      if (x.givenSeen) Mark(x, x.table);
    }
    Mark(x, t);
  }
  return 0;
}

}  // namespace

}  // namespace exprlib

using namespace exprlib;

EXPRAPI SHORT EXPRCREATES(ExprList** list) {
  if (!list) return EXPR_ERR_MEMORY;
  ExprList* created = NewList(kHeaderSize);
  *list = created;
  if (!created) return EXPR_ERR_MEMORY;
  created->size = kHeaderSize;
  return 0;
}

EXPRAPI SHORT EXPRDELS(ExprList* list) {
  FreeGlobalBlock(list);
  return 0;
}

// The block may move while it grows, so code must not point into this list, and the caller has to
// go on with *holder. Adding 20 bytes of code to a list of 60 puts the code at 60 + kEntrySize,
// behind the older codes.
EXPRAPI SHORT EXPRADDS(const FormulaCode* code, WORD codeLength, WORD valueType, WORD keyLength,
                       WORD ascending, ExprList** holder) {
  if (!holder || !*holder || !code) return EXPR_ERR_MEMORY;
  ExprList* list = *holder;
  const DWORD oldSize = list->size;
  const DWORD newSize = oldSize + codeLength + kEntrySize;
  // A list that would outgrow its 16-bit size is refused and stays as it was.
  if (newSize > 0xFFFF) return EXPR_ERR_MEMORY;
  LPVOID block = list;
  if (ResizeGlobalBlock(&block, newSize) != 0) {
    *holder = static_cast<ExprList*>(block);
    return EXPR_ERR_MEMORY;
  }
  list = static_cast<ExprList*>(block);
  list->handle = GlobalHandle(list);
  const DWORD tableEnd = kHeaderSize + static_cast<DWORD>(list->count) * kEntrySize;
  BYTE* bytes = Bytes(list);
  // Opens a gap of one entry between table and codes. The ranges overlap, hence memmove, and each
  // older offset then grows by the same amount.
  std::memmove(bytes + tableEnd + kEntrySize, bytes + tableEnd, oldSize - tableEnd);
  for (WORD i = 0; i < list->count; ++i) list->entries[i].codeOffset += kEntrySize;
  ExprListEntry entry{static_cast<WORD>(oldSize + kEntrySize), valueType, keyLength, codeLength, ascending};
  std::memcpy(bytes + tableEnd, &entry, kEntrySize);
  std::memcpy(bytes + oldSize + kEntrySize, code, codeLength);
  list->size = static_cast<WORD>(newSize);
  ++list->count;
  *holder = list;
  return 0;
}

EXPRAPI SHORT EXPRDELPARTS(ExprList* list, WORD index) {
  if (!list || index >= list->count) return 0;
  // Only the table row goes. The code bytes and size stay, so the other offsets remain right, and
  // EXPRADDS, which finds the table's end from count, moves the spare row along with the codes.
  std::memmove(&list->entries[index], &list->entries[index + 1],
               static_cast<std::size_t>(list->count - index - 1) * kEntrySize);
  --list->count;
  return 0;
}

EXPRAPI WORD EXPRSIZES(const ExprList* list) {
  if (!list) return 0;
  DWORD size = 0;
  // One byte is added to each key: keys of 8 and 20 give 30.
  for (WORD i = 0; i < list->count; ++i) size += list->entries[i].keyLength + 1u;
  return static_cast<WORD>(size);
}

EXPRAPI SHORT EXPRCMPS(const ExprList* a, const ExprList* b) {
  if (a == b) return 0;
  if (!a || !b || a->size != b->size || a->count != b->count) return -1;
  for (WORD i = 0; i < a->count; ++i) {
    const ExprListEntry& x = a->entries[i];
    const ExprListEntry& y = b->entries[i];
    // Directions are compared as truth values, since any non-zero counts as ascending. The lengths
    // are compared before memcmp uses one of them for both codes.
    if (x.codeLength != y.codeLength || x.valueType != y.valueType ||
        (x.ascending != 0) != (y.ascending != 0) || x.keyLength != y.keyLength ||
        std::memcmp(EntryCode(a, i), EntryCode(b, i), x.codeLength) != 0) {
      return -1;
    }
  }
  return 0;
}

EXPRAPI SHORT EXPRUSESFLDS(const ExprList* list, DWORD fieldId) {
  if (!list) return 0;
  for (WORD i = 0; i < list->count; ++i) {
    const SHORT result = EXPRUSESFLD(EntryCode(list, i), fieldId);
    if (result) return result;
  }
  return 0;
}

EXPRAPI SHORT EXPRFINDFLDS(ExprList* list, FieldVisitProc visit, ExprContext context) {
  if (!list) return 0;
  for (WORD i = 0; i < list->count; ++i) {
    const SHORT result = EXPRFINDFLD(EntryCode(list, i), visit, context);
    if (result) return result;
    WORD type = 0;
    WORD size = 0;
    // The visitor gets a writable reference and may have changed a field's type or size, so the
    // entry is worked out anew. If that fails the old values stay; a visitor that stops the walk
    // leaves this entry and later ones as they were.
    if (EXPRTYPE(EntryCode(list, i), &type, &size) == 0) {
      list->entries[i].valueType = type;
      list->entries[i].keyLength = size;
    }
  }
  return 0;
}

EXPRAPI SHORT EXPRSETCASES(ExprList** holder, FieldCaseProc procedure, ExprContext context) {
  if (!holder || !*holder) return 0;
  ExprList* list = *holder;
  WORD missing = 0;
  for (WORD i = 0; i < list->count; ++i) {
    if (EXPRISCASESENS(EntryCode(list, i)) < 0) ++missing;
  }
  // EXPRSETCASE can only overwrite a header byte, so codes without one force a rebuild that
  // inserts it.
  if (missing) {
    if (list->size + static_cast<DWORD>(list->count) > 0xFFFF) return EXPR_ERR_MEMORY;
    // Reserves a byte for each entry, needed or not: with three entries of which two lack a
    // header, three are reserved and two used.
    ExprList* rebuilt = NewList(list->size + static_cast<DWORD>(list->count));
    if (!rebuilt) return EXPR_ERR_MEMORY;
    const DWORD tableEnd = kHeaderSize + static_cast<DWORD>(list->count) * kEntrySize;
    std::memcpy(rebuilt, list, tableEnd);
    rebuilt->handle = GlobalHandle(rebuilt);
    DWORD at = tableEnd;
    for (WORD i = 0; i < list->count; ++i) {
      ExprListEntry& e = rebuilt->entries[i];
      const FormulaCode* code = EntryCode(list, i);
      e.codeOffset = static_cast<WORD>(at);
      if (EXPRISCASESENS(code) < 0) {
        Bytes(rebuilt)[at++] = kOpNoCaseHeader;
        ++e.codeLength;
      }
      // The length comes from the old list because e.codeLength may already include the new
      // header.
      std::memcpy(Bytes(rebuilt) + at, code, list->entries[i].codeLength);
      at += list->entries[i].codeLength;
    }
    rebuilt->size = static_cast<WORD>(at);
    FreeGlobalBlock(list);
    list = rebuilt;
    *holder = list;
  }
  for (WORD i = 0; i < list->count; ++i) EXPRSETCASE(EntryCode(list, i), procedure, context);
  return 0;
}

EXPRAPI SHORT EXPREXTRACTS(const ExprList* list, WORD tableId, ExprList** newList, BYTE** tableMap,
                           ExprContext context) {
  // Both outputs are cleared first, so every failure leaves them null.
  if (newList) *newList = nullptr;
  if (tableMap) *tableMap = nullptr;
  if (!list || !newList) return 0;
  if (tableId == kNoTable) {
    ExprList* copy = NewList(list->size);
    if (!copy) return EXPR_ERR_MEMORY;
    std::memcpy(copy, list, list->size);
    copy->handle = GlobalHandle(copy);
    *newList = copy;
    return 0;
  }
  // The context is the host's record whose first word is its table count.
  const auto* count = reinterpret_cast<const BYTE*>(context);
  Extraction x{tableId, count ? ReadLE16(count) : WORD{0}, tableMap != nullptr, false, nullptr, 0};
  ExprList* result = nullptr;
  SHORT status = 0;
  for (WORD i = 0; i < list->count && status == 0; ++i) {
    const ExprListEntry& e = list->entries[i];
    const SHORT judged = JudgeCode(EntryCode(list, i), x);
    if (judged < 0) {
      status = judged;
      break;
    }
    if (judged > 0) continue;
    // The list is created at the first formula that passes. If none does, the call succeeds with
    // *newList null.
    if (!result && EXPRCREATES(&result) != 0) {
      status = EXPR_ERR_MEMORY;
      break;
    }
    status = EXPRADDS(EntryCode(list, i), e.codeLength, e.valueType, e.keyLength, e.ascending, &result);
  }
  if (status) {
    EXPRDELS(result);
    FreeGlobalBlock(x.map);
    return status;
  }
  *newList = result;
  // The caller takes over the map, which is null when no formula led to another table.
  if (tableMap) {
    *tableMap = x.map;
  } else {
    FreeGlobalBlock(x.map);
  }
  return 0;
}

// Succeeds only when the entry's formula is a single field and nothing else. Index 0xFFFF asks for
// the sole entry and fails if there are none or several.
EXPRAPI SHORT GETSORTFIELD(const ExprList* list, DWORD* fieldId, WORD* ascending, WORD index) {
  if (!list) return EXPR_ERR_NOTFIELD;
  if (index == 0xFFFF) {
    if (list->count != 1) return EXPR_ERR_NOTFIELD;
    index = 0;
  }
  if (index >= list->count) return EXPR_ERR_NOTFIELD;
  const ExprListEntry& e = list->entries[index];
  const BYTE* code = EntryCode(list, index);
  DWORD at = code[0] == kOpCaseHeader || code[0] == kOpNoCaseHeader ? 1 : 0;
  // The length is tested first so that the reads stay inside the entry. With a header byte, at is
  // 1 and at least 10 bytes are needed: header, 8 for the field, end.
  if (e.codeLength < at + kFieldSize + 1 || code[at] != kOpField || code[at + kFieldSize] != kOpEnd) {
    return EXPR_ERR_NOTFIELD;
  }
  if (fieldId) *fieldId = ReadLE32(code + at + 2);
  if (ascending) *ascending = e.ascending;
  return 0;
}
