/*
 * Passes the dialogs' requests for panel windows, slot values and colour conversions to a table of
 * functions installed at run time. Each call checks the slot number and the table member first,
 * and answers a fixed failure value when either is missing, so callers need not know whether the
 * panel is there. Change notices go the other way: the table names a slot's owner and command, and
 * the message is posted there.
 */
#include "resource/styles/proppanelslots.h"

#include "user.h"

namespace {

PropPanelSlots g_slots;

// The two slot families have separate ranges: 7 is valid among the ten slots but not among the
// five extra ones.
bool InRange(int slot, BOOL extra) {
  return slot >= 0 && slot < (extra ? kPropPanelExtraSlots : kPropPanelSlots);
}

int PostSlotCommand(int slot, BOOL extra, LPARAM lParam) {
  if (!InRange(slot, extra) || !g_slots.slotOwner) return 0;
  HWND owner = nullptr;
  WORD command = 0;
  // The owner may have been destroyed while its slot was still held, so the handle is tested
  // before posting.
  if (!g_slots.slotOwner(slot, extra, &owner, &command) || !owner || !IsWindow(owner)) return 0;
  return PostMessage(owner, WM_COMMAND, command, lParam) ? 1 : 0;
}

}  // namespace

void SetPropPanelSlots(const PropPanelSlots* slots) {
  // Copying lets the caller pass a local table; null puts back an empty one, which turns every
  // call into its failure answer.
  g_slots = slots ? *slots : PropPanelSlots{};
}

int OpenPropPanelWindow(HWND owner, WORD value, POINT at, SIZE size) {
  return g_slots.openWindow ? g_slots.openWindow(owner, value, at, size) : -1;
}

int OpenPropPanelChoiceWindow(HWND owner, WORD value, POINT at, SIZE size) {
  return g_slots.openChoice ? g_slots.openChoice(owner, value, at, size) : -1;
}

LONG GetPropPanelSlotValue(int slot) {
  return InRange(slot, FALSE) && g_slots.slotValue ? g_slots.slotValue(slot, FALSE) : 0;
}

LONG SetPropPanelSlotValue(int slot, LONG value) {
  return InRange(slot, FALSE) && g_slots.setSlotValue ? g_slots.setSlotValue(slot, FALSE, value) : 0;
}

LONG GetPropPanelExtraSlotValue(int slot) {
  return InRange(slot, TRUE) && g_slots.slotValue ? g_slots.slotValue(slot, TRUE) : 0;
}

LONG SetPropPanelExtraSlotValue(int slot, LONG value) {
  return InRange(slot, TRUE) && g_slots.setSlotValue ? g_slots.setSlotValue(slot, TRUE, value) : 0;
}

LRESULT ReleasePropPanelSlot(int slot) {
  return InRange(slot, FALSE) && g_slots.releaseSlot ? g_slots.releaseSlot(slot, FALSE) : 0;
}

LRESULT ReleasePropPanelExtraSlot(int slot) {
  return InRange(slot, TRUE) && g_slots.releaseSlot ? g_slots.releaseSlot(slot, TRUE) : 0;
}

LONG GetColorMapIndex(COLORREF colour) {
  if (colour > kHighestMapColour) return kColorMapNone;
  return g_slots.colorMapIndex ? g_slots.colorMapIndex(colour) : kColorMapNoIndex;
}

COLORREF GetColorMapColor(LONG index) {
  if (index == kColorMapNone) return kNoColour;
  return g_slots.colorMapColor ? g_slots.colorMapColor(index) : kColorMapNoColour;
}

int PostPropPanelSlotCommand(int slot, LPARAM lParam) {
  return PostSlotCommand(slot, FALSE, lParam);
}

int PostPropPanelExtraSlotCommand(int slot, LPARAM lParam) {
  return PostSlotCommand(slot, TRUE, lParam);
}
