#include "winmgr/views/textpartplacing.h"

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/styles/stylevalues.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/selectiontracking.h"
#include "winmgr/objects/textediting.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designpress.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/panels.h"

namespace {

bool IsPageArea(WORD kind) {
  return kind >= kPlacementPageHeader && kind <= kPlacementTitleFooter;
}

bool IsHeaderArea(WORD kind) {
  return kind == kPlacementPageHeader || kind == kPlacementTitleHeader;
}

// A header reaches down to the part's bottom, a footer up to its top.
void GrowPageAreaToHold(ViewRecord* view, WORD kind, const LongRect& part) {
  LongRect area = view->pageAreas[kind - 1];
  if (IsHeaderArea(kind)) {
    if (area.bottom < part.bottom) area.bottom = part.bottom;
  } else if (area.top > part.top) {
    area.top = part.top;
  }
  SetPlacementPanelRect(PanelPlacement{kind, nullptr}, &area);
}

void ApplyPartStyle(ViewObjectEntry* object, void* context) {
  const LONG style = *static_cast<const LONG*>(context);
  if (style != kNoNamedStyle) SendObjectMessage(object, kObjectNamedStyle, kObjectSetFlag, style);
}

// The tag or text typed into the new object the way the user types it in design: the object
// selected alone, opened with the text tool, the content put at the caret, the tags given their
// format, the edit ended and the pointer tool back. The object's index, 0 when the edit emptied it.
WORD TypeIntoTextObject(WORD index, const TextPartPlacement& part) {
  ToggleObjectSelection(index, 0);
  RebuildPanelTable(CurrentViewHandle);
  SelectDesignTool(IDM_TOOL_TEXT, FALSE);
  if (BeginObjectEdit(index)) {
    ViewObjectTable* page = CurrentObjectPage();
    ViewObjectEntry* object = ObjectPageEntry(page, index);
    if (part.tag != 0) SendObjectMessage(object, kObjectInsertValue, part.tag, 0);
    if (part.typed != nullptr)
      SendObjectMessage(object, kObjectInsertText, 0, reinterpret_cast<LPARAM>(part.typed));
    if (part.tag != 0) FormatEditedTextTags(object, part.format);
  }
  DeactivateCurrentObject();
  SelectDesignTool(IDM_TOOL_ARROW, TRUE);
  const ViewObjectEntry* placed = ObjectPageEntry(CurrentObjectPage(), index);
  return placed != nullptr && placed->handler != nullptr ? index : 0;
}

// A text block's font: twice its size, bold, justified.
void MakeTextBlockFont(WORD index) {
  ViewObjectEntry* object = ObjectPageEntry(CurrentObjectPage(), index);
  if (!object) return;
  SelectObjectPanelOrigin(&object->placement);
  FontSpec font{};
  if (!SendObjectMessage(object, kObjectFonts, kObjectQueryFlag, reinterpret_cast<LPARAM>(&font))) return;
  font.size *= 2;
  font.flags = static_cast<WORD>((font.flags & ~kStyleWordAlignBits) | kStyleWordCentre);
  font.flags = static_cast<WORD>((font.flags & ~kStyleWordWeightBits) | kStyleWordBoldWeight);
  SendObjectMessage(object, kObjectFonts, kObjectSetFlag, reinterpret_cast<LPARAM>(&font));
}

}  // namespace

LongRect HeldInPanel(const LongRect& rect, const ObjectPlacement& placement) {
  const LongRect panel = GetPlacementPanelRect(PanelPlacement{placement.kind, placement.layout});
  POINT topLeft{rect.left, rect.top};
  POINT bottomRight{rect.right, rect.bottom};
  ClampPointToRect(panel, &topLeft);
  ClampPointToRect(panel, &bottomRight);
  SnapToGrid(nullptr, &topLeft);
  return LongRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

WORD PlaceShapePart(WORD objectKind, const LONG rect[4], LONG style) {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->mainLayout) return 0;
  const ObjectPlacement placement{kPlacementRepeatedBody, 0, view->mainLayout};
  SelectObjectPanelOrigin(&placement);
  const LONG x = view->bodyRect.left;
  const LONG y = view->bodyRect.top;
  LongRect held = HeldInPanel(LongRect{rect[0] + x, rect[1] + y, rect[2] + x, rect[3] + y}, placement);
  return BuildViewObject(objectKind, placement, reinterpret_cast<LPARAM>(&held), &ApplyPartStyle, &style);
}

WORD PlaceTextPart(const TextPartPlacement& part) {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->mainLayout) return 0;
  // A view whose main layout is the record body (a form) holds its title there, whatever the part
  // aims at; other parts and views put it in the panel it names.
  ObjectPlacement placement{kPlacementRepeatedBody, 0, view->mainLayout};
  const bool toBody = part.title && (view->mainLayout->layoutFlags & kLayoutMain);
  if (!toBody && part.target != kPlacementRepeatedBody) placement = ObjectPlacement{part.target, 0, nullptr};
  SelectObjectPanelOrigin(&placement);
  // The layout's space is the view's body (its scale is the body's over the layout's extent), so
  // the part lies against the body's corner, as the fields the body part lays out do.
  const LONG x = view->bodyRect.left;
  const LONG y = view->bodyRect.top;
  LongRect rect{part.rect[0] + x, part.rect[1] + y, part.rect[2] + x, part.rect[3] + y};
  if (IsPageArea(placement.kind)) GrowPageAreaToHold(view, placement.kind, rect);
  // The object is given view coordinates and keeps itself relative to its panel.
  TextObjectCreation creation{HeldInPanel(rect, placement), part.text};
  LONG style = part.block ? kNoNamedStyle : part.style;
  const WORD index = BuildViewObjectWith(kObjectKindText, placement, kTextCreateWithText,
                                         reinterpret_cast<LPARAM>(&creation), &ApplyPartStyle, &style);
  if (index != 0 && part.block) MakeTextBlockFont(index);
  if (index == 0 || (part.tag == 0 && part.typed == nullptr)) return index;
  return TypeIntoTextObject(index, part);
}

void InstallTextPartPlacing() {
  SetTextPartBuilder(&PlaceTextPart);
  SetShapePartBuilder(&PlaceShapePart);
}
