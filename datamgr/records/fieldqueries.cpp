// Queries built on the values of composite records: keys of expression lists, comparing memo blocks,
// the one summary panel a formula depends on, and the text a field object shows.
#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/records/fieldcallbacks.h"
#include "datamgr/records/formulaeval.h"
#include "datamgr/records/memovalues.h"
#include "datamgr/records/recordreads.h"
#include "kernel/memory.h"
#include "utils/fieldservices.h"

namespace {

// Blocks are compared in pieces of this size: 70000 bytes go as 32768, 32768 and 4464.
constexpr DWORD kComparePiece = 32768;
constexpr BYTE kBlankFlag = 0x80;

}  // namespace

int EvaluateKeyForRecord(const ExprList* list, BYTE* record, BYTE* out, WORD keyLength, WORD tableId) {
  if (!list || !out) return 0;
  FormulaContext context{GetCurrentDocumentData(), tableId, kDocumentReferences, record};
  BYTE* key = nullptr;
  const SHORT status = EXPREVALS(list, &FetchFormulaFieldValue, ToExprContext(&context), &key);
  // Runs on failure too, since a memo fetched during the evaluation stays locked until this call.
  ReleaseFetchedMemo();
  if (status != 0 || !key) {
    // A key that could not be made matches nothing: every part blank.
    std::memset(out, 0, keyLength);
    // The guard keeps a zero keyLength from writing into an out without room.
    if (keyLength) out[0] = kBlankFlag;
    return 0;
  }
  std::memcpy(out, key, keyLength);
  return 1;
}

int CompareGlobalBlocks(HGLOBAL a, HGLOBAL b, DWORD length) {
  const auto* pa = a ? static_cast<const BYTE*>(GlobalLock(a)) : nullptr;
  const auto* pb = b ? static_cast<const BYTE*>(GlobalLock(b)) : nullptr;
  // A null or unlockable block counts as different, so two null handles give 1, not 0.
  int result = pa && pb ? 0 : 1;
  for (DWORD at = 0; result == 0 && at < length; at += kComparePiece) {
    const DWORD piece = length - at < kComparePiece ? length - at : kComparePiece;
    result = std::memcmp(pa + at, pb + at, piece);
  }
  if (pa) GlobalUnlock(a);
  if (pb) GlobalUnlock(b);
  return result;
}

// Called for each field reference; context points to a WORD that must be 0 at the start and
// receives the panel. A reference that is no plain summary clears it and answers -1.
SHORT SummaryPanelVisitor(BYTE* reference, ExprContext context) {
  auto* panel = reinterpret_cast<WORD*>(context);
  DWORD id = 0;
  std::memcpy(&id, reference + 1, 4);
  const FormulaRecord* f = GetFieldFormulaRecord(GetCurrentDocumentData(), id);
  constexpr WORD kOther = kFormulaSimpleSummaries | kFormulaCircular | kFormulaChained;
  if (!f || !(f->flags & kFormulaSummaries) || (f->flags & kOther)) {
    *panel = 0;
    return -1;
  }
  // The first panel found is kept, yet later references still pass the test above and can clear
  // it.
  if (*panel) return 0;
  if (f->summarySize) {
    *panel = static_cast<WORD>(GetDocumentParts().FindFieldPanelInView(id));
    return 0;
  }
  // A summary without a size of its own is followed into its formula with the same context, so the
  // nested result lands in the same WORD. Formulas flagged circular were turned away above.
  const SHORT inner = EXPRFINDFLD(const_cast<FormulaCode*>(FormulaCodeOf(f)), &SummaryPanelVisitor, context);
  return inner < 0 ? inner : SHORT{0};
}

// A memo object answers a handle and leaves text empty; other objects fill text and answer null,
// so null alone does not mean failure. The text buffer must hold kObjectTextRoom bytes.
HGLOBAL GetObjectFieldText(const FieldObjectData* object, BYTE** record, LPSTR text, WORD useFormat) {
  if (text) text[0] = '\0';
  if (!object || !record || !*record || !text) return nullptr;
  if (object->flags & kObjectShowsMemo) return GetMemoData(object->fieldId, *record, nullptr);
  const WORD format = useFormat ? static_cast<WORD>(object->format & kObjectFormatMask) : WORD{0};
  GetFieldDisplayText(text, kObjectTextRoom - 1, object->fieldId, format, *record);
  return nullptr;
}
