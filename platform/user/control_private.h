// What the standard controls and the dialog manager share inside the window layer.
#pragma once

#include <string>
#include <vector>

#include "user.h"

namespace user {

// Registers the system classes (controls and the dialog class) the first time a class is looked up.
void RegisterSystemClasses();

// Each control keeps its state object behind the first pointer of its window extra bytes.
template <class T>
T* StateOf(HWND hwnd) {
  return reinterpret_cast<T*>(GetWindowLongPtr(hwnd, 0));
}
template <class T>
T* AttachState(HWND hwnd) {
  T* s = new T();
  SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(s));
  return s;
}
template <class T>
void DetachState(HWND hwnd) {
  delete StateOf<T>(hwnd);
  SetWindowLongPtr(hwnd, 0, 0);
}

// WM_PAINT for a control: the painter draws into the BeginPaint context.
template <class T>
LRESULT PaintControl(HWND hwnd, T* state, void (*paint)(HWND, HDC, T*)) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  paint(hwnd, hdc, state);
  EndPaint(hwnd, &ps);
  return 0;
}

// WM_COMMAND with MAKEWPARAM(id, code) and the control, to its parent.
void NotifyParent(HWND control, int code);
// The background brush the parent chooses for a control (WM_CTLCOLOR...), with the text and
// background colours set in hdc; the system default when the parent leaves it.
HBRUSH ControlBrush(HWND control, HDC hdc, UINT ctlColorMsg);
// The font a control draws with: its WM_SETFONT font, else the system font.
HFONT FontOrSystem(HFONT font);
// Character height and average width of a font.
SIZE FontCharSize(HFONT font);
// The dialog units of a dialog drawn in the font (the system font for null): four to its mean letter
// width, eight to its height.
SIZE DialogBaseUnits(HFONT font);
// The owner's answer to WM_MEASUREITEM / WM_DRAWITEM / WM_COMPAREITEM / WM_DELETEITEM.
LRESULT SendToOwner(HWND control, UINT msg, void* record);

// The 3.1 push-button face: black frame with clipped corners, raised or pressed bevel; answers the
// rectangle left for the contents.
RECT DrawButtonFace(HDC hdc, RECT rc, bool pressed, bool isDefault);
// The part of a face that DrawButtonFace leaves for its content.
RECT ButtonFaceContent(RECT rc, bool pressed, bool isDefault);
// The room a button's or a static's text is drawn in and the size its text takes there, as it
// paints them; false for controls that show no text of their own.
bool ButtonTextRoom(HWND hwnd, HDC hdc, SIZE* needed, SIZE* room);
bool StaticTextRoom(HWND hwnd, HDC hdc, SIZE* needed, SIZE* room);
// A solid-colour rectangle with a system colour.
void FillSys(HDC hdc, const RECT& rc, int color);

// Class procedures.
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboListProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ScrollBarCtlProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK DialogClassProc(HWND, UINT, WPARAM, LPARAM);

// The class of the combo box's drop-down list.
inline constexpr const char* kComboListClass = "ComboLBox";

// Case-insensitive comparison of ANSI texts as the list boxes sort them.
int CompareText(const std::string& a, const std::string& b);
bool HasPrefix(const std::string& text, const std::string& prefix);

}  // namespace user

namespace user {

// What the dialog manager keeps for each dialog window.
struct DialogState {
  HFONT font = nullptr;
  bool ownFont = false;
  SIZE units{};  // average character width and height of the dialog's font
  int defId = IDOK;
  HWND savedFocus = nullptr;
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  HWND disabledOwner = nullptr;  // the owner a modal dialog disabled
  bool messageBox = false;
  int headlessAnswer = IDCANCEL;  // a message box's default button
};
DialogState* FindDialogState(HWND hwnd);
// Keeps the default push button's look with the focus: a focused push button looks the default,
// otherwise the dialog's default one does.
void DlgFocusMoved(HWND control);
// Moves the focus to a control as the dialog keys do (an edit's text selected).
void DlgSetFocus(HWND dialog, HWND control);

// Reads compiled dialog templates (both layouts), checking every field against the size.
struct DlgItemTemplate {
  DWORD style = 0, exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  std::string cls;
  std::string title;
  WORD titleOrdinal = 0;  // an icon given by number
  bool hasTitleOrdinal = false;
};
struct DlgTemplate {
  DWORD style = 0, exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::string menu, cls, caption;
  WORD menuOrdinal = 0, clsOrdinal = 0;
  WORD pointSize = 0, weight = FW_NORMAL;
  BYTE italic = 0;
  std::string face;
  std::vector<DlgItemTemplate> items;
};
bool ParseDialogTemplate(const BYTE* data, size_t size, DlgTemplate* out);

// Builds a template in memory in the DIALOG layout (used for message boxes).
class DlgTemplateWriter {
 public:
  DlgTemplateWriter(DWORD style, short x, short y, short cx, short cy, const std::string& caption,
                    WORD pointSize, const std::string& face);
  void AddItem(DWORD style, short x, short y, short cx, short cy, WORD id, WORD classOrdinal,
               const std::string& title);
  LPCDLGTEMPLATE Get() const { return reinterpret_cast<LPCDLGTEMPLATE>(bytes_.data()); }

 private:
  void Word(WORD v);
  void Dword(DWORD v);
  void Text(const std::string& s);
  std::vector<BYTE> bytes_;
};

}  // namespace user

namespace user {
// Makes a dialog from template bytes (size bounds the reading); a message box answers
// headlessAnswer when nothing could ever press its buttons.
HWND CreateDialogFor(HINSTANCE instance, LPCDLGTEMPLATE tmpl, size_t size, HWND owner, DLGPROC proc,
                     LPARAM param, bool modal, bool messageBox, int headlessAnswer);
// The modal loop: owner disabled, messages through IsDialogMessage until EndDialog; destroys the
// dialog and answers its result (-1 when it went away without EndDialog).
INT_PTR RunModal(HWND dialog);
}  // namespace user
