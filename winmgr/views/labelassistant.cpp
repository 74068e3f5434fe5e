/*
 * Runs a modal dialog that gathers a name, fields placed in address slots and a label layout, then
 * builds a mailing-labels view from them. RunMailingLabelAssistant keeps one LabelAssistant on its
 * stack, and the dialog and its two child pages reach it through window properties. On the fields
 * page, choices pass from the lists to the slots and from there into the address layout reader,
 * which the finished specification borrows. Choosing a label type writes to the options page, so
 * that page has to exist first. The view is created only after the checks behind OK have passed
 * and the dialog has closed.
 */
#include "winmgr/views/labelassistant.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "classlib/except.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/keptviews.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "resource/assistants/viewdefinitionitems.h"
#include "resource/catalogue/catalogue_controls_ids.h"
#include "resource/catalogue/catalogue_ids.h"
#include "resource/framework/controlrects.h"
#include "resource/framework/drawhelpers.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/modalrunners.h"
#include "resource/framework/pointerprops.h"
#include "resource/framework/tabbed_ids.h"
#include "user.h"
#include "utils/fieldservices.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/labelassistant_ids.h"
#include "winmgr/views/labelsheettable.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/repeatingpaneldialog_ids.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewwindow.h"

namespace {

constexpr LPCSTR kAssistantLow = "VelqLabelAssistantLow";
constexpr LPCSTR kAssistantHigh = "VelqLabelAssistantHigh";
constexpr LPCSTR kFieldsLow = "VelqLabelFieldsLow";
constexpr LPCSTR kFieldsHigh = "VelqLabelFieldsHigh";
// The view's name is limited to this many characters.
constexpr int kNameLimit = 80;
// The field lists show a table's fields with this filter.
constexpr DWORD kLabelFieldFilter = 64;
constexpr int kFieldNameRoom = 64;

// Null until WM_INITDIALOG has stored the pointer and again after WM_DESTROY, so callers test it.
LabelFieldsPage* FieldsOf(HWND window) {
  return static_cast<LabelFieldsPage*>(GetPointerProps(window, kFieldsLow, kFieldsHigh));
}

// Cuts blanks and tabs at both ends only: "  A b " gives "A b". Null or all-blank text gives an
// empty string.
std::string Trimmed(LPCSTR text) {
  std::string s = text ? text : "";
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

constexpr int kReferenceRoom = 260;

// The field as its slot shows it: its reference in the document, none for no field.
std::string FieldReference(DocumentData* document, DWORD field) {
  char reference[kReferenceRoom] = "";
  if (field != 0) FormatFieldReference(document, field, reference, 0);
  return reference;
}

// The slots of the layout shown, laid out in the slot area, each showing the field the reader holds
// for it.
void LayoutSlots(LabelFieldsPage* page) {
  const RAddressLayoutReader& reader = *page->reader;
  // The reader lists items in its own order while the slots go by number, so SlotNumber translates
  // between the two below. The slot to press comes back from Layout and is pressed last, because
  // PressLabelSlot reads the field that the loop puts into it.
  const int pressed = page->slots.Layout(page->window, IDC_LABEL_FIELDS_SLOTS, reader);
  for (int item = 0; item < reader.ItemCount(); ++item) {
    const DWORD field = reader.GetItemField(item);
    page->slots.SetField(reader.SlotNumber(item), field, FieldReference(page->document, field).c_str());
  }
  PressLabelSlot(page, pressed);
}

// The list index doubles as the reader's entry number, so the list must keep the order in which
// FillLayouts added the entries. An index of -1, no selection, is ignored, and so is the layout
// already shown; the starting value -2 matches no index, so the first layout does get laid out.
void ShowLayout(LabelFieldsPage* page, int index) {
  if (index < 0 || index == page->shownLayout) return;
  // Skip counts on from where the reader stands, so it is rewound first.
  page->reader->Rewind();
  page->reader->Skip(index);
  page->shownLayout = index;
  LayoutSlots(page);
}

// The slots' fields into the reader, which hands them on to the view.
void KeepSlotFields(LabelFieldsPage* page) {
  // Empty slots are written too, as field 0; that is how a removal reaches the reader.
  RAddressLayoutReader& reader = *page->reader;
  for (int item = 0; item < reader.ItemCount(); ++item)
    reader.SetItemField(item, page->slots.Field(reader.SlotNumber(item)));
}

// Walks the reader from its first entry until it runs out or meets an entry without a name. The
// item data holds the layout's picture resource, which DrawLayoutItem loads when the item is
// painted.
void FillLayouts(LabelFieldsPage* page) {
  HWND list = GetDlgItem(page->window, IDC_LABEL_FIELDS_LAYOUTS);
  page->reader->Rewind();
  RString name;
  while (page->reader->HasEntry()) {
    LPCSTR text = page->reader->GetEntryName(name).m_text;
    if (!text || !text[0]) break;
    const auto at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at >= 0) SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), page->reader->LayoutPicture());
    page->reader->Skip(1);
  }
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the first layout is shown by a direct call, which also
  // brings the reader back from the end of its entries.
  SendMessage(list, LB_SETCURSEL, 0, 0);
  ShowLayout(page, 0);
}

void FillFields(LabelFieldsPage* page) {
  // The table number is in the high word of the item data: 0x00030000 stands for table 3.
  const LONG table = GetSelectedItemData(GetDlgItem(page->window, IDC_LABEL_FIELDS_TABLE));
  FillFieldList(page->document, static_cast<WORD>(HIWORD(table)), page->window, IDC_LABEL_FIELDS_LIST,
                kLabelFieldFilter);
  // Add stays off until a selection in the refilled list is reported and UpdateAdd runs.
  EnableWindow(GetDlgItem(page->window, IDC_LABEL_FIELDS_ADD), FALSE);
}

// Counts the selected fields; an error answer is negative and turns Add off just as zero does.
void UpdateAdd(const LabelFieldsPage* page) {
  const auto selected = SendDlgItemMessage(page->window, IDC_LABEL_FIELDS_LIST, LB_GETSELCOUNT, 0, 0);
  EnableWindow(GetDlgItem(page->window, IDC_LABEL_FIELDS_ADD), selected > 0 ? TRUE : FALSE);
}

void OnFieldsCommand(LabelFieldsPage* page, int id, int code) {
  if (id == IDC_LABEL_FIELDS_TABLE && code == CBN_SELCHANGE) FillFields(page);
  if (id == IDC_LABEL_FIELDS_LIST && code == LBN_SELCHANGE) UpdateAdd(page);
  if (id == IDC_LABEL_FIELDS_LAYOUTS && code == LBN_SELCHANGE)
    ShowLayout(page, static_cast<int>(SendDlgItemMessage(page->window, id, LB_GETCURSEL, 0, 0)));
  if (id == IDC_LABEL_FIELDS_TYPE && code == CBN_SELCHANGE) ApplyLabelTypeSelection(page);
  if (id == IDC_LABEL_FIELDS_ADD && code == BN_CLICKED) AddLabelFields(page);
  if (id == IDC_LABEL_FIELDS_REMOVE && code == BN_CLICKED) RemoveLabelField(page);
  // Slot buttons are recognised by their control id; other controls give a negative number and end
  // here.
  if (const int number = SlotNumberOfControl(id); number >= 0) {
    if (code == kButtonTextLatched) PressLabelSlot(page, number);
    if (code == kButtonTextReleased && page->marker) ShowWindow(page->marker, SW_HIDE);
    // A double click adds the fields chosen, else takes the slot's field out.
    if (code == kButtonTextDoubleClicked) {
      // The enabled state of the two buttons carries the decision, so UpdateAdd and PressLabelSlot
      // settle beforehand what a double click does. When both are enabled, adding wins.
      if (IsWindowEnabled(GetDlgItem(page->window, IDC_LABEL_FIELDS_ADD)))
        AddLabelFields(page);
      else if (IsWindowEnabled(GetDlgItem(page->window, IDC_LABEL_FIELDS_REMOVE)))
        RemoveLabelField(page);
    }
  }
}

// A layout's picture is drawn over the list's ground where it has this colour.
constexpr COLORREF kPictureGround = RGB(0x00, 0xBF, 0xBF);
constexpr int kPictureMargin = 2;
constexpr int kLayoutPictureHeight = 24;

// An address layout of the list: its picture, then its name.
void DrawLayoutItem(const DRAWITEMSTRUCT* item) {
  // Windows sends item -1 for an empty list that has the focus; there is no text or picture to
  // fetch for it.
  if (item->itemID == static_cast<UINT>(-1)) return;
  HDC dc = item->hDC;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const RECT& rc = item->rcItem;
  HBRUSH ground = CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  FillRect(dc, &rc, ground);
  DeleteObject(ground);
  int textLeft = rc.left + kPictureMargin;
  // The bitmap is loaded anew for each painting and deleted below. If it can't be loaded, the name
  // simply starts at the left margin.
  if (HBITMAP picture = LoadBitmap(ResourceInstance(), MAKEINTRESOURCE(item->itemData))) {
    BITMAP size{};
    GetObject(picture, sizeof size, &size);
    // Centred in the height of the item: a picture 24 high in an item from 0 to 28 starts at (0 +
    // 28 - 24) / 2 = 2.
    DrawTransparentBitmap(dc, picture, rc.left + kPictureMargin, (rc.top + rc.bottom - size.bmHeight) / 2,
                          kPictureGround);
    // With the item's left at 0 and a picture 30 wide, the picture covers 2 to 32 and the name
    // starts at 2 + 30 + 4 = 36.
    textLeft += size.bmWidth + 2 * kPictureMargin;
    DeleteObject(picture);
  }
  char name[kFieldNameRoom] = "";
  SendMessage(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(name));
  const COLORREF oldText = SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  RECT text = rc;
  text.left = textLeft;
  DrawText(dc, name, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The DC belongs to the list, so it goes back with the mode and text colour it came with.
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldText);
  if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &rc);
}

INT_PTR CALLBACK LabelFieldsPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* page = reinterpret_cast<LabelFieldsPage*>(lParam);
      // Set here because InitLabelFieldsPage looks up its controls through page->window, before
      // CreateDialogParam has returned the handle to InitAssistant.
      page->window = window;
      SetPointerProps(window, kFieldsLow, kFieldsHigh, page);
      InitLabelFieldsPage(page);
      return TRUE;
    }
    case WM_COMMAND:
      if (LabelFieldsPage* page = FieldsOf(window)) OnFieldsCommand(page, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    // For a list of fixed-height items this arrives before WM_INITDIALOG, when no page is stored
    // yet, so the height comes from constants alone: 24 + 2 * 2 = 28.
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (measure->CtlID != IDC_LABEL_FIELDS_LAYOUTS) return FALSE;
      measure->itemHeight = kLayoutPictureHeight + 2 * kPictureMargin;
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID != IDC_LABEL_FIELDS_LAYOUTS) return FALSE;
      DrawLayoutItem(item);
      return TRUE;
    }
    case WM_DESTROY:
      // Only the properties go; the page itself is a member of the LabelAssistant and lives on.
      RemovePointerProps(window, kFieldsLow, kFieldsHigh);
      return FALSE;
    default:
      return FALSE;
  }
}

LabelAssistant* AssistantOf(HWND dialog) {
  return static_cast<LabelAssistant*>(GetPointerProps(dialog, kAssistantLow, kAssistantHigh));
}

void PlacePage(HWND dialog, HWND page) {
  const RECT place = ControlRectInClient(dialog, IDC_LABEL_ASSISTANT_PAGE_PLACE);
  // Only the position is taken from the placeholder; the page keeps its own size, and the zeros
  // are ignored because of SWP_NOSIZE.
  SetWindowPos(page, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// OK is available only while the name holds something other than blanks and tabs. The buffer takes
// the 80 characters allowed and the terminator.
void UpdateOk(HWND dialog) {
  char name[kNameLimit + 1] = "";
  GetDlgItemText(dialog, IDC_ASSISTANT_NAME, name, sizeof name);
  EnableWindow(GetDlgItem(dialog, IDOK), Trimmed(name).empty() ? FALSE : TRUE);
}

// The tab chosen: its page shown, the other's open drop-down list closed first.
void ShowTab(LabelAssistant* a) {
  HWND tabs = GetDlgItem(a->window, IDC_LABEL_ASSISTANT_TABS);
  const auto at = SendMessage(tabs, LB_GETCURSEL, 0, 0);
  // The tab is known by the string id in its item data, not by its position. With no tab selected
  // the first one is asked, and an id other than the options one counts as the fields page.
  const auto id =
      static_cast<UINT>(SendMessage(tabs, LB_GETITEMDATA, static_cast<WPARAM>(std::max<LRESULT>(at, 0)), 0));
  const bool basics = id != IDS_LABEL_TAB_OPTIONS;
  SendDlgItemMessage(basics ? a->options.window : a->fields.window,
                     basics ? IDC_LABEL_LAYOUT_CUSTOM : IDC_LABEL_FIELDS_TYPE, CB_SHOWDROPDOWN, FALSE, 0);
  // Both pages lie at the same place, so one is hidden before the other is shown.
  ShowWindow(basics ? a->options.window : a->fields.window, SW_HIDE);
  ShowWindow(basics ? a->fields.window : a->options.window, SW_SHOW);
}

// Stores the string id with the tab, since ShowTab tells the pages apart by it.
void AddTab(HWND tabs, UINT id) {
  char text[kFieldNameRoom] = "";
  LoadString(ResourceInstance(), id, text, sizeof text);
  const auto at = SendMessage(tabs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  if (at >= 0) SendMessage(tabs, LB_SETITEMDATA, static_cast<WPARAM>(at), id);
}

BOOL InitAssistant(HWND dialog, LabelAssistant* a) {
  a->window = dialog;
  SetPointerProps(dialog, kAssistantLow, kAssistantHigh, a);
  CenterWindowOnOwner(dialog, GetWindow(dialog, GW_OWNER), FALSE);
  // The kind and document are set before the page is created, because its WM_INITDIALOG fills the
  // table list from the document at once.
  a->options.viewKind = kViewMailingLabels;
  a->options.document = a->document;
  a->fields.document = a->document;
  // A pointer into the same LabelAssistant, which therefore must not be copied or moved while the
  // dialog is open.
  a->fields.options = &a->options;
  // The options page has to come before the fields page: InitLabelFieldsPage ends by showing the
  // first label type there, and ApplyLabelTypeSelection does nothing while that window is missing.
  if (!CreateLabelLayoutPage(dialog, &a->options)) return FALSE;
  ShowWindow(a->options.window, SW_HIDE);
  a->fields.window = CreateDialogParam(ResourceInstance(), MAKEINTRESOURCE(IDD_LABEL_FIELDS_PAGE), dialog,
                                       &LabelFieldsPageProc, reinterpret_cast<LPARAM>(&a->fields));
  if (!a->fields.window) return FALSE;
  ShowWindow(a->fields.window, SW_HIDE);
  PlacePage(dialog, a->options.window);
  PlacePage(dialog, a->fields.window);
  SendDlgItemMessage(dialog, IDC_ASSISTANT_NAME, EM_LIMITTEXT, kNameLimit, 0);
  SetDlgItemText(dialog, IDC_ASSISTANT_NAME, MakeUniqueViewName(a->document, ViewItemKind::kLabels).c_str());
  UpdateOk(dialog);
  HWND tabs = GetDlgItem(dialog, IDC_LABEL_ASSISTANT_TABS);
  AddTab(tabs, IDS_LABEL_TAB_BASICS);
  AddTab(tabs, IDS_LABEL_TAB_OPTIONS);
  // Selecting by message sends no notification, so ShowTab is called directly to bring up the
  // first page.
  SendMessage(tabs, LB_SETCURSEL, 0, 0);
  ShowTab(a);
  return TRUE;
}

}  // namespace

void InitLabelFieldsPage(LabelFieldsPage* page) {
  page->marker = CreateSlotMarker(page->window);
  HWND tables = GetDlgItem(page->window, IDC_LABEL_FIELDS_TABLE);
  FillTableList(page->document, tables, 0);
  SendMessage(tables, CB_SETCURSEL, 0, 0);
  FillFields(page);
  // A reader that can't be made doesn't stop the page: the lists still fill, the slot functions
  // return early on the null reader, and OK is refused because no field is placed.
  try {
    page->reader = std::make_unique<RAddressLayoutReader>();
  } catch (CException* e) {
    e->Delete();
    page->reader.reset();
  }
  if (page->reader && page->reader->HasEntry()) FillLayouts(page);
  HWND types = GetDlgItem(page->window, IDC_LABEL_FIELDS_TYPE);
  FillCustomLabelList(types);
  const WORD builtIn = CountBuiltInLabelSheets();
  // The missing sheets are reported, but the custom ones already in the list can still be chosen.
  if (!builtIn) ShowMessage(IDS_INTERNAL_ERROR, kMessageOk | kMessageIconHand);
  for (WORD i = 0; i < builtIn; ++i) {
    StoredLabelSheet sheet{};
    char name[kLabelSheetNameSize + 1] = "";
    // The first sheet that can't be read ends the list; those added before it stay.
    if (!ReadBuiltInLabelSheet(i, &sheet, name, sizeof name)) break;
    const auto at = SendMessage(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // The index alone leaves the high word 0, and this is how ApplyLabelTypeSelection tells a
    // built-in sheet from a custom one, whose high word holds kCustomLabelItemTag.
    if (at >= 0) SendMessage(types, CB_SETITEMDATA, static_cast<WPARAM>(at), i);
  }
  SendMessage(types, CB_SETCURSEL, 0, 0);
  ApplyLabelTypeSelection(page);
}

void ApplyLabelTypeSelection(LabelFieldsPage* page) {
  // Without an options window there is nowhere to show the sheet.
  if (!page->options || !page->options->window) return;
  const LONG data = GetSelectedItemData(GetDlgItem(page->window, IDC_LABEL_FIELDS_TYPE));
  if (data < 0) return;
  StoredLabelSheet sheet{};
  // The low word is the sheet's number in either store: item data 0x00000005 reads built-in sheet
  // 5.
  const BOOL read = HIWORD(data) == kCustomLabelItemTag
                        ? ReadCustomLabel(LOWORD(data), &sheet)
                        : ReadBuiltInLabelSheet(LOWORD(data), &sheet, nullptr, 0);
  // The program's "Other" has no lengths: what the page shows stays.
  if (read && sheet.unit != 0) ShowLabelSheet(page->options, sheet);
}

// Serves both a click, where the button may be down already, and calls from code, where it isn't;
// hence the test before Press. A number not in use in the current layout is ignored. Calling it
// again for the same slot refreshes the field text, Remove and the marker.
void PressLabelSlot(LabelFieldsPage* page, int number) {
  if (!page->reader || !page->slots.InUse(number)) return;
  if (page->slots.Pressed() != number) page->slots.Press(number);
  const DWORD field = page->slots.Field(number);
  SetDlgItemText(page->window, IDC_LABEL_FIELDS_SLOT_FIELD, FieldReference(page->document, field).c_str());
  EnableWindow(GetDlgItem(page->window, IDC_LABEL_FIELDS_REMOVE), field ? TRUE : FALSE);
  page->slots.PlaceMarker(page->marker, number);
}

void AddLabelFields(LabelFieldsPage* page) {
  if (!page->reader) return;
  const int pressed = page->slots.AddSelectedFields(GetDlgItem(page->window, IDC_LABEL_FIELDS_LIST),
                                                    *page->reader, page->document);
  // A negative answer means there is no slot to press next, so the reader and the buttons are left
  // as they are.
  if (pressed < 0) return;
  // The reader must be brought up to date here, since OK counts the placed fields in the reader
  // and not in the slots.
  KeepSlotFields(page);
  PressLabelSlot(page, pressed);
  UpdateAdd(page);
}

void RemoveLabelField(LabelFieldsPage* page) {
  if (!page->reader) return;
  const int pressed = page->slots.Pressed();
  if (pressed < 0) return;
  page->slots.SetField(pressed, 0, "");
  KeepSlotFields(page);
  // The slot stays pressed; pressing it again clears the field text beside it and turns Remove
  // off, as its field is now 0.
  PressLabelSlot(page, pressed);
}

// Collects the input and checks it in turn: readable lengths, a free name, at least one field, a
// layout that fits. The first failure returns FALSE and leaves the dialog open. What was stored
// until then does no harm, because the next OK reads the controls again.
BOOL LabelAssistantOk(LabelAssistant* a) {
  if (!ExchangeLabelPageData(&a->options, TRUE)) return FALSE;
  // The table comes from the options page's own list, not from the one that chooses fields on the
  // other page.
  const LONG table = GetSelectedItemData(GetDlgItem(a->options.window, IDC_LABEL_LAYOUT_TABLE));
  a->options.record.mainTable = table > 0 ? HIWORD(table) : WORD{0};
  char typed[kNameLimit + 1] = "";
  GetDlgItemText(a->window, IDC_ASSISTANT_NAME, typed, sizeof typed);
  const std::string name = Trimmed(typed);
  HWND edit = GetDlgItem(a->window, IDC_ASSISTANT_NAME);
  if (DocumentViewNameTaken(a->document, name.c_str())) {
    BeepOrMessageBox(a->window, IDS_ERR_VIEW_EXISTS, kMessageOk | kMessageIconExclamation, name.c_str());
    // The whole name is selected so that typing replaces it.
    SendMessage(edit, EM_SETSEL, 0, -1);
    SetFocus(edit);
    return FALSE;
  }
  if (!a->fields.reader || a->fields.reader->CountPlacedItems() == 0) {
    BeepOrMessageBox(a->window, IDS_PANEL_ADD_FIELDS, kMessageOk | kMessageIconExclamation);
    return FALSE;
  }
  // Cuts the name to the room of a->name, terminator included.
  lstrcpyn(a->name, name.c_str(), sizeof a->name);
  if (!ValidateLabelPage(&a->options, FALSE)) return FALSE;
  // Comes last because the stored count derives from the checked number of columns: 3 labels
  // across are stored as 2.
  KeepCheckedAcrossCount(&a->options.record);
  return TRUE;
}

// Turns the dialog's record into the form ApplyLabelLayout takes. The reader is only borrowed, so
// the result may be used no longer than the assistant exists.
LabelViewSpec LabelAssistantSpec(const LabelAssistant& a) {
  const LabelPageRecord& r = a.options.record;
  // The order bit moves from the arrangement byte into the view kind; other arrangement bits are
  // masked off.
  const WORD kind = static_cast<WORD>(kViewMailingLabels | (r.arrangement & kLabelsLeftToRight));
  // Filled by position, so this order has to follow the fields of LabelDefinition.
  const LabelDefinition sheet{r.flags,  r.storedColumns, r.rows,      r.feed,     r.unit,   r.width,
                              r.height, r.leftMargin,    r.topMargin, r.horizGap, r.vertGap};
  const RAddressLayoutReader* reader = a.fields.reader.get();
  return LabelViewSpec{kind,  r.mainTable,
                       0,     r.storedColumns,
                       sheet, static_cast<WORD>(reader ? reader->CountPlacedItems() : 0),
                       reader};
}

INT_PTR CALLBACK LabelAssistantProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  LabelAssistant* a = AssistantOf(dialog);
  switch (message) {
    case WM_INITDIALOG:
      // The assistant comes from lParam here, because a was looked up before the property was set
      // and is null. The result -1 makes RunMailingLabelAssistant report the failure.
      if (!InitAssistant(dialog, reinterpret_cast<LabelAssistant*>(lParam))) EndDialog(dialog, -1);
      return TRUE;
    case WM_COMMAND:
      // Controls can send notifications while the dialog is still being created, before the
      // pointer is stored.
      if (!a) return FALSE;
      if (LOWORD(wParam) == IDC_ASSISTANT_NAME && HIWORD(wParam) == EN_CHANGE) UpdateOk(dialog);
      if (LOWORD(wParam) == IDC_LABEL_ASSISTANT_TABS && HIWORD(wParam) == LBN_SELCHANGE) ShowTab(a);
      if (LOWORD(wParam) == IDOK && LabelAssistantOk(a)) EndDialog(dialog, IDOK);
      if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
      return TRUE;
    case WM_DESTROY:
      RemovePointerProps(dialog, kAssistantLow, kAssistantHigh);
      return FALSE;
    default:
      return FALSE;
  }
}

HANDLE RunMailingLabelAssistant(HWND window) {
  HANDLE stateHandle = GetViewStateHandle(window);
  // The state is locked just long enough to copy its document pointer, and is not held while the
  // dialog runs.
  ViewState* state = LockViewState(stateHandle);
  LabelAssistant assistant;
  assistant.document = state ? state->document : nullptr;
  UnlockViewState(stateHandle);
  if (!assistant.document) return nullptr;
  const INT_PTR chosen =
      RunModalDialog(ResourceInstance(), MAKEINTRESOURCE(IDD_MAILING_LABEL_ASSISTANT), ActiveOwnerWindow(),
                     &LabelAssistantProc, reinterpret_cast<LPARAM>(&assistant));
  if (chosen < 0) ShowMessage(IDS_MEMORY_FAILED, kMessageOk | kMessageIconHand);
  if (chosen != IDOK) return nullptr;
  // Runs before anything is created: if pending changes can't be committed, the assistant's input
  // is dropped and no view is made.
  if (!CommitViewChanges(2, 0, 0)) return nullptr;
  // Points into the local assistant, which lasts until this function returns and so outlives
  // ApplyLabelLayout.
  const LabelViewSpec spec = LabelAssistantSpec(assistant);
  HANDLE view = CreateViewRecord(assistant.document, kViewMailingLabels, nullptr);
  if (!view) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return nullptr;
  }
  if (ViewRecord* v = LockViewRecord(view)) {
    lstrcpyn(v->name, assistant.name, sizeof v->name);
    UnlockViewRecord(view);
  }
  // ApplyLabelLayout is given neither a window nor a view, so the new view is put into the window
  // and made current before it runs.
  SetViewWindowView(window, view);
  SetCurrentView(window);
  RebuildPanelTable(view);
  ApplyLabelLayout(spec);
  // Rebuilt a second time so that the panel table is made from the view as the layout leaves it.
  RebuildPanelTable(view);
  ActivateViewWindow(window, 0, 1);
  InvalidateRect(window, nullptr, TRUE);
  return view;
}
