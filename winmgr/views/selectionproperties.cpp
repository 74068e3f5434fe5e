// A check box or a button group holds its field in its data prefix like a field object, so the new
// field is made on that field by its own creation message, then takes the old object's place.
#include "winmgr/views/selectionproperties.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/macrorecords.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/selectionbits.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "kernel.h"
#include "resource/styles/objectproperties.h"
#include "winmgr/objects/checkboxobject.h"
#include "winmgr/objects/dataobject.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/groupobject.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designpage.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/labelsheets.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/panelrect.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewtabbar.h"
#include "winmgr/views/viewwindow.h"

namespace {

// The group form bits of a check-box group and of a radio-button group.
constexpr WORD kCheckBoxGroupForm = 0x02;
// A group with neither this bit nor kCheckBoxGroupForm gets no value list, so ConvertToFieldObject
// refuses it.
constexpr WORD kRadioGroupForm = 0x04;
// The Style & Properties command's lParam that has the panel follow the selection again.
constexpr LPARAM kFollowSelection = 1;

WORD KindOf(ViewObjectEntry* object) {
  return object ? static_cast<WORD>(SendObjectMessage(object, kObjectGetKind, 0, 0)) : WORD{0};
}

// The call fills three texts, so all three need room although only the checked one is used. A
// failure gives an empty string, which BuildValueListBlock still counts as a value.
std::string CheckedValue(ViewObjectEntry* object) {
  std::vector<char> caption(kCheckBoxTextRoom);
  std::vector<char> checked(kCheckBoxTextRoom);
  std::vector<char> unchecked(kCheckBoxTextRoom);
  if (!GetCheckBoxValues(object, caption.data(), checked.data(), unchecked.data())) return {};
  return checked.data();
}

// The group's members from the oldest on.
std::vector<ViewObjectEntry*> MembersOf(const ViewObjectEntry* group) {
  std::vector<ViewObjectEntry*> members;
  ViewObjectTable* page = ShownDesignPage();
  const GroupMembers ends = GetGroupMembers(group);
  if (!page || !page->entries || ends.oldest == 0) return members;
  // Indexes start at one and 0 ends the chain, so index 3 is entries[2]. The size test ends a
  // chain that runs in a circle, since a group cannot have more members than the page has objects.
  for (WORD i = ends.oldest; i != 0 && i <= page->count && members.size() < page->count;) {
    ViewObjectEntry* member = &page->entries[i - 1];
    members.push_back(member);
    // The newest member ends the walk whatever its own link holds.
    if (i == ends.newest) break;
    i = static_cast<WORD>(member->previous);
  }
  return members;
}

// Answers FALSE for an empty or reversed rectangle and leaves the output untouched then.
BOOL PanelRectOf(const ObjectPlacement& placement, LongRect* out) {
  if (!out || !CurrentViewRecord()) return FALSE;
  const LongRect r = GetPlacementPanelRect(PanelPlacement{placement.kind, placement.layout});
  if (r.right <= r.left || r.bottom <= r.top) return FALSE;
  *out = r;
  return TRUE;
}

// The answer is the number written, not the group's size: five members with room for three give 3.
WORD GroupMembersOf(ViewObjectEntry* group, ViewObjectEntry** members, WORD room) {
  WORD n = 0;
  for (ViewObjectEntry* member : MembersOf(group))
    if (n < room) members[n++] = member;
  return n;
}

void InvalidateShownPane() {
  if (CurrentViewWindow) InvalidateRect(GetViewPane(CurrentViewWindow), nullptr, TRUE);
}

// Posted, so the caller's work is finished before the frame acts on the command.
void PostToFrame(WPARAM command, LPARAM lParam) {
  if (MainFrameWindow) PostMessage(MainFrameWindow, WM_COMMAND, command, lParam);
}

}  // namespace

// The change goes to the selected panel first, else to the selected objects, else to the view's
// defaults, which ConvertToFieldObject also gives to a new field.
void SetAttributeOnSelection(const DrawAttributes& change, WORD mask) {
  ViewRecord* view = CurrentViewRecord();
  if (!view) return;
  if (view->currentPanel) {
    // The undo copy must be taken before the attributes change, or it would hold the new ones.
    SetUndo(SerializeViewObjectsForClipboard(0, FALSE), 0);
    ApplyAttributesToSelectedPanel(change, mask, 0);
  } else if (CountSelectedObjects() != 0) {
    SetUndo(SerializeViewObjectsForClipboard(0, FALSE), 0);
    SendToSelectedObjects(reinterpret_cast<LPARAM>(&change), mask, 0, SelectionWalkHead(), kObjectAttributes);
  } else {
    ApplyAttributeChange(&view->defaults, change, mask, 0);
  }
  if (view->document) view->document->modified = 1;
}

void SetSelectionMacros(WORD first, WORD macro, WORD event) {
  const ViewRecord* view = CurrentViewRecord();
  const RMacroArray* macros = view && view->document ? view->document->macros : nullptr;
  if (!macros || macros->Count() == 0 || CountSelectedObjects() == 0) return;
  // The macro travels in the low word and the event in the high one: macro 3 with event 2 is sent
  // as 0x00020003.
  SendToSelectedObjects(static_cast<LPARAM>(MAKELONG(macro, event)), static_cast<WORD>(kObjectAgreeMaskFlag),
                        0, first, kObjectAttachedMacros);
}

// Builds a head with the count and the item width, then items of that equal width. For "Yes" and
// "Maybe" the width is 6, so the items take 12 bytes and the second starts 6 after the first.
// Without values the answer is null and a block passed in is untouched.
HGLOBAL BuildValueListBlock(ViewObjectEntry* object, HGLOBAL block) {
  std::vector<std::string> values;
  const WORD kind = KindOf(object);
  if (kind == kObjectKindCheckBox) {
    values.push_back(CheckedValue(object));
  } else if (kind == kObjectKindGroup && (object->flagWord & (kCheckBoxGroupForm | kRadioGroupForm))) {
    for (ViewObjectEntry* member : MembersOf(object)) values.push_back(CheckedValue(member));
  }
  if (values.empty()) return nullptr;
  size_t longest = 0;
  for (const std::string& v : values) longest = std::max(longest, v.size());
  const size_t length = std::min<size_t>(longest + 1, kCheckBoxTextRoom);
  const size_t size = kValueListHead + values.size() * length;
  HGLOBAL made = block ? GlobalReAlloc(block, size, GMEM_MOVEABLE | GMEM_ZEROINIT)
                       : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!made) {
    // A failed GlobalReAlloc leaves the old block allocated, so it is freed here.
    if (block) GlobalFree(block);
    return nullptr;
  }
  auto* bytes = static_cast<BYTE*>(GlobalLock(made));
  if (!bytes) {
    GlobalFree(made);
    return nullptr;
  }
  // GMEM_ZEROINIT clears only the bytes a reallocation adds, so the old contents are cleared here.
  std::memset(bytes, 0, size);
  const auto count = static_cast<WORD>(values.size());
  const auto width = static_cast<WORD>(length);
  // Both numbers are stored low byte first.
  bytes[0] = LOBYTE(count);
  bytes[1] = HIBYTE(count);
  bytes[2] = LOBYTE(width);
  bytes[3] = HIBYTE(width);
  // Each item is zero-ended in its room, which was cleared above.
  for (size_t i = 0; i < values.size(); ++i)
    values[i].copy(reinterpret_cast<char*>(bytes + kValueListHead + i * length), length - 1);
  GlobalUnlock(made);
  return made;
}

ViewObjectEntry* ConvertToFieldObject(ViewObjectEntry* object) {
  const WORD kind = KindOf(object);
  if (kind == kObjectKindField) return object;
  if (kind != kObjectKindCheckBox && kind != kObjectKindGroup) return nullptr;
  ViewRecord* view = CurrentViewRecord();
  if (!view) return nullptr;
  ViewObjectEntry* source = object;
  if (kind == kObjectKindGroup) {
    const std::vector<ViewObjectEntry*> members = MembersOf(object);
    if (members.empty()) return nullptr;
    // The oldest member stands for the whole group: its field, placement, flags and attributes go
    // to the new object.
    source = members.front();
  }
  const DataObjectPrefix* prefix = DataPrefixOf(source);
  if (!prefix || prefix->fieldId == kNoField) return nullptr;
  // Built before the page is changed, so a failure leaves the design as it was. Until the new
  // field takes the list, every exit has to free it.
  HGLOBAL list = BuildValueListBlock(object, nullptr);
  if (!list) return nullptr;
  const ObjectPlacement placement = source->placement;
  ViewObjectEntry record{};
  InitViewObject(&record);
  record.kind = kObjectKindField;
  record.placement = placement;
  SetObjectHandler(kObjectKindField, &record);
  SelectObjectPanelOrigin(&placement);
  // The bounds come from the object itself, so for a group the field covers the whole group and
  // not just its first member.
  LongRect bounds = object->rect;
  // Bits 0x01, 0x40 and 0x80 of the source are dropped and the last two taken from the view's
  // default: source 0xC5 with default 0x40 gives 0x44.
  const WORD flagWord =
      static_cast<WORD>((source->flagWord & ~0x00C1) | (DefaultFieldFlagWord(view) & 0x00C0));
  FieldObjectCreation creation{prefix->fieldId, 0, &bounds, flagWord, view->defaults, kNoNamedStyle, nullptr};
  creation.labelAttributes.font = view->labelFont;
  if (!SendObjectMessage(&record, kObjectCreate, 0, reinterpret_cast<LPARAM>(&creation))) {
    GlobalFree(list);
    return nullptr;
  }
  // Creation started from the view's defaults; the source's own look replaces them before the
  // record is added.
  record.attributes = source->attributes;
  // Found before the new object is added, so the later deletion goes by index and not by a pointer
  // into a table that may have grown.
  const WORD oldIndex = FindObjectIndex(object);
  const auto index = static_cast<WORD>(LOWORD(AddViewObject(record, 0, placement)));
  if (index == 0) {
    // The record was already created, so whatever it holds must be destroyed as well as the list.
    SendObjectMessage(&record, kObjectDestroy, 0, 0);
    GlobalFree(list);
    return nullptr;
  }
  ViewObjectEntry* field = ShownDesignEntry(index);
  if (FieldObjectBlock* data = FieldBlockOf(field)) {
    // A list that creation gave the field is freed before this one takes its place; the field then
    // owns the new list.
    if (data->ownList) GlobalFree(data->ownList);
    data->ownList = list;
  } else {
    GlobalFree(list);
  }
  // The deletion works on the selection, so the old object must be the only one selected.
  DeselectAllObjects();
  if (oldIndex) {
    ToggleObjectSelection(oldIndex, 0);
    DeleteSelectedObjects(FALSE);
  }
  // Looked up again by index, so no pointer from before the deletion is used.
  field = ShownDesignEntry(index);
  ToggleObjectSelection(index, 0);
  return field;
}

int ApplyViewPropertyChange(int result) {
  ViewRecord* view = CurrentViewRecord();
  HWND window = ActiveViewWindow;
  HANDLE handle = CurrentViewHandle;
  // Only a result of 0 with a view, window and handle present goes on. The window and handle were
  // read beforehand because the current view is released below.
  if (result != 0 || !view || !window || !handle) return 0;
  const LongRect content = GetLabelContentRect(view, 0);
  SetViewColumns(view, view->columnCount);
  FitMainLayoutToContent(content);
  PullObjectsIntoPanels();
  RebuildPanelTable(nullptr);
  InvalidateShownPane();
  MarkDesignChanged();
  SetViewWindowView(window, handle, ViewTitle::kRetitle);
  // Released and set again from the same window, so the current view is taken up afresh after the
  // changes above.
  ReleaseCurrentView();
  SetCurrentView(window);
  RefreshViewTabs(window);
  PostToFrame(IDM_STYLE_PROPERTIES, kFollowSelection);
  return 0;
}

// Gives the object properties code its ways into the design: most callbacks run the functions here
// directly, while opening the macros and the redisplay go through the frame as posted commands.
void InstallObjectPropertyHost() {
  ObjectPropertyHost host;
  host.setAttributeOnSelection = &SetAttributeOnSelection;
  host.placementPanelRect = &PanelRectOf;
  host.deselectAll = &DeselectAllObjects;
  host.invalidatePane = &InvalidateShownPane;
  host.groupMembers = &GroupMembersOf;
  host.openMacros = [] { PostToFrame(IDM_MACROS, 0); };
  // The redisplay of everything the panel shows.
  host.redisplay = [] { PostToFrame(IDM_STYLE_PROPERTIES, kFollowSelection); };
  SetObjectPropertyHost(&host);
}
