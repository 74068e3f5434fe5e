/*
 * Runs the dialog's own option panels, child windows whose procedures answer load, validate,
 * commit and discard messages, and paints the items of the tab box. Loading hangs the caller's
 * block on the window as a property and fills the controls from it. Commit in the Pixelane and
 * variable panels finds the block through that property, compares it with the controls and stores
 * a difference. A stored difference goes to the parent dialog as a synchronous WM_COMMAND, while
 * an unchanged or refused commit is noted in the shared edit state. So a load must come before a
 * commit, and the block must stay alive until then.
 */
#include "resource/fielddefinition/flddefpanels.h"

#include <cstring>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/fieldtextentry.h"
#include "datamgr/fields/fieldlists.h"
#include "gdi.h"
#include "kernel.h"
#include "resource/fielddefinition/flddefpanels_ids.h"
#include "resource/fielddefinition/objectinsertion.h"
#include "resource/framework/drawhelpers.h"
#include "resource/framework/lists_ids.h"
#include "utils/errreport.h"
#include "utils/message.h"
#include "utils/submem.h"

namespace {

constexpr char kBlockProperty[] = "FldDefPanelBlock";
constexpr int kVariableTextLimit = 255;
constexpr WORD kVariableConvertLength = 254;
constexpr SHORT kValueDoesNotConvert = -902;
constexpr WORD kVariableChangeBit = 8;
constexpr WORD kPixelaneChangeBit = 16;
// These codes run parallel to kVariableTypeNames, so both lists must change together: 5 sits at
// index 4 beside the Boolean name.
constexpr WORD kVariableTypes[] = {0, 1, 2, 3, 5};
constexpr int kVariableTypeNames[] = {kTypeNameNumeric, kTypeNameText, kTypeNameDate, kTypeNameTime,
                                      kTypeNameBoolean};
// The tab box's item number indexes this list and kTabBitmaps alike, so both need the same order
// and length.
constexpr UINT kTabLabels[] = {IDS_FLDDEF_TAB_DEFAULT_VALUE, IDS_FLDDEF_TAB_VALIDATION,
                               IDS_FLDDEF_TAB_FIELD_FORMAT, IDS_FLDDEF_TAB_VALUE_LIST};
constexpr LPCSTR kTabBitmaps[] = {IDB_FLDDEF_DEFAULTS, IDB_FLDDEF_RULES, IDB_FLDDEF_FLDFMT,
                                  IDB_FLDDEF_DEFORMAT};

// A bitmap of the program by name (the .bmp file's header skipped).
HBITMAP LoadTabBitmap(LPCSTR name) {
  HINSTANCE module = GetModuleHandle(nullptr);
  HRSRC found = FindResource(module, name, RT_BITMAP);
  const auto* bytes = found ? static_cast<const BYTE*>(LockResource(LoadResource(module, found))) : nullptr;
  if (!bytes) return nullptr;
  const DWORD size = SizeofResource(module, found);
  constexpr DWORD kFileHeader = 14;
  // Data that is too short or does not start with BM gives null, and callers carry on without a
  // picture. A bitmap that is returned belongs to the caller, which deletes it.
  if (size < kFileHeader || bytes[0] != 'B' || bytes[1] != 'M') return nullptr;
  return CreateBitmapFromPackedDIB(bytes + kFileHeader, size - kFileHeader);
}

// A panel's answer: through the message result when sent, and as the return value when called.
BOOL Answer(HWND panel, LRESULT value) {
  // A dialog procedure's return value tells the dialog manager whether the message was handled;
  // the sender gets the value stored here.
  SetWindowLongPtr(panel, DWLP_MSGRESULT, value);
  return value != 0 ? TRUE : FALSE;
}

template <class Block>
Block* BlockOf(HWND panel) {
  // The property is untyped, so Block must be the type that the panel's own procedure stored. Null
  // comes back after a load that passed null.
  return static_cast<Block*>(GetProp(panel, kBlockProperty));
}

// The panel's own protocol answers shared by every panel: discard hides, the property goes with it.
bool HandleCommon(HWND panel, UINT message) {
  switch (message) {
    case kPanelDiscard:
      ShowWindow(panel, SW_HIDE);
      return true;
    case WM_DESTROY:
      // The block itself is not freed here; it stays with whoever passed it in.
      RemoveProp(panel, kBlockProperty);
      return true;
    default:
      return false;
  }
}

// --- Pixelane -------------------------------------------------------------------------------------

void EnableObjectTypes(HWND panel) {
  const bool allowed = IsDlgButtonChecked(panel, IDC_PIXELANE_ALLOW_OLE) == BST_CHECKED;
  HWND list = GetDlgItem(panel, IDC_PIXELANE_OBJECT_TYPES);
  // The focus moves away before the list is disabled, since a disabled window that kept it would
  // leave the keyboard without effect.
  if (!allowed && GetFocus() == list) SetFocus(GetDlgItem(panel, IDC_PIXELANE_ALLOW_OLE));
  EnableWindow(list, allowed);
}

// The class identifier of an entry: the text after its tab.
LPCSTR ClassIdOf(LPCSTR entry) {
  const char* tab = std::strchr(entry, '\t');
  // "Chart\tChartClass" gives "ChartClass"; an entry without a tab is taken whole. The result
  // points into entry and lasts no longer than that buffer.
  return tab ? tab + 1 : entry;
}

void LoadPixelane(HWND panel, PixelanePanelBlock* block) {
  SetProp(panel, kBlockProperty, block);
  if (!block) return;
  CheckDlgButton(panel, IDC_PIXELANE_ALLOW_OLE, block->allowOle ? BST_CHECKED : BST_UNCHECKED);
  EnableObjectTypes(panel);
  if (!IsObjectInsertionAvailable()) {
    // This state makes CommitPixelane return at once, so neither the check box nor the list is
    // stored while object insertion is unavailable.
    block->state = kPixelaneNoObjectClasses;
    return;
  }
  HWND list = GetDlgItem(panel, IDC_PIXELANE_OBJECT_TYPES);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  char none[64] = {};
  LoadStringChecked(IDS_NONE, none, sizeof none);
  // Added ahead of the classes because position 0 stands for no class: SelectedObjectType gives an
  // empty text for it and the search below starts at 1.
  SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none));
  ListInsertableObjectClasses(list);
  SendMessage(list, LB_SETCURSEL, 0, 0);
  if (!block->objectType || !block->objectType[0]) return;
  const auto count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int at = 1; at < count; ++at) {
    char entry[256] = {};
    // The length leaves out the terminator: 255 characters just fill the 256 bytes, and a longer
    // entry is passed over because LB_GETTEXT would overrun the buffer.
    if (SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0) >= static_cast<LRESULT>(sizeof entry))
      continue;
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(entry));
    if (lstrcmpi(ClassIdOf(entry), block->objectType) == 0) {
      SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
      return;
    }
  }
}

// The selected class's identifier: the text after the tab of its entry.
void SelectedObjectType(HWND list, LPSTR out, int size) {
  out[0] = 0;
  const auto at = SendMessage(list, LB_GETCURSEL, 0, 0);
  if (at <= 0) return;
  char entry[256] = {};
  if (SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0) >= static_cast<LRESULT>(sizeof entry))
    return;
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(entry));
  lstrcpyn(out, ClassIdOf(entry), size);
}

// Returns true when a change was stored and reported. With the box unchecked, chosen stays empty,
// so switching it off also drops the class: 1 with "ChartClass" becomes 0 with a null objectType.
bool CommitPixelane(HWND panel) {
  auto* block = BlockOf<PixelanePanelBlock>(panel);
  if (!block || block->state == kPixelaneNoObjectClasses) return false;
  const WORD allow = IsDlgButtonChecked(panel, IDC_PIXELANE_ALLOW_OLE) == BST_CHECKED ? 1 : 0;
  char chosen[256] = {};
  if (allow) SelectedObjectType(GetDlgItem(panel, IDC_PIXELANE_OBJECT_TYPES), chosen, sizeof chosen);
  const char* old = block->objectType ? block->objectType : "";
  // Letter case counts here although LoadPixelane ignores it, so a stored "chartclass" shown as
  // "ChartClass" is taken as a change.
  if (allow == block->allowOle && std::strcmp(old, chosen) == 0) return false;
  FreeSubmemChecked(block->objectType);
  block->objectType = nullptr;
  if (chosen[0]) {
    const auto length = static_cast<WORD>(lstrlen(chosen) + 1);
    block->objectType = static_cast<char*>(AllocSubmem(GMEM_ZEROINIT, length, block->pool));
    if (block->objectType) std::memcpy(block->objectType, chosen, length);
  }
  block->allowOle = allow;
  block->state = kPixelaneChanged;
  ReportPanelChange(panel, kPixelaneChangeBit);
  return true;
}

// --- Variable --------------------------------------------------------------------------------------

WORD ChosenVariableType(HWND panel) {
  const auto at = SendDlgItemMessage(panel, IDC_VARIABLE_TYPE, CB_GETCURSEL, 0, 0);
  // No selection counts as type 0, the numeric entry of kVariableTypes.
  if (at < 0) return 0;
  return static_cast<WORD>(
      SendDlgItemMessage(panel, IDC_VARIABLE_TYPE, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}

void LoadVariable(HWND panel, VariablePanelBlock* block) {
  SetProp(panel, kBlockProperty, block);
  HWND list = GetDlgItem(panel, IDC_VARIABLE_TYPE);
  SendMessage(list, CB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < std::size(kVariableTypes); ++i) {
    char name[64] = {};
    LoadStringChecked(static_cast<UINT>(kVariableTypeNames[i]), name, sizeof name);
    const auto at = SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // The code is tied to the position the combo box returned, which differs from i if the box
    // sorts its names.
    if (at >= 0) SendMessage(list, CB_SETITEMDATA, static_cast<WPARAM>(at), kVariableTypes[i]);
  }
  SendDlgItemMessage(panel, IDC_VARIABLE_VALUE, EM_LIMITTEXT, kVariableTextLimit, 0);
  // A missing block, slot or record loads as type 0 with an empty text. A record is a 16-bit type
  // followed directly by the text and its terminator.
  const BYTE* options = block && block->variableOptions ? *block->variableOptions : nullptr;
  WORD type = 0;
  LPCSTR text = "";
  if (options) {
    std::memcpy(&type, options, sizeof type);
    text = reinterpret_cast<LPCSTR>(options + sizeof type);
  }
  const auto count = static_cast<int>(SendMessage(list, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    if (static_cast<WORD>(SendMessage(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == type)
      SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  SetDlgItemText(panel, IDC_VARIABLE_VALUE, text);
}

// The text converts to the chosen type; -902 with the conversion's message otherwise.
BOOL ValidateVariable(HWND panel) {
  char text[kVariableTextLimit + 1] = {};
  GetDlgItemText(panel, IDC_VARIABLE_VALUE, text, sizeof text);
  FieldDescriptor field{};
  field.type = ChosenVariableType(panel);
  field.length = kVariableConvertLength;
  field.decimals = 0xFFFF;
  field.valueSize = FieldValueSize(field.type, field.length);
  BYTE slot[kVariableConvertLength + 2] = {};
  // The converted value is thrown away; the call is made for its fault code, which also serves as
  // the message id below.
  const WORD fault = SetFieldFromText(slot, text, &field, nullptr);
  if (fault == 0) return TRUE;
  ErrorInfo info{};
  info.code = kValueDoesNotConvert;
  info.messageId = fault;
  info.name = text;
  ReportError(&info);
  return FALSE;
}

// What a panel's OK came to.
constexpr int kRefused = -1;
constexpr int kUnchanged = 0;
constexpr int kChanged = 1;

// A refused OK keeps the user on the row; one that changed nothing lets the row go on. A change is
// answered by the dialog's FieldOptionsCommitted, which applies the row.
void NoteCommit(int outcome) {
  if (outcome != kChanged) NotePanelCommit(outcome == kUnchanged);
}

// The Variable Options panel's OK: the text must convert to the chosen type; a new record replaces
// the slot's when the type or text differ.
int StoreVariable(HWND panel, const VariablePanelBlock* block) {
  if (!block || !block->variableOptions || !block->document || !*block->document) return kRefused;
  if (!ValidateVariable(panel)) return kRefused;
  char text[kVariableTextLimit + 1] = {};
  GetDlgItemText(panel, IDC_VARIABLE_VALUE, text, sizeof text);
  const WORD type = ChosenVariableType(panel);
  BYTE* old = *block->variableOptions;
  if (old) {
    WORD oldType = 0;
    std::memcpy(&oldType, old, sizeof oldType);
    if (oldType == type && std::strcmp(reinterpret_cast<LPCSTR>(old + sizeof oldType), text) == 0)
      return kUnchanged;
  }
  const auto length = static_cast<WORD>(lstrlen(text));
  // "12" takes 2 + 2 + 1 = 5 bytes. The zeroed memory supplies the terminator, since only the
  // characters are copied in.
  auto* options = static_cast<BYTE*>(
      AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(sizeof type + length + 1), (*block->document)->pool));
  if (!options) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return kRefused;
  }
  std::memcpy(options, &type, sizeof type);
  std::memcpy(options + sizeof type, text, length);
  // The old record goes only once its successor is filled, so a failed allocation leaves the slot
  // as it was. The report comes last because the dialog handles it before SendMessage returns and
  // must find the new record in the slot.
  FreeSubmemChecked(old);
  *block->variableOptions = options;
  ReportPanelChange(panel, kVariableChangeBit);
  return kChanged;
}

}  // namespace

void ReportPanelChange(HWND panel, WORD changeBit) {
  HWND dialog = GetParent(panel);
  if (dialog)
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kFieldOptionsCommitted, changeBit),
                reinterpret_cast<LPARAM>(panel));
}

void NotePanelCommit(bool accepted) {
  FieldDefinitionState* state = GetFieldDefinitionState();
  if (state && state->edit) state->edit->lastCommitSucceeded = accepted ? 1 : 0;
}

// Unlike a commit message, this neither hides the panel nor notes the outcome in the edit state.
BOOL VariableOptionsCommand(HWND panel, const VariablePanelBlock* block) {
  return StoreVariable(panel, block) != kRefused;
}

INT_PTR CALLBACK PixelaneOptionsPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  if (HandleCommon(panel, message)) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      LoadPixelane(panel, reinterpret_cast<PixelanePanelBlock*>(lParam));
      return TRUE;
    case kPanelLoad:
      LoadPixelane(panel, reinterpret_cast<PixelanePanelBlock*>(lParam));
      return Answer(panel, 1);
    case kPanelValidate:
      return Answer(panel, 1);
    case kPanelCommit:
      // False also covers a panel without object classes or without a block; it is noted as
      // accepted so the row can go on.
      if (!CommitPixelane(panel)) NoteCommit(kUnchanged);
      ShowWindow(panel, SW_HIDE);
      return Answer(panel, 1);
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_PIXELANE_ALLOW_OLE) {
        EnableObjectTypes(panel);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK VariableOptionsPanelProc(HWND panel, UINT message, WPARAM, LPARAM lParam) {
  if (HandleCommon(panel, message)) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      LoadVariable(panel, reinterpret_cast<VariablePanelBlock*>(lParam));
      return TRUE;
    case kPanelLoad:
      LoadVariable(panel, reinterpret_cast<VariablePanelBlock*>(lParam));
      return Answer(panel, 1);
    case kPanelValidate:
      return Answer(panel, ValidateVariable(panel));
    case kPanelCommit: {
      const int outcome = StoreVariable(panel, BlockOf<VariablePanelBlock>(panel));
      NoteCommit(outcome);
      if (outcome == kRefused) return Answer(panel, 0);  // the panel stays with its fault shown
      ShowWindow(panel, SW_HIDE);
      return Answer(panel, 1);
    }
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK NoOptionsPanelProc(HWND panel, UINT message, WPARAM, LPARAM lParam) {
  if (HandleCommon(panel, message)) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      SetProp(panel, kBlockProperty, reinterpret_cast<void*>(lParam));
      return TRUE;
    case kPanelLoad:
    case kPanelValidate:
      return Answer(panel, 1);
    case kPanelCommit:
      ShowWindow(panel, SW_HIDE);
      return Answer(panel, 1);
    default:
      return FALSE;
  }
}

void MeasureOptionTab(HWND tabBox, MEASUREITEMSTRUCT* item) {
  // One bitmap sets the height for the whole box: 32 pixels with a 16 pixel font give 50. A
  // missing bitmap counts as height 0, and a much taller one on another tab would be drawn over
  // the item's edge.
  HBITMAP bitmap = LoadTabBitmap(IDB_FLDDEF_RULES);
  BITMAP size{};
  if (bitmap) GetObject(bitmap, sizeof size, &size);
  DeleteObject(bitmap);
  HDC dc = GetDC(tabBox);
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  ReleaseDC(tabBox, dc);
  item->itemHeight = static_cast<UINT>(size.bmHeight + metrics.tmHeight + 2);
}

void DrawOptionTab(const DRAWITEMSTRUCT* item) {
  // An empty list box asks for item -1, which is huge as an unsigned number and stops here.
  if (item->itemID >= std::size(kTabBitmaps)) return;
  HDC dc = item->hDC;
  const RECT& r = item->rcItem;
  const bool highlighted = (item->itemState & (ODS_SELECTED | ODS_FOCUS)) != 0;
  const COLORREF background = GetSysColor(highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  HBRUSH brush = CreateSolidBrush(background);
  FillRect(dc, &r, brush);
  DeleteObject(brush);

  char label[64] = {};
  LoadStringChecked(kTabLabels[item->itemID], label, sizeof label);
  SIZE text{};
  GetTextExtentPoint(dc, label, lstrlen(label), &text);
  HBITMAP bitmap = LoadTabBitmap(kTabBitmaps[item->itemID]);
  if (bitmap) {
    BITMAP size{};
    GetObject(bitmap, sizeof size, &size);
    // The picture is centred in the room over the label: a 50 pixel item with a 16 pixel label
    // leaves 34, so a 32 pixel bitmap starts 1 pixel down.
    const int above = r.bottom - r.top - text.cy;
    const int x = r.left + (r.right - r.left - size.bmWidth) / 2;
    const int y = r.top + (above - size.bmHeight) / 2;
    DrawTransparentBitmap(dc, bitmap, x, y, RGB(255, 255, 255));
    DeleteObject(bitmap);
  }
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour =
      SetTextColor(dc, GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  TextOut(dc, r.left + (r.right - r.left - text.cx) / 2, r.bottom - text.cy, label, lstrlen(label));
  // The device context comes with the draw request, so its colour and mode are put back before
  // returning.
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
}
