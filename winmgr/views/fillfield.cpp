/*
 * Ends the edit in a field's editor, offers its text in a dialog and writes the accepted text
 * record by record through the view's records. FillFieldInFoundSet drives it all: it takes the
 * text as a global block, runs the dialog over it, commits the record being edited and only then
 * starts the walk. The dialog procedure and its helpers share one FillParameters, which lives on
 * RunFillFieldDialog's stack and is reached through a window property. A refusal or a cancel ends
 * the walk, and nothing here takes back the records saved before it.
 */
#include "winmgr/views/fillfield.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/fieldtextentry.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/records/entering.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/recordset.h"
#include "kernel.h"
#include "resource/framework/modalrunners.h"
#include "resource/framework/progress.h"
#include "user.h"
#include "utils/errreport.h"
#include "utils/fieldservices.h"
#include "utils/message.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/fieldeditors.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/fieldpermissions.h"
#include "winmgr/views/fillfield_ids.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewstatus.h"

namespace {

constexpr char kFillProp[] = "Fill";
// The progress window's stage "Filling Records ...".
constexpr WORD kStageFilling = 7;
constexpr int kPromptRoom = 400;

// What the dialog works on, kept in its "Fill" property.
struct FillParameters {
  // The edit control's own window procedure, held while FieldEditWndProc stands in for it and put
  // back on WM_DESTROY.
  WNDPROC savedProc;
  // Ok may put a reallocated handle here, so RunFillFieldDialog returns this member and not its
  // own argument.
  HGLOBAL text;
  DWORD fieldId;
  DocumentData* document;
};

HINSTANCE Instance() {
  return ProgramInstance != nullptr ? ProgramInstance : GetModuleHandle(nullptr);
}

// Null before WM_INITDIALOG has set the property and after WM_DESTROY has removed it, so callers
// test the result.
FillParameters* ParametersOf(HWND dialog) {
  return static_cast<FillParameters*>(GetProp(dialog, kFillProp));
}

bool IsMemo(const DocumentData* document, DWORD fieldId) {
  const FieldDescriptor* field = GetFieldDescriptor(document, fieldId);
  return field && field->type == kMemoFieldType;
}

void InitDialog(HWND dialog, FillParameters* fill) {
  CenterWindowOnOwner(dialog, MainFrameWindow, FALSE);
  SetProp(dialog, kFillProp, fill);
  HWND edit = GetDlgItem(dialog, IDC_FILL_VALUE);
  fill->savedProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FieldEditWndProc)));
  SetFieldLengthLimits(edit, fill->document, fill->fieldId);
  char reference[kPlaceholderTextRoom] = "";
  FormatFieldReference(fill->document, fill->fieldId, reference, 0);
  char format[kPromptRoom] = "";
  LoadString(Instance(), IDS_FILL_FIELD_PROMPT, format, sizeof format);
  char prompt[kPromptRoom + kPlaceholderTextRoom] = "";
  // The format comes from the string table and takes the field reference as its one argument; the
  // buffer has room for both texts, and snprintf cuts whatever is longer.
  std::snprintf(prompt, sizeof prompt, format, reference);
  SetDlgItemText(dialog, IDC_FILL_PROMPT, prompt);
  if (const auto* text = static_cast<LPCSTR>(GlobalLock(fill->text))) {
    SetWindowText(edit, text);
    GlobalUnlock(fill->text);
  }
}

// A value that does not convert keeps the dialog open with the conversion's message: TRUE when the
// text is one the field takes.
BOOL ValueConverts(const FillParameters& fill, LPCSTR text) {
  const FieldDescriptor* field = GetFieldDescriptor(fill.document, fill.fieldId);
  // A memo takes any text, so there is no conversion to try.
  if (!field || field->type == kMemoFieldType) return TRUE;
  std::vector<BYTE> slot;
  try {
    // The conversion is tried on a scratch slot sized for the field's value plus one byte, so no
    // record is touched before OK is accepted.
    slot.assign(static_cast<std::size_t>(field->valueSize) + 1, 0);
  } catch (const std::bad_alloc&) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return FALSE;
  }
  const WORD messageId = SetFieldFromText(slot.data(), text, field, nullptr);
  if (messageId == 0) return TRUE;
  ErrorInfo info{};
  info.code = kFillValueRefused;
  info.messageId = messageId;
  info.document = fill.document;
  info.fieldId = fill.fieldId;
  ReportError(&info);
  return FALSE;
}

void Ok(HWND dialog, FillParameters* fill) {
  HWND edit = GetDlgItem(dialog, IDC_FILL_VALUE);
  const int length = GetWindowTextLength(edit);
  // Room for the typed text and its terminating zero: 5 characters need 6 bytes. When the
  // reallocation fails the old block stays valid and fill->text still names it.
  HGLOBAL grown = GlobalReAlloc(fill->text, static_cast<DWORD>(length) + 1, GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (!grown) {
    ShowMemoryMessage(kMemoryMessageFailed);
    EndDialog(dialog, 0);
    return;
  }
  fill->text = grown;
  auto* text = static_cast<LPSTR>(GlobalLock(grown));
  if (!text) {
    ShowMemoryMessage(kMemoryMessageFailed);
    EndDialog(dialog, 0);
    return;
  }
  GetWindowText(edit, text, length + 1);
  const BOOL converts = ValueConverts(*fill, text);
  GlobalUnlock(grown);
  // A refused value skips EndDialog, so the user can correct the text and press OK again.
  if (converts) EndDialog(dialog, 1);
}

// Whether the record holds a record of the table (one the pending edit holds counts). The step to
// the next record leaves the joined slices unread: read now, or a record without a partner would
// be taken for one with it.
bool HasTableRecord(BYTE* record, WORD table) {
  const BYTE* slice = GetCurrentRecordSlice(record, table);
  if (slice && slice[0] == kSliceNotRead && !ReadJoinedSlice(record, table)) return false;
  // The state byte is looked at again because the read above may have found that there is no
  // partner record.
  return slice && slice[0] != kSliceEmpty && slice[0] != kSliceNoRecord && slice[0] != kSliceNotRead;
}

// Stores the value into the record's field and saves the record: false when either was refused.
bool FillRecord(BYTE* record, DWORD fieldId, bool memo, LPCSTR value) {
  // Asked before either kind of store, so a refusal here leaves the field's value as it was.
  if (!ApplyFieldChange(record, fieldId, FALSE, nullptr)) return false;
  if (memo) {
    // The length counts the terminating zero, and each record gets a block of its own because the
    // value block is shared by the whole walk.
    const std::size_t length = std::strlen(value) + 1;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, length);
    if (!copy) return false;
    if (auto* bytes = static_cast<char*>(GlobalLock(copy))) std::memcpy(bytes, value, length);
    GlobalUnlock(copy);
    if (!StoreMemoFieldValue(fieldId, record, copy, static_cast<LONG>(length))) {
      // The copy is freed here only when the store refused it; after a successful store this
      // function no longer touches it.
      GlobalFree(copy);
      return false;
    }
  } else if (!StoreFieldText(record, fieldId, value, nullptr)) {
    return false;
  }
  return SaveCurrentRecord(record, nullptr) != 0;
}

}  // namespace

INT_PTR CALLBACK FillFieldDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitDialog(dialog, reinterpret_cast<FillParameters*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        if (FillParameters* fill = ParametersOf(dialog)) Ok(dialog, fill);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      // A parent gets WM_DESTROY while its child windows still exist, so the edit can still be
      // given back its procedure. The property has to go too, as the parameters it points to end
      // with RunFillFieldDialog.
      if (FillParameters* fill = ParametersOf(dialog)) {
        HWND edit = GetDlgItem(dialog, IDC_FILL_VALUE);
        RemoveFieldLengthLimits(edit);
        if (fill->savedProc)
          SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(fill->savedProc));
        RemoveProp(dialog, kFillProp);
      }
      return FALSE;
    default:
      return FALSE;
  }
}

HGLOBAL RunFillFieldDialog(DocumentData* document, DWORD fieldId, HGLOBAL text) {
  if (!text) return nullptr;
  FillParameters fill{nullptr, text, fieldId, document};
  const INT_PTR chosen = RunModalDialog(Instance(), MAKEINTRESOURCE(IDD_FILL_FIELD), GetActiveWindow(),
                                        &FillFieldDlgProc, reinterpret_cast<LPARAM>(&fill));
  // Only the 1 that Ok passes to EndDialog counts as a choice; Cancel and a dialog that did not
  // run both give null.
  return chosen == 1 ? fill.text : nullptr;
}

int FillFieldInFoundSet(ViewState* state, ViewObjectEntry* edited) {
  ViewRecord* view = CurrentViewRecord();
  if (!state || !edited || !view) return 0;
  FieldEditContext context = GetFieldEditContext(state);
  auto* text = reinterpret_cast<HGLOBAL>(SendObjectMessage(
      edited, kObjectEndEditing, kEditStart | kEditTextOnly, reinterpret_cast<LPARAM>(&context)));
  // The context goes back to the view state before the text is tested, so it is kept even when the
  // editor gave no text.
  KeepFieldEditContext(state, context);
  if (!text) return 0;
  const auto fieldId =
      static_cast<DWORD>(SendObjectMessage(edited, kObjectAttachedField, kObjectQueryFlag, 0));
  DocumentData* document = GetCurrentDocumentData();
  // From here on this function owns the text block, and each return below frees it.
  if (fieldId == 0 || fieldId == kNoFieldId || !GetFieldDescriptor(document, fieldId)) {
    GlobalFree(text);
    return 0;
  }
  const bool memo = IsMemo(document, fieldId);
  HGLOBAL chosen = RunFillFieldDialog(document, fieldId, text);
  if (!chosen) {
    GlobalFree(text);
    return 0;
  }
  text = chosen;
  // The pending edit is committed before the walk starts; a refusal ends the command with no
  // record filled.
  if (!CommitRecord(0, 0)) {
    GlobalFree(text);
    return 0;
  }

  ShowHourglass();
  LONG count = 0;
  GetViewRecordCount(&count, TRUE);
  const bool progress = ShowProgressDialog(1) != 0;
  if (progress) SetProgressStage(static_cast<DWORD>(count) + 1, kStageFilling);
  ResetRecordSet();
  std::vector<BYTE> record(GetCompositeRecordSize(0), 0);
  InitCompositeRecord(record.data(), 0);
  const ViewPartSlice part{GetViewRootTable(state), FALSE, TRUE};
  const auto* value = static_cast<LPCSTR>(GlobalLock(text));
  // The first record is read here, before the loop. An empty set or a failed lock skips the read
  // and the loop, and the result is 0.
  bool complete = value != nullptr && count > 0 && ReadObjectSlice(record.data(), &part) != 0;
  // Each record's save asks for its files to reach the disk; over the whole walk once is enough.
  BeginFileCommitGroup();
  for (LONG n = 0; complete && n < count; ++n) {
    // A record without a record of the field's table, such as a join with no partner, is passed
    // over and does not stop the walk.
    if (HasTableRecord(record.data(), HIWORD(fieldId)) && !FillRecord(record.data(), fieldId, memo, value)) {
      complete = false;
      break;
    }
    // The fetch comes after the fill, and none follows the last record: with a count of 3, records
    // 0, 1 and 2 are filled and two fetches are made.
    if (n + 1 == count || !FetchLayoutRecord(record.data(), view->mainLayout)) break;
    // On a cancel the next record is already fetched, but the loop condition ends the walk before
    // it is filled.
    if (progress && StepProgressDialog()) complete = false;
  }
  // Reached however the loop ended, so the group begun above is closed each time; a failure here
  // turns a finished walk into 0.
  if (EndFileCommitGroup() != 0) complete = false;
  ResetRecordSet();
  RelayoutView();
  if (value) GlobalUnlock(text);
  if (progress) EndProgressDialog();
  HideHourglass();
  GlobalFree(text);
  return complete ? 1 : 0;
}
