// The "FSChk" window and the drawing of check marks. The box lies in the view DC's logical units;
// the window draws it in its own pixels, so the box is mapped through the view DC and moved by the
// window's place in its parent. A bitmap cell too small for the box, a box smaller than the text
// beside it, the printer and a small zoom in the paged layout draw the mark with lines instead.
#include "winmgr/views/checkboxwindow.h"

#include <algorithm>

#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "kernel.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/picturewindow.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewunits.h"

namespace {

constexpr WPARAM kCharTab = 9;
constexpr WPARAM kCharEnter = 13;
constexpr WPARAM kCharEscape = 27;
constexpr WPARAM kCharSpace = 32;
// The bitmap is read as a grid of 4 columns and 3 rows. DrawMark picks the column from pressed and
// checked and the row from the kind, so both counts must match the bitmap's layout.
constexpr int kCellColumns = 4;
constexpr int kCellRows = 3;
// At this zoom scale word and above the paged layout draws marks with lines.
constexpr WORD kVectorScale = 64;

// Declared ahead because PaintBox calls it before its body, which stands in the second unnamed
// namespace below.
void DrawMark(HDC dc, bool vector, COLORREF colour, const RECT& rect, BOOL checked, BOOL pressed,
              BOOL isRadio);

// A slot is an index, while GetWindowLongPtr wants a byte offset: slot 5 is at byte 40 where
// LONG_PTR has 8 bytes and at 20 where it has 4. A slot added to the enum needs
// kCheckBoxWindowExtra to grow with it.
LONG_PTR Word(HWND window, CheckBoxSlot slot) {
  return GetWindowLongPtr(window, static_cast<int>(slot * sizeof(LONG_PTR)));
}
void SetWord(HWND window, CheckBoxSlot slot, LONG_PTR value) {
  SetWindowLongPtr(window, static_cast<int>(slot * sizeof(LONG_PTR)), value);
}

// Null when the window was created without an object. The painting then decides by the text height
// instead of the object's bounds.
ViewObjectEntry* ObjectOf(HWND window) {
  return reinterpret_cast<ViewObjectEntry*>(GetProp(window, "FSChkObject"));
}

// The box in the window's pixels.
RECT BoxPixels(HWND window) {
  RECT box{static_cast<LONG>(Word(window, kCheckLeft)), static_cast<LONG>(Word(window, kCheckTop)),
           static_cast<LONG>(Word(window, kCheckRight)), static_cast<LONG>(Word(window, kCheckBottom))};
  HWND parent = GetParent(window);
  // The conversion needs the parent to be the current view, since CurrentViewDC belongs to
  // whichever view is current. Otherwise the stored logical numbers come back unconverted, which
  // is why the painting and the button press make the parent current first.
  if (CurrentViewDC && parent && parent == CurrentViewWindow) {
    // The RECT is handed over as two POINTs, its top left and bottom right corners.
    LPtoDP(CurrentViewDC, reinterpret_cast<POINT*>(&box), 2);
    MapWindowPoints(parent, window, reinterpret_cast<POINT*>(&box), 2);
  }
  return box;
}

// A radio button can only be turned on here, so a second press leaves it at 1; a check box goes
// from 0 to 1 and back. The change is kept in the window words alone until someone reads them
// through CheckBoxWord.
void Toggle(HWND window) {
  const bool radio = Word(window, kCheckKind) == 0;
  SetWord(window, kCheckChecked, radio ? 1 : !Word(window, kCheckChecked));
  SetWord(window, kCheckPressed, 1);
}

void PaintBox(HWND window) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(window, &ps);
  // Must come before BoxPixels and UseVectorCheckBox, which both work from the current view's DC
  // and state.
  if (HWND parent = GetParent(window); parent && GetViewStateHandle(parent)) SetCurrentView(parent);
  const RECT box = BoxPixels(window);
  const int pressed = static_cast<int>(Word(window, kCheckPressed));
  const int pen = static_cast<int>(Word(window, kCheckPenWidth));
  // Keeps the 24 colour bits and the two low bits of the top byte, which GDI reads as the palette
  // forms of a COLORREF.
  const auto colour = static_cast<COLORREF>(Word(window, kCheckColour) & 0x03FFFFFF);
  const bool checked = Word(window, kCheckChecked) != 0;
  const bool radio = Word(window, kCheckKind) == 0;
  ViewObjectEntry* object = ObjectOf(window);
  LongRect bounds{};
  if (object) bounds = GetObjectBounds(object);
  LongSize size{};
  // Only the answer counts here; the size is thrown away, because the window draws into the box it
  // was given at creation.
  if (UseVectorCheckBox(&size, object ? &bounds : nullptr)) {
    // Pressed is 0 or 1, so a held box gets a line one pixel thicker. With a pen of 1 the frame
    // goes from 1 to 2 pixels.
    HPEN line = CreatePen(PS_SOLID, pressed + pen, colour);
    HGDIOBJ oldPen = SelectObject(dc, line);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    if (!radio) {
      Rectangle(dc, box.left + pressed, box.top + pressed, box.right, box.bottom);
      if (checked) {
        // Corner to corner of the drawn frame, whose right and bottom lie inside the rectangle.
        const int half = (pressed + pen) / 2;
        // With a pen of 1, not pressed, half is 0 and a box from 10 to 30 gets its diagonal from
        // 10 towards 29; pressed, half is 1 and it runs from 11 towards 28.
        MoveToEx(dc, box.left + half, box.top + half, nullptr);
        LineTo(dc, box.right - 1 - half, box.bottom - 1 - half);
        MoveToEx(dc, box.right - 1 - half, box.top + half, nullptr);
        LineTo(dc, box.left + half, box.bottom - 1 - half);
      }
    } else {
      Ellipse(dc, box.left, box.top, box.right, box.bottom);
      if (checked) {
        // The dot is inset by a fifth on each side: a circle 20 pixels wide gets a dot inset by 4,
        // about 12 wide.
        const int dx = (box.right - box.left) / 5;
        const int dy = (box.bottom - box.top) / 5;
        HBRUSH fill = CreateSolidBrush(colour);
        SelectObject(dc, fill);
        SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, box.left + dx, box.top + dy, box.right - dx, box.bottom - dy);
        // The fill brush has to leave the DC before it is deleted, as GDI does not delete a
        // selected object properly. The same holds for the pen, put back below before its own
        // delete.
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        DeleteObject(fill);
      }
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(line);
  } else {
    // The bitmap path takes the mark's colour from the DC's text colour, not from DrawMark's
    // colour argument, which serves the dot drawn with an ellipse.
    SetTextColor(dc, colour);
    DrawMark(dc, false, colour, box, checked ? TRUE : FALSE, pressed ? TRUE : FALSE, radio ? TRUE : FALSE);
  }
  EndPaint(window, &ps);
}

// The casts to SHORT keep the sign: while the mouse is captured it can be left of or above the
// window, and a low word of 0xFFFB then means -5, not 65531. The right and bottom edges count as
// outside.
bool OverBox(HWND window, LPARAM lParam) {
  const POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  const RECT box = BoxPixels(window);
  return p.x >= box.left && p.x < box.right && p.y >= box.top && p.y < box.bottom;
}

// Unlike a key, which goes to the nearest target alone, the command climbs through each "FSTab"
// and "FFchild" ancestor in turn, nearest first. SendMessage waits, so one ancestor has finished
// before the next is looked up.
void ReportChange(HWND window) {
  for (HWND w = FieldWindowKeyTarget(window); w; w = FieldWindowKeyTarget(w))
    SendMessage(w, WM_COMMAND, kCheckBoxChangedCommand, 0);
}

}  // namespace

// The search starts at the parent, so the window itself is never the answer. Class names are
// compared without regard to case; null comes back for a null window or when no ancestor matches.
HWND FieldWindowKeyTarget(HWND window) {
  for (HWND w = window ? GetParent(window) : nullptr; w; w = GetParent(w)) {
    char name[16] = {};
    GetClassName(w, name, sizeof name);
    if (lstrcmpi(name, "FSTab") == 0 || lstrcmpi(name, "FFchild") == 0) return w;
  }
  return nullptr;
}

LONG_PTR CheckBoxWord(HWND window, CheckBoxSlot slot) {
  return Word(window, slot);
}

BOOL UseVectorCheckBox(LongSize* out, const LongRect* bounds) {
  // Measured in the DC that will be drawn into: the drawing DC when one is set, otherwise the
  // view's.
  HDC dc = DrawingDC ? DrawingDC : CurrentViewDC;
  const bool printing = DrawingDC && DrawingDC != CurrentViewDC;
  // The cell size used when the system bitmap cannot be loaded.
  LONG cellWidth = 13;
  LONG cellHeight = 13;
  if (HBITMAP marks = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECKBOXES))) {
    BITMAP bm{};
    GetObject(marks, sizeof bm, &bm);
    cellWidth = bm.bmWidth / kCellColumns;
    cellHeight = bm.bmHeight / kCellRows;
    DeleteObject(marks);
  }
  POINT cell{cellWidth, cellHeight};
  if (dc) DPtoLP(dc, &cell, 1);
  POINT origin{0, 0};
  // DPtoLP maps points, not lengths, so the DC's origin is mapped as well and subtracted. The
  // absolute value covers an axis that runs the other way. Without a DC the cell stays at its
  // pixel size.
  if (dc) DPtoLP(dc, &origin, 1);
  const LongSize cellSize{ScaleDcToView(static_cast<SHORT>(std::abs(cell.x - origin.x))),
                          ScaleDcToView(static_cast<SHORT>(std::abs(cell.y - origin.y)))};
  TEXTMETRIC metrics{};
  if (dc) GetTextMetrics(dc, &metrics);
  // Without a DC the metrics stay zero, and so does the text height.
  const LONG textHeight = ScaleDcToView(static_cast<SHORT>(metrics.tmHeight));
  LONG size = textHeight;
  const LONG width = bounds ? bounds->right - bounds->left : textHeight;
  const LONG height = bounds ? bounds->bottom - bounds->top : textHeight;
  // One side shorter than the text is enough to make the object small. The mark then takes the
  // object's shorter side, so that it fits in both directions.
  const bool smallObject = width < textHeight || height < textHeight;
  if (smallObject) size = std::min(width, height);
  const bool belowCell = width < cellSize.cx && height < cellSize.cy;
  if (out) *out = cellSize;
  // The cell may serve up to a third above its own height: for a height of 12 the limit is 16, so
  // a size of 16 keeps the bitmap and 17 takes lines. A small object must also be below the cell
  // in both directions; an object of 10 by 14 with a cell of 13 by 13 does not meet that test.
  if (4 * cellSize.cy / 3 < size || (smallObject && belowCell) || printing) {
    if (out) *out = LongSize{size, size};
    return TRUE;
  }
  const ViewState* state = GetCurrentViewState();
  // Reached only when the sizes allow the bitmap. Find mode keeps the bitmap at any zoom.
  if (ShowsPagedLayout(state) && !IsFindMode(state) && CurrentViewScale() >= kVectorScale) {
    if (out) *out = LongSize{size, size};
    return TRUE;
  }
  return FALSE;
}

namespace {

// With lines, the outline is drawn with whatever pen the caller has selected into the DC; colour
// fills only the radio button's dot. With the bitmap, the DC's text colour on entry colours the
// mark. Selected objects and colours are put back before returning.
void DrawMark(HDC dc, bool vector, COLORREF colour, const RECT& rect, BOOL checked, BOOL pressed,
              BOOL isRadio) {
  if (vector) {
    if (isRadio) {
      Ellipse(dc, rect.left, rect.top, rect.right, rect.bottom);
      if (checked) {
        const int dx = (rect.right - rect.left) / 5;
        const int dy = (rect.bottom - rect.top) / 5;
        HBRUSH fill = CreateSolidBrush(colour);
        HGDIOBJ oldBrush = SelectObject(dc, fill);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, rect.left + dx, rect.top + dy, rect.right - dx, rect.bottom - dy - TwipsPerPixel + 20);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(fill);
      }
    } else {
      // The hollow brush keeps Rectangle from painting over what already lies inside the frame.
      HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
      Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
      SelectObject(dc, oldBrush);
      if (checked) {
        LOGPEN pen{};
        GetObject(GetCurrentObject(dc, OBJ_PEN), sizeof pen, &pen);
        const int half = static_cast<int>(pen.lopnWidth.x / 2);
        // One device pixel, expressed in the DC's units by going through view units and back.
        const int pixel = ScaleViewLengthToDc(ScaleDcToView(1));
        MoveToEx(dc, rect.left + half, rect.top + half, nullptr);
        LineTo(dc, rect.right - half, rect.bottom - half);
        // The second diagonal is moved left by one pixel as a whole, so both diagonals have the
        // same slope. Rectangle leaves out its right edge and LineTo its end point; the shift
        // makes up for both at the sides.
        MoveToEx(dc, rect.right - half - pixel, rect.top + half, nullptr);
        LineTo(dc, rect.left + half - pixel, rect.bottom - half);
      }
    }
    return;
  }
  HBITMAP marks = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECKBOXES));
  // Without the bitmap nothing is drawn; there is no fall back to lines here.
  if (!marks) return;
  BITMAP bm{};
  GetObject(marks, sizeof bm, &bm);
  const int cellWidth = bm.bmWidth / kCellColumns;
  const int cellHeight = bm.bmHeight / kCellRows;
  // Columns run plain, checked, pressed, pressed and checked: a checked mark that is held gives 2
  // + 1 = 3.
  const int column = (pressed ? 2 : 0) + (checked ? 1 : 0);
  const int row = isRadio ? 1 : 0;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, marks);
  // The target: whole cells (at least half of one) centred in the rectangle.
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // With a cell of 13, a rectangle 30 wide holds two cells, so the mark is 26 wide and starts 2
  // in. One 5 wide would give 5, which the lower bound raises to 6, half a cell. The max around
  // the cell size keeps the division from meeting a zero.
  const int across = std::max(1, width / std::max(1, cellWidth));
  const int down = std::max(1, height / std::max(1, cellHeight));
  const int w = std::max(cellWidth / 2, std::min(width, across * cellWidth));
  const int h = std::max(cellHeight / 2, std::min(height, down * cellHeight));
  const int x = rect.left + (width - w) / 2;
  const int y = rect.top + (height - h) / 2;
  // Two passes make the mark transparent where the bitmap has one bit per pixel: GDI then paints 0
  // bits in the text colour and 1 bits in the background colour. The first pass, ANDed, blackens
  // the target under 0 bits and leaves the rest.
  const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF back = SetBkColor(dc, RGB(0xFF, 0xFF, 0xFF));
  StretchBlt(dc, x, y, w, h, memory, column * cellWidth, row * cellHeight, cellWidth, cellHeight, SRCAND);
  SetBkColor(dc, RGB(0, 0, 0));
  // The caller's text colour must be back before the second pass, which ORs it into the blackened
  // places. The background is black for this pass, so the 1 bits add nothing.
  SetTextColor(dc, text);
  StretchBlt(dc, x, y, w, h, memory, column * cellWidth, row * cellHeight, cellWidth, cellHeight, SRCPAINT);
  SetBkColor(dc, back);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(marks);
}

}  // namespace

// Does nothing when there is neither a drawing DC nor a view DC. A null object is allowed: the
// choice then rests on the text height, and the colour given is black.
void DrawCheckMark(ViewObjectEntry* object, const RECT& rect, BOOL checked, BOOL pressed, BOOL isRadio) {
  HDC dc = DrawingDC ? DrawingDC : CurrentViewDC;
  if (!dc) return;
  LongRect bounds{};
  if (object) bounds = GetObjectBounds(object);
  LongSize size{};
  const bool printing = DrawingDC && CurrentViewDC && DrawingDC != CurrentViewDC;
  const bool vector = printing || UseVectorCheckBox(&size, object ? &bounds : nullptr);
  const COLORREF colour = object ? static_cast<COLORREF>(object->attributes.lineColour) : RGB(0, 0, 0);
  DrawMark(dc, vector, colour, rect, checked, pressed, isRadio);
}

LRESULT CALLBACK CheckBoxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
      const auto* record = create ? static_cast<const CheckBoxCreation*>(create->lpCreateParams) : nullptr;
      // The record is copied into the window words, so nothing here reads it after creation.
      // Without one the words stay zero, and kind 0 makes the window a radio button.
      if (record) {
        SetWord(window, kCheckLeft, record->left);
        SetWord(window, kCheckTop, record->top);
        SetWord(window, kCheckRight, record->right);
        SetWord(window, kCheckBottom, record->bottom);
        SetWord(window, kCheckPenWidth, record->penWidth);
        SetWord(window, kCheckChecked, record->checked);
        SetWord(window, kCheckKind, record->kind);
        SetWord(window, kCheckColour, static_cast<LONG_PTR>(record->colour));
        if (record->object) SetProp(window, "FSChkObject", record->object);
      }
      SetWord(window, kCheckPressed, 0);
      SetFocus(window);
      return 0;
    }
    case WM_PAINT:
      PaintBox(window);
      return 0;
    case WM_CHAR:
      if (wParam == kCharSpace) {
        Toggle(window);
        InvalidateRect(window, nullptr, TRUE);
        // Painted at once, before a radio button's Tab goes out below, so that the new mark is
        // seen even if the view moves on.
        UpdateWindow(window);
        // Space on a check box ends here and the edit goes on. On a radio button it turns the
        // button on and then acts as Tab.
        if (Word(window, kCheckKind) != 0) return 0;
        wParam = kCharTab;
      }
      if (wParam == kCharTab || wParam == kCharEnter || wParam == kCharEscape) {
        HWND target = FieldWindowKeyTarget(window);
        // The key is passed on by message and the target's answer returned. Characters other than
        // these are swallowed.
        return target ? SendMessage(target, WM_CHAR, wParam, lParam) : 0;
      }
      return 0;
    case WM_LBUTTONDOWN:
      if (HWND parent = GetParent(window); parent && GetViewStateHandle(parent)) SetCurrentView(parent);
      InvalidateRect(window, nullptr, TRUE);
      // Capture keeps the moves and the release coming to this window when the mouse leaves it,
      // which the tests against the box depend on.
      SetCapture(window);
      SetWord(window, kCheckPressed, 1);
      return 0;
    case WM_MOUSEMOVE:
      if ((wParam & MK_LBUTTON) && GetCapture() == window) {
        const LONG_PTR over = OverBox(window, lParam) ? 1 : 0;
        // Repainted only when the mouse crosses the edge of the box, not on each move.
        if (over != Word(window, kCheckPressed)) {
          SetWord(window, kCheckPressed, over);
          InvalidateRect(window, nullptr, TRUE);
        }
      }
      return 0;
    case WM_LBUTTONUP: {
      if (GetCapture() == window) ReleaseCapture();
      // A press released away from the box changes nothing, but the view hears of it all the same.
      if (Word(window, kCheckPressed) && OverBox(window, lParam)) Toggle(window);
      // Pressed is left at 1 whether or not the mark changed. The class takes double clicks, so
      // the second press of a quick pair arrives as WM_LBUTTONDBLCLK, which has no case here; its
      // release still finds 1 and toggles.
      SetWord(window, kCheckPressed, 1);
      InvalidateRect(window, nullptr, TRUE);
      // Comes last, once the words hold the outcome: the command is sent, not posted, so its
      // receivers can already read the new state.
      ReportChange(window);
      return 0;
    }
    case WM_NCDESTROY:
      // Window properties have to be removed by their owner before the window is gone. The message
      // then goes on to DefWindowProc.
      RemoveProp(window, "FSChkObject");
      break;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

BOOL RegisterFieldWindowClasses(HINSTANCE instance) {
  WNDCLASS check{};
  check.style = CS_DBLCLKS;
  check.lpfnWndProc = CheckBoxWndProc;
  check.cbWndExtra = kCheckBoxWindowExtra;
  check.hInstance = instance;
  check.hCursor = LoadCursor(nullptr, IDC_ARROW);
  check.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  check.lpszClassName = "FSChk";
  WNDCLASS picture{};
  picture.style = CS_DBLCLKS;
  picture.lpfnWndProc = PictureDrawWndProc;
  picture.cbWndExtra = kPictureDrawWindowExtra;
  picture.hInstance = instance;
  picture.hCursor = PenCursor();
  picture.lpszClassName = "FSPict";
  WNDCLASS existing{};
  // RegisterClass fails for a class that is already registered, so an existing one counts as
  // success and the function may be called again. Both classes are tried even if the first fails.
  const bool checks = RegisterClass(&check) || GetClassInfo(instance, "FSChk", &existing);
  const bool pictures = RegisterClass(&picture) || GetClassInfo(instance, "FSPict", &existing);
  return checks && pictures ? TRUE : FALSE;
}
