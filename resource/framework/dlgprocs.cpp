/*
 * Turns handlers written like window procedures into dialog procedures, and supplies the small
 * control, list and picker routines that the dialogs share. A message enters through an exported
 * procedure, passes RunDialogShell into its handler, and may go back into the dialog manager
 * through CallDefDialogProc. Work that belongs to other subsystems goes through the table set by
 * SetDialogProcServices; an entry left null gives a harmless default answer, so the table has to
 * be filled before a dialog that depends on it opens. Dialogs keep their record in a window
 * property from initialisation until WM_DESTROY. The position picker instead keeps its state in
 * file-level variables, so it serves one picker window at a time.
 */
#include "resource/framework/dlgprocs.h"

#include <cstdint>
#include <cstring>

#include "kernel.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/modalrunners.h"
#include "resource/framework/pointerprops.h"
#include "resource/framework/progress.h"
#include "utils/errreport.h"
#include "utils/fieldservices.h"
#include "utils/message.h"
#include "utils/propatoms.h"

namespace {

// All entries start null, so each use below tests its entry before calling it.
DialogProcServices g_services;

// Set by CallDefDialogProc so that the nested round of the dialog procedure answers 0 at once.
bool g_skipShell = false;

HANDLE AsHandle(LPARAM value) {
  return reinterpret_cast<HANDLE>(value);
}

// Used for handlers taken from the services table: with none installed, the message gets the
// dialog manager's default processing instead of being swallowed by the shell's TRUE.
LRESULT DefaultOr(DialogHandler handler, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return handler ? handler(hwnd, msg, wParam, lParam) : CallDefDialogProc(hwnd, msg, wParam, lParam);
}

// For these messages the dialog manager reads the dialog procedure's return value itself. Going by
// the result word instead would hand it TRUE where it expects, for example, the brush of a
// WM_CTLCOLOR message.
bool AnswersDirectly(UINT msg) {
  return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_CTLCOLOR ||
         msg == WM_VKEYTOITEM || msg == WM_CHARTOITEM || msg == WM_QUERYDRAGICON || msg == WM_COMPAREITEM ||
         msg == WM_INITDIALOG;
}

HWND MainFrame() {
  const DialogHost& host = GetDialogHost();
  return host.mainFrame ? host.mainFrame() : nullptr;
}

// One property name shared by the number entry, Find Special and Save As dialogs, each on its own
// window. It can be null, so callers test it before touching the property.
LPCSTR RecordProp() {
  return PropertyAtomName(kWindowDatumAtom);
}

}  // namespace

// Replaces the whole table and does not merge: an entry left null in a later call drops the one
// installed before. The struct is copied, so the caller's may go out of scope.
void SetDialogProcServices(const DialogProcServices* services) {
  g_services = services ? *services : DialogProcServices{};
}

const DialogProcServices& GetDialogProcServices() {
  return g_services;
}

// ---- Shells ----

INT_PTR RunDialogShell(DialogHandler handler, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // This is the nested round started by CallDefDialogProc. The flag is cleared before returning,
  // so it covers just that one call: messages sent by the default processing that follows reach
  // the handler as usual.
  if (g_skipShell) {
    g_skipShell = false;
    return 0;
  }
  // A null handler counts as result 0, yet for most messages the shell still answers TRUE, which
  // keeps the dialog manager from its default processing.
  const LRESULT result = handler ? handler(hwnd, msg, wParam, lParam) : 0;
  if (AnswersDirectly(msg)) return result;
  // Stored after the handler has returned, because messages handled inside it may have set the
  // same result word for themselves.
  SetWindowLongPtr(hwnd, DWLP_MSGRESULT, result);
  return TRUE;
}

// Sends the message once more through the window's own procedure, which asks the dialog procedure
// first and does its default work when that answers 0. Call it from handlers run by
// RunDialogShell: no other code here honours the flag, so a dialog procedure without the shell
// would handle the message a second time.
LRESULT CallDefDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWLP_WNDPROC));
  if (!proc) return 0;
  g_skipShell = true;
  const LRESULT result = CallWindowProc(proc, hwnd, msg, wParam, lParam);
  // A window procedure that never reached the dialog procedure leaves the flag set.
  g_skipShell = false;
  return result;
}

namespace {

// The dialog's answer is the item data of the chosen macro. The initial lParam is the item data to
// preselect, so a caller can pass the previous choice back in.
LRESULT MacroChoiceHandler(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      CenterWindowOnOwner(hwnd, MainFrame(), FALSE);
      HWND list = GetDlgItem(hwnd, kMacroChoiceList);
      INT stop = kMacroChoiceTabStop;
      SendMessage(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
      // A nonzero answer means the list could not be filled. The dialog then ends with -1, the
      // same answer as Cancel, so callers see one value for "nothing chosen".
      if (g_services.fillMacroList && g_services.fillMacroList(list) != 0) {
        ShowMemoryMessage(kMemoryMessageFailed);
        EndDialog(hwnd, -1);
        return TRUE;
      }
      SelectListItemByData(list, static_cast<LONG>(lParam));
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        const LONG choice =
            LOWORD(wParam) == IDOK ? GetSelectedItemData(GetDlgItem(hwnd, kMacroChoiceList)) : -1;
        EndDialog(hwnd, choice);
      }
      return 0;
    default:
      return CallDefDialogProc(hwnd, msg, wParam, lParam);
  }
}

LRESULT TableOptionsHandler(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefaultOr(g_services.tableOptionsPage, hwnd, msg, wParam, lParam);
}

// ---- Number entry ----

NumberEntryRecord* NumberRecord(HWND hwnd) {
  LPCSTR prop = RecordProp();
  return prop ? static_cast<NumberEntryRecord*>(GetProp(hwnd, prop)) : nullptr;
}

// Reports why the entry was refused and leaves the dialog open with the text selected, ready to be
// typed over. With a limit the message states the range; without one (0xFFFFFFFF) it states the
// minimum.
void RefuseNumber(HWND hwnd, const NumberEntryRecord* record) {
  ErrorInfo info{};
  const bool limited = record->limit != 0xFFFFFFFFu;
  info.messageId = static_cast<uint16_t>(limited ? IDS_ERR_NUMBER_RANGE_U : IDS_NUMBER_MINIMUM);
  info.code = static_cast<int16_t>(info.messageId);
  info.limit = record->limit;
  ReportError(&info);
  HWND edit = GetDlgItem(hwnd, kNumberEntryEdit);
  SendMessage(edit, EM_SETSEL, 0, -1);
  // Posted, not sent, so that the focus moves after the click on the button has been dealt with.
  // WM_NEXTDLGCTL also keeps the default button right, which a bare SetFocus would not.
  PostMessage(hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
}

LRESULT NumberEntryHandler(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      return InitNumberEntryDialog(hwnd, reinterpret_cast<NumberEntryRecord*>(lParam));
    case WM_COMMAND: {
      NumberEntryRecord* record = NumberRecord(hwnd);
      // The record is missing until WM_INITDIALOG has stored it, and notifications can arrive
      // earlier, for instance from the edit control. Those and codes other than a click are
      // ignored.
      if (HIWORD(wParam) != BN_CLICKED || !record) return 0;
      if (LOWORD(wParam) == IDOK) {
        BOOL ok = FALSE;
        const DWORD value = GetDlgItemInt(hwnd, kNumberEntryEdit, &ok, FALSE);
        // The number is read as unsigned, and text that is no number or does not fit clears ok.
        // Zero is refused because RunGoToDialog uses it for "cancelled". With a limit of 250, 1
        // and 250 are accepted, 0 and 251 refused.
        if (ok && value != 0 && value <= record->limit) {
          record->result = value;
          EndDialog(hwnd, 1);
        } else {
          RefuseNumber(hwnd, record);
        }
      } else if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(hwnd, 0);
      }
      return 0;
    }
    case WM_DESTROY:
      // Window properties have to be removed before the window is gone; the record itself belongs
      // to the caller and is not freed.
      if (LPCSTR prop = RecordProp()) RemoveProp(hwnd, prop);
      return 0;
    default:
      return CallDefDialogProc(hwnd, msg, wParam, lParam);
  }
}

// ---- Find Special ----

LRESULT FindSpecialHandler(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LPCSTR prop = RecordProp();
  switch (msg) {
    case WM_INITDIALOG:
      // An installed initialiser takes over completely: the record is not stored here, so
      // WM_COMMAND passes on whatever the property holds, or null.
      if (g_services.initFindSpecial) return g_services.initFindSpecial(hwnd, wParam, lParam);
      if (prop) SetProp(hwnd, prop, AsHandle(lParam));
      return TRUE;
    case WM_COMMAND:
      if (g_services.findSpecialCommand)
        g_services.findSpecialCommand(prop ? GetProp(hwnd, prop) : nullptr, LOWORD(wParam),
                                      reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
    case WM_DRAWITEM:
      DrawFieldListItem(hwnd, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return 0;
    case WM_MEASUREITEM:
      SetListItemHeightFromFont(hwnd, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return 0;
    case WM_DESTROY:
      if (prop) RemoveProp(hwnd, prop);
      return 0;
    default:
      return 0;
  }
}

}  // namespace

extern "C" {

INT_PTR CALLBACK MacroChoiceDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return RunDialogShell(MacroChoiceHandler, hwnd, msg, wParam, lParam);
}
INT_PTR CALLBACK TableOptionsDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return RunDialogShell(TableOptionsHandler, hwnd, msg, wParam, lParam);
}
INT_PTR CALLBACK BusyDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return RunDialogShell(AbortDialogProc, hwnd, msg, wParam, lParam);
}
INT_PTR CALLBACK ThermometerDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return RunDialogShell(AbortDialogProc, hwnd, msg, wParam, lParam);
}
INT_PTR CALLBACK NumberEntryDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return RunDialogShell(NumberEntryHandler, hwnd, msg, wParam, lParam);
}
INT_PTR CALLBACK FindSpecialDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Everything but the initialisation answers 0: the dialog manager does the rest.
  if (msg == WM_INITDIALOG) return FindSpecialHandler(hwnd, msg, wParam, lParam);
  FindSpecialHandler(hwnd, msg, wParam, lParam);
  return 0;
}
INT_PTR CALLBACK DoNothingDialogProc(HWND, UINT, WPARAM, LPARAM) {
  return 0;
}

}  // extern "C"

BOOL AlwaysTrueCallback() {
  return 1;
}

BOOL InitNumberEntryDialog(HWND dialog, NumberEntryRecord* record) {
  CenterWindowOnOwner(dialog, MainFrame(), FALSE);
  if (record) record->dialog = dialog;
  // NumberEntryHandler finds the record through this property in every later WM_COMMAND.
  if (LPCSTR prop = RecordProp()) SetProp(dialog, prop, record);
  // Nonzero as the answer to WM_INITDIALOG lets the dialog manager give the focus to the first
  // control.
  return 1;
}

DWORD RunGoToDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DWORD limit) {
  if (limit == 0) return 0;
  // The record lives on this stack frame. That works because the dialog is modal: its window and
  // the property pointing here are gone before the function returns.
  NumberEntryRecord record{nullptr, limit, 0};
  const INT_PTR answer =
      RunModalDialog(instance, templateName, owner, NumberEntryDialogProc, reinterpret_cast<LPARAM>(&record));
  if (answer == -1) {
    ShowMemoryMessage(kMemoryMessageLow);
    return 0;
  }
  // The result field counts only after OK, which ends the dialog with 1; Cancel ends it with 0.
  return answer == 1 ? record.result : 0;
}

// ---- Notifications ----

LRESULT SendControlNotification(int id, int code, HWND dialog) {
  return SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, code),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The same notification through the message queue: the caller goes on before the dialog sees it,
// and the answer tells only whether it was queued.
BOOL PostControlNotification(int id, int code, HWND dialog) {
  return PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, code),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

LRESULT SendCommandFromControl(HWND dialog, int id, int code) {
  return SendControlNotification(id, code, dialog);
}

// ---- Control utilities ----

void SwitchButtonStyle(BOOL radio, HWND button) {
  const DWORD style = static_cast<DWORD>(GetWindowLong(button, GWL_STYLE));
  const DWORD wanted = (style & ~BS_TYPEMASK) | (radio ? BS_RADIOBUTTON : BS_AUTO3STATE);
  if (wanted == style) return;
  SendMessage(button, BM_SETSTYLE, wanted & 0xFFFF, FALSE);
  SetWindowLong(button, GWL_STYLE, static_cast<LONG>(wanted));
  InvalidateRect(button, nullptr, TRUE);
}

// A null font makes the control use the system font. The control does not take over the font, so
// the CFont must outlive its use there.
void SetControlFont(CFont* font, BOOL redraw, HWND control) {
  HGDIOBJ handle = font ? font->GetSafeHandle() : nullptr;
  SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(handle), redraw);
}

// The record must have at least five words. A missing control leaves the rectangle zeroed, so
// width and height are stored as 0.
int GetControlClientSize(HWND dialog, WORD* record) {
  if (!record) return 0;
  RECT rc{};
  GetClientRect(GetDlgItem(dialog, record[1]), &rc);
  record[3] = static_cast<WORD>(rc.right - rc.left);
  record[4] = static_cast<WORD>(rc.bottom - rc.top);
  return rc.right - rc.left;
}

// For example, flags 0x05 checks boxes 110 and 112 and clears 111, 113 and 114.
void SetBorderSideChecks(HWND dialog, WORD flags) {
  if (!GetDlgItem(dialog, 110)) return;
  for (int bit = 0; bit < 5; ++bit) CheckDlgButton(dialog, 110 + bit, (flags >> bit) & 1);
}

void SetLabelPositionButtons(HWND dialog, BYTE position) {
  if (!GetDlgItem(dialog, 115)) return;
  CheckDlgButton(dialog, 115, (position >> 5) & 1);
  // Indexed by bits 6-7, whose order differs from that of the ids. Position 0x60 has bit 5 set, so
  // 115 is checked, and 0x60 >> 6 is 1, which selects 108.
  static const int kRadios[4] = {106, 108, 107, 109};  // above, below, left, right
  CheckRadioButton(dialog, 106, 109, kRadios[(position >> 6) & 3]);
  if (g_services.enableLabelControls) g_services.enableLabelControls(dialog);
}

// Packs the buttons into one word. Bit 0 is always set; 106 adds bit 1 and 107 bit 2; the first
// checked of 112 to 116 adds 8 << i, and the first checked of 122 to 126 adds 256 << i. With 106,
// 113 and 124 checked the answer is 3 + 16 + 1024 = 1043.
WORD ReadOptionButtons(HWND dialog) {
  auto checked = [dialog](int id) {
    return SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
  };
  WORD value = 1;
  if (checked(106)) value |= 3;
  if (checked(107)) value |= 4;
  bool found = false;
  for (int i = 0; i < 5 && !found; ++i)
    if (checked(112 + i)) {
      value |= static_cast<WORD>(8 << i);
      found = true;
    }
  if (!found && checked(111)) value &= 0x0007;
  for (int i = 0; i < 5; ++i)
    if (checked(122 + i)) {
      value = static_cast<WORD>(value + (256 << i));
      break;
    }
  return value;
}

void EnableDefineButtonForRow(HWND list, HWND row) {
  auto block = reinterpret_cast<HLOCAL>(GetWindowLongPtr(list, kRowListBlockSlot));
  const int index = GetDlgCtrlID(row);
  const auto* words = block ? static_cast<const WORD*>(LocalLock(block)) : nullptr;
  // A row takes 20 bytes, so row 3 needs a block of at least 80. A missing block, a negative id or
  // a row beyond the block leaves the button as it was.
  if (!words || index < 0 || static_cast<UINT>(index + 1) * 20u > LocalSize(block)) {
    if (words) LocalUnlock(block);
    return;
  }
  const WORD* record = words + static_cast<std::ptrdiff_t>(index) * 10;
  EnableWindow(GetDlgItem(GetParent(list), 103), record[2] == 0 && record[3] == 0);
  LocalUnlock(block);
}

// Answers 0 whatever happens, so callers learn nothing about whether the partner was scrolled.
int SyncScrollFromNotification(HWND window, int code) {
  if (code != 0x300 && code != 0x405 && code != 0x602) return 0;
  HANDLE partner = GetProp(window, "SB");
  if (partner && g_services.syncScroll) g_services.syncScroll(window, partner, code);
  return 0;
}

void RemoveDialogRecordProperty(CWnd* window) {
  LPCSTR prop = RecordProp();
  if (window && window->m_hWnd && prop) RemoveProp(window->m_hWnd, prop);
}

// BeginPaint is what clears the update region; without this pair the system would go on sending
// WM_PAINT to the window.
int NullPaint(HWND window) {
  PAINTSTRUCT ps;
  BeginPaint(window, &ps);
  EndPaint(window, &ps);
  return 1;
}

DWORD PairDiffers(WORD a, WORD b, const WORD* item, int itemWords) {
  if (item && itemWords >= 2 && item[itemWords - 2] == a && item[itemWords - 1] == b) return 0;
  // The 1 in the low word keeps the answer nonzero even when b is 0, so the enumeration goes on.
  // With b = 5 the answer is 0x00050001.
  return MAKELONG(1, b);
}

// Style bits outside the mask do not count: flags 0x0011 and 0x0001 agree, as bit 4 is not in
// 0x78F.
BOOL IsSameFontSpec(const FontSpec& a, const FontSpec& b) {
  return a.size == b.size && a.face == b.face &&
         (a.flags & kFontStyleCompareMask) == (b.flags & kFontStyleCompareMask);
}

// The old text is dropped first; a count of 0 or less leaves the string empty.
void FillString(char character, int count, CString& string) {
  string.Empty();
  for (int i = 0; i < count; ++i) string += character;
}

void FillFieldList(CWnd* list, DocumentData* document, WORD flags, const DWORD* fieldIds, int count) {
  if (!list || !list->m_hWnd) return;
  HWND hwnd = list->m_hWnd;
  SendMessage(hwnd, WM_SETREDRAW, FALSE, 0);
  SendMessage(hwnd, LB_RESETCONTENT, 0, 0);
  // A null id array skips the loop, so the list is just emptied.
  for (int i = 0; fieldIds && i < count; ++i) {
    char text[256];
    FormatFieldReference(document, fieldIds[i], text, flags);
    // A sorted list may put the string anywhere, so the item data goes to the returned index and
    // not to i. A negative answer means the string was not added.
    const LRESULT at = SendMessage(hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at >= 0) SendMessage(hwnd, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(fieldIds[i]));
  }
  SendMessage(hwnd, WM_SETREDRAW, TRUE, 0);
  // Switching redraw back on does not paint what was added meanwhile, so the whole list is
  // invalidated.
  InvalidateRect(hwnd, nullptr, TRUE);
}

RECT* ClearRect(RECT* rect) {
  if (rect) *rect = RECT{0, 0, 0, 0};
  return rect;
}

int SubRecordsDiffer(const WORD* a, const WORD* b) {
  if (a == b) return 0;
  if (!a || !b) return 1;
  // Kind 0 carries no value worth comparing: two records of kind 0 are equal even when their
  // fourth words are 3 and 7, while two of kind 2 with those values differ.
  if (a[2] == b[2] && (a[2] == 0 || a[3] == b[3])) return 0;
  return 1;
}

// ---- File dialogs ----

namespace {

// The common dialogs announce the OK button through a registered message, whose number is known
// only at run time. It is looked up once and kept.
UINT FileNameOkMessage() {
  static const UINT message = RegisterWindowMessage("commdlg_FileNameOK");
  return message;
}

}  // namespace

// Answers some messages itself and passes the others to the shared hook. The hook pointer is kept
// on the dialog window, split over two properties, so a dialog stays with the hook that was
// installed when it opened.
extern "C" INT_PTR CALLBACK SaveDatabaseAsHookProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LPCSTR low = PropertyAtomName(kDataLowAtom), high = PropertyAtomName(kDataHighAtom);
  auto hook = reinterpret_cast<DialogHandler>(GetPointerProps(hwnd, low, high));
  if (msg == WM_INITDIALOG) {
    // Stored before the initialiser runs, so that messages caused by the initialisation already
    // reach the hook.
    if (g_services.fileDialogHook)
      SetPointerProps(hwnd, low, high, reinterpret_cast<void*>(g_services.fileDialogHook));
    return g_services.initFileDialog ? g_services.initFileDialog(hwnd, wParam, lParam) : TRUE;
  }
  // Registration answers 0 when it fails, and without the second test WM_NULL would then be taken
  // for the OK notification.
  if (msg == FileNameOkMessage() && msg != 0) {
    LPCSTR prop = RecordProp();
    return g_services.checkSaveAsChoice ? g_services.checkSaveAsChoice(prop ? GetProp(hwnd, prop) : nullptr)
                                        : 0;
  }
  if (msg == WM_KEYDOWN) {
    if (wParam == VK_F1 && g_services.showHelp) g_services.showHelp(kSaveDatabaseAsHelp);
    return 1;
  }
  if (msg == WM_DESTROY) {
    // The hook sees the destruction while its properties still exist; they are removed afterwards.
    const INT_PTR result = hook ? hook(hwnd, msg, wParam, lParam) : 0;
    RemovePointerProps(hwnd, low, high);
    return result;
  }
  return hook ? hook(hwnd, msg, wParam, lParam) : 0;
}

// Answers 0 when the name was added and 1 when the record or name is missing or the list refused
// it. The position is not advanced here: names A and B both inserted at 0 end up as B, A unless
// the caller moves it.
int AddListName(AddListNameRecord* record, LPCSTR name) {
  if (!record || !name) return 1;
  const LRESULT at = record->position == -1
                         ? SendMessage(record->list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name))
                         : SendMessage(record->list, LB_INSERTSTRING, static_cast<WPARAM>(record->position),
                                       reinterpret_cast<LPARAM>(name));
  if (at < 0) return 1;
  // The comparison is case-sensitive, and the index used is the one the list box returned, which
  // is right for sorted lists too.
  if (record->defaultName && std::strcmp(name, record->defaultName) == 0 && g_services.markSelectedItem)
    g_services.markSelectedItem(record->list, static_cast<int>(at));
  return 0;
}

// ---- Position picker ----

namespace {

// Starts on the centre cell of the 3-by-3 grid, with no gesture under way (-1) and no icon until
// the picker is initialised.
PositionPickerState g_picker{1, 1, -1, -1, nullptr, 0, 0, FALSE};
WNDPROC g_pickerPrevious = nullptr;

RECT Inset(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  InflateRect(&rc, -1, -1);
  return rc;
}

RECT FocusRectOf(HWND hwnd) {
  RECT rc = PickerCellRect(hwnd, g_picker.x, g_picker.y);
  InflateRect(&rc, 1, 1);
  return rc;
}

// DrawFocusRect inverts pixels, so a second call at the same place erases the first. Calls must
// therefore pair up around each change of the current cell, because the rectangle is derived from
// it.
void ToggleFocusRect(HWND hwnd) {
  HDC hdc = GetDC(hwnd);
  const RECT rc = FocusRectOf(hwnd);
  DrawFocusRect(hdc, &rc);
  ReleaseDC(hwnd, hdc);
}

void RedrawNow(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
}

void PaintPicker(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
  HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(WHITE_BRUSH));
  // A penless rectangle stops one pixel short: this fills inside the 1-pixel margin.
  Rectangle(hdc, client.left + 1, client.top + 1, client.right, client.bottom);
  const RECT cell = PickerCellRect(hwnd, g_picker.x, g_picker.y);
  // A disabled picker shows its frame without the icon.
  if (IsWindowEnabled(hwnd) && g_picker.icon) DrawIcon(hdc, cell.left, cell.top, g_picker.icon);
  SelectObject(hdc, GetStockObject(BLACK_PEN));
  SelectObject(hdc, GetStockObject(NULL_BRUSH));
  Rectangle(hdc, client.left, client.top, client.right, client.bottom);
  SelectObject(hdc, oldBrush);
  SelectObject(hdc, oldPen);
  // The background has just been repainted, so the inverted focus rectangle is gone and has to be
  // drawn again.
  if (GetFocus() == hwnd) {
    const RECT rc = FocusRectOf(hwnd);
    DrawFocusRect(hdc, &rc);
  }
  EndPaint(hwnd, &ps);
}

// Ends a drag or key step. The style bits are applied only if the cell differs from the starting
// one, so dragging out and back changes nothing. Column 2, row 1 gives 2 << 4 | 1 << 6 = 0x60,
// within kPositionMask. Target kinds 1 and 4 get no style bits, though the picker still moves.
LRESULT Commit(HWND hwnd) {
  if (g_picker.x != g_picker.startX || g_picker.y != g_picker.startY) {
    const WORD bits = static_cast<WORD>((g_picker.x << 4) | (g_picker.y << 6));
    const int kind = g_services.panelTargetKind ? g_services.panelTargetKind() : 0;
    if (kind != 1 && kind != 4 && g_services.applyStyleBits) g_services.applyStyleBits(bits, kPositionMask);
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  g_picker.tracking = FALSE;
  g_picker.startX = g_picker.startY = -1;
  return 1;
}

void RememberStart() {
  // The first start is kept: a click that also brings the focus calls this twice, and the second
  // call must not replace the origin.
  if (g_picker.startX >= 0) return;
  g_picker.startX = g_picker.x;
  g_picker.startY = g_picker.y;
}

// Moves the current cell (and its focus rectangle) to the cell under a client point.
void MoveToPoint(HWND hwnd, POINT pt) {
  const POINT cell = PickerCellAt(hwnd, pt);
  if (cell.x == g_picker.x && cell.y == g_picker.y) return;
  const bool focused = GetFocus() == hwnd;
  // Erased while g_picker still names the old cell; PaintPicker draws the rectangle at the new
  // one.
  if (focused) ToggleFocusRect(hwnd);
  g_picker.x = cell.x;
  g_picker.y = cell.y;
  InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT CallPickerPrevious(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return g_pickerPrevious ? CallWindowProc(g_pickerPrevious, hwnd, msg, wParam, lParam)
                          : DefWindowProc(hwnd, msg, wParam, lParam);
}

HINSTANCE PickerInstance(HWND hwnd) {
  return reinterpret_cast<HINSTANCE>(GetWindowLongPtr(hwnd, GWLP_HINSTANCE));
}

}  // namespace

const PositionPickerState& GetPositionPickerState() {
  return g_picker;
}

// Spreads three icon positions over the client area, then pushes the icon inside the 1-pixel
// frame. For a 100-pixel width and a 32-pixel icon the step is 50 - 16 = 34, so column 2 starts at
// 68, ends at 100 and is moved to 67..99. Left and top are corrected last, so they win if the icon
// is larger than the area.
RECT PickerCellRect(HWND picker, int x, int y) {
  RECT client;
  GetClientRect(picker, &client);
  const int w = client.right - client.left, h = client.bottom - client.top;
  const int iw = g_picker.iconWidth, ih = g_picker.iconHeight;
  RECT rc;
  rc.left = client.left + x * (w / 2 - iw / 2);
  rc.top = client.top + y * (h / 2 - ih / 2);
  rc.right = rc.left + iw;
  rc.bottom = rc.top + ih;
  const RECT inside = Inset(picker);
  if (rc.right > inside.right) OffsetRect(&rc, inside.right - rc.right, 0);
  if (rc.bottom > inside.bottom) OffsetRect(&rc, 0, inside.bottom - rc.bottom);
  if (rc.left < inside.left) OffsetRect(&rc, inside.left - rc.left, 0);
  if (rc.top < inside.top) OffsetRect(&rc, 0, inside.top - rc.top);
  return rc;
}

// Each step is a third of the size plus 1. At 100 pixels it is 34: x = 33 is column 0, 34 column 1
// and 68 column 2. Points outside fall to the nearest edge cell, which a captured drag relies on.
POINT PickerCellAt(HWND picker, POINT pt) {
  RECT client;
  GetClientRect(picker, &client);
  const int stepX = (client.right - client.left) / 3 + 1, stepY = (client.bottom - client.top) / 3 + 1;
  POINT cell{0, 0};
  for (int k = 1; k <= 2; ++k) {
    if (client.left + k * stepX <= pt.x) cell.x = k;
    if (client.top + k * stepY <= pt.y) cell.y = k;
  }
  return cell;
}

void InstallPositionPicker(HWND button, int column, int row) {
  if (!IsWindow(button)) return;
  auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtr(button, GWLP_WNDPROC));
  // On a repeated call the button already has PositionPickerProc. Saving that as the previous
  // procedure would make CallPickerPrevious call itself without end.
  if (current != PositionPickerProc) {
    g_pickerPrevious = current;
    SetWindowLongPtr(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PositionPickerProc));
  }
  // The procedure reads the column from the high word and the row from the low word.
  SendMessage(button, WM_COMMAND, static_cast<WPARAM>(-1), MAKELONG(row, column));
  InvalidateRect(button, nullptr, TRUE);
}

extern "C" LRESULT CALLBACK PositionPickerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      // WM_COMMAND sent to the button itself serves as a private channel: wParam -1 initialises
      // the picker, and 1 changes its icon to the resource in the low word of lParam, or just
      // repaints when that is 0.
      if (wParam == static_cast<WPARAM>(-1)) {
        if (g_picker.icon) DestroyIcon(g_picker.icon);
        g_picker.x = HIWORD(lParam) > 2 ? 2 : HIWORD(lParam);
        g_picker.y = LOWORD(lParam) > 2 ? 2 : LOWORD(lParam);
        g_picker.startX = g_picker.startY = -1;
        g_picker.icon = LoadIcon(PickerInstance(hwnd), MAKEINTRESOURCE(IDI_PICKER));
        g_picker.iconWidth = GetSystemMetrics(SM_CXICON);
        g_picker.iconHeight = GetSystemMetrics(SM_CYICON);
        g_picker.tracking = FALSE;
        return 0;
      }
      if (wParam == 1) {
        if (LOWORD(lParam) != 0) {
          HICON icon = LoadIcon(PickerInstance(hwnd), MAKEINTRESOURCE(LOWORD(lParam)));
          if (g_picker.icon) DestroyIcon(g_picker.icon);
          g_picker.icon = icon;
        }
        RedrawNow(hwnd);
        return 0;
      }
      return CallPickerPrevious(hwnd, msg, wParam, lParam);
    case kPickerSetCell:
      // The start moves along with the cell, so a cell set by program does not count as a user's
      // change in the next Commit. The mask lets 3 through, which is then lowered to 2.
      g_picker.x = g_picker.startX = static_cast<int>(wParam) & 3;
      g_picker.y = g_picker.startY = static_cast<int>(lParam) & 3;
      if (g_picker.x > 2) g_picker.x = g_picker.startX = 2;
      if (g_picker.y > 2) g_picker.y = g_picker.startY = 2;
      RedrawNow(hwnd);
      return 0;
    case WM_GETDLGCODE:
      // Without DLGC_WANTARROWS the dialog manager would use the arrow keys to move between
      // controls, and WM_KEYDOWN would not see them.
      return DLGC_BUTTON | DLGC_WANTARROWS;
    case WM_PAINT:
      PaintPicker(hwnd);
      return 0;
    case WM_SETFOCUS:
      RememberStart();
      ToggleFocusRect(hwnd);
      return 0;
    case WM_KILLFOCUS:
      ToggleFocusRect(hwnd);
      return 0;
    case WM_KEYDOWN: {
      int x = g_picker.x, y = g_picker.y;
      if (wParam == VK_LEFT)
        --x;
      else if (wParam == VK_RIGHT)
        ++x;
      else if (wParam == VK_UP)
        --y;
      else if (wParam == VK_DOWN)
        ++y;
      else
        return CallPickerPrevious(hwnd, msg, wParam, lParam);
      x = x < 0 ? 0 : x > 2 ? 2 : x;
      y = y < 0 ? 0 : y > 2 ? 2 : y;
      // An arrow pressed against the edge leaves the cell alone and applies nothing.
      if (x == g_picker.x && y == g_picker.y) return 0;
      RememberStart();
      if (GetFocus() == hwnd) ToggleFocusRect(hwnd);
      g_picker.x = x;
      g_picker.y = y;
      // Each arrow step is a complete change of its own and is applied at once, while a drag waits
      // for the button to be released.
      return Commit(hwnd);
    }
    case WM_LBUTTONDOWN: {
      // Comes before any move, so that Commit compares with the cell that was current when the
      // button went down.
      RememberStart();
      SetFocus(hwnd);
      const POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      const RECT icon = PickerCellRect(hwnd, g_picker.x, g_picker.y);
      // A press on the icon keeps the cell, even where the icon reaches over a neighbouring one.
      if (!PtInRect(&icon, pt)) MoveToPoint(hwnd, pt);
      g_picker.tracking = TRUE;
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (g_picker.tracking) {
        // With the mouse captured the point can lie left of or above the window, so the words are
        // read as signed: -5 arrives as 0xFFFB.
        const POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
        const RECT icon = PickerCellRect(hwnd, g_picker.x, g_picker.y);
        if (!PtInRect(&icon, pt)) MoveToPoint(hwnd, pt);
      }
      return 0;
    case WM_LBUTTONUP:
      if (g_picker.tracking) return Commit(hwnd);
      g_picker.startX = g_picker.startY = -1;
      return 0;
    case WM_DESTROY: {
      if (g_picker.icon) DestroyIcon(g_picker.icon);
      // Back to the initial state, so that the next panel's picker starts afresh.
      g_picker = PositionPickerState{1, 1, -1, -1, nullptr, 0, 0, FALSE};
      // The button's own procedure has to see WM_DESTROY too; after that it is put back for the
      // messages that still follow.
      const LRESULT result = CallPickerPrevious(hwnd, msg, wParam, lParam);
      SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pickerPrevious));
      return result;
    }
    default:
      return CallPickerPrevious(hwnd, msg, wParam, lParam);
  }
}
