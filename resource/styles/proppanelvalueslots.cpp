// The value slots: the panel's small value controls in the program's own dialogs (colour wells in ten
// slots, four-button pickers in five extra slots), answered through the slot front end
// (proppanelslots.h) that InstallPropPanelFrontEnds installs.
#include "resource/styles/proppanelvalueslots.h"

#include "kernel.h"
#include "platform/components/proptile/pagelayout.h"
#include "resource/styles/colormap.h"
#include "resource/styles/proppanel.h"
#include "resource/styles/proppanelslots.h"
#include "user.h"

namespace {

// Extra slots have this fixed size; the size passed to Open is ignored for them.
constexpr SHORT kExtraSlotWidth = 80;
constexpr SHORT kExtraSlotHeight = 18;

// Pointers into one of the two slot tables, so the same code serves both families and its writes
// land in the shared panel data.
struct SlotView {
  WORD* count;
  HWND* control;
  HWND* owner;
  WORD* command;
  LONG* value;
  int used;  // the slots ever taken
};

// The limits are 10 and 5 although the arrays have room for 11 and 6; the last element of each is
// never handed out here.
SlotView Slots(PropPanelData* data, BOOL extra) {
  if (extra)
    return {&data->extraSlots.count,  data->extraSlots.control, data->extraSlots.owner,
            data->extraSlots.command, data->extraSlots.value,   kPropPanelExtraSlots};
  return {&data->slots.count,  data->slots.control, data->slots.owner,
          data->slots.command, data->slots.value,   kPropPanelSlots};
}

// The slot's view when every check holds: in range, the component registered with its entry, the
// data made and the slot holding a control.
bool Ready(int slot, BOOL extra, SlotView* view) {
  const int room = extra ? kPropPanelExtraSlots : kPropPanelSlots;
  PanelEntryProc entry = nullptr;
  PropPanelData* data = GetPropPanelData();
  if (slot < 0 || slot >= room || GetPropPanelLink().client == -1 || !GetPropPanelEntry(1, &entry) || !data)
    return false;
  *view = Slots(data, extra);
  // An empty slot answers false although the view has been filled in, so callers use it only after
  // true.
  return view->control[slot] != nullptr;
}

LPARAM ControlArgument(HWND control) {
  return reinterpret_cast<LPARAM>(control);
}

// Registers the component, makes the shared data, takes the first empty slot and asks the
// component for a control there. Any failure before the control exists answers -1 and leaves the
// slot tables as they were.
int Open(HWND owner, WORD command, POINT at, SIZE size, BOOL extra) {
  const PropPanelHost& host = GetPropPanelHost();
  if (!host.registerPanel || !host.registerPanel() || !InitPropPanelData()) return -1;
  PanelEntryProc entry = nullptr;
  if (!GetPropPanelEntry(1, &entry)) return -1;
  SlotView view = Slots(GetPropPanelData(), extra);
  if (*view.count >= view.used) return -1;
  // The lowest empty slot is reused: with 0 and 2 held and 1 released, the next control goes into
  // 1.
  int slot = 0;
  while (slot < view.used && view.control[slot]) ++slot;
  if (slot == view.used) return -1;
  HINSTANCE module = GetModuleHandle(nullptr);
  // The layout id is the family's first id plus the slot number, so each slot has a layout of its
  // own.
  PanelControlRequest request{
      owner,
      static_cast<WORD>((extra ? kExtraSlotLayoutFirstId : kSlotLayoutFirstId) + slot),
      module,
      module,
      WS_CHILD | WS_VISIBLE,
      static_cast<SHORT>(at.x),
      static_cast<SHORT>(at.y),
      extra ? kExtraSlotWidth : static_cast<SHORT>(size.cx),
      extra ? kExtraSlotHeight : static_cast<SHORT>(size.cy)};
  auto control = reinterpret_cast<HWND>(entry(kPanelMakeControl, reinterpret_cast<LPARAM>(&request)));
  if (!control) return -1;
  // The slot is recorded before the show and read commands, so a lookup made during them already
  // finds its control and owner. The value is not set here; Release left it at 0.
  view.control[slot] = control;
  view.owner[slot] = owner;
  view.command[slot] = command;
  ++*view.count;
  entry(kPanelShowControl, ControlArgument(control));
  entry(kPanelReadControl, ControlArgument(control));
  return slot;
}

// 0 can mean an unused slot or a stored 0; callers cannot tell them apart.
LONG Value(int slot, BOOL extra) {
  SlotView view{};
  return Ready(slot, extra, &view) ? view.value[slot] : 0;
}

LONG SetValue(int slot, BOOL extra, LONG value) {
  SlotView view{};
  if (!Ready(slot, extra, &view)) return 0;
  // Stored first, because the read command below is what makes the control take up the new value.
  view.value[slot] = value;
  SendPropPanelCommand(kPanelReadControl, ControlArgument(view.control[slot]));
  return value;
}

// On FALSE neither output is written.
BOOL Owner(int slot, BOOL extra, HWND* owner, WORD* command) {
  SlotView view{};
  if (!Ready(slot, extra, &view)) return FALSE;
  *owner = view.owner[slot];
  *command = view.command[slot];
  return TRUE;
}

LRESULT Release(int slot, BOOL extra) {
  SlotView view{};
  if (!Ready(slot, extra, &view)) return 0;
  // Saved before the slot is cleared; the control is unhooked first and removed after that.
  HWND control = view.control[slot];
  SendPropPanelCommand(kPanelUnhookControl, ControlArgument(control));
  const LRESULT result = SendPropPanelCommand(kPanelRemoveControl, ControlArgument(control));
  // Clearing the control marks the slot free for Open, and zeroing the value keeps the next user
  // from inheriting it. This happens whatever the component answered.
  view.control[slot] = nullptr;
  view.owner[slot] = nullptr;
  view.command[slot] = 0;
  view.value[slot] = 0;
  // The count is an unsigned WORD, so lowering it from 0 would wrap to 65535 and make Open refuse
  // every request.
  if (*view.count > 0) --*view.count;
  return result;
}

// The colour map is the panel's palette.
HPALETTE PanelPalette() {
  const PropPanelData* data = GetPropPanelData();
  // Null until the panel data is made, and the conversions below are then given a null palette.
  return data ? data->palette : nullptr;
}

LONG MapIndex(COLORREF colour) {
  return NearestColorMapIndex(PanelPalette(), colour);
}

COLORREF MapColour(LONG index) {
  return ColorMapEntryColour(PanelPalette(), index);
}

}  // namespace

int OpenPanelValueSlot(HWND owner, WORD command, POINT at, SIZE size) {
  return Open(owner, command, at, size, FALSE);
}

int OpenPanelExtraValueSlot(HWND owner, WORD command, POINT at, SIZE size) {
  return Open(owner, command, at, size, TRUE);
}

void InstallPropPanelSlots() {
  // A local is enough, since SetPropPanelSlots copies the table.
  PropPanelSlots slots;
  slots.openWindow = OpenPanelValueSlot;
  slots.openChoice = OpenPanelExtraValueSlot;
  slots.slotValue = Value;
  slots.setSlotValue = SetValue;
  slots.slotOwner = Owner;
  slots.releaseSlot = Release;
  slots.colorMapIndex = MapIndex;
  slots.colorMapColor = MapColour;
  SetPropPanelSlots(&slots);
}
