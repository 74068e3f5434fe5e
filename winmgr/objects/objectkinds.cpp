/*
 * Ties each object kind to its handler, and builds, registers and names view objects by that tie.
 * A new object is put together in a local record: the handler is set first, because creation is a
 * message to it, and a place on the current page is linked only after it accepts. Naming runs the
 * other way, asking the handler for its kind and choosing the text from the answer.
 * InstallObjectKinds also completes the chart handler's chain, so it has to run before charts are
 * used.
 */
#include "winmgr/objects/objectkinds.h"

#include <cstdio>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/fields/formulas.h"
#include "resource/framework/lists_ids.h"
#include "utils/message.h"
#include "winmgr/grids/chartobject.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/objecttable.h"

namespace {

struct KindEntry {
  WORD kind;
  ObjectHandler handler;
  UINT nameId;  // 0: named by its own rule below
};

// One handler serves both group kinds and answers the plain group's kind, so only the flag word
// set in SetObjectHandler tells them apart. A name id of 0 sends the naming to a case in
// DescribeViewObject, or gives an empty name where there is none, as for the embedded grid.
const KindEntry kKinds[] = {
    {kObjectKindText, TextObjectHandler, IDS_OBJECT_TEXT},
    {kObjectKindRectangle, RectangleHandler, IDS_OBJECT_RECTANGLE},
    {kObjectKindEllipse, EllipseHandler, IDS_OBJECT_ELLIPSE},
    {kObjectKindRoundRect, RoundRectHandler, IDS_OBJECT_ROUNDED_RECTANGLE},
    {kObjectKindLine, LineHandler, IDS_OBJECT_LINE},
    {kObjectKindChart, ChartObjectHandler, IDS_OBJECT_CHART},
    {kObjectKindField, FieldObjectHandler, 0},
    {kObjectKindCheckBox, CheckBoxHandler, 0},
    {kObjectKindPictureField, UnbuiltPictureFieldHandler, 0},
    {kObjectKindMacroButton, MacroButtonHandler, IDS_OBJECT_MACRO_BUTTON},
    {kObjectKindIllustration, UnbuiltIllustrationHandler, IDS_OBJECT_ILLUSTRATION},
    {kObjectKindOle, UnbuiltOleObjectHandler, IDS_OBJECT_OLE},
    {kObjectKindGroup, GroupHandler, 0},
    {kObjectKindButtonGroup, GroupHandler, 0},
    {kObjectKindEmbeddedGrid, UnbuiltEmbeddedGridHandler, 0},
};

// A check box's flag word: set for a check box, clear for a radio button.
constexpr WORD kCheckBoxFormBit = 0x0001;
// A group's flag word: its members' form, none for a plain group, check boxes or radio buttons.
constexpr WORD kGroupFormMask = 0x0006;
constexpr WORD kGroupOfCheckBoxes = 0x0002;
// Contains the check-box value's bit (6 & 2 is 2), so the masked word must be compared whole, not
// tested bit by bit.
constexpr WORD kGroupOfRadioButtons = 0x0006;
// The tab-order message's flag: the object joined the page.
constexpr DWORD kTabOrderJoin = 0x01;

const KindEntry* FindKind(WORD kind) {
  for (const KindEntry& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

std::string LoadText(UINT id) {
  char text[128] = "";
  LoadStringChecked(id, text, sizeof text);
  return text;
}

// "Field : %s" with the field's name, "Calculated Field" for a calculated field or a variable.
std::string DescribeFieldObject(ViewObjectEntry* object, UINT nameId) {
  const auto field = static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0));
  const WORD table = FieldTable(field);
  if (nameId == IDS_OBJECT_FIELD && (table == kCalcTableId || table == kVariableTableId))
    return LoadText(IDS_OBJECT_CALCULATED_FIELD);
  char name[kReferenceTextRoom] = "";
  // With no field attached the name stays empty, and "Field : %s" comes out as "Field : ".
  if (field != 0 && field != kNoField)
    FormatDocumentFieldReference(GetCurrentDocumentData(), field, name, sizeof name, 0);
  char text[kReferenceTextRoom + 64] = "";
  // The resource text is itself the format, so it may hold one %s at most and no other conversion.
  std::snprintf(text, sizeof text, LoadText(nameId).c_str(), name);
  return text;
}

}  // namespace

// A registered handler wins over the table's, so one registered in place of a table entry also
// serves objects built afterwards. The table answers while nothing is registered, and the base
// handler takes unknown kinds, so the result is never null.
ObjectHandler ObjectHandlerOfKind(WORD kind) {
  // The kinds registered are the table's (InstallObjectKinds), and the tests' own.
  if (const ObjectHandler registered = GetObjectHandler(kind)) return registered;
  const KindEntry* k = FindKind(kind);
  return k ? k->handler : BaseObjectHandler;
}

void SetObjectHandler(WORD kind, ViewObjectEntry* object) {
  object->handler = ObjectHandlerOfKind(kind);
  switch (kind) {
    case kObjectKindGroup:
      object->flagWord = 0;
      break;
    case kObjectKindButtonGroup:
      object->flagWord = kGroupOfCheckBoxes;
      break;
    case kObjectKindEmbeddedGrid:
      object->flagWord = 0;
      object->data = nullptr;
      break;
    default:
      break;
  }
}

void InstallObjectKinds() {
  for (const KindEntry& k : kKinds) RegisterObjectKind(k.kind, k.handler);
  InstallFieldObjectServices();
  SetChartNextHandler(BaseObjectHandler);
}

WORD BuildViewObject(WORD kind, const ObjectPlacement& placement, LPARAM creation, ObjectAdjuster adjust,
                     void* context) {
  return BuildViewObjectWith(kind, placement, 0, creation, adjust, context);
}

WORD BuildViewObjectWith(WORD kind, const ObjectPlacement& placement, DWORD createFlags, LPARAM creation,
                         ObjectAdjuster adjust, void* context) {
  ViewRecord* view = CurrentViewRecord();
  // Pages are numbered from 1, hence the test against 0 and the subtraction below.
  if (!view || !view->pages || view->currentPage < 1 || view->currentPage > view->pageCount) return 0;
  ViewObjectTable* page = &view->pages[view->currentPage - 1];
  ViewObjectEntry record{};
  InitViewObject(&record);
  record.placement = placement;
  SelectObjectPanelOrigin(&placement);
  SetObjectHandler(kind, &record);
  // A refusal ends here without kObjectDestroy, and nothing has been linked to the page yet.
  if (!SendObjectMessage(&record, kObjectCreate, createFlags, creation)) return 0;
  // The adjuster sees the local record, not the page's entry, so it must not keep the pointer.
  if (adjust) adjust(&record, context);
  const WORD index = LinkNewViewObject(page);
  if (!index) {
    // The handler accepted creation, so it has to release what it made, as no entry will take the
    // record over.
    SendObjectMessage(&record, kObjectDestroy, 0, 0);
    return 0;
  }
  // From here the entry is the object; it keeps the links the page gave it.
  ViewObjectEntry& entry = page->entries[index - 1];
  // Linking wrote the chain and tab links into the entry, and copying the record over it would
  // wipe them; they are saved here and put back. The copy also takes over the record's kind data,
  // which is why the record is not destroyed.
  const ViewObjectEntry links = entry;
  entry = record;
  entry.previous = links.previous;
  entry.next = links.next;
  entry.selected = 0;
  entry.kind = kind;
  entry.tabPosition = links.tabPosition;
  entry.previousTab = links.previousTab;
  entry.nextTab = links.nextTab;
  // Sent only now, to the entry itself, since the handler needs the final links and index rather
  // than the record's.
  SendObjectMessage(&entry, kObjectTabOrder, kTabOrderJoin, index);
  if (DocumentData* d = GetCurrentDocumentData()) d->modified = 1;
  return index;
}

std::string DescribeViewObject(ViewObjectEntry* object) {
  const auto kind = static_cast<WORD>(SendObjectMessage(object, kObjectGetKind, 0, 0));
  switch (kind) {
    case kObjectKindField:
      return DescribeFieldObject(object, IDS_OBJECT_FIELD);
    case kObjectKindPictureField:
      return DescribeFieldObject(object, IDS_OBJECT_PICTURE_FIELD);
    case kObjectKindCheckBox:
      return LoadText(object->flagWord & kCheckBoxFormBit ? IDS_OBJECT_CHECK_BOX : IDS_OBJECT_RADIO_BUTTON);
    case kObjectKindGroup:
      switch (object->flagWord & kGroupFormMask) {
        case kGroupOfCheckBoxes:
          return LoadText(IDS_OBJECT_CHECK_BOX_GROUP);
        case kGroupOfRadioButtons:
          return LoadText(IDS_OBJECT_RADIO_BUTTON_GROUP);
        default:
          return LoadText(IDS_OBJECT_GROUP);
      }
    default: {
      const KindEntry* k = FindKind(kind);
      return k && k->nameId ? LoadText(k->nameId) : std::string();
    }
  }
}

std::string DescribeSeveralObjects() {
  return LoadText(IDS_OBJECT_SEVERAL);
}
