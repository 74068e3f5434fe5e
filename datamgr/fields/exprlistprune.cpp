/*
 * Runs each expression of a compiled list through RemapReference and drops those whose references
 * have become invalid. The visitor reports through the shared pass state, whose flags are cleared
 * before each expression and put back at the end. The handle version locks the list around the
 * same work and hands the resulting handle back.
 */
#include "datamgr/fields/exprlistprune.h"

#include "datamgr/documents/documentdata.h"
#include "datamgr/fields/referencepass.h"
#include "kernel/memory.h"

int PruneExpressionList(ExprList** holder, ExprContext context) {
  ExprList* list = holder ? *holder : nullptr;
  if (!list) return 0;
  ReferenceContext own = MakeReferenceContext(GetCurrentDocumentData());
  if (!context) context = reinterpret_cast<ExprContext>(&own);
  ReferencePassState& pass = GetReferencePass();
  const BOOL valid = pass.valid;
  const BOOL invalid = pass.invalid;
  // Going backwards keeps the indexes of the entries still to be visited unchanged when
  // EXPRDELPARTS removes one.
  for (WORD i = list->count; i-- > 0;) {
    FormulaCode* code = reinterpret_cast<BYTE*>(list) + list->entries[i].codeOffset;
    pass.valid = FALSE;
    pass.invalid = FALSE;
    EXPRFINDFLD(code, &RemapReference, context);
    if (pass.invalid) {
      EXPRDELPARTS(list, i);
      continue;
    }
    WORD type = 0;
    WORD size = 0;
    // A remapped reference may give another result type or size, so the entry's key description is
    // worked out again; if that fails, the old one stays.
    if (EXPRTYPE(code, &type, &size) == 0) {
      list->entries[i].valueType = type;
      list->entries[i].keyLength = size;
    }
  }
  // The flags belong to the surrounding pass, which must not see the result of this list's last
  // expression.
  pass.valid = valid;
  pass.invalid = invalid;
  if (list->count == 0) {
    EXPRDELS(list);
    *holder = nullptr;
    return 0;
  }
  EXPRSETCASES(holder, &IsFieldCaseSensitive, context);
  return 1;
}

int PruneHeldExpressionList(HGLOBAL* holder) {
  if (!holder || !*holder) return 0;
  auto* list = static_cast<ExprList*>(GlobalLock(*holder));
  if (!list) return 1;
  list->handle = *holder;
  PruneExpressionList(&list, 0);
  if (!list) {
    *holder = nullptr;
    return 0;
  }
  *holder = list->handle;
  GlobalUnlock(*holder);
  return 1;
}
