// Group instances, key records and the values of summary groups.
#include "datamgr/records/summarygroups.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/fieldvaluetext.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/records/fieldcallbacks.h"
#include "datamgr/records/formulaeval.h"
#include "datamgr/records/groupmarks.h"
#include "datamgr/records/recordreads.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/steprows.h"
#include "datamgr/records/summaryslots.h"
#include "datamgr/records/summaryview.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "utils/memory.h"

namespace {

// The formula of a field: a calculated field's straight from the calculated fields' table, which
// every record's feeding asks for each binding.
const FormulaRecord* FieldFormula(const DocumentData* d, DWORD fieldId) {
  if (d && FieldTable(fieldId) == kCalcTableId) {
    const FieldDescriptor* f = TableFieldOf(d->calcTable, FieldNumber(fieldId));
    return f ? f->formula : nullptr;
  }
  return GetFieldFormulaRecord(d, fieldId);
}

const FormulaRecord* BindingFormula(const SummaryBinding& b) {
  return GetFieldFormulaRecord(GetCurrentDocumentData(), b.fieldId);
}

// Copies the key value (a flag byte and the value) of the record into the group.
void KeepKeyValue(BYTE* record, SummaryGroup* group, const SummarySortKey* e) {
  if (group->valueSize == 0) return;
  // The slot starts out zeroed and blank, so a key whose field has no value in the record leaves a
  // blank key value. A located value overwrites the flag byte too, because it is copied with its
  // own flag in front.
  std::memset(group->value, 0, group->valueSize);
  group->value[0] = kSlotBlank;
  if (e->kind == kBreakOnBandValue) {
    group->recordCounter = 0;
    return;
  }
  if (e->kind != kBreakOnField) return;
  const BYTE* value = LocateFieldValue(e->breakKey, record);
  if (value) std::memcpy(group->value, value, group->valueSize);
}

// A text is cut to leave room for its zero: with size 8, a text of length 8 keeps 7 characters and
// the zero goes to out[7], while one of length 3 gets it at out[3]. With size 0 nothing is
// written. Other types are cut at size bytes.
void CopyResultValue(const EvalResult& r, BYTE* out, WORD size) {
  if (r.type == EXPR_TEXT) {
    const WORD n = r.length < size ? r.length : static_cast<WORD>(size ? size - 1 : 0);
    std::memcpy(out, r.address, n);
    if (n < size) out[n] = 0;
  } else {
    std::memcpy(out, r.address, r.length < size ? r.length : size);
  }
}

}  // namespace

void InitSlotSummaries(const SummaryGroup* group, BYTE* slot, WORD level) {
  for (WORD i = 0; i < group->bindingCount; ++i) {
    const SummaryBinding& b = group->bindings[i];
    const FormulaRecord* formula = BindingFormula(b);
    if (b.level != level || !formula) continue;
    EXPRSUMINIT(FormulaCodeOf(formula), slot + b.areaOffset);
    // Blank without the computed bit makes the next EvaluateSlotSummary work the result out from
    // the fresh area instead of returning an old one.
    slot[b.flagOffset] = kSlotBlank;
  }
}

void StartGroupSummaries(BYTE* record, SummaryGroup* group) {
  SummarySortKey* e = group ? GetSummarySortKey(group->keyIndex) : nullptr;
  if (!e) return;
  const WORD level = CurrentSummaryLevel();
  BYTE* slot = GetSummarySlot(record, group, FALSE);
  if (!slot) return;
  // Only level 0 writes the mark here; its leading bit is the one ProduceStepRow tests to raise
  // the sequence number, and its offset lets GetRowSummaryValue find the slot again.
  if (level == 0) StoreSummaryGroupMark(record, group, group->currentOffset, kGroupLeadingDue);
  KeepKeyValue(record, group, e);
  InitSlotSummaries(group, slot, level);
  // Set before the dependent groups are started: StartKeyGroups skips keys already started at this
  // level, so the recursion through it cannot come back to this key.
  e->levels[level].started = 1;
  StartKeyGroups(record, static_cast<WORD>(group->keyIndex + kKeyReferenceBase));
}

void StartKeyGroups(BYTE* record, WORD reference) {
  ViewSummaries* s = GetViewSummaries();
  if (!s) return;
  const WORD level = CurrentSummaryLevel();
  auto startable = [reference, level](SummaryGroup* g) {
    const SummarySortKey* e = GetSummarySortKey(g->keyIndex);
    return e && e->table == reference && !e->levels[level].started;
  };
  for (SummaryGroup* g = s->groups; g; g = g->next) {
    if (startable(g)) {
      StartGroupSummaries(record, g);
    } else if (reference > kKeyReferenceBase) {
      // Only direct children are searched here, and only under a group that was not itself started
      // in this pass. Deeper groups are reached through StartGroupSummaries, which calls back with
      // the reference of the key it has just started.
      for (SummaryGroup* c = g->firstChild; c; c = c->next)
        if (startable(c)) StartGroupSummaries(record, c);
    }
  }
}

void AccumulateRunningSummaries(BYTE* record, const SummaryGroup* group, BYTE* slot, BYTE* snapshot) {
  FeedRunningSummaries(CurrentSummaryFeed(), record, group, slot, snapshot);
}

void FeedRunningSummaries(const SummaryFeed& feed, BYTE* record, const SummaryGroup* group, BYTE* slot,
                          BYTE* snapshot) {
  if (!group || !slot) return;
  // The key matters only to the snapshot.
  const SummarySortKey* e = snapshot ? GetSummarySortKey(group->keyIndex) : nullptr;
  DocumentData* d = feed.document;
  const WORD level = feed.level;
  // The bindings mostly name one table's fields: its slice is found once.
  WORD sliceTable = 0;
  const bool editing = feed.state && feed.state->editBuffer;
  TableValueContext context{{d, kAnyTable, kDocumentReferences, record}, nullptr, nullptr, 0};
  for (WORD i = 0; i < group->bindingCount; ++i) {
    SummaryBinding& b = group->bindings[i];
    const FormulaRecord* formula = FieldFormula(d, b.fieldId);
    if (b.level != level || !formula) continue;
    // The context is set up again only when the table changes, so runs of bindings on one table
    // share the lookup. A binding whose table is 0 ahead of the others leaves the slice null and
    // goes through PrepareFormulaFields.
    if (b.fieldsTable != sliceTable) {
      sliceTable = b.fieldsTable;
      SetTableValues(&context, sliceTable, editing);
    }
    // Fields of a read slice are there for the evaluation to ask for.
    if (!context.slice || context.slice[0] == kSliceNotRead) PrepareFormulaFields(formula, record);
    AccumulateFormulaSummaries(&b.plan, formula, slot + b.areaOffset, &FetchTableFieldValue,
                               ToExprContext(&context.base));
    // The snapshot has the slot's layout: the area goes to the same offset, without the flag and
    // result bytes. A key with no flags set takes no snapshot even when a block is passed.
    if (snapshot && e && e->flags)
      std::memcpy(snapshot + b.areaOffset, slot + b.areaOffset, formula->summarySize);
    // The result follows the new state when it is next asked for.
    slot[b.flagOffset] = kSlotBlank;
    ReleaseFetchedMemo();
  }
}

void AccumulateGroupRecord(BYTE* record, SummaryGroup* group) {
  SummarySortKey* e = group ? GetSummarySortKey(group->keyIndex) : nullptr;
  if (e) FeedGroupRecord(CurrentSummaryFeed(), e, record, group);
}

// Needs the records from first to end sorted by the key list, each starting with its key. With
// first 100, end 400 and slots of 100, a key between the second and third records tries index 1,
// then 2, and ends with low 2: *found is 300, the place where inserting keeps the order.
int SearchGroupKey(DWORD first, DWORD end, DWORD* found, const SummaryGroup* group, const BYTE* key) {
  const SummarySortKey* e = group ? GetSummarySortKey(group->keyIndex) : nullptr;
  // This exit leaves *found untouched, so callers set it beforehand.
  if (!e || !e->groupKeys || !group->slotSize) return 0;
  const WORD slot = group->slotSize;
  DWORD low = 0;
  DWORD high = (end - first) / slot;
  while (low < high) {
    const DWORD middle = (low + high) / 2;
    const int c = EXPRCMPVALS(key, group->store + first + std::size_t{middle} * slot, e->groupKeys->keyList);
    if (c == 0) {
      *found = first + middle * slot;
      return 1;
    }
    if (c < 0)
      high = middle;
    else
      low = middle + 1;
  }
  *found = first + low * slot;
  return 0;
}

BYTE* InsertGroupKeyRecord(SummaryGroup* group, DWORD offset, const BYTE* key) {
  const SummarySortKey* e = GetSummarySortKey(group->keyIndex);
  if (!e || !e->groupKeys) return nullptr;
  // Room for the record and the next instance's first one.
  DWORD need = group->usedEnd + 2u * group->slotSize;
  // With 1024 bytes of store, 900 used and slots of 100, need is 1100 and the store grows to 2048.
  // When the resize fails the group is left as it was.
  if (need > group->storeSize) {
    DWORD size = group->storeSize;
    while (need > size) size += 1024;
    LPVOID block = group->store;
    if (ResizeGlobalBlock(&block, size) != 0) return nullptr;
    // The block may have moved, so slot pointers taken before an insertion must not be used after
    // it; the marks hold offsets and stay good. The added tail is zeroed because resizing is not
    // relied on to clear it.
    group->store = static_cast<BYTE*>(block);
    std::memset(group->store + group->storeSize, 0, size - group->storeSize);
    group->storeSize = size;
  }
  BYTE* at = group->store + offset;
  // ComputeGroupKey inserts only between currentOffset and usedEnd, the newest instance, so moving
  // the later records up never shifts an earlier instance or the offset its rows are marked with.
  std::memmove(at + group->slotSize, at, group->usedEnd - offset);
  std::memset(at, 0, group->slotSize);
  std::memcpy(at, key, e->groupKeys->keyLength);
  group->usedEnd += group->slotSize;
  InitSlotSummaries(group, at, CurrentSummaryLevel());
  return at;
}

void ComputeGroupKey(BYTE* record, SummaryGroup* group) {
  ViewSummaries* s = GetViewSummaries();
  SummarySortKey* e = group ? GetSummarySortKey(group->keyIndex) : nullptr;
  if (!s || !e || !e->groupKeys || !group->store) return;
  const WORD level = CurrentSummaryLevel();
  GroupKeyBlock* keys = e->groupKeys;
  ComputeRecordKey(keys->keyList, record, keys->keyBuffer, keys->keyLength);
  // The first record of an instance at this level fixes where its key records begin. Until usedEnd
  // passes that point the search range is empty, so the first key is always inserted.
  if (!e->levels[level].started) {
    // A new instance begins behind the key records of the one before.
    group->currentOffset = group->usedEnd;
    KeepKeyValue(record, group, e);
    e->levels[level].started = 1;
  }
  // Each record is marked with the start of its instance, not with its own key record, since an
  // insertion may still move that one. GetGroupSummaryValue searches for the key again from this
  // start.
  StoreSummaryGroupMark(record, group, group->currentOffset, 0);
  DWORD place = 0;
  BYTE* slot = nullptr;
  if (SearchGroupKey(group->currentOffset, group->usedEnd, &place, group, keys->keyBuffer))
    slot = group->store + place;
  else
    slot = InsertGroupKeyRecord(group, place, keys->keyBuffer);
  if (!slot) {
    ReportSummaryFailure(s);
    return;
  }
  AccumulateRunningSummaries(record, group, slot, nullptr);
}

const BYTE* EvaluateSlotSummary(const SummaryBinding* binding, BYTE* slot, BYTE* record) {
  const FormulaRecord* formula = binding ? BindingFormula(*binding) : nullptr;
  if (!formula || !slot) return nullptr;
  BYTE* flag = slot + binding->flagOffset;
  // The result is kept until a feeding resets the flag byte, so repeated painting of a value
  // evaluates the formula once.
  if (!(*flag & kSlotValueComputed)) {
    FormulaContext context{GetCurrentDocumentData(), kAnyTable, kDocumentReferences, record};
    EvalResult r{};
    const SHORT status = EXPREVAL(FormulaCodeOf(formula), &r, &FetchFormulaFieldValue,
                                  slot + binding->areaOffset, ToExprContext(&context));
    std::memset(flag + 1, 0, formula->resultLength);
    // An error, a blank or a memo result is stored as blank over zeroed bytes and still marked
    // computed, so a failing formula is not evaluated again for each request.
    const bool ok = status == 0 && !r.blank && r.type != EXPR_MEMO;
    if (ok) CopyResultValue(r, flag + 1, formula->resultLength);
    *flag = static_cast<BYTE>((ok ? 0 : kSlotBlank) | kSlotValueComputed);
    ReleaseFetchedMemo();
  }
  return flag;
}

namespace {

// Only the pointer is kept, so the layout must outlive its use here or be replaced through
// SetPaintedSummaryBand, with null when painting ends.
const BandLayout* g_paintedLayout = nullptr;
WORD g_paintedBand = 0;

// The key of the summary band being painted, 0 none.
WORD PaintedBandKey() {
  if (!g_paintedLayout || !IsBandId(g_paintedBand)) return 0;
  const LayoutBand* band = FindLayoutBand(g_paintedLayout, g_paintedBand);
  return band ? FindSummarySortKeyForBand(g_paintedLayout, band) : WORD{0};
}

// The first group (children after their parents) whose key has, or has not, a group key block and
// that binds the field; the group of the band being painted first when it binds it.
int FindBinding(DWORD fieldId, bool keyed, SummaryGroup** group, const SummaryBinding** binding) {
  ViewSummaries* s = GetViewSummaries();
  if (!s) return 0;
  const WORD painted = PaintedBandKey();
  std::vector<SummaryGroup*> pending;
  for (SummaryGroup* g = s->groups; g; g = g->next) pending.push_back(g);
  int found = 0;
  // The list grows while it is walked, which gives parents before children at every depth. It is
  // indexed rather than iterated because push_back may move its storage.
  for (size_t n = 0; n < pending.size(); ++n) {
    SummaryGroup* g = pending[n];
    for (SummaryGroup* c = g->firstChild; c; c = c->next) pending.push_back(c);
    const SummarySortKey* e = GetSummarySortKey(g->keyIndex);
    if (!e || (e->groupKeys != nullptr) != keyed) continue;
    for (WORD i = 0; i < g->bindingCount; ++i) {
      // Once a first match is held, only the painted band's group can replace it. If the field is
      // bound to groups of keys 1 and 3 and the band of key 3 is painted, key 1 is noted and the
      // walk goes on to key 3; if key 3 does not bind it, key 1 stays the answer.
      if (g->bindings[i].fieldId != fieldId || (found && g->keyIndex != painted)) continue;
      *group = g;
      *binding = &g->bindings[i];
      found = 1;
      if (painted == 0 || g->keyIndex == painted) return 1;
      break;
    }
  }
  return found;
}

}  // namespace

void SetPaintedSummaryBand(const BandLayout* layout, WORD bandId) {
  g_paintedLayout = layout;
  g_paintedBand = bandId;
}

int FindSummaryBinding(DWORD fieldId, SummaryGroup** group, const SummaryBinding** binding) {
  return FindBinding(fieldId, true, group, binding);
}

const SummarySortKey* SummaryKeyOfField(DWORD fieldId) {
  SummaryGroup* group = nullptr;
  const SummaryBinding* binding = nullptr;
  if (!FindBinding(fieldId, false, &group, &binding) && !FindBinding(fieldId, true, &group, &binding))
    return nullptr;
  return GetSummarySortKey(group->keyIndex);
}

const BYTE* GetRowSummaryValue(DWORD fieldId, BYTE* record) {
  SummaryGroup* group = nullptr;
  const SummaryBinding* binding = nullptr;
  if (!record || !FindBinding(fieldId, false, &group, &binding)) return nullptr;
  // The mark carries flag bits beside the store offset, so they are masked off first. Offset 0
  // means the row has no group yet. The returned pointer lies in the store and holds only until
  // the store is next resized.
  const DWORD offset = ReadSummaryGroupMark(record, group) & kGroupValueBits;
  if (offset == 0 || offset + group->slotSize > group->storeSize) return nullptr;
  return EvaluateSlotSummary(binding, group->store + offset, record);
}

void GetGroupSummaryValue(BYTE* out, WORD size, DWORD fieldId, SHORT format, BYTE* record) {
  if (!out || size == 0) return;
  std::memset(out, 0, size);
  SummaryGroup* group = nullptr;
  const SummaryBinding* binding = nullptr;
  // A match here guarantees a sort key with a group key block, which is why both are used below
  // without a test.
  if (!record || !FindSummaryBinding(fieldId, &group, &binding)) return;
  const SummarySortKey* e = GetSummarySortKey(group->keyIndex);
  GroupKeyBlock* keys = e->groupKeys;
  ComputeRecordKey(keys->keyList, record, keys->keyBuffer, keys->keyLength);
  // The group's key records lie from the row's mark to the next row whose mark differs; a row not
  // reached yet belongs to the group of the nearest earlier row that was.
  ViewState* state = GetCurrentViewState();
  RecordSetEntry* entry = GetRecordSetEntry(state->recordSet, state->mainTable);
  if (!entry || !entry->groupArray || !entry->groupEntrySize) return;
  const DWORD rows = entry->groupArraySize / entry->groupEntrySize;
  const DWORD row = ReadRecordPosition(record, state->mainTable);
  auto markAt = [entry, e](DWORD r) {
    return ReadLE32(entry->groupArray + std::size_t{r - 1} * entry->groupEntrySize + e->groupMarkOffset) &
           kGroupValueBits;
  };
  DWORD first = ReadSummaryGroupMark(record, group) & kGroupValueBits;
  // Walks back from the row before, or from the last row when the position lies past the array:
  // with 9 rows, row 12 starts at 9 and row 5 at 4. Row 1 starts at 0 and row 0 wraps to the
  // largest value, and the bounds end the loop at once for both.
  for (DWORD r = row > rows + 1 ? rows : row - 1; first == 0 && r >= 1 && r <= rows; --r) first = markAt(r);
  if (first == 0) return;
  // Instances follow one another in the store, so the next differing mark is where this one ends.
  // With marks 40, 40, 200 and row 2, the search covers 40 up to 200. An unmarked row means no
  // later instance is known, and the range runs to usedEnd.
  DWORD end = group->usedEnd;
  for (DWORD r = row + 1; r <= rows; ++r) {
    const DWORD mark = markAt(r);
    if (mark == 0) break;
    if (mark != first) {
      end = mark;
      break;
    }
  }
  DWORD place = 0;
  // Without a key record for this combination the zeroed buffer stands, which reads as an empty
  // text or the number 0; a blank value ends the same way.
  if (!SearchGroupKey(first, end, &place, group, keys->keyBuffer)) return;
  const BYTE* value = EvaluateSlotSummary(binding, group->store + place, record);
  const FormulaRecord* formula = BindingFormula(*binding);
  if (!value || (value[0] & kSlotBlank)) return;
  if (format == -1) {
    double number = 0;
    if (formula->resultType == EXPR_NUMBER) {
      std::memcpy(&number, value + 1, sizeof number);
    } else {
      // A result that is not a number is converted, and one that does not convert counts as 0. A
      // buffer under 8 bytes gets no number and stays zeroed.
      const ExprValueDesc source{formula->resultType, formula->resultLength, 0};
      const ExprValueDesc target{EXPR_NUMBER, 0, 0};
      WORD status = 0;
      double converted = 0;
      if (CONVERTVAL(&source, 0, value + 1, &target, &status, &converted) == 0 && status == 0)
        number = converted;
    }
    if (size >= sizeof number) std::memcpy(out, &number, sizeof number);
    return;
  }
  // The formatter takes a field description, so one is built from the formula's result type and
  // length; the summary field's own descriptor is not consulted.
  FieldDescriptor description{};
  description.type = formula->resultType;
  description.length = formula->resultLength;
  description.valueSize = formula->resultLength;
  description.decimals = static_cast<WORD>(-1);
  FormatFieldValue(reinterpret_cast<LPSTR>(out), size, value, &description, static_cast<WORD>(format));
}
