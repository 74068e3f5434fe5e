#include "winmgr/views/labelobjects.h"

#include <cstring>

#include "datamgr/documents/attributechange.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "gdi.h"
#include "winmgr/objects/dataobject.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/selectiontracking.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/labellayoutpage.h"
#include "winmgr/views/labelsheets.h"
#include "winmgr/views/newviews.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/printersetup.h"
#include "winmgr/views/viewrecords.h"

namespace {

// View units per unit of the text reference DC.
constexpr LONG kViewPerReference = 16;
// The outline starts this far inside the label's left edge: an eighth of an inch.
constexpr LONG kLabelInset = 2880;
// Label texts are two points smaller than the view's (twips).
constexpr DWORD kLabelFontReduction = 40;
// A memo field is made this many characters wide.
constexpr WORD kLabelMemoCharacters = 20;
// The outline's flag bit that makes it follow the label's size.
constexpr WORD kOutlineTakesLabelSize = 0x0001;
// A literal takes no line, fill or shadow and the solid line style; the text colour goes with them.
constexpr WORD kLiteralAttributeChange =
    kChangeLineColour | kChangeFillColour | kChangeTextColour | kChangeShadowColour | kChangeLineStyle;
// The items of the two literal tables are this long.
constexpr DWORD kLiteralSize = 16;

// A literal of the 16-byte tables, held to its entry whether or not it is ended there.
std::string LiteralOf(const BYTE* entry) {
  if (!entry) return "";
  const auto* text = reinterpret_cast<const char*>(entry);
  return std::string(text, strnlen(text, kLiteralSize));
}

DrawAttributes LabelAttributes(const ViewRecord& view) {
  DrawAttributes a = view.defaults;
  a.font.size = a.font.size > kLabelFontReduction ? a.font.size - kLabelFontReduction : a.font.size;
  return a;
}

// A field object over the rectangle, not yet in the view: false when the field cannot be made.
bool MakeLabelField(ViewRecord* view, DWORD field, const FieldInfo& info, const DrawAttributes& attributes,
                    const ObjectPlacement& placement, LongRect* rect, ViewObjectEntry* record) {
  InitViewObject(record);
  record->placement = placement;
  record->kind = kObjectKindField;
  SelectObjectPanelOrigin(&placement);
  SetObjectHandler(kObjectKindField, record);
  record->attributes = attributes;
  // An address label shows the values alone: the view's borders, never the fields' names.
  const auto flagWord = static_cast<WORD>(DefaultFieldFlagWord(view) & ~kDataLabelShown);
  FieldObjectCreation creation{field, 0, rect, flagWord, attributes, kNoNamedStyle, nullptr};
  const WORD characters = info.type == kMemoFieldType ? kLabelMemoCharacters : info.width;
  return SendObjectMessage(record, kObjectCreate, characters, reinterpret_cast<LPARAM>(&creation)) != 0;
}

// A placed field that gets an object: one whose field exists and is no picture.
bool Placeable(DWORD field, FieldInfo* info) {
  *info = FieldInfo{};
  return GetFieldInfo(field, info) != 0 && info->type != kPictureFieldType;
}

// The height of a line of label fields: that of the last field made on trial.
LONG LineHeight(ViewRecord* view, const LabelViewSpec& spec, const LongRect& label,
                const DrawAttributes& attributes, const ObjectPlacement& placement) {
  PlacedFieldWalk walk(spec.address);
  walk.RewindPlacedFields();
  LONG height = 0;
  for (WORD i = 0; i < spec.placedCount; ++i) {
    int slot = 0;
    const DWORD field = walk.NextPlacedField(&slot);
    FieldInfo info{};
    if (!Placeable(field, &info)) continue;
    LongRect trial = label;
    ViewObjectEntry record{};
    if (!MakeLabelField(view, field, info, attributes, placement, &trial, &record)) continue;
    height = trial.bottom - trial.top;
    SendObjectMessage(&record, kObjectDestroy, 0, 0);
  }
  return height;
}

// The placed slots of the slot's line from it on, it included, up to a slot of another line or the
// walk's return to it; the walk given stands just past the slot and is left there.
int CountLineSlots(const PlacedFieldWalk& after, int slot, int line, int limit) {
  PlacedFieldWalk probe = after;
  int count = 1;
  for (int i = 0; i < limit; ++i) {
    int next = 0;
    if (!probe.NextPlacedField(&next) || next == slot || probe.GetSlotLine(next) != line) break;
    ++count;
  }
  return count;
}

void SetPrintLayoutFlags(ViewObjectEntry* object) {
  SendObjectMessage(object, kObjectSlidesLeft, kObjectSetFlag, 1);
  SendObjectMessage(object, kObjectSlidesUp, kObjectSetFlag, 1);
}

void MakeOutline(ViewObjectEntry* object, void*) {
  SendObjectMessage(object, kObjectNonPrinting, kObjectSetFlag, 1);
  SendObjectMessage(object, kObjectFlagWord, kObjectSetFlag, kOutlineTakesLabelSize);
}

void TopLeftOnGrid(LongRect* rect) {
  POINT corner{rect->left, rect->top};
  SnapToGrid(nullptr, &corner);
  rect->left = corner.x;
  rect->top = corner.y;
}

// What the walk over the placed fields keeps from one field to the next.
struct LabelLines {
  LongRect label;
  LongRect start;
  LongRect running;
  int lastLine = 0;
  int toPlace = 0;
};

// Places one field (or nothing when it lies past the label's right edge) on the running rectangle;
// answers the objects added.
WORD PlaceLabelField(ViewRecord* view, const PlacedFieldWalk& walk, DWORD field, const FieldInfo& info,
                     int slot, const DrawAttributes& attributes, const ObjectPlacement& placement,
                     LabelLines* lines) {
  LongRect& r = lines->running;
  const LongRect& l = lines->label;
  WORD added = 0;
  if (r.left >= l.right) return 0;
  if (const std::string before = walk.GetSlotPrefix(slot); !before.empty()) {
    MakeLabelLiteral(before.c_str(), attributes, &r, placement);
    ++added;
    r.left = r.right;
    r.right = l.right;
  }
  TopLeftOnGrid(&r);
  ViewObjectEntry record{};
  if (!MakeLabelField(view, field, info, attributes, placement, &r, &record)) return added;
  // An even share of what is left of the line for each field still to come on it; with none to
  // count the field keeps what it took.
  if (lines->toPlace > 0) {
    const LONG share = r.left + (l.right - r.left) / lines->toPlace;
    if (share < r.right) {
      r.right = share;
      SendObjectMessage(&record, kObjectSetRect, 0, reinterpret_cast<LPARAM>(&r));
    }
  }
  SetPrintLayoutFlags(&record);
  const WORD index = LOWORD(AddViewObject(record, 0, placement));
  if (!index) {
    SendObjectMessage(&record, kObjectDestroy, 0, 0);
    return added;
  }
  ++added;
  if (ViewObjectEntry* made = ObjectPageEntry(CurrentObjectPage(), index))
    SendObjectMessage(made, kObjectInvalidate, kObjectInvalidateFlag, 0);
  if (const std::string after = walk.GetSlotSuffix(slot); !after.empty()) {
    r.left = r.right;
    r.right = l.right;
    MakeLabelLiteral(after.c_str(), attributes, &r, placement);
    ++added;
  }
  return added;
}

}  // namespace

DWORD PlacedFieldWalk::NextPlacedField(int* slot) {
  const int count = m_reader ? m_reader->ItemCount() : 0;
  for (int i = 0; i < count; ++i) {
    const int at = (m_next + i) % count;
    const DWORD field = m_reader->GetItemField(at);
    if (!field) continue;
    m_next = (at + 1) % count;
    if (slot) *slot = at;
    return field;
  }
  return 0;
}

int PlacedFieldWalk::CountAddressLines() const {
  return m_reader ? m_reader->SecondHeadWord() : 0;
}

int PlacedFieldWalk::GetSlotLine(int slot) const {
  return m_reader ? m_reader->ItemWord(slot) : 0;
}

std::string PlacedFieldWalk::GetSlotPrefix(int slot) const {
  return m_reader ? LiteralOf(m_reader->FirstColourRecord(slot)) : std::string();
}

std::string PlacedFieldWalk::GetSlotSuffix(int slot) const {
  return m_reader ? LiteralOf(m_reader->SecondColourRecord(slot)) : std::string();
}

LONG MakeLabelLiteral(LPCSTR text, const DrawAttributes& font, LongRect* rect,
                      const ObjectPlacement& placement) {
  TopLeftOnGrid(rect);
  SelectDrawAttributes(font, 0, kSelectFont);
  HDC reference = TextReferenceDC ? TextReferenceDC : DrawingDC;
  SIZE extent{};
  if (reference) GetTextExtentPoint(reference, text, static_cast<int>(std::strlen(text)), &extent);
  const LONG height = extent.cy > 0 ? extent.cy : SelectedReferenceMetrics().tmHeight;
  rect->right = rect->left + kViewPerReference * extent.cx;
  TextObjectCreation creation{
      LongRect{rect->left, rect->top, rect->right, rect->top + kViewPerReference * height}, text};
  struct Literal {
    DrawAttributes attributes;
  } literal{font};
  BuildViewObjectWith(
      kObjectKindText, placement, kTextCreateWithText, reinterpret_cast<LPARAM>(&creation),
      [](ViewObjectEntry* object, void* context) {
        SetPrintLayoutFlags(object);
        DrawAttributes change = static_cast<Literal*>(context)->attributes;
        change.lineColour = kNoColour;
        change.fillColour = kNoColour;
        change.shadowColour = kNoColour;
        change.lineStyle = 0;
        SendObjectMessage(object, kObjectAttributes, kObjectSetFlag | kLiteralAttributeChange | (1UL << 16),
                          reinterpret_cast<LPARAM>(&change));
      },
      &literal);
  rect->right = creation.rect.right;
  return rect->right;
}

WORD BuildLabelObjects(const LabelViewSpec& spec) {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->mainLayout) return 0;
  LabelLines lines{};
  ApplyLabelSheet(view, spec.measures, &lines.label);
  const ObjectPlacement placement{kPlacementRepeatedBody, 0, view->mainLayout};
  LongRect outline = lines.label;
  WORD added = BuildViewObject(kObjectKindRoundRect, placement, reinterpret_cast<LPARAM>(&outline),
                               &MakeOutline, nullptr)
                   ? 1
                   : 0;
  if (spec.placedCount && spec.address) {
    const DrawAttributes attributes = LabelAttributes(*view);
    const LongRect& l = lines.label;
    const LONG height = LineHeight(view, spec, l, attributes, placement);
    PlacedFieldWalk walk(spec.address);
    lines.start = l;
    const LONG spare = (l.bottom - l.top) - walk.CountAddressLines() * height;
    if (spare != 0) lines.start.top += spare / 2;
    lines.start.left += kLabelInset;
    walk.RewindPlacedFields();
    lines.running = lines.start;
    LongRect& r = lines.running;
    for (WORD i = 0; i < spec.placedCount; ++i) {
      int slot = 0;
      const DWORD field = walk.NextPlacedField(&slot);
      FieldInfo info{};
      if (!Placeable(field, &info)) continue;
      const int line = walk.GetSlotLine(slot);
      if (line > lines.lastLine) {
        lines.toPlace += CountLineSlots(walk, slot, line, spec.address->ItemCount());
        if (r.bottom != lines.start.bottom) r.top = r.bottom;
        r.bottom = lines.start.bottom;
        r.left = lines.start.left;
        r.right = l.right;
      } else {
        SelectDrawAttributes(attributes, 0, kSelectFont);
        r.left = r.right + kViewPerReference * SelectedReferenceMetrics().tmAveCharWidth;
        r.right = l.right;
      }
      lines.lastLine = line;
      added = static_cast<WORD>(
          added + PlaceLabelField(view, walk, field, info, slot, attributes, placement, &lines));
      --lines.toPlace;
    }
  }
  RebuildPanelTable(CurrentViewHandle);
  return added;
}

BOOL ApplyLabelLayout(const LabelViewSpec& spec) {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->mainLayout) return FALSE;
  view->mainLayout->tableId = spec.mainTable;
  view->mainLayout->lineCount = LOBYTE(spec.layoutWord);
  view->mainLayout->layoutFlags = HIBYTE(spec.layoutWord);
  SetViewColumns(view, spec.columns);
  view->kindFlags = spec.kindFlags;
  if (spec.measures.feedFlag == 1) view->kindFlags |= kViewContinuousLabels;
  BuildLabelObjects(spec);
  const int counter = ViewKindCounter(kViewMailingLabels);
  if (DocumentData* d = view->document; d && counter >= 0) ++d->viewNameCounters[counter];
  ApplyDefaultPanelLabels(view);
  return TRUE;
}
