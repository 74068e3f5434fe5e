// Dialog procedure shells and the small dialog and control routines shared across the program's
// dialogs: the shell that turns a window-procedure-like handler into a dialog procedure, faked
// control notifications, control utilities, the 3-by-3 position picker of the properties panel, the
// file dialogs' hook, the number-entry and Find Special procedures, and the do-nothing procedures.
#pragma once

#include "classlib/cstring.h"
#include "classlib/dc.h"
#include "classlib/wnd.h"
#include "datamgr/documents/viewrecord.h"
#include "resource/framework/dlgkeys_ids.h"
#include "user.h"
#include "utils/resource_ids.h"

struct DocumentData;

// A handler answering like a window procedure.
using DialogHandler = LRESULT (*)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The neighbours these routines call; the subsystems that own them install their answers. Each may
// be left null: the routine then does the least (noted at each).
struct DialogProcServices {
  // The macro choice dialog's list filled from the document's macro array: 0, or kOutOfMemory without
  // memory. None: the list stays empty.
  int (*fillMacroList)(HWND list) = nullptr;
  // Handler of the Database and Index pages of Preferences. None: default dialog processing.
  DialogHandler tableOptionsPage = nullptr;
  // The file dialogs: their initialisation (answers as WM_INITDIALOG; none: TRUE), their shared hook
  // (none: 0), the Save As check of the chosen name (nonzero keeps the dialog open; none: 0), whether
  // the dialog's record asks for no database types in the type list (none: FALSE), and the marking of
  // the list item holding the default name (none: nothing).
  INT_PTR (*initFileDialog)(HWND dialog, WPARAM wParam, LPARAM param) = nullptr;
  DialogHandler fileDialogHook = nullptr;
  int (*checkSaveAsChoice)(HANDLE record) = nullptr;
  BOOL (*omitsDatabaseTypes)(HANDLE record) = nullptr;
  void (*markSelectedItem)(HWND list, int index) = nullptr;
  // Find Special: initialisation (none: TRUE) and command handler (none: nothing).
  INT_PTR (*initFindSpecial)(HWND dialog, WPARAM wParam, LPARAM record) = nullptr;
  void (*findSpecialCommand)(HANDLE record, int id, HWND control, int code) = nullptr;
  // The properties panel: the current target kind (none: 0) and the setting of style bits under a
  // mask on its targets (none: nothing).
  int (*panelTargetKind)() = nullptr;
  void (*applyStyleBits)(WORD bits, WORD mask) = nullptr;
  // A field style dialog enables the controls that depend on "&Show Label" (none: nothing).
  void (*enableLabelControls)(HWND dialog) = nullptr;
  // The view windows' scroll synchroniser (none: nothing).
  void (*syncScroll)(HWND window, HANDLE partner, int code) = nullptr;
  // Opens a help topic by context number (none: nothing).
  void (*showHelp)(DWORD context) = nullptr;
};
// Copies the answers (null: none).
void SetDialogProcServices(const DialogProcServices* services);
const DialogProcServices& GetDialogProcServices();

// ---- Shells ----

// Runs the handler as a dialog procedure: the messages whose answer the dialog manager takes directly
// (WM_CTLCOLOR.., WM_VKEYTOITEM, WM_CHARTOITEM, WM_QUERYDRAGICON, WM_COMPAREITEM, WM_INITDIALOG)
// answer the handler's result; for all others the result goes to the message result word and the
// shell answers TRUE. A message that the handler passed to CallDefDialogProc answers 0 at once in
// its nested round, so the dialog manager's own processing runs.
INT_PTR RunDialogShell(DialogHandler handler, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The dialog manager's default processing of a message, from inside a handler.
LRESULT CallDefDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

extern "C" {
INT_PTR CALLBACK MacroChoiceDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);   // 13
INT_PTR CALLBACK TableOptionsDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);  // 71
INT_PTR CALLBACK BusyDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);          // 9
INT_PTR CALLBACK ThermometerDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);   // 76
INT_PTR CALLBACK NumberEntryDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);   // 79
INT_PTR CALLBACK FindSpecialDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);   // 15
INT_PTR CALLBACK SaveDatabaseAsHookProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);  // 88
LRESULT CALLBACK PositionPickerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);      // 83
INT_PTR CALLBACK DoNothingDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
}
// The macro choice dialog's list and the tab stop (dialog units) that lines up the function keys.
inline constexpr int kMacroChoiceList = 101;
inline constexpr int kMacroChoiceTabStop = 83;
BOOL AlwaysTrueCallback();

// ---- Number entry ----

// The Go To dialogs' limit when there is none.
inline constexpr DWORD kGoToNoLimit = 0xFFFFFFFF;
struct NumberEntryRecord {
  HWND dialog;
  DWORD limit;  // kGoToNoLimit: none
  DWORD result;
};
inline constexpr int kNumberEntryEdit = 101;
// Centres the dialog over the main frame, stores its window in the record and keeps the record in
// the dialog's atom 1 property; 1.
BOOL InitNumberEntryDialog(HWND dialog, NumberEntryRecord* record);
// Runs the Go to Record or Go to Page dialog of the template over the owner, numbers up to the limit:
// the number chosen, 0 when cancelled. A limit of 0 has no number to offer: 0 without the dialog. A
// dialog that cannot be run shows the low-memory message and answers 0.
DWORD RunGoToDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DWORD limit);

// ---- Notifications ----

LRESULT SendControlNotification(int id, int code, HWND dialog);
BOOL PostControlNotification(int id, int code, HWND dialog);
LRESULT SendCommandFromControl(HWND dialog, int id, int code);

// ---- Control utilities ----

// Radio button (flag set) or automatic three-state check box, repainted when the style changed.
void SwitchButtonStyle(BOOL radio, HWND button);
void SetControlFont(CFont* font, BOOL redraw, HWND control);
// The record's second word names the control; its width and height go to the fourth and fifth
// words. Answers the width.
int GetControlClientSize(HWND dialog, WORD* record);
// Border-side boxes 110 to 114 from bits 0 to 4, when the dialog has control 110.
void SetBorderSideChecks(HWND dialog, WORD flags);
// "&Show Label" (115) from bit 5 and one of the position radios 106 to 109 from bits 6-7, when the
// dialog has control 115.
void SetLabelPositionButtons(HWND dialog, BYTE position);
WORD ReadOptionButtons(HWND dialog);
// Enables the parent dialog's button 103 when the row's record (ten words per row, in the list's
// local block, the row index being the row window's id) has its third and fourth words 0. The block's
// handle is the list window's second pointer-sized extra slot.
void EnableDefineButtonForRow(HWND list, HWND row);
inline constexpr int kRowListBlockSlot = sizeof(LONG_PTR);
// For notifications 0x300, 0x405 and 0x602 of a window with the property "SB", hands both to the
// scroll synchroniser; 0.
int SyncScrollFromNotification(HWND window, int code);
void RemoveDialogRecordProperty(CWnd* window);
// Validates the whole window; 1.
int NullPaint(HWND window);
// An enumeration callback that stops (0) at the item whose last two words equal (a, b); else 1 with
// b in the high word.
DWORD PairDiffers(WORD a, WORD b, const WORD* item, int itemWords);
// Whether two font specifications (datamgr/documents/viewrecord.h) agree: size, face and the style
// bits of the mask.
inline constexpr WORD kFontStyleCompareMask = 0x78F;
BOOL IsSameFontSpec(const FontSpec& a, const FontSpec& b);
void FillString(char character, int count, CString& string);
// Empties the list (redraw off), adds each field's display text with its id as item data, redraws.
void FillFieldList(CWnd* list, DocumentData* document, WORD flags, const DWORD* fieldIds, int count);
RECT* ClearRect(RECT* rect);
// Style sub-records: the same record, or the same kind (third word) and either kind 0 or the same
// value (fourth word), answer 0.
int SubRecordsDiffer(const WORD* a, const WORD* b);

// ---- File dialogs ----

inline constexpr DWORD kSaveDatabaseAsHelp = 95;
inline constexpr int kSaveDatabaseAsTemplate = 32739;
// The record of the file dialogs' name enumeration.
struct AddListNameRecord {
  HWND list;
  int position;  // -1: append
  LPCSTR defaultName;
};
int AddListName(AddListNameRecord* record, LPCSTR name);

// ---- Position picker ----

inline constexpr UINT kPickerSetCell = 1044;
inline constexpr WORD kPositionMask = 0xF0;
struct PositionPickerState {
  int x, y;            // current cell
  int startX, startY;  // the cell at the start of a drag, -1 when none
  HICON icon;
  int iconWidth, iconHeight;
  BOOL tracking;
};
const PositionPickerState& GetPositionPickerState();
// Subclasses the owner-drawn button as the picker and initialises it at (column, row).
void InstallPositionPicker(HWND button, int column, int row);
// The icon rectangle of a cell, and the cell under a client point.
RECT PickerCellRect(HWND picker, int x, int y);
POINT PickerCellAt(HWND picker, POINT pt);
