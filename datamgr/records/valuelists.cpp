// Searching a field's sorted value list.
#include "datamgr/records/valuelists.h"

#include "datamgr/documents/documentdata.h"
#include "datamgr/fields/formulas.h"
#include "expr/velqexpr.h"

namespace {

// The flag starts at 0 and stays 0 when there is no current document to ask.
WORD CaseRule(const FieldValueList* list) {
  WORD flag = 0;
  const FormulaContext context{GetCurrentDocumentData(), 0, kDocumentReferences, nullptr};
  if (context.document) IsFieldCaseSensitive(&context, &flag, list->fieldId);
  return flag;
}

}  // namespace

// Values 10, 20, 30 with key 25: 30 is not smaller, the middle value 20 is, so low becomes 2 and
// the answer is 2. Among equal values the index may be that of a later one.
DWORD FindValuePosition(const FieldValueList* list, DWORD first, DWORD count, WORD type, const BYTE* key) {
  if (count == 0 || !list || !list->values || !list->offsets || !key) return 0;
  if (first >= count) return count;
  const WORD caseSensitive = CaseRule(list);
  auto compare = [&](DWORD i) {
    return CMPVALUES(list->values + list->offsets[i], key, type, caseSensitive);
  };
  // Once the last value is known not to be smaller, high is a valid answer throughout the halving.
  if (compare(count - 1) < 0) return count;
  DWORD low = first;
  DWORD high = count - 1;
  while (low < high) {
    const DWORD middle = low + (high - low) / 2;
    const SHORT c = compare(middle);
    if (c == 0) return middle;
    if (c < 0)
      low = middle + 1;
    else
      high = middle;
  }
  return high;
}

// An answer equal to list->count means the key lies after all values read; a smaller one does not
// prove that the value there equals the key.
DWORD LocateValueInList(FieldValueList* list, const BYTE* key) {
  if (!list) return 0;
  DWORD position = FindValuePosition(list, 0, list->count, list->type, key);
  while (position == list->count && !list->done) {
    const DWORD before = list->count;
    // A failed read leaves the list open for a later try; one that adds nothing found its end.
    if (!list->read || list->read(list, kValueListStep) != 0) break;
    if (list->count == before) {
      list->done = TRUE;
      break;
    }
    // The values before the old count were all smaller than the key, so just the new ones are
    // searched.
    position = FindValuePosition(list, before, list->count, list->type, key);
  }
  return position;
}
