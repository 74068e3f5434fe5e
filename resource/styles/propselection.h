// The selection the properties panel follows: written by the view windows whenever the active view,
// its mode, the shown view or its selection changes, read by every property getter and setter.
#pragma once

#include "user.h"

struct ViewState;
struct ViewRecord;

// What is selected.
inline constexpr WORD kPropSelSeveral = 1;  // several objects; index = their count
inline constexpr WORD kPropSelObject = 2;   // one object; index = its entry, sub-part its message-92 answer
inline constexpr WORD kPropSelGroup = 4;    // one group; index = its entry
inline constexpr WORD kPropSelPanel = 8;    // a panel of the layout, no object; index = the panel
inline constexpr WORD kPropSelView = 16;    // nothing: the view itself
inline constexpr WORD kPropSelText = 32;    // the text of a text object being edited; index = the object

struct PropPanelSelection {
  HWND viewWindow = nullptr;
  ViewState* viewState = nullptr;
  WORD viewMode = 0;
  ViewRecord* viewRecord = nullptr;
  WORD kind = 0;
  WORD index = 0;
  LONG subPart = 0;
};

// The one tracked selection of the program run.
PropPanelSelection& TrackedPropSelection();
