// Band layouts through pass 1: a walk of each view's layout tree. A layout's attached data is its
// sort or grouping key list as the document stored it; it is pruned only once its entries and their
// code are seen to lie inside the block, since it may come from a damaged file.
#include "datamgr/fields/viewlayoutpasses.h"

#include <cstddef>

#include "datamgr/documents/viewrecord.h"
#include "datamgr/fields/exprlistprune.h"
#include "datamgr/fields/fieldpasses.h"
#include "expr/velqexpr.h"
#include "kernel/memory.h"
#include "utils/handlelist.h"

namespace {

// Whether the locked block of size bytes holds a key list whose entries and code lie inside it.
bool HoldsKeyList(const ExprList* list, DWORD size) {
  constexpr DWORD kHead = offsetof(ExprList, entries);
  if (size < kHead || list->size > size || list->size < kHead) return false;
  if (kHead + DWORD{list->count} * sizeof(ExprListEntry) > list->size) return false;
  const auto* base = reinterpret_cast<const BYTE*>(list);
  for (WORD i = 0; i < list->count; ++i) {
    const ExprListEntry& e = list->entries[i];
    if (e.codeLength == 0 || DWORD{e.codeOffset} + e.codeLength > list->size) return false;
    if (ExprCheckCode(base + e.codeOffset, e.codeLength) != 0) return false;
  }
  return true;
}

}  // namespace

void PruneLayoutKeys(BandLayout* layout) {
  if (!layout->extra) return;
  const DWORD size = static_cast<DWORD>(GlobalSize(layout->extra));
  auto* list = static_cast<ExprList*>(GlobalLock(layout->extra));
  if (!list) return;
  if (!HoldsKeyList(list, size)) {
    GlobalUnlock(layout->extra);
    return;
  }
  list->handle = layout->extra;
  PruneExpressionList(&list, 0);
  if (!list) {
    layout->extra = nullptr;
    layout->extraLength = 0;
    return;
  }
  layout->extra = list->handle;
  layout->extraLength = list->size;
  GlobalUnlock(layout->extra);
}

namespace {

void RemapLayoutTree(BandLayout* layout) {
  if (!layout) return;
  layout->tableId = MapTableThroughPass(layout->tableId);
  PruneLayoutKeys(layout);
  for (WORD i = 0; i < layout->bandCount && i < kMaxBands; ++i) {
    BandEntry& band = layout->bands[i];
    if ((band.summaryFlags & kBandBreakMask) == kBandBreaksOnField)
      band.groupValue = FollowFieldThroughPass(band.groupValue);
  }
  for (WORD i = 0; layout->children && i < layout->childCount; ++i) RemapLayoutTree(layout->children[i]);
}

}  // namespace

void RemapViewLayouts(DocumentData* d) {
  if (!d || !d->views) return;
  for (HandleListNode* node = d->views->head; node; node = node->next) {
    auto view = reinterpret_cast<HANDLE>(node->value);
    ViewRecord* v = LockViewRecord(view);
    if (!v) continue;
    RemapLayoutTree(v->mainLayout);
    UnlockViewRecord(view);
  }
}
