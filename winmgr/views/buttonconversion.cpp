/*
 * Converts a field object, a single box or a whole group of buttons to the form asked for,
 * changing existing boxes in place and building new ones from a field's listed values. The
 * properties panel reaches this through a table of callbacks, which first widen a single box to
 * the group it belongs to. The conversion then branches on the object's kind. Panel origins are
 * selected before boxes are changed or measured, because their coordinates depend on their
 * placement.
 */
#include "winmgr/views/buttonconversion.h"

#include <string>
#include <vector>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "kernel.h"
#include "resource/styles/checkboxproperties.h"
#include "winmgr/objects/checkboxobject.h"
#include "winmgr/objects/groupobject.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/definebuttons.h"
#include "winmgr/views/designpage.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/objectwalks.h"
#include "winmgr/views/selectionproperties.h"

namespace {

constexpr WORD kCheckBoxBit = 0x0001;
// The most boxes one field's values make.
constexpr WORD kMostButtons = 128;

// A null object, one without a handler or an answer outside a WORD gives 0, which the conversion
// treats as a kind it does not know.
WORD KindOf(ViewObjectEntry* object) {
  const LRESULT kind = object && object->handler ? SendObjectMessage(object, kObjectGetKind, 0, 0) : 0;
  return kind < 0 || kind > 0xFFFF ? 0 : static_cast<WORD>(kind);
}

// The check-box bit of the box cleared, then set again for check boxes.
void GiveBoxForm(ViewObjectEntry* box, WORD form) {
  SendObjectMessage(box, kObjectFlagWord, kObjectClearFlag, kCheckBoxBit);
  // Form 2 sets the bit again; form 6 sets 0, so the bit stays cleared and the box is a radio
  // button.
  SendObjectMessage(box, kObjectFlagWord, kObjectSetFlag, form == kButtonFormCheckBoxes ? kCheckBoxBit : 0);
  SendObjectMessage(box, kObjectInvalidate, 0, 0);
}

BOOL BoxValues(ViewObjectEntry* box, LPSTR checked, LPSTR unchecked, int room) {
  if (KindOf(box) != kObjectKindCheckBox) return FALSE;
  // The values are read into buffers of full size and then cut to the caller's room, terminator
  // included.
  std::vector<char> on(kCheckBoxTextRoom);
  std::vector<char> off(kCheckBoxTextRoom);
  if (!GetCheckBoxValues(box, nullptr, on.data(), off.data())) return FALSE;
  lstrcpyn(checked, on.data(), room);
  lstrcpyn(unchecked, off.data(), room);
  return TRUE;
}

// The group of buttons a box is a member of, else the box itself: a form chosen for one button is
// the whole set's.
ViewObjectEntry* SetOf(ViewObjectEntry* box) {
  ViewObjectEntry* set = box;
  WalkDrawingChain(ShownDesignPage(), true, [&](WORD, ViewObjectEntry* entry) {
    // Groups without form bits are ordinary groups and are passed over. Returning true continues
    // the walk, false ends it.
    if (KindOf(entry) != kObjectKindGroup || !(entry->flagWord & kGroupFormBits)) return true;
    for (ViewObjectEntry* member : ButtonSetMembers(entry))
      if (member == box) {
        set = entry;
        return false;
      }
    return true;
  });
  return set;
}

WORD SetToButtons(ViewObjectEntry* box, WORD form) {
  return ConvertObjectToButtons(SetOf(box), form);
}

ViewObjectEntry* SetToField(ViewObjectEntry* box) {
  return ConvertToFieldObject(SetOf(box));
}

LRESULT DefineButtonsFor(ViewObjectEntry* object, WORD mode) {
  // The high word of the answer is what the dialog gets: 0x00030007 passes 3.
  const auto field = static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0));
  return RunDefineButtonsDialog(object, HIWORD(field), mode);
}

}  // namespace

WORD ConvertObjectToButtons(ViewObjectEntry* object, WORD form) {
  form &= kButtonFormBits;
  switch (KindOf(object)) {
    case kObjectKindGroup: {
      const WORD held = object->flagWord & kGroupFormBits;
      // An ordinary group (0) or a set already in this form is left alone, and the design is not
      // marked changed; the index is answered all the same.
      if (held != 0 && held != form) {
        for (ViewObjectEntry* member : ButtonSetMembers(object)) {
          // Members can have placements of their own, so the origin is chosen again for each
          // before it is redrawn.
          SelectObjectPanelOrigin(&member->placement);
          GiveBoxForm(member, form);
        }
        object->flagWord = static_cast<WORD>((object->flagWord & ~kGroupFormBits) | form);
        MarkDesignChanged();
      }
      return FindObjectIndex(object);
    }
    case kObjectKindCheckBox: {
      DeselectAllObjects();
      const WORD index = FindObjectIndex(object);
      // The box ends up as the only selected object; index 0 means it was not found and must not
      // be toggled.
      if (index) ToggleObjectSelection(index, 0);
      SelectObjectPanelOrigin(&object->placement);
      GiveBoxForm(object, form);
      MarkDesignChanged();
      return index;
    }
    case kObjectKindField: {
      const std::vector<std::string> values = FieldObjectValueTexts(object, kMostButtons);
      // Left before anything is touched, so a field without values stays as it is.
      if (values.empty()) return 0;
      DefineButtonsRecord record;
      record.object = object;
      record.fieldId =
          static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0));
      record.checkBoxes = form == kButtonFormCheckBoxes ? TRUE : FALSE;
      record.mostRows = kMostButtons;
      SelectObjectPanelOrigin(&object->placement);
      record.bounds = ObjectBounds(object);
      std::vector<ButtonRow> rows;
      rows.reserve(values.size());
      // Each value fills the row's first two texts and the third stays empty; a field listing Red
      // and Blue gives two rows.
      for (const std::string& value : values) rows.push_back(ButtonRow{value, value, ""});
      return CreateButtonsFromRows(record, rows);
    }
    default:
      return 0;
  }
}

void InstallCheckBoxPropertyHost() {
  CheckBoxPropertyHost host;
  host.values = &BoxValues;
  host.toButtons = &SetToButtons;
  host.toField = &SetToField;
  host.defineButtons = &DefineButtonsFor;
  SetCheckBoxPropertyHost(&host);
}
