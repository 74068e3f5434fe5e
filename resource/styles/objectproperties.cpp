// The snapshot answers every get; sets change the objects through their messages and, for drawing
// attributes, the snapshot first, so that the panel's next get sees the new common value.
#include "resource/styles/objectproperties.h"

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/attributechange.h"
#include "datamgr/documents/macrorecords.h"
#include "datamgr/documents/selectionbits.h"
#include "kernel.h"
#include "resource/framework/lists_ids.h"
#include "resource/styles/captionlist.h"
#include "resource/styles/propertyids.h"
#include "resource/styles/proppanel.h"
#include "resource/styles/proppanelslots.h"
#include "resource/styles/propselection.h"
#include "resource/styles/selectionsnapshot.h"
#include "resource/styles/textproperties.h"
#include "utils/measures.h"
#include "utils/message.h"

namespace {

// A copy of the callbacks the surrounding program supplies. A member may be null, so each use
// below tests it first and either skips the step or falls back to object messages.
ObjectPropertyHost g_host;
// Null until a lookup is installed; PropPanelHiddenListOf then gives no window and the lists that
// need one are answered empty.
PropPanelHiddenList g_hiddenLists = nullptr;
// One flag and not a count: several requests made before TakePropPanelReloadRequest is called end
// in a single reload.
BOOL g_reloadRequested = FALSE;
// Set when GetMultipleSelectionProperty is asked for the page-set key. Every later get, set and
// list request for a multiple selection relies on it until the key is asked for again.
MultipleSelectionChoice g_choice;

// The kinds whose procedures other parts install.
struct KindSlot {
  WORD kind;
  KindPropertyProcs procs;
};
// The table is fixed. SetKindPropertyProcs ignores a kind that has no row here, so a new kind
// needs a row before its procedures can be installed.
KindSlot g_kinds[] = {{kObjectKindField, {}},
                      {kObjectKindCheckBox, {}},
                      {kObjectKindPictureField, {}},
                      {kObjectKindMacroButton, {}},
                      {kObjectKindButtonGroup, {}}};

// Returns the address of the procedures inside the table, not a copy, because SetKindPropertyProcs
// writes through it.
KindPropertyProcs* SlotOf(WORD kind) {
  for (KindSlot& slot : g_kinds)
    if (slot.kind == kind) return &slot.procs;
  return nullptr;
}

// The line-style presets 1 to 7; the 3-D frames 1 and 2 also turn on every border.
constexpr LONG kHighestLineStyle = 7;
constexpr LONG kLowestFrame = 1;
constexpr LONG kHighestFrame = 2;
// Bits 0 to 3, numbered as SetBorder numbers them: bit 0 is the border of kPropBorderTop.
constexpr WORD kAllBorders = 0x000F;
// The print layout's "Reduce" is the flag word's growing bit; "Expand" a bit of the extended flags.
constexpr WORD kReduceBit = kObjectGrowsBit;
constexpr DWORD kExpandBit = 0x40000000;
// A check-box or radio-button group's entry flags.
constexpr WORD kButtonGroupBits = 0x0006;
// The grid word's byte at or above which the view measures in inches.
constexpr WORD kInchesUnitByte = 16;
// The message-14 flags of a move by the left (left and right) and by the top (top and bottom).
constexpr DWORD kMoveByLeft = kObjectInvalidateFlag | kObjectSetRectLeft | kObjectSetRectRight;
// Both edges are named in each move, as SetPosition shifts the two together to keep the size.
constexpr DWORD kMoveByTop = kObjectInvalidateFlag | kObjectSetRectTop | kObjectSetRectBottom;
// Mask for the colours the panel sets, by property.
constexpr WORD kMessageLineColour = 1;
// These are the bits the messages take. The snapshot's changed word has its own kChange... bits,
// and SetColour keeps the two sets apart.
constexpr WORD kMessageFillColour = 2;
constexpr WORD kMessageShadowColour = 0x4000;
// The item value that stands for the view in the header list. AnswerSettingsForList hands it out
// and SetObjectProperty recognises it when the user picks that item.
constexpr WORD kSettingsForView = 16;
// Room for the two names of the header list.
constexpr size_t kHeaderListRoom = 1024;

// The return value is 0 whatever happens; the outcome travels in the query's number and status.
int Answer(PropQuery* query, LONG value, WORD status = kQueryAnswered) {
  return AnswerPropertyValue(query, value, status);
}

int AnswerFlag(PropQuery* query, DWORD value, DWORD mask, DWORD bit) {
  return AnswerPropertyFlag(query, value, mask, bit);
}

// Only the high byte counts: a grid word of 0x1000 gives 16 and so inches, 0x0FFF gives 15 and so
// centimetres. Without a current view the answer is centimetres.
bool ViewMeasuresInInches() {
  const ViewRecord* view = CurrentViewRecord();
  return view && HIBYTE(view->designGridWord) >= kInchesUnitByte;
}

std::vector<ViewObjectEntry*> Selected() {
  return TrackedSelectedObjects();
}

// A group counts as several even when it is tracked as one entry. The snapshot's count catches
// more than one object under any other selection kind, so it is meaningful only after a snapshot
// was taken.
bool SeveralSelected() {
  const WORD kind = TrackedPropSelection().kind;
  return kind == kPropSelSeveral || kind == kPropSelGroup || CurrentSelectionSnapshot().count > 1;
}

void InvalidateObject(ViewObjectEntry* object) {
  SendObjectMessage(object, kObjectInvalidate, kObjectInvalidateFlag, 0);
}

template <typename Change>
void ChangeEach(Change change) {
  ChangeTrackedObjects(change);
}

void InvalidatePane() {
  if (g_host.invalidatePane) g_host.invalidatePane();
}

// A host that installs setAttributeOnSelection takes over the whole job and no message is sent
// from here. Otherwise each object gets the block with the mask, which names the members to take
// from it.
void SetOnSelection(const DrawAttributes& change, WORD mask) {
  if (g_host.setAttributeOnSelection) {
    g_host.setAttributeOnSelection(change, mask);
    return;
  }
  DrawAttributes copy = change;
  ChangeEach([&](ViewObjectEntry* object) {
    SendObjectMessage(object, kObjectAttributes, kObjectSetFlag | mask, reinterpret_cast<LPARAM>(&copy));
  });
}

// Asking the base getter for the page-set key takes a new snapshot as a side effect; the answer
// itself is dropped. The flag setters need this because they change the objects without writing
// the new bits into the snapshot.
void RetakeSnapshot() {
  PropQuery retake{kPropPageSetKey, 0, 0, nullptr};
  GetBaseObjectProperty(0, &retake);
}

// The answer of a measurement: the text of the length.
int AnswerLength(PropQuery* query, LONG length) {
  char text[64];
  FormatViewLength(length, text, sizeof text);
  return AnswerPropertyText(query, text, kQueryAnswered);
}

// Gives the first table entry that is not narrower than the width, so a width between two entries
// is shown as the next wider one. This depends on the table rising. The setter of kPropLineWidth
// takes the same index back.
LONG WidthIndexOf(WORD width) {
  for (int i = 0; i < kLineWidthEntries; ++i)
    if (static_cast<WORD>(kLineWidths[i]) >= width) return i;
  return 0;
}

bool DocumentHasMacros() {
  const ViewRecord* view = CurrentViewRecord();
  return view && view->document && view->document->macros && view->document->macros->Count() > 0;
}

// The panel works with colour map indexes, not colour values, so the answer is converted here and
// SetColour converts back. Objects that differ in the colour are answered as mixed.
int GetColour(PropQuery* query, DWORD colour, DWORD agreed) {
  if (!agreed) return AnswerPropertyMixed(query);
  return Answer(query, GetColorMapIndex(colour));
}

// Stores the colour in the snapshot and marks it as agreed, since every selected object is about
// to have it. Any property other than the line or fill colour is treated as the shadow colour; the
// one caller passes just these three.
int SetColour(PropQuery* query) {
  SelectionSnapshot& s = CurrentSelectionSnapshot();
  const COLORREF colour = GetColorMapColor(query->number);
  WORD messageFlag = kMessageLineColour;
  WORD changedBit = kChangeLineColour;
  if (query->property == kPropLineColour) {
    s.attributes.lineColour = colour;
    s.agreement.lineColour = 1;
  } else if (query->property == kPropFillColour) {
    s.attributes.fillColour = colour;
    s.agreement.fillColour = 1;
    messageFlag = kMessageFillColour;
    changedBit = kChangeFillColour;
  } else {
    s.attributes.shadowColour = colour;
    s.agreement.shadowColour = 1;
    messageFlag = kMessageShadowColour;
    changedBit = kChangeShadowColour;
  }
  s.changed |= changedBit;
  // Copied after the new colour went into the snapshot, so the block holds it. The other members
  // may be values the objects do not share, which is why the message flag names a single colour.
  DrawAttributes block = s.attributes;
  if (TrackedPropSelection().kind == kPropSelText) {
    // The edited text takes the colour into its paragraph settings.
    for (ViewObjectEntry* object : Selected())
      SendObjectMessage(object, kObjectSetParaFormat, kObjectSetFlag | messageFlag,
                        reinterpret_cast<LPARAM>(&block));
  } else {
    ChangeEach([&](ViewObjectEntry* object) {
      SendObjectMessage(object, kObjectAttributes, kObjectSetFlag | messageFlag,
                        reinterpret_cast<LPARAM>(&block));
    });
  }
  return Answer(query, query->number);
}

// The message's first parameter says whether to set or clear, the second which bit, so the
// object's other bits need not be known here. Any nonzero value of on sets the bit.
void SetFlagWordBit(WORD bit, LONG on) {
  ChangeEach([&](ViewObjectEntry* object) {
    SendObjectMessage(object, kObjectFlagWord, on ? kObjectSetFlag : kObjectClearFlag, bit);
  });
  RetakeSnapshot();
}

// The counterpart of SetFlagWordBit for the extended flags, which go by another message and need a
// 32-bit value.
void SetExtendedBit(DWORD bit, LONG on) {
  ChangeEach([&](ViewObjectEntry* object) {
    SendObjectMessage(object, kObjectFlagLong, on ? kObjectSetFlag : kObjectClearFlag,
                      static_cast<LPARAM>(bit));
  });
  RetakeSnapshot();
}

// The query's buffer is read as a zero-terminated string; a null buffer counts as empty text.
LPCSTR TextOf(const PropQuery* query) {
  return query->value ? reinterpret_cast<LPCSTR>(query->value) : "";
}

std::string Trimmed(LPCSTR text) {
  std::string s = text ? text : "";
  const size_t first = s.find_first_not_of(" \t");
  // Text of blanks alone must leave here, as the subtraction below needs a real first position.
  // For two blanks, "2 cm" and one blank, first is 2 and last is 5, so 4 characters are kept.
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

LongRect BoundsOf(ViewObjectEntry* object) {
  // Zeroed first, so an object that does not fill the rectangle yields an empty one and not stack
  // contents.
  LongRect r{};
  SendObjectMessage(object, kObjectBounds, 0, reinterpret_cast<LPARAM>(&r));
  return r;
}

// Left or top: the one object moved, keeping its size, inside its panel.
int SetPosition(PropQuery* query, bool left) {
  const std::vector<ViewObjectEntry*> objects = Selected();
  // A position makes sense for a single object only; the getters of left and top refuse a multiple
  // selection in the same way.
  if (SeveralSelected() || objects.size() != 1) return Answer(query, 0, kQueryNotApplicable);
  LONG value = 0;
  // Text that is not a length changes nothing and is still reported as answered.
  if (!ParseViewLength(TextOf(query), &value)) return Answer(query, 0);
  ViewObjectEntry* object = objects.front();
  LongRect r = BoundsOf(object);
  // Taken before an edge is changed, because the opposite edge is rebuilt from it.
  const LONG size = left ? r.right - r.left : r.bottom - r.top;
  LongRect panel{};
  const bool limited = g_host.placementPanelRect && g_host.placementPanelRect(object->placement, &panel);
  if (limited) {
    const LONG low = left ? panel.left : panel.top;
    const LONG high = (left ? panel.right : panel.bottom) - size;
    // The low limit is applied last, so it wins when the object is larger than its panel. With a
    // panel from 0 to 1000 and a size of 1200, high is -200; a value of 50 becomes -200 and then
    // 0, which keeps the left or top edge in the panel.
    if (value > high) value = high;
    if (value < low) value = low;
  }
  if (left) {
    r.left = value;
    r.right = value + size;
  } else {
    r.top = value;
    r.bottom = value + size;
  }
  // Invalidated before and after the move, so that both the place the object leaves and the one it
  // takes are redrawn.
  InvalidateObject(object);
  SendObjectMessage(object, kObjectSetRect, left ? kMoveByLeft : kMoveByTop, reinterpret_cast<LPARAM>(&r));
  InvalidateObject(object);
  InvalidatePane();
  // The value may have been limited, so the panel has to read the position again and not keep the
  // typed text.
  RequestPropPanelReload();
  return Answer(query, 0);
}

// Width or height: every object's right (bottom) from its left (top), inside its panel.
int SetSize(PropQuery* query, bool width) {
  const std::string text = Trimmed(TextOf(query));
  LONG value = 0;
  // Blank text, which the width and height getters give when sizes differ, must not be taken as a
  // size. Negative lengths are refused too, while zero is accepted.
  if (text.empty() || !ParseViewLength(text.c_str(), &value) || value < 0) return Answer(query, 0);
  ChangeEach([&](ViewObjectEntry* object) {
    LongRect r = BoundsOf(object);
    LONG end = (width ? r.left : r.top) + value;
    LongRect panel{};
    if (g_host.placementPanelRect && g_host.placementPanelRect(object->placement, &panel)) {
      const LONG limit = width ? panel.right : panel.bottom;
      // Each object is limited by its own panel, so one typed width can give different results:
      // 500 from a left of 800 ends at 1300, is cut to a panel edge of 1000 and leaves a width of
      // 200.
      if (end > limit) end = limit;
    }
    if (width) {
      // An object that starts beyond the panel's edge gets size zero here; without this test its
      // right edge would come before its left.
      r.right = end < r.left ? r.left : end;
    } else {
      r.bottom = end < r.top ? r.top : end;
    }
    SendObjectMessage(object, kObjectSetRect,
                      kObjectInvalidateFlag | (width ? kObjectSetRectRight : kObjectSetRectBottom),
                      reinterpret_cast<LPARAM>(&r));
  });
  InvalidatePane();
  RequestPropPanelReload();
  return Answer(query, 0);
}

int SetLineStyle(PropQuery* query) {
  const LONG style = query->number;
  // A style outside 0 to 7 is answered with 0 and leaves both the objects and the snapshot alone.
  if (style < 0 || style > kHighestLineStyle) return Answer(query, 0);
  // Everything but the line style stays zero, so the mask passed on must name the line style and
  // nothing else.
  DrawAttributes change{};
  change.lineStyle = static_cast<WORD>(style);
  SetOnSelection(change, kChangeLineStyle);
  SelectionSnapshot& s = CurrentSelectionSnapshot();
  s.attributes.lineStyle = change.lineStyle;
  s.agreement.lineStyle = 1;
  s.changed |= kChangeLineStyle;
  // The high word of the flags tells which borders the message concerns and the value gives their
  // new state. With 0x000F in both, all four are turned on.
  if (style >= kLowestFrame && style <= kHighestFrame)
    ChangeEach([](ViewObjectEntry* object) {
      SendObjectMessage(object, kObjectBorders, kObjectSetFlag | (static_cast<DWORD>(kAllBorders) << 16),
                        kAllBorders);
    });
  RequestPropPanelReload();
  return Answer(query, style);
}

int SetBorder(PropQuery* query) {
  // The property's distance from kPropBorderTop is the bit number, so the property two after it
  // gives 0x0004. Turning it on takes borders of 0x0003 to 0x0007; turning it off again restores
  // 0x0003.
  const auto bit = static_cast<WORD>(1u << (query->property - kPropBorderTop));
  SelectionSnapshot& s = CurrentSelectionSnapshot();
  s.borders = static_cast<WORD>(query->number ? (s.borders | bit) : (s.borders & ~bit));
  // All the objects get the same state for this border, so it now counts as agreed and the getter
  // no longer answers mixed.
  s.borderMask |= bit;
  const WORD value = query->number ? bit : WORD{0};
  ChangeEach([&](ViewObjectEntry* object) {
    SendObjectMessage(object, kObjectBorders, kObjectSetFlag | (static_cast<DWORD>(bit) << 16), value);
  });
  return Answer(query, query->number);
}

int SetMacro(PropQuery* query) {
  if (!DocumentHasMacros()) {
    // The choice cannot be kept without macros in the document, so the panel is made to read its
    // values again.
    RequestPropPanelReload();
    return Answer(query, 0);
  }
  const auto event = static_cast<WORD>(query->property - kPropFirstMacro);
  // The macro number goes in the low word and the event in the high word: macro 3 for the third
  // macro property gives 0x00020003. Number 0 is the list's empty item.
  const DWORD given = MAKELONG(static_cast<WORD>(query->number), event);
  ChangeEach([&](ViewObjectEntry* object) {
    SendObjectMessage(object, kObjectAttachedMacros, kObjectSetFlag, static_cast<LPARAM>(given));
  });
  return Answer(query, query->number);
}

// The getter of several objects: each kind counted, and the precedence of the kinds.
struct KindCounts {
  int text = 0;
  int field = 0;
  int checkBox = 0;
  int chart = 0;
  int pictureField = 0;
  int macroButton = 0;
  int illustration = 0;
  int other = 0;
};

void Count(KindCounts* counts, ViewObjectEntry* object) {
  switch (SendObjectMessage(object, kObjectGetKind, 0, 0)) {
    case kObjectKindText:
      ++counts->text;
      break;
    case kObjectKindField:
      ++counts->field;
      break;
    case kObjectKindCheckBox:
      ++counts->checkBox;
      break;
    case kObjectKindChart:
      ++counts->chart;
      break;
    case kObjectKindPictureField:
      ++counts->pictureField;
      break;
    case kObjectKindMacroButton:
      ++counts->macroButton;
      break;
    case kObjectKindIllustration:
    // Illustrations and OLE objects share one counter because ChooseForSelection gives them the
    // same pages.
    case kObjectKindOle:
      ++counts->illustration;
      break;
    default:
      ++counts->other;
  }
}

KindCounts CountSelection() {
  KindCounts counts;
  const PropPanelSelection& tracked = TrackedPropSelection();
  for (ViewObjectEntry* object : Selected()) {
    // A group is counted by its members, so a field inside it decides the pages as a field
    // selected directly would. Without the host's callback the group's entry is counted by its own
    // kind.
    if (tracked.kind == kPropSelGroup && g_host.groupMembers) {
      ViewObjectEntry* members[256] = {};
      // The host is given room for 256 members, and its result is used as the number of entries
      // filled.
      const WORD n = g_host.groupMembers(object, members, 256);
      for (WORD i = 0; i < n; ++i) Count(&counts, members[i]);
    } else {
      Count(&counts, object);
    }
  }
  return counts;
}

// The installed procedures of a kind, or the shapes' when none are.
MultipleSelectionChoice Installed(WORD kind, LONG key) {
  // Both procedures must be present: a getter without its setter would show pages whose changes go
  // nowhere. The fallback keeps the choice usable, with the shape pages, until a kind is
  // installed.
  const KindPropertyProcs* procs = SlotOf(kind);
  if (!procs || !procs->getter || !procs->setter)
    return MultipleSelectionChoice{GetBaseObjectProperty, SetObjectProperty, kObjectKindRectangle,
                                   kPageSetShape};
  return MultipleSelectionChoice{procs->getter, procs->setter, kind, key};
}

MultipleSelectionChoice ChooseForSelection() {
  const PropPanelSelection& tracked = TrackedPropSelection();
  // Button groups are settled before the members are counted, by the flag word of the first entry;
  // either of the two bits is enough.
  if (tracked.kind == kPropSelGroup) {
    const std::vector<ViewObjectEntry*> group = Selected();
    if (!group.empty() && (group.front()->flagWord & kButtonGroupBits))
      return Installed(kObjectKindButtonGroup, kPageSetButtonGroup);
  }
  // The order of the tests is the precedence, and one object is enough to win: a check box among
  // four text objects gives the check-box pages. Illustrations are the exception, as a single
  // plain shape among them leads to the shape pages.
  const KindCounts c = CountSelection();
  if (c.field) return Installed(kObjectKindField, kPageSetField);
  if (c.checkBox) return Installed(kObjectKindCheckBox, kPageSetCheckBox);
  if (c.pictureField) return Installed(kObjectKindPictureField, kPageSetPictureField);
  if (c.macroButton) return Installed(kObjectKindMacroButton, kPageSetMacroButton);
  if (c.chart)
    return MultipleSelectionChoice{GetBaseObjectProperty, SetObjectProperty, kObjectKindChart, kPageSetChart};
  if (c.text)
    return MultipleSelectionChoice{GetTextObjectProperty, TextObjectSetter, kObjectKindText, kPageSetText};
  if (c.illustration && !c.other)
    return MultipleSelectionChoice{GetOleObjectProperty, OleObjectSetter, kObjectKindOle, kPageSetOle};
  return MultipleSelectionChoice{GetBaseObjectProperty, SetObjectProperty, kObjectKindRectangle,
                                 kPageSetShape};
}

// Several objects show a width and a height only where they all have the same.
void AgreeBoundsOfSeveral() {
  // A group keeps the bounds that the snapshot holds for it.
  if (TrackedPropSelection().kind != kPropSelSeveral) return;
  bool first = true;
  LONG width = 0;
  LONG height = 0;
  bool widthsDiffer = false;
  bool heightsDiffer = false;
  for (ViewObjectEntry* object : Selected()) {
    const LongRect r = BoundsOf(object);
    if (first) {
      width = r.right - r.left;
      height = r.bottom - r.top;
      first = false;
      continue;
    }
    // Every object is compared with the first one, which is enough to find a difference: widths of
    // 100, 100 and 120 differ at the third.
    widthsDiffer = widthsDiffer || r.right - r.left != width;
    heightsDiffer = heightsDiffer || r.bottom - r.top != height;
  }
  SelectionSnapshot& s = CurrentSelectionSnapshot();
  // The width getter takes -1 in left or right as no common width and answers empty text; top and
  // bottom do the same for the height. Overwriting the real edges costs nothing, as left and top
  // are not answered for several objects.
  if (widthsDiffer) s.bounds.left = s.bounds.right = -1;
  if (heightsDiffer) s.bounds.top = s.bounds.bottom = -1;
}

int AnswerWithKey(PropQuery* query, LONG key) {
  if (query->property != kPropPageSetKey) return GetBaseObjectProperty(0, query);
  // Run for the snapshot it takes; the shape key it answers is then replaced by the kind's own.
  GetBaseObjectProperty(0, query);
  return Answer(query, key);
}

}  // namespace

void SetObjectPropertyHost(const ObjectPropertyHost* host) {
  // The structure is copied, so the caller's need not outlive the call, but the functions it
  // points to must. Null removes all the callbacks.
  g_host = host ? *host : ObjectPropertyHost{};
}

const ObjectPropertyHost& GetObjectPropertyHost() {
  return g_host;
}

void RequestPropPanelReload() {
  g_reloadRequested = TRUE;
}

// Reading the request also clears it, so a second call gives FALSE until something asks for a
// reload again.
BOOL TakePropPanelReloadRequest() {
  const BOOL requested = g_reloadRequested;
  g_reloadRequested = FALSE;
  return requested;
}

void SetKindPropertyProcs(WORD kind, const KindPropertyProcs* procs) {
  // Null empties the slot, after which Installed falls back to the shapes. A choice already made
  // keeps the procedures it copied until the page-set key is next asked for.
  if (KindPropertyProcs* slot = SlotOf(kind)) *slot = procs ? *procs : KindPropertyProcs{};
}

const MultipleSelectionChoice& GetMultipleSelectionChoice() {
  // A reference to the live choice, whose contents change with the next page-set key query.
  return g_choice;
}

int AnswerPropertyText(PropQuery* query, LPCSTR text, WORD status) {
  // The reported length is one more than the text with its terminator: for "Arial" needed is 7, 6
  // bytes are copied including the terminator, and the length is 7. Null text is handled as empty.
  const DWORD needed = static_cast<DWORD>(std::strlen(text ? text : "")) + 2;
  query->number = 0;
  // When the buffer check fails nothing is copied, and the number is already 0.
  if (!CheckQueryTextBuffer(needed, query)) return 0;
  std::memcpy(query->value, text ? text : "", needed - 1);
  query->length = static_cast<WORD>(needed);
  query->status = status;
  return 0;
}

int AnswerPropertyValue(PropQuery* query, LONG value, WORD status) {
  query->number = value;
  query->status = status;
  return 0;
}

int AnswerPropertyFlag(PropQuery* query, DWORD value, DWORD mask, DWORD bit) {
  // A bit missing from the mask means that the objects differ in it, so its value says nothing and
  // the answer is mixed, not off.
  if (!(mask & bit)) return AnswerPropertyMixed(query);
  return AnswerPropertyValue(query, (value & bit) ? 1 : 0, kQueryAnswered);
}

int AnswerPropertyMixed(PropQuery* query) {
  // The -1 sets a mixed answer apart from the 0 and 1 of a flag and from a list index.
  query->number = -1;
  query->length = 0;
  query->status = kQueryMixed;
  return 0;
}

void FormatViewLength(LONG length, LPSTR text, int size) {
  // Lengths are kept in sixteenths of a twip, with 1440 twips to the inch: 23040 becomes 1440
  // twips and then 1000 thousandths, one inch. The thousandths must fit a SHORT, which allows
  // about 32.7 inches.
  const LONG twips = MulDivRound(length, 1, 16);
  const auto thousandths = static_cast<SHORT>(MulDivRound(twips, 1000, 1440));
  FormatMeasure(kUnitInch1000, thousandths, ViewMeasuresInInches() ? kUnitInch100 : kUnitCm100, text, size);
}

// The inverse of FormatViewLength: half an inch is 500 thousandths, 720 twips and a length of
// 11520. Results are multiples of 16, so a length that was shown and parsed again may differ
// slightly. On failure the length is left untouched.
BOOL ParseViewLength(LPCSTR text, LONG* length) {
  Measure measure = 0;
  if (!ParseMeasure(text, &measure)) return FALSE;
  const Measure thousandths = ConvertMeasure(MeasureUnit(measure), MeasureValue(measure), kUnitInch1000);
  *length = MulDivRound(MeasureValue(thousandths), 1440, 1000) * 16;
  return TRUE;
}

int AnswerPropertyNotApplicable(PropQuery* query) {
  // The page-set key must get a real answer even here, since it decides which pages are shown; it
  // names the set without a panel.
  query->number = query->property == kPropPageSetKey ? kPageSetNoPanel : 0;
  query->status = query->property == kPropPageSetKey ? kQueryAnswered : kQueryNotApplicable;
  return 0;
}

// The selection the header leaves for the view, kept so that the view's header can offer it again
// under the name its own header gave it.
void RememberHeaderChoice() {
  PropPanelData* data = GetPropPanelData();
  if (!data) return;
  const PropPanelSelection& selection = TrackedPropSelection();
  std::vector<BYTE> names(kHeaderListRoom, 0);
  // The object's own header list is requested into a scratch buffer, and the caption is taken only
  // if that request was answered.
  PropQuery list{kPropSettingsFor, static_cast<WORD>(names.size()), kQueryAsksList, names.data(), 0};
  AnswerCaptionListRequest(&list);
  data->headerKind = selection.kind;
  data->headerIndex = selection.index;
  // A longer name is cut to the field's size and still terminated.
  lstrcpyn(data->headerName, list.status == kQueryAnswered ? GetPanelCaption() : "", sizeof data->headerName);
}

void ForgetHeaderChoice() {
  PropPanelData* data = GetPropPanelData();
  if (!data) return;
  // Kind 0 with an empty name is the state in which nothing is kept.
  data->headerKind = 0;
  data->headerIndex = 0;
  data->headerName[0] = '\0';
}

int GetBaseObjectProperty(WORD, PropQuery* query) {
  // A reference, so the cases see whatever snapshot is current. Apart from the page-set key, the
  // cases do not take a new one, so the key has to be asked for first after the selection changes.
  SelectionSnapshot& s = CurrentSelectionSnapshot();
  const WORD id = query->property;
  switch (id) {
    case kPropPageSetKey:
      TakeSelectionSnapshot();
      return Answer(query, kPageSetShape);
    case kPropSettingsFor:
      // An object's header is being shown again, so the choice kept for the view's header is out
      // of date.
      ForgetHeaderChoice();
      return Answer(query, kPropSelObject);
    case kPropUnitName: {
      char text[64] = "";
      LoadStringChecked(ViewMeasuresInInches() ? IDS_GRID_INCHES : IDS_GRID_CENTIMETERS, text, sizeof text);
      return AnswerPropertyText(query, text, kQueryAnswered);
    }
    case kPropLineStyle:
      if (!s.agreement.lineStyle) return AnswerPropertyMixed(query);
      // A stored style outside 1 to 7 has no preset and is shown as 0: a stored 9 answers 0.
      return Answer(query, s.attributes.lineStyle >= 1 && s.attributes.lineStyle <= kHighestLineStyle
                               ? s.attributes.lineStyle
                               : 0);
    case kPropShowInPreview:
      // Showing in preview has a meaning only for non-printing objects, so all of them must agree
      // on that bit and have it on.
      if (!(s.objectFlagMask & kObjectNonPrintingBit) || !(s.objectFlags & kObjectNonPrintingBit))
        return Answer(query, 0, kQueryNotApplicable);
      return AnswerFlag(query, s.extendedFlags, s.extendedMask, kObjectShowInPreviewBit);
    case kPropSlideUp:
      return AnswerFlag(query, s.objectFlags, s.objectFlagMask, kObjectSlidesUpBit);
    case kPropSlideLeft:
      return AnswerFlag(query, s.objectFlags, s.objectFlagMask, kObjectSlidesLeftBit);
    case kPropReduce:
      return AnswerFlag(query, s.objectFlags, s.objectFlagMask, kReduceBit);
    case kPropExpand:
      return AnswerFlag(query, s.extendedFlags, s.extendedMask, kExpandBit);
    case kPropNonPrinting:
      return AnswerFlag(query, s.objectFlags, s.objectFlagMask, kObjectNonPrintingBit);
    case kPropNamedStyle:
      // For several objects -1 means that their styles differ; for a single one it is passed on as
      // it stands.
      if (s.namedStyle == -1 && s.count > 1) return AnswerPropertyMixed(query);
      return Answer(query, s.namedStyle);
    case kPropLineWidth:
      if (!s.agreement.lineWidth) return AnswerPropertyMixed(query);
      return Answer(query, WidthIndexOf(s.attributes.lineWidth));
    case kPropLineColour:
      return GetColour(query, s.attributes.lineColour, s.agreement.lineColour);
    case kPropFillColour:
      return GetColour(query, s.attributes.fillColour, s.agreement.fillColour);
    case kPropShadowColour:
      return GetColour(query, s.attributes.shadowColour, s.agreement.shadowColour);
    case kPropLeft:
    case kPropTop:
      if (SeveralSelected()) return AnswerPropertyText(query, "", kQueryNotApplicable);
      return AnswerLength(query, id == kPropLeft ? s.bounds.left : s.bounds.top);
    case kPropWidth:
      // The -1 is the mark AgreeBoundsOfSeveral leaves where the widths differ.
      if (s.bounds.left == -1 || s.bounds.right == -1) return AnswerPropertyText(query, "", kQueryAnswered);
      return AnswerLength(query, s.bounds.right - s.bounds.left);
    case kPropHeight:
      if (s.bounds.top == -1 || s.bounds.bottom == -1) return AnswerPropertyText(query, "", kQueryAnswered);
      return AnswerLength(query, s.bounds.bottom - s.bounds.top);
    case kPropObjectText: {
      const std::vector<ViewObjectEntry*> objects = Selected();
      if (SeveralSelected() || objects.size() != 1) return AnswerPropertyText(query, "", kQueryNotApplicable);
      char text[256] = "";
      SendObjectMessage(objects.front(), kObjectLabelText, kObjectQueryFlag, reinterpret_cast<LPARAM>(text));
      return AnswerPropertyText(query, text, kQueryAnswered);
    }
    default:
      break;
  }
  if (id >= kPropFirstMacro && id <= kPropLastMacro) {
    const std::vector<ViewObjectEntry*> objects = Selected();
    if (!DocumentHasMacros() || objects.empty()) return Answer(query, 0, kQueryNotApplicable);
    // The macro of the first object is shown even for several, with no test for agreement, while
    // SetMacro writes to every one.
    return Answer(query, static_cast<LONG>(SendObjectMessage(objects.front(), kObjectAttachedMacros,
                                                             kObjectQueryFlag, id - kPropFirstMacro)));
  }
  if (id >= kPropBorderTop && id <= kPropBorderRight)
    return AnswerFlag(query, s.borders, s.borderMask, 1u << (id - kPropBorderTop));
  return Answer(query, 0);
}

int SetObjectProperty(WORD, PropQuery* query) {
  const WORD id = query->property;
  switch (id) {
    case kPropLineStyle:
      return SetLineStyle(query);
    case kPropShowInPreview: {
      const SelectionSnapshot& s = CurrentSelectionSnapshot();
      // The getter's condition repeated, so the bit cannot be set while the panel shows it as not
      // applicable.
      if (!(s.objectFlagMask & kObjectNonPrintingBit) || !(s.objectFlags & kObjectNonPrintingBit))
        return Answer(query, 0, kQueryNotApplicable);
      SetExtendedBit(kObjectShowInPreviewBit, query->number);
      return Answer(query, query->number);
    }
    case kPropSlideUp:
      SetFlagWordBit(kObjectSlidesUpBit, query->number);
      return Answer(query, query->number);
    case kPropSlideLeft:
      SetFlagWordBit(kObjectSlidesLeftBit, query->number);
      return Answer(query, query->number);
    case kPropReduce:
      SetFlagWordBit(kReduceBit, query->number);
      return Answer(query, query->number);
    case kPropNonPrinting:
      SetFlagWordBit(kObjectNonPrintingBit, query->number);
      return Answer(query, query->number);
    case kPropExpand:
      SetExtendedBit(kExpandBit, query->number);
      return Answer(query, query->number);
    case kPropDefineMacro:
      if (g_host.openMacros) g_host.openMacros();
      return Answer(query, 0);
    case kPropNamedStyle:
      // The new style can change many attributes at once and none of them is written to the
      // snapshot here, hence the reload.
      ChangeEach([&](ViewObjectEntry* object) {
        SendObjectMessage(object, kObjectNamedStyle, kObjectSetFlag, query->number);
      });
      InvalidatePane();
      RequestPropPanelReload();
      return Answer(query, query->number);
    case kPropLineWidth: {
      // The number indexes the width table on the next lines, so it must be checked first; a mixed
      // answer of -1 coming back is refused here as well.
      if (query->number < 0 || query->number >= kLineWidthEntries) return Answer(query, 0);
      DrawAttributes change{};
      change.lineWidth = static_cast<WORD>(kLineWidths[query->number]);
      SetOnSelection(change, kChangeLineWidth);
      SelectionSnapshot& s = CurrentSelectionSnapshot();
      s.attributes.lineWidth = change.lineWidth;
      s.agreement.lineWidth = 1;
      s.changed |= kChangeLineWidth;
      RequestPropPanelReload();
      return Answer(query, query->number);
    }
    case kPropLineColour:
    case kPropFillColour:
    case kPropShadowColour:
      return SetColour(query);
    case kPropLeft:
    case kPropTop:
      return SetPosition(query, id == kPropLeft);
    case kPropWidth:
    case kPropHeight:
      return SetSize(query, id == kPropWidth);
    case kPropObjectText: {
      const std::vector<ViewObjectEntry*> objects = Selected();
      if (SeveralSelected() || objects.size() != 1) return Answer(query, 0, kQueryNotApplicable);
      SendObjectMessage(objects.front(), kObjectLabelText, kObjectSetFlag,
                        reinterpret_cast<LPARAM>(TextOf(query)));
      return Answer(query, 0);
    }
    case kPropSettingsFor:
      if (query->number == kSettingsForView) {
        // Must come before the deselection, because it reads the tracked selection and its
        // caption.
        RememberHeaderChoice();
        if (g_host.deselectAll) g_host.deselectAll();
        RequestPropPanelReload();
      }
      return Answer(query, query->number);
    default:
      break;
  }
  if (id >= kPropFirstMacro && id <= kPropLastMacro) return SetMacro(query);
  if (id >= kPropBorderTop && id <= kPropBorderRight) return SetBorder(query);
  return Answer(query, 0);
}

int GetMultipleSelectionProperty(WORD, PropQuery* query) {
  if (query->property == kPropPageSetKey) {
    // Emptied first, so that a getter which fills just part of the snapshot leaves nothing from
    // the previous selection.
    CurrentSelectionSnapshot() = SelectionSnapshot{};
    g_choice = ChooseForSelection();
    PropQuery key{kPropPageSetKey, 0, 0, nullptr};
    // The chosen getter is asked for its key so that it can take its snapshot.
    // AgreeBoundsOfSeveral has to follow, since a snapshot taken later would write over its marks.
    g_choice.getter(0, &key);
    AgreeBoundsOfSeveral();
    return Answer(query, g_choice.key);
  }
  if (!g_choice.getter) return Answer(query, 0, kQueryNotApplicable);
  g_choice.getter(0, query);
  // The getter answers for a single object, so its number is replaced by the tracked kind, which
  // is also the value AnswerMultipleSelectionList gives the first header item.
  if (query->property == kPropSettingsFor) return Answer(query, TrackedPropSelection().kind);
  return 0;
}

int SetMultipleSelectionProperty(WORD, PropQuery* query) {
  // No choice exists until the page-set key has been asked for, so a set before that is refused.
  if (!g_choice.setter) return Answer(query, 0, kQueryNotApplicable);
  return g_choice.setter(0, query);
}

int GetEllipseProperty(WORD, PropQuery* query) {
  // Ellipses and rounded rectangles use the rectangle's pages; the line, illustration and OLE
  // getters below differ from the base getter in their key alone.
  return AnswerWithKey(query, kPageSetShape);
}
int GetRoundRectProperty(WORD, PropQuery* query) {
  return AnswerWithKey(query, kPageSetShape);
}
int GetLineProperty(WORD, PropQuery* query) {
  return AnswerWithKey(query, kPageSetLine);
}
int GetIllustrationProperty(WORD, PropQuery* query) {
  return AnswerWithKey(query, kPageSetIllustration);
}
int GetOleObjectProperty(WORD, PropQuery* query) {
  return AnswerWithKey(query, kPageSetOle);
}
int EllipseSetter(WORD spare, PropQuery* query) {
  // This setter and the four below add nothing of their own, so a change in SetObjectProperty
  // reaches all these kinds.
  return SetObjectProperty(spare, query);
}
int RoundRectSetter(WORD spare, PropQuery* query) {
  return SetObjectProperty(spare, query);
}
int LineSetter(WORD spare, PropQuery* query) {
  return SetObjectProperty(spare, query);
}
int SetIllustrationProperty(WORD spare, PropQuery* query) {
  return SetObjectProperty(spare, query);
}
int OleObjectSetter(WORD spare, PropQuery* query) {
  return SetObjectProperty(spare, query);
}

void SetPropPanelHiddenLists(PropPanelHiddenList lists) {
  g_hiddenLists = lists;
}

HWND PropPanelHiddenListOf(WORD controlId) {
  return g_hiddenLists ? g_hiddenLists(controlId) : nullptr;
}

namespace {

int AnswerEmpty(PropQuery* query) {
  return AnswerPanelListFromStrings(query, 0, nullptr);
}

// The document's macro names in the hidden combo, each with its number (1-based) as item data,
// after an empty item of number 0 when there is any.
int AnswerMacroNames(PropQuery* query) {
  HWND combo = PropPanelHiddenListOf(kHiddenMacroCombo);
  const ViewRecord* view = CurrentViewRecord();
  if (!combo || !view || !view->document) return AnswerEmpty(query);
  // Rebuilt at each request, so the list follows macros that were added, renamed or removed.
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  const RMacroArray* macros = view->document->macros;
  for (WORD i = 0; macros && i < macros->Count(); ++i) {
    LPCSTR name = MacroName(macros->At(i));
    // Unnamed macros are left out but keep their number: if the second of three has no name, the
    // items carry 1 and 3.
    if (!name || !*name) continue;
    const LRESULT at = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // The position comes from the combo's answer and not from i, because skipped macros, or
    // sorting if the combo has it, put the name elsewhere. A negative answer means that it was not
    // added.
    if (at >= 0) SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), i + 1);
  }
  if (SendMessage(combo, CB_GETCOUNT, 0, 0) > 0) {
    // Inserted after all the names, at position 0, because CB_INSERTSTRING does not sort and the
    // item therefore stays at the top.
    SendMessage(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(""));
    SendMessage(combo, CB_SETITEMDATA, 0, 0);
  }
  return AnswerPanelListFromControl(query, combo, TRUE);
}

}  // namespace

int AnswerSettingsForList(PropQuery* query, UINT firstString, WORD firstValue, BOOL withView) {
  const ViewRecord* view = CurrentViewRecord();
  const UINT ids[2] = {firstString, view ? GetViewKindCaptionId(ViewKindOf(view->kindFlags)) : 0};
  const WORD values[2] = {firstValue, kSettingsForView};
  const LONG_PTR args[2] = {0, view ? reinterpret_cast<LONG_PTR>(view->name) : 0};
  // The view's entry is the second one, so leaving it out is a matter of passing a count of 1. Its
  // name is passed as the argument for its caption string.
  return AnswerPanelListFromStringIds(query, withView && view ? 2 : 1, ids, values, args);
}

int AnswerBaseObjectList(WORD, PropQuery* query) {
  const WORD id = query->property;
  if (id >= kPropFirstMacro && id <= kPropLastMacro) return AnswerMacroNames(query);
  if (id >= kPropViewNamedStyles && id <= kPropLastNamedStyle) {
    HWND styles = PropPanelHiddenListOf(kHiddenStyleList);
    if (!styles) return AnswerEmpty(query);
    // The style list is passed on as the hidden control holds it; filling it is not done here.
    return AnswerPanelListFromControl(query, styles, TRUE);
  }
  if (id == kPropSettingsFor) return AnswerSettingsForList(query, IDS_OBJECT_RECTANGLE, kPropSelObject, TRUE);
  return AnswerEmpty(query);
}

int AnswerMultipleSelectionList(WORD, PropQuery* query) {
  const WORD kind = TrackedPropSelection().kind;
  // The header is handled before the text branch below, so a selection with the text pages is
  // still named as a group or as several objects.
  if (query->property == kPropSettingsFor)
    return AnswerSettingsForList(query, kind == kPropSelGroup ? IDS_OBJECT_GROUP : IDS_OBJECT_SEVERAL, kind,
                                 TRUE);
  // Only the text choice has a list routine of its own here; the installed kinds get the base
  // lists.
  if (g_choice.listKind == kObjectKindText) return AnswerTextPropertyList(0, query);
  return AnswerBaseObjectList(0, query);
}
