// In-place editors. The grid window's logical units are its client pixels times the pixel length,
// both from the client area's origin.
#include "winmgr/grids/inplaceeditors.h"

#include "winmgr/grids/celltext.h"

#include <algorithm>
#include <cstring>

#include "classlib/except.h"
#include "gdi.h"
#include "kernel/codepage.h"
#include "user.h"
#include "user/controls.h"
#include "user/menu.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/program/viewcontext.h"

namespace {

// Lays a child control, or a popup menu of values, over one grid cell so that the cell can be
// edited where it stands. Update drives the work: the text and style are taken again as its flags
// ask, ComputeLayout turns the cell's rectangle into position and formatting, and ShowEditor moves
// the control there. The active flag links the steps: ComputeLayout sets it, and showing,
// scrolling and refreshing act on it. EndEdit hides the control and hands the text to the cell.
// The list and popup editors override the steps in which their windows behave differently;
// ConstructInPlaceEditor picks the class.
int TextHeightPixels(HWND window, HFONT font) {
  // A popup-list editor has no window; GetDC then gives the screen's DC, so the height can still
  // be measured.
  HDC dc = GetDC(window);
  HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  if (previous != nullptr) SelectObject(dc, previous);
  ReleaseDC(window, dc);
  return metrics.tmHeight;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool IsCombo(const InPlaceEditor& editor) {
  return editor.kind == kEditorCombo;
}

}  // namespace

// A pixel length of zero or less becomes 1, because ToDevice divides by it.
InPlaceEditor::InPlaceEditor(WORD editorKind, HWND control, HWND gridWindow, InPlaceCell* editedCell,
                             int pixelLength)
    : window(control),
      kind(editorKind),
      grid(gridWindow),
      cell(editedCell),
      pixel(pixelLength > 0 ? pixelLength : 1) {}

// The style, font, text block and cell place belong to the editor. The control is destroyed before
// its font is given back, since it draws with that font until then. The window is null for a popup
// list.
InPlaceEditor::~InPlaceEditor() {
  delete style;
  style = nullptr;
  if (window != nullptr && (editorFlags & kEditorWindowHandedIn) == 0) {
    HideCaret(window);
    DestroyWindow(window);
  }
  if (font != nullptr) ReleaseCachedFont(font);
  if (block != nullptr) GlobalFree(block);
  FreeItemPair(&cellPlace);
}

void ClearEditorCell(InPlaceEditor* editor) {
  if (editor != nullptr) SetCellItems(nullptr, nullptr, &editor->cellPlace);
}

// A text lives either in the buffer or, when it would not fit with its terminator, in a global
// block. EditText prefers the block, so the old one must go first or it would hide a new short
// text. The new text must therefore not point into the editor's own block. Null counts as empty,
// and a failed allocation leaves the text empty.
void InPlaceEditor::SetEditText(LPCSTR newText) {
  if (block != nullptr) GlobalFree(block);
  block = nullptr;
  const std::size_t length = newText != nullptr ? std::strlen(newText) : 0;
  if (length < sizeof(text)) {
    lstrcpyn(text, newText != nullptr ? newText : "", sizeof(text));
    return;
  }
  text[0] = '\0';
  block = GlobalAlloc(GMEM_MOVEABLE, length + 1);
  if (auto* copy = block != nullptr ? static_cast<LPSTR>(GlobalLock(block)) : nullptr) {
    std::memcpy(copy, newText, length + 1);
    GlobalUnlock(block);
  }
}

LPCSTR InPlaceEditor::EditText() const {
  if (block != nullptr) {
    auto* locked = static_cast<LPCSTR>(GlobalLock(block));
    GlobalUnlock(block);
    if (locked != nullptr) return locked;
  }
  return text;
}

// The division drops part pixels toward zero: at 15 units a pixel, 299 becomes 19 and -10 becomes
// 0.
RECT InPlaceEditor::ToDevice(const RECT& logical) const {
  return RECT{logical.left / pixel, logical.top / pixel, logical.right / pixel, logical.bottom / pixel};
}

RECT InPlaceEditor::ToLogical(const RECT& device) const {
  return RECT{device.left * pixel, device.top * pixel, device.right * pixel, device.bottom * pixel};
}

// GetWindowRect answers in screen pixels, so both corners are mapped to the grid's client area,
// where position is also measured.
RECT InPlaceEditor::ClientRectOfWindow() const {
  RECT place{};
  GetWindowRect(window, &place);
  POINT corners[2] = {{place.left, place.top}, {place.right, place.bottom}};
  ScreenToClient(grid, &corners[0]);
  ScreenToClient(grid, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// The 3 pixels added on each side take in what is drawn just outside the rectangle; the background
// is erased too.
void InPlaceEditor::InvalidateAround(const RECT& place) const {
  RECT larger = place;
  InflateRect(&larger, 3, 3);
  InvalidateRect(grid, &larger, TRUE);
}

// The style is cloned because the editor deletes its own copy, here and in the destructor. It
// stays null without a cell or a cell style, and ApplyEditorFont then sets no font.
void InPlaceEditor::RefreshStyle() {
  delete style;
  style = nullptr;
  const RTextStyle* current = cell != nullptr ? cell->CurrentStyle() : nullptr;
  style = current != nullptr ? current->Clone() : nullptr;
}

// Starts from an inactive, empty layout, so a cell without a rectangle leaves the editor to be
// hidden by ShowEditor. The control gets only the visible part of the cell, while formatting
// describes the whole cell relative to that part.
void InPlaceEditor::ComputeLayout() {
  position = RECT{};
  formatting = RECT{};
  active = FALSE;
  RECT clip{};
  GetClientRect(grid, &clip);
  clip = ToLogical(clip);
  RECT logical{};
  if (cell == nullptr || !cell->CellRect(&logical)) return;
  const LONG textHeight = static_cast<LONG>(TextHeightPixels(window, font)) * pixel;
  const LONG cellBottom = logical.bottom;
  // The control is inset by one pixel at the left and top and two at the right and bottom: at 15
  // units a pixel, a cell from 0 to 1500 across gives 15 to 1470, which is pixels 1 to 98.
  logical.left += pixel;
  logical.top += pixel;
  logical.right -= 2 * pixel;
  logical.bottom -= 2 * pixel;
  // The cell paints its text a pixel above its bottom: measured from the cell's own bottom, the room
  // puts the edited text there too, above the window's top when the row is no taller than the text.
  const LONG room = (cellBottom - logical.top - pixel - textHeight) / pixel;
  // For a cell cut off at the left, shown starts at the client edge and formatting.left turns
  // negative: a left of -9 pixels against a position of 0 gives -9, before the shift below.
  RECT shown{};
  IntersectRect(&shown, &logical, &clip);
  position = ToDevice(shown);
  const RECT device = ToDevice(logical);
  formatting = RECT{device.left - position.left, device.top - position.top, device.right - position.left,
                    device.bottom - position.top};
  minimumLines = std::max<WORD>(minimumLines, static_cast<WORD>(textHeight / pixel + 3));
  LONG across = 0;
  if (alignment == 0) {
    across = 2;
  } else if (alignment == 1) {
    ++lines;
  } else {
    across = -1;
  }
  // With 15 units a pixel, a cell from 0 to 300 and text 13 pixels high, room is (300 - 15 - 15 -
  // 195) / 15 = 5. The control starts at pixel 1, so the text would span pixels 6 to 19 of a
  // 20-pixel cell.
  OffsetRect(&formatting, across, room);
  // A cell scrolled wholly out of the client area has an empty intersection, so the editor becomes
  // inactive although the cell has a rectangle.
  active = !IsRectEmpty(&position);
}

LRESULT InPlaceEditor::ApplyEditorFont() {
  if (font != nullptr) ReleaseCachedFont(font);
  font = nullptr;
  if (style == nullptr) return 0;
  // The font cache converts the style's size to device units through a DC in the grid's units.
  HDC dc = GetDC(grid);
  // A grid window's DC is its class's: the units set for the font go again before it is released.
  const int units = SaveDC(dc);
  SetMapMode(dc, MM_ANISOTROPIC);
  // These extents make `pixel` logical units equal one device pixel, the same scale as ToDevice.
  SetWindowExtEx(dc, pixel, pixel, nullptr);
  SetViewportExtEx(dc, 1, 1, nullptr);
  const HDC saved = DrawingDC;
  // The font cache works through the global DrawingDC, so it is swapped only for this call and put
  // back before the DC is released.
  DrawingDC = dc;
  font = GetCachedFont(style->attributes.font, FALSE);
  DrawingDC = saved;
  RestoreDC(dc, units);
  ReleaseDC(grid, dc);
  if (font != nullptr) SendMessage(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  if (kind != kEditorEdit) return 0;
  // A style without its own alignment leaves the editor's value as it was. Otherwise left gives 0,
  // right gives 2 and neither gives 1, the numbers of ES_LEFT, ES_RIGHT and ES_CENTER; left wins
  // if both bits are set.
  if (StyleHasOwnAlignment(*style)) {
    const WORD aligned = static_cast<WORD>(style->attributes.font.flags & kCellAlignMask);
    alignment = (aligned & kCellAlignLeft) != 0 ? 0 : (aligned & kCellAlignRight) != 0 ? 2 : 1;
  }
  // An edit control aligns its text by its low style bits: ES_LEFT, ES_CENTER or ES_RIGHT.
  const LONG bits = GetWindowLong(window, GWL_STYLE);
  SetWindowLong(window, GWL_STYLE,
                (bits & ~static_cast<LONG>(ES_CENTER | ES_RIGHT)) | static_cast<LONG>(alignment & 3));
  return SendMessage(window, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&formatting));
}

void InPlaceEditor::LoadText() {
  SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(EditText()));
}

// Without force the control is moved only when it stands elsewhere or is invisible, so repeated
// updates cause no needless repainting. HideEditor is virtual, so each kind is hidden in its own
// way.
void InPlaceEditor::ShowEditor(BOOL force) {
  if (!active) {
    HideEditor();
    return;
  }
  if (force || !SameRect(ClientRectOfWindow(), position) || !IsWindowVisible(window)) {
    SetWindowPos(window, nullptr, position.left, position.top, position.right - position.left,
                 position.bottom - position.top, SWP_NOREDRAW | SWP_NOZORDER | SWP_SHOWWINDOW);
    if (kind == kEditorEdit) SendMessage(window, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&formatting));
    // The move above was made with SWP_NOREDRAW, so the control has to be invalidated here to be
    // painted at its new place.
    InvalidateRect(window, nullptr, TRUE);
  }
  // Focus is set only when it is elsewhere, which spares the control a second round of focus
  // messages.
  if (GetFocus() != window) SetFocus(window);
}

// The control is parked just beyond the client area's top left, keeping its size and staying
// visible. ShowEditor brings it back because its rectangle then differs from position.
void InPlaceEditor::HideEditor() {
  RECT place{};
  GetWindowRect(window, &place);
  const int width = place.right - place.left;
  const int height = place.bottom - place.top;
  SetWindowPos(window, nullptr, -width, -height, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  active = FALSE;
  SetFocus(grid);
}

// Shifts the control from where it stands now, without asking the cell again. Once it no longer
// meets the client area it is hidden and inactive, and later scrolls are ignored until
// ComputeLayout makes it active again.
void InPlaceEditor::ScrollEditor(LONG dx, LONG dy) {
  if (!active) return;
  RECT place = ToLogical(ClientRectOfWindow());
  OffsetRect(&place, dx, dy);
  RECT visible{};
  GetClientRect(grid, &visible);
  visible = ToLogical(visible);
  RECT meets{};
  if (!IntersectRect(&meets, &place, &visible)) {
    HideEditor();
    return;
  }
  position = ToDevice(place);
  SetWindowPos(window, nullptr, position.left, position.top, position.right - position.left,
               position.bottom - position.top, SWP_NOREDRAW | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Puts the starting text back into an active control, so anything typed since is replaced.
LONG InPlaceEditor::Refresh() {
  if (!active) {
    HideEditor();
    return 1;
  }
  ShowEditor(TRUE);
  ApplyEditorFont();
  LoadText();
  SetFocus(window);
  return 1;
}

// Hiding only moves or hides the window, so its text can still be read afterwards. List kinds come
// here only when cancelled or without a cell, and get 0.
LONG InPlaceEditor::EndEdit(BOOL cancel) {
  HideEditor();
  if (cancel || cell == nullptr || window == nullptr || kind != kEditorEdit) return 0;
  // What was typed goes to the cell: an edit that ended without it would lose the typing.
  const int length = GetWindowTextLength(window);
  std::string typed(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
  GetWindowText(window, typed.data(), length + 1);
  // GetWindowTextLength may report more than is copied, so the string is cut at the terminator
  // that was really written.
  typed.resize(std::strlen(typed.c_str()));
  return cell->TakeText(typed.c_str());
}

// The style is renewed before the font is made from it, and the layout follows because it measures
// text in that font. Showing is forced when text or style changed, so that the newly computed
// formatting rectangle is sent even if the control has not moved.
void InPlaceEditor::Update(WORD updateFlags) {
  const bool pending = updateFlags == 0;
  const WORD flags = pending ? pendingFlags : updateFlags;
  if ((flags & kEditorUpdateText) != 0) LoadText();
  if ((flags & kEditorUpdateStyle) != 0) {
    RefreshStyle();
    ApplyEditorFont();
  }
  ComputeLayout();
  ShowEditor(static_cast<BOOL>(flags & (kEditorUpdateText | kEditorUpdateStyle)));
  if (pending) pendingFlags &= static_cast<WORD>(~0x0007);
}

// --- Combo and list-box editors ---------------------------------------------------------------------

LRESULT ListInPlaceEditor::ApplyEditorFont() {
  const LRESULT answer = InPlaceEditor::ApplyEditorFont();
  const LPARAM height = position.bottom - position.top;
  if (IsCombo(*this)) {
    // Index -1 sets the height of the combo's selection field, and 0 that of the rows in its list.
    SendMessage(window, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
    SendMessage(window, CB_SETITEMHEIGHT, 0, height);
  } else {
    SendMessage(window, LB_SETITEMHEIGHT, 0, height);
  }
  return answer;
}

// The selection comes first because clearing it with -1 also empties a combo's edit field; the
// text set afterwards then shows even when it matches no value. Searching from -1 covers the whole
// list.
void ListInPlaceEditor::LoadText() {
  const UINT find = IsCombo(*this) ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT;
  const UINT select = IsCombo(*this) ? CB_SETCURSEL : LB_SETCURSEL;
  const LRESULT found =
      SendMessage(window, find, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(EditText()));
  SendMessage(window, select, found >= 0 ? static_cast<WPARAM>(found) : static_cast<WPARAM>(-1), 0);
  InPlaceEditor::LoadText();
}

// Hides the window in place instead of parking it; ShowEditor notices through IsWindowVisible and
// shows it again.
void ListInPlaceEditor::HideEditor() {
  ShowWindow(window, SW_HIDE);
  active = FALSE;
  SetFocus(grid);
}

// An open drop-down would not follow the field, so it is closed first. The old place is
// invalidated before the move, which itself repaints nothing.
void ListInPlaceEditor::ScrollEditor(LONG dx, LONG dy) {
  if (IsCombo(*this)) SendMessage(window, CB_SHOWDROPDOWN, FALSE, 0);
  InvalidateAround(ClientRectOfWindow());
  InPlaceEditor::ScrollEditor(dx, dy);
}

LONG ListInPlaceEditor::Refresh() {
  return InPlaceEditor::Refresh();
}

// The area is invalidated while the window still stands there. The cell hears EditorClosed before
// it is handed any text, and also when the edit is cancelled.
LONG ListInPlaceEditor::EndEdit(BOOL cancel) {
  InvalidateAround(ClientRectOfWindow());
  if (kind == kEditorListBox && cell != nullptr) {
    RECT logical{};
    if (cell->CellRect(&logical)) {
      const RECT device = ToDevice(logical);
      InvalidateRect(grid, &device, TRUE);
    }
  }
  HideEditor();
  if (cell != nullptr) cell->EditorClosed(static_cast<WORD>(GetDlgCtrlID(window)));
  if (cancel || cell == nullptr) return InPlaceEditor::EndEdit(cancel);
  const bool combo = IsCombo(*this);
  const LRESULT selected = SendMessage(window, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
  char chosen[kCellTextRoom] = {};
  if (selected >= 0) {
    const UINT length = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
    // The messages that fetch the text take no buffer size, so the length is asked first and must
    // leave room for the terminator.
    if (SendMessage(window, length, static_cast<WPARAM>(selected), 0) < static_cast<LRESULT>(sizeof(chosen)))
      SendMessage(window, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(selected),
                  reinterpret_cast<LPARAM>(chosen));
  }
  return cell->TakeText(chosen);
}

// --- The popup list -----------------------------------------------------------------------------------

PopupListInPlaceEditor::PopupListInPlaceEditor(HWND gridWindow, InPlaceCell* editedCell, int pixelLength,
                                               HMENU values)
    : InPlaceEditor(kEditorPopupList, nullptr, gridWindow, editedCell, pixelLength), menu(values) {}

PopupListInPlaceEditor::~PopupListInPlaceEditor() {
  if (menu != nullptr) DestroyMenu(menu);
}

void PopupListInPlaceEditor::ShowEditor(BOOL) {
  if (!active || menu == nullptr) return;
  POINT corner{position.left, position.bottom};
  ClientToScreen(grid, &corner);
  // Stored before the menu opens, because TrackPopupMenu returns only once the menu has closed.
  // The choice reaches the grid window as a WM_COMMAND.
  shownAt = corner;
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, corner.x, corner.y, 0, grid, nullptr);
}

LONG PopupListInPlaceEditor::EndEdit(BOOL) {
  active = FALSE;
  return 1;
}

// --- Construction -------------------------------------------------------------------------------------

namespace {

// A combo's list drops below its field with room for this many pixels of values.
constexpr int kComboListRoom = 160;

// The control is created without WS_VISIBLE at a placeholder size; ShowEditor later places and
// shows it. A combo's height includes its drop-down list, hence the larger figure. Values keep the
// choice's order, as no sort style is set.
HWND MakeControl(WORD kind, HWND grid, const CellEditorChoice* choice) {
  int height = 10;
  LPCSTR className = "EDIT";
  DWORD style = WS_CHILD | ES_AUTOHSCROLL;
  if (kind == kEditorCombo) {
    className = "COMBOBOX";
    style = WS_CHILD | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
    height = kComboListRoom;
  } else if (kind == kEditorListBox) {
    className = "LISTBOX";
    style = WS_CHILD | WS_VSCROLL | WS_BORDER | LBS_NOTIFY;
  }
  HWND control = CreateWindow(className, "", style, 0, 0, 10, height, grid,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditorControlId)),
                              reinterpret_cast<HINSTANCE>(GetWindowLongPtr(grid, GWLP_HINSTANCE)), nullptr);
  if (control == nullptr || choice == nullptr) return control;
  const UINT add = kind == kEditorCombo ? CB_ADDSTRING : LB_ADDSTRING;
  if (kind == kEditorCombo || kind == kEditorListBox) {
    for (const std::string& value : choice->values)
      SendMessage(control, add, 0, reinterpret_cast<LPARAM>(value.c_str()));
  }
  return control;
}

// Commands are numbered from 1 in the order of the values, so the third value is command 3 and 0
// stands for no item.
HMENU MakeValueMenu(const CellEditorChoice* choice) {
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr || choice == nullptr) return menu;
  UINT id = 1;
  for (const std::string& value : choice->values) AppendMenu(menu, MF_STRING, id++, value.c_str());
  return menu;
}

}  // namespace

// A popup list ignores the handed window. A handed control is not filled with the choice's values,
// and is flagged so that the destructor leaves it alone. A kind that is none of the list kinds
// becomes a plain edit editor.
InPlaceEditor* ConstructInPlaceEditor(WORD kind, HWND gridWindow, InPlaceCell* cell,
                                      const CellEditorChoice* choice, int pixelLength, HWND handed) {
  try {
    if (kind == kEditorPopupList) {
      HMENU menu = MakeValueMenu(choice);
      if (menu == nullptr) return nullptr;
      return new PopupListInPlaceEditor(gridWindow, cell, pixelLength, menu);
    }
    HWND control = handed != nullptr ? handed : MakeControl(kind, gridWindow, choice);
    if (control == nullptr) return nullptr;
    InPlaceEditor* editor = kind == kEditorCombo || kind == kEditorListBox
                                ? new ListInPlaceEditor(kind, control, gridWindow, cell, pixelLength)
                                : new InPlaceEditor(kEditorEdit, control, gridWindow, cell, pixelLength);
    if (handed != nullptr) editor->editorFlags |= kEditorWindowHandedIn;
    return editor;
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
}

namespace {

// The owner must have been passed as an InPlaceCell pointer, since the cast from void cannot
// adjust it. The fallback of 15 twips a pixel is that of a 96 dpi screen (1440 / 96).
CObject* MakeEditorForSource(WORD kind, HWND window, const CellEditorChoice* choice, void* owner) {
  return ConstructInPlaceEditor(kind, window, static_cast<InPlaceCell*>(owner), choice,
                                TwipsPerPixel > 0 ? TwipsPerPixel : 15);
}

}  // namespace

void InstallCellEditorFactory() {
  SetCellEditorFactory(&MakeEditorForSource);
}
