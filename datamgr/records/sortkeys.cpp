/*
 * Builds lists of formula keys, turns them into stored images and back, and evaluates and compares
 * key values laid out by such lists. Field keys begin as compiled expressions appended to a list,
 * which then serves an index request or a match key. A key value is a run of parts in list order,
 * each taking its keyLength plus one leading byte. A match key owns its list and a locked buffer:
 * BuildMatchKey makes both, EvaluateMatchKey fills the buffer, CompareMatchKeys reads two of them,
 * and FreeMatchKey gives them back.
 */
#include "datamgr/records/sortkeys.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "datamgr/fields/fieldexpressions.h"
#include "datamgr/records/fieldcallbacks.h"
#include "datamgr/records/recordlists.h"
#include "kernel/memory.h"
#include "utils/status.h"
#include "utils/submem.h"

namespace {

// The fields of a stored entry, by their offsets inside its 10 bytes.
constexpr WORD kEntryCodeOffset = 0;
constexpr WORD kEntryValueType = 2;
constexpr WORD kEntryKeyLength = 4;
constexpr WORD kEntryCodeLength = 6;
constexpr WORD kEntryAscending = 8;
// The header's words.
constexpr WORD kImageSize = 2;
constexpr WORD kImageTable = 4;
constexpr WORD kImageCount = 6;

// Entry i of a stored image.
std::size_t StoredEntryAt(WORD i) {
  return kSortImageHeaderSize + std::size_t{i} * kSortImageEntrySize;
}

// codeOffset counts from the start of the list's own block, while the offsets in a stored image
// count from the start of the image.
const FormulaCode* CodeOf(const ExprList* list, WORD index) {
  return reinterpret_cast<const BYTE*>(list) + list->entries[index].codeOffset;
}

// Whether keys of b can be compared with keys of a as they stand.
bool SameKeyLayout(const ExprList* a, const ExprList* b) {
  // Formulas and ascending flags are left out of the test, since only the types and lengths decide
  // where the parts lie and how their bytes read.
  if (a->count != b->count) return false;
  for (WORD i = 0; i < a->count; ++i) {
    if (a->entries[i].valueType != b->entries[i].valueType ||
        a->entries[i].keyLength != b->entries[i].keyLength)
      return false;
  }
  return true;
}

// Zeroes the key, then marks the first byte of each part. With part lengths 4 and 10 the marks go
// to offsets 0 and 5; the bound keeps them inside the buffer.
void BlankEveryPart(const ExprList* list, BYTE* key, WORD keyLength) {
  std::memset(key, 0, keyLength);
  for (WORD i = 0; i < list->count; ++i) {
    const WORD at = KeyPartOffset(list, i);
    if (at < keyLength) key[at] = kKeyPartBlank;
  }
}

}  // namespace

WORD GetSortSpecTable(const ExprList* list) {
  return list ? list->reserved : WORD{0};
}

void SetSortSpecTable(ExprList* list, WORD table) {
  if (list) list->reserved = table;
}

// Adds up the parts before index, each with its extra byte: for lengths 4, 10 and 2, part 2 begins
// at 5 + 11 = 16. An index past the end gives the size of all parts, a null list gives 0.
WORD KeyPartOffset(const ExprList* list, WORD index) {
  DWORD at = 0;
  for (WORD i = 0; list && i < index && i < list->count; ++i) at += list->entries[i].keyLength + 1u;
  return static_cast<WORD>(at);
}

// Tests neither the list nor the index, so callers must. The part points into key and lives no
// longer than it.
KeyValuePart KeyPartAt(const ExprList* list, const BYTE* key, WORD index) {
  const ExprListEntry& e = list->entries[index];
  return KeyValuePart{key + KeyPartOffset(list, index), e.valueType, e.keyLength};
}

SHORT ReadSortKeyPart(const ExprList* list, const BYTE* key, WORD index, BYTE* out, WORD* blank) {
  if (!list || !key || !out || !blank || index >= list->count) return -1;
  const KeyValuePart part = KeyPartAt(list, key, index);
  // The reader gets the address of this copy, so the caller's pointer stays as it was.
  BYTE* to = out;
  return ReadKeyValue(0, &to, blank, reinterpret_cast<ExprContext>(&part));
}

// The whole image is checked before a list is made, so a malformed one is refused with nothing to
// undo. *list stays null unless every entry was added.
SHORT ReadSortSpecImage(const BYTE* image, DWORD length, ExprList** list) {
  if (!list) return EXPR_ERR_MALFORMED;
  *list = nullptr;
  if (!image || length < kSortImageHeaderSize) return EXPR_ERR_MALFORMED;
  // The block may be larger than the bytes the list uses, never smaller.
  const DWORD size = ReadLE16(image + kImageSize);
  const WORD count = ReadLE16(image + kImageCount);
  // Reckoned in 32 bits: 65535 entries of 10 bytes come to 655350, which would wrap in a WORD and
  // pass the size test.
  const DWORD tableEnd = kSortImageHeaderSize + DWORD{count} * kSortImageEntrySize;
  if (size > length || tableEnd > size) return EXPR_ERR_MALFORMED;
  DWORD keySize = 0;
  for (WORD i = 0; i < count; ++i) {
    const BYTE* entry = image + StoredEntryAt(i);
    const DWORD at = ReadLE16(entry + kEntryCodeOffset);
    const DWORD codeLength = ReadLE16(entry + kEntryCodeLength);
    // Code must lie behind the entry table and inside the stated size. Both words are widened
    // first, so 65000 + 1000 gives 66000 and fails instead of wrapping.
    if (at < tableEnd || codeLength == 0 || at + codeLength > size) return EXPR_ERR_MALFORMED;
    if (ReadLE16(entry + kEntryValueType) > EXPR_BOOLEAN) return EXPR_ERR_MALFORMED;
    if (ExprCheckCode(image + at, codeLength) != 0) return EXPR_ERR_MALFORMED;
    keySize += ReadLE16(entry + kEntryKeyLength) + 1u;
  }
  // A key longer than a 16-bit length could not be built or compared.
  if (keySize > 0xFFFF) return EXPR_ERR_MALFORMED;
  ExprList* made = nullptr;
  if (EXPRCREATES(&made) != 0) return kOutOfMemory;
  for (WORD i = 0; i < count; ++i) {
    const BYTE* entry = image + StoredEntryAt(i);
    if (EXPRADDS(image + ReadLE16(entry + kEntryCodeOffset), ReadLE16(entry + kEntryCodeLength),
                 ReadLE16(entry + kEntryValueType), ReadLE16(entry + kEntryKeyLength),
                 ReadLE16(entry + kEntryAscending) ? WORD{1} : WORD{0}, &made) != 0) {
      // The half-made list is dropped here, because the caller still sees null and could not free
      // it.
      EXPRDELS(made);
      return kOutOfMemory;
    }
  }
  SetSortSpecTable(made, ReadLE16(image + kImageTable));
  *list = made;
  return 0;
}

// On success the caller owns the unlocked block. Every failure, a null list or an oversized one
// included, gives kOutOfMemory with a null handle and length 0.
SHORT MakeSortSpecImage(const ExprList* list, HGLOBAL* image, DWORD* length) {
  if (!image || !length) return kOutOfMemory;
  *image = nullptr;
  *length = 0;
  if (!list) return kOutOfMemory;
  DWORD size = kSortImageHeaderSize + DWORD{list->count} * kSortImageEntrySize;
  for (WORD i = 0; i < list->count; ++i) size += list->entries[i].codeLength;
  // Size and code offsets are stored as 16-bit words; this limit keeps the casts below from losing
  // bits.
  if (size > 0xFFFF) return kOutOfMemory;
  HGLOBAL block = nullptr;
  void* locked = nullptr;
  if (AllocLockedGlobal(&block, &locked, size) != 0) return kOutOfMemory;
  auto* out = static_cast<BYTE*>(locked);
  // The handle word has no meaning outside the program: a reader writes its own.
  WriteLE16(out, 0);
  WriteLE16(out + kImageSize, static_cast<WORD>(size));
  WriteLE16(out + kImageTable, GetSortSpecTable(list));
  WriteLE16(out + kImageCount, list->count);
  // Codes follow the entry table without gaps, in entry order: lengths 12 and 20 put the second
  // code 12 bytes after the first.
  DWORD at = kSortImageHeaderSize + DWORD{list->count} * kSortImageEntrySize;
  for (WORD i = 0; i < list->count; ++i) {
    const ExprListEntry& e = list->entries[i];
    BYTE* entry = out + StoredEntryAt(i);
    WriteLE16(entry + kEntryCodeOffset, static_cast<WORD>(at));
    WriteLE16(entry + kEntryValueType, e.valueType);
    WriteLE16(entry + kEntryKeyLength, e.keyLength);
    WriteLE16(entry + kEntryCodeLength, e.codeLength);
    WriteLE16(entry + kEntryAscending, e.ascending ? WORD{1} : WORD{0});
    std::memcpy(out + at, CodeOf(list, i), e.codeLength);
    at += e.codeLength;
  }
  GlobalUnlock(block);
  *image = block;
  *length = size;
  return 0;
}

SHORT AppendFormulaKey(ExprList** list, const FormulaRecord* formula, WORD ascending) {
  if (!list || !*list || !formula) return kOutOfMemory;
  return EXPRADDS(FormulaCodeOf(formula), formula->codeLength, formula->resultType, formula->resultLength,
                  ascending, list) == 0
             ? SHORT{0}
             : kOutOfMemory;
}

int AppendFieldKey(DocumentData* d, ExprList** list, DWORD fieldId, WORD mode, WORD ascending) {
  FormulaRecord* formula = CompileFieldExpression(d, fieldId, mode);
  if (!formula) return kIndexKeyMissing;
  const SHORT status = AppendFormulaKey(list, formula, ascending);
  // Freed whether or not the append succeeded; the list carries the code in its own block, where
  // CodeOf finds it.
  FreeSubmem(formula);
  return status;
}

// The caller owns the list, which has one ascending key; null stands for either failure.
ExprList* MakeFieldKeyList(DocumentData* d, DWORD fieldId, WORD mode) {
  ExprList* list = nullptr;
  if (EXPRCREATES(&list) != 0) return nullptr;
  if (AppendFieldKey(d, &list, fieldId, mode, 1) != 0) {
    EXPRDELS(list);
    return nullptr;
  }
  return list;
}

int BuildFieldIndexKey(DocumentData* d, OpenTableHead* table, IndexRequest* request, const DWORD* fieldIds,
                       WORD count) {
  if (!request) return kIndexKeyMissing;
  // A list already in the request is used as it is and fieldIds is ignored. A new one enters the
  // request only when every field was added, so a failure leaves the request unchanged.
  if (!request->keyList) {
    if (!fieldIds || count == 0) return kIndexKeyMissing;
    ExprList* list = nullptr;
    if (EXPRCREATES(&list) != 0) return kOutOfMemory;
    for (WORD i = 0; i < count; ++i) {
      const int status = AppendFieldKey(d, &list, fieldIds[i], kSingleTableMode, 1);
      if (status != 0) {
        EXPRDELS(list);
        return status;
      }
    }
    request->keyList = list;
    request->keySize = EXPRSIZES(list);
  }
  return RunIndexRequest(table, request, kNoField, kIndexDefaultSort);
}

// Success is 1 here, not 0 as in the neighbouring functions. The key is overwritten without
// freeing what it held, so one in use must go through FreeMatchKey first.
int BuildMatchKey(MatchKey* key, WORD side, DocumentData* d, WORD table, const BYTE* pairs, WORD count) {
  if (!key) return kOutOfMemory;
  *key = MatchKey{};
  ExprList* list = nullptr;
  if (EXPRCREATES(&list) != 0) return kOutOfMemory;
  SetSortSpecTable(list, table);
  for (WORD i = 0; pairs && i < count; ++i) {
    const BYTE* entry = pairs + std::size_t{i} * kFieldPairEntrySize;
    if (!(ReadLE16(entry) & kFieldPairMatch)) continue;
    // A pair entry holds its flags at 0 and two field ids at 2 and 6; a nonzero side takes the
    // first id, side 0 the second. Parts keep the order of the pairs.
    const DWORD fieldId = ReadLE32(entry + (side ? 2 : 6));
    if (fieldId == kNoField) continue;
    const int status = AppendFieldKey(d, &list, fieldId, kDocumentReferences, 1);
    if (status != 0) {
      EXPRDELS(list);
      return status;
    }
  }
  const WORD keyLength = EXPRSIZES(list);
  HGLOBAL handle = nullptr;
  void* buffer = nullptr;
  // A key of no parts still gets a buffer, so that a locked key buffer always exists.
  if (AllocLockedGlobal(&handle, &buffer, keyLength ? keyLength : 1u) != 0) {
    EXPRDELS(list);
    return kOutOfMemory;
  }
  *key = MatchKey{d, table, list, keyLength, static_cast<BYTE*>(buffer), handle};
  return 1;
}

SHORT EvaluateMatchKey(MatchKey* key, FieldValueProc values, ExprContext context) {
  if (!key || !key->keyList || !key->keyBuffer) return EXPR_ERR_MALFORMED;
  BYTE* built = nullptr;
  SHORT status = EXPREVALS(key->keyList, values, context, &built);
  // Done before the status is looked at, so that a failed evaluation releases the memo too.
  ReleaseFetchedMemo();
  if (status == 0 && !built) status = EXPR_ERR_MALFORMED;
  if (status != 0) {
    // Blank parts replace the previous key, so a later comparison cannot read the values of an
    // earlier record.
    BlankEveryPart(key->keyList, key->keyBuffer, key->keyLength);
    return status;
  }
  std::memcpy(key->keyBuffer, built, key->keyLength);
  return 0;
}

// Returns 0 without comparing when either key lacks its list or buffer.
SHORT CompareMatchKeys(const MatchKey* a, const MatchKey* b) {
  if (!a || !b || !a->keyList || !b->keyList || !a->keyBuffer || !b->keyBuffer) return 0;
  if (SameKeyLayout(a->keyList, b->keyList)) return EXPRCMPVALS(a->keyBuffer, b->keyBuffer, a->keyList);
  // The key of b is converted into the layout of a in a temporary buffer, leaving both match keys
  // unchanged; the list of a then governs the comparison.
  std::vector<BYTE> converted(a->keyLength ? a->keyLength : 1u);
  EXPRCONVERTVALS(b->keyBuffer, converted.data(), b->keyList, a->keyList);
  return EXPRCMPVALS(a->keyBuffer, converted.data(), a->keyList);
}

// List and buffer are tested separately, so an empty key is accepted, and the reset makes a second
// call harmless.
void FreeMatchKey(MatchKey* key) {
  if (!key) return;
  if (key->keyList) EXPRDELS(key->keyList);
  if (key->keyBufferHandle) UnlockAndFreeGlobal(key->keyBufferHandle);
  *key = MatchKey{};
}
