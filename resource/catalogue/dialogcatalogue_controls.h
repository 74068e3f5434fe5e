// Controls of the design tools whose message handlers live with the dialogs: the latching text
// button of the tool rows and the framed text that keeps its own text object.
#pragma once

#include "classlib/cstring.h"
#include "classlib/ctlwnd.h"
#include "wintypes.h"

inline constexpr UINT kButtonTextGetLatch = 0x464;
inline constexpr UINT kButtonTextSetLatch = 0x465;  // wParam: 1 latch, 0 release
inline constexpr int kButtonTextLatched = 100;      // notification codes to the parent
inline constexpr int kButtonTextReleased = 101;

// A button that looks pressed while held and stays pressed (latched) once clicked; one button of a
// parent is latched at a time.
class RButtonText : public CButton {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL m_latched = FALSE;
  BOOL m_doubleClicked = FALSE;

 private:
  bool Inside(LPARAM lParam) const;
  void Notify(int code);
  void SetLatch(BOOL latch);
};

inline constexpr UINT kFramedTextGetValue = 0x466;  // answers the value
inline constexpr UINT kFramedTextSetValue = 0x467;  // lParam: the value; answers 0

// A text window whose text lives in its own string object, with a value kept beside the text (the
// field id behind a field name, say).
class RFramedText : public CWnd {
 public:
  // A null text gives the empty text.
  explicit RFramedText(DWORD value = 0, LPCSTR text = nullptr);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // WM_GETTEXT: as much of the text as the buffer holds with its NUL; the characters copied. A
  // buffer of 0 characters gets nothing.
  LRESULT OnGetText(UINT size, LPSTR buffer) const;
  CString m_text;
  DWORD m_value;
};

// How a framed text (and a button text) paints: its text in the button colours (a pressed button
// text in the highlight colours) inside its client area narrowed by 3 pixels left and right and 4
// top and bottom, the rest of the narrowed area filled with the background colour. Given a
// rectangle, only the text's extent in the narrowed area is measured into it and nothing is drawn.
void PaintFramedText(RECT* textRect, HWND control);
// The same painting onto a DC the caller holds (a WM_PAINT's).
void PaintFramedTextOn(HDC dc, HWND control, BOOL pressed);

// The value kept by a framed text (or a button text that keeps one) set through its message; and a
// button text's latched (pressed) state, FALSE for a window that is none.
void SetFramedTextValue(DWORD value, HWND control);
BOOL GetButtonTextState(HWND control);
