// The handler every data-bound kind hands on to before the base: the bound field and its display
// format, the label bits and the resize a moved label brings, the read-only state and the field's
// read-only use count, the tab-order marker and chain, and the mouse and edit messages passed to the
// object's own window.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/records/fieldindexes.h"
#include "datamgr/records/viewstate.h"
#include "expr/velqexpr.h"
#include "user.h"
#include "utils/memory.h"
#include "winmgr/objects/dataobject.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/objectarithmetic.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/objects/wrappedtext.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/viewcontext.h"

namespace {

// The label bits message 42 replaces when its mask is 0.
inline constexpr WORD kDefaultLabelMask = 0x00E0;
// Mode of the value lists' indexes: kept current with the table.
inline constexpr WORD kValueListIndexMode = 1;

// Both kNoField and 0 count as unbound, here and throughout the file. Unbound and failed lookups
// give 0xFFFF in place of a type.
WORD FieldTypeOf(DWORD fieldId) {
  if (fieldId == kNoField || fieldId == 0) return 0xFFFF;
  FieldInfo info{};
  if (GetFieldInfo(fieldId, &info) == 0) return 0xFFFF;
  return info.type;
}

FieldDescriptor* DescriptorOf(DWORD fieldId) {
  if (fieldId == kNoField || fieldId == 0) return nullptr;
  return GetFieldDescriptor(GetCurrentDocumentData(), fieldId);
}

// Binds the field and keeps the memo bit in step with its type, unless the caller asks for the bit
// to be left alone. An unbound field clears the bit. Read-only use counts are not touched here;
// ReadOnly and RebindViewDataObjects keep those.
LRESULT SetField(ViewObjectEntry* object, DataObjectPrefix* prefix, DWORD flags, DWORD fieldId) {
  prefix->fieldId = fieldId;
  if (!(flags & kDataKeepMemoFlag)) {
    if (FieldTypeOf(fieldId) == kMemoFieldType)
      object->flagWord |= kDataShowsMemo;
    else
      object->flagWord &= static_cast<WORD>(~kDataShowsMemo);
  }
  return 1;
}

// The line height of the attributes (label or field) on the current view's reference DC.
LONG LineHeightOf(ViewObjectEntry* object, DWORD labelFlag) {
  // The attributes are asked for by message, so the object's own handler decides what its label
  // font is. Without a drawing DC the answer is 0, and LabelPosition then leaves the height as it
  // was.
  DrawAttributes a{};
  SendObjectMessage(object, kObjectAttributes, labelFlag, reinterpret_cast<LPARAM>(&a));
  if (!DrawingDC) return 0;
  SelectDrawAttributes(a, 0, kSelectFont);
  return SelectedLineHeight();
}

// What a label adds to the object's height: its line above or below, its excess over the field's
// line beside it, nothing when hidden.
LONG LabelAddsHeight(WORD bits, LONG label, LONG field) {
  // With a label line of 20 and a field line of 16 the label adds 20 above or below, 4 beside the
  // field and 0 when hidden.
  if (!(bits & kDataLabelShown)) return 0;
  const WORD at = bits & kDataLabelPositionBits;
  if (at == kDataLabelAbove || at == kDataLabelBelow) return label;
  return std::max<LONG>(0, label - field);
}

LRESULT LabelPosition(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  if (flags & kObjectQueryFlag) {
    // Asked with a word to fill (as named styles read it), the bits go there too.
    const WORD bits = object->flagWord & kDataLabelBits;
    if (auto* word = reinterpret_cast<WORD*>(parameter)) *word = bits;
    return bits;
  }
  // The high word of the flags selects the bits to replace, so a sender can move the label without
  // touching whether it is shown. With a flag word of 0x00A0, a mask of 0x0020 and a parameter of
  // 0, the result is 0x0080.
  WORD mask = HIWORD(flags);
  if (mask == 0) mask = kDefaultLabelMask;
  const WORD before = object->flagWord;
  const WORD after =
      static_cast<WORD>((before & ~mask) | (static_cast<WORD>(parameter) & mask & kDefaultLabelMask));
  object->flagWord = after;
  auto sideways = [](WORD bits) { return (bits & kDataLabelLeft) != 0; };
  const bool shownChanged = ((before ^ after) & kDataLabelShown) != 0;
  // A resize is needed only when the label appears, disappears or changes between lying beside the
  // field and above or below it. Other moves end at the next line with the bounds unchanged.
  const bool axisChanged = (after & kDataLabelShown) && sideways(before) != sideways(after);
  if (!shownChanged && !axisChanged) return 1;
  const LONG label = LineHeightOf(object, kObjectLabelFlag | kObjectQueryFlag);
  const LONG field = LineHeightOf(object, kObjectQueryFlag);
  LongRect bounds = ObjectBounds(object);
  // Takes off what the label added before and adds what it adds now. Moving a label of 20 from
  // above to beside a field line of 16 changes the bottom by -20 + 4 = -16. The sum is 64-bit and
  // is brought back into a LONG by HeldToLong.
  bounds.bottom = HeldToLong(std::int64_t{bounds.bottom} - LabelAddsHeight(before, label, field) +
                             LabelAddsHeight(after, label, field));
  // Sent as a message rather than set directly, so the object's own handler sees the new
  // rectangle. The flag word is already the new one by then.
  SendObjectMessage(object, kObjectSetRect, 0, reinterpret_cast<LPARAM>(&bounds));
  return 1;
}

// The use count moves only when the object's bit really changes, so an object set read-only twice
// counts once. The answer to a set is 1 for a change and 0 for none. An unbound object changes its
// bit without a count.
LRESULT ReadOnly(ViewObjectEntry* object, DWORD flags, LPARAM parameter, DWORD fieldId) {
  if (!(flags & kObjectSetFlag)) return (object->flagWord & kDataReadOnly) ? 1 : 0;
  FieldDescriptor* field = DescriptorOf(fieldId);
  if (parameter != 0) {
    if (object->flagWord & kDataReadOnly) return 0;
    object->flagWord |= kDataReadOnly;
    if (field) ++ReadOnlyUses(*field);
    return 1;
  }
  if (!(object->flagWord & kDataReadOnly)) return 0;
  object->flagWord &= static_cast<WORD>(~kDataReadOnly);
  if (field) ReleaseFieldUse(GetCurrentDocumentData(), fieldId);
  return 1;
}

// The word holds a format number and an input bit. A plain query gives the number alone, and
// kObjectFormatOnInput gives the whole word.
LRESULT DisplayFormat(DataObjectPrefix* prefix, DWORD flags, LPARAM parameter) {
  if (!(flags & kObjectSetFlag)) {
    const WORD number = prefix->format & kDisplayFormatNumberBits;
    return (flags & kObjectFormatOnInput) ? prefix->format : number;
  }
  auto format = static_cast<WORD>(parameter);
  if (flags & kObjectFormatOnInput) format |= kDisplayFormatInputBit;
  // Applied last, so when both flags are given the input bit is taken off again.
  if (flags & kObjectFormatAsShown) format &= kDisplayFormatNumberBits;
  prefix->format = format;
  return 1;
}

HWND FindTabMarker(WORD index) {
  return CurrentViewWindow ? GetDlgItem(CurrentViewWindow, kTabMarkerFirstId + index) : nullptr;
}

// Finds the entry's 1-based place by pointer, as the entries of a page lie in one array: the third
// entry gives 3. The answer 0 means the object is not on the current page; the page number is
// 1-based too.
WORD IndexOfObject(const ViewObjectEntry* object) {
  const ViewRecord* view = CurrentViewRecord();
  if (!view || !view->pages || view->currentPage < 1 || view->currentPage > view->pageCount) return 0;
  const ViewObjectTable& page = view->pages[view->currentPage - 1];
  if (!page.entries || object < page.entries || object >= page.entries + page.count) return 0;
  return static_cast<WORD>(object - page.entries + 1);
}

LRESULT TabMarker(ViewObjectEntry* object, DWORD flags, DWORD fieldId) {
  if ((object->flagWord & kDataReadOnly) || fieldId == kNoField || fieldId == 0) return 0;
  // With no flags the call only asks whether this object can have a marker; nothing is created or
  // shown.
  if (flags == 0) return 1;
  const WORD index = IndexOfObject(object);
  if (!index || !CurrentViewWindow) return 0;
  HWND marker = FindTabMarker(index);
  // The marker is a child window, placed in pixels, so the corner goes from view units to DC units
  // and then to device pixels.
  const RECT r = ObjectViewRectToDc(ObjectBounds(object));
  POINT corner{r.left, r.top};
  if (CurrentViewDC) LPtoDP(CurrentViewDC, &corner, 1);
  if ((flags & kTabMarkerCreate) && !marker) {
    // The index goes in as part of the control id, by which FindTabMarker finds the window again,
    // and as the creation parameter.
    marker = CreateWindow(kTabMarkerClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, corner.x, corner.y,
                          kTabMarkerSize, kTabMarkerSize, CurrentViewWindow,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kTabMarkerFirstId + index)), nullptr,
                          reinterpret_cast<LPVOID>(static_cast<UINT_PTR>(index)));
    // Goes to the bottom of the sibling order; with WS_CLIPSIBLINGS it then does not paint over
    // windows that overlap it.
    if (marker) SetWindowPos(marker, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if ((flags & kTabMarkerDestroy) && marker) {
    DestroyWindow(marker);
    return 1;
  }
  if (!marker) return 0;
  if (flags & kTabMarkerInvalidate) InvalidateRect(marker, nullptr, (flags & kTabMarkerShow) ? TRUE : FALSE);
  if (flags & kTabMarkerShow) {
    // The two flags combine: show with hide hides the window, show alone moves it to the object's
    // present corner and shows it without activation, and hide alone sends it the commit command
    // and leaves its visibility to it.
    if (flags & kTabMarkerHide) {
      ShowWindow(marker, SW_HIDE);
    } else {
      SetWindowPos(marker, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      ShowWindow(marker, SW_SHOWNA);
    }
  } else if (flags & kTabMarkerHide) {
    SendMessage(marker, WM_COMMAND, kTabMarkerCommit, 0);
  }
  return 1;
}

// The page the object lies on, for its tab chain.
ViewObjectTable* PageOf(const ViewObjectEntry* object) {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->pages || view->currentPage < 1 || view->currentPage > view->pageCount) return nullptr;
  ViewObjectTable* page = &view->pages[view->currentPage - 1];
  if (!page->entries || object < page->entries || object >= page->entries + page->count) return nullptr;
  return page;
}

// The chain is doubly linked by 1-based indexes, with 0 for no neighbour. Taking 5 out of 2, 5, 7
// makes 7 the next of 2 and 2 the previous of 7, and moves the head or tail if 5 stood there.
void RemoveFromTabChain(ViewObjectTable* page, WORD index) {
  ViewObjectEntry& entry = page->entries[index - 1];
  // A next of 0 with a previous of -1 marks an entry outside the chain. A sole member has 0 for
  // both, so the -1 is what tells them apart.
  if (entry.nextTab == 0 && entry.previousTab == -1) return;
  const WORD previous = entry.previousTab > 0 ? static_cast<WORD>(entry.previousTab) : WORD{0};
  const WORD next = entry.nextTab;
  if (page->tabHead == index) page->tabHead = next;
  if (page->tabTail == index) page->tabTail = previous;
  // Stored links are checked against the entry count before they are followed, so a link past the
  // end of the table is not written through.
  if (previous && previous <= page->count) page->entries[previous - 1].nextTab = next;
  if (next && next <= page->count) page->entries[next - 1].previousTab = static_cast<SHORT>(previous);
  entry.nextTab = 0;
  entry.previousTab = -1;
}

LRESULT TabOrder(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  ViewObjectTable* page = PageOf(object);
  const auto index = static_cast<WORD>(parameter);
  // Resets this entry's own links and nothing else; the neighbours and the page's head and tail
  // keep their values.
  if (flags & kObjectClearFlag) {
    object->nextTab = 0;
    object->previousTab = -1;
    return 1;
  }
  if (!page || index < 1 || index > page->count) return 0;
  // The index comes from the parameter, and the object only tells the page. Removal runs before
  // appending, so both flags together move the entry to the end of the chain.
  if (flags & kTabMarkerDestroy) RemoveFromTabChain(page, index);
  if (flags & kTabMarkerCreate) AppendObjectToTabChain(page, index);
  return 1;
}

// The press that started the edit, for the editor: its point moved from the pane's to the editor's
// pixels, so that the caret lands where the user clicked.
LRESULT PassClick(const ObjectClick* click) {
  if (!click || !click->editor || !IsWindow(click->editor)) return 0;
  // The coordinates are read as signed numbers, since they can be negative on a desktop with
  // several monitors or during a mouse capture.
  POINT p{GET_X_LPARAM(click->lParam), GET_Y_LPARAM(click->lParam)};
  if (CurrentViewWindow) MapWindowPoints(CurrentViewWindow, click->editor, &p, 1);
  SendMessage(click->editor, click->message, click->wParam, MAKELPARAM(p.x, p.y));
  return 0;
}

}  // namespace

// Gives the uses left after the release, 0 also when there were none, and kNoSuchFieldUse when the
// field is not found. The test for 0 keeps the unsigned count from wrapping round to 65535.
int ReleaseFieldUse(const DocumentData* document, DWORD fieldId) {
  FieldDescriptor* field =
      fieldId == kNoField || fieldId == 0 ? nullptr : GetFieldDescriptor(document, fieldId);
  if (!field) return kNoSuchFieldUse;
  WORD& uses = ReadOnlyUses(*field);
  if (uses == 0) return 0;
  return --uses;
}

// Cuts the bounds into the label's strip and the rest for the value. With bounds 0,0,200,60 and a
// label height of 20 above, the label gets 0,0,200,20 and the value 0,20,200,60. A hidden label
// gets an empty rectangle at the top left corner.
LabelSplit SplitLabelStrip(const LongRect& bounds, WORD flagWord, LONG labelWidth, LONG labelHeight) {
  LabelSplit split{bounds, LongRect{bounds.left, bounds.top, bounds.left, bounds.top}};
  if (!(flagWord & kDataLabelShown)) return split;
  LongRect& box = split.valueBox;
  LongRect& label = split.labelRect;
  label = bounds;
  switch (flagWord & kDataLabelPositionBits) {
    case kDataLabelAbove:
      // Held at the far edge: in bounds 60 high a label of 80 leaves the value box empty at 60
      // instead of turning it inside out. The other positions are limited in the same way.
      box.top = std::min(bounds.bottom, HeldToLong(std::int64_t{bounds.top} + labelHeight));
      label.bottom = box.top;
      break;
    case kDataLabelBelow:
      box.bottom = std::max(bounds.top, HeldToLong(std::int64_t{bounds.bottom} - labelHeight));
      label.top = box.bottom;
      break;
    case kDataLabelLeft:
      box.left = std::min(bounds.right, HeldToLong(std::int64_t{bounds.left} + labelWidth));
      label.right = box.left;
      break;
    default:
      box.right = std::max(bounds.left, HeldToLong(std::int64_t{bounds.right} - labelWidth));
      label.left = box.right;
      break;
  }
  return split;
}

// The prefix can be null, before the data is made or after it is freed. Then fieldOf gives
// kNoField, and the cases that would write to the prefix answer 0.
LRESULT DataObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  if (!object) return 0;
  DataObjectPrefix* prefix = DataPrefixOf(object);
  auto fieldOf = [prefix] { return prefix ? prefix->fieldId : kNoField; };
  switch (message) {
    case kObjectDestroy:
      // The data is freed and its pointer cleared before the base handler runs, so that handler
      // must not expect the object's data.
      FreeMemory(object->data);
      object->data = nullptr;
      return BaseObjectHandler(object, message, flags, parameter);
    case kObjectAttachedField:
      if (flags & kObjectQueryFlag) return static_cast<LRESULT>(fieldOf());
      if ((flags & kObjectSetFlag) && prefix)
        return SetField(object, prefix, flags, static_cast<DWORD>(parameter));
      return 0;
    case kObjectClick:
      return PassClick(reinterpret_cast<const ObjectClick*>(parameter));
    case kObjectDataAvailable:
      return fieldOf() != kNoField ? 1 : 0;
    case kObjectEditColours:
      return reinterpret_cast<LRESULT>(
          PrepareEditColours(reinterpret_cast<HDC>(parameter), object->attributes));
    case kObjectCommand:
    case kObjectTransparent:
      return 0;
    case kObjectFieldDataQuery:
      return 1;
    case kObjectCommandState:
      // Paste is offered only while an editor window is open and the clipboard holds text.
      if (flags == IDM_PASTE) return prefix && prefix->window && IsClipboardFormatAvailable(CF_TEXT) ? 1 : 0;
      return BaseObjectHandler(object, message, flags, parameter);
    case kObjectLabelPosition:
      return LabelPosition(object, flags, parameter);
    case kObjectTabMarker:
      return TabMarker(object, flags, fieldOf());
    case kObjectDisplayFormat:
      return prefix ? DisplayFormat(prefix, flags, parameter) : 0;
    case kObjectTabOrder:
      return TabOrder(object, flags, parameter);
    case kObjectFollowFields: {
      using FieldMap = DWORD (*)(DWORD);
      const auto map = reinterpret_cast<FieldMap>(parameter);
      // The parameter is a function from old field id to new. It is called for an unbound object
      // as well, so it must cope with kNoField. Passing through SetField brings the memo bit in
      // line with the new field.
      if (!map || !prefix) return 0;
      return SetField(object, prefix, flags, map(prefix->fieldId));
    }
    case kObjectReadOnly:
      return ReadOnly(object, flags, parameter, fieldOf());
    case kObjectRemapFormats: {
      using FormatMap = WORD (*)(WORD);
      const auto map = reinterpret_cast<FormatMap>(parameter);
      if (!map || !prefix) return 0;
      // Only the number goes through the map. The masks keep the input bit as it was, whatever the
      // map returns.
      prefix->format =
          static_cast<WORD>((prefix->format & kDisplayFormatInputBit) |
                            (map(prefix->format & kDisplayFormatNumberBits) & kDisplayFormatNumberBits));
      return 1;
    }
    case kObjectWindowMessage: {
      if (!prefix || !prefix->window || HIWORD(flags)) return 0;
      const auto windowMessage = static_cast<UINT>(LOWORD(flags));
      HWND edit = prefix->window;
      // An open drop-down list is a window of its own and would not follow the editor, so it is
      // closed when the view moves or changes size.
      if ((windowMessage == WM_MOVE || windowMessage == WM_SIZE) && GetDlgCtrlID(edit) == kFieldListId)
        SendMessage(edit, CB_SHOWDROPDOWN, FALSE, 0);
      if (windowMessage == WM_CUT || windowMessage == WM_COPY || windowMessage == WM_PASTE ||
          windowMessage == WM_CLEAR)
        SendMessage(edit, windowMessage, 0, 0);
      return 0;
    }
    default:
      return BaseObjectHandler(object, message, flags, parameter);
  }
}

// Indexes the second field if there is one, else the first, together with the third when that lies
// in the same table. With 10, none and 12 in one table the index covers 10 and 12. The answer 0
// means that nothing was indexed or the build failed.
int PrepareValueListIndex(DWORD fieldId, DWORD first, DWORD second, DWORD third) {
  (void)fieldId;
  const DWORD indexed = (second != kNoField && second != 0) ? second : first;
  if (indexed == kNoField || indexed == 0) return 0;
  if (third != kNoField && third != 0 && FieldTable(third) != FieldTable(indexed)) third = kNoField;
  if (third == kNoField || third == 0) {
    FieldDescriptor* field = DescriptorOf(indexed);
    if (!field) return 1;
    // An index on one field uses the request kept in the field's descriptor. The two-field case
    // below uses a temporary request, whose key list must be freed after the build.
    return BuildFieldIndex(&field->indexRequest, indexed, kNoField, kValueListIndexMode) != 0 ? 1 : 0;
  }
  IndexRequest temporary{};
  const int built = BuildFieldIndex(&temporary, indexed, third, kValueListIndexMode);
  if (temporary.keyList) EXPRDELS(temporary.keyList);
  return built != 0 ? 1 : 0;
}

// Checks the binding of the objects on all pages of the current view against the present field
// types. Each run adds one read-only use per bound read-only object, so the counts must not yet
// include these objects when it starts.
void RebindViewDataObjects() {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->pages) return;
  for (WORD p = 0; p < view->pageCount; ++p) {
    ViewObjectTable& page = view->pages[p];
    for (WORD i = 0; page.entries && i < page.count; ++i) {
      ViewObjectEntry* object = &page.entries[i];
      if (!object->handler) continue;
      const auto field =
          static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0));
      if (field == 0 || field == kNoField) continue;
      const auto kind = static_cast<WORD>(SendObjectMessage(object, kObjectGetKind, 0, 0));
      const bool picture = FieldTypeOf(field) == kPictureFieldType;
      const bool pictureKind = kind == kObjectKindPictureField;
      // A picture field belongs in a picture object and other types in other kinds. A mismatch
      // either way unbinds the object instead of leaving it on a field it cannot show.
      const DWORD bound = (picture != pictureKind) ? kNoField : field;
      // Sent even when the field stays the same, because the set also works out the memo bit
      // afresh from the field's type.
      SendObjectMessage(object, kObjectAttachedField, kObjectSetFlag, static_cast<LPARAM>(bound));
      if (bound == kNoField) continue;
      if (object->flagWord & kDataReadOnly)
        if (FieldDescriptor* descriptor = DescriptorOf(bound)) ++ReadOnlyUses(*descriptor);
      if (kind != kObjectKindField) continue;
      // Preset to kNoField, so an entry the object does not fill counts as absent.
      DWORD ids[4] = {kNoField, kNoField, kNoField, kNoField};
      if (SendObjectMessage(object, kObjectValueListFields, kObjectQueryFlag | 0x40,
                            reinterpret_cast<LPARAM>(ids)) &&
          ids[0] != kNoField)
        PrepareValueListIndex(bound, ids[0], ids[1], ids[2]);
    }
  }
}

void RepositionFieldEditor(ViewObjectEntry* object, HWND edit, WORD flags) {
  (void)flags;
  if (!object || !edit || !IsWindow(edit)) return;
  if (GetDlgCtrlID(edit) == kFieldListId) SendMessage(edit, CB_SHOWDROPDOWN, FALSE, 0);
  RECT r = ObjectViewRectToDc(ObjectBounds(object));
  // A RECT is read as two points, so one call converts both corners to device pixels.
  if (CurrentViewDC) LPtoDP(CurrentViewDC, reinterpret_cast<POINT*>(&r), 2);
  RECT old{};
  GetWindowRect(edit, &old);
  HWND parent = GetParent(edit);
  // Turns screen coordinates into the parent's, the units of the new rectangle, so that old and
  // new corners can be compared at the end.
  if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&old), 2);
  int width = old.right - old.left;
  int height = old.bottom - old.top;
  const ViewState* state = GetCurrentViewState();
  // The editor normally keeps its size and only moves. In design mode it takes the object's size
  // once either ratio no longer rounds to 1: from a width of 100, 140 is ignored and 150 resizes.
  // The size tests also guard the division.
  if (state && (state->modeWord & kViewModeDesign) && width > 0 && height > 0) {
    const auto ratio = [](int now, int was) { return std::lround(static_cast<double>(now) / was); };
    if (ratio(r.right - r.left, width) != 1 || ratio(r.bottom - r.top, height) != 1) {
      width = r.right - r.left;
      height = r.bottom - r.top;
    }
  }
  MoveWindow(edit, r.left, r.top, width, height, FALSE);
  HFONT font = GetCachedFont(object->attributes.font, FALSE);
  const auto previous = reinterpret_cast<HFONT>(SendMessage(edit, WM_GETFONT, 0, 0));
  // The new font is set before the old one is released, so the control does not hold a released
  // font. If both are the same handle it is kept.
  if (font) SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (previous && previous != font) ReleaseCachedFont(previous);
  InvalidateRect(edit, nullptr, TRUE);
  // After a move the parent repaints the place the editor left.
  if (parent && (old.left != r.left || old.top != r.top)) InvalidateRect(parent, &old, TRUE);
}

// True when the given record is the view's current one, as judged by IsSameRecord for the main
// table and not by pointer. Table numbers start at 1; a missing view, a missing record or a number
// out of range gives false.
bool IsCurrentRecord(const BYTE* record) {
  const ViewState* state = GetCurrentViewState();
  if (!state || !state->currentRecord || !record) return false;
  const WORD table = state->mainTable;
  if (table < 1 || table > GetTableCount(state->document)) return false;
  return IsSameRecord(record, state->currentRecord, table) != 0;
}
