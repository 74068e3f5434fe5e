/*
 * Answers the button tests from one table that pairs a button's down message with its key-state
 * bit, so both tests reject an unknown button number the same way. The helpers hold no state, and
 * a null object makes the flag and paint helpers do nothing.
 */
#include "winmgr/grids/winobjecthelpers.h"

#include "gdi.h"
#include "user.h"

// The masks come in reverse order: bits2, for the second word, is the first argument.
void ClearWinFlags(WORD bits2, WORD bits, mmBaseWin* object) {
  if (object == nullptr) return;
  object->flags = static_cast<WORD>(object->flags & ~bits);
  object->flags2 = static_cast<WORD>(object->flags2 & ~bits2);
}

namespace {

// A button's down message (its up and double click follow) and its key-state bit, by button number.
struct ButtonCodes {
  UINT down;
  WPARAM held;
};
constexpr ButtonCodes kButtons[] = {
    {WM_LBUTTONDOWN, MK_LBUTTON}, {WM_RBUTTONDOWN, MK_RBUTTON}, {WM_MBUTTONDOWN, MK_MBUTTON}};

const ButtonCodes* CodesOf(WORD button) {
  return button >= kLeftButton && button <= kMiddleButton ? &kButtons[button - kLeftButton] : nullptr;
}

}  // namespace

BOOL IsMouseMessageOfButton(WORD button, const WinMessage& message) {
  const ButtonCodes* codes = CodesOf(button);
  // Down, up and double click are consecutive message numbers: for the left button 0x201 to 0x203.
  return codes != nullptr && message.message >= codes->down && message.message <= codes->down + 2 ? TRUE
                                                                                                  : FALSE;
}

BOOL IsButtonHeld(WORD button, const WinMessage& message) {
  const ButtonCodes* codes = CodesOf(button);
  return codes != nullptr && (message.wParam & codes->held) != 0 ? TRUE : FALSE;
}

BOOL IsCtrlTab(WORD key) {
  return key == VK_TAB && GetKeyState(VK_CONTROL) < 0 ? TRUE : FALSE;
}

LONG PaintGrayBox(HDC dc, mmBaseWin* object) {
  if (dc == nullptr || object == nullptr) return 0;
  RECT area = GetWinLogicalRect(object, dc);
  // Only the size of the area counts; the fill starts at logical 0, 0.
  OffsetRect(&area, -area.left, -area.top);
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  return 0;
}

int LogicalToDeviceX(HDC dc, int x) {
  POINT points[2] = {{x, 0}, {0, 0}};
  LPtoDP(dc, points, 2);
  return points[0].x + points[1].x;
}
