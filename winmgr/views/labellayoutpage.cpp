/*
 * Drives a child page that edits a label sheet, and the options dialog that hosts the page on its
 * own. Sheets reach the controls through ShowLabelSheet and come back through ReadShownSheet,
 * while the page's record keeps the unit, the lengths and the printer settings in between. Custom
 * sheets are stored under numbers, and the combo's item data ties each name to its number. Checks
 * use the values in the controls at that moment, not the record. An owner fills in the view kind,
 * document and stored column count before creating the page, and keeps the page structure alive as
 * long as its window.
 */
#include "winmgr/views/labellayoutpage.h"

#include <cstdio>
#include <cstring>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "kernel.h"
#include "resource/catalogue/catalogue_controls_ids.h"
#include "resource/catalogue/catalogue_ids.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/modalrunners.h"
#include "resource/framework/pointerprops.h"
#include "resource/views/labelprintsetup.h"
#include "utils/measures.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/customlabels_ids.h"
#include "winmgr/views/labeloptionsdialog_ids.h"
#include "winmgr/views/labelsample.h"
#include "winmgr/views/printersetup.h"

namespace {

constexpr LPCSTR kPageLow = "VelqLabelPageLow";
constexpr LPCSTR kPageHigh = "VelqLabelPageHigh";
constexpr int kNameRoom = 128;
constexpr int kLengthRoom = 40;

// For the page's own window only: the options dialog stores a pointer under the same two names,
// but to an OptionsDialog.
LabelLayoutPage* PageOf(HWND window) {
  return static_cast<LabelLayoutPage*>(GetPointerProps(window, kPageLow, kPageHigh));
}

// The page's length edits and where each length lies in a sheet.
struct LengthControl {
  int id;
  SHORT StoredLabelSheet::*value;
};
// The table serves both showing and reading, so the two can't disagree about a control. Its order
// is also the order of reading, which decides the first bad edit to get the focus.
constexpr LengthControl kLengths[] = {
    {IDC_LABEL_LAYOUT_HEIGHT, &StoredLabelSheet::height},
    {IDC_LABEL_LAYOUT_WIDTH, &StoredLabelSheet::width},
    {IDC_LABEL_LAYOUT_TOP_MARGIN, &StoredLabelSheet::topMargin},
    {IDC_LABEL_LAYOUT_LEFT_MARGIN, &StoredLabelSheet::leftMargin},
    {IDC_LABEL_LAYOUT_HORIZ_GAP, &StoredLabelSheet::horizGap},
    {IDC_LABEL_LAYOUT_VERT_GAP, &StoredLabelSheet::vertGap},
};

HWND Combo(const LabelLayoutPage* page) {
  return GetDlgItem(page->window, IDC_LABEL_LAYOUT_CUSTOM);
}

// The item of the custom list whose text is the typed name in any case, -1 for none.
int FindTypedName(const LabelLayoutPage* page, char* typed, int size) {
  // Also leaves the typed text in the caller's buffer. The answer -1 covers both an empty edit and
  // an unknown name; typed[0] tells them apart.
  HWND combo = Combo(page);
  GetWindowText(combo, typed, size);
  if (typed[0] == '\0') return -1;
  const auto count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char item[kNameRoom] = "";
    // The length leaves out the terminator, so 127 characters still fit the buffer; longer items
    // are passed over because CB_GETLBTEXT takes no size.
    if (SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) >= kNameRoom) continue;
    SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
    if (lstrcmpi(item, typed) == 0) return i;
  }
  return -1;
}

// A name already in the list can be changed or deleted but not added, and a new one only added.
void EnableButtons(const LabelLayoutPage* page, bool known) {
  EnableWindow(GetDlgItem(page->window, IDC_LABEL_LAYOUT_ADD), known ? FALSE : TRUE);
  EnableWindow(GetDlgItem(page->window, IDC_LABEL_LAYOUT_CHANGE), known ? TRUE : FALSE);
  EnableWindow(GetDlgItem(page->window, IDC_LABEL_LAYOUT_DELETE), known ? TRUE : FALSE);
}

// The resource string is the format that the free number is put into. The buttons are not touched,
// so callers set them afterwards.
void ProposeNextName(LabelLayoutPage* page) {
  page->nextNumber = FindFreeCustomLabelIndex();
  char format[kNameRoom] = "";
  char name[kNameRoom] = "";
  LoadString(ResourceInstance(), IDS_CUSTOM_LABEL_SECTION, format, sizeof format);
  std::snprintf(name, sizeof name, format, page->nextNumber);
  SetWindowText(Combo(page), name);
}

void ShowOrder(HWND window, bool across) {
  // CheckRadioButton clears the buttons whose ids lie between the two, so no unrelated button may
  // be given an id in that range.
  CheckRadioButton(window, IDC_LABEL_LAYOUT_LEFT_TO_RIGHT, IDC_LABEL_LAYOUT_TOP_TO_BOTTOM,
                   across ? IDC_LABEL_LAYOUT_LEFT_TO_RIGHT : IDC_LABEL_LAYOUT_TOP_TO_BOTTOM);
  ShowWindow(GetDlgItem(window, across ? IDC_LABEL_LAYOUT_DOWN_PICTURE : IDC_LABEL_LAYOUT_ACROSS_PICTURE),
             SW_HIDE);
  ShowWindow(GetDlgItem(window, across ? IDC_LABEL_LAYOUT_ACROSS_PICTURE : IDC_LABEL_LAYOUT_DOWN_PICTURE),
             SW_SHOW);
}

LabelLayoutCheck CheckOf(const LabelLayoutPage* page, const StoredLabelSheet& s) {
  return LabelSheetCheck(page->viewKind, page->record.devMode, s);
}

void OnCommand(LabelLayoutPage* page, int id, int code) {
  switch (id) {
    case IDC_LABEL_LAYOUT_CUSTOM:
      if (code == CBN_EDITCHANGE) UpdateCustomLabelButtons(page);
      if (code == CBN_SELCHANGE) ShowCustomLabel(page);
      break;
    case IDC_LABEL_LAYOUT_ADD:
      if (code == BN_CLICKED) AddCustomLabel(page);
      break;
    case IDC_LABEL_LAYOUT_CHANGE:
      if (code == BN_CLICKED) ChangeCustomLabel(page);
      break;
    case IDC_LABEL_LAYOUT_DELETE:
      if (code == BN_CLICKED) DeleteCustomLabelItem(page);
      break;
    case IDC_LABEL_LAYOUT_PRINTER_SETUP:
      if (code == BN_CLICKED) LabelPagePrinterSetup(page);
      break;
    // Only these four edits act on each change; the width, the top margin and the gaps are read
    // when a sheet is needed.
    case IDC_LABEL_LAYOUT_HEIGHT:
    case IDC_LABEL_LAYOUT_LEFT_MARGIN:
    case IDC_LABEL_LAYOUT_ACROSS:
    case IDC_LABEL_LAYOUT_DOWN:
      if (code == EN_CHANGE) OnLabelLayoutEditChange(page, id);
      break;
    case IDC_LABEL_LAYOUT_TRACTOR:
      if (code == BN_CLICKED) OnTractorFeed(page);
      break;
    case IDC_LABEL_LAYOUT_LEFT_TO_RIGHT:
    case IDC_LABEL_LAYOUT_TOP_TO_BOTTOM:
      if (code == BN_CLICKED) ShowOrder(page->window, id == IDC_LABEL_LAYOUT_LEFT_TO_RIGHT);
      break;
    default:
      break;
  }
}

// A view length (1/16 twip) in 1/1000 inch.
SHORT ThousandthsOf(LONG viewUnits) {
  // Rounds twice, first to whole twips: 23040 units are 1440 twips and give 1000, one inch. The
  // SHORT holds up to 32767, a little under 33 inches.
  const LONG twips = MulDivRound(viewUnits, 1, 16);
  return static_cast<SHORT>(MulDivRound(twips, 1000, 1440));
}

// Lives on the stack of RunLabelOptionsDialog while the dialog is open. The view may be null; the
// result is written only when OK is accepted.
struct OptionsDialog {
  const ViewRecord* view;
  LabelLayoutPage page;
  LabelPageRecord* result;
};

void InitLabelOptionsDialog(HWND dialog, OptionsDialog* options) {
  SetPointerProps(dialog, kPageLow, kPageHigh, options);
  CenterWindowOnOwner(dialog, GetWindow(dialog, GW_OWNER), FALSE);
  LabelLayoutPage& page = options->page;
  const ViewRecord* v = options->view;
  // Without a view the page starts as plain mailing labels over the current document.
  page.viewKind = v ? v->kindFlags : kViewMailingLabels;
  page.document = v ? v->document : GetCurrentDocumentData();
  // Has to be set before the page is created, because InitLabelLayoutPage clears the record but
  // carries this count over.
  page.record.storedColumns = v ? v->columnCount : 0;
  if (!CreateLabelLayoutPage(dialog, &page)) {
    EndDialog(dialog, -1);
    return;
  }
  // Without a view the page shows one label across and one down, with all lengths 0, in 1/1000
  // inch.
  StoredLabelSheet sheet{static_cast<SHORT>(kUnitInch1000), 0, 0, 1, 1, 0, 0, 0, 0, 0};
  if (v) {
    sheet.height = ThousandthsOf(v->labelCell.cy);
    sheet.width = ThousandthsOf(v->labelCell.cx);
    // The margins aren't stored as such; they are the distances from the page's edges to the
    // body's.
    sheet.topMargin = ThousandthsOf(v->bodyRect.top - v->pageRect.top);
    sheet.leftMargin = ThousandthsOf(v->bodyRect.left - v->pageRect.left);
    sheet.vertGap = ThousandthsOf(v->labelGaps[1]);
    sheet.horizGap = ThousandthsOf(v->labelGaps[0]);
    // A label of no height shows no rows rather than dividing by it.
    sheet.rows = v->labelCell.cy > 0
                     ? static_cast<SHORT>((v->bodyRect.bottom - v->bodyRect.top) / v->labelCell.cy)
                     : SHORT{0};
    // The view counts one column less than there are labels across: a count of 2 shows 3.
    sheet.columns = static_cast<SHORT>(v->columnCount + 1);
    sheet.feed = (v->kindFlags & kViewContinuousLabels) ? 1 : 0;
  }
  ShowLabelSheet(&page, sheet);
  RECT place{};
  GetWindowRect(GetDlgItem(dialog, IDC_LABEL_OPTIONS_PAGE_PLACE), &place);
  // GetWindowRect answers in screen coordinates, but a child window is placed in its parent's
  // client coordinates.
  POINT corner{place.left, place.top};
  ScreenToClient(dialog, &corner);
  SetWindowPos(page.window, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(page.window, SW_SHOW);
}

INT_PTR CALLBACK LabelOptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* options = static_cast<OptionsDialog*>(GetPointerProps(dialog, kPageLow, kPageHigh));
  switch (message) {
    case WM_INITDIALOG:
      InitLabelOptionsDialog(dialog, reinterpret_cast<OptionsDialog*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (!options) return FALSE;
      // A refused OK leaves the dialog open with the caller's record unchanged.
      if (LOWORD(wParam) == IDOK && LabelPageOk(&options->page)) {
        *options->result = options->page.record;
        // The copied handle is still the page's, which frees it on WM_DESTROY; cleared here, the
        // caller doesn't keep a handle that is about to go.
        options->result->devMode = nullptr;
        EndDialog(dialog, IDOK);
      } else if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
      }
      return TRUE;
    case WM_DESTROY:
      RemovePointerProps(dialog, kPageLow, kPageHigh);
      return FALSE;
    default:
      return FALSE;
  }
}

// Installed as the options hook for label views. The lengths come from the current view record;
// the state only supplies the label number, 0 without one. On cancel the choice stays as it was.
BOOL RunOptionsForLabelView(HWND owner, LabelViewState* state, MailingLabelChoice* choice) {
  LabelPageRecord record{};
  if (!choice || !RunLabelOptionsDialog(owner, CurrentViewRecord(), &record)) return FALSE;
  choice->labelNumber = state && state->labelNumber ? *state->labelNumber : WORD{0};
  // Takes the stored form of the count, one less than the labels across: 3 across arrive as 2.
  choice->across = record.storedColumns;
  choice->definition = LabelDefinition{
      record.flags,  record.storedColumns, record.rows,      record.feed,     record.unit,   record.width,
      record.height, record.leftMargin,    record.topMargin, record.horizGap, record.vertGap};
  return TRUE;
}

}  // namespace

// Filled by position, so the order here is that of StoredLabelSheet: counts and feed before the
// margins, the top margin before the left.
StoredLabelSheet RecordSheet(const LabelPageRecord& r) {
  return StoredLabelSheet{static_cast<SHORT>(r.unit),
                          r.width,
                          r.height,
                          static_cast<SHORT>(r.columns),
                          static_cast<SHORT>(r.rows),
                          static_cast<SHORT>(r.feed),
                          r.topMargin,
                          r.leftMargin,
                          r.horizGap,
                          r.vertGap};
}

// The unit goes with the lengths, which mean nothing without it. Counts and feed are left alone;
// ExchangeLabelPageData sets those itself.
void TakeSheetLengths(LabelPageRecord* r, const StoredLabelSheet& sheet) {
  r->unit = static_cast<WORD>(sheet.unit);
  r->width = sheet.width;
  r->height = sheet.height;
  r->topMargin = sheet.topMargin;
  r->leftMargin = sheet.leftMargin;
  r->horizGap = sheet.horizGap;
  r->vertGap = sheet.vertGap;
}

// The check orders its values differently from the sheet: counts and feed before the unit, and the
// left margin before the top. As both are filled by position, a swap here would compile unnoticed.
LabelLayoutCheck LabelSheetCheck(WORD viewKind, HGLOBAL devMode, const StoredLabelSheet& s) {
  return LabelLayoutCheck{viewKind,
                          devMode,
                          static_cast<WORD>(s.columns),
                          static_cast<WORD>(s.rows),
                          static_cast<WORD>(s.feed),
                          static_cast<WORD>(s.unit),
                          static_cast<WORD>(s.width),
                          static_cast<WORD>(s.height),
                          static_cast<WORD>(s.leftMargin),
                          static_cast<WORD>(s.topMargin),
                          static_cast<WORD>(s.horizGap),
                          static_cast<WORD>(s.vertGap)};
}

// The handle is both returned and kept in the page; null means that the page could not be created.
HWND CreateLabelLayoutPage(HWND parent, LabelLayoutPage* page) {
  if (!page) return nullptr;
  page->window = CreateDialogParam(ResourceInstance(), MAKEINTRESOURCE(IDD_LABEL_LAYOUT_PAGE), parent,
                                   &LabelLayoutPageProc, reinterpret_cast<LPARAM>(page));
  return page->window;
}

INT_PTR CALLBACK LabelLayoutPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* page = reinterpret_cast<LabelLayoutPage*>(lParam);
      if (!page) return FALSE;
      // Initialising looks up controls through page->window, and CreateDialogParam returns only
      // after that, so the handle is set here.
      page->window = window;
      SetPointerProps(window, kPageLow, kPageHigh, page);
      InitLabelLayoutPage(page);
      return TRUE;
    }
    case WM_COMMAND:
      if (LabelLayoutPage* page = PageOf(window)) OnCommand(page, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_PAINT:
      if (LabelLayoutPage* page = PageOf(window)) {
        PaintLabelLayoutPage(page);
        // TRUE tells the dialog manager that the painting is done, so PaintLabelLayoutPage has to
        // validate the window, or WM_PAINT would keep coming.
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      // The printer settings are the page's own: what it hands on it has copied.
      if (LabelLayoutPage* page = PageOf(window); page && page->record.devMode) {
        GlobalFree(page->record.devMode);
        page->record.devMode = nullptr;
      }
      // Comes after the printer settings are freed, because the page is found through these
      // properties.
      RemovePointerProps(window, kPageLow, kPageHigh);
      return FALSE;
    default:
      return FALSE;
  }
}

// Gives the controls their first state and starts a new record. Only the stored column count
// survives from what the owner set in the record; the view kind and document lie outside it.
void InitLabelLayoutPage(LabelLayoutPage* page) {
  HWND tables = GetDlgItem(page->window, IDC_LABEL_LAYOUT_TABLE);
  FillTableList(page->document, tables, 0);
  SendMessage(tables, CB_SETCURSEL, 0, 0);
  const WORD stored = page->record.storedColumns;
  page->record = LabelPageRecord{};
  page->record.flags = kLabelRecordStarted;
  page->record.storedColumns = stored;
  // Must follow the clearing of the record, which would lose the handle. The page owns the
  // settings from here until WM_DESTROY.
  GetPrinterDevMode(&page->record.devMode);
  // The edit shows the labels across, one more than the stored count: 0 shows 1.
  SetDlgItemInt(page->window, IDC_LABEL_LAYOUT_ACROSS, stored + 1U, FALSE);
  ShowOrder(page->window, (page->record.arrangement & kLabelsLeftToRight) != 0);
  FillCustomLabelList(Combo(page));
  ProposeNextName(page);
  UpdateCustomLabelButtons(page);
}

void ShowLabelSheet(LabelLayoutPage* page, const StoredLabelSheet& sheet) {
  // The record comes first because setting an edit's text sends EN_CHANGE, and the handlers for
  // height, left margin and counts then run with the new unit already in place.
  TakeSheetLengths(&page->record, sheet);
  for (const LengthControl& c : kLengths) {
    char text[kLengthRoom] = "";
    FormatMeasure(static_cast<WORD>(sheet.unit), sheet.*c.value, 0, text, sizeof text);
    SetDlgItemText(page->window, c.id, text);
  }
  SetDlgItemInt(page->window, IDC_LABEL_LAYOUT_ACROSS, static_cast<UINT>(sheet.columns), FALSE);
  SetDlgItemInt(page->window, IDC_LABEL_LAYOUT_DOWN, static_cast<UINT>(sheet.rows), FALSE);
  // Other feed values leave the tractor box as it is.
  if (sheet.feed == 0 || sheet.feed == 1) {
    CheckDlgButton(page->window, IDC_LABEL_LAYOUT_TRACTOR, sheet.feed == 1 ? BST_CHECKED : BST_UNCHECKED);
    // CheckDlgButton sends no BN_CLICKED, so the effect of the box is applied by a direct call.
    OnTractorFeed(page);
  }
}

// Builds the sheet in a local and hands it over only when every control could be read, so on FALSE
// the caller's sheet is unchanged. The control at fault gets the focus, with a beep.
BOOL ReadShownSheet(const LabelLayoutPage* page, StoredLabelSheet* sheet) {
  StoredLabelSheet read{};
  // A record without a unit yet is read in 1/1000 inch.
  read.unit = static_cast<SHORT>(page->record.unit ? page->record.unit : kUnitInch1000);
  for (const LengthControl& c : kLengths) {
    char text[kLengthRoom] = "";
    GetDlgItemText(page->window, c.id, text, sizeof text);
    Measure m = 0;
    // Zero is accepted here; text that is no measure and negative lengths are not.
    if (!ParseMeasure(text, &m) || MeasureValue(m) < 0) {
      SetFocus(GetDlgItem(page->window, c.id));
      MessageBeep(MB_ICONEXCLAMATION);
      return FALSE;
    }
    // A length may be typed in another unit than the page's; it is converted so that all lengths
    // of the sheet share read.unit.
    read.*c.value =
        MeasureValue(ConvertMeasure(MeasureUnit(m), MeasureValue(m), static_cast<WORD>(read.unit)));
  }
  BOOL acrossOk = FALSE;
  BOOL downOk = FALSE;
  const UINT across = GetDlgItemInt(page->window, IDC_LABEL_LAYOUT_ACROSS, &acrossOk, FALSE);
  const UINT down = GetDlgItemInt(page->window, IDC_LABEL_LAYOUT_DOWN, &downOk, FALSE);
  // The counts go into a SHORT, whose largest value is 0x7FFF, 32767; 40000 would turn negative
  // there.
  if (!acrossOk || !downOk || across > 0x7FFF || down > 0x7FFF) {
    SetFocus(GetDlgItem(page->window, acrossOk ? IDC_LABEL_LAYOUT_DOWN : IDC_LABEL_LAYOUT_ACROSS));
    MessageBeep(MB_ICONEXCLAMATION);
    return FALSE;
  }
  read.columns = static_cast<SHORT>(across);
  read.rows = static_cast<SHORT>(down);
  read.feed = IsDlgButtonChecked(page->window, IDC_LABEL_LAYOUT_TRACTOR) == BST_CHECKED ? 1 : 0;
  *sheet = read;
  return TRUE;
}

// With save set, the controls go into the record; otherwise the record is shown. If reading fails
// the record keeps its old values. The main table and the stored column count are not part of
// this; the code behind OK sets them.
BOOL ExchangeLabelPageData(LabelLayoutPage* page, BOOL save) {
  LabelPageRecord& r = page->record;
  if (!save) {
    ShowLabelSheet(page, RecordSheet(r));
    ShowOrder(page->window, (r.arrangement & kLabelsLeftToRight) != 0);
    return TRUE;
  }
  StoredLabelSheet sheet{};
  if (!ReadShownSheet(page, &sheet)) return FALSE;
  TakeSheetLengths(&r, sheet);
  r.columns = static_cast<WORD>(sheet.columns);
  r.rows = static_cast<WORD>(sheet.rows);
  r.feed = static_cast<WORD>(sheet.feed);
  // Only the order bit changes; other bits of the arrangement are kept.
  if (IsDlgButtonChecked(page->window, IDC_LABEL_LAYOUT_LEFT_TO_RIGHT) == BST_CHECKED)
    r.arrangement |= kLabelsLeftToRight;
  else
    r.arrangement &= static_cast<BYTE>(~kLabelsLeftToRight);
  return TRUE;
}

void UpdateCustomLabelButtons(const LabelLayoutPage* page) {
  char typed[kNameRoom] = "";
  const int found = FindTypedName(page, typed, sizeof typed);
  // While the edit is empty the buttons stay as they were.
  if (found < 0 && typed[0] == '\0') return;
  EnableButtons(page, found >= 0);
}

void ShowCustomLabel(LabelLayoutPage* page) {
  HWND combo = Combo(page);
  // At CBN_SELCHANGE the edit may still hold the old text, so the sheet is found by the selected
  // index and not by the typed name. A chosen item is known by definition, hence the direct
  // EnableButtons below.
  const LRESULT at = SendMessage(combo, CB_GETCURSEL, 0, 0);
  if (at < 0) return;
  const auto data = static_cast<DWORD>(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  StoredLabelSheet sheet{};
  // The low word is the number the sheet is stored under; if it can't be read, the page keeps what
  // it shows.
  if (!ReadCustomLabel(LOWORD(data), &sheet)) return;
  EnableButtons(page, true);
  ShowLabelSheet(page, sheet);
}

// Gives 0 when a control can't be read, otherwise the answer of ValidateLabelLayout. The quiet
// flag reaches only that check; an unreadable control still beeps and takes the focus.
int ValidateLabelPage(const LabelLayoutPage* page, BOOL quiet) {
  StoredLabelSheet sheet{};
  if (!ReadShownSheet(page, &sheet)) return 0;
  return ValidateLabelLayout(quiet, CheckOf(page, sheet));
}

BOOL AddCustomLabel(LabelLayoutPage* page) {
  char name[kNameRoom] = "";
  GetWindowText(Combo(page), name, sizeof name);
  StoredLabelSheet sheet{};
  if (name[0] == '\0' || !ReadShownSheet(page, &sheet)) return FALSE;
  // Only a sheet that fits the page is kept, and with what the page shows now.
  if (!ValidateLabelLayout(FALSE, CheckOf(page, sheet))) return FALSE;
  // Stored before the name is listed, so a failed write leaves no item without a sheet behind it.
  if (!WriteCustomLabel(page->nextNumber, name, sheet)) return FALSE;
  HWND combo = Combo(page);
  const LRESULT at = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  if (at >= 0)
    SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at),
                MAKELONG(page->nextNumber, kCustomLabelItemTag));
  // Looked up after the write, so that the number just used no longer counts as free.
  page->nextNumber = FindFreeCustomLabelIndex();
  SetWindowText(combo, name);
  // The name is now found in the list, which turns Add off and Change and Delete on.
  UpdateCustomLabelButtons(page);
  return TRUE;
}

// Stores the shown sheet under the typed name's existing number, so the entry is replaced and not
// doubled. A name not in the list gives FALSE.
BOOL ChangeCustomLabel(LabelLayoutPage* page) {
  char typed[kNameRoom] = "";
  const int found = FindTypedName(page, typed, sizeof typed);
  if (found < 0) return FALSE;
  HWND combo = Combo(page);
  const auto data = static_cast<DWORD>(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(found), 0));
  const WORD next = page->nextNumber;
  // nextNumber is borrowed for the entry's own number. With 7 waiting and entry 3 being changed,
  // it is 3 during the write, and goes back to 7 if reading, checking or writing fails.
  page->nextNumber = LOWORD(data);
  StoredLabelSheet sheet{};
  BOOL written = FALSE;
  if (ReadShownSheet(page, &sheet) && ValidateLabelLayout(FALSE, CheckOf(page, sheet)))
    written = WriteCustomLabel(page->nextNumber, typed, sheet);
  page->nextNumber = written ? FindFreeCustomLabelIndex() : next;
  return written;
}

BOOL DeleteCustomLabelItem(LabelLayoutPage* page) {
  char typed[kNameRoom] = "";
  const int found = FindTypedName(page, typed, sizeof typed);
  if (found < 0) return FALSE;
  HWND combo = Combo(page);
  const auto data = static_cast<DWORD>(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(found), 0));
  // The stored sheet goes first; if that fails, the list still names it.
  if (!DeleteCustomLabel(LOWORD(data))) return FALSE;
  SendMessage(combo, CB_DELETESTRING, static_cast<WPARAM>(found), 0);
  // Looks for a free number after the deletion, so the one just released can be proposed again.
  ProposeNextName(page);
  // The proposed name is treated as new, so Add comes on and the other two go off.
  EnableButtons(page, false);
  return TRUE;
}

int LabelPagePrinterSetup(LabelLayoutPage* page) {
  BOOL changed = FALSE;
  RunPrintSetupDialog(&page->record.devMode, &changed, kViewKindMailingLabels, page->window);
  // Cancelled or unchanged settings count as success, without checking the sheet again.
  if (!changed) return 1;
  SetupDefaultPrinter(0, 0);
  UpdateViewsForPrinter(TRUE);
  // The sheet on show may no longer fit under the new settings, so it is checked with messages and
  // that answer is returned.
  return ValidateLabelPage(page, FALSE);
}

// Fills the record and checks it; FALSE keeps the dialog open. ValidateLabelPage reads the
// controls a second time, and the stored count follows only once the layout has passed.
BOOL LabelPageOk(LabelLayoutPage* page) {
  if (!ExchangeLabelPageData(page, TRUE)) return FALSE;
  const LONG table = GetSelectedItemData(GetDlgItem(page->window, IDC_LABEL_LAYOUT_TABLE));
  // The table lists keep the table number in the item data's high word.
  page->record.mainTable = table > 0 ? HIWORD(table) : WORD{0};
  if (!ValidateLabelPage(page, FALSE)) return FALSE;
  KeepCheckedAcrossCount(&page->record);
  return TRUE;
}

// The stored count is one less than the labels across: 3 gives 2. No columns gives 0 rather than
// wrapping round to 65535.
void KeepCheckedAcrossCount(LabelPageRecord* record) {
  record->storedColumns = static_cast<WORD>(record->columns ? record->columns - 1 : 0);
}

BOOL RunLabelOptionsDialog(HWND owner, const ViewRecord* view, LabelPageRecord* record) {
  if (!record) return FALSE;
  // The page inside is reached by pointer from its window; as the dialog is modal, this local
  // outlasts it.
  OptionsDialog options{view, LabelLayoutPage{}, record};
  const INT_PTR chosen = RunModalDialog(ResourceInstance(), MAKEINTRESOURCE(IDD_LABEL_OPTIONS), owner,
                                        &LabelOptionsDialogProc, reinterpret_cast<LPARAM>(&options));
  // A negative result covers both a dialog that can't be created and a page that fails while it
  // starts. Cancelling shows no message.
  if (chosen < 0) ShowMessage(IDS_MEMORY_FAILED, kMessageOk | kMessageIconHand);
  return chosen == IDOK;
}

void InstallLabelOptionsDialog() {
  // The whole set is fetched, changed in one entry and put back, so the other entries keep their
  // values.
  MailingLabelViews views = GetMailingLabelViews();
  views.runOptionsDialog = &RunOptionsForLabelView;
  SetMailingLabelViews(&views);
}
