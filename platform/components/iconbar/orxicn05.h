// The icon-bar component. A manager window of class "MgrORX05" runs one kind of bar: it loads the
// button table and the button sets its host names, takes the button pictures from an icon library
// (a resource module), creates the bar windows and tells its host through the request handler when
// a button is clicked or pointed at. The balloon help shows a button's table text under a resting
// pointer.
#pragma once

#include "wintypes.h"

inline constexpr char kIconManagerClass[] = "MgrORX05";

// Manager messages (wParam, lParam).
enum IconManagerMessage : UINT {
  kIcnInit = 1025,             // (0, IcnCallbacks*): nonzero when accepted
  kIcnShowBar = 1027,          // (bar, 0)
  kIcnHideBar = 1028,          // (bar, 0)
  kIcnBarOption5 = 1030,       // (5, 0) an option at creation
  kIcnUseLibrary = 1031,       // (size code, library path): nonzero when loaded
  kIcnRelayout = 1032,         // (0, 0)
  kIcnIconFile = 1033,         // (22, path)
  kIcnLoadSetFile = 1034,      // (0, path): nonzero when loaded
  kIcnApplySet = 1035,         // (bar, 0)
  kIcnCustomise = 1036,        // (bar, 0): 1 when OK
  kIcnSelectedCommand = 1038,  // answers the selected button's command
  kIcnSelectCommand = 1040,    // (command, 0): nonzero when the button exists
  kIcnShowPicture = 1042,      // (command, 0): the command's picture on the selected button
  kIcnBeginSwitch = 1044,
  kIcnNextBarStep = 1045,
  kIcnSetName = 1046,    // (size, buffer): the current set's name
  kIcnSwitchSet = 1047,  // (0, name): nonzero when the set is known
  kIcnRefreshSelected = 1048,
  kIcnCreateBar = 1054,  // (0, frame): the bar handle
  kIcnLoadTable = 1063,  // (0, path)
  kIcnBarState = 1065,   // (bar): state bits, 0x20 shown
  kIcnDockPosition = 1067,
  kIcnBarOption73 = 1073,
  kIcnBarOption75 = 1075,
  kIcnCustomSet = 1077,     // nonzero when a custom set is active
  kIcnFloatingRect = 1086,  // (bar, RECT*)
  kIcnButtonSize = 1088,
  kIcnBarOption90 = 1090,
  kIcnEndInit = 1092,
  kIcnPress = 1094,          // press the selected button
  kIcnRelease = 1095,        // release it
  kIcnTableKind = 1100,      // (3 main, 1 drawing)
  kIcnRefreshButton = 1101,  // (1, 0): the selected button takes its host state again
  kIcnDescriptionsOn = 1102,
  kIcnDescriptionsOff = 1103,
  kIcnDescriptions = 1107,  // the descriptions option
  kIcnEnableBar = 1068,     // (bar): nonzero when the bar exists
  kIcnDisableBar = 1069,    // (bar)
};

inline constexpr DWORD kIcnStateShown = 0x20;

// Requests the component makes of its host.
enum IconRequest : WORD {
  kIcnRequestClick = 2,
  kIcnRequestHint = 3,
  kIcnRequestMoved = 4,
  kIcnRequestArea = 5,  // lParam RECT*: the area a docked bar may take
  kIcnRequestHintEnd = 6,
  kIcnRequestClick2 = 7,
  kIcnRequestFocus = 12,
  kIcnRequestSave = 15,
  kIcnRequestFloatRect = 16,  // lParam RECT*
  kIcnRequestDockPos = 17,
  kIcnRequestIconSize = 18,
};

// The seven callbacks a host hands over with kIcnInit.
struct IcnCallbacks {
  HGLOBAL(CALLBACK* alloc)(DWORD size);
  // Whether a command's button is available (greyed when not).
  BOOL(CALLBACK* enabled)(WORD command);
  LRESULT(CALLBACK* spare1)(WPARAM, LPARAM);
  LPVOID(CALLBACK* lock)(HGLOBAL block);
  LRESULT(CALLBACK* spare2)(WPARAM, LPARAM);
  LRESULT(CALLBACK* spare3)(WPARAM, LPARAM);
  LRESULT(CALLBACK* request)(HWND manager, WORD request, WPARAM wParam, LPARAM lParam);
};

using OrxEntry = void (*)();
OrxEntry OrxIcn05Entry(WORD ordinal);
OrxEntry OrxBub01Entry(WORD ordinal);

// Test support: a manager's bar window, its buttons and their states.
struct IcnButtonInfo {
  WORD command;  // 0 for a gap
  WORD picture;  // the command whose picture is shown
  bool pressed;
  bool enabled;
  RECT rect;  // in the bar's client area
};
HWND IcnBarWindow(HWND manager, int bar);
int IcnButtonCount(HWND manager, int bar);
BOOL IcnButtonAt(HWND manager, int bar, int index, IcnButtonInfo* info);
// The balloon window now shown, and its text.
HWND IcnBalloonWindow(LPSTR text, int size);
