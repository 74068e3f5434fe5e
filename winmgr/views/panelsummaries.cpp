/*
 * Supplies two hooks to the summary code: one finds the cell of a summary value for a record, the
 * other turns the current view's layout tree into a sort list. The list is gathered anew on each
 * call, so it follows whichever view is current then. Both are entered in one static table, whose
 * address stays registered.
 */
#include "winmgr/views/panelsummaries.h"

#include <algorithm>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/summarygroups.h"
#include "datamgr/records/summaryview.h"
#include "resource/finds/sortdialog.h"

namespace {

// Breaks on a field in the order the layout tree gives its bands, each field once.
void CollectBreakFields(const BandLayout* layout, std::vector<DWORD>* fields) {
  if (!layout) return;
  for (WORD i = 0; i < std::min(layout->bandCount, kMaxBands); ++i) {
    const BandEntry& band = layout->bands[i];
    const DWORD field = band.groupValue;
    if ((band.summaryFlags & kBandBreakMask) != kBandBreaksOnField || field == kNoField || field == 0)
      continue;
    if (std::find(fields->begin(), fields->end(), field) == fields->end()) fields->push_back(field);
  }
  // Children follow the layout's own bands, so an outer group sorts before an inner one.
  for (WORD i = 0; layout->children && i < layout->childCount; ++i)
    CollectBreakFields(layout->children[i], fields);
}

}  // namespace

BYTE* GetSummaryFieldValue(DWORD fieldId, const BYTE* record) {
  // The cell lies in the group store, not in the record: the record is only read.
  return const_cast<BYTE*>(GetRowSummaryValue(fieldId, const_cast<BYTE*>(record)));
}

ExprList* BuildBreakFieldSortList() {
  const ViewRecord* view = CurrentViewRecord();
  if (!view) return nullptr;
  std::vector<DWORD> fields;
  CollectBreakFields(view->mainLayout, &fields);
  if (fields.empty()) return nullptr;
  return BuildSortSpecification(nullptr, fields.data(), static_cast<WORD>(fields.size()), 1, nullptr);
}

void InstallPanelSummaries() {
  static SummaryViewHooks hooks{};
  const SummaryViewHooks* previous = SetSummaryViewHooks(&hooks);
  // Other hooks are carried over before the two below are set; a second call finds its own table
  // and skips the copy.
  if (previous && previous != &hooks) hooks = *previous;
  hooks.panelSummaryValue = &GetSummaryFieldValue;
  hooks.viewFieldExprList = &BuildBreakFieldSortList;
}
