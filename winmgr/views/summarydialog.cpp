/*
 * Loads a summary band's option word and value into a dialog and, on OK, checks the choices and
 * writes them back into the same band. The dialog's working data lies on the stack of the function
 * that runs it and is reached through window properties, set on WM_INITDIALOG and removed on
 * WM_DESTROY. The same option word also picks the string that describes the band as a panel. Those
 * descriptions reach the rest of the program through two view host entries, which
 * InstallSummaryPanels must put in place first.
 */
#include "winmgr/views/summarydialog.h"

#include <cstdio>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "kernel.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/modalrunners.h"
#include "resource/framework/pointerprops.h"
#include "resource/views/viewhost.h"
#include "utils/errreport.h"
#include "utils/fieldfilter.h"
#include "utils/fieldservices.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/summarydialog_ids.h"

namespace {

// The fields a panel may group by: neither summaries, memos, pictures nor variables.
constexpr DWORD kGroupFieldFilter =
    kFieldListNoSecondTable | kFieldListNonSummary | kFieldListNoPicture | kFieldListNoMemo;
// The largest count that fits the low word of the band's value, from which InitDialog and
// DescribeSummaryBand read it back.
constexpr UINT kMostRecords = 65535;
constexpr LPCSTR kDataLow = "VelqSummaryLow";
constexpr LPCSTR kDataHigh = "VelqSummaryHigh";
constexpr WORD kAlignmentBits = kBandSideMask;
// Centring has no bit of its own: a leading band is centred by the above bit and a trailing one by
// the below bit, so either bit set means centred.
constexpr WORD kCentreBits = kBandAbove | kBandBelow;
// Where a description's string lies from the first: trailing, then the alignment, then the kind.
constexpr UINT kTrailingOffset = 9;
constexpr UINT kCentreOffset = 3;
constexpr UINT kRightOffset = 6;
constexpr UINT kGroupedOffset = 1;
constexpr UINT kAllRecordsOffset = 2;
// The main layout's place in a view's layout tree (the panel table the summarized-on lists keep).
constexpr DWORD kMainLayoutIndex = 1;

// Valid only while RunSummaryDialog waits for the modal dialog. The band is the caller's own and
// is changed in place; the table is both the one stored for a band of all records and the one the
// lists start on.
struct SummaryDialogData {
  DocumentData* document;
  BandEntry* band;
  WORD table;
};

SummaryDialogData* DataOf(HWND dialog) {
  return static_cast<SummaryDialogData*>(GetPointerProps(dialog, kDataLow, kDataHigh));
}

bool Checked(HWND dialog, int id) {
  return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// Refills the field list with the table's fields and selects the field when it is listed.
void FillGroupFields(HWND dialog, const SummaryDialogData& data, WORD table, DWORD field) {
  FillFieldList(data.document, table, dialog, IDC_SUMMARY_FIELDS, kGroupFieldFilter);
  HWND list = GetDlgItem(dialog, IDC_SUMMARY_FIELDS);
  const int at = FindListItemByData(list, static_cast<LONG>(field));
  // An index of -1 clears the selection, so a field that is not in this table's list leaves
  // nothing selected and SelectedField then answers kNoField.
  SendMessage(list, LB_SETCURSEL, at >= 0 ? static_cast<WPARAM>(at) : static_cast<WPARAM>(-1), 0);
}

WORD SelectedTable(HWND dialog) {
  // The table lists keep the table number in the item data's high word.
  const LONG data = GetSelectedItemData(GetDlgItem(dialog, IDC_SUMMARY_TABLE));
  // Table 3, for instance, is held as 0x00030000, and its high word gives back 3. A zero or
  // negative answer from the list gives table 0.
  return data > 0 ? HIWORD(data) : WORD{0};
}

DWORD SelectedField(HWND dialog) {
  HWND list = GetDlgItem(dialog, IDC_SUMMARY_FIELDS);
  const LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0);
  // LB_GETCURSEL answers -1 when nothing is selected; asking for item data with that index would
  // give an error value in place of a field.
  if (at < 0) return kNoField;
  return static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}

void InitDialog(HWND dialog, SummaryDialogData* data) {
  SetPointerProps(dialog, kDataLow, kDataHigh, data);
  CenterWindowOnOwner(dialog, MainFrameWindow ? MainFrameWindow : GetWindow(dialog, GW_OWNER), FALSE);
  const WORD flags = data->band->summaryFlags;
  const DWORD value = data->band->groupValue;
  const bool grouped = (flags & kBandBreakMask) == kBandBreaksOnField;
  WORD table = data->table;
  // The lists open on the break field's own table only when that number lies from 1 to 255;
  // otherwise they stay on the table the caller gave.
  if (grouped && value != kNoField && FieldTable(value) >= 1 && FieldTable(value) <= 255)
    table = FieldTable(value);
  HWND tables = GetDlgItem(dialog, IDC_SUMMARY_TABLE);
  FillTableList(data->document, tables, 0);
  SelectListItemByData(tables, MAKELONG(0, table));
  FillGroupFields(dialog, *data, table, grouped ? value : kNoField);
  // Setting the edit's text sends EN_CHANGE, which OnCommand answers by checking the every-n
  // button. The count must therefore be set before the band's real kind is checked below, or every
  // band would open as every n.
  SetDlgItemInt(dialog, IDC_SUMMARY_COUNT, 1, FALSE);
  int kind = IDC_SUMMARY_ALL;
  if ((flags & kBandBreakMask) == kBandEveryN) {
    kind = IDC_SUMMARY_EVERY;
    SetDlgItemInt(dialog, IDC_SUMMARY_COUNT, LOWORD(value), FALSE);
  } else if (grouped) {
    kind = IDC_SUMMARY_GROUPED;
    // The stored field may be missing from the list, so the first one is taken instead.
    // LB_SETCURSEL sends no notification, so the selection change is posted by hand and handled
    // after the dialog has been initialised.
    if (SelectedField(dialog) == kNoField) {
      SendDlgItemMessage(dialog, IDC_SUMMARY_FIELDS, LB_SETCURSEL, 0, 0);
      PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_SUMMARY_FIELDS, LBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_SUMMARY_FIELDS)));
    }
  }
  CheckRadioButton(dialog, IDC_SUMMARY_EVERY, IDC_SUMMARY_ALL, kind);
  CheckRadioButton(dialog, IDC_SUMMARY_LEADING, IDC_SUMMARY_TRAILING,
                   (flags & kBandTrailing) ? IDC_SUMMARY_TRAILING : IDC_SUMMARY_LEADING);
  int alignment = IDC_SUMMARY_LEFT;
  // The centre bits are tested before the right bit, in the same order as in SummaryPanelStringId,
  // so the dialog and the description agree on a band. With neither set the band shows as left.
  if (flags & kCentreBits)
    alignment = IDC_SUMMARY_CENTER;
  else if (flags & kBandRight)
    alignment = IDC_SUMMARY_RIGHT;
  CheckRadioButton(dialog, IDC_SUMMARY_LEFT, IDC_SUMMARY_RIGHT, alignment);
  CheckDlgButton(dialog, IDC_SUMMARY_PAGE_BREAK, (flags & kBandPageBreakAfter) ? BST_CHECKED : BST_UNCHECKED);
}

// The count typed, 0 when it is no number from 1 to kMostRecords.
UINT TypedCount(HWND dialog) {
  BOOL ok = FALSE;
  // Read as unsigned, so a minus sign or other text fails the conversion. Of the numbers, 0 and
  // 65536 are refused while 1 and 65535 pass.
  const UINT n = GetDlgItemInt(dialog, IDC_SUMMARY_COUNT, &ok, FALSE);
  return ok && n >= 1 && n <= kMostRecords ? n : 0;
}

void RefuseCount(HWND dialog) {
  BeepOrMessageBox(dialog, IDS_ERR_NUMBER_RANGE_U, kMessageIconExclamation,
                   static_cast<unsigned long>(kMostRecords));
  HWND edit = GetDlgItem(dialog, IDC_SUMMARY_COUNT);
  // Selects the whole text, so that the next key typed replaces the refused number.
  SendMessage(edit, EM_SETSEL, 0, -1);
  SetFocus(edit);
}

void RefuseMissingField(HWND dialog) {
  ErrorInfo info{};
  // The id 33292 is above 32767, so as a signed 16-bit code it becomes -32244; the message id is
  // given beside it without that cast.
  info.code = static_cast<int16_t>(IDS_SUMMARY_NEEDS_FIELD);
  info.messageId = IDS_SUMMARY_NEEDS_FIELD;
  ReportError(&info);
  SetFocus(GetDlgItem(dialog, IDC_SUMMARY_GROUPED));
}

void RefuseNoChoice() {
  ShowMessage(IDS_INTERNAL_ERROR, kMessageOk | kMessageIconHand, IDS_INTERNAL_ERROR);
}

// Takes the choices into the band; FALSE (the band as it was) when one is refused.
BOOL TakeChoices(HWND dialog, SummaryDialogData* data) {
  // Kind and side start at 0, meaning not chosen, and are tested together further down. Nothing is
  // written to the band until each test has passed, which is what leaves it untouched on a
  // refusal.
  WORD kind = 0;
  DWORD value = data->band->groupValue;
  if (Checked(dialog, IDC_SUMMARY_EVERY)) {
    const UINT n = TypedCount(dialog);
    if (n == 0) {
      RefuseCount(dialog);
      return FALSE;
    }
    kind = kBandEveryN;
    value = n;
  } else if (Checked(dialog, IDC_SUMMARY_GROUPED)) {
    const DWORD field = SelectedField(dialog);
    if (field == kNoField) {
      RefuseMissingField(dialog);
      return FALSE;
    }
    kind = kBandBreaksOnField;
    value = field;
  } else if (Checked(dialog, IDC_SUMMARY_ALL)) {
    kind = kBandAllRecords;
    // For all records the value holds the table's number, where the other kinds hold a count or a
    // field id.
    value = data->table;
  }
  const bool trailing = Checked(dialog, IDC_SUMMARY_TRAILING);
  WORD side = 0;
  if (Checked(dialog, IDC_SUMMARY_LEFT))
    side = kBandLeft;
  else if (Checked(dialog, IDC_SUMMARY_RIGHT))
    side = kBandRight;
  else if (Checked(dialog, IDC_SUMMARY_CENTER))
    side = trailing ? kBandBelow : kBandAbove;
  // Each of the three button groups must have a choice: a kind, a side, and leading or trailing.
  if (kind == 0 || side == 0 || (!trailing && !Checked(dialog, IDC_SUMMARY_LEADING))) {
    RefuseNoChoice();
    return FALSE;
  }
  WORD flags = data->band->summaryFlags;
  // Only the bits this dialog sets are cleared before the new ones go in; other options in the
  // word keep their state. Without the clearing, a band changed from right to left would carry
  // both side bits.
  flags = static_cast<WORD>(
      (flags & ~(kBandBreakMask | kBandTrailing | kAlignmentBits | kBandPageBreakAfter)) | kind | side);
  if (trailing) flags |= kBandTrailing;
  if (Checked(dialog, IDC_SUMMARY_PAGE_BREAK)) flags |= kBandPageBreakAfter;
  data->band->summaryFlags = flags;
  data->band->groupValue = value;
  return TRUE;
}

void OnCommand(HWND dialog, int id, int code) {
  SummaryDialogData* data = DataOf(dialog);
  if (!data) return;
  switch (id) {
    case IDC_SUMMARY_COUNT:
      // Typing a count chooses the every-n kind, as selecting a field below chooses the grouped
      // kind, so the user need not click the button as well.
      if (code == EN_CHANGE) CheckRadioButton(dialog, IDC_SUMMARY_EVERY, IDC_SUMMARY_ALL, IDC_SUMMARY_EVERY);
      break;
    case IDC_SUMMARY_TABLE:
      // The selected field is read before the list is refilled, since the arguments are evaluated
      // before the call. A field that the new table's list does not hold ends up unselected.
      if (code == CBN_SELCHANGE) FillGroupFields(dialog, *data, SelectedTable(dialog), SelectedField(dialog));
      break;
    case IDC_SUMMARY_FIELDS:
      if (code == LBN_SELCHANGE)
        CheckRadioButton(dialog, IDC_SUMMARY_EVERY, IDC_SUMMARY_ALL, IDC_SUMMARY_GROUPED);
      break;
    case IDC_SUMMARY_GROUPED:
      if (code == BN_CLICKED) FillGroupFields(dialog, *data, SelectedTable(dialog), SelectedField(dialog));
      break;
    case IDOK:
      // A refusal leaves the dialog open, with the other choices as the user set them.
      if (TakeChoices(dialog, data)) EndDialog(dialog, 1);
      break;
    case IDCANCEL:
      EndDialog(dialog, 0);
      break;
    default:
      break;
  }
}

// The layout of the tree whose band has the id.
const BandLayout* LayoutWithBand(const BandLayout* layout, WORD bandId) {
  if (!layout) return nullptr;
  // A layout's own bands are tried before its children's, depth first, and the first match ends
  // the search.
  if (FindBandEntry(layout, bandId)) return layout;
  for (WORD i = 0; layout->children && i < layout->childCount; ++i)
    if (const BandLayout* found = LayoutWithBand(layout->children[i], bandId)) return found;
  return nullptr;
}

// The panels value must be the one PanelTableOf answers for a view with a main layout; any other
// gives FALSE with the text emptied. The panel is a band id, searched for through the whole layout
// tree, so bands of inner layouts are found too.
BOOL DescribeViewPanel(DocumentData* document, HANDLE view, DWORD panels, WORD panel, LPSTR text, int size) {
  if (text && size > 0) text[0] = '\0';
  if (!view || panels != kMainLayoutIndex) return FALSE;
  const ViewRecord* record = LockViewRecord(view);
  const BandLayout* layout = record ? FindSummaryBandLayout(record, panel) : nullptr;
  const BOOL described = layout && DescribeSummaryBand(document ? document : record->document, record, layout,
                                                       FindBandEntry(layout, panel), text, size);
  UnlockViewRecord(view);
  return described;
}

// Answers a fixed index and no pointer, so nothing needs to stay locked or be freed by the one who
// asked. 0 means that the view has no panels to describe.
DWORD PanelTableOf(HANDLE view) {
  const ViewRecord* record = view ? LockViewRecord(view) : nullptr;
  const DWORD panels = record && record->mainLayout ? kMainLayoutIndex : 0;
  if (record) UnlockViewRecord(view);
  return panels;
}

}  // namespace

INT_PTR CALLBACK SummaryDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitDialog(dialog, reinterpret_cast<SummaryDialogData*>(lParam));
      return TRUE;
    case WM_COMMAND:
      OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      return HandleFieldListDrawing(dialog, message, lParam);
    case WM_DESTROY:
      // The properties go while the window still exists, and the data they point to outlives them
      // in RunSummaryDialog's frame.
      RemovePointerProps(dialog, kDataLow, kDataHigh);
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR RunSummaryDialog(DocumentData* document, BandEntry* band, WORD table) {
  if (!band) return 0;
  SummaryDialogData data{document ? document : GetCurrentDocumentData(), band, table};
  const INT_PTR chosen = RunModalDialog(ProgramInstance ? ProgramInstance : GetModuleHandle(nullptr),
                                        MAKEINTRESOURCE(IDD_SUMMARY), ActiveOwnerWindow(), &SummaryDialogProc,
                                        reinterpret_cast<LPARAM>(&data));
  // A negative result is taken as a dialog that could not be made; it is reported and then
  // answered like Cancel.
  if (chosen < 0) {
    ShowMessage(IDS_MEMORY_FAILED, kMessageOk | kMessageIconHand);
    return 0;
  }
  return chosen == 1 ? 1 : 0;
}

// The offsets add up: a trailing, right-aligned, grouped band gives 9 + 6 + 1 = 16, so string 66 +
// 16 = 82. A leading, left-aligned band of every n records has offset 0 and gets the first string,
// 66.
UINT SummaryPanelStringId(WORD flags) {
  UINT offset = (flags & kBandTrailing) ? kTrailingOffset : 0;
  if (flags & kCentreBits)
    offset += kCentreOffset;
  else if (flags & kBandRight)
    offset += kRightOffset;
  if ((flags & kBandBreakMask) == kBandBreaksOnField)
    offset += kGroupedOffset;
  else if ((flags & kBandBreakMask) == kBandAllRecords)
    offset += kAllRecordsOffset;
  return IDS_SUMMARY_PANEL_FIRST + offset;
}

BOOL DescribeSummaryBand(DocumentData* document, const ViewRecord* view, const BandLayout* layout,
                         const BandEntry* band, LPSTR text, int size) {
  if (!text || size <= 0) return FALSE;
  text[0] = '\0';
  // A null band gets kind 0 and is turned away with the bands that are no summary, before its
  // flags are read for the string.
  const WORD kind = band ? static_cast<WORD>(band->summaryFlags & kBandBreakMask) : WORD{0};
  if (!view || !layout || (kind != kBandEveryN && kind != kBandBreaksOnField && kind != kBandAllRecords))
    return FALSE;
  char format[256] = "";
  if (!LoadStringChecked(SummaryPanelStringId(band->summaryFlags), format, sizeof format)) return FALSE;
  if (kind == kBandBreaksOnField) {
    char field[256] = "";
    FormatFieldReference(document, band->groupValue, field, 0);
    // The loaded string is itself the format, so each kind's strings must take exactly the
    // arguments passed for it, in this order: two texts here, a text, an unsigned number and a
    // text for every n, two texts for all records. Longer results are cut to the buffer.
    std::snprintf(text, static_cast<size_t>(size), format, view->name, field);
  } else if (kind == kBandEveryN) {
    LPCSTR table = GetTableName(document, layout->tableId);
    std::snprintf(text, static_cast<size_t>(size), format, view->name,
                  static_cast<unsigned>(LOWORD(band->groupValue)), table ? table : "");
  } else {
    // A value of 0 names no table, so the layout's own table stands in for it.
    const WORD tableId = LOWORD(band->groupValue) ? LOWORD(band->groupValue) : layout->tableId;
    LPCSTR table = GetTableName(document, tableId);
    std::snprintf(text, static_cast<size_t>(size), format, view->name, table ? table : "");
  }
  return TRUE;
}

const BandLayout* FindSummaryBandLayout(const ViewRecord* view, WORD bandId) {
  return view ? LayoutWithBand(view->mainLayout, bandId) : nullptr;
}

void InstallSummaryPanels() {
  // The host is fetched, changed in two entries and set again, so that entries installed by others
  // are kept.
  ViewHost views = GetViewHost();
  views.describeSummaryPanel = &DescribeViewPanel;
  views.panelTable = &PanelTableOf;
  SetViewHost(&views);
}
