/*
 * Edits a macro's steps: a dialog lists them in a grid and shows the option page that fits the
 * current step's type. LoadStepIntoPage fills a page from a step and SavePageToStep writes it
 * back; a negative answer refuses the page's state, a positive one reports a change. A type's page
 * is made once and reused, so the dialog saves the shown page before loading another step.
 * RefreshMacroStepText describes a page through a throwaway step. The document's macro list is
 * edited as a copy, and Cancel puts the original back.
 */
#include "resource/macros/dialogcatalogue_macro.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "classlib/cstring.h"
#include "classlib/winapp.h"
#include "commdlg.h"
#include "commdlg/printdlg.h"
#include "datamgr/documents/macrorecords.h"
#include "datamgr/finds/storedfinds.h"
#include "datamgr/transfer/importexport.h"
#include "expr/velqexpr.h"
#include "kernel.h"
#include "resource/catalogue/dialogcatalogue_dialogs.h"
#include "resource/framework/docaccess.h"
#include "resource/framework/grid.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/lists_ids.h"
#include "resource/macros/findsteppage.h"
#include "resource/macros/macrostepdescriptions.h"
#include "resource/macros/macrosteplist.h"
#include "resource/macros/sortsteppage.h"
#include "resource/macros/stepfilebrowse.h"
#include "resource/macros/transfersteppages.h"
#include "user.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/texttags.h"

namespace {

// Falls back to the module of the running program when the class library has no instance handle.
HINSTANCE Instance() {
  HINSTANCE instance = AfxGetInstanceHandle();
  return instance != nullptr ? instance : GetModuleHandle(nullptr);
}

// Gives an empty string when the resource is missing; a text over 255 characters is cut to the
// buffer.
std::string LoadText(UINT id) {
  char text[256];
  if (LoadString(Instance(), id, text, sizeof text) <= 0) return {};
  return text;
}

// Stored field tags to names (mode 2) or typed names to stored codes (mode 1).
std::string ConvertTags(const std::string& text, int mode) {
  CString converted(text.c_str());
  ConvertTextTags(converted, nullptr, mode);
  return std::string(static_cast<LPCSTR>(converted));
}

// Puts the text into the step's string (made on first use); true when it changed.
bool StoreString(std::unique_ptr<std::string>* slot, const std::string& text) {
  // An empty slot counts as a change even for an empty text: a null slot and "" make a new string
  // and answer true, while a second "" answers false.
  if (*slot != nullptr && **slot == text) return false;
  if (*slot == nullptr) {
    slot->reset(new std::string(text));
  } else {
    **slot = text;
  }
  return true;
}

// Both pages that name a file start the group of their file choice with the same id.
constexpr int kFirstFileChoice = IDC_STEP_SAVE_CURRENT_NAME;
// BrowseForStepFile clears the buttons from this one id on for either page, so the two groups must
// go on starting at the same number.
static_assert(IDC_STEP_DELETE_RECORD == kFirstFileChoice);

// One set of callbacks serves all pages. As a local static it is built on first use, so it does
// not depend on the order in which globals are set up.
MacroPageHost& Host() {
  static MacroPageHost host;
  return host;
}

// Selects the entry with exactly the text, else the first; answers the position chosen.
LRESULT SelectExactOrFirst(HWND list, UINT findMessage, UINT selectMessage, const std::string& text) {
  // The search starts at -1, which takes in the whole list from its first entry.
  LRESULT at =
      ::SendMessage(list, findMessage, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
  if (at < 0) at = 0;
  ::SendMessage(list, selectMessage, static_cast<WPARAM>(at), 0);
  return at;
}

// The fields a number is dialled from, and the field a new Dial step names (field 1 of table 1).
constexpr DWORD kDialFieldFlags = 0x40;
// The high word is the table and the low word the field, the layout RDialPage relies on when it
// masks out the table of a field id.
constexpr DWORD kFirstFieldOfFirstTable = 0x00010001;

std::string SelectedListText(HWND list) {
  const LRESULT sel = ::SendMessage(list, LB_GETCURSEL, 0, 0);
  if (sel < 0) return {};
  char text[256] = "";
  ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
  return text;
}

}  // namespace

// Frees a step's untyped record by the type the deleter carries. That type must match what the
// record really is, because the cast is not checked.
void StepParamsDelete::operator()(void* record) const {
  if (record == nullptr) return;
  switch (type) {
    case kStepImport:
      FreeImportSpec(static_cast<ImportSpec*>(record));
      break;
    case kStepExport:
      FreeExportSpec(static_cast<ExportSpec*>(record));
      break;
    case kStepPrint:
      FreePrintDlgRecord(static_cast<PRINTDLG*>(record));
      break;
    default:
      break;
  }
}

// Frees the two device blocks and then the record itself, so the record must own both blocks and
// come from AllocZeroMemory, as NewPrintDlg makes it; it cannot be a local variable.
void FreePrintDlgRecord(PRINTDLG* record) {
  if (record->hDevMode != nullptr) GlobalFree(record->hDevMode);
  if (record->hDevNames != nullptr) GlobalFree(record->hDevNames);
  FreeMemory(record);
}

// Overwrites the two block handles without freeing them. A record that may hold blocks needs them
// freed first, as RPrintStepPage::LoadStepIntoPage does.
void ResetPrintDlg(PRINTDLG* record) {
  *record = PRINTDLG{};
  record->lStructSize = sizeof(PRINTDLG);
  record->hInstance = Instance();
  record->Flags = PD_ENABLEPRINTTEMPLATE;
  record->lpPrintTemplateName = MAKEINTRESOURCE(kPrintRecordTemplate);
  record->nFromPage = 0xFFFF;
  record->nToPage = 0xFFFF;
  record->nMinPage = 1;
  record->nMaxPage = kPrintRecordLastPage;
  record->nCopies = 1;
}

// The caller owns the result and gives it back through FreePrintDlgRecord; null comes after the
// memory message has been shown, so callers need not show another.
PRINTDLG* NewPrintDlg() {
  auto* record = static_cast<PRINTDLG*>(AllocZeroMemory(sizeof(PRINTDLG)));
  if (record == nullptr) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return nullptr;
  }
  ResetPrintDlg(record);
  return record;
}

namespace {

// The target's block replaced by a copy of the source's; false after the memory message.
bool CopyDeviceBlock(HGLOBAL source, HGLOBAL* target) {
  // No source block is a success and leaves the target's own block in place.
  if (source == nullptr) return true;
  // The old block goes first and the handle is then overwritten by the copy's result, so a failed
  // copy leaves null in the target and not a freed handle.
  if (*target != nullptr) GlobalFree(*target);
  *target = DuplicateGlobalHandle(source, GlobalSize(source));
  if (*target != nullptr) return true;
  ShowMemoryMessage(kMemoryMessageFailed);
  return false;
}

}  // namespace

BOOL CopyPrintDlgRecord(PRINTDLG* target, const PRINTDLG* source) {
  // The target's handles are put aside because the whole-record assignment would overwrite them:
  // its own blocks would be lost, and both records would hold the source's blocks and free them
  // twice.
  HGLOBAL mode = target->hDevMode;
  HGLOBAL names = target->hDevNames;
  *target = *source;
  // The blocks the target held are its own until the copies replace them.
  target->hDevMode = mode;
  target->hDevNames = names;
  // The second block is not tried once the first copy has failed. The plain members have been
  // copied by then, so FALSE can leave a target with new settings and an incomplete pair of
  // blocks.
  return CopyDeviceBlock(source->hDevMode, &target->hDevMode) &&
                 CopyDeviceBlock(source->hDevNames, &target->hDevNames)
             ? TRUE
             : FALSE;
}

// Drops the typed record and the step's hold on its stored find. The id is zeroed so that a second
// call does not release the same find again; the step's texts and key list are left alone.
void FreeMacroStepParams(MacroStep* step) {
  step->params.reset();
  ReleaseStoredFind(step->storedFind);
  step->storedFind = 0;
}

// The step takes ownership of the record and frees any earlier one. Set step->type first: the
// deleter copies it here, so a later change of the type does not alter how this record is freed.
void SetMacroStepParams(MacroStep* step, void* record) {
  step->params = StepParams(record, StepParamsDelete{step->type});
}

// Replaces all the callbacks at once. An empty viewNames or menuBarNames leaves that page's list
// empty, and an empty describeStep sends descriptions to the Define Macro dialog instead.
void SetMacroPageHost(const MacroPageHost& host) {
  Host() = host;
}

const MacroPageHost& GetMacroPageHost() {
  return Host();
}

RMacroStepPage::~RMacroStepPage() {
  if (m_hWnd != nullptr) DestroyWindow();
}

// A page that does not override this reports no change, so leaving its step is neither refused nor
// marked as an edit.
int RMacroStepPage::SavePageToStep(MacroStep*, RMacroStepPage*) {
  return 0;
}

void RMacroStepPage::LoadStepIntoPage(MacroStep*, RMacroStepPage*) {}

// The buffer must have room for kPageTitleRoom characters; it becomes an empty string when the
// title cannot be loaded.
void RMacroStepPage::GetPageTitle(LPSTR buffer) {
  if (buffer == nullptr) return;
  if (LoadString(Instance(), kDefaultPageTitle, buffer, kPageTitleRoom) <= 0) buffer[0] = '\0';
}

// Without a window the answer is an empty string. The buffer bounds a text at 1099 characters
// before any tag conversion.
std::string RMacroStepPage::ControlText(int id) const {
  char text[1100] = "";
  if (m_hWnd != nullptr) ::GetDlgItemText(m_hWnd, id, text, sizeof text);
  return text;
}

// Walks the ids from first to last by the given step and unchecks all but one. An id outside that
// walk leaves the whole group unchecked; with 500, 510 and 10, for example, 505 checks nothing.
void RMacroStepPage::CheckOnly(int first, int last, int step, int id) {
  if (m_hWnd == nullptr) return;
  for (int button = first; button <= last; button += step)
    ::CheckDlgButton(m_hWnd, button, button == id ? BST_CHECKED : BST_UNCHECKED);
}

int RMacroStepPage::CheckedButton(int first, int last) const {
  return m_hWnd != nullptr ? FirstCheckedButton(m_hWnd, first, last) : 0;
}

// The pages' own handlers pass on what they do not take, so the Files... button is served here for
// whichever page has one.
BOOL RMacroStepPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kStepFileBrowse && HIWORD(wParam) == BN_CLICKED) {
    BrowseForStepFile();
    return TRUE;
  }
  return RSubDialog::OnCommand(wParam, lParam);
}

void RMacroStepPage::BrowseForStepFile() {
  if (m_hWnd == nullptr) return;
  // Choosing a file implies the option that uses it. The walk ends at that button, so it must be
  // the last of its group or the buttons after it would keep their marks. The mark is set before
  // the browse and stays when the browse is cancelled.
  if (const int button = FileChoiceButton()) CheckOnly(kFirstFileChoice, button, 10, button);
  char name[256] = "";
  ::GetDlgItemText(m_hWnd, kStepFileName, name, sizeof name);
  if (!RunStepFileDialog(m_hWnd, name, sizeof name)) return;
  ::SetDlgItemText(m_hWnd, kStepFileName, name);
  // Changing the edit's text from code does not refresh the description by this path, so it is
  // asked for here, after the new name is in place.
  RefreshMacroStepText(this);
}

// ---- "Tab to Another Field or Macro Button" -------------------------------------------------------

int RTabToFieldPage::SavePageToStep(MacroStep* step, RMacroStepPage*) {
  const std::string text = ControlText(IDC_STEP_TAB_TIMES);
  char* end = nullptr;
  const long count = std::strtol(text.c_str(), &end, 10);
  // The whole text must be a number from 1 to 4000: "12" passes, while "", "12x" and "0" are
  // refused. The test comes before any write, so a refusal leaves the step as it was.
  if (text.empty() || end == text.c_str() || *end != '\0' || count < 1 || count > 4000) return -1;
  // Bit 0 is the direction, set for backward; the other bits pass through unchanged.
  const WORD flags = ::IsDlgButtonChecked(m_hWnd, IDC_STEP_TAB_BACKWARD) == BST_CHECKED
                         ? static_cast<WORD>(step->flags | 1)
                         : static_cast<WORD>(step->flags & ~1);
  const bool changed = step->number != count || step->flags != flags;
  step->number = static_cast<LONG>(count);
  step->flags = flags;
  return changed ? 1 : 0;
}

void RTabToFieldPage::LoadStepIntoPage(MacroStep* step, RMacroStepPage*) {
  CheckOnly(IDC_STEP_TAB_FORWARD, IDC_STEP_TAB_BACKWARD, 10,
            step != nullptr && (step->flags & 1) ? IDC_STEP_TAB_BACKWARD : IDC_STEP_TAB_FORWARD);
  // A new step moves one field; a stored one shows its count as the step keeps it (its low word).
  const int count = step != nullptr ? static_cast<SHORT>(LOWORD(step->number)) : 1;
  ::SetDlgItemInt(m_hWnd, IDC_STEP_TAB_TIMES, static_cast<UINT>(count), TRUE);
}

// ---- "Go to, Hide, Duplicate, or Create a Record" ---------------------------------------------------

int RGoToRecordPage::SavePageToStep(MacroStep* step, RMacroStepPage*) {
  // The ids run from 510 to 590 in tens, and the checked id itself becomes the action, so
  // renumbering these buttons would change the meaning of macros already stored.
  const int action = CheckedButton(IDC_STEP_RECORD_NEXT, IDC_STEP_RECORD_DUPLICATE);
  if (action == 0) return -1;
  bool changed = step->action != action;
  step->action = static_cast<WORD>(action);
  if (action == IDC_STEP_RECORD_BY_NUMBER) {
    // Leading digits count and text without any gives 0. The number is written for this one
    // action; for the others the step keeps the number it had.
    const std::string text = ControlText(IDC_STEP_RECORD_NUMBER).substr(0, 19);
    // A number past what a step holds is taken as the largest (or smallest) it holds.
    const LONG number = static_cast<LONG>(std::clamp<long>(std::strtol(text.c_str(), nullptr, 10),
                                                           std::numeric_limits<LONG>::min(),
                                                           std::numeric_limits<LONG>::max()));
    changed = changed || step->number != number;
    step->number = number;
  }
  return changed ? 1 : 0;
}

void RGoToRecordPage::LoadStepIntoPage(MacroStep* step, RMacroStepPage*) {
  int action = step != nullptr ? step->action : 0;
  // An action that is no button of the page, such as 0 or 515, falls back to the next record, so
  // one button is checked whatever the step holds.
  if (action < IDC_STEP_RECORD_NEXT || action > IDC_STEP_RECORD_DUPLICATE || action % 10 != 0)
    action = IDC_STEP_RECORD_NEXT;
  CheckOnly(IDC_STEP_RECORD_NEXT, IDC_STEP_RECORD_DUPLICATE, 10, action);
  // The number field is emptied for the other actions, which clears what an earlier step left in
  // the shared page.
  char number[24] = "";
  if (action == IDC_STEP_RECORD_BY_NUMBER && step != nullptr)
    std::snprintf(number, sizeof number, "%ld", static_cast<long>(step->number));
  ::SetDlgItemText(m_hWnd, IDC_STEP_RECORD_NUMBER, number);
}

// ---- "Edit the Current Field or View" and "Zoom the Window" -----------------------------------------

int REditFieldPage::SavePageToStep(MacroStep* step, RMacroStepPage*) {
  const int button = CheckedButton(IDC_STEP_EDIT_CUT, IDC_STEP_EDIT_SELECT_ALL);
  if (button == 0) return 0;
  // The buttons are ten apart, so the id gives a code from 0 to 4: Paste is (520 - 500) / 10 = 2.
  // LoadStepIntoPage reverses this with 500 + 10 * 2.
  const WORD action = static_cast<WORD>((button - IDC_STEP_EDIT_CUT) / 10);
  const bool changed = step->action != action;
  step->action = action;
  return changed ? 1 : 0;
}

void REditFieldPage::LoadStepIntoPage(MacroStep* step, RMacroStepPage*) {
  // A code above 4 has no button and is shown as 0, Cut.
  const int action = step != nullptr && step->action <= 4 ? step->action : 0;
  CheckOnly(IDC_STEP_EDIT_CUT, IDC_STEP_EDIT_SELECT_ALL, 10, IDC_STEP_EDIT_CUT + 10 * action);
}

int RZoomPage::SavePageToStep(MacroStep* step, RMacroStepPage*) {
  const int button = CheckedButton(IDC_STEP_ZOOM_IN, IDC_STEP_ZOOM_OUT);
  // The same spacing gives 0 to 2 here: Zoom Out is (520 - 500) / 10 = 2.
  if (button != 0) step->action = static_cast<WORD>((button - IDC_STEP_ZOOM_IN) / 10);
  return 0;
}

void RZoomPage::LoadStepIntoPage(MacroStep* step, RMacroStepPage*) {
  const int code = step != nullptr && step->action <= 2 ? step->action : 0;
  CheckOnly(IDC_STEP_ZOOM_IN, IDC_STEP_ZOOM_OUT, 10, IDC_STEP_ZOOM_IN + 10 * code);
}

// ---- "Print" and "Close the Current Velquist File" --------------------------------------------------

RPrintStepPage::RPrintStepPage()
    : RMacroStepPage(IDD_STEP_PRINT), m_print(static_cast<PRINTDLG*>(AllocZeroMemory(sizeof(PRINTDLG)))) {
  // Without memory m_print stays null, and the page's methods test for that before they use the
  // record.
  if (m_print != nullptr) ResetPrintDlg(m_print);
}

RPrintStepPage::~RPrintStepPage() {
  if (m_print != nullptr) FreePrintDlgRecord(m_print);
}

// Choosing "set now" opens the Print dialog just as Edit does. The description is refreshed after
// the dialog closes, since SavePageToStep copies the record into a step only when m_edited is set.
BOOL RPrintStepPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDC_STEP_PRINT_ASK:
        RefreshMacroStepText(this);
        return TRUE;
      case IDC_STEP_PRINT_SET_NOW:
      case IDC_STEP_PRINT_EDIT:
        ChoosePrinterForMacroStep();
        RefreshMacroStepText(this);
        return TRUE;
      default:
        break;
    }
  }
  return RMacroStepPage::OnCommand(wParam, lParam);
}

void RPrintStepPage::ChoosePrinterForMacroStep() {
  CheckOnly(IDC_STEP_PRINT_ASK, IDC_STEP_PRINT_SET_NOW, 10, IDC_STEP_PRINT_SET_NOW);
  if (m_print == nullptr) return;
  // LoadStepIntoPage copies these members along with the rest of a stored record, so the owner,
  // the instance and the template are set afresh before the dialog runs.
  m_print->hwndOwner = m_hWnd;
  m_print->hInstance = Instance();
  m_print->lpPrintTemplateName = MAKEINTRESOURCE(kPrintRecordTemplate);
  // The program's own Print dialog where its templates are loaded, the stock one elsewhere.
  if (FindResource(m_print->hInstance, m_print->lpPrintTemplateName, RT_DIALOG) != nullptr)
    m_print->Flags |= PD_ENABLEPRINTTEMPLATE;
  else
    m_print->Flags &= ~static_cast<DWORD>(PD_ENABLEPRINTTEMPLATE);
  m_print->Flags &= ~static_cast<DWORD>(PD_NOSELECTION);
  ::EnableWindow(m_hWnd, FALSE);
  // The page is disabled for the duration of the call and enabled again below on every outcome,
  // since no return lies between.
  BOOL chosen = PrintDlg(m_print);
  if (!chosen && CommDlgExtendedError() == PDERR_PRINTERNOTFOUND) {
    // The printer kept in the record is gone: the default printer instead.
    if (m_print->hDevMode != nullptr) GlobalFree(m_print->hDevMode);
    if (m_print->hDevNames != nullptr) GlobalFree(m_print->hDevNames);
    // Both handles must be null before the retry: they have just been freed, and a record without
    // them makes PrintDlg start from the default printer.
    m_print->hDevMode = nullptr;
    m_print->hDevNames = nullptr;
    chosen = PrintDlg(m_print);
  }
  m_edited = chosen ? 1 : 0;
  ::EnableWindow(m_hWnd, TRUE);
  ::BringWindowToTop(m_hWnd);
}

void RPrintStepPage::LoadStepIntoPage(MacroStep* step, RMacroStepPage*) {
  CheckOnly(IDC_STEP_PRINT_ASK, IDC_STEP_PRINT_SET_NOW, 10,
            step != nullptr && (step->flags & 1) ? IDC_STEP_PRINT_SET_NOW : IDC_STEP_PRINT_ASK);
  // The untyped record is read as a PRINTDLG, so a step that holds a record here must be of the
  // print type.
  const auto* held = step != nullptr ? static_cast<const PRINTDLG*>(step->params.get()) : nullptr;
  if (m_print != nullptr) {
    if (held != nullptr) {
      // The page works on its own copy, blocks included, so the Print dialog can change settings
      // without touching the step until SavePageToStep runs.
      CopyPrintDlgRecord(m_print, held);
    } else {
      // The blocks belong to the page's record and must go before ResetPrintDlg overwrites their
      // handles.
      if (m_print->hDevMode != nullptr) GlobalFree(m_print->hDevMode);
      if (m_print->hDevNames != nullptr) GlobalFree(m_print->hDevNames);
      ResetPrintDlg(m_print);
    }
  }
  m_edited = 0;
}

int RPrintStepPage::SavePageToStep(MacroStep* step, RMacroStepPage*) {
  if (step == nullptr) return 1;
  int result = m_edited ? 1 : 0;
  const WORD setNow = ::IsDlgButtonChecked(m_hWnd, IDC_STEP_PRINT_SET_NOW) == BST_CHECKED ? 1 : 0;
  if (setNow != (step->flags & 1)) {
    step->flags = static_cast<WORD>((step->flags & ~1) | setNow);
    result = 1;
  }
  // The record is copied only after a Print dialog that ended with OK; otherwise the step keeps
  // the settings it holds.
  if (m_edited && m_print != nullptr) {
    // The step gets a record on first need. When there is no memory for one, params stays null and
    // the copy below is skipped.
    if (step->params == nullptr) SetMacroStepParams(step, NewPrintDlg());
    if (auto* record = static_cast<PRINTDLG*>(step->params.get())) CopyPrintDlgRecord(record, m_print);
  }
  return result;
}

BOOL RCloseStepPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_STEP_CLOSE_DISCONNECT && HIWORD(wParam) == BN_CLICKED) {
    RefreshMacroStepText(this);
    return TRUE;
  }
  return RMacroStepPage::OnCommand(wParam, lParam);
}

void RCloseStepPage::LoadStepIntoPage(MacroStep* step, RMacroStepPage*) {
  if (step == nullptr) return;
  ::CheckDlgButton(m_hWnd, IDC_STEP_CLOSE_DISCONNECT, (step->flags & 1) ? BST_CHECKED : BST_UNCHECKED);
}

int RCloseStepPage::SavePageToStep(MacroStep* step, RMacroStepPage*) {
  if (step == nullptr) return 0;
  const WORD disconnect = ::IsDlgButtonChecked(m_hWnd, IDC_STEP_CLOSE_DISCONNECT) == BST_CHECKED ? 1 : 0;
  if (disconnect == (step->flags & 1)) return 0;
  // Only bit 0 belongs to this page, so the other flag bits are carried over.
  step->flags = static_cast<WORD>((step->flags & ~1) | disconnect);
  return 1;
}

// ---- "Save the Current Velquist File" and "Delete Records or a File" --------------------------------

void RSaveFilePage::LoadStepIntoPage(MacroStep* step, RMacroStepPage*) {
  CheckOnly(IDC_STEP_SAVE_CURRENT_NAME, IDC_STEP_SAVE_AS, 10,
            step != nullptr && (step->flags & 1) ? IDC_STEP_SAVE_AS : IDC_STEP_SAVE_CURRENT_NAME);
  // Names are stored as tags and shown as names, so the stored text is converted with mode 2; a
  // step without text empties the field.
  const std::string name =
      step != nullptr && step->text != nullptr ? ConvertTags(*step->text, 2) : std::string();
  ::SetDlgItemText(m_hWnd, kStepFileName, name.c_str());
}

BOOL RDeleteRecordsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Entering the file name field picks the "file" choice, so a typed name goes with the matching
  // button without an extra click.
  if (LOWORD(wParam) == kStepFileName && HIWORD(wParam) == EN_SETFOCUS) {
    SelectFileTarget();
    return TRUE;
  }
  return RMacroStepPage::OnCommand(wParam, lParam);
}

void RDeleteRecordsPage::SelectFileTarget() {
  CheckOnly(IDC_STEP_DELETE_RECORD, IDC_STEP_DELETE_FILE, 10, IDC_STEP_DELETE_FILE);
}

void RDeleteRecordsPage::LoadStepIntoPage(MacroStep* step, RMacroStepPage*) {
  // The low two bits choose the target and bit 2, value 4, turns the warning off. A new step has
  // none of them: the current record, with the warning.
  WORD flags = step != nullptr ? step->flags : 0;
  ::CheckDlgButton(m_hWnd, IDC_STEP_DELETE_NO_WARNING, (flags & 4) ? BST_CHECKED : BST_UNCHECKED);
  // Both bits set is no choice of the page: the current record.
  if ((flags & 3) == 3) {
    // The correction is also written into the step, so loading a page can alter a stored step:
    // flags of 7 become 4, which keeps the warning bit.
    flags = static_cast<WORD>(flags & ~3);
    if (step != nullptr) step->flags = flags;
  }
  // The two bits count buttons of ten: 0 gives 500 for the record, 1 gives 510 for the found set
  // and 2 gives 520 for the file.
  CheckOnly(IDC_STEP_DELETE_RECORD, IDC_STEP_DELETE_FILE, 10, IDC_STEP_DELETE_RECORD + 10 * (flags & 3));
  if ((flags & 2) && step != nullptr && step->text != nullptr)
    ::SetDlgItemText(m_hWnd, kStepFileName, ConvertTags(*step->text, 2).c_str());
}

// ---- "Open a Dialog and Show this Message" ----------------------------------------------------------

BOOL RShowMessagePage::OnInitDialog() {
  RMacroStepPage::OnInitDialog();
  return TRUE;
}

int RShowMessagePage::SavePageToStep(MacroStep* step, RMacroStepPage*) {
  const std::string title = ConvertTags(ControlText(IDC_STEP_MESSAGE_TITLE), 1);
  // The limit applies to the converted text, so codes longer than the names they stand for use up
  // more of it.
  const std::string text = ConvertTags(ControlText(IDC_STEP_MESSAGE_TEXT), 1).substr(0, kMessageTextLimit);
  // Both stores run as statements of their own; joined in one condition, a changed title would
  // keep the message text from being stored.
  const bool titleChanged = StoreString(&step->text, title);
  const bool textChanged = StoreString(&step->secondText, text);
  return titleChanged || textChanged ? 1 : 0;
}

void RShowMessagePage::LoadStepIntoPage(MacroStep* step, RMacroStepPage*) {
  const std::string title =
      step != nullptr && step->text != nullptr ? ConvertTags(*step->text, 2) : LoadText(kDefaultMessageTitle);
  // A null string means the step never had a text and gets the default, while a stored empty
  // string is shown as empty.
  const std::string text = step != nullptr && step->secondText != nullptr ? ConvertTags(*step->secondText, 2)
                                                                          : LoadText(kDefaultMessageText);
  ::SetDlgItemText(m_hWnd, IDC_STEP_MESSAGE_TITLE, title.c_str());
  ::SetDlgItemText(m_hWnd, IDC_STEP_MESSAGE_TEXT, text.c_str());
}

// ---- "Replicate a Hubrix Database" ------------------------------------------------------------------

int RReplicatePage::SavePageToStep(MacroStep* step, RMacroStepPage*) {
  const WORD mode = ::IsDlgButtonChecked(m_hWnd, IDC_STEP_SET_NOW) == BST_CHECKED ? 1 : 0;
  // Compared as zero or not zero, because LoadStepIntoPage takes any action but 0 as "set now".
  bool changed = (step->action != 0) != (mode != 0);
  step->action = mode;
  if (mode == 0) {
    // Options asked for at run time leave no stored server or database behind; dropping them is
    // not counted as a change by itself.
    step->text.reset();
    step->secondText.reset();
    return changed ? 1 : 0;
  }
  // StoreString stands before the || on both lines so that it runs even when a change has been
  // found already.
  changed = StoreString(&step->text, m_server) || changed;
  changed = StoreString(&step->secondText, m_database) || changed;
  return changed ? 1 : 0;
}

void RReplicatePage::LoadStepIntoPage(MacroStep* step, RMacroStepPage*) {
  CheckOnly(IDC_STEP_OPEN_WHEN_RUN, IDC_STEP_SET_NOW, 10,
            step != nullptr && step->action != 0 ? IDC_STEP_SET_NOW : IDC_STEP_OPEN_WHEN_RUN);
  // Server and database are kept in members because SavePageToStep writes them from there and not
  // from controls.
  m_server = step != nullptr && step->text != nullptr ? *step->text : std::string();
  m_database = step != nullptr && step->secondText != nullptr ? *step->secondText : std::string();
  m_changed = FALSE;
}

// ---- "Dial a Number" --------------------------------------------------------------------------------

int RDialPage::SavePageToStep(MacroStep* step, RMacroStepPage*) {
  HWND list = ::GetDlgItem(m_hWnd, IDC_STEP_DIAL_FIELDS);
  const LRESULT sel = ::SendMessage(list, LB_GETCURSEL, 0, 0);
  // The list entries carry the full field id as their data; no selection stores 0.
  const DWORD field =
      sel >= 0 ? static_cast<DWORD>(::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0)) : 0;
  const bool changed = step->fieldId != field;
  step->fieldId = field;
  return changed ? 1 : 0;
}

void RDialPage::LoadStepIntoPage(MacroStep* step, RMacroStepPage*) {
  DocumentData* document = GetCurrentDocument();
  HWND tables = ::GetDlgItem(m_hWnd, IDC_STEP_DIAL_TABLES);
  // Order matters here: the table list is filled and one table selected before the field list,
  // whose content depends on that table.
  FillTableList(document, tables, 0);
  int at = 0;
  // Table entries carry an id with an empty low word, so the field part is masked off: field
  // 0x00030005 looks for table entry 0x00030000.
  if (step != nullptr && HIWORD(step->fieldId) != kSecondTable)
    at = FindListItemByData(tables, static_cast<LONG>(step->fieldId & 0xFFFF0000));
  if (at >= 0) ::SendMessage(tables, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  const LRESULT sel = ::SendMessage(tables, CB_GETCURSEL, 0, 0);
  // The entries carry their table in the high word.
  const WORD table =
      sel >= 0
          ? HIWORD(static_cast<DWORD>(::SendMessage(tables, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0)))
          : WORD{0};
  FillFieldList(document, table, m_hWnd, IDC_STEP_DIAL_FIELDS, kDialFieldFlags);
  HWND fields = ::GetDlgItem(m_hWnd, IDC_STEP_DIAL_FIELDS);
  // A new step points at field 1 of table 1. When that field, or the stored one, is not in the
  // list, no selection is made here.
  const int field = FindListItemByData(
      fields, static_cast<LONG>(step != nullptr ? step->fieldId : kFirstFieldOfFirstTable));
  if (field >= 0) ::SendMessage(fields, LB_SETCURSEL, static_cast<WPARAM>(field), 0);
}

// ---- "Send a Mail Message" --------------------------------------------------------------------------

BOOL RSendMailPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    // The bit follows the two buttons: options set now or asked when the macro runs.
    const WORD before = m_mailFlags;
    // Bit 4 is set or cleared by the two buttons, and a click that leaves it as it was does not
    // count as a change. The click still goes on to the base handler.
    if (LOWORD(wParam) == IDC_STEP_SET_NOW) m_mailFlags = static_cast<WORD>(m_mailFlags | 4);
    if (LOWORD(wParam) == IDC_STEP_OPEN_WHEN_RUN) m_mailFlags = static_cast<WORD>(m_mailFlags & ~4);
    if (before != m_mailFlags) m_settingsChanged = TRUE;
  }
  return RMacroStepPage::OnCommand(wParam, lParam);
}

int RSendMailPage::SavePageToStep(MacroStep* step, RMacroStepPage*) {
  const int changed = m_settingsChanged ? 1 : 0;
  // Flags and settings are written together, and only when settings exist and are to be used as
  // set now.
  if (m_settings != nullptr && (m_mailFlags & 4)) {
    step->flags = m_mailFlags;
    StoreString(&step->mailSettings, *m_settings);
  }
  return changed;
}

// ---- "Switch, Show, or Hide Views" ------------------------------------------------------------------

BOOL RSwitchViewsPage::OnInitDialog() {
  BOOL answer = RMacroStepPage::OnInitDialog();
  // The names come from the host, and the first is selected so that a page that has any view can
  // be saved at once.
  HWND list = ::GetDlgItem(m_hWnd, IDC_STEP_VIEWS_LIST);
  if (Host().viewNames != nullptr)
    for (const std::string& name : Host().viewNames())
      ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  ::SendMessage(list, LB_SETCURSEL, 0, 0);
  return answer;
}

int RSwitchViewsPage::SavePageToStep(MacroStep* step, RMacroStepPage*) {
  HWND list = ::GetDlgItem(m_hWnd, IDC_STEP_VIEWS_LIST);
  // Without a chosen view there is nothing to store, and the step is refused before anything in it
  // changes.
  if (::SendMessage(list, LB_GETCURSEL, 0, 0) < 0) return -1;
  const std::string name = SelectedListText(list);
  const int button = CheckedButton(IDC_STEP_VIEWS_SWITCH, IDC_STEP_VIEWS_HIDE);
  // The view is kept by name, so a stored step finds it again wherever it stands in the list.
  bool changed = StoreString(&step->text, name);
  if (button != 0 && step->action != button) {
    step->action = static_cast<WORD>(button);
    changed = true;
  }
  return changed ? 1 : 0;
}

void RSwitchViewsPage::LoadStepIntoPage(MacroStep* step, RMacroStepPage*) {
  HWND list = ::GetDlgItem(m_hWnd, IDC_STEP_VIEWS_LIST);
  // A view that is no longer in the list is replaced by the first entry in the page; the step
  // itself keeps the old name until the page is saved.
  LRESULT at = -1;
  if (step != nullptr && step->text != nullptr)
    at = ::SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(step->text->c_str()));
  ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(at >= 0 ? at : 0), 0);
  const int action =
      step != nullptr && step->action >= IDC_STEP_VIEWS_SWITCH && step->action <= IDC_STEP_VIEWS_HIDE
          ? step->action
          : IDC_STEP_VIEWS_SWITCH;
  CheckOnly(IDC_STEP_VIEWS_SWITCH, IDC_STEP_VIEWS_HIDE, 10, action);
}

// ---- "Find Duplicate or Unique Records" -------------------------------------------------------------

RFindDuplicatesPage::~RFindDuplicatesPage() {
  // The key list is the page's own copy; steps hold others, so freeing this one does not touch
  // them.
  if (m_keys != nullptr) EXPRDELS(m_keys);
}

namespace {

// A copy of a key list, null for none (or without memory).
ExprList* CopyKeys(const ExprList* keys) {
  return keys != nullptr ? static_cast<ExprList*>(CopyGlobalBlock(keys)) : nullptr;
}

bool SameKeys(const ExprList* a, const ExprList* b) {
  // Two missing lists are equal, and a missing one differs from any list.
  if (a == nullptr || b == nullptr) return a == b;
  // The minimum size keeps the subtraction below from running under zero, and the sizes must match
  // before that many bytes are compared in both blocks.
  const WORD size = GetSelfBlockSize(a);
  // The handle slot differs between copies; the rest is the list.
  return size == GetSelfBlockSize(b) && size >= kSelfBlockHeader &&
         std::memcmp(reinterpret_cast<const BYTE*>(a) + kSelfBlockSizeOffset,
                     reinterpret_cast<const BYTE*>(b) + kSelfBlockSizeOffset,
                     size - kSelfBlockSizeOffset) == 0;
}

}  // namespace

int RFindDuplicatesPage::SavePageToStep(MacroStep* step, RMacroStepPage*) {
  const bool setNow = ::IsDlgButtonChecked(m_hWnd, kFindSpecialSetNow) == BST_CHECKED;
  // "Set now" needs a kind chosen in the options dialog; without one the step is refused before
  // any of it is written.
  if (setNow && m_kind == 0) return -1;
  int result = m_optionsSet ? 1 : 0;
  // Bit 0 records "set now"; the other flags are kept.
  const WORD flags = static_cast<WORD>((step->flags & ~1) | (setNow ? 1 : 0));
  if (step->flags != flags) result = 1;
  step->flags = flags;
  if (!setNow) {
    if (step->findSpecialKind != 0) {
      step->findSpecialKind = 0;
      result = 1;
    }
    // Asking when the macro runs keeps no request, which alone is no change of the step.
    step->sortList.reset();
  } else {
    if (step->findSpecialKind != m_kind) {
      step->findSpecialKind = m_kind;
      result = 1;
    }
    // The lists are compared by content, because the page and the step hold separate copies and
    // their pointers differ even when nothing has changed.
    if (!SameKeys(step->sortList.get(), m_keys)) {
      if (m_keys == nullptr) return -1;
      // The copy is made before the step's list is replaced, so running out of memory leaves the
      // old list in the step.
      ExprList* copy = CopyKeys(m_keys);
      if (copy == nullptr) {
        ShowMemoryMessage(kMemoryMessageFailed);
        return -1;
      }
      step->sortList.reset(copy);
      result = 1;
    }
  }
  HWND macros = ::GetDlgItem(m_hWnd, IDC_STEP_NONE_FOUND_MACRO);
  const LRESULT sel = ::SendMessage(macros, CB_GETCURSEL, 0, 0);
  // The macro is taken from the entry's data, not from its position. An unchecked box or an empty
  // selection gives -1, which stands for no macro.
  const SHORT noneFound =
      ::IsDlgButtonChecked(m_hWnd, IDC_STEP_NONE_FOUND_RUN) == BST_CHECKED && sel >= 0
          ? static_cast<SHORT>(::SendMessage(macros, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0))
          : SHORT{-1};
  if (noneFound != step->noneFoundMacro) {
    step->noneFoundMacro = noneFound;
    result = 1;
  }
  return result;
}

void RFindDuplicatesPage::LoadStepIntoPage(MacroStep* step, RMacroStepPage*) {
  // The page may still hold the keys of the step shown before, so they are freed before the
  // pointer is replaced by a copy of this step's.
  if (m_keys != nullptr) EXPRDELS(m_keys);
  m_keys = step != nullptr ? CopyKeys(step->sortList.get()) : nullptr;
  m_kind = step != nullptr ? step->findSpecialKind : WORD{0};
  m_optionsSet = 0;
  // The flag alone is not enough: without a kind the page shows "ask", a state SavePageToStep can
  // accept.
  const bool setNow = step != nullptr && (step->flags & 1) != 0 && m_kind != 0;
  CheckOnly(kFindSpecialAsk, kFindSpecialSetNow, 10, setNow ? kFindSpecialSetNow : kFindSpecialAsk);
  const SHORT noneFound = step != nullptr ? step->noneFoundMacro : SHORT{-1};
  HWND macros = ::GetDlgItem(m_hWnd, IDC_STEP_NONE_FOUND_MACRO);
  // A macro number that no entry carries leaves the box unchecked and the combo disabled. For
  // example, with 3 stored and no entry for 3, the next save writes -1 and reports a change.
  const int at = noneFound >= 0 ? FindListItemByData(macros, noneFound) : -1;
  ::SendMessage(macros, CB_SETCURSEL, static_cast<WPARAM>(at >= 0 ? at : -1), 0);
  ::CheckDlgButton(m_hWnd, IDC_STEP_NONE_FOUND_RUN, at >= 0 ? BST_CHECKED : BST_UNCHECKED);
  ::EnableWindow(macros, at >= 0);
}

BOOL RFindDuplicatesPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The combo follows the box. There is no return here, so the click also reaches the base
  // handler.
  if (LOWORD(wParam) == IDC_STEP_NONE_FOUND_RUN && HIWORD(wParam) == BN_CLICKED)
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_STEP_NONE_FOUND_MACRO),
                   ::IsDlgButtonChecked(m_hWnd, IDC_STEP_NONE_FOUND_RUN) == BST_CHECKED);
  // Both the "set now" button and the Edit button lead to the options, as a "set now" step cannot
  // be saved without a kind.
  if ((LOWORD(wParam) == kFindSpecialSetNow || LOWORD(wParam) == kEditFindSpecial) &&
      HIWORD(wParam) == BN_CLICKED) {
    DefineFindSpecialStep(this);
    return TRUE;
  }
  return RMacroStepPage::OnCommand(wParam, lParam);
}

// ---- "Menu Switch:" -------------------------------------------------------------------------------

void RMenuSwitchPage::FillBars() {
  HWND combo = ::GetDlgItem(m_hWnd, kBarCombo);
  ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
  // The list is emptied first, so this can run again after the menus have been customized without
  // doubling the names.
  if (Host().menuBarNames != nullptr)
    for (const std::string& name : Host().menuBarNames())
      ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

BOOL RMenuSwitchPage::OnInitDialog() {
  BOOL answer = RMacroStepPage::OnInitDialog();
  FillBars();
  ::SendDlgItemMessage(m_hWnd, kBarCombo, CB_SETCURSEL, 0, 0);
  return answer;
}

BOOL RMenuSwitchPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kCustomize && HIWORD(wParam) == BN_CLICKED) {
    HWND combo = ::GetDlgItem(m_hWnd, kBarCombo);
    // The selection is remembered by name, because FillBars empties the combo and positions may
    // shift when bars are added or removed.
    char kept[256] = "";
    const LRESULT sel = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
    if (sel >= 0)
      ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(kept));
    if (Host().customizeMenus != nullptr) Host().customizeMenus();
    FillBars();
    // The name chosen before, or the first when it is gone.
    SelectExactOrFirst(combo, CB_FINDSTRINGEXACT, CB_SETCURSEL, kept);
    return TRUE;
  }
  return RMacroStepPage::OnCommand(wParam, lParam);
}

int RMenuSwitchPage::SavePageToStep(MacroStep* step, RMacroStepPage*) {
  HWND combo = ::GetDlgItem(m_hWnd, kBarCombo);
  const LRESULT sel = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
  if (sel < 0) return -1;
  char name[256] = "";
  ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(name));
  return StoreString(&step->text, name) ? 1 : 0;
}

void RMenuSwitchPage::LoadStepIntoPage(MacroStep* step, RMacroStepPage*) {
  // A step without a text searches for an empty name and so normally ends on the first bar.
  const std::string name = step != nullptr && step->text != nullptr ? *step->text : std::string();
  SelectExactOrFirst(::GetDlgItem(m_hWnd, kBarCombo), CB_FINDSTRINGEXACT, CB_SETCURSEL, name);
}

// ---- "Set a Value in a Field" ---------------------------------------------------------------------

BOOL RSetValuePage::OnInitDialog() {
  BOOL answer = RMacroStepPage::OnInitDialog();
  HWND list = ::GetDlgItem(m_hWnd, kFieldList);
  DocumentAccess& access = GetDocumentAccess();
  DocumentData* document = GetCurrentDocument();
  // Tables are counted from 1 and fields from 0. The fields of all the tables go into one list.
  for (int table = 1; table <= access.TableCount(document); ++table) {
    for (int i = 0; i < access.FieldCount(document, static_cast<WORD>(table)); ++i) {
      const FieldNameEntry* field = access.Field(document, static_cast<WORD>(table), i);
      if (field == nullptr) continue;
      // The data is attached at the position the list box answers, which holds even if the list
      // sorts its entries.
      const LRESULT at =
          ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(field->name)));
      if (at >= 0)
        ::SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(field->fieldId));
    }
  }
  // Whether the current view lets a value be set is the view's to say; without one it cannot.
  ::EnableWindow(::GetDlgItem(m_hWnd, kValue), FALSE);
  return answer;
}

int RSetValuePage::SavePageToStep(MacroStep* step, RMacroStepPage*) {
  HWND list = ::GetDlgItem(m_hWnd, kFieldList);
  if (::SendMessage(list, LB_GETCURSEL, 0, 0) < 0) return -1;
  // The step keeps the field's name as listed; the id attached to the entry is not stored.
  return StoreString(&step->text, SelectedListText(list)) ? 1 : 0;
}

void RSetValuePage::LoadStepIntoPage(MacroStep* step, RMacroStepPage*) {
  const std::string name = step != nullptr && step->text != nullptr ? *step->text : std::string();
  SelectExactOrFirst(::GetDlgItem(m_hWnd, kFieldList), LB_FINDSTRINGEXACT, LB_SETCURSEL, name);
}

// Makes the page object but not its window, which CreatePage makes later. The caller owns the
// result; null means that no page goes with the template.
RMacroStepPage* CreateMacroStepPage(UINT templateId) {
  switch (templateId) {
    case IDD_STEP_FIND_DUPLICATES:
      return new RFindDuplicatesPage;
    case IDD_STEP_TAB_TO_FIELD:
      return new RTabToFieldPage;
    case IDD_STEP_ZOOM:
      return new RZoomPage;
    case IDD_STEP_SAVE_FILE:
      return new RSaveFilePage;
    case IDD_STEP_SHOW_MESSAGE:
      return new RShowMessagePage;
    case IDD_STEP_SEND_MAIL:
      return new RSendMailPage;
    case IDD_STEP_SWITCH_VIEWS:
      return new RSwitchViewsPage;
    case IDD_STEP_GO_TO_RECORD:
      return new RGoToRecordPage;
    case IDD_STEP_EDIT_FIELD:
      return new REditFieldPage;
    case IDD_STEP_REPLICATE:
      return new RReplicatePage;
    case IDD_STEP_DIAL:
      return new RDialPage;
    case IDD_STEP_DELETE_RECORDS:
      return new RDeleteRecordsPage;
    case IDD_STEP_PRINT:
      return new RPrintStepPage;
    case IDD_STEP_CLOSE:
      return new RCloseStepPage;
    case IDD_STEP_SET_VALUE:
      return new RSetValuePage;
    case IDD_STEP_MENU_SWITCH:
      return new RMenuSwitchPage;
    case IDD_STEP_SORT:
      return new RSortStepPage;
    case IDD_STEP_FIND:
      return new RFindStepPage;
    case IDD_STEP_IMPORT:
      return new RImportStepPage;
    case IDD_STEP_EXPORT:
      return new RExportStepPage;
    case IDD_STEP_NO_OPTIONS:
      return new RMacroStepPage(templateId);
    default:
      return nullptr;
  }
}

namespace {

// The table below is read both ways, from type to template and from page to type, so each template
// may stand in it once. A new template also needs its case in CreateMacroStepPage, or no page is
// shown for it.
struct StepPageKind {
  SHORT type;
  UINT templateId;
};
// The page of each step type with options of its own; the others share the page without options.
constexpr StepPageKind kStepPages[] = {
    {kStepClose, IDD_STEP_CLOSE},
    {kStepDelete, IDD_STEP_DELETE_RECORDS},
    {kStepDial, IDD_STEP_DIAL},
    {kStepReplicate, IDD_STEP_REPLICATE},
    {kStepEdit, IDD_STEP_EDIT_FIELD},
    {kStepExport, IDD_STEP_EXPORT},
    {kStepFind, IDD_STEP_FIND},
    {kStepRecords, IDD_STEP_GO_TO_RECORD},
    {kStepView, IDD_STEP_SWITCH_VIEWS},
    {kStepImport, IDD_STEP_IMPORT},
    {kStepMail, IDD_STEP_SEND_MAIL},
    {kStepMenuSwitch, IDD_STEP_MENU_SWITCH},
    {kStepMessage, IDD_STEP_SHOW_MESSAGE},
    {kStepPrint, IDD_STEP_PRINT},
    {kStepSave, IDD_STEP_SAVE_FILE},
    {kStepZoom, IDD_STEP_ZOOM},
    {kStepSet, IDD_STEP_SET_VALUE},
    {kStepSort, IDD_STEP_SORT},
    {kStepTab, IDD_STEP_TAB_TO_FIELD},
    {kStepFindSpecial, IDD_STEP_FIND_DUPLICATES},
};

}  // namespace

// A type that is not in the table gets the page without options, so there is a template for any
// value.
UINT MacroStepPageTemplate(SHORT type) {
  for (const StepPageKind& kind : kStepPages)
    if (kind.type == type) return kind.templateId;
  return IDD_STEP_NO_OPTIONS;
}

// The page without options serves several types, so it cannot tell which one it stands for and
// answers kStepEmpty.
SHORT MacroStepTypeOfPage(const RMacroStepPage* page) {
  if (page == nullptr) return kStepEmpty;
  for (const StepPageKind& kind : kStepPages)
    if (kind.templateId == page->m_templateId) return kind.type;
  return kStepEmpty;
}

void RefreshMacroStepText(RMacroStepPage* page) {
  if (page == nullptr || page->m_hWnd == nullptr) return;
  // The page is saved into a fresh step, so the description follows the controls while the real
  // step stays as it is until its row is left or OK is pressed.
  MacroStep fresh;
  fresh.type = MacroStepTypeOfPage(page);
  const int stored = page->SavePageToStep(&fresh, page);
  if (Host().describeStep != nullptr) {
    // A refused page has nothing to describe: the host is not called, and the Define Macro dialog
    // gets an empty description instead.
    if (stored == 0 || stored == 1) Host().describeStep(fresh);
  } else if (auto* dialog =
                 dynamic_cast<RDefineMacroDialog*>(CWnd::FromHandlePermanent(::GetParent(page->m_hWnd)))) {
    char description[kStepDescriptionLength + 1] = "";
    if (stored == 0 || stored == 1)
      DescribeMacroStep(description, page->m_hWnd, fresh,
                        dialog->m_document != nullptr ? dialog->m_document->MacroList() : nullptr);
    SetCurrentStepDescription(dialog, description);
  }
  // The fresh step's record and stored find are given up here; its strings go with the step
  // itself.
  FreeMacroStepParams(&fresh);
}

// ---- The function-key list ----------------------------------------------------------------------------

void FillFunctionKeyList(HWND dialog, const MacroListSource* macros, LPCSTR editedName, WORD editedKey) {
  HWND keys = ::GetDlgItem(dialog, IDC_DEFINE_MACRO_KEY);
  ::SendMessage(keys, CB_RESETCONTENT, 0, 0);
  // The entries carry their distance from "None" as data, so "None" is 0. An id without a text is
  // left out and the others keep their numbers.
  for (UINT id = IDS_KEY_NONE; id <= IDS_KEY_F1 + 11; ++id) {
    char text[20];
    if (LoadString(Instance(), id, text, sizeof text) <= 0) continue;
    const LRESULT at = ::SendMessage(keys, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at >= 0)
      ::SendMessage(keys, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(id - IDS_KEY_NONE));
  }
  // The edited macro is recognised by name and skipped below, so its own key stays on offer.
  const char* own = editedName != nullptr ? editedName : "";
  for (int i = 0; macros != nullptr && i < macros->Count(); ++i) {
    LPCSTR name = macros->Name(i);
    // Keys held by other macros are removed. If A, being edited, has key 3 and B has key 5, then 5
    // goes and 3 stays.
    if (name == nullptr || name[0] == '\0' || std::strcmp(name, own) == 0) continue;
    // "None" is never taken away, whatever a macro keeps as its key.
    const int at = FindListItemByData(keys, macros->KeyNumber(i));
    // Above 0 covers two cases: a key that is not listed, at -1, and "None", at position 0.
    if (at > 0) ::SendMessage(keys, CB_DELETESTRING, static_cast<WPARAM>(at), 0);
  }
  const int chosen = editedKey != 0 ? FindListItemByData(keys, editedKey) : 0;
  ::SendMessage(keys, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

// ---- Define Macro ---------------------------------------------------------------------------------

RDefineMacroDialog::RDefineMacroDialog(MacroListOwner* document, int macro, CWnd* pParentWnd)
    : RSuperDialog(IDD_DEFINE_MACRO, pParentWnd), m_document(document), m_macro(macro) {
  // The template places a grid in the dialog, so the grid's window class has to be registered
  // before the window is made.
  RegisterGridClass();
  if (m_document == nullptr) return;
  // The dialog edits a copy; the list taken aside comes back on Cancel.
  m_saved = m_document->MacroList();
  m_savedCount = m_saved != nullptr ? static_cast<int>(m_saved->names.size()) : 0;
  // A document without a list gets an empty one, so the dialog has a list to edit either way.
  auto* copy = m_saved != nullptr ? new MacroNameList(*m_saved) : new MacroNameList;
  // The document now holds the copy and the dialog the original. SetMacroList must not free the
  // list it replaces, since m_saved still points at it.
  m_document->SetMacroList(copy, static_cast<int>(copy->names.size()));
}

RDefineMacroDialog::~RDefineMacroDialog() {
  // Deleting a page also destroys its window if that still exists, through the page's destructor.
  for (RMacroStepPage*& page : m_pages) {
    delete page;
    page = nullptr;
  }
  // Kept: the copy stays the document's list, the original goes.
  if (!m_restored) delete m_saved;
  m_saved = nullptr;
}

BOOL RDefineMacroDialog::OnInitDialog() {
  RSuperDialog::OnInitDialog();
  HWND combo = ::GetDlgItem(m_hWnd, kMacroCombo);
  if (MacroNameList* list = m_document != nullptr ? m_document->MacroList() : nullptr)
    for (const std::string& name : list->names)
      ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  if (HWND hidden = ::GetDlgItem(m_hWnd, kHidden)) ::ShowWindow(hidden, SW_HIDE);
  if (HWND grid = ::GetDlgItem(m_hWnd, kStepListGrid)) {
    RECT area{};
    ::GetClientRect(grid, &area);
    // The names take two fifths, the descriptions the rest.
    ::SendMessage(grid, kGridAddColumn, static_cast<WPARAM>(area.right * 2 / 5), 0);
    ::SendMessage(grid, kGridAddColumn, static_cast<WPARAM>(-1), 0);
    ::SendMessage(grid, kGridColumnsDone, 0, 0);
  }
  // The steps are listed after the columns are set up, as the rows need them.
  RefreshMacroStepList(this);
  ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(m_macro), 0);
  const MacroListSource* macros = GetDocumentAccess().DialogMacros(m_hWnd);
  // The key is read before the key list is filled, which selects it. A macro index out of range
  // leaves m_key as it was.
  if (macros != nullptr && m_macro >= 0 && m_macro < macros->Count()) m_key = macros->KeyNumber(m_macro);
  char name[256] = "";
  // For a negative index the name stays empty, so the key list treats no macro as the one being
  // edited.
  if (m_macro >= 0)
    ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(m_macro), reinterpret_cast<LPARAM>(name));
  FillFunctionKeyList(m_hWnd, macros, name, m_key);
  ShowStepPage();
  ::PostMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(kMacroCombo, 5), reinterpret_cast<LPARAM>(combo));
  // The Macros dialog that opened this one hides while it runs.
  CWnd* main = AfxGetMainWnd();
  if (HWND parent = ::GetParent(m_hWnd); parent != nullptr && (main == nullptr || parent != main->m_hWnd))
    ::ShowWindow(parent, SW_HIDE);
  return FALSE;
}

BOOL RDefineMacroDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kInsert && HIWORD(wParam) == BN_CLICKED) {
    // The step grid is the macros' own: the new step goes first.
    m_steps.insert(m_steps.begin(), MacroStep{});
    m_changed = TRUE;
    RefreshMacroStepList(this);
    return TRUE;
  }
  if (LOWORD(wParam) == kClearAllSteps && HIWORD(wParam) == BN_CLICKED) {
    ClearAllMacroSteps(this);
    return TRUE;
  }
  return RSuperDialog::OnCommand(wParam, lParam);
}

LRESULT RDefineMacroDialog::MoveToStepRow(int row) {
  // Answers 1 to let the grid move and 0 to hold it. Staying on the row, or a negative row, needs
  // no work.
  if (row == m_currentStep || row < 0) return 1;
  HWND grid = ::GetDlgItem(m_hWnd, kStepListGrid);
  const auto rows = grid != nullptr ? static_cast<int>(::SendMessage(grid, kGridRowCount, 0, 0)) : 0;
  const bool current = m_currentStep >= 0 && m_currentStep < static_cast<int>(m_steps.size());
  if (m_shown != nullptr && current) {
    MacroStep& left = m_steps[static_cast<size_t>(m_currentStep)];
    // The shared page must be saved while m_currentStep still names the row being left. The
    // reference to that step is used only in this block, because adding steps below may move the
    // vector's storage.
    const int stored = m_shown->SavePageToStep(&left, m_shown);
    // Cancel keeps the row and its page as they are. OK goes on with the step as the refused save
    // left it, and its description is made from that.
    if (stored < 0 && ShowMessage(kInvalidStepQuestion, kMessageOkCancel | kMessageIconQuestion) != kAnswerOk)
      return 0;
    if (stored > 0) m_changed = TRUE;
    char description[kStepDescriptionLength + 1] = "";
    DescribeMacroStep(description, nullptr, left, m_document != nullptr ? m_document->MacroList() : nullptr);
    SetCurrentStepDescription(this, description);
  }
  // The list ends with an empty row, and every row has its step.
  if (grid != nullptr && row == rows - 1) ::SendMessage(grid, kGridAppendRow, 0, 0);
  // The rows are counted again after the append: moving to row 2 of 3 adds a fourth row, so max(3,
  // 4) steps are needed. Without a grid, row + 1 is enough.
  const int shown = grid != nullptr ? static_cast<int>(::SendMessage(grid, kGridRowCount, 0, 0)) : 0;
  const auto needed = static_cast<size_t>(std::max(row + 1, shown));
  while (m_steps.size() < needed) m_steps.emplace_back();
  // Set before ShowStepPage, which picks the step and its page by this index.
  m_currentStep = row;
  ShowStepPage();
  return 1;
}

LRESULT RDefineMacroDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCACTIVATE) return Default();
  // The notice carries the grid's window in wParam and the row in the high word of lParam. The row
  // is read as signed, so 0xFFFF becomes -1 and is ignored. The answer of MoveToStepRow goes back
  // to the grid.
  if (message == kGridNoticeCellChanged &&
      reinterpret_cast<HWND>(wParam) == ::GetDlgItem(m_hWnd, kStepListGrid))
    return MoveToStepRow(static_cast<SHORT>(HIWORD(lParam)));
  return RSuperDialog::WindowProc(message, wParam, lParam);
}

void RDefineMacroDialog::ShowStepPage() {
  // The old page is hidden and forgotten first, so each early return below leaves no page shown,
  // and then neither OK nor a row change saves a page into the wrong step.
  if (m_shown != nullptr) ::ShowWindow(m_shown->m_hWnd, SW_HIDE);
  m_shown = nullptr;
  if (m_currentStep < 0 || m_currentStep >= static_cast<int>(m_steps.size())) return;
  MacroStep& step = m_steps[static_cast<size_t>(m_currentStep)];
  // The type is the index into m_pages, so it is checked before use.
  if (step.type < 0 || step.type >= kMacroStepKinds) return;
  // A reference to the slot, so a page made here stays for later steps of the same type. Its
  // controls are reloaded each time, and nothing entered survives unless it was saved first.
  RMacroStepPage*& page = m_pages[step.type];
  if (page == nullptr) {
    page = CreateMacroStepPage(MacroStepPageTemplate(step.type));
    if (page == nullptr) return;
    // A page whose window could not be made is dropped and its slot cleared, so the next call
    // tries again.
    if (!page->CreatePage(this)) {
      delete page;
      page = nullptr;
      return;
    }
  }
  // The page fills the inside of the option area's frame.
  RECT area{};
  // The frame's screen corners are turned into dialog coordinates, and the page goes one pixel
  // inside: a frame at 10, 20 puts it at 11, 21.
  if (HWND frame = ::GetDlgItem(m_hWnd, IDC_DEFINE_MACRO_PAGE_FRAME)) {
    ::GetWindowRect(frame, &area);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
  }
  ::SetWindowPos(page->m_hWnd, HWND_TOP, area.left + 1, area.top + 1, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  // Loaded while still hidden, so the previous step's values are not seen.
  page->LoadStepIntoPage(&step, page);
  ::ShowWindow(page->m_hWnd, SW_SHOW);
  m_shown = page;
}

void RDefineMacroDialog::OnOK() {
  if (m_shown != nullptr && m_currentStep >= 0 && m_currentStep < static_cast<int>(m_steps.size())) {
    // The current row is not saved until it is left, so OK has to store its page itself.
    const int stored = m_shown->SavePageToStep(&m_steps[static_cast<size_t>(m_currentStep)], m_shown);
    // A step that cannot be written keeps the dialog open for the page to be mended.
    if (stored < 0) return;
    if (stored > 0) m_changed = TRUE;
  }
  RSuperDialog::OnOK();
}

void RDefineMacroDialog::OnCancel() {
  // The question comes only after a recorded change. Any answer but yes leaves the dialog and the
  // copy as they are.
  if (m_changed && ShowMessage(kAbandonMacroQuestion,
                               kMessageYesNo | kMessageIconQuestion | kMessageDefaultSecond) != kAnswerYes)
    return;
  if (m_document != nullptr && !m_restored) {
    // The document's current list is the edited copy.
    delete m_document->MacroList();
    // The original goes back with its count, and m_restored keeps both the destructor from freeing
    // it and a second cancel from doing this again.
    m_document->SetMacroList(m_saved, m_savedCount);
    m_restored = TRUE;
  }
  CWnd* main = AfxGetMainWnd();
  // The same test as in OnInitDialog, so the window hidden there is the one shown again, without
  // being activated.
  if (HWND parent = ::GetParent(m_hWnd); parent != nullptr && (main == nullptr || parent != main->m_hWnd))
    ::ShowWindow(parent, SW_SHOWNA);
  EndDialog(-1);
}
