/*
 * Runs the in-place edit of a check box or radio button through a small child window laid over the
 * mark. Starting compares the field's text with the checked value and notes the state on the
 * window; ending compares the window's state with that note and stores a value only if it changed.
 * The edit context carries the window between the two calls.
 */
#include "winmgr/views/checkboxedit.h"

#include <algorithm>
#include <string>

#include "gdi.h"
#include "user.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/checkboxwindow.h"
#include "winmgr/views/fieldeditors.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/fieldedits_ids.h"
#include "winmgr/views/viewstates.h"

namespace {

// The state the window started with: a change is a state that differs from it.
constexpr char kStartedOnProp[] = "FSChkStartedOn";

// A mapping mode may flip an axis, so the corners are sorted again after conversion. Without a
// view DC the values pass through unchanged.
RECT PanePixels(const RECT& dc) {
  POINT corners[2] = {{dc.left, dc.top}, {dc.right, dc.bottom}};
  if (CurrentViewDC) LPtoDP(CurrentViewDC, corners, 2);
  return RECT{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
              std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
}

LRESULT Start(ViewObjectEntry* object, FieldEditContext* edit, const CheckBoxEditRequest& request) {
  const ViewState* state = GetCurrentViewState();
  HWND pane = state && state->window ? GetViewPane(state->window) : nullptr;
  if (!pane) return 0;
  const std::string value = EditedFieldText(edit->fieldId, edit->record);
  // A missing checked value compares as empty text, so an empty field then starts as on.
  const bool on = value == (request.checkedValue ? request.checkedValue : "");
  const RECT box = PanePixels(request.mark);
  // The width is converted as the distance between two points, which cancels the origin's offset:
  // a pen at 27 and an origin at 25 give 2 pixels. A result below 1 is raised to 1 when the window
  // is created.
  POINT pen{request.penWidth, 0};
  POINT origin{0, 0};
  if (CurrentViewDC) {
    LPtoDP(CurrentViewDC, &pen, 1);
    LPtoDP(CurrentViewDC, &origin, 1);
  }
  // The mark in the pane's logical units, as the window maps it onto itself.
  CheckBoxCreation creation{static_cast<SHORT>(request.mark.left),
                            static_cast<SHORT>(request.mark.top),
                            static_cast<SHORT>(request.mark.right),
                            static_cast<SHORT>(request.mark.bottom),
                            static_cast<SHORT>(std::max<LONG>(1, pen.x - origin.x)),
                            static_cast<SHORT>(on ? 1 : 0),
                            static_cast<SHORT>(request.isCheckBox ? 1 : 0),
                            request.colour,
                            object};
  HWND window = CreateWindow(
      "FSChk", "", WS_CHILD, box.left, box.top, box.right - box.left, box.bottom - box.top, pane,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_FIELD_EDITOR)), ProgramInstance, &creation);
  if (!window) return 0;
  ShowWindow(window, SW_SHOW);
  SetProp(window, kEditorObjectProp, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(edit->editedObject)));
  // Stored as 2 or 1 and not as 1 or 0, because GetProp answers null for a missing property and a
  // stored 0 would look the same.
  SetProp(window, kStartedOnProp, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(on ? 2 : 1)));
  // Drops the repaint that showing the window asked for.
  ValidateRect(window, nullptr);
  edit->editWindow = window;
  return 1;
}

LRESULT End(DWORD flags, FieldEditContext* edit, const CheckBoxEditRequest& request) {
  HWND window = edit->editWindow;
  if (!window) return 0;
  const bool startedOn = reinterpret_cast<UINT_PTR>(GetProp(window, kStartedOnProp)) == 2;
  const bool on = CheckBoxWord(window, kCheckChecked) != 0;
  // A radio button turned off stores nothing; a cancelled or unchanged edit neither.
  if (!(flags & kEditDiscard) && on != startedOn && (on || request.isCheckBox)) {
    const char* text = on ? request.checkedValue : request.uncheckedValue;
    // A nonzero answer means the value was not stored. The focus goes back, and the window and its
    // properties stay, so the edit goes on and can be ended again later.
    if (StoreEditedText(text ? text : "", *edit) != 0) {
      SetFocus(window);
      return 1;
    }
  }
  // The context lets go of the window before it is destroyed, so messages sent meanwhile do not
  // find a dying editor there.
  edit->editWindow = nullptr;
  RemoveProp(window, kEditorObjectProp);
  RemoveProp(window, kStartedOnProp);
  HWND pane = GetParent(window);
  // Parent and focus are read while the window still exists; the pane gets the focus only if the
  // editor held it.
  const bool hadFocus = GetFocus() == window;
  DestroyWindow(window);
  if (pane) {
    InvalidateRect(pane, nullptr, FALSE);
    if (hadFocus) SetFocus(pane);
  }
  return 0;
}

}  // namespace

LRESULT CheckBoxObjectEdit(ViewObjectEntry* object, DWORD flags, LPARAM context,
                           const CheckBoxEditRequest& request) {
  auto* edit = reinterpret_cast<FieldEditContext*>(context);
  // The nothing flag wins over the others, and create is tested before take, so a call carrying
  // both starts an edit.
  if (!object || !edit || (flags & kEditNothing)) return 0;
  if (flags & kEditCreate) return Start(object, edit, request);
  if (flags & kEditTake) return End(flags, edit, request);
  return 0;
}

void InstallCheckBoxCalls(ObjectViewCalls* calls) {
  if (!calls) return;
  calls->checkMarkSize = &UseVectorCheckBox;
  calls->drawCheckMark = &DrawCheckMark;
  calls->editCheckBox = &CheckBoxObjectEdit;
}
