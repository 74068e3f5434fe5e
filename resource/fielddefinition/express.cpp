/*
 * Runs two windows for a calculated field: the formula editor, used as a modal dialog or as a page
 * of the field definition, and the running-summary page. A FormulaDialogRequest kept in window
 * properties points to the caller's slots, and results are written there. Filling builds the lists
 * and shows the formula as text; each edit recompiles it to set the light and OK, and a commit
 * compiles once more before replacing the slot. The summary page links combo items to a shared
 * block of entries by index. Change counters and g_recordField are shared by every window opened
 * here, so a fill must reset them before edits are counted.
 */
#include "resource/fielddefinition/express.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "datamgr/documents/fieldoptions.h"
#include "datamgr/fields/formulas.h"
#include "expr/velqexpr.h"
#include "kernel.h"
#include "resource/fielddefinition/express_ids.h"
#include "resource/fielddefinition/flddefpanels.h"
#include "resource/fielddefinition/flddefstate.h"
#include "resource/fielddefinition/flddeftext.h"
#include "resource/finds/sortdialog.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/modalrunners.h"
#include "resource/framework/pointerprops.h"
#include "utils/fieldfilter.h"
#include "utils/intl.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/submem.h"

namespace {

// The request pointer is stored under this pair of property names; storing, reading and removing
// it must all use the same pair.
constexpr char kRequestLow[] = "FormulaRequestLo";
constexpr char kRequestHigh[] = "FormulaRequestHi";
// The first property holds the icon handle on show, the second the plain on/off state that
// IsFormulaLightOn reads.
constexpr char kLightProperty[] = "FormulaLight";
constexpr char kLitProperty[] = "FormulaLit";
// Set while the page or dialog fills its controls: the edit's own notices are not the user's.
constexpr char kFillingProperty[] = "FormulaFilling";

// The field list leaves out picture fields: a formula cannot use them.
constexpr DWORD kFormulaFieldFilter = kFieldListNoPicture;
// An inserted item is at most this long.
constexpr size_t kInsertRoom = 255;
// Item data of the library's text-operator words: this plus their position.
constexpr LONG kOperatorWordBase = 48;
// Both ends are included, and the string ids between them must stay contiguous because
// FillOperators walks them one by one.
constexpr int kFirstOperatorString = 51;
constexpr int kLastOperatorString = IDS_FORMULA_CLOSE;
// A function's name in the library's table that starts with this is not offered.
constexpr char kHiddenFunctionMark = '\1';

constexpr UINT kStopStyle = kMessageOk | kMessageIconHand;
constexpr WORD kUnknownViewPosition = 0xFFFF;

// Program-wide: one editor of each kind is open at a time.
WORD g_formulaChanges = 0;
// Counts user changes since the page was last filled; ApplySummary reports a change to the host
// only when it is not zero.
WORD g_summaryChanges = 0;
// The field the running-summary record was last set for by the summary page: a record left by
// another row's page does not speak for this one.
DWORD g_recordField = kNoField;

HINSTANCE Instance() {
  return GetModuleHandle(nullptr);
}

// The window only borrows the request, so the caller must keep it alive as long as the window can
// receive messages.
FormulaDialogRequest* RequestOf(HWND dialog) {
  return static_cast<FormulaDialogRequest*>(GetPointerProps(dialog, kRequestLow, kRequestHigh));
}
// The request holds the address of the document pointer, so each call sees the caller's current
// document; null at either level gives null.
DocumentData* DocumentOf(const FormulaDialogRequest* request) {
  return request && request->document ? *request->document : nullptr;
}
// A null request counts as not on a page, so code that tests for the negative treats it like the
// standalone dialog.
bool OnPage(const FormulaDialogRequest* request) {
  return request && !request->standalone;
}
// Null has two meanings here: the request has no slot at all, or the slot is there but holds no
// formula yet.
FormulaRecordHead* SlotFormula(const FormulaDialogRequest* request) {
  return request && request->formula ? *request->formula : nullptr;
}

// The extra character is room for the terminator. The text is then cut at its real end, because
// GetWindowTextLength may report more than is copied.
std::string EditText(HWND dialog) {
  HWND edit = GetDlgItem(dialog, IDC_FORMULA_EDIT);
  const auto length = static_cast<int>(GetWindowTextLength(edit));
  std::string text(static_cast<size_t>(length) + 1, '\0');
  GetWindowText(edit, text.data(), length + 1);
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The empty string is blank too, since the search then also finds nothing.
bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

char ListSeparator() {
  const IntlSettings* intl = GetIntlSettings();
  return intl && intl->listSeparator ? intl->listSeparator : ',';
}

// Null when the expression library refuses to initialise; the list fillers then leave out its
// words and functions and do not fail.
const ExprSettings* LibrarySettings() {
  ExprSettings* settings = nullptr;
  if (EXPRINIT(Instance(), &settings, nullptr, 1) != 0) return nullptr;
  return settings;
}

// The program's main window, else the dialog's owner.
HWND MainWindow(HWND dialog) {
  // The host's main-frame hook is optional and may itself return null; both cases fall back to the
  // owner.
  const DialogHost& host = GetDialogHost();
  HWND main = host.mainFrame ? host.mainFrame() : nullptr;
  return main ? main : GetWindow(dialog, GW_OWNER);
}

// The light shows the icon of the state; the icon it showed before is destroyed.
void SetLight(HWND dialog, bool on) {
  HICON icon = LoadIcon(Instance(), MAKEINTRESOURCE(on ? IDI_FORMULA_ON : IDI_FORMULA_OFF));
  SendDlgItemMessage(dialog, IDC_FORMULA_LIGHT, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  if (auto* old = static_cast<HICON>(GetProp(dialog, kLightProperty))) DestroyIcon(old);
  SetProp(dialog, kLightProperty, icon);
  // Off is stored as a zero handle, which GetProp returns just as it does for a missing property,
  // so a window without a light reads as off.
  SetProp(dialog, kLitProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(on ? 1 : 0)));
}

// The button is looked up first, so the same code serves a template that has no OK button.
void EnableOk(HWND dialog, bool enable) {
  if (HWND ok = GetDlgItem(dialog, IDOK)) EnableWindow(ok, enable);
}

// The join lock of a page: told once, then the formula stays as it is.
bool JoinLocked(HWND dialog, FormulaDialogRequest* request) {
  // Only a page can be locked, so the standalone dialog gets false whatever its joinLock says.
  if (!OnPage(request) || request->joinLock == kFormulaJoinFree) return false;
  if (request->joinLock != kFormulaJoinTold) {
    // The state changes before the message is shown: the message box runs its own message loop,
    // and a call arriving meanwhile must not tell the user again.
    request->joinLock = kFormulaJoinTold;
    ShowMessage(IDS_FORMULA_JOINED, kStopStyle);
    SendDlgItemMessage(dialog, IDC_FORMULA_EDIT, EM_SETREADONLY, TRUE, 0);
  }
  return true;
}

// The field's running-summary state as the formula page takes it: the record's flag once the summary
// page set it for this field, else the formula's own.
bool IsRunningSummary(const FormulaDialogRequest* request) {
  const WORD* record = request->runningSummary;
  // When a record exists it alone decides, and the formula's flag is not looked at. Word 0 must be
  // 0 and words 2 and 5 must be 0xFFFF, the values RunningRecord gives a new record, besides the
  // flag in word 1.
  if (record)
    return record[0] == 0 && record[2] == 0xFFFF && record[5] == 0xFFFF && (record[1] & kRunningSummaryFlag);
  const FormulaRecordHead* old = SlotFormula(request);
  return old && (old->flags & kFormulaChained);
}

// --- Filling ------------------------------------------------------------------------------------

void FillFields(HWND dialog) {
  const FormulaDialogRequest* request = RequestOf(dialog);
  const LONG data = GetSelectedItemData(GetDlgItem(dialog, IDC_FORMULA_TABLES));
  // The table id sits in the high word of the item data. Negative data, which also covers the
  // error value for no selection, gives table 0.
  const WORD table = data >= 0 ? HIWORD(static_cast<DWORD>(data)) : WORD{0};
  FillFieldList(DocumentOf(request), table, dialog, IDC_FORMULA_FIELDS, kFormulaFieldFilter);
}

bool FillOperators(HWND dialog) {
  HWND list = GetDlgItem(dialog, IDC_FORMULA_OPERATORS);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  // These items get their item data from the resource helper; the library's words added below get
  // theirs from kOperatorWordBase. A failed add stops the fill, and FillFormula then shows the
  // memory message.
  for (int id = kFirstOperatorString; id <= kLastOperatorString; ++id)
    if (AddResourceStringItem(list, static_cast<UINT>(id), LB_ADDSTRING, LB_SETITEMDATA) < 0) return false;
  const ExprSettings* settings = LibrarySettings();
  // The word table ends at a null pointer, so no count is needed; the third word, at position 2,
  // gets item data 48 + 2 = 50.
  for (LONG at = 0; settings && settings->operatorWords && settings->operatorWords[at]; ++at) {
    const auto item =
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(settings->operatorWords[at]));
    if (item < 0) return false;
    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(item), kOperatorWordBase + at);
  }
  return true;
}

bool FillFunctions(HWND dialog) {
  HWND list = GetDlgItem(dialog, IDC_FORMULA_FUNCTIONS);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  const ExprSettings* settings = LibrarySettings();
  if (!settings || !settings->funcNames) return true;
  // The walk ends at the table size or at the first null name, whichever comes first; empty names
  // are skipped without ending it.
  for (int at = 0; at < EXPR_FUNCTION_COUNT && settings->funcNames[at]; ++at) {
    LPCSTR name = settings->funcNames[at];
    if (!name[0] || name[0] == kHiddenFunctionMark) continue;
    const auto item = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (item < 0) return false;
    // The argument count travels as item data so that InsertItem can lay out the brackets. It is
    // signed: a negative count means a variable number of arguments.
    const SHORT count = settings->argCounts ? settings->argCounts[at] : SHORT{0};
    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(count));
  }
  return true;
}

// Declared early because FillFormula needs both: one to set the light for the loaded text, the
// other to tell which field the page is on.
void OnEditChanged(HWND dialog);
DWORD PageField();

// Fills the dialog or page from the request; false after the memory message when it cannot.
bool FillFormula(HWND dialog, FormulaDialogRequest* request) {
  SetPointerProps(dialog, kRequestLow, kRequestHigh, request);
  // A first reset only: the table notice sent below raises the counter again, and the end of the
  // fill sets its final value.
  g_formulaChanges = 0;
  DocumentData* document = DocumentOf(request);
  HWND tables = GetDlgItem(dialog, IDC_FORMULA_TABLES);
  FillTableList(document, tables, 0);
  SendMessage(tables, CB_SETCURSEL, 0, 0);
  // CB_SETCURSEL sends no notice of its own, so the selection change is sent by hand; without it
  // the field list would stay unfilled.
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FORMULA_TABLES, CBN_SELCHANGE),
              reinterpret_cast<LPARAM>(tables));
  if (!FillOperators(dialog) || !FillFunctions(dialog)) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return false;
  }
  HWND edit = GetDlgItem(dialog, IDC_FORMULA_EDIT);
  SendMessage(edit, EM_SETREADONLY, FALSE, 0);
  // The record may still carry the flag of another row. When it was last set for a different
  // field, its flag is taken afresh from this formula and the record is claimed for the field;
  // otherwise a choice made on the summary page would be lost.
  if (OnPage(request) && request->runningSummary && SlotFormula(request) && g_recordField != PageField()) {
    g_recordField = PageField();
    WORD& flags = request->runningSummary[1];
    flags = (SlotFormula(request)->flags & kFormulaChained) ? static_cast<WORD>(flags | kRunningSummaryFlag)
                                                            : static_cast<WORD>(flags & ~kRunningSummaryFlag);
  }
  // From here until the property is removed, FormulaCommand ignores the edit's notices, so text
  // set by the program is neither counted as a change nor stopped by the join lock.
  SetProp(dialog, kFillingProperty, reinterpret_cast<HANDLE>(1));
  if (const FormulaRecordHead* formula = SlotFormula(request)) {
    LPSTR text = GetFormulaText(formula, document, 1, kDocumentReferences);
    // The no-memory result is a marker and not a string, so it must be tested before the text is
    // shown or freed. The filling mark is dropped on this way out too, or later typing would be
    // ignored.
    if (text == kFormulaTextNoMemory) {
      RemoveProp(dialog, kFillingProperty);
      return false;
    }
    SetWindowText(edit, text ? text : "");
    FreeFormulaText(text);
    RemoveProp(dialog, kFillingProperty);
    SendMessage(edit, EM_SETSEL, 0, -1);
    // Called directly because the notices were held back; it compiles the loaded text once and
    // sets OK and the light.
    OnEditChanged(dialog);
    // One, not zero: with a formula in the slot, a commit always reports a change, even if the
    // user typed nothing.
    g_formulaChanges = 1;
  } else {
    // A page is filled again for row after row, so text left by the previous row is cleared. The
    // dialog keeps whatever its edit already holds, which the check below then treats as typed.
    if (OnPage(request)) SetWindowText(edit, "");
    RemoveProp(dialog, kFillingProperty);
    const bool typed = GetWindowTextLength(edit) > 0;
    if (typed)
      OnEditChanged(dialog);
    else {
      EnableOk(dialog, false);
      SetLight(dialog, false);
    }
    g_formulaChanges = typed ? 1 : 0;
  }
  SetFocus(edit);
  return true;
}

// --- Insertion and editing -----------------------------------------------------------------------

std::string ItemText(HWND list, int item) {
  // A negative length means the item does not exist; the result is then empty.
  const auto length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(item), 0);
  if (length < 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Builds the text for the chosen field, operator or function with a leading space, puts it over
// the edit's selection and places the caret. Nothing happens without a selected item, and a locked
// page only loses the selection.
void InsertItem(HWND dialog, int listId) {
  HWND list = GetDlgItem(dialog, listId);
  const auto item = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
  if (item < 0) return;
  FormulaDialogRequest* request = RequestOf(dialog);
  if (JoinLocked(dialog, request)) {
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return;
  }
  const LONG data = static_cast<LONG>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(item), 0));
  std::string text = " ";
  int back = 0;
  if (listId == IDC_FORMULA_FIELDS) {
    char reference[kInsertRoom + 1] = {};
    // A field is inserted as a quoted reference built from its id, not as the text shown in the
    // list; operators and functions use the item text itself.
    FormatDocumentFieldReference(DocumentOf(request), static_cast<DWORD>(data), reference, sizeof reference,
                                 kReferenceQuoteSyntax);
    text += reference;
  } else {
    text += ItemText(list, item);
    if (listId == IDC_FORMULA_FUNCTIONS) {
      // The arguments' places: after "(" for a fixed count, before ")" for a variable one.
      const auto count = static_cast<SHORT>(data);
      text += '(';
      // The separators between the arguments: three arguments need two, while counts of 0, 1 or
      // below add none.
      if (count > 1) text.append(static_cast<size_t>(count - 1), ListSeparator());
      text += ')';
      // How far the caret moves back from the end. A count of 3 gives "(,,)" and 3 steps back,
      // just after "("; 1 gives "()" and one step, between the brackets; 0 leaves the caret after
      // ")"; a negative count takes one step, before ")".
      back = count < 0 ? 1 : count;
    }
  }
  if (text.size() > kInsertRoom) text.resize(kInsertRoom);
  HWND edit = GetDlgItem(dialog, IDC_FORMULA_EDIT);
  // The start of the selection must be read before the replacement, which moves it.
  DWORD start = 0;
  SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  SendMessage(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
  // LB_SETCURSEL does not send a selection notice, so clearing the choice does not lead back into
  // this function.
  SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  // With start 10 and a function ABC of three arguments, " ABC(,,)" has 8 characters, so the caret
  // goes to 10 + 8 - 3 = 15, right behind the opening bracket.
  const auto caret = static_cast<LPARAM>(start + text.size()) - back;
  SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(caret), caret);
  SetFocus(edit);
  ++g_formulaChanges;
}

// The text compiled for the light alone: the record is freed at once.
bool Compiles(DocumentData* document, const std::string& text) {
  FormulaRecordHead* compiled = nullptr;
  // Blank text is refused before compiling, so an empty edit turns the light off without any
  // message; CheckFormulaText is the variant that tells the user.
  if (IsBlank(text) || CompileFormula(text.c_str(), document, 1, kDocumentReferences, &compiled) != 0)
    return false;
  FreeSubmemChecked(compiled);
  return true;
}

void OnEditChanged(HWND dialog) {
  FormulaDialogRequest* request = RequestOf(dialog);
  // Once the lock has been told the text no longer counts as the user's, so the counter, OK and
  // the light stay as they are.
  if (OnPage(request) && request->joinLock == kFormulaJoinTold) return;
  ++g_formulaChanges;
  const bool good = Compiles(DocumentOf(request), EditText(dialog));
  EnableOk(dialog, good);
  SetLight(dialog, good);
}

void OnEditUpdated(HWND dialog) {
  FormulaDialogRequest* request = RequestOf(dialog);
  // The edit sends EN_UPDATE before EN_CHANGE, so the lock is told here first and OnEditChanged,
  // coming after it, already finds the told state and returns.
  if (!OnPage(request) || request->joinLock != kFormulaJoinLocked) return;
  JoinLocked(dialog, request);
  SendDlgItemMessage(dialog, IDC_FORMULA_EDIT, EM_UNDO, 0, 0);
}

// --- OK, check, discard ------------------------------------------------------------------------

// A page never touched that holds no formula has nothing to give: the row's own rule (a new
// calculated field's formula "0") applies.
bool NothingToGive(HWND dialog, const FormulaDialogRequest* request) {
  // All four conditions are needed: a formula in the slot, a counted change or any visible text
  // sends the page through the normal check, where blank text is refused with a message.
  return OnPage(request) && !SlotFormula(request) && g_formulaChanges == 0 && IsBlank(EditText(dialog));
}

// Only a page has a host waiting for the outcome; the dialog gives its answer through EndDialog.
void NoteFormulaValid(const FormulaDialogRequest* request, bool valid) {
  if (OnPage(request)) NotePanelCommit(valid);
}

// OK of the dialog and commit of the page: the slot takes the new formula. False when refused.
bool ApplyFormula(HWND dialog) {
  FormulaDialogRequest* request = RequestOf(dialog);
  if (!request || NothingToGive(dialog, request)) {
    NoteFormulaValid(request, true);
    return true;
  }
  FormulaRecordHead* made = nullptr;
  // The new formula is compiled in full before the slot is touched, so a refused text leaves the
  // old formula in place.
  if (!CheckFormulaText(DocumentOf(request), EditText(dialog).c_str(), &made)) {
    NoteFormulaValid(request, false);
    return false;
  }
  NoteFormulaValid(request, true);
  // The flag marks a running summary taken without a "summarize on" choice.
  const bool chosen = request->summarizeOn && *request->summarizeOn;
  // The flag has to be set before the record goes into the slot, and IsRunningSummary must run
  // while the slot still holds the old formula, since it may read that formula's flag.
  if (OnPage(request) && IsRunningSummary(request) && !chosen) made->flags |= kFormulaChained;
  if (request->formula) {
    // The slot owns its formula: the old record is freed and the new one handed over. Without a
    // slot the new record has no owner and is freed below.
    FreeSubmemChecked(*request->formula);
    *request->formula = made;
  } else {
    FreeSubmemChecked(made);
  }
  if (OnPage(request) && g_formulaChanges) {
    // Cleared before the report, so a commit reached from within the report does not announce the
    // same change twice.
    g_formulaChanges = 0;
    ReportPanelChange(dialog, kFormulaPageChange);
  }
  return true;
}

// Validation shows the same messages as a commit but keeps nothing: the compiled record is freed
// and the slot is not changed.
BOOL CheckPage(HWND dialog) {
  const FormulaDialogRequest* request = RequestOf(dialog);
  if (NothingToGive(dialog, request)) return TRUE;
  FormulaRecordHead* made = nullptr;
  const BOOL good = CheckFormulaText(DocumentOf(request), EditText(dialog).c_str(), &made);
  FreeSubmemChecked(made);
  return good;
}

LRESULT FormulaCommand(HWND dialog, int id, int code) {
  switch (id) {
    case IDC_FORMULA_TABLES:
      if (code == CBN_SELCHANGE) {
        FillFields(dialog);
        // Choosing another table counts as a change even though the formula text stays the same;
        // FillFormula, which sends this notice itself, sets the counter afterwards.
        ++g_formulaChanges;
      }
      return 0;
    case IDC_FORMULA_FIELDS:
    case IDC_FORMULA_OPERATORS:
    case IDC_FORMULA_FUNCTIONS:
      if (code == LBN_SELCHANGE) InsertItem(dialog, id);
      return 0;
    case IDC_FORMULA_EDIT:
      if (GetProp(dialog, kFillingProperty)) return 0;
      if (code == EN_UPDATE) OnEditUpdated(dialog);
      if (code == EN_CHANGE) OnEditChanged(dialog);
      return 0;
    case IDOK:
      // A refused formula keeps the dialog open with the text as typed, so the user can correct
      // it.
      if (ApplyFormula(dialog)) EndDialog(dialog, 1);
      return 0;
    case IDCANCEL:
      EndDialog(dialog, 0);
      return 0;
    default:
      return 0;
  }
}

void DestroyFormula(HWND dialog) {
  if (auto* icon = static_cast<HICON>(GetProp(dialog, kLightProperty))) DestroyIcon(icon);
  RemoveProp(dialog, kLightProperty);
  RemoveProp(dialog, kLitProperty);
  RemoveProp(dialog, kFillingProperty);
  RemovePointerProps(dialog, kRequestLow, kRequestHigh);
}

LRESULT FormulaHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* request = reinterpret_cast<FormulaDialogRequest*>(lParam);
      SetPointerProps(dialog, kRequestLow, kRequestHigh, request);
      // Only the dialog is centred; a page is placed by the window that hosts it.
      if (request && request->standalone) CenterWindowOnOwner(dialog, MainWindow(dialog), FALSE);
      SetLight(dialog, false);
      // A page is filled when its dialog shows it; its block is not ready before.
      if (request && request->standalone && !FillFormula(dialog, request)) EndDialog(dialog, 0);
      // FALSE tells the system not to set the focus itself, which leaves it on the edit where
      // FillFormula put it.
      return FALSE;
    }
    case kPanelLoad:
      // Only the standalone dialog is ended when filling fails; a page has no modal loop of its
      // own to end and stays open.
      if (!FillFormula(dialog, reinterpret_cast<FormulaDialogRequest*>(lParam)) && !OnPage(RequestOf(dialog)))
        EndDialog(dialog, 0);
      return 1;
    case kPanelValidate:
      return CheckPage(dialog);
    case kPanelDiscard:
      // The slot is not touched: edits are written to it only on commit, so forgetting the count
      // is enough.
      g_formulaChanges = 0;
      ShowWindow(dialog, SW_HIDE);
      return 1;
    case kPanelCommit:
      // Zero tells the host that the commit was refused, and the page stays visible for a
      // correction.
      if (!ApplyFormula(dialog)) return 0;
      ShowWindow(dialog, SW_HIDE);
      return 1;
    case WM_COMMAND:
      return FormulaCommand(dialog, LOWORD(wParam), HIWORD(wParam));
    case WM_DESTROY:
      DestroyFormula(dialog);
      return 0;
    default:
      // The field list's drawing messages are offered to its helper first; whatever it does not
      // take goes to the default handling.
      if (HandleFieldListDrawing(dialog, message, lParam)) return TRUE;
      return CallDefDialogProc(dialog, message, wParam, lParam);
  }
}

// --- The running-summary page --------------------------------------------------------------------

// Posted at the drop-down of 281: the list is placed by then.
constexpr UINT kWidenSummaryList = WM_USER + 40;

// Handed to the window enumeration: box goes in, list comes out, and list stays null when no
// window matches.
struct DroppedListSearch {
  RECT box;  // the combo box: its list drops down from its lower left corner
  HWND list;
};
BOOL CALLBACK FindDroppedList(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<DroppedListSearch*>(lParam);
  char name[16] = {};
  GetClassName(window, name, sizeof name);
  RECT r{};
  GetWindowRect(window, &r);
  // A combo's list is a separate top-level window, and other combos have one too. The visible one
  // whose upper left corner meets the box's lower left corner is taken; returning FALSE then ends
  // the enumeration.
  if (lstrcmpi(name, "ComboLBox") != 0 || !IsWindowVisible(window) || r.left != search->box.left ||
      r.top != search->box.bottom)
    return TRUE;
  search->list = window;
  return FALSE;
}

// The summary descriptions are long: the dropped list grows to its longest item (by characters) and
// moves left as far as it must to stay on the screen.
void WidenSummaryList(HWND page) {
  HWND combo = GetDlgItem(page, IDC_SUMMARY_ON);
  DroppedListSearch search{{}, nullptr};
  GetWindowRect(combo, &search.box);
  EnumWindows(FindDroppedList, reinterpret_cast<LPARAM>(&search));
  if (!search.list || !IsWindowVisible(search.list)) return;
  int longest = -1;
  LRESULT longestLength = 0;
  for (int item = 0, count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0)); item < count; ++item) {
    const LRESULT length = SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0);
    // Only a strictly longer item wins, so the first of equals is measured. An empty list, or one
    // with only empty texts, leaves longest at -1 and the width unchanged.
    if (length > longestLength) {
      longestLength = length;
      longest = item;
    }
  }
  if (longest < 0) return;
  std::string text(static_cast<size_t>(longestLength) + 1, '\0');
  SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(longest), reinterpret_cast<LPARAM>(text.data()));
  HDC dc = GetDC(search.list);
  auto* font = reinterpret_cast<HFONT>(SendMessage(combo, WM_GETFONT, 0, 0));
  // A fresh device context holds the system font; without the combo's own font the measured width
  // would not fit the text on screen. The old font goes back before the context is released.
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SIZE extent{};
  GetTextExtentPoint(dc, text.c_str(), static_cast<int>(longestLength), &extent);
  if (old) SelectObject(dc, old);
  ReleaseDC(search.list, dc);
  RECT outer{};
  RECT inner{};
  GetWindowRect(search.list, &outer);
  GetClientRect(search.list, &inner);
  // What the window needs beyond its text area, such as borders and a scroll bar. With an outer
  // width of 200 and a client width of 196 it is 4, so a text of 300 gives 300 + 4 + 4 = 308.
  const int frame = (outer.right - outer.left) - (inner.right - inner.left);
  const int width = extent.cx + frame + 4;
  if (width <= outer.right - outer.left) return;
  // Keeps the right edge on the screen, then the left edge, which has the last word. At width 308
  // on a 1024 screen, a list at 800 moves to 716; a list wider than the screen starts at 0.
  const int left = std::max(0, std::min(static_cast<int>(outer.left), GetSystemMetrics(SM_CXSCREEN) - width));
  SetWindowPos(search.list, nullptr, left, outer.top, width, outer.bottom - outer.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// The combo's item data are indexes into this block, so the two must come from the same fill;
// WM_DESTROY frees the block.
GrowBuffer** Entries() {
  return SharedSummarizedOnBlock();
}

bool SameEntry(const SummarizedOnEntry& entry, HANDLE view, WORD panel, DWORD panels, WORD table) {
  return entry.view == view && entry.panels == panels && entry.panel == panel && entry.table == table;
}

// The combo item whose entry the definition names, searching from the last; -1 for none.
int ItemOfDefinition(HWND combo, const SummaryDefinition* definition) {
  HANDLE view = nullptr;
  WORD panel = 0;
  DWORD panels = 0;
  WORD table = 0;
  // Decoding gives the same four values an entry holds, with zeros for the parts that do not
  // apply, so a table summary matches only an entry without view and panel.
  DecodeSummaryDefinition(definition, &view, &panel, &panels, &table);
  for (auto item = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0)) - 1; item >= 0; --item) {
    const auto index = static_cast<LONG>(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(item), 0));
    const SummarizedOnEntry* entry = SummarizedOnAt(*Entries(), index);
    if (entry && SameEntry(*entry, view, panel, panels, table)) return item;
  }
  return -1;
}

// The field whose summary the page shows: the current row's in the running Field Definition dialog.
DWORD PageField() {
  const FieldDefinitionState* state = GetFieldDefinitionState();
  // Outside the Field Definition dialog, or with no field id for the row, the answer is kNoField,
  // and FillSummary then leaves the list empty.
  if (!state || !state->edit || !state->edit->requestFieldId) return kNoField;
  const DWORD id = *state->edit->requestFieldId;
  return id ? id : kNoField;
}

void ResetRunningSummaryPage(HWND page) {
  SendDlgItemMessage(page, IDC_SUMMARY_ON, CB_SETCURSEL, 0, 0);
  CheckDlgButton(page, IDC_SUMMARY_RUNNING, BST_UNCHECKED);
}

// Loads the page for the current row. The controls are set even when they end up disabled, so the
// page still shows the row's state.
void FillSummary(HWND page, FormulaDialogRequest* request) {
  SetPointerProps(page, kRequestLow, kRequestHigh, request);
  g_summaryChanges = 0;
  HWND combo = GetDlgItem(page, IDC_SUMMARY_ON);
  if (PageField() != kNoField) {
    FillSummarizedOnList(page, IDC_SUMMARY_ON, PageField(), Entries());
  } else {
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
  }
  // Item 0 is the starting choice and remains when there is no definition or the list has no entry
  // for it.
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  const auto* definition = request && request->summarizeOn
                               ? static_cast<const SummaryDefinition*>(*request->summarizeOn)
                               : nullptr;
  if (definition) {
    const int item = ItemOfDefinition(combo, definition);
    if (item >= 0) SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  }
  CheckDlgButton(page, IDC_SUMMARY_RUNNING,
                 request && IsRunningSummary(request) ? BST_CHECKED : BST_UNCHECKED);
  const FormulaRecordHead* formula = SlotFormula(request);
  // The choices apply only to a formula that contains a summary; for others both controls are
  // disabled.
  const bool summary = formula && formula->summarySize != 0;
  EnableWindow(GetDlgItem(page, IDC_SUMMARY_RUNNING), summary);
  EnableWindow(combo, summary);
}

// The running-summary record, made when missing; null without memory.
WORD* RunningRecord(FormulaDialogRequest* request) {
  if (request->runningSummary) return request->runningSummary;
  auto* record = static_cast<WORD*>(AllocZeroMemory(kRunningSummaryWords * sizeof(WORD)));
  if (!record) return nullptr;
  // Words 2 and 5 get the values IsRunningSummary tests for; without them the flag would not be
  // recognised. The other words stay zero, and the record is kept in the request for later calls.
  record[2] = 0xFFFF;
  record[5] = 0xFFFF;
  request->runningSummary = record;
  return record;
}

// Writes the check box into the record and the chosen entry into the definition slot, then informs
// the host. A null request has nothing to write and counts as success.
bool ApplySummary(HWND page) {
  FormulaDialogRequest* request = RequestOf(page);
  if (!request) return true;
  WORD* record = RunningRecord(request);
  if (!record) {
    ShowMemoryMessage(kMemoryMessageFailed);
    if (OnPage(request)) NotePanelCommit(false);
    return false;
  }
  if (IsDlgButtonChecked(page, IDC_SUMMARY_RUNNING) == BST_CHECKED)
    record[1] |= kRunningSummaryFlag;
  else
    record[1] &= static_cast<WORD>(~kRunningSummaryFlag);
  // A definition is replaced only by a chosen entry: one the list cannot show is kept.
  HWND combo = GetDlgItem(page, IDC_SUMMARY_ON);
  const auto item = static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0));
  const SummarizedOnEntry* entry =
      item >= 0 ? SummarizedOnAt(*Entries(), static_cast<LONG>(SendMessage(combo, CB_GETITEMDATA,
                                                                           static_cast<WPARAM>(item), 0)))
                : nullptr;
  if (entry && request->summarizeOn) {
    // The replacement is made before the old definition is freed, so running out of memory leaves
    // the old one in the slot.
    SummaryDefinition* made =
        MakeSummaryDefinition(entry->view, entry->panel, entry->panels, entry->table, DocumentOf(request));
    if (!made) {
      ShowMemoryMessage(kMemoryMessageFailed);
      if (OnPage(request)) NotePanelCommit(false);
      return false;
    }
    if (*request->summarizeOn) FreeSubmemChain(*request->summarizeOn);
    *request->summarizeOn = made;
  }
  if (!OnPage(request)) return true;
  // Claims the record for this field before the report, so a formula page filled during it keeps
  // the flag just written and does not go back to the old formula's.
  g_recordField = PageField();
  // With no counted change the host is only told that the commit went well, and the page keeps its
  // choices; after a change it is reported and the controls are reset.
  if (g_summaryChanges == 0) {
    NotePanelCommit(true);
    return true;
  }
  g_summaryChanges = 0;
  ReportPanelChange(page, kSummaryPageChange);
  // Applying the row may have given a new row its field.
  g_recordField = PageField();
  ResetRunningSummaryPage(page);
  return true;
}

void DiscardSummary(HWND page) {
  FormulaDialogRequest* request = RequestOf(page);
  g_summaryChanges = 0;
  // The definition itself is freed and the slot emptied, not just the choice on screen; the
  // running-summary record is left as it is.
  if (request && request->summarizeOn && *request->summarizeOn) {
    FreeSubmemChain(*request->summarizeOn);
    *request->summarizeOn = nullptr;
  }
  ResetRunningSummaryPage(page);
  ShowWindow(page, SW_HIDE);
}

LRESULT SummaryHandler(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // Only the pointer is stored here; the controls are filled when the host sends kPanelLoad.
      SetPointerProps(page, kRequestLow, kRequestHigh, reinterpret_cast<void*>(lParam));
      return FALSE;
    case kPanelLoad:
      FillSummary(page, reinterpret_cast<FormulaDialogRequest*>(lParam));
      return 1;
    case kPanelValidate:
      // Nothing on this page can be invalid: a check box and a list choice are acceptable in any
      // combination.
      return 1;
    case kWidenSummaryList:
      WidenSummaryList(page);
      return 0;
    case kPanelDiscard:
      DiscardSummary(page);
      return 1;
    case kPanelCommit:
      if (!ApplySummary(page)) return 0;
      ShowWindow(page, SW_HIDE);
      return 1;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if ((id == IDC_SUMMARY_RUNNING && code == BN_CLICKED) ||
          (id == IDC_SUMMARY_ON && code == CBN_SELCHANGE))
        ++g_summaryChanges;
      if (id == IDC_SUMMARY_ON && code == CBN_DROPDOWN) PostMessage(page, kWidenSummaryList, 0, 0);
      // OK and Cancel serve the case where the page runs as a dialog of its own; a failed apply
      // keeps it open.
      if (id == IDOK && ApplySummary(page)) EndDialog(page, 1);
      if (id == IDCANCEL) EndDialog(page, 0);
      return 0;
    }
    case WM_DESTROY:
      FreeSummarizedOnBlock(Entries());
      RemovePointerProps(page, kRequestLow, kRequestHigh);
      return 0;
    default:
      return CallDefDialogProc(page, message, wParam, lParam);
  }
}

}  // namespace

extern "C" INT_PTR CALLBACK FormulaDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunDialogShell(FormulaHandler, dialog, message, wParam, lParam);
}

extern "C" INT_PTR CALLBACK RunningSummaryPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunDialogShell(SummaryHandler, page, message, wParam, lParam);
}

INT_PTR RunFormulaDialog(DocumentData* document, FormulaRecordHead** formula, void** summarizeOn) {
  // The request wants the address of a document pointer, so the parameter is held in a local
  // variable; both it and the request live until the modal call returns.
  DocumentData* held = document;
  FormulaDialogRequest request{&held, formula, nullptr, summarizeOn, 1, kFormulaJoinFree};
  const INT_PTR answer = RunModalDialog(Instance(), MAKEINTRESOURCE(IDD_FORMULA), ActiveOwnerWindow(),
                                        FormulaDialogProc, reinterpret_cast<LPARAM>(&request));
  if (answer < 0) ShowMemoryMessage(kMemoryMessageFailed);
  // Only an accepted formula gives 1; Cancel and a dialog that could not be shown both give 0, the
  // latter after the memory message.
  return answer == 1 ? 1 : 0;
}

BOOL IsFormulaLightOn(HWND dialog) {
  return GetProp(dialog, kLitProperty) != nullptr;
}

BOOL CheckFormulaText(DocumentData* document, LPCSTR text, FormulaRecordHead** out) {
  *out = nullptr;
  if (!text || IsBlank(text)) {
    ShowMessage(IDS_FORMULA_BLANK, kStopStyle);
    return FALSE;
  }
  // On success the compiled record in out belongs to the caller, who must free it or store it. On
  // every failure out ends up null and the user has already seen a message.
  const int status = CompileFormula(text, document, 1, kDocumentReferences, out);
  // A zero status without a record also counts as failure, so the caller can use the result
  // unchecked after TRUE.
  if (status == 0 && *out) return TRUE;
  FreeSubmemChecked(*out);
  *out = nullptr;
  if (status == kFormulaNoMemory)
    ShowMemoryMessage(kMemoryMessageFailed);
  else
    ShowMessage(IDS_FORMULA_INVALID, kStopStyle);
  return FALSE;
}

SummaryDefinition* MakeSummaryDefinition(HANDLE view, WORD panel, DWORD panelTable, WORD table,
                                         DocumentData* document) {
  // The definition is allocated from the document's own pool, so it cannot be made without a
  // document.
  if (!document) return nullptr;
  auto* made = static_cast<SummaryDefinition*>(
      AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(sizeof(SummaryDefinition)), document->pool));
  if (!made) return nullptr;
  if (view) {
    // The position marks a per-panel summary even while the view is not in the document's list.
    WORD position = ViewPosition(document, view);
    if (!position && GetCurrentDocumentData()) position = ViewPosition(GetCurrentDocumentData(), view);
    made->view = view;
    // A non-zero viewNumber marks the per-panel form, so a view without a position gets 0xFFFF;
    // with 0, decoding would take the panel number for a table id.
    made->viewNumber = position ? position : kUnknownViewPosition;
    made->second = panel;
    made->objectId = panelTable;
  } else {
    // The same member holds the panel or the table, depending on viewNumber, which the zeroed
    // allocation leaves at 0 here. Table 7 is stored as second 7 with viewNumber 0 and decodes to
    // table 7 with no view.
    made->second = table;
  }
  return made;
}

void DecodeSummaryDefinition(const SummaryDefinition* definition, HANDLE* view, WORD* panel,
                             DWORD* panelTable, WORD* table) {
  // The reverse of MakeSummaryDefinition. Any output pointer may be null, and a null definition
  // gives all zeros; panel 3 of a view at position 2 decodes to that view, panel 3 and table 0.
  const bool perPanel = definition && definition->viewNumber != 0;
  if (view) *view = perPanel ? definition->view : nullptr;
  if (panel) *panel = perPanel ? definition->second : WORD{0};
  if (panelTable) *panelTable = perPanel ? definition->objectId : DWORD{0};
  if (table) *table = definition && !perPanel ? definition->second : WORD{0};
}

LPSTR GetSummarizeOnText(HWND page, const SummaryDefinition* definition) {
  if (!definition) return nullptr;
  HWND combo = GetDlgItem(page, IDC_SUMMARY_ON);
  // The text comes from the page's own list, so the page must have been filled; a definition not
  // in the list gives null.
  const int item = ItemOfDefinition(combo, definition);
  if (item < 0) return nullptr;
  const auto length = SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0);
  // The size is passed on as a WORD: the longest accepted text, 65534 characters, needs 65535
  // bytes with its terminator, which still fits.
  if (length < 0 || length >= 0xFFFF) return nullptr;
  auto* text = static_cast<LPSTR>(AllocZeroMemory(static_cast<WORD>(length + 1)));
  if (text) SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
  return text;
}

int DescribeSummaryDefinition(const DocumentData* document, const FieldDescriptor* field, LPSTR out,
                              int size) {
  if (!out || size <= 0) return 0;
  // Set empty first, so each early return leaves a valid empty string; the result is the length
  // written, 0 when there is no description.
  out[0] = '\0';
  const auto* definition = field ? static_cast<const SummaryDefinition*>(field->blockChain) : nullptr;
  if (!definition) return 0;
  HANDLE view = nullptr;
  WORD panel = 0;
  DWORD panels = 0;
  WORD table = 0;
  DecodeSummaryDefinition(definition, &view, &panel, &panels, &table);
  // A panel of a view the document has not resolved cannot be named.
  if (definition->viewNumber != 0 && !view) return 0;
  // The view side writes its descriptions into a list: a hidden one of our own takes the text.
  HWND combo =
      CreateWindow("COMBOBOX", "", CBS_DROPDOWNLIST, 0, 0, 10, 10, nullptr, nullptr, Instance(), nullptr);
  if (!combo) return 0;
  GrowBuffer* block = nullptr;
  WORD count = 0;
  // The text is taken only if it fits whole: the reported length leaves out the terminator, so a
  // size of 20 accepts at most 19 characters. A longer one gives an empty result, not a cut one.
  if (DescribeSummaryPanel(combo, const_cast<DocumentData*>(document), view, table, panels, panel, &count,
                           &block) == 0 &&
      count && SendMessage(combo, CB_GETLBTEXTLEN, 0, 0) < size)
    SendMessage(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(out));
  // This block is private to the call and separate from the page's shared one, so describing a
  // field does not disturb an open page; it and the hidden combo are released on success and
  // failure alike.
  FreeSummarizedOnBlock(&block);
  DestroyWindow(combo);
  return lstrlen(out);
}

void InstallFormulaEditor() {
  // Registers the describer as a callback, so other code can get a summary's text without calling
  // the editor directly.
  SetSummaryDescriber(DescribeSummaryDefinition);
}
