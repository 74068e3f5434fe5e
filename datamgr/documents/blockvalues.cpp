// The shared values of the document-level blocks: pool blocks sized from stored values, and compiled
// formula records, whose code is checked before anything can walk it.
#include "datamgr/documents/blockvalues.h"

#include <cstring>

#include "datamgr/engine/dbtypes.h"
#include "expr/velqexpr.h"
#include "kernel/codepage.h"
#include "kernel/memory.h"
#include "utils/submem.h"

namespace {

// The result type and slot length of checked code.
bool TypeCode(const BYTE* code, FormulaRecordHead* head) {
  WORD type = 0;
  WORD size = 0;
  if (EXPRTYPE(code, &type, &size) != EXPR_OK) return false;
  head->resultType = type;
  // A memo result gets slot length 2, whatever size EXPRTYPE reports.
  head->resultLength = type == EXPR_MEMO ? 2 : size;
  return true;
}

}  // namespace

LPCSTR DatabaseTypeName(DWORD typeId) {
  WORD index = 0;
  if (!FindDatabaseType(&index, LOWORD(typeId), HIWORD(typeId))) return "";
  const DatabaseType* type = GetDatabaseType(index);
  return type ? type->displayName : "";
}

bool DatabaseTypeIdByName(LPCSTR name, DWORD* typeId) {
  const WORD count = GetDatabaseTypeCount();
  for (WORD i = 0; i < count; ++i) {
    const DatabaseType* type = GetDatabaseType(i);
    // Types without a display name are passed over, so an empty name finds nothing.
    if (type && type->displayName[0] && lstrcmpi(type->displayName, name) == 0) {
      GetDatabaseTypeId(typeId, i);
      return true;
    }
  }
  return false;
}

void* NewPoolBlock(DWORD size, WORD pool) {
  // The allocator takes a 16-bit size; without this test 65537 would be cut to 1 and yield a block
  // far too small.
  if (size == 0 || size > 0xFFFF) return nullptr;
  return AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(size), pool);
}

int CheckStoredCode(BYTE* code, DWORD length) {
  // The conversion walks to the end byte unbounded: the code is checked before and after it.
  if (ExprCheckCode(code, length) != EXPR_OK) return kStreamDamaged;
  // From version 49 on the code needs no conversion, so the first check is enough.
  if (VersionAtLeast(49)) return 0;
  EXPRFMTCVT(code, VersionAtMost(24) ? 1 : 0);
  return ExprCheckCode(code, length) == EXPR_OK ? 0 : kStreamDamaged;
}

int CheckEmbeddedFormula(BYTE* record, DWORD size) {
  // Must come first: it makes the read of codeLength valid and keeps the unsigned subtraction
  // below from wrapping. With the 14-byte head and size 20, at most 6 bytes of code pass.
  if (size < kFormulaHeadSize) return kStreamDamaged;
  const WORD length = StoredWord(record + offsetof(FormulaRecordHead, codeLength));
  if (length == 0 || length > size - kFormulaHeadSize) return kStreamDamaged;
  return CheckStoredCode(record + kFormulaHeadSize, length);
}

// Must agree with what WriteStoredFormula writes: the words for code length, flags and summary
// size, then the code.
DWORD StoredFormulaSize(const FormulaRecordHead* formula) {
  if (!formula || formula->codeLength == 0) return 2;
  return 6u + formula->codeLength;
}

int WriteStoredFormula(const FormulaRecordHead* formula) {
  if (!formula || formula->codeLength == 0) return WriteStreamShort(0);
  int status = WriteStreamShort(formula->codeLength);
  if (status == 0) status = WriteStreamShort(formula->flags);
  if (status == 0) status = WriteStreamShort(formula->summarySize);
  if (status == 0)
    status = WriteStreamBytes(reinterpret_cast<const BYTE*>(formula) + kFormulaHeadSize, formula->codeLength);
  return status;
}

// On success the caller owns the block and frees it with FreeSubmem; on any failure *out stays
// null.
int ReadStoredFormula(WORD pool, FormulaRecordHead** out) {
  *out = nullptr;
  WORD length = 0;
  if (const int status = ReadStreamShort(&length)) return status;
  if (length == 0) return 0;
  WORD flags = 0;
  WORD reserve = 0;
  int status = ReadStreamShort(&flags);
  if (status == 0) status = ReadStreamShort(&reserve);
  if (status) return status;
  // Summed as a DWORD so that large stored words cannot wrap past the 65535 limit.
  if (!FitsBlock(length, 1) || DWORD{kFormulaHeadSize} + length + reserve > 0xFFFF) return kStreamDamaged;
  auto* formula =
      static_cast<FormulaRecordHead*>(NewPoolBlock(DWORD{kFormulaHeadSize} + length + reserve, pool));
  if (!formula) return kStreamNoMemory;
  BYTE* code = reinterpret_cast<BYTE*>(formula) + kFormulaHeadSize;
  DWORD count = length;
  status = ReadStreamBytes(code, &count);
  if (status == 0) status = CheckStoredCode(code, length);
  // The type is worked out only after CheckStoredCode has passed the code, since EXPRTYPE walks
  // it.
  if (status == 0 && !TypeCode(code, formula)) status = kStreamDamaged;
  if (status) {
    FreeSubmem(formula);
    return status;
  }
  // Of the stored flags only kFormulaChained is kept; the result type and length come from the
  // code itself, through TypeCode.
  formula->flags = flags & kFormulaChained;
  formula->summarySize = reserve;
  // The summary area follows the code directly: 20 bytes of code and a reserve of 8 make a block
  // of 42 bytes with the area at offset 34. Offset 0 means there is none.
  formula->summaryOffset = reserve ? static_cast<WORD>(kFormulaHeadSize + length) : 0;
  formula->codeLength = length;
  *out = formula;
  return 0;
}
