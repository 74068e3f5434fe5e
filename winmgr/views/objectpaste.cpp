#include "winmgr/views/objectpaste.h"

#include <algorithm>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/documents/viewrecord.h"
#include "kernel/memory.h"
#include "utils/docstream.h"
#include "utils/message.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/views/columnarrange.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/objectclipboard_ids.h"
#include "winmgr/views/objectstream.h"

namespace {

bool Live(const ViewObjectTable* page, WORD index) {
  return index >= 1 && index <= page->count && page->entries[index - 1].handler != nullptr;
}

// The object's panel: where the kind places it by its rectangle, else the panel under its middle
// (a whole repeating panel placing in its record line); false when the view has panels and none
// lies there. A view without a panel table has only its body.
bool PlacementFor(ViewObjectEntry* object, ObjectPlacement* placement) {
  if (object->placement.kind != 0) {
    *placement = object->placement;
    return true;
  }
  ObjectPlaceRequest request{object->rect, ObjectPlacement{}};
  if (SendObjectMessage(object, kObjectPlaceInPanel, kObjectPlaceAtRectFlag,
                        reinterpret_cast<LPARAM>(&request)) &&
      request.placement.kind != 0) {
    *placement = request.placement;
    return true;
  }
  const auto middleX =
      static_cast<LONG>((static_cast<long long>(object->rect.left) + object->rect.right) / 2);
  const auto middleY =
      static_cast<LONG>((static_cast<long long>(object->rect.top) + object->rect.bottom) / 2);
  PanelPlacement panel{};
  if (ObjectFindPanel(middleX, middleY, &panel)) {
    const WORD kind = panel.kind == kPlacementRepeatingPanel ? kPlacementRepeatedBody : panel.kind;
    *placement = ObjectPlacement{kind, 0, panel.layout};
    return true;
  }
  const ViewRecord* view = CurrentViewRecord();
  if (view && view->panelTable && view->panelCount) return false;
  *placement = ObjectPlacement{kPlacementBody, 0, nullptr};
  return true;
}

// Links the entry into the drawing chain where the record had it: in front of the object that was
// behind it, else behind the one that was in front, else at the chain's end it lay at.
void LinkIntoDrawing(ViewObjectTable* page, WORD index, const ObjectStreamRecord& record) {
  ViewObjectEntry& entry = page->entries[index - 1];
  if (record.next && record.next != index && Live(page, record.next)) {
    ViewObjectEntry& behind = page->entries[record.next - 1];
    entry.next = record.next;
    entry.previous = behind.previous;
    if (entry.previous)
      page->entries[entry.previous - 1].next = index;
    else
      page->drawHead = index;
    behind.previous = index;
  } else if (record.previous && record.previous != index && Live(page, record.previous)) {
    ViewObjectEntry& inFront = page->entries[record.previous - 1];
    entry.previous = record.previous;
    entry.next = inFront.next;
    if (entry.next)
      page->entries[entry.next - 1].previous = index;
    else
      page->drawTail = index;
    inFront.next = index;
  } else if (record.next == 0) {
    entry.next = 0;
    entry.previous = page->drawTail;
    if (page->drawTail)
      page->entries[page->drawTail - 1].next = index;
    else
      page->drawHead = index;
    page->drawTail = index;
  } else {
    entry.previous = 0;
    entry.next = page->drawHead;
    if (page->drawHead)
      page->entries[page->drawHead - 1].previous = index;
    else
      page->drawTail = index;
    page->drawHead = index;
  }
}

bool InTabOrder(const ViewObjectTable* page, WORD index) {
  return Live(page, index) && page->entries[index - 1].previousTab != kOutsideTabOrder;
}

// The same for the tab order, which the entry joins only when it was in it.
void LinkIntoTabOrder(ViewObjectTable* page, WORD index, const ObjectStreamRecord& record) {
  ViewObjectEntry& entry = page->entries[index - 1];
  entry.nextTab = 0;
  entry.previousTab = kOutsideTabOrder;
  if (record.previousTab == kOutsideTabOrder) return;
  const WORD before = record.previousTab > 0 ? static_cast<WORD>(record.previousTab) : WORD{0};
  WORD previous = 0;
  WORD next = 0;
  if (record.nextTab && record.nextTab != index && InTabOrder(page, record.nextTab)) {
    next = record.nextTab;
    const SHORT p = page->entries[next - 1].previousTab;
    previous = p > 0 ? static_cast<WORD>(p) : WORD{0};
  } else if (before && before != index && InTabOrder(page, before)) {
    previous = before;
    next = page->entries[before - 1].nextTab;
  } else {
    previous = page->tabTail;
  }
  entry.previousTab = static_cast<SHORT>(previous);
  entry.nextTab = next;
  if (previous)
    page->entries[previous - 1].nextTab = index;
  else
    page->tabHead = index;
  if (next)
    page->entries[next - 1].previousTab = static_cast<SHORT>(index);
  else
    page->tabTail = index;
}

// Puts the object into the entry the record names, when that entry is free (or lies past the
// page's entries and the page can hold it): its index, 0 when it cannot go there.
WORD RestoreIntoOwnEntry(ViewObjectTable* page, const ViewObjectEntry& object,
                         const ObjectStreamRecord& record) {
  const WORD index = record.index;
  if (index >= kObjectIndexLimit || Live(page, index)) return 0;
  while (page->capacity < index)
    if (!GrowViewObjects(page)) return 0;
  if (index > page->count) {
    for (WORD i = page->count + 1; i < index; ++i) {
      page->entries[i - 1] = ViewObjectEntry{};
      page->entries[i - 1].previousTab = kOutsideTabOrder;
      ++page->freeCount;
    }
    page->count = index;
  } else if (page->freeCount) {
    --page->freeCount;
  }
  page->entries[index - 1] = object;
  LinkIntoDrawing(page, index, record);
  LinkIntoTabOrder(page, index, record);
  // The free-entry hint may have named this entry: the next search starts from the first.
  page->nextFree = 0;
  if (DocumentData* d = GetCurrentDocumentData()) d->modified = 1;
  return index;
}

// References to another document's fields, macros and formats mean nothing here.
void ClearForeignReferences(ViewObjectEntry* object) {
  SendObjectMessage(object, kObjectAttachedField, kObjectSetFlag, static_cast<LPARAM>(kNoBoundField));
  // Every event's macro: each names a macro of the other document.
  for (WORD event = 0; event < kObjectMacroEvents; ++event) {
    const DWORD none = DWORD{event} << 16;
    SendObjectMessage(object, kObjectAttachedMacros, kObjectSetFlag, static_cast<LPARAM>(none));
  }
  SendObjectMessage(object, kObjectDisplayFormat, kObjectSetFlag, 0);
}

// Moves the objects so that the smallest left and top among them land on the target.
void MoveToTarget(std::vector<ViewObjectEntry>& objects, const ViewPoint& target) {
  if (objects.empty()) return;
  LONG left = objects.front().rect.left;
  LONG top = objects.front().rect.top;
  for (const ViewObjectEntry& o : objects) {
    left = std::min(left, o.rect.left);
    top = std::min(top, o.rect.top);
  }
  POINT by{target.x - left, target.y - top};
  for (ViewObjectEntry& o : objects) SendObjectMessage(&o, kObjectMoveBy, 0, reinterpret_cast<LPARAM>(&by));
}

}  // namespace

void ReportRefusedObjectStream() {
  ShowMessage(IDS_PASTE_OBJECT_FAILED, kMessageOk | kMessageIconExclamation);
}

int PasteViewObjects(HGLOBAL stream, WORD selected, WORD mode, const ViewPoint* target) {
  std::vector<ObjectStreamRecord> records;
  ObjectStreamHeader header{};
  ViewObjectTable* page = CurrentDesignPage();
  const int reading =
      page ? ReadObjectStreamUpToCut(stream, kObjectIndexLimit - 1, &header, &records) : int{kStreamRefused};
  if (reading == kStreamRefused) {
    ReportRefusedObjectStream();
    return 0;
  }
  const bool restore = mode >= kPasteRestore;
  // Whether every object of the stream found its place: when not, one message says so.
  bool whole = reading == kStreamWhole;
  const bool otherDocument = header.sourceDocument != DocumentStreamId(GetCurrentDocumentData());
  MemoryReader reader = OpenMemoryStream(stream);
  if (!reader.data) {
    ReportRefusedObjectStream();
    return 0;
  }
  // In column arrangement the columns are listed before anything is pasted: the list then holds
  // only the columns that were there, the ones an undone deletion opens again.
  HGLOBAL columns = BuildColumnList(nullptr, FALSE);
  // Every object is made first, so that the pasted ones can be moved as one before any is placed.
  std::vector<ViewObjectEntry> made;
  made.reserve(records.size());
  for (const ObjectStreamRecord& record : records) {
    ViewObjectEntry object{};
    InitViewObject(&object);
    object.kind = record.kind;
    object.handler = GetObjectHandler(record.kind);
    object.previousTab = kOutsideTabOrder;
    object.namedStyle = kNoNamedStyle;
    reader.position = record.dataOffset;
    // Each kind learns whether it is new or restored: a group adds or restores its members by it.
    const DWORD how = restore ? kObjectPasteRestore : kObjectPasteAsNew;
    if (!SendObjectMessage(&object, kObjectPaste, how, reinterpret_cast<LPARAM>(&reader))) {
      whole = false;
      break;
    }
    if (otherDocument) ClearForeignReferences(&object);
    made.push_back(object);
  }
  CloseMemoryStream(&reader);
  if (!restore && target && (target->x != 0 || target->y != 0)) MoveToTarget(made, *target);
  std::vector<WORD> added;
  added.reserve(made.size());
  for (size_t i = 0; i < made.size(); ++i) {
    ViewObjectEntry& object = made[i];
    ObjectPlacement placement{};
    if (!PlacementFor(&object, &placement)) {
      // Restoring puts back what a panel since removed held no more: it goes without a word.
      SendObjectMessage(&object, kObjectDestroy, 0, 0);
      if (!restore) whole = false;
      continue;
    }
    object.placement = placement;
    WORD index = restore ? RestoreIntoOwnEntry(page, object, records[i]) : WORD{0};
    if (!index) index = LOWORD(AddViewObject(object, 0, object.placement));
    if (!index) {
      for (size_t j = i; j < made.size(); ++j) SendObjectMessage(&made[j], kObjectDestroy, 0, 0);
      whole = false;
      break;
    }
    added.push_back(index);
  }
  for (WORD index : added) {
    ViewObjectEntry& entry = page->entries[index - 1];
    entry.selected = selected ? 1 : 0;
    SelectObjectPanelOrigin(&entry.placement);
    CallObjectInViewDC(&entry, kObjectInvalidate, kObjectInvalidateFlag, 0);
  }
  // Objects put back by an undo open their column's span again; new objects take the place they
  // were given and move no column.
  if (columns) {
    const auto span = static_cast<LONG>(header.columnSpan);
    if (mode == kPasteRestore && header.columnSpan != kNoColumnSpan && span > 0 && !added.empty()) {
      const LongRect width{0, 0, span, 0};
      ArrangeColumns(columns, kColumnsOpen, nullptr, &width, nullptr);
    }
    GlobalFree(columns);
  }
  if (!whole) ReportRefusedObjectStream();
  return 1;
}
