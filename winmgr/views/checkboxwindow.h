// The windows two kinds of field are edited in instead of an edit control: "FSChk" for a check box
// or radio button, which draws its box, follows the mouse and the space bar and tells the view when
// it changed (3404), and "FSPict" for a picture field the user draws into with the mouse (see
// picturewindow.h). The check mark itself is drawn here too, for the check box object's painting.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "user.h"
#include "wintypes.h"

// What the check box object passes at creation, in this order (box in the view DC's logical units).
struct CheckBoxCreation {
  SHORT left;
  SHORT top;
  SHORT right;
  SHORT bottom;
  SHORT penWidth;
  SHORT checked;  // 1 checked
  SHORT kind;     // nonzero a check box (square), 0 a radio button (round)
  COLORREF colour;
  ViewObjectEntry* object;  // for its bounds
};

// The command the view ends the edit on once the box changed by the mouse.
inline constexpr UINT kCheckBoxChangedCommand = 3404;
inline constexpr int kCheckBoxWindowExtra = 9 * static_cast<int>(sizeof(LONG_PTR));
// The window words, each a LONG_PTR slot.
enum CheckBoxSlot : int {
  kCheckLeft,
  kCheckTop,
  kCheckRight,
  kCheckBottom,
  kCheckPenWidth,
  kCheckChecked,
  kCheckKind,
  kCheckPressed,  // 1 while pressed (and after a change); with the button held, whether over the box
  kCheckColour,
};
LONG_PTR CheckBoxWord(HWND window, CheckBoxSlot slot);

// The nearest "FSTab" or "FFchild" ancestor: where Tab, Enter and Esc go from these windows.
HWND FieldWindowKeyTarget(HWND window);

LRESULT CALLBACK CheckBoxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The mark into the current drawing context: from the system's check-box bitmap, or with lines and
// ellipses while printing or when UseVectorCheckBox says so.
void DrawCheckMark(ViewObjectEntry* object, const RECT& rect, BOOL checked, BOOL pressed, BOOL isRadio);
// 1 when the box is drawn with lines: out gets the size to draw in view units (both directions);
// otherwise 0 and out the size of one bitmap cell in view units. bounds: the object's, or none.
BOOL UseVectorCheckBox(LongSize* out, const LongRect* bounds);

// "FSChk" and "FSPict", registered at start.
BOOL RegisterFieldWindowClasses(HINSTANCE instance);
