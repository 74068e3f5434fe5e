// The properties panel's windows inside other dialogs: colour swatches in ten slots and choice
// windows (the alignment picker) in five further slots, their values, and the panel's colour map.
// The panel is a component that design mode loads and installs here (SetPropPanelSlots); until it
// does no window opens, every slot reads 0 and the colour map's conversions answer their failure.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "resource/styles/colormap.h"
#include "wintypes.h"

inline constexpr int kPropPanelSlots = 10;
inline constexpr int kPropPanelExtraSlots = 5;

struct PropPanelSlots {
  // Opens a colour window (openWindow) or a choice window (openChoice) at the place given inside the
  // owner; the slot it took, or -1.
  int (*openWindow)(HWND owner, WORD value, POINT at, SIZE size) = nullptr;
  int (*openChoice)(HWND owner, WORD value, POINT at, SIZE size) = nullptr;
  // A slot's value (0 for a slot not in use); setting answers the value, 0 when nothing was set.
  LONG (*slotValue)(int slot, BOOL extra) = nullptr;
  LONG (*setSlotValue)(int slot, BOOL extra, LONG value) = nullptr;
  // The colour map: the nearest entry of a colour, and the colour of an entry (colormap.h's
  // conversions on the panel's palette, with their failure values when it has none).
  LONG (*colorMapIndex)(COLORREF colour) = nullptr;
  COLORREF (*colorMapColor)(LONG index) = nullptr;
  // A slot in use: its owner window and the command it posts there when its value changes; FALSE
  // for a slot not in use.
  BOOL (*slotOwner)(int slot, BOOL extra, HWND* owner, WORD* command) = nullptr;
  // Removes a slot's window and frees the slot: what the panel answered, 0 for a slot not in use.
  LRESULT (*releaseSlot)(int slot, BOOL extra) = nullptr;
};
// Installs the panel's answers (null: none); they are copied.
void SetPropPanelSlots(const PropPanelSlots* slots);

int OpenPropPanelWindow(HWND owner, WORD value, POINT at, SIZE size);
int OpenPropPanelChoiceWindow(HWND owner, WORD value, POINT at, SIZE size);
LONG GetPropPanelSlotValue(int slot);
LONG SetPropPanelSlotValue(int slot, LONG value);
LONG GetPropPanelExtraSlotValue(int slot);
LONG SetPropPanelExtraSlotValue(int slot, LONG value);
// The dialog that opened a slot frees it when it closes.
LRESULT ReleasePropPanelSlot(int slot);
LRESULT ReleasePropPanelExtraSlot(int slot);
// The ten slots answer the panel's property ids from 2000, the five further slots those from 2100.
inline constexpr WORD kPropPanelSlotFirstId = 2000;
inline constexpr WORD kPropPanelExtraSlotFirstId = 2100;
// Tells a slot's owner that the user changed its value: posts it WM_COMMAND with the slot's command
// and lParam. 1 when posted; 0 for a slot out of range, without the panel, a slot not in use or whose
// owner has no window (any more).
int PostPropPanelSlotCommand(int slot, LPARAM lParam);
int PostPropPanelExtraSlotCommand(int slot, LPARAM lParam);
// kColorMapNone for colours above 0x3FFFFFF, whether or not the panel is there; else the panel's
// nearest entry; kColorMapNoIndex when the panel or its colour map cannot be had.
LONG GetColorMapIndex(COLORREF colour);
// kNoColour for kColorMapNone; else the panel's colour of the entry; kColorMapNoColour when the panel
// or its colour map cannot be had.
COLORREF GetColorMapColor(LONG index);
