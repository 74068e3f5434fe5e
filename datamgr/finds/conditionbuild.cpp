/*
 * Compiles the texts typed into a find's requests into a condition set, stores such texts as they
 * are typed, and clears out blank ones before the find is used. The texts form a grid with one row
 * per request and tableCount + 2 columns, which RequestRows indexes and ColumnTable turns into
 * table ids. BuildConditionSet walks the grid column by column, and BuildTableBlock parses each
 * column request by request and sets the links between conditions. The entry points work on the
 * current document, and the find-mode ones also on the current view, so both must be set before
 * the call.
 */
#include "datamgr/finds/conditionbuild.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/findparser.h"
#include "datamgr/finds/findparser_ids.h"
#include "datamgr/finds/findrequests.h"
#include "datamgr/finds/storedfinds.h"
#include "datamgr/records/viewstate.h"
#include "kernel/memory.h"
#include "utils/errreport.h"
#include "utils/fieldorder.h"
#include "utils/findrequest.h"
#include "utils/message.h"
#include "utils/status.h"
#include "utils/submem.h"

namespace {

// Column c of a request row serves tables 1..n, then the calculated fields, then the summary keys.
WORD ColumnTable(WORD column, WORD tableCount) {
  // The column must be below tableCount + 2. With three tables, column 2 gives table 3, column 3
  // the calculated fields and column 4 the summary keys.
  if (column < tableCount) return static_cast<WORD>(column + 1);
  return column == tableCount ? kCalcTableId : kSummaryKeyTable;
}

// The inverse of ColumnTable. An id that has no column gives -1, which BuildConditionSet takes as
// nothing to build.
int ColumnOf(WORD tableId, WORD tableCount) {
  if (tableId >= 1 && tableId <= tableCount) return tableId - 1;
  if (tableId == kCalcTableId) return tableCount;
  if (tableId == kSummaryKeyTable) return tableCount + 1;
  return -1;
}

// Just the space character counts as blank, so a text holding a tab passes as more than blanks.
bool HoldsMoreThanBlanks(LPCSTR text) {
  if (!text) return false;
  for (; *text; ++text)
    if (*text != ' ') return true;
  return false;
}

bool ColumnHasRule(const FindRequestColumn& column) {
  if (!column.texts) return false;
  for (WORD k = 0; k < column.count; ++k)
    if (HoldsMoreThanBlanks(column.texts[k])) return true;
  return false;
}

// The lock spans the one write, because the next parse takes the handle by address and may move
// the block.
void SetLink(HGLOBAL set, WORD index, WORD link) {
  auto* bytes = static_cast<BYTE*>(GlobalLock(set));
  ConditionAt(bytes, index)->link = link;
  GlobalUnlock(set);
}

WORD CountConditions(HGLOBAL set) {
  auto* bytes = static_cast<const BYTE*>(GlobalLock(set));
  const WORD count = ConditionCount(bytes);
  GlobalUnlock(set);
  return count;
}

void ReportNoMemory(DocumentData* d) {
  ErrorInfo error{};
  error.code = kOutOfMemory;
  error.document = d;
  ReportError(&error);
}

// A view over the find's own grid, which it does not own. With three tables there are five
// columns, so request 2, column 1 is rows[11].
struct RequestRows {
  FindRequestColumn* rows;
  WORD requests;
  WORD columns;
  FindRequestColumn& At(WORD request, WORD column) const {
    return rows[std::size_t{request} * columns + column];
  }
};

// Parses one table's texts of every request into the set. 0, or -1 when a request has no text for
// the table and every request must; else a parse or list failure.
int BuildTableBlock(HGLOBAL* set, const RequestRows& r, WORD column, WORD tableId, bool everyRequest,
                    LPCVOID previousList, LPVOID* fields) {
  bool any = false;
  // Runs across requests: it ends as the last condition of the last request that had any, where
  // the table's end mark goes.
  WORD last = 0;
  for (WORD request = 0; request < r.requests; ++request) {
    const FindRequestColumn& texts = r.At(request, column);
    bool inRequest = false;
    WORD fieldLast = 0;
    for (WORD k = 0; texts.texts && k < texts.count; ++k) {
      LPCSTR text = texts.texts[k];
      if (!text || !*text) continue;
      const DWORD fieldId = MakeFieldId(tableId, static_cast<WORD>(k + 1));
      WORD first = kNoFirstCondition;
      // A failure leaves the set half built; BuildConditionSet frees it.
      if (int status = ParseFindText(set, text, fieldId, request, &first)) return status;
      if (first == kNoFirstCondition) continue;
      // The link to the next field is set once that field has given a condition, so the last field
      // of a request keeps the link its parse left.
      if (inRequest) SetLink(*set, fieldLast, kLinkNextField);
      inRequest = true;
      // One text can give several conditions, so the field's last one is taken from the count
      // rather than from first.
      fieldLast = static_cast<WORD>(CountConditions(*set) - 1);
      if (int status = NoteFindField(fieldId, previousList, fields)) return status;
    }
    if (!inRequest && everyRequest) return -1;
    if (inRequest) {
      any = true;
      last = fieldLast;
    }
  }
  // Set after the last request, since CheckConditionSetImage wants this mark on the last condition
  // of a table's block and on no earlier one.
  if (any) SetLink(*set, last, kLinkEndOfTable);
  return 0;
}

}  // namespace

int NoteFindField(DWORD fieldId, LPCVOID previousList, LPVOID* list) {
  const DocumentData* d = GetCurrentDocumentData();
  if (!d || !list) return kOutOfMemory;
  return InsertFieldInOrder(fieldId, previousList, list, d->pool);
}

// The new set and field list are built beside the find's old ones, so every return of 0 leaves the
// find as it was.
int BuildConditionSet(StoredFind* find, WORD tableId) {
  DocumentData* d = GetCurrentDocumentData();
  if (!d || !find || !find->requestTexts || find->requestCount == 0) return 0;
  const WORD tableCount = d->tableCount;
  const RequestRows r{static_cast<FindRequestColumn*>(find->requestTexts), find->requestCount,
                      static_cast<WORD>(tableCount + 2)};
  const int only = tableId ? ColumnOf(tableId, tableCount) : -1;
  if (tableId && only < 0) return 0;

  // A set has rows for five tables: a find over more is refused before anything is built.
  WORD tablesUsed = 0;
  // A column counts once however many requests use it. Calculated fields and summary keys count as
  // tables too: four tables with a calculated field pass, five with one are refused.
  for (WORD c = 0; c < r.columns; ++c) {
    if (only >= 0 && c != only) continue;
    for (WORD request = 0; request < r.requests; ++request) {
      if (!ColumnHasRule(r.At(request, c))) continue;
      ++tablesUsed;
      break;
    }
  }
  if (tablesUsed > kMaxConditionTableRows) {
    ShowMessage(IDS_FIND_TOO_MANY_TABLES, kMessageOk | kMessageIconExclamation);
    return 0;
  }

  HGLOBAL set = NewConditionSet(r.requests, r.columns);
  if (!set) return 0;
  LPVOID fields = nullptr;
  int status = 0;
  for (WORD c = 0; c < r.columns && status == 0; ++c) {
    if (only >= 0 && c != only) continue;
    status = BuildTableBlock(&set, r, c, ColumnTable(c, tableCount), only >= 0, find->keyBlock, &fields);
  }
  // Texts that parsed without giving a condition end here as well, so a find does not receive an
  // empty set.
  if (status != 0 || CountConditions(set) == 0) {
    FreeConditionSet(set);
    if (fields) FreeSubmem(fields);
    return 0;
  }
  // The old field list is freed this late because NoteFindField read it during the build to keep
  // the fields' order.
  if (find->keyBlock) FreeSubmem(find->keyBlock);
  find->keyBlock = static_cast<BYTE*>(fields);
  if (find->conditions) FreeConditionSet(find->conditions);
  find->conditions = set;
  return 1;
}

int StoreFindRequestText(BYTE* record, DWORD fieldId, LPCSTR text) {
  DocumentData* d = GetCurrentDocumentData();
  if (!d || !IsFindMode(GetCurrentViewState())) return 0;
  WORD fieldNumber = FieldNumber(fieldId);
  WORD column = 0;
  FindRequestColumn* row = GetFindRequestRow(record, FieldTable(fieldId), &fieldNumber, &column);
  if (!row) return 0;
  // A text of blanks skips the rule check and is stored as typed; PruneStoredFind drops it later.
  if (HoldsMoreThanBlanks(text) && !CheckFindConditionText(text, fieldId, TRUE, d->tableCount)) return 0;
  LPSTR copy = nullptr;
  if (text && *text) {
    const std::size_t length = std::strlen(text);
    // AllocSubmem takes its size as a WORD, so 65,534 characters and the NUL are the most that
    // fit. A longer text is reported as out of memory.
    if (length + 1 > 0xFFFF ||
        !(copy = static_cast<LPSTR>(AllocSubmem(0, static_cast<WORD>(length + 1), d->pool)))) {
      ReportNoMemory(d);
      return 0;
    }
    std::memcpy(copy, text, length + 1);
  }
  // A request row's columns are laid out as the find value slots they were read into.
  static_assert(sizeof(FindRequestColumn) == sizeof(FindValueSlot));
  auto* slots = reinterpret_cast<FindValueSlot*>(row);
  const WORD columns = static_cast<WORD>(d->tableCount + 2);
  if (!StoreFindRequestValue(fieldNumber, ColumnTable(column, d->tableCount), slots, columns, copy)) {
    // The store failed, so the copy still belongs to this routine.
    if (copy) FreeSubmem(copy);
    ReportNoMemory(d);
    return 0;
  }
  return 1;
}

WORD PruneStoredFind(BOOL check) {
  ViewState* state = GetCurrentViewState();
  DocumentData* d = GetCurrentDocumentData();
  if (!state || !d || state->findNumber < 1 || state->findNumber > d->findCount) return 0;
  const WORD number = state->findNumber;
  StoredFind& find = d->finds[number - 1];
  const RequestRows r{static_cast<FindRequestColumn*>(find.requestTexts), find.requestCount,
                      static_cast<WORD>(d->tableCount + 2)};
  bool left = false;
  bool valid = true;
  for (WORD request = 0; r.rows && request < r.requests; ++request) {
    for (WORD c = 0; c < r.columns; ++c) {
      FindRequestColumn& column = r.At(request, c);
      for (WORD k = 0; column.texts && k < column.count; ++k) {
        // A reference into the grid, so that clearing it below empties the find's own slot and no
        // freed pointer stays there.
        LPSTR& text = column.texts[k];
        if (!text) continue;
        if (!HoldsMoreThanBlanks(text)) {
          FreeSubmem(text);
          text = nullptr;
          continue;
        }
        left = true;
        const DWORD fieldId = MakeFieldId(ColumnTable(c, d->tableCount), static_cast<WORD>(k + 1));
        // Once one text has failed, the rest are not checked and bring no further message, but the
        // walk goes on to drop the remaining blank texts.
        if (check && valid && !CheckFindConditionText(text, fieldId, TRUE, d->tableCount)) valid = false;
      }
    }
  }
  if (left) return valid ? number : WORD{0};
  // The view lets go of the number before the find behind it is released.
  state->findNumber = 0;
  ReleaseStoredFind(number);
  return 0;
}
