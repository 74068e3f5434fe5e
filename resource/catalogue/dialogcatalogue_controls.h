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
inline constexpr int kButtonTextDoubleClicked = 5;  // a release after a double click

inline constexpr UINT kFramedTextGetValue = 0x466;  // answers the value
inline constexpr UINT kFramedTextSetValue = 0x467;  // lParam: the value; answers 0

// A static text window whose text lives in its own string object, with a value kept beside the text
// (the field id behind a field name, say), painted on the button face inside a narrow frame.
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

// A framed text that behaves as a push-on button: pressed by a click released inside it, one pressed
// (latched) control of a parent at a time, the parent told of clicks, double clicks and changes of
// the pressed state. The parent's window property names its pressed control.
class RButtonText : public RFramedText {
 public:
  explicit RButtonText(DWORD value = 0, LPCSTR text = nullptr) : RFramedText(value, text) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  WORD m_doubleClicked = 0;
  WORD m_latched = 0;

 private:
  bool Inside(LPARAM lParam) const;
  void Notify(int code);
  void SetLatch(WORD latch);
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
