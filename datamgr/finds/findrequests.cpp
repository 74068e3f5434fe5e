/*
 * Looks up the text typed for a field in a find request, taking the record's position in the
 * view's main table as the request number. One function resolves the request's row and the field's
 * column, the other copies the cell's text out. A summary field goes through the installed mapper
 * first, which gives it another number and column.
 */
#include "datamgr/finds/findrequests.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/records/viewstate.h"

namespace {

SummaryReferenceProc g_summaryMapper = nullptr;

// Whether the calculated field is a summary that the field-reference entries of the view define.
bool IsViewSummary(const DocumentData* d, WORD number) {
  const TableDescriptor* calc = d->calcTable;
  if (!calc || !calc->fields || number < 1 || number > calc->fieldCount) return false;
  const FieldDescriptor& f = calc->fields[number - 1];
  return f.formula && (f.formula->flags & kFormulaSummaries) && !f.blockChain;
}

}  // namespace

FindRequestColumn* GetFindRequestRow(const BYTE* record, WORD tableId, WORD* fieldNumber, WORD* column) {
  const ViewState* state = GetCurrentViewState();
  const DocumentData* d = GetCurrentDocumentData();
  if (!record || !state || !d || state->findNumber < 1 || state->findNumber > d->findCount) return nullptr;
  const StoredFind& find = d->finds[state->findNumber - 1];
  const WORD main = state->mainTable;
  if (!find.requestTexts || main < 1 || main > d->tableCount) return nullptr;
  // Positions follow a leading byte, four bytes per table: main table 3 is read at offset 9.
  const DWORD row = ReadLE32(record + 1 + std::size_t{4} * (main - 1));
  if (row < 1 || row > find.requestCount) return nullptr;
  const WORD columns = static_cast<WORD>(d->tableCount + 2);
  // The caller's field number is replaced here, so the column must be indexed with the new number.
  if (tableId == kCalcTableId && IsViewSummary(d, *fieldNumber)) {
    const DWORD reference = g_summaryMapper ? g_summaryMapper(record, *fieldNumber) : kNoField;
    if (reference == kNoField) return nullptr;
    *fieldNumber = FieldNumber(reference);
    *column = static_cast<WORD>(columns - 1);
  } else if (tableId == kCalcTableId || tableId == kVariableTableId) {
    *column = static_cast<WORD>(columns - 2);
  } else if (tableId >= 1 && tableId <= d->tableCount) {
    *column = static_cast<WORD>(tableId - 1);
  } else {
    if (tableId != kPseudoTableId) ReportCallerError("GetFindRequestText", tableId);
    return nullptr;
  }
  // With 3 tables a row has 5 columns, so request 2 starts at element 5.
  return static_cast<FindRequestColumn*>(find.requestTexts) + std::size_t{row - 1} * columns;
}

SummaryReferenceProc SetSummaryReferenceMapper(SummaryReferenceProc mapper) {
  SummaryReferenceProc previous = g_summaryMapper;
  g_summaryMapper = mapper;
  return previous;
}

int GetFindRequestText(const BYTE* record, WORD fieldNumber, WORD tableId, LPSTR out, WORD size) {
  if (!out || size == 0) return 1;
  // Zeroing first leaves an empty text on every later return and ends a cut-off one, as at most
  // size - 1 characters are copied.
  std::memset(out, 0, size);
  WORD index = 0;
  const FindRequestColumn* row = GetFindRequestRow(record, tableId, &fieldNumber, &index);
  const FindRequestColumn* column = row ? row + index : nullptr;
  if (!column || fieldNumber < 1 || fieldNumber > column->count || !column->texts) return 1;
  if (LPCSTR text = column->texts[fieldNumber - 1]) std::memcpy(out, text, strnlen(text, size - 1u));
  return 1;
}
