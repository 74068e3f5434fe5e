// A binding names its layout by number, as the document stores it, so the layout's number is found
// by walking the view's tree in the order the numbers count.
#include "winmgr/views/summarybindings.h"

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewblocks.h"
#include "utils/submem.h"

namespace {

// The layout's number in the view's tree (1 the main layout), 0 when it is not in it.
WORD LayoutNumberOf(ViewRecord* view, const BandLayout* layout) {
  for (WORD i = 1; i != 0; ++i) {
    const BandLayout* at = LayoutAt(view, i);
    if (!at) return 0;
    if (at == layout) return i;
  }
  return 0;
}

SummaryDefinition* BindingOf(const FieldDescriptor& field) {
  void* chain = field.blockChain;
  if (!chain || GetSubmemSize(chain) < sizeof(SummaryDefinition)) return nullptr;
  auto* binding = static_cast<SummaryDefinition*>(chain);
  // A definition without a view position summarises over a table, on no band.
  return binding->viewNumber != 0 ? binding : nullptr;
}

int Rebind(ViewRecord* record, HANDLE view, WORD layoutNumber, WORD bandId, WORD newBandId) {
  TableDescriptor* calc = record->document ? record->document->calcTable : nullptr;
  if (!calc || !calc->fields || layoutNumber == 0) return 0;
  int changed = 0;
  for (WORD i = 0; i < calc->fieldCount; ++i) {
    FieldDescriptor& field = calc->fields[i];
    SummaryDefinition* binding = BindingOf(field);
    if (!binding || binding->view != view || binding->objectId != layoutNumber || binding->second != bandId)
      continue;
    ++changed;
    if (newBandId != 0) {
      binding->second = newBandId;
    } else {
      FreeSubmemChain(field.blockChain);
      field.blockChain = nullptr;
    }
  }
  return changed;
}

// The bindings of the layout's bands and of its inner layouts' undone: the number of fields, with
// *count the layouts of the tree.
int ReleaseTree(ViewRecord* record, HANDLE view, const BandLayout* layout, WORD* count) {
  const WORD number = LayoutNumberOf(record, layout);
  int changed = 0;
  ++*count;
  for (WORD b = 0; b < layout->bandCount && b < kMaxBands; ++b)
    changed += Rebind(record, view, number, layout->bands[b].bandId, 0);
  for (WORD c = 0; layout->children && c < layout->childCount; ++c)
    if (layout->children[c]) changed += ReleaseTree(record, view, layout->children[c], count);
  return changed;
}

// The layouts numbered after a tree about to go move down by its size.
void RenumberAfter(ViewRecord* record, HANDLE view, WORD first, WORD count) {
  TableDescriptor* calc = record->document ? record->document->calcTable : nullptr;
  for (WORD i = 0; calc && calc->fields && i < calc->fieldCount; ++i) {
    SummaryDefinition* binding = BindingOf(calc->fields[i]);
    if (binding && binding->view == view && binding->objectId >= DWORD{first} + count)
      binding->objectId -= count;
  }
}

}  // namespace

int ReleaseBandSummaryFields(HANDLE view, const BandLayout* layout, WORD bandId, WORD newBandId) {
  ViewRecord* record = view && layout ? LockViewRecord(view) : nullptr;
  if (!record) return 0;
  const int changed = Rebind(record, view, LayoutNumberOf(record, layout), bandId, newBandId);
  UnlockViewRecord(view);
  return changed;
}

int ReleaseLayoutSummaryFields(HANDLE view, const BandLayout* layout) {
  ViewRecord* record = view && layout ? LockViewRecord(view) : nullptr;
  if (!record) return 0;
  const WORD number = LayoutNumberOf(record, layout);
  WORD count = 0;
  const int changed = number ? ReleaseTree(record, view, layout, &count) : 0;
  if (number) RenumberAfter(record, view, number, count);
  UnlockViewRecord(view);
  return changed;
}
