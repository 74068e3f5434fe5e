/*
 * Runs the modal dialog that fills a RepeatingPanelChoice for a form or a report.
 * RunRepeatingPanelDialog keeps a request on its stack and passes it as the dialog parameter;
 * InitDialog stores it as a window property, from which the handler takes it for later messages.
 * The table, fields, lines and fill stay in the controls until Confirm reads them into the choice.
 * The sort is different: it is changed in the choice at once, so Cancel has to free it. The colour
 * window is known by a slot kept in a second property, which WM_DESTROY releases.
 */
#include "winmgr/views/repeatingpaneldialog.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "resource/finds/sortdialog.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/modalrunners.h"
#include "resource/styles/proppanelslots.h"
#include "utils/fieldfilter.h"
#include "utils/fieldservices.h"
#include "utils/message.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/repeatingpaneldialog_ids.h"

namespace {

constexpr char kRequestProperty[] = "VqPanelRequest";
// The properties panel's colour window in the fill colour's place: its slot plus one (0 none).
constexpr char kColourSlotProperty[] = "VqPanelColourSlot";
// These bits are compared as a whole with kViewForm, whereas a report is told by a single flag
// test.
constexpr WORD kFormKindMask = 0x5970;
// The lines a form's panel may show with the view's own table supplied, and without.
constexpr int kMostLinesWithTable = 30;
constexpr int kMostLinesWithout = 5;
// The count a form starts with equals the lower of the two limits, so it passes ReadLines with or
// without a view table.
constexpr WORD kFormPanelLines = 5;
// The alternate lines' fill without the panel's colour window (or a colour it cannot give): light
// grey, as the placeholder then shows it; the colour window starts on it when the view's fill is
// white or none.
constexpr DWORD kAlternateFill = 0x00C0C0C0;
// Serves as a colour and also as the mask that drops a colour's top byte before a comparison.
constexpr DWORD kWhite = 0x00FFFFFF;

// Null until InitDialog has stored the request and again once WM_DESTROY has removed it. The
// pointer leads to a local of RunRepeatingPanelDialog, so it must not be kept beyond the modal
// loop.
RepeatingPanelRequest* RequestOf(HWND dialog) {
  return static_cast<RepeatingPanelRequest*>(GetProp(dialog, kRequestProperty));
}

HWND Item(HWND dialog, int id) {
  return GetDlgItem(dialog, id);
}

// A missing control answers LB_ERR, the same -1 as CB_ERR, so a caller's test for a negative
// answer covers both a missing control and a failed message.
LRESULT Send(HWND dialog, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  HWND control = Item(dialog, id);
  return control ? SendMessage(control, message, wParam, lParam) : LB_ERR;
}

// GetProp answers null for a missing property, so the slot is stored one higher: slot 0 is stored
// as 1 and read back as 0, while no property reads as -1.
int ColourSlot(HWND dialog) {
  return static_cast<int>(reinterpret_cast<std::uintptr_t>(GetProp(dialog, kColourSlotProperty))) - 1;
}

// The colour window put where the placeholder is, on the view's fill colour.
void OpenColourWindow(HWND dialog) {
  HWND placeholder = GetDlgItem(dialog, IDC_PANEL_FILL_COLOUR);
  if (!placeholder) return;
  RECT area{};
  GetWindowRect(placeholder, &area);
  // Treats the rectangle's two corners as two points and turns them from screen to dialog
  // coordinates, which the new child window needs.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
  const int slot = OpenPropPanelWindow(dialog, IDC_PANEL_FILL_COLOUR, POINT{area.left, area.top},
                                       SIZE{area.right - area.left, area.bottom - area.top});
  // Without a slot the placeholder stays visible, and WM_CTLCOLORSTATIC paints it in the colour
  // that AlternateColour then answers.
  if (slot < 0) return;
  ShowWindow(placeholder, SW_HIDE);
  EnableWindow(placeholder, FALSE);
  SetProp(dialog, kColourSlotProperty, reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(slot) + 1));
  const ViewRecord* view = CurrentViewRecord();
  DWORD colour = view ? view->defaults.fillColour : kAlternateFill;
  // The mask finds white whatever the top byte holds: 0x02FFFFFF counts as white too.
  if ((colour & kWhite) == kWhite || colour == kNoColour) colour = kAlternateFill;
  const LONG index = GetColorMapIndex(colour);
  if (index != kColorMapNoIndex) SetPropPanelSlotValue(slot, index);
}

// The colour the alternate lines take: the colour window's, else light grey.
DWORD AlternateColour(HWND dialog) {
  const int slot = ColourSlot(dialog);
  if (slot < 0) return kAlternateFill;
  const COLORREF colour = GetColorMapColor(GetPropPanelSlotValue(slot));
  return colour == kColorMapNoColour || colour == kNoColour ? kAlternateFill : colour;
}

// The pointer is cleared after the list is freed, so a second call does nothing and the caller
// never sees a freed sort.
void FreeSort(RepeatingPanelChoice* choice) {
  if (choice->sort) EXPRDELS(choice->sort);
  choice->sort = nullptr;
}

// The table is in the high word of the item data, as in the MAKELONG searches of InitDialog: table
// 7 is held as 0x00070000. With nothing selected the answer is 0.
WORD ChosenTable(HWND dialog) {
  const LRESULT at = Send(dialog, IDC_PANEL_TABLE, CB_GETCURSEL);
  if (at < 0) return 0;
  return HIWORD(static_cast<DWORD>(Send(dialog, IDC_PANEL_TABLE, CB_GETITEMDATA, static_cast<WPARAM>(at))));
}

// The indexes come in ascending order, which RemoveFields relies on. A failed count (-1) gives an
// empty vector.
std::vector<int> SelectedItems(HWND dialog, int list) {
  const LRESULT count = Send(dialog, list, LB_GETSELCOUNT);
  std::vector<int> items(count > 0 ? static_cast<size_t>(count) : 0);
  if (!items.empty())
    Send(dialog, list, LB_GETSELITEMS, items.size(), reinterpret_cast<LPARAM>(items.data()));
  return items;
}

// Add and Remove follow their list's selection; a button that had the focus passes it on.
void UpdateButton(HWND dialog, int list, int button) {
  const BOOL any = Send(dialog, list, LB_GETSELCOUNT) > 0 ? TRUE : FALSE;
  HWND control = Item(dialog, button);
  if (!control) return;
  // The focus moves before the button is disabled; a disabled window that kept it would leave the
  // dialog deaf to the keyboard.
  if (!any && GetFocus() == control) SetFocus(Item(dialog, list));
  EnableWindow(control, any);
}

// Reads the table from the combo box, so the selection there must be set first. Picture fields are
// left out when the view has a table of its own or the panel may go without fields.
void FillTableFields(HWND dialog, const RepeatingPanelRequest& request) {
  const DWORD flags = (request.kind & kPanelWithoutFields) || request.viewTable ? kFieldListNoPicture : 0;
  FillFieldList(GetCurrentDocumentData(), ChosenTable(dialog), dialog, IDC_PANEL_TABLE_FIELDS, flags);
}

LRESULT InitDialog(HWND dialog, RepeatingPanelRequest* request) {
  // Ending with 0 makes RunRepeatingPanelDialog answer FALSE, as for Cancel.
  if (!request || !request->choice) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  // Stored before the controls are filled, because filling them can already send WM_COMMAND, which
  // the handler drops while there is no request.
  SetProp(dialog, kRequestProperty, request);
  CenterWindowOnOwner(dialog, MainFrameWindow, FALSE);
  SetDlgItemInt(dialog, IDC_PANEL_LINES, request->choice->lineCount, FALSE);
  HWND tables = Item(dialog, IDC_PANEL_TABLE);
  FillTableList(GetCurrentDocumentData(), tables, 0);
  if (request->viewTable) {
    const int own = FindListItemByData(tables, static_cast<LONG>(MAKELONG(0, request->viewTable)));
    if (own >= 0) SendMessage(tables, CB_DELETESTRING, static_cast<WPARAM>(own), 0);
  }
  // A new choice has table 0 and a preset one may not be in the list; the first table is then
  // selected, so that the field list has a table to show.
  if (SelectListItemByData(tables, static_cast<LONG>(MAKELONG(0, request->choice->tableId))) == 0 ||
      SendMessage(tables, CB_GETCURSEL, 0, 0) < 0)
    SendMessage(tables, CB_SETCURSEL, 0, 0);
  FillTableFields(dialog, *request);
  // Index -1 selects every field. LB_SETSEL sends no LBN_SELCHANGE, so the Add button has to be
  // updated by hand.
  Send(dialog, IDC_PANEL_TABLE_FIELDS, LB_SETSEL, TRUE, -1);
  UpdateButton(dialog, IDC_PANEL_TABLE_FIELDS, IDC_PANEL_ADD);
  EnableWindow(Item(dialog, IDC_PANEL_REMOVE), FALSE);
  CheckDlgButton(dialog, IDC_PANEL_SORTED, request->choice->sort ? BST_CHECKED : BST_UNCHECKED);
  OpenColourWindow(dialog);
  return TRUE;
}

// The Sort dialog on the chosen table, over a copy of the panel's sort: OK takes its answer, Cancel
// keeps the sort there was. The box shows whether the panel is sorted.
void DefineSort(HWND dialog, RepeatingPanelChoice* choice) {
  ExprList* chosen = nullptr;
  if (RunSortDialogOnCopy(ChosenTable(dialog), choice->sort, &chosen) == 1) {
    // The old list must go before its pointer is overwritten; from here the choice owns the new
    // one.
    FreeSort(choice);
    choice->sort = chosen;
  }
  // This also takes back the tick when the box was ticked without a sort and the Sort dialog was
  // then cancelled.
  CheckDlgButton(dialog, IDC_PANEL_SORTED, choice->sort ? BST_CHECKED : BST_UNCHECKED);
}

// Unticked drops the sort; ticked without one asks for it.
void SortedClicked(HWND dialog, RepeatingPanelChoice* choice) {
  if (IsDlgButtonChecked(dialog, IDC_PANEL_SORTED) != BST_CHECKED) {
    FreeSort(choice);
  } else if (!choice->sort) {
    // Posted rather than called, so the check box finishes its click before the Sort dialog opens.
    // DefineSort then sets the box by the outcome.
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_PANEL_DEFINE_SORT, BN_CLICKED),
                reinterpret_cast<LPARAM>(Item(dialog, IDC_PANEL_DEFINE_SORT)));
  }
}

// Copies the selected fields to the panel's list; they stay in the table's list as well.
void AddFields(HWND dialog) {
  const std::vector<int> picked = SelectedItems(dialog, IDC_PANEL_TABLE_FIELDS);
  const LRESULT chosen = Send(dialog, IDC_PANEL_CHOSEN_FIELDS, LB_GETCOUNT);
  // The pick is refused as a whole, not cut short: with one place left, two picked fields add
  // neither.
  if (chosen + static_cast<LRESULT>(picked.size()) > kMostPanelFields) {
    ShowMessage(IDS_PANEL_TOO_MANY_FIELDS, kMessageOk | kMessageIconExclamation, kMostPanelFields);
  } else {
    for (const int at : picked) {
      const auto field =
          static_cast<DWORD>(Send(dialog, IDC_PANEL_TABLE_FIELDS, LB_GETITEMDATA, static_cast<WPARAM>(at)));
      char name[128] = {};
      FormatFieldReference(GetCurrentDocumentData(), field, name, 0);
      const LRESULT added =
          Send(dialog, IDC_PANEL_CHOSEN_FIELDS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      // The field id goes on the item just added, because Confirm reads ids and not names. A
      // negative index means the string was not added, so there is no item to mark.
      if (added >= 0)
        Send(dialog, IDC_PANEL_CHOSEN_FIELDS, LB_SETITEMDATA, static_cast<WPARAM>(added),
             static_cast<LPARAM>(field));
    }
  }
  UpdateButton(dialog, IDC_PANEL_CHOSEN_FIELDS, IDC_PANEL_REMOVE);
}

void RemoveFields(HWND dialog) {
  const std::vector<int> picked = SelectedItems(dialog, IDC_PANEL_CHOSEN_FIELDS);
  // Deletes from the last index down, since each deletion shifts the items after it: with 1 and 3
  // picked, deleting 1 first would move item 3 to 2 and the wrong field would go.
  for (auto at = picked.rbegin(); at != picked.rend(); ++at)
    Send(dialog, IDC_PANEL_CHOSEN_FIELDS, LB_DELETESTRING, static_cast<WPARAM>(*at));
  UpdateButton(dialog, IDC_PANEL_CHOSEN_FIELDS, IDC_PANEL_REMOVE);
}

// The lines typed, refused with their range unless within it.
bool ReadLines(HWND dialog, const RepeatingPanelRequest& request, WORD* lines) {
  HWND edit = Item(dialog, IDC_PANEL_LINES);
  // A dialog without the lines box passes the check and leaves the count as the choice had it.
  if (!edit) return true;
  BOOL number = FALSE;
  const UINT typed = GetDlgItemInt(dialog, IDC_PANEL_LINES, &number, FALSE);
  const int most = request.viewTable ? kMostLinesWithTable : kMostLinesWithout;
  // Empty text, other characters and a minus sign all leave number FALSE. With a view table 30
  // passes and 31 is refused; without one, 5 passes and 6 is refused.
  if (!number || typed < 1 || typed > static_cast<UINT>(most)) {
    ShowMessage(request.viewTable ? IDS_PANEL_LINES_RANGE : IDS_PANEL_PAGES_RANGE,
                kMessageOk | kMessageIconExclamation, most);
    // The whole text is selected, so typing replaces the refused value.
    SendMessage(edit, EM_SETSEL, 0, -1);
    SetFocus(edit);
    return false;
  }
  *lines = static_cast<WORD>(typed);
  return true;
}

// Every check comes before the first write to the choice, so a refused OK leaves it as it was and
// the dialog open with the focus on the control to correct.
void Confirm(HWND dialog, RepeatingPanelRequest* request) {
  WORD lines = request->choice->lineCount;
  if (!ReadLines(dialog, *request, &lines)) return;
  const LRESULT count = Send(dialog, IDC_PANEL_CHOSEN_FIELDS, LB_GETCOUNT);
  if (count > kMostPanelFields) {
    ShowMessage(IDS_PANEL_TOO_MANY_FIELDS, kMessageOk | kMessageIconExclamation, kMostPanelFields);
    SetFocus(Item(dialog, IDC_PANEL_CHOSEN_FIELDS));
    return;
  }
  // A count of -1 from a missing list is refused here like an empty one, unless the panel may hold
  // no field; the loop below then runs zero times.
  if (count <= 0 && !(request->kind & kPanelWithoutFields)) {
    BeepOrMessageBox(dialog, IDS_PANEL_ADD_FIELDS, kMessageIconAsterisk);
    SetFocus(Item(dialog, IDC_PANEL_TABLE_FIELDS));
    return;
  }
  RepeatingPanelChoice& choice = *request->choice;
  choice.lineCount = lines;
  choice.tableId = ChosenTable(dialog);
  choice.alternateFill = IsDlgButtonChecked(dialog, IDC_PANEL_ALTERNATE_FILL) == BST_CHECKED ? TRUE : FALSE;
  // Read while the colour window's slot is still open, as WM_DESTROY releases it. Without the tick
  // the colour becomes white rather than keeping its former value.
  choice.alternateColour = choice.alternateFill ? AlternateColour(dialog) : kWhite;
  // Cleared first, so fields the choice came with do not mix with those in the list.
  choice.fields.clear();
  for (LRESULT i = 0; i < count; ++i)
    choice.fields.push_back(
        static_cast<DWORD>(Send(dialog, IDC_PANEL_CHOSEN_FIELDS, LB_GETITEMDATA, static_cast<WPARAM>(i))));
  EndDialog(dialog, 1);
}

// The list's double click acts as its button while the button is on.
void ListCommand(HWND dialog, int list, int button, WORD code) {
  if (code == LBN_SELCHANGE) UpdateButton(dialog, list, button);
  // Posted, so the list completes its double click before the button's command changes its items.
  if (code == LBN_DBLCLK && IsWindowEnabled(Item(dialog, button)))
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                reinterpret_cast<LPARAM>(Item(dialog, button)));
}

LRESULT Handler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // At WM_INITDIALOG the property does not exist yet; the request arrives in lParam.
  RepeatingPanelRequest* request = message == WM_INITDIALOG ? nullptr : RequestOf(dialog);
  switch (message) {
    case WM_INITDIALOG:
      return InitDialog(dialog, reinterpret_cast<RepeatingPanelRequest*>(lParam));
    case WM_CTLCOLORSTATIC:
      // The placeholder shows the fill taken while no colour window stands in for it.
      if (reinterpret_cast<HWND>(lParam) == Item(dialog, IDC_PANEL_FILL_COLOUR)) {
        // Made at the first paint and shared by later ones, since the system does not free a brush
        // returned from this message.
        static HBRUSH sample = CreateSolidBrush(kAlternateFill);
        return reinterpret_cast<LRESULT>(sample);
      }
      return CallDefDialogProc(dialog, message, wParam, lParam);
    case WM_COMMAND: {
      // Commands sent while the controls are created come before the request is stored.
      if (!request) return 0;
      const WORD code = HIWORD(wParam);
      switch (LOWORD(wParam)) {
        case IDOK:
          Confirm(dialog, request);
          return 0;
        case IDCANCEL:
          // Frees whatever sort the choice holds now, including one the caller brought in, and
          // leaves it null.
          FreeSort(request->choice);
          EndDialog(dialog, 0);
          return 0;
        case IDC_PANEL_SORTED:
          SortedClicked(dialog, request->choice);
          return 0;
        case IDC_PANEL_DEFINE_SORT:
          DefineSort(dialog, request->choice);
          return 0;
        case IDC_PANEL_TABLE:
          if (code == CBN_SELCHANGE) {
            FillTableFields(dialog, *request);
            // The list was refilled for another table, so its selection, and with it the Add
            // button, has to be judged anew.
            UpdateButton(dialog, IDC_PANEL_TABLE_FIELDS, IDC_PANEL_ADD);
          }
          return 0;
        case IDC_PANEL_TABLE_FIELDS:
          ListCommand(dialog, IDC_PANEL_TABLE_FIELDS, IDC_PANEL_ADD, code);
          return 0;
        case IDC_PANEL_CHOSEN_FIELDS:
          ListCommand(dialog, IDC_PANEL_CHOSEN_FIELDS, IDC_PANEL_REMOVE, code);
          return 0;
        case IDC_PANEL_ADD:
          AddFields(dialog);
          return 0;
        case IDC_PANEL_REMOVE:
          RemoveFields(dialog);
          return 0;
        case IDC_PANEL_FILL_COLOUR:
          // Using the colour's place implies wanting the fill, so its box is ticked.
          CheckDlgButton(dialog, IDC_PANEL_ALTERNATE_FILL, BST_CHECKED);
          return 0;
        default:
          return CallDefDialogProc(dialog, message, wParam, lParam);
      }
    }
    case WM_DESTROY:
      // The slot number is read from the property, so it must be released before the property is
      // removed.
      if (const int slot = ColourSlot(dialog); slot >= 0) ReleasePropPanelSlot(slot);
      RemoveProp(dialog, kColourSlotProperty);
      RemoveProp(dialog, kRequestProperty);
      ResetBeepCount(dialog);
      return 0;
    default:
      return CallDefDialogProc(dialog, message, wParam, lParam);
  }
}

}  // namespace

BOOL RunRepeatingPanelDialog(WORD viewKindFlags, RepeatingPanelChoice* choice) {
  if (!choice) return FALSE;
  RepeatingPanelRequest request;
  const ViewState* state = GetCurrentViewState();
  // Zero stands for no table, which is also the case without a view state: no table is then left
  // out of the list, and the limit is 5 lines.
  request.viewTable = state && state->mainTable != kViewNoMainTable ? state->mainTable : WORD{0};
  request.choice = choice;
  UINT id = 0;
  if ((viewKindFlags & kFormKindMask) == kViewForm) {
    id = IDD_ADD_REPEATING_PANEL;
    request.kind = kViewForm;
    // Replaces the count the caller had put in the choice; a report keeps the caller's.
    choice->lineCount = kFormPanelLines;
  } else if (viewKindFlags & kViewReport) {
    id = IDD_ADD_REPEATING_PANEL_REPORT;
    request.kind = kViewReport;
  } else {
    ShowMessage(IDS_PANEL_BAD_VIEW_KIND, kMessageOk | kMessageIconHand);
    return FALSE;
  }
  const INT_PTR answer = RunModalDialog(ProgramInstance, MAKEINTRESOURCE(id), ActiveOwnerWindow(),
                                        &RepeatingPanelDialogProc, reinterpret_cast<LPARAM>(&request));
  // Only Confirm ends the dialog with 1; a cancelled dialog and any other answer count as FALSE.
  // After TRUE the caller owns the sort in the choice.
  return answer == 1 ? TRUE : FALSE;
}

INT_PTR CALLBACK RepeatingPanelDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunDialogShell(Handler, dialog, message, wParam, lParam);
}
