/*
 * Draws text on a button-coloured panel and builds a latching push button on top of that drawing.
 * A button text handles the mouse messages itself and hands what it does not answer to the framed
 * text's WindowProc, which in turn falls back on CWnd. A click released inside goes through
 * SetLatch, which releases the parent's previously latched control by message, records the new one
 * in a window property of the parent and notifies the parent. Painting combines two states: the
 * style's low bits pick the frame colour, the latch picks the text colours.
 */
#include "resource/catalogue/dialogcatalogue_controls.h"

#include <cstring>

#include "classlib/except.h"
#include "gdi.h"
#include "resource/framework/dlgprocs.h"
#include "user.h"
#include "utils/propatoms.h"

namespace {

// The client area less the frame's margins, and the text's extent measured in it.
struct FramedTextPlace {
  RECT narrowed;
  RECT text;
};

// The control's font must already be selected into the DC, or the extent is that of another font.
// DT_CALCRECT draws nothing and only resizes the copy: a 100 by 30 client area narrows to
// (3,4)-(97,26), and one line of 40 by 13 pixels then measures (3,4)-(43,17).
FramedTextPlace MeasureFramedText(HDC dc, HWND control, const CString& text) {
  FramedTextPlace place{};
  ::GetClientRect(control, &place.narrowed);
  ::InflateRect(&place.narrowed, -3, -4);
  place.text = place.narrowed;
  ::DrawText(dc, text, text.GetLength(), &place.text, DT_CALCRECT | DT_VCENTER);
  return place;
}

CString ControlText(HWND control) {
  CString text;
  try {
    const int length = ::GetWindowTextLength(control);
    if (length > 0) {
      ::GetWindowText(control, text.GetBuffer(length + 1), length + 1);
      // The reported length may exceed the real one, so the final length is taken from the
      // terminating NUL.
      text.ReleaseBuffer();
    }
  } catch (CException* e) {
    // Without memory for the text the frame is still painted, empty.
    e->Delete();
    text.Empty();
  }
  return text;
}

}  // namespace

void PaintFramedTextOn(HDC dc, HWND control, BOOL pressed) {
  if (dc == nullptr || control == nullptr) return;
  const CString text = ControlText(control);
  auto font = reinterpret_cast<HFONT>(::SendMessage(control, WM_GETFONT, 0, 0));
  HGDIOBJ oldFont = font != nullptr ? ::SelectObject(dc, font) : nullptr;
  const int back = pressed ? COLOR_HIGHLIGHT : COLOR_BTNFACE;
  const int fore = pressed ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT;
  HBRUSH face = ::CreateSolidBrush(::GetSysColor(back));
  const COLORREF oldBack = ::SetBkColor(dc, ::GetSysColor(back));
  const COLORREF oldFore = ::SetTextColor(dc, ::GetSysColor(fore));
  FramedTextPlace place = MeasureFramedText(dc, control, text);
  RECT drawn = place.narrowed;
  ::DrawText(dc, text, text.GetLength(), &drawn, DT_VCENTER);
  // DrawText has already painted the text's background in the DC's default opaque mode, so only
  // the narrowed area minus the text rectangle is filled. Filling the whole area at this point
  // would wipe out the text.
  HRGN rest = ::CreateRectRgnIndirect(&place.narrowed);
  HRGN inked = ::CreateRectRgnIndirect(&place.text);
  if (rest != nullptr && inked != nullptr) {
    ::CombineRgn(rest, rest, inked, RGN_DIFF);
    if (face != nullptr) ::FillRgn(dc, rest, face);
  }
  ::SetBkColor(dc, oldBack);
  ::SetTextColor(dc, oldFore);
  if (oldFont != nullptr) ::SelectObject(dc, oldFont);
  if (rest != nullptr) ::DeleteObject(rest);
  if (inked != nullptr) ::DeleteObject(inked);
  if (face != nullptr) ::DeleteObject(face);
}

// Without a control or a DC the caller's rectangle stays untouched; otherwise it receives client
// coordinates.
void PaintFramedText(RECT* textRect, HWND control) {
  if (control == nullptr) return;
  HDC dc = ::GetDC(control);
  if (dc == nullptr) return;
  if (textRect != nullptr) {
    auto font = reinterpret_cast<HFONT>(::SendMessage(control, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font != nullptr ? ::SelectObject(dc, font) : nullptr;
    *textRect = MeasureFramedText(dc, control, ControlText(control)).text;
    if (oldFont != nullptr) ::SelectObject(dc, oldFont);
  } else {
    PaintFramedTextOn(dc, control, FALSE);
  }
  ::ReleaseDC(control, dc);
}

namespace {

// The look a button text's style gives the frame around its text: the window-frame colour while it
// shows pressed, the window colour while it shows released (the styles SwitchButtonStyle sets).
constexpr DWORD kStyleLowBits = 0x0F;
constexpr DWORD kPressedLook = 4;
constexpr DWORD kReleasedLook = 6;

// Fills the whole client area, so it has to run before PaintFramedTextOn, which covers the inside
// and leaves a band of 3 and 4 pixels visible as the frame. Any other look paints no frame.
void PaintStaticFrame(HDC dc, HWND control) {
  const DWORD look = static_cast<DWORD>(::GetWindowLong(control, GWL_STYLE)) & kStyleLowBits;
  if (look != kPressedLook && look != kReleasedLook) return;
  RECT rc;
  ::GetClientRect(control, &rc);
  HBRUSH fill = ::CreateSolidBrush(::GetSysColor(look == kPressedLook ? COLOR_WINDOWFRAME : COLOR_WINDOW));
  if (fill == nullptr) return;
  ::FillRect(dc, &rc, fill);
  ::DeleteObject(fill);
}

void PaintFromMessage(HWND control, BOOL pressed) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(control, &ps);
  PaintStaticFrame(dc, control);
  PaintFramedTextOn(dc, control, pressed);
  ::EndPaint(control, &ps);
}

// The casts to SHORT keep the sign. While the mouse is captured, a point 5 pixels left of the
// control arrives as 0xFFFB and must become -5, not 65531.
POINT PointOf(LPARAM lParam) {
  return POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
}

}  // namespace

bool RButtonText::Inside(LPARAM lParam) const {
  RECT rc;
  ::GetClientRect(m_hWnd, &rc);
  return ::PtInRect(&rc, PointOf(lParam)) != FALSE;
}

void RButtonText::Notify(int code) {
  if (HWND parent = ::GetParent(m_hWnd))
    ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(m_hWnd), code),
                  reinterpret_cast<LPARAM>(m_hWnd));
}

// Setting the state it already has does nothing, so clicking a latched button neither releases it
// nor notifies again. When B is pressed while A is latched, A is released first and sends 101,
// then the property changes to B and B sends 100.
void RButtonText::SetLatch(WORD latch) {
  if (latch == m_latched) return;
  m_latched = latch;
  HWND parent = ::GetParent(m_hWnd);
  LPCSTR atom = PropertyAtomName(kButtonTextLatchAtom);
  if (latch) {
    auto previous = parent != nullptr ? static_cast<HWND>(::GetProp(parent, atom)) : nullptr;
    if (previous != nullptr && previous != m_hWnd && ::IsWindow(previous))
      ::SendMessage(previous, kButtonTextSetLatch, 0, 0);
    if (parent != nullptr) ::SetProp(parent, atom, m_hWnd);
    Notify(kButtonTextLatched);
  } else {
    // The property keeps naming a released control; the next press releases it again, harmlessly.
    Notify(kButtonTextReleased);
  }
  SwitchButtonStyle(latch, m_hWnd);
}

LRESULT RButtonText::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      ::SetCapture(m_hWnd);
      // Only the look changes here; the latch waits for the release. The capture brings that
      // release here even when the mouse has left the control.
      SwitchButtonStyle(TRUE, m_hWnd);
      return 0;
    case WM_MOUSEMOVE:
      if (::GetCapture() == m_hWnd && !m_latched) SwitchButtonStyle(Inside(lParam) ? TRUE : FALSE, m_hWnd);
      return 0;
    case WM_LBUTTONUP:
      if (Inside(lParam)) {
        ::SendMessage(m_hWnd, kButtonTextSetLatch, 1, 0);
        // A double click arrives as down, up, double click, up. The first release sends code 0,
        // the double click message only sets the flag, and the second release sends 5 and clears
        // it.
        const bool twice = m_doubleClicked != 0;
        m_doubleClicked = 0;
        Notify(twice ? kButtonTextDoubleClicked : 0);
      } else {
        // Released outside, the click is dropped and the look returns to the current latch state.
        SwitchButtonStyle(m_latched, m_hWnd);
      }
      if (::GetCapture() == m_hWnd) ::ReleaseCapture();
      return 0;
    case WM_LBUTTONDBLCLK:
      if (Inside(lParam)) m_doubleClicked = 1;
      return 0;
    // A static control normally answers HTTRANSPARENT, which passes the mouse on to its parent;
    // HTCLIENT keeps the clicks here. This message carries screen coordinates, hence the window
    // rectangle instead of Inside.
    case WM_NCHITTEST: {
      RECT rc;
      ::GetWindowRect(m_hWnd, &rc);
      if (::PtInRect(&rc, PointOf(lParam))) return HTCLIENT;
      break;
    }
    case WM_PAINT:
      PaintFromMessage(m_hWnd, m_latched ? TRUE : FALSE);
      return 0;
    case WM_DESTROY:
      if (HWND parent = ::GetParent(m_hWnd)) {
        LPCSTR atom = PropertyAtomName(kButtonTextLatchAtom);
        // The property is removed only if it names this control, so a sibling latched since then
        // keeps its entry.
        if (::GetProp(parent, atom) == m_hWnd) ::RemoveProp(parent, atom);
      }
      break;
    case kButtonTextGetLatch:
      return static_cast<SHORT>(m_latched);
    case kButtonTextSetLatch:
      SetLatch(wParam != 0 ? 1 : 0);
      return 0;
    default:
      break;
  }
  return RFramedText::WindowProc(message, wParam, lParam);
}

RFramedText::RFramedText(DWORD value, LPCSTR text) : m_text(text != nullptr ? text : ""), m_value(value) {}

// The result is cut to fit and always ends in NUL: "Total" with a size of 4 gives "Tot" and
// answers 3, while a size of 6 holds all of it.
LRESULT RFramedText::OnGetText(UINT size, LPSTR buffer) const {
  if (size == 0 || buffer == nullptr) return 0;
  const UINT length = static_cast<UINT>(m_text.GetLength());
  const UINT copied = length + 1 <= size ? length : size - 1;
  std::memcpy(buffer, static_cast<LPCSTR>(m_text), copied);
  buffer[copied] = '\0';
  return copied;
}

LRESULT RFramedText::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETTEXT:
      return OnGetText(static_cast<UINT>(wParam), reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH:
      return m_text.GetLength();
    case WM_SETTEXT:
      try {
        m_text = reinterpret_cast<LPCSTR>(lParam);
      } catch (CException* e) {
        // Only memory can fail; the old text stays.
        e->Delete();
        return -2;
      }
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 0;
    case WM_PAINT:
      PaintFromMessage(m_hWnd, FALSE);
      return 0;
    case kFramedTextGetValue:
      return static_cast<LRESULT>(m_value);
    case kFramedTextSetValue:
      m_value = static_cast<DWORD>(lParam);
      return 0;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void SetFramedTextValue(DWORD value, HWND control) {
  if (control) ::SendMessage(control, kFramedTextSetValue, 0, static_cast<LPARAM>(value));
}

BOOL GetButtonTextState(HWND control) {
  return control && ::SendMessage(control, kButtonTextGetLatch, 0, 0) ? TRUE : FALSE;
}
