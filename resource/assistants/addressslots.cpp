/*
 * Keeps the row of slot controls that an address layout needs on a page and moves fields from a
 * list box into them. Layout comes first: it creates the windows on demand, maps the record's
 * rectangles onto the page's area and decides which slot is pressed, and the other methods then
 * find the controls through Window. The field, the reference text and the pressed state live in
 * the controls themselves and are asked for by message, so the class holds nothing but the window
 * objects. AddSelectedFields starts at the pressed slot and presses the one where the next Add
 * continues. The marker is a separate small window that the page creates once and PlaceMarker
 * moves beside a slot.
 */
#include "resource/assistants/addressslots.h"

#include <new>

#include <cstdint>

#include "classlib/except.h"
#include "kernel.h"
#include "resource/assistants/addresslayouts_ids.h"
#include "resource/framework/drawhelpers.h"
#include "user.h"
#include "utils/fieldservices.h"

namespace {

// The layouts' slot rectangles are in this space on each axis.
constexpr int kLayoutSpace = 1000;
constexpr int kReferenceSize = 260;
constexpr char kMarkerClass[] = "VelqSlotMarker";
// The marker's picture is drawn over the page's ground where it has this colour.
constexpr COLORREF kMarkerGround = RGB(0x00, 0xBF, 0xBF);

// The static is set on the first call and shared by all markers. A failed load is remembered too,
// so later calls answer null without trying again.
HBITMAP MarkerPicture() {
  static HBITMAP picture = ::LoadBitmap(::GetModuleHandle(nullptr), MAKEINTRESOURCE(IDB_SLOT_MARKER));
  return picture;
}

LRESULT CALLBACK SlotMarkerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return ::DefWindowProc(window, message, wParam, lParam);
  PAINTSTRUCT ps{};
  // BeginPaint and EndPaint must run even when there is no picture: they validate the window, and
  // without them Windows would go on sending WM_PAINT.
  HDC dc = ::BeginPaint(window, &ps);
  RECT client{};
  ::GetClientRect(window, &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  if (HBITMAP picture = MarkerPicture()) DrawTransparentBitmap(dc, picture, 0, 0, kMarkerGround);
  ::EndPaint(window, &ps);
  return 0;
}

bool RegisterMarkerClass() {
  WNDCLASS wc{};
  wc.lpfnWndProc = SlotMarkerProc;
  wc.hInstance = ::GetModuleHandle(nullptr);
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  // A class background may be a system colour number plus one in place of a real brush, and such a
  // value is not to be deleted.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_BTNFACE + 1));
  wc.lpszClassName = kMarkerClass;
  // Registering fails when the class already exists, as it does for every marker after the first,
  // so a failure counts only if the class cannot be found either.
  if (::RegisterClass(&wc)) return true;
  WNDCLASS existing;
  return ::GetClassInfo(wc.hInstance, kMarkerClass, &existing) != FALSE;
}

bool ValidNumber(int number) {
  return number >= 0 && number < kSlotNumbers;
}

// The area's client rectangle in the page's coordinates.
RECT AreaInPage(HWND page, int area) {
  // Without the control the whole client area of the page serves; it is already in page
  // coordinates and needs no mapping.
  RECT rc{};
  HWND control = ::GetDlgItem(page, area);
  if (control == nullptr) {
    ::GetClientRect(page, &rc);
    return rc;
  }
  ::GetClientRect(control, &rc);
  ::MapWindowPoints(control, page, reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

// A point of the layout's space in the area, as the anisotropic mapping of the space onto it gives.
LONG Map(LONG value, LONG origin, LONG extent) {
  return origin + static_cast<LONG>(static_cast<long long>(value) * extent / kLayoutSpace);
}

}  // namespace

// The windows are children of the page and may have gone with it, hence the IsWindow test. This
// body runs before m_slots is released, so each window is destroyed while its object still exists.
RAddressSlots::~RAddressSlots() {
  for (auto& slot : m_slots)
    if (slot != nullptr && slot->m_hWnd != nullptr && ::IsWindow(slot->m_hWnd)) slot->DestroyWindow();
}

// Control 210 gives 0 and 222 gives 12; 209 and 223 both give -1.
int SlotNumberOfControl(int id) {
  const int number = id - kFirstSlotId;
  return ValidNumber(number) ? number : -1;
}

// A number out of range, -1 included, gives null just like a slot not yet made, so callers can
// pass the result of Pressed unchecked.
HWND RAddressSlots::Window(int number) const {
  return ValidNumber(number) && m_slots[number] != nullptr ? m_slots[number]->m_hWnd : nullptr;
}

// Layout sets the enabled state together with the visibility. Visibility would not do here, since
// IsWindowVisible is false for each child of a hidden page.
bool RAddressSlots::InUse(int number) const {
  HWND w = Window(number);
  return w != nullptr && ::IsWindowEnabled(w);
}

// The latch is read from the controls on each call; should several be latched, the lowest number
// is answered.
int RAddressSlots::Pressed() const {
  for (int n = 0; n < kSlotNumbers; ++n)
    if (HWND w = Window(n); w != nullptr && ::SendMessage(w, kButtonTextGetLatch, 0, 0) != 0) return n;
  return -1;
}

void RAddressSlots::Press(int number) {
  if (HWND w = Window(number)) ::SendMessage(w, kButtonTextSetLatch, 1, 0);
}

// 0 stands both for an empty slot and for one that was never made.
DWORD RAddressSlots::Field(int number) const {
  HWND w = Window(number);
  return w != nullptr ? static_cast<DWORD>(::SendMessage(w, kFramedTextGetValue, 0, 0)) : 0;
}

void RAddressSlots::SetField(int number, DWORD field, LPCSTR reference) {
  HWND w = Window(number);
  if (w == nullptr) return;
  SetFramedTextValue(field, w);
  ::SetWindowText(w, reference != nullptr ? reference : "");
}

// The window lacks WS_VISIBLE, so it appears only when PlaceMarker shows it. If the picture cannot
// be loaded, size stays zero and the window has no extent.
HWND CreateSlotMarker(HWND page) {
  if (!RegisterMarkerClass()) return nullptr;
  BITMAP size{};
  if (HBITMAP picture = MarkerPicture()) ::GetObject(picture, sizeof size, &size);
  return ::CreateWindow(kMarkerClass, "", WS_CHILD, 0, 0, size.bmWidth, size.bmHeight, page, nullptr,
                        ::GetModuleHandle(nullptr), nullptr);
}

void RAddressSlots::PlaceMarker(HWND marker, int number) const {
  HWND slot = Window(number);
  if (marker == nullptr || slot == nullptr) return;
  RECT r;
  ::GetWindowRect(slot, &r);
  ::MapWindowPoints(nullptr, ::GetParent(marker), reinterpret_cast<POINT*>(&r), 2);
  RECT own{};
  ::GetWindowRect(marker, &own);
  // The marker's rectangle is in screen coordinates, which is enough here because only its size is
  // taken.
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  ::SetWindowPos(marker, nullptr, r.left - width, (r.top + r.bottom - height + 1) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

int RAddressSlots::AddSelectedFields(HWND list, const RAddressLayoutReader& reader, DocumentData* document) {
  const int pressed = Pressed();
  const int count = reader.ItemCount();
  int at = 0;
  while (at < count && reader.SlotNumber(at) != pressed) ++at;
  // The slots are filled in the record's order, so the pressed number must first be found as an
  // index in it; a pressed slot outside this record fills nothing.
  if (pressed < 0 || list == nullptr || at == count) return -1;
  const LRESULT items = ::SendMessage(list, LB_GETCOUNT, 0, 0);
  LRESULT lastUsed = -1;
  int filled = 0;
  // With slots 0, 2, 5 in the record, 5 pressed and two fields selected, the first field goes to
  // 5, the index wraps, the second goes to 0 and 2 becomes pressed. Clearing a selection does not
  // move the items, so the index stays good. Fields beyond the number of slots stay selected for
  // another Add.
  for (LRESULT i = 0; i < items && filled < count; ++i) {
    if (::SendMessage(list, LB_GETSEL, static_cast<WPARAM>(i), 0) <= 0) continue;
    const auto field = static_cast<DWORD>(::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    char reference[kReferenceSize] = "";
    // When no reference can be formed, the slot shows the text of the list item instead.
    if (FormatFieldReference(document, field, reference, 0) <= 0)
      ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(reference));
    SetField(reader.SlotNumber(at), field, reference);
    ::SendMessage(list, LB_SETSEL, FALSE, i);
    lastUsed = i;
    ++filled;
    at = (at + 1) % count;
  }
  if (filled == 0) return -1;
  if (::SendMessage(list, LB_GETSELCOUNT, 0, 0) <= 0 && items > 0)
    ::SendMessage(list, LB_SETSEL, TRUE, lastUsed + 1 < items ? lastUsed + 1 : 0);
  Press(reader.SlotNumber(at));
  return reader.SlotNumber(at);
}

int RAddressSlots::Layout(HWND page, int area, const RAddressLayoutReader& reader) {
  const RECT box = AreaInPage(page, area);
  const LONG width = box.right - box.left;
  const LONG height = box.bottom - box.top;
  const int count = reader.ItemCount();
  int made = 0;
  for (const auto& slot : m_slots) made += slot != nullptr ? 1 : 0;
  // The count is only a first estimate of the batch's size. A null batch is allowed for below by
  // moving each window on its own.
  HDWP batch = ::BeginDeferWindowPos(count > made ? count : made);
  std::array<bool, kSlotNumbers> used{};
  // Read before anything changes, because the choice of the next pressed slot depends on it.
  const int wasPressed = Pressed();
  for (int i = count - 1; i >= 0; --i) {
    const int number = reader.SlotNumber(i);
    if (!ValidNumber(number)) continue;
    // A slot is made the first time a record needs it and then reused by later layouts, with its
    // field and text.
    if (m_slots[number] == nullptr) {
      HWND w = ::CreateWindow("static", "", WS_CHILD | SS_WHITERECT, 0, 0, 0, 0, page,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kFirstSlotId + number)), nullptr,
                              nullptr);
      if (w == nullptr) continue;
      // Until SubclassWindow no object owns the window, so it is destroyed here if the object
      // cannot be allocated. The entry stays null, and a later Layout tries again.
      try {
        m_slots[number] = std::make_unique<RButtonText>();
      } catch (const std::bad_alloc&) {
        ::DestroyWindow(w);
        continue;
      }
      m_slots[number]->SubclassWindow(w);
      ::SendMessage(w, WM_SETFONT, static_cast<WPARAM>(::SendMessage(page, WM_GETFONT, 0, 0)), FALSE);
      // A slot's double click presses Add.
      ::SetClassLong(w, GCL_STYLE, static_cast<LONG>(::GetClassLong(w, GCL_STYLE) | CS_DBLCLKS));
    }
    RECT slot{};
    reader.SlotRect(i, &slot);
    const LONG left = Map(slot.left, box.left, width);
    const LONG top = Map(slot.top, box.top, height);
    HWND w = m_slots[number]->m_hWnd;
    ::EnableWindow(w, TRUE);
    // Both edges are mapped and then subtracted, so neighbouring slots meet without gaps. With
    // origin 7 and extent 333, the edges 0, 500 and 1000 fall on 7, 173 and 340, giving widths of
    // 166 and 167.
    const int cx = Map(slot.right, box.left, width) - left;
    const int cy = Map(slot.bottom, box.top, height) - top;
    if (batch != nullptr) {
      // The call may answer another handle, which has to replace the old one for the next call and
      // for EndDeferWindowPos.
      batch = ::DeferWindowPos(batch, w, nullptr, left, top, cx, cy, SWP_NOZORDER | SWP_SHOWWINDOW);
    } else {
      ::SetWindowPos(w, nullptr, left, top, cx, cy, SWP_NOZORDER | SWP_SHOWWINDOW);
    }
    ::InvalidateRect(w, nullptr, TRUE);
    used[number] = true;
  }
  // Slots left out are hidden, not emptied: their field is there again when a later record shows
  // them.
  for (int n = 0; n < kSlotNumbers; ++n) {
    if (used[n] || Window(n) == nullptr) continue;
    ::EnableWindow(Window(n), FALSE);
    ::ShowWindow(Window(n), SW_HIDE);
  }
  if (batch != nullptr) ::EndDeferWindowPos(batch);
  if (wasPressed >= 0 && used[wasPressed]) return wasPressed;
  // The first slot in the new layout's order numbered above the old one; the layout's first when
  // there is none or none was pressed.
  int next = -1;
  // The record's order decides, not the nearest number: with 5 pressed and slots 0, 9, 7, the
  // answer is 9.
  for (int i = 0; i < count && next < 0; ++i)
    if (wasPressed >= 0 && reader.SlotNumber(i) > wasPressed && used[reader.SlotNumber(i)])
      next = reader.SlotNumber(i);
  if (next < 0 && count > 0) next = reader.SlotNumber(0);
  if (wasPressed >= 0 && Window(wasPressed) != nullptr)
    ::SendMessage(Window(wasPressed), kButtonTextSetLatch, 0, 0);
  if (ValidNumber(next)) Press(next);
  return ValidNumber(next) ? next : -1;
}
