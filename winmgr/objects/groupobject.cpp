// Most messages a group passes on to every member and combines their answers; the rest the base
// answers for the group's own rectangle and flags. Every walk over the members is bounded by the
// page's entry count, so a damaged member chain cannot loop, and every member is told with its own
// panel origin selected, the group's selected again afterwards.
#include "winmgr/objects/groupobject.h"

#include <cstdint>

#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewblocks.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/viewstate.h"
#include "utils/buffers.h"
#include "utils/docstream.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"

namespace {

struct GroupData {
  WORD oldest;
  WORD newest;
};

// The revision from which each stored member carries its layout number and placement kind.
constexpr WORD kRevisionMemberPlacement = 7;
// The tab-order message's flag: the object leaves the tab order.
constexpr DWORD kTabOrderLeave = 0x04;
// A check box's flag word bit: a check box rather than a radio button; the group's forms.
constexpr WORD kCheckBoxFormBit = 0x0001;
constexpr WORD kCheckBoxGroupForm = 2;
constexpr WORD kRadioGroupForm = 6;
// Kind refresh: the frame redisplays.
constexpr DWORD kRefreshSendsRedisplay = 0x08;
constexpr LPARAM kRedisplay = 1;
// The most layouts a view numbers for its placements.
constexpr WORD kMostLayoutNumbers = 256;

ViewObjectTable* Page() {
  return CurrentObjectPage();
}

ViewObjectEntry* EntryOf(ViewObjectTable* page, WORD index) {
  return ObjectPageEntry(page, index);
}

GroupData* DataOf(const ViewObjectEntry* group) {
  return static_cast<GroupData*>(group->data);
}

// The group's member record, made when it has none yet: null without memory or a view.
GroupData* OwnData(ViewObjectEntry* group) {
  if (!group->data) group->data = NewViewObjectData(CurrentViewRecord(), sizeof(GroupData));
  return DataOf(group);
}

// Hands visit (index, member) each member from the oldest along previous until it answers false.
template <typename Visit>
void ForEachMember(const ViewObjectEntry* group, Visit visit) {
  const GroupData* data = DataOf(group);
  ViewObjectTable* page = Page();
  if (!data || !page) return;
  WORD steps = 0;
  for (WORD i = data->oldest; i != 0 && steps++ < page->count;) {
    ViewObjectEntry* member = EntryOf(page, i);
    if (!member) return;
    const WORD following = member->previous;
    if (!visit(i, member)) return;
    i = following;
  }
}

bool HasMembers(const ViewObjectEntry* group) {
  const GroupData* data = DataOf(group);
  return data && data->oldest != 0;
}

// The message to every member: 1 when any answered nonzero, 0 for none or an empty group.
LRESULT SendToMembers(ViewObjectEntry* group, WORD message, DWORD flags, LPARAM parameter) {
  LRESULT any = 0;
  ForEachMember(group, [&](WORD, ViewObjectEntry* member) {
    SelectObjectPanelOrigin(&member->placement);
    if (SendObjectMessage(member, message, flags, parameter)) any = 1;
    return true;
  });
  SelectObjectPanelOrigin(&group->placement);
  return any;
}

void AppendNewest(ViewObjectTable* page, GroupData* data, WORD index) {
  ViewObjectEntry* member = EntryOf(page, index);
  member->next = data->newest;
  member->previous = 0;
  if (ViewObjectEntry* newest = EntryOf(page, data->newest)) newest->previous = index;
  data->newest = index;
  if (!data->oldest) data->oldest = index;
}

// Takes every selected object of the page into the group, oldest first, and sets the flag word:
// bound, and the buttons' form while every member is a check box of one field and one form.
LRESULT Create(ViewObjectEntry* group, DWORD flags, LPARAM parameter) {
  BaseObjectHandler(group, kObjectCreate, flags, parameter);
  ViewObjectTable* page = Page();
  GroupData* data = OwnData(group);
  if (!page || !data) return 1;
  bool buttons = true;
  LRESULT field = 0;
  WORD form = 0;
  WORD steps = 0;
  for (WORD i = page->drawTail; i != 0 && steps++ < page->count;) {
    ViewObjectEntry* entry = EntryOf(page, i);
    if (!entry) break;
    const WORD inFront = entry->previous;
    if (entry->selected && entry != group) {
      UnlinkViewObject(i, FALSE, FALSE);
      entry->selected = 1;
      const bool first = data->oldest == 0;
      AppendNewest(page, data, i);
      const bool box = SendObjectMessage(entry, kObjectGetKind, 0, 0) == kObjectKindCheckBox;
      const LRESULT itsField = box ? SendObjectMessage(entry, kObjectAttachedField, kObjectQueryFlag, 0) : 0;
      const WORD itsForm = (entry->flagWord & kCheckBoxFormBit) ? kCheckBoxGroupForm : kRadioGroupForm;
      if (first) {
        buttons = box;
        field = itsField;
        form = itsForm;
      } else if (!box || itsField != field || itsForm != form) {
        buttons = false;
      }
    }
    i = inFront;
  }
  const WORD value = data->oldest == 0 ? 0 : static_cast<WORD>(kGroupBoundBit | (buttons ? form : 0));
  group->flagWord = static_cast<WORD>((group->flagWord & ~(kGroupBoundBit | kGroupFormBits)) | value);
  return 1;
}

// Frees every member, then the group's own entry as any object.
LRESULT Free(ViewObjectEntry* group, DWORD flags, LPARAM parameter) {
  ViewObjectTable* page = Page();
  GroupData* data = DataOf(group);
  if (page && data) {
    WORD steps = 0;
    for (WORD i = data->newest; i != 0 && steps++ < page->count;) {
      ViewObjectEntry* member = EntryOf(page, i);
      if (!member) break;
      const WORD behind = member->next;
      if (member->handler) {
        // A member freed with its entry cleared has left the tab order with the group already.
        if (!(flags & kObjectClearFlag)) SendObjectMessage(member, kObjectTabOrder, kTabOrderLeave, i);
        SendObjectMessage(member, kObjectDestroy, flags, parameter);
      }
      member->handler = nullptr;
      member->data = nullptr;
      member->placement = ObjectPlacement{};
      member->selected = 0;
      member->previous = 0;
      member->next = 0;
      ++page->freeCount;
      if (!page->nextFree || i < page->nextFree) page->nextFree = i;
      i = behind;
    }
    data->oldest = 0;
    data->newest = 0;
  }
  return BaseObjectHandler(group, kObjectDestroy, flags, parameter);
}

// Each member moved and scaled from its place in the old group rectangle to the same place in
// the new one; an axis on which the member spans the whole group moves by the change of the start
// only. The group's own rectangle is stored first, against the panel origin its caller selected.
LRESULT SetRectWithMembers(ViewObjectEntry* group, DWORD flags, LPARAM parameter) {
  const LongRect old = ObjectBounds(group);
  const LRESULT answer = BaseObjectHandler(group, kObjectSetRect, flags, parameter);
  const LongRect now = ObjectBounds(group);
  auto map = [](LONG value, LONG oldStart, LONG oldExtent, LONG newStart, LONG newExtent) {
    const double scaled =
        static_cast<double>(newStart) + static_cast<double>(value - oldStart) * newExtent / oldExtent;
    return static_cast<LONG>(scaled);
  };
  // One axis of the member: by the start's change where it spans the group, else in proportion.
  auto axis = [&](LONG* start, LONG* end, LONG oldStart, LONG oldEnd, LONG newStart, LONG newEnd) {
    const LONG oldExtent = oldEnd - oldStart;
    if (*end - *start == oldExtent || oldExtent == 0) {
      *start += newStart - oldStart;
      *end += newStart - oldStart;
      return;
    }
    *start = map(*start, oldStart, oldExtent, newStart, newEnd - newStart);
    *end = map(*end, oldStart, oldExtent, newStart, newEnd - newStart);
  };
  ForEachMember(group, [&](WORD, ViewObjectEntry* member) {
    SelectObjectPanelOrigin(&member->placement);
    LongRect r = ObjectBounds(member);
    axis(&r.left, &r.right, old.left, old.right, now.left, now.right);
    axis(&r.top, &r.bottom, old.top, old.bottom, now.top, now.bottom);
    ObjectSetBounds(member, r);
    return true;
  });
  return answer;
}

WORD LayoutNumber(const BandLayout* layout) {
  if (!layout) return 0;
  ViewRecord* view = CurrentViewRecord();
  for (WORD i = 1; i < kMostLayoutNumbers; ++i) {
    const BandLayout* at = LayoutAt(view, i);
    if (!at) break;
    if (at == layout) return i;
  }
  return 0;
}

LRESULT Write(ViewObjectEntry* group, DWORD flags, LPARAM parameter) {
  if (const auto status = BaseObjectHandler(group, kObjectWrite, flags, parameter)) return status;
  auto* stream = reinterpret_cast<ArchiveStream*>(parameter);
  ArchiveStream straight;
  if (!stream) {
    InitArchiveStream(FALSE, &straight);
    stream = &straight;
  }
  StreamWriteWord(stream, CountGroupMembers(group));
  ForEachMember(group, [&](WORD index, ViewObjectEntry* member) {
    StreamWriteWord(stream, static_cast<WORD>(SendObjectMessage(member, kObjectGetKind, 0, 0)));
    StreamWriteWord(stream, CountTabBodyObjects(index));
    StreamWriteWord(stream, LayoutNumber(member->placement.layout));
    StreamWriteWord(stream, member->placement.kind);
    if (stream->status == 0)
      stream->status =
          static_cast<int>(SendObjectMessage(member, kObjectWrite, 0, reinterpret_cast<LPARAM>(stream)));
    return stream->status == 0;
  });
  return stream->status;
}

LRESULT StoredSize(ViewObjectEntry* group) {
  LRESULT size = BaseObjectHandler(group, kObjectDataSize, 0, 0) + 2;
  ForEachMember(group, [&](WORD, ViewObjectEntry* member) {
    size += SendObjectMessage(member, kObjectDataSize, 0, 0) + 8;
    return true;
  });
  return size;
}

// Reads the members into the page's next entries, each linked as the newest member. The page's
// entries may move as it grows, so the group is found again by its index afterwards.
LRESULT Read(ViewObjectEntry* group, DWORD flags, LPARAM parameter) {
  ViewObjectTable* page = Page();
  const bool inPage = page && page->entries && group >= page->entries && group < page->entries + page->count;
  const WORD self = inPage ? static_cast<WORD>(group - page->entries + 1) : WORD{0};
  group->data = nullptr;
  if (const auto status = BaseObjectHandler(group, kObjectRead, flags, parameter)) return status;
  WORD count = 0;
  if (const int status = ReadStreamShort(&count)) return status;
  GroupData found{};
  const bool placements = VersionAtLeast(kRevisionMemberPlacement);
  for (WORD m = 0; m < count; ++m) {
    // The page grows by its usual step when full; the reader makes room for what follows.
    if (!page || (page->count == page->capacity && !GrowViewObjects(page))) return kStreamNoMemory;
    WORD kind = 0;
    WORD tab = 0;
    WORD layoutNumber = 0;
    WORD placementKind = 0;
    int status = ReadStreamShort(&kind);
    if (status == 0) status = ReadStreamShort(&tab);
    if (status == 0 && placements) status = ReadStreamShort(&layoutNumber);
    if (status == 0 && placements) status = ReadStreamShort(&placementKind);
    if (status != 0) return status;
    const ObjectHandler handler = GetObjectHandler(kind);
    if (!handler) return kStreamDamaged;
    const auto index = static_cast<WORD>(page->count + 1);
    ViewObjectEntry* member = &page->entries[index - 1];
    *member = ViewObjectEntry{};
    member->handler = handler;
    member->kind = kind;
    member->placement = ObjectPlacement{placementKind, layoutNumber, nullptr};
    member->previousTab = -1;
    member->namedStyle = -1;
    page->count = index;
    AppendNewest(page, &found, index);
    status = static_cast<int>(handler(member, kObjectRead, 0, parameter));
    if (status != 0) return status;
    // The member's read may have grown the page for members of its own.
    member = &page->entries[index - 1];
    member->selected = 1;
    member->nextTab = tab;
    member->previousTab = -1;
  }
  if (self) group = &page->entries[self - 1];
  if (GroupData* data = OwnData(group)) *data = found;
  return 0;
}

LRESULT Copy(ViewObjectEntry* group, DWORD flags, LPARAM parameter) {
  if (!BaseObjectHandler(group, kObjectCopy, flags, parameter)) return 0;
  auto* buffer = reinterpret_cast<GrowBuffer*>(parameter);
  BYTE count[2];
  WriteLE16(count, CountGroupMembers(group));
  if (!AppendToGrowBuffer(buffer, count, sizeof count)) return 0;
  bool whole = true;
  ForEachMember(group, [&](WORD index, ViewObjectEntry* member) {
    SelectObjectPanelOrigin(&member->placement);
    BYTE head[12];
    WriteLE16(head, static_cast<WORD>(SendObjectMessage(member, kObjectGetKind, 0, 0)));
    WriteLE16(head + 2, index);
    WriteLE16(head + 4, member->previous);
    WriteLE16(head + 6, member->next);
    WriteLE16(head + 8, member->nextTab);
    WriteLE16(head + 10, static_cast<WORD>(member->previousTab));
    whole =
        AppendToGrowBuffer(buffer, head, sizeof head) && SendObjectMessage(member, kObjectCopy, 0, parameter);
    return whole;
  });
  SelectObjectPanelOrigin(&group->placement);
  return whole ? 1 : 0;
}

// The member records behind the group's own: as new objects (kObjectPasteAsNew) each is added at
// the head of the drawing chain and the run is then cut off it; restoring (kObjectPasteRestore) each
// goes back into its former entry with its links. Without either the records are only read (the
// stream's checks measure a record so) and the group stays empty.

LRESULT Paste(ViewObjectEntry* group, DWORD flags, LPARAM parameter) {
  auto* reader = reinterpret_cast<MemoryReader*>(parameter);
  group->data = nullptr;
  if (!reader || !BaseObjectHandler(group, kObjectPaste, flags, parameter)) return 0;
  BYTE countBytes[2];
  if (ReadMemoryStream(reader, countBytes, sizeof countBytes) == 0) return 0;
  const WORD count = ReadLE16(countBytes);
  ViewObjectTable* page = Page();
  GroupData found{};
  for (WORD m = 0; m < count; ++m) {
    BYTE head[12];
    if (ReadMemoryStream(reader, head, sizeof head) == 0) return 0;
    ViewObjectEntry record{};
    InitViewObject(&record);
    record.kind = ReadLE16(head);
    SetObjectHandler(record.kind, &record);
    record.previousTab = -1;
    record.namedStyle = -1;
    if (!record.handler || !SendObjectMessage(&record, kObjectPaste, flags, parameter)) return 0;
    const bool restore = (flags & kObjectPasteRestore) != 0;
    const bool asNew = !restore && (flags & kObjectPasteAsNew) != 0;
    if ((!restore && !asNew) || !page) {
      SendObjectMessage(&record, kObjectDestroy, 0, 0);
      continue;
    }
    WORD index = 0;
    if (restore) {
      const WORD former = ReadLE16(head + 2);
      if (ViewObjectEntry* entry = EntryOf(page, former); entry && !entry->handler) {
        record.previous = ReadLE16(head + 4);
        record.next = ReadLE16(head + 6);
        record.nextTab = ReadLE16(head + 8);
        record.previousTab = static_cast<SHORT>(ReadLE16(head + 10));
        record.placement = entry->placement;
        *entry = record;
        if (page->freeCount) --page->freeCount;
        index = former;
      }
    } else {
      const DWORD added = AddViewObject(record, kAddOutsideTabOrder, ObjectPlacement{});
      index = LOWORD(added);
      if (index) UnlinkViewObject(index, FALSE, FALSE);
    }
    if (!index) {
      SendObjectMessage(&record, kObjectDestroy, 0, 0);
      continue;
    }
    if (ViewObjectEntry* entry = EntryOf(page, index)) entry->selected = 1;
    if (asNew) {
      AppendNewest(page, &found, index);
    } else {
      // Restored members carry their own links; oldest first, as they were copied.
      if (!found.oldest) found.oldest = index;
      found.newest = index;
    }
  }
  if (GroupData* data = OwnData(group)) *data = found;
  return 1;
}

// Splices the members into the drawing chain where the group is.
void SpliceMembersIn(ViewObjectTable* page, WORD self, ViewObjectEntry* group, GroupData* data) {
  ViewObjectEntry* oldest = EntryOf(page, data->oldest);
  ViewObjectEntry* newest = EntryOf(page, data->newest);
  if (!oldest || !newest) return;
  oldest->next = self;
  newest->previous = group->previous;
  if (ViewObjectEntry* inFront = EntryOf(page, group->previous))
    inFront->next = data->newest;
  else
    page->drawHead = data->newest;
  group->previous = data->oldest;
}

// Cuts the run of members out of the drawing chain again and links the group where it was.
void CutMembersOut(ViewObjectTable* page, WORD self, ViewObjectEntry* group, GroupData* data) {
  ViewObjectEntry* oldest = EntryOf(page, data->oldest);
  ViewObjectEntry* newest = EntryOf(page, data->newest);
  if (!oldest || !newest) return;
  const WORD inFront = newest->previous;
  group->previous = inFront;
  if (ViewObjectEntry* front = EntryOf(page, inFront))
    front->next = self;
  else
    page->drawHead = self;
  oldest->next = 0;
  newest->previous = 0;
}

LRESULT Ungroup(ViewObjectEntry* group, DWORD flags, LPARAM parameter) {
  ViewObjectTable* page = Page();
  GroupData* data = DataOf(group);
  const auto self = static_cast<WORD>(parameter);
  if (!page || !data || !data->oldest || EntryOf(page, self) != group) return 0;
  if (flags & kObjectRegroupFlag) {
    ForEachMember(group, [&](WORD index, ViewObjectEntry* member) {
      SendObjectMessage(member, kObjectUngroup, flags, index);
      if (flags & kObjectUngroupClearSelection) member->selected = 1;
      return true;
    });
    // Members read from a document are out of the chain already.
    if (!(group->flagWord & kGroupBoundBit)) CutMembersOut(page, self, group, data);
    group->flagWord |= kGroupBoundBit;
    return parameter;
  }
  WORD count = 0;
  ForEachMember(group, [&](WORD, ViewObjectEntry* member) {
    ++count;
    if (flags & kObjectUngroupClearSelection) member->selected = 0;
    return true;
  });
  if (!(group->flagWord & kGroupBoundBit)) return 0;
  SpliceMembersIn(page, self, group, data);
  group->flagWord &= static_cast<WORD>(~kGroupBoundBit);
  if (flags & kObjectUngroupKeepFlag) return parameter;
  const WORD newest = data->newest;
  data->oldest = 0;
  data->newest = 0;
  UnlinkViewObject(self, FALSE, TRUE);
  return static_cast<LRESULT>(MAKELONG(newest, count));
}

// The member is placed in its own panel by its stored rectangle; one under no panel moves to the
// group's top-left corner, and one under none even there goes to the repeated record body.
void PlaceMember(ViewObjectEntry* group, ViewObjectEntry* member) {
  if (SendObjectMessage(member, kObjectPlaceInPanel, 0, reinterpret_cast<LPARAM>(&member->placement))) return;
  const LONG width = member->rect.right - member->rect.left;
  const LONG height = member->rect.bottom - member->rect.top;
  member->rect =
      LongRect{group->rect.left, group->rect.top, group->rect.left + width, group->rect.top + height};
  if (SendObjectMessage(member, kObjectPlaceInPanel, 0, reinterpret_cast<LPARAM>(&member->placement))) return;
  const ViewRecord* view = CurrentViewRecord();
  member->placement = ObjectPlacement{kPlacementRepeatedBody, 0, view ? view->mainLayout : nullptr};
}

LRESULT PlaceInPanel(ViewObjectEntry* group, DWORD flags, LPARAM parameter) {
  if (flags == 0)
    ForEachMember(group, [&](WORD, ViewObjectEntry* member) {
      PlaceMember(group, member);
      member->selected = 1;
      return true;
    });
  return BaseObjectHandler(group, kObjectPlaceInPanel, flags, parameter);
}

// The group's rectangle becomes the union of its members'; an empty group keeps its own.
void Relayout(ViewObjectEntry* group) {
  bool first = true;
  LongRect running{};
  ForEachMember(group, [&](WORD, ViewObjectEntry* member) {
    SelectObjectPanelOrigin(&member->placement);
    const LongRect r = ObjectBounds(member);
    if (first) {
      running = r;
      first = false;
    } else {
      running.left = r.left < running.left ? r.left : running.left;
      running.top = r.top < running.top ? r.top : running.top;
      running.right = r.right > running.right ? r.right : running.right;
      running.bottom = r.bottom > running.bottom ? r.bottom : running.bottom;
    }
    return true;
  });
  SelectObjectPanelOrigin(&group->placement);
  if (!first) ObjectSetBounds(group, running);
}

LRESULT HitTest(ViewObjectEntry* group, DWORD flags, LPARAM parameter) {
  if (!HasMembers(group)) return 0;
  if (flags == kObjectHitEnclosed) return BaseObjectHandler(group, kObjectHitTest, flags, parameter);
  return SendToMembers(group, kObjectHitTest, flags, parameter);
}

// Attributes: a read answers the oldest member's (the members' own agreement is the properties
// panel's to gather); a change goes to every member.
LRESULT Attributes(ViewObjectEntry* group, WORD message, DWORD flags, LPARAM parameter) {
  if (!HasMembers(group)) return 0;
  if (flags & kObjectSetFlag) return SendToMembers(group, message, flags, parameter);
  LRESULT answer = 0;
  ForEachMember(group, [&](WORD, ViewObjectEntry* member) {
    answer = SendObjectMessage(member, message, flags, parameter);
    return false;
  });
  return answer;
}

}  // namespace

GroupMembers GetGroupMembers(const ViewObjectEntry* group) {
  const GroupData* data = group && group->handler == GroupHandler ? DataOf(group) : nullptr;
  return data ? GroupMembers{data->oldest, data->newest} : GroupMembers{0, 0};
}

WORD CountGroupMembers(const ViewObjectEntry* group) {
  WORD count = 0;
  if (group && group->handler == GroupHandler)
    ForEachMember(group, [&](WORD, ViewObjectEntry*) {
      ++count;
      return true;
    });
  return count;
}

WORD RemoveFromGroup(ViewObjectEntry* group, ViewObjectEntry* member) {
  ViewObjectTable* page = Page();
  GroupData* data = group && group->handler == GroupHandler ? DataOf(group) : nullptr;
  if (!page || !data || !member) return 0;
  WORD index = 0;
  ForEachMember(group, [&](WORD i, ViewObjectEntry* m) {
    if (m == member) index = i;
    return index == 0;
  });
  if (index == 0) return 0;
  // The older neighbour lies along next, the newer along previous.
  ViewObjectEntry* older = EntryOf(page, member->next);
  ViewObjectEntry* newer = EntryOf(page, member->previous);
  if (older) older->previous = member->previous;
  if (newer) newer->next = member->next;
  if (data->oldest == index) data->oldest = member->previous;
  if (data->newest == index) data->newest = member->next;
  if (data->oldest == 0) group->flagWord &= static_cast<WORD>(~kGroupBoundBit);
  AttachAtDrawingHead(page, index);
  member->selected = 0;
  return FindObjectIndex(group);
}

// A check-box or radio-button group drawn with its tool is only the place of the set: when the drag
// ends the definition makes the buttons (grouped when there are several) and the drawn group itself
// is freed, so it never joins the view.
LRESULT CreateByDrawing(ViewObjectEntry* group, DWORD flags, LPARAM parameter) {
  // Making the group takes its form from its members, of which a drawn set has none yet.
  const WORD form = group->flagWord & kGroupFormBits;
  const LRESULT drawn = BaseObjectHandler(group, kObjectCreateByDrawing, flags, parameter);
  if (!(flags & kObjectTrackEnded) || form == 0) return drawn;
  if (drawn) {
    group->flagWord = static_cast<WORD>((group->flagWord & ~kGroupFormBits) | form);
    const ViewState* state = GetCurrentViewState();
    ObjectDefineButtons(group, state ? state->mainTable : WORD{0}, 0);
    Free(group, 0, 0);
    group->handler = nullptr;
    group->data = nullptr;
  }
  return 0;
}

LRESULT GroupHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  if (!object) return 0;
  switch (message) {
    case kObjectGetKind:
      return kObjectKindGroup;
    case kObjectCreate:
      return Create(object, flags, parameter);
    case kObjectDestroy:
      return Free(object, flags, parameter);
    case kObjectPaint:
    case kObjectInvalidate:
      return SendToMembers(object, message, flags, parameter);
    case kObjectHitTest:
      return HitTest(object, flags, parameter);
    case kObjectAttributes:
    case kObjectLabelAttributes:
      return Attributes(object, message, flags, parameter);
    case kObjectSetRect:
      if ((flags & kObjectInvalidateFlag) && parameter) return SetRectWithMembers(object, flags, parameter);
      return BaseObjectHandler(object, message, flags, parameter);
    case kObjectAttachedField:
      return SendToMembers(object, message, flags, parameter);
    case kObjectRefresh:
      if ((flags & kRefreshSendsRedisplay) && MainFrameWindow)
        SendMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, kRedisplay);
      return 1;
    case kObjectCreateByDrawing:
      return CreateByDrawing(object, flags, parameter);
    case kObjectRead:
      return Read(object, flags, parameter);
    case kObjectWrite:
      return Write(object, flags, parameter);
    case kObjectDataSize:
      return StoredSize(object);
    case kObjectPlaceInPanel:
      return PlaceInPanel(object, flags, parameter);
    case kObjectTransparent:
      return 0;
    case kObjectUngroup:
      return Ungroup(object, flags, parameter);
    case kObjectCopy:
      return Copy(object, flags, parameter);
    case kObjectPaste:
      return Paste(object, flags, parameter);
    case kObjectTabMarker:
      SendToMembers(object, message, flags, parameter);
      return 0;
    case kObjectTabOrder:
      ForEachMember(object, [&](WORD index, ViewObjectEntry* member) {
        SendObjectMessage(member, message, flags, index);
        return true;
      });
      return 0;
    case kObjectDisplayFormat:
    case kObjectNonPrinting:
    case kObjectSlidesLeft:
    case kObjectSlidesUp:
    case kObjectGrows:
      SendToMembers(object, message, flags, parameter);
      return BaseObjectHandler(object, message, flags, parameter);
    case kObjectMoveBy: {
      const LRESULT answer = BaseObjectHandler(object, message, flags, parameter);
      SendToMembers(object, message, flags, parameter);
      return answer;
    }
    case kObjectResolvePlacement:
      if (!HasMembers(object)) return 0;
      ForEachMember(object, [&](WORD, ViewObjectEntry* member) {
        SendObjectMessage(member, message, flags, reinterpret_cast<LPARAM>(&member->placement));
        return true;
      });
      return BaseObjectHandler(object, message, flags, parameter);
    case kObjectRelayoutMembers:
      Relayout(object);
      return 0;
    case kObjectMapFaces:
    case kObjectCountFaces:
    case kObjectFollowFields:
    case kObjectRemapFormats:
    case kObjectDoubleFontSize:
    case kObjectFieldsUsed:
      return SendToMembers(object, message, flags, parameter);
    default:
      return BaseObjectHandler(object, message, flags, parameter);
  }
}
