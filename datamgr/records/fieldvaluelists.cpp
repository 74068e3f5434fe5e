/*
 * Answers a drop-down's positions, texts and counts from one value-list cache hung on the current
 * view state. Reading and seeking start with PrepareFieldValueList, which resolves the source
 * words, replaces a cache made for another field or filter value and sees that an index exists.
 * FindValueListPosition and CountKnownFieldValues take the cache as it stands, so they rely on an
 * earlier prepare. Values become known in steps, so list.count is the length of the list only once
 * list.done is set.
 */
#include "datamgr/records/fieldvaluelists.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/fieldtextentry.h"
#include "datamgr/fields/fieldvaluetext.h"
#include "datamgr/records/fieldindexes.h"
#include "datamgr/records/recordreads.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/valuelists.h"
#include "datamgr/records/viewstate.h"
#include "expr/velqexpr.h"

namespace {

constexpr BYTE kBlankFlag = 0x80;
constexpr WORD kPictureType = 6;

ValueListCache* ViewCache() {
  ViewState* view = GetCurrentViewState();
  return view ? static_cast<ValueListCache*>(view->valueListCache) : nullptr;
}

DWORD ValueFieldOf(const DWORD source[kValueListSourceWords]) {
  const DWORD v = source[kValueListValueField];
  return v == 0 || v == kNoField ? source[kValueListListField] : v;
}

// The filter field, kNoField when it names none or lies on another table than the value field.
DWORD FilterFieldOf(const DWORD source[kValueListSourceWords], DWORD valueField) {
  const DWORD f = source[kValueListFilterField];
  if (f == 0 || f == kNoField || FieldTable(f) != FieldTable(valueField)) return kNoField;
  return f;
}

// The filter's current value for the record: null when it cannot be used.
const BYTE* FilterValue(DWORD filterField, DWORD filterValueField, BYTE* record) {
  if (filterField == kNoField || filterValueField == 0 || filterValueField == kNoField || !record)
    return nullptr;
  const BYTE* value = LocateFieldValue(filterValueField, record);
  // The slot's first byte holds flags. A blank filter value gives null, which makes the list
  // unfiltered rather than empty.
  return value && !(value[0] & kBlankFlag) ? value : nullptr;
}

// The flag byte plus the value bytes: a valueSize of 8 gives 9. An unknown field gives 0.
WORD SlotSize(DWORD fieldId) {
  const FieldDescriptor* f = GetFieldDescriptor(GetCurrentDocumentData(), fieldId);
  return f ? static_cast<WORD>(f->valueSize + 1u) : WORD{0};
}

// Whether the view's cache was made for this value field and filter.
bool CacheServes(const ValueListCache* c, DWORD valueField, DWORD filterField, const BYTE* filterValue) {
  if (!c || c->list.fieldId != valueField) return false;
  // A filter without a usable value counts as no filter, just as CreateValueListCache records it;
  // otherwise such a cache would never match and be remade on each call.
  const DWORD wanted = filterValue ? filterField : kNoField;
  if (c->filterField != wanted) return false;
  return !filterValue || std::memcmp(c->filterValue, filterValue, SlotSize(filterField)) == 0;
}

// Makes the known values reach past position (or the end of the index).
void ExtendTo(ValueListCache* c, DWORD position) {
  // With 20 values known and position 45, full steps of 20 bring the count to 40, then 60, and the
  // loop ends.
  while (!c->list.done && c->list.count <= position) {
    const DWORD before = c->list.count;
    ExtendValueListCache(before, kValueListExtendStep);
    // A step that adds nothing without setting done would otherwise repeat forever.
    if (c->list.count == before) break;
  }
}

}  // namespace

int CreateValueListCache(DWORD listField, DWORD valueField, DWORD filterField, DWORD filterValueField,
                         BYTE* record) {
  ViewState* view = GetCurrentViewState();
  if (!view) return 0;
  const DWORD source[kValueListSourceWords] = {0, listField, valueField, filterField, filterValueField, 0};
  const DWORD value = ValueFieldOf(source);
  const DWORD filter = FilterFieldOf(source, value);
  const BYTE* filterValue = FilterValue(filter, filterValueField, record);
  // The old cache goes first, so when the new one cannot be made the view is left with none.
  FreeViewValueListCache();
  ValueListCache* c = NewValueListCache(value, filterValue ? filter : kNoField, filterValue,
                                        filterValue ? SlotSize(filter) : WORD{0});
  view->valueListCache = c;
  return c ? 1 : 0;
}

DWORD FindValueListPosition(const BYTE* value) {
  ValueListCache* c = ViewCache();
  return c ? LocateValueInList(&c->list, value) : 0;
}

const FieldDescriptor* PrepareFieldValueList(const DWORD source[kValueListSourceWords], BYTE* record,
                                             BOOL* cacheFailed) {
  // Cleared before any return, so a null result with FALSE here means the field or its index is
  // the reason, not the cache.
  if (cacheFailed) *cacheFailed = FALSE;
  DocumentData* d = GetCurrentDocumentData();
  const DWORD value = ValueFieldOf(source);
  FieldDescriptor* field = GetFieldDescriptor(d, value);
  if (!field || !DocumentTable(d, GetFieldTableIndex(d, value)) || field->type == EXPR_MEMO ||
      field->type == kPictureType)
    return nullptr;
  const DWORD filter = FilterFieldOf(source, value);
  if (!CacheServes(ViewCache(), value, filter, FilterValue(filter, source[kValueListFilterValue], record)) &&
      !CreateValueListCache(source[kValueListListField], value, filter, source[kValueListFilterValue],
                            record)) {
    if (cacheFailed) *cacheFailed = TRUE;
    return nullptr;
  }
  ValueListCache* c = ViewCache();
  // A filtered cache carries its own index request. An unfiltered one uses the field descriptor's,
  // so that index is found again after the cache is replaced.
  IndexRequest* request = c->filterField != kNoField ? &c->filterIndex : &field->indexRequest;
  // Index number 0 marks a request that has no index yet.
  if (request->indexNumber == 0 && BuildFieldIndex(request, value, c->filterField, kIndexWhenNeeded) != 0)
    return nullptr;
  return field;
}

BOOL ReadFieldValueTexts(const DWORD source[kValueListSourceWords], BYTE* record, DWORD position,
                         int direction, WORD count, std::vector<std::string>* out, DWORD* newPosition) {
  const FieldDescriptor* field = PrepareFieldValueList(source, record, nullptr);
  // Fetched only after the prepare, which may have freed the cache the view had before.
  ValueListCache* c = ViewCache();
  if (!field || !c || !out) return FALSE;
  FieldValueList& list = c->list;
  if (direction < 0) {
    if (position == kValueListFromEnd) {
      // The last position is unknown until the scan is done, so everything is read first; a step
      // that returns 0 also ends the loop.
      while (!list.done && ExtendValueListCache(list.count, kValueListExtendStep) != 0) {
      }
      position = list.count;
    } else if (position > list.count) {
      // Reading backward needs values 0 to position - 1. The test above guarantees position is at
      // least 1, so the subtraction cannot wrap.
      ExtendTo(c, position - 1);
    }
    if (position > list.count) position = list.count;
  } else {
    if (position > list.count) ExtendTo(c, position - 1);
    if (position > list.count) position = list.count;
    if (!list.done) ExtendValueListCache(position, count);
  }
  // Backward from position 25 with count 10 reads 15 to 24; from position 4 it reads 0 to 3, fewer
  // than asked for.
  const DWORD first = direction < 0 ? (position > count ? position - count : 0) : position;
  // Forward from 40 with count 10 and 45 values known, end is 45 and five texts are read.
  const DWORD end =
      direction < 0 ? position : (position + count < list.count ? position + count : list.count);
  char text[kValueListTextRoom];
  for (DWORD p = first; p < end; ++p) {
    FormatFieldValue(text, sizeof text, list.values + list.offsets[p], field, 0);
    // Texts are appended; whatever out already holds stays.
    out->emplace_back(text);
  }
  // Passing this position back with the same direction continues with the adjoining values,
  // without overlap.
  if (newPosition) *newPosition = direction < 0 ? first : end;
  return TRUE;
}

DWORD SeekFieldValueText(const DWORD source[kValueListSourceWords], BYTE* record, LPCSTR text) {
  const FieldDescriptor* field = PrepareFieldValueList(source, record, nullptr);
  if (!field || !text) return 0;
  std::vector<BYTE> slot(field->valueSize + 1u + 8u, 0);
  if (SetFieldFromText(slot.data(), text, field, nullptr) != 0) return 0;
  return FindValueListPosition(slot.data());
}

DWORD CountKnownFieldValues(BOOL* complete) {
  const ValueListCache* c = ViewCache();
  // A count of 0 with TRUE means an empty list; with FALSE, that nothing is known yet.
  if (complete) *complete = c ? c->list.done : FALSE;
  return c ? c->list.count : 0;
}

void FreeViewValueListCache() {
  ViewState* view = GetCurrentViewState();
  if (!view) return;
  FreeValueListCache(static_cast<ValueListCache*>(view->valueListCache));
  // Cleared so that ViewCache cannot hand out the freed cache and a second call does not free it
  // again.
  view->valueListCache = nullptr;
}
