// A radio button answers the page set of a button group, not the check box's: its page has no
// unchecked value, which a radio button does not have.
#include "resource/styles/checkboxproperties.h"

#include <cstring>
#include <vector>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "resource/styles/fieldproperties.h"
#include "resource/styles/objectproperties.h"
#include "resource/styles/propertyids.h"
#include "resource/styles/proppanel.h"
#include "resource/styles/selectionsnapshot.h"

namespace {

constexpr WORD kCheckBoxBit = 0x0001;
// The radio button form 0x06 contains the check box bit 0x02, so a group's form is told by
// comparing both bits under 0x06; testing 0x02 alone would match either form.
constexpr WORD kFormCheckBoxes = 0x02;
constexpr WORD kFormRadioButtons = 0x06;
constexpr WORD kEntryStyleBits = 0x0300;
constexpr WORD kEntryStyleDropDown = 0x0300;
constexpr WORD kEntryStyleBoxAndList = 0x0100;
constexpr WORD kModeCheckBoxes = 1;
constexpr WORD kModeRadioButtons = 2;
constexpr int kValueRoom = 256;

CheckBoxPropertyHost g_host;

// Answers a box only when exactly one object is selected. For none or several the null sends the
// getter and setter on to the field object's functions.
ViewObjectEntry* TrackedBox() {
  const std::vector<ViewObjectEntry*> objects = TrackedSelectedObjects();
  return objects.size() == 1 ? objects.front() : nullptr;
}

// A box by its own flag, a group of buttons by its form.
bool IsCheckBox(ViewObjectEntry* box) {
  if (SendObjectMessage(box, kObjectGetKind, 0, 0) == kObjectKindGroup)
    return (box->flagWord & kFormRadioButtons) == kFormCheckBoxes;
  return (box->flagWord & kCheckBoxBit) != 0;
}

// Asks for one byte more than it copies: "Yes" needs room for 5 and takes 4 with its terminator.
// Nothing is copied when the check fails.
void AnswerText(const char* text, PropQuery* query) {
  const auto length = static_cast<DWORD>(std::strlen(text));
  if (!CheckQueryTextBuffer(length + 2, query)) return;
  std::memcpy(query->value, text, length + 1);
  query->status = kQueryAnswered;
}

// The host delivers both values in one call and the wanted one is picked afterwards.
void AnswerValue(ViewObjectEntry* box, bool unchecked, PropQuery* query) {
  char checked[kValueRoom] = {};
  char off[kValueRoom] = {};
  if (!g_host.values || !g_host.values(box, checked, off, kValueRoom)) {
    query->status = kQueryNotApplicable;
    query->number = 0;
    return;
  }
  AnswerText(unchecked ? off : checked, query);
}

// A field's entry style from the type chosen: a field box, a drop-down list, a box and list.
WORD EntryStyleOf(LONG type) {
  if (type == kEntryDropDownList) return kEntryStyleDropDown;
  if (type == kEntryBoxAndList) return kEntryStyleBoxAndList;
  // A plain field box, like any unlisted type, has neither entry style bit.
  return 0;
}

// Button types go through toButtons, all others turn the box back into a field and then set its
// entry style. The panel is asked to reload because its contents depend on the object's kind.
void SetEntryType(ViewObjectEntry* box, LONG type, PropQuery* query) {
  query->status = kQueryAnswered;
  if (type == kEntryRadioButtons || type == kEntryCheckBoxes) {
    const bool boxes = type == kEntryCheckBoxes;
    // Choosing the type the box already has counts as answered and converts nothing.
    if (IsCheckBox(box) != boxes) {
      if (!g_host.toButtons || g_host.toButtons(box, boxes ? kFormCheckBoxes : kFormRadioButtons) == 0)
        query->status = kQueryNotApplicable;
    }
    RequestPropPanelReload();
    return;
  }
  ViewObjectEntry* field = g_host.toField ? g_host.toField(box) : nullptr;
  if (!field) {
    query->status = kQueryNotApplicable;
    return;
  }
  // The bits go to the field handed back, not to box. Clearing comes first, since setting 0x0100
  // over an old 0x0300 would leave a drop-down list.
  SendObjectMessage(field, kObjectFlagWord, kObjectClearFlag, kEntryStyleBits);
  SendObjectMessage(field, kObjectFlagWord, kObjectSetFlag, EntryStyleOf(type));
  RequestPropPanelReload();
}

}  // namespace

void SetCheckBoxPropertyHost(const CheckBoxPropertyHost* host) {
  // The structure is copied, so the caller's need not outlive the call. Null resets the callbacks,
  // and the null tests at their uses take over.
  g_host = host ? *host : CheckBoxPropertyHost{};
}

int CheckBoxGetter(WORD spare, PropQuery* query) {
  ViewObjectEntry* box = TrackedBox();
  if (!box) return GetFieldObjectProperty(spare, query);
  // Presumes success; a case that has no answer overwrites the status, and the return value stays
  // 0 for the cases handled here.
  query->status = kQueryAnswered;
  switch (query->property) {
    case kPropFieldDefinition:
      query->number = 0;
      return 0;
    case kPropButtonValue:
      AnswerValue(box, false, query);
      return 0;
    case kPropUncheckedValue:
      // A radio button has no unchecked value, so the host is not even asked.
      if (!IsCheckBox(box)) {
        query->status = kQueryNotApplicable;
        query->number = 0;
        return 0;
      }
      AnswerValue(box, true, query);
      return 0;
    case kPropDataEntryType:
      query->number = IsCheckBox(box) ? kEntryCheckBoxes : kEntryRadioButtons;
      return 0;
    case kPropDefineList:
      return 0;
    case kPropPageSetKey:
      // The field object's function runs first, because the status and number it leaves are
      // replaced here with the box's own.
      GetFieldObjectProperty(spare, query);
      query->status = kQueryAnswered;
      if (!GetPropPanelData())
        query->number = kPageSetNoPanel;
      else
        query->number = IsCheckBox(box) ? kPageSetCheckBox : kPageSetButtonGroup;
      return 0;
    default:
      return GetFieldObjectProperty(spare, query);
  }
}

// Takes over only the entry type and the define dialog; other properties keep the field object's
// handling.
int CheckButtonsSetter(WORD spare, PropQuery* query) {
  ViewObjectEntry* box = TrackedBox();
  if (!box) return SetFieldObjectPanelProperty(spare, query);
  switch (query->property) {
    case kPropDataEntryType:
      SetEntryType(box, query->number, query);
      return 0;
    case kPropDefineList:
      query->status = kQueryAnswered;
      if (g_host.defineButtons)
        g_host.defineButtons(box, IsCheckBox(box) ? kModeCheckBoxes : kModeRadioButtons);
      RequestPropPanelReload();
      return 0;
    default:
      return SetFieldObjectPanelProperty(spare, query);
  }
}
