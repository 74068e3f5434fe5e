// The value-list drop-down over a field being edited. The program's combo box (valuelist.h) shows
// either a value table (the object's own list or the field definition's values) or the values a
// field holds, read page by page. What the open list needs to end (its fonts, the value table it
// may own, the procedures it replaced) hangs on the combo box and goes with the window, however it
// is destroyed.
#include "winmgr/views/valuelistcombo.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/fieldtextentry.h"
#include "datamgr/records/fielddisplay.h"
#include "datamgr/records/fieldvaluelists.h"
#include "datamgr/records/indexreaders.h"
#include "expr/velqexpr.h"
#include "kernel.h"
#include "resource/framework/valuelist.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/fieldeditors.h"
#include "winmgr/views/fieldedits_ids.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewwindow.h"

namespace {

// The open list's own state, on the combo box.
constexpr char kOpenListProp[] = "VLEd";
constexpr int kMostListRows = 8;
constexpr WPARAM kCharTab = 9;
constexpr WPARAM kCharCtrlEnter = 10;
constexpr WPARAM kCharEnter = 13;
constexpr WPARAM kCharEscape = 27;
constexpr int kShortTextSize = 255;

struct OpenList {
  HGLOBAL readyList = nullptr;  // the value table shown, null when a field's values are read
  bool ownsReady = false;       // a copy of the definition's values, freed with the list
  HFONT font = nullptr;
  WNDPROC comboProc = nullptr;      // the combo box's own procedure
  WNDPROC plainEditBase = nullptr;  // the field editors' base before a type-or-choose box opened
  bool replacedEditBase = false;    // the edit part runs as a field editor
  DWORD storedField = kNoField;     // whose values are stored
  DWORD displayedField = kNoField;  // whose values stand for them, kNoField none
  bool chooseOnly = false;
  bool swallowChar = false;  // Enter or Esc closed the dropped list: its character is the list's
};

OpenList* OpenListOf(HWND combo) {
  return combo ? static_cast<OpenList*>(GetProp(combo, kOpenListProp)) : nullptr;
}

bool IsField(DWORD id) {
  return id != kNoField && id != 0;
}

bool Leaves(WPARAM c) {
  return c == kCharTab || c == kCharCtrlEnter || c == kCharEnter || c == kCharEscape;
}

std::string ComboText(HWND combo) {
  const auto length = static_cast<int>(SendMessage(combo, WM_GETTEXTLENGTH, 0, 0));
  std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
  SendMessage(combo, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The item the user chose in the list part: TRUE with its text.
bool ChosenText(HWND combo, std::string* text) {
  HWND part = GetValueListPart(combo);
  char chosen[kValueListTextSize] = {};
  if (!part || !SendMessage(part, kVlGetText, 0, reinterpret_cast<LPARAM>(chosen))) return false;
  *text = chosen;
  return true;
}

HGLOBAL TextBlock(const std::string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
  if (auto* p = block ? static_cast<char*>(GlobalLock(block)) : nullptr) {
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
  }
  return block;
}

// What the list held goes with the window: the value table it owns, its font, the field editors'
// base procedure.
void ReleaseOpenList(HWND combo) {
  auto* list = static_cast<OpenList*>(RemoveProp(combo, kOpenListProp));
  if (!list) return;
  if (list->ownsReady && list->readyList) GlobalFree(list->readyList);
  if (list->font) ReleaseCachedFont(list->font);
  if (list->replacedEditBase) FieldEditBaseProc = list->plainEditBase;
  delete list;
}

WORD ReadyListCount(HGLOBAL table) {
  const auto* p = table ? static_cast<const BYTE*>(GlobalLock(table)) : nullptr;
  if (!p) return 0;
  const auto count = static_cast<WORD>(p[0] | (p[1] << 8));
  GlobalUnlock(table);
  return count;
}

}  // namespace

LRESULT CALLBACK ValueListComboProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  OpenList* list = OpenListOf(window);
  const WNDPROC base = list ? list->comboProc : nullptr;
  switch (message) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
      // The parts keep the system's colours, not the view's.
      return 0;
    case WM_KEYDOWN:
      if (list && (wParam == VK_RETURN || wParam == VK_ESCAPE) &&
          SendMessage(window, CB_GETDROPPEDSTATE, 0, 0))
        list->swallowChar = true;
      break;
    case WM_CHAR: {
      if (wParam == kCharEnter && GetKeyState(VK_CONTROL) < 0) wParam = kCharCtrlEnter;
      if (list && list->swallowChar && (wParam == kCharEnter || wParam == kCharEscape)) {
        list->swallowChar = false;
        return 0;
      }
      // The view may end the edit and destroy the box before the send returns.
      if (Leaves(wParam))
        if (HWND target = FindFieldLeavingTarget(window)) return SendMessage(target, WM_CHAR, wParam, lParam);
      break;
    }
    case WM_NCDESTROY: {
      const LRESULT answer = base ? CallWindowProc(base, window, message, wParam, lParam)
                                  : DefWindowProc(window, message, wParam, lParam);
      ReleaseOpenList(window);
      return answer;
    }
    default:
      break;
  }
  return base ? CallWindowProc(base, window, message, wParam, lParam)
              : DefWindowProc(window, message, wParam, lParam);
}

HWND GetValueListPart(HWND combo) {
  return combo ? GetValueListWindow(combo) : nullptr;
}

void DestroyValueList(HWND combo) {
  if (!combo || !IsWindow(combo)) return;
  RemoveProp(combo, kValueListMark);
  DestroyWindow(combo);
}

BOOL IsValueListEditor(HWND window) {
  return window && IsWindow(window) && GetDlgCtrlID(window) == IDC_VALUE_LIST_COMBO ? TRUE : FALSE;
}

int LookUpListStoredValue(DWORD displayedField, DWORD storedField, LPCSTR text, std::string* out) {
  out->clear();
  DocumentData* d = GetCurrentDocumentData();
  const FieldDescriptor* shown = GetFieldDescriptor(d, displayedField);
  const TableDescriptor* table = GetTableDescriptor(d, FieldTable(storedField));
  if (!text || !shown || !table || !GetFieldDescriptor(d, storedField) ||
      FieldTable(displayedField) != FieldTable(storedField) || shown->type == EXPR_MEMO ||
      shown->type == kPictureFieldType)
    return 0;
  std::vector<BYTE> slot(shown->valueSize + 1u + 8u, 0);
  if (SetFieldFromText(slot.data(), text, shown, nullptr) != 0) return 0;
  BYTE* record = AllocRecord(0);
  BYTE* slice = record ? GetRecordSlice(record, d, FieldTable(storedField)) : nullptr;
  int found = 0;
  if (slice && FindRecordWithValue(displayedField, slot.data(), slice, table->sliceLength)) {
    char value[kShortTextSize + 1] = {};
    GetRecordFieldDisplayText(value, kShortTextSize, storedField, 0, record);
    *out = value;
    found = 1;
  }
  if (record) FreeRecord(record);
  return found;
}

LRESULT CreateValueListEditor(ViewObjectEntry* object, DWORD flags, FieldEditContext* context) {
  (void)flags;
  const ViewState* state = GetCurrentViewState();
  HWND pane = state && state->window ? GetViewPane(state->window) : nullptr;
  if (!pane || !context) return 0;
  DWORD ids[kValueListFieldCount] = {};
  HGLOBAL table = nullptr;
  const WORD source = GetFieldValueListSource(object, ids, &table);
  auto* list = new (std::nothrow) OpenList;
  if (!list) {
    if ((source & kValueListFromField) && table) GlobalFree(table);
    return 0;
  }
  list->readyList = table;
  list->ownsReady = (source & kValueListFromField) && table;
  list->storedField = ids[0];
  list->displayedField = IsField(ids[1]) && ids[1] != ids[0] ? ids[1] : kNoField;
  list->chooseOnly = (source & kFieldEntryStyleBits) == kFieldEntryDropDown;
  DrawAttributes attributes{};
  SendObjectMessage(object, kObjectAttributes, 0, reinterpret_cast<LPARAM>(&attributes));
  list->font = attributes.font.size ? GetCachedFont(attributes.font, FALSE) : nullptr;
  RECT box = FieldObjectPixels(object);
  const int fieldHeight = box.bottom - box.top;
  if (fieldHeight <= 0 || box.right <= box.left) {
    if (list->ownsReady) GlobalFree(table);
    if (list->font) ReleaseCachedFont(list->font);
    delete list;
    return 0;
  }
  const bool listField = IsField(ids[0]);
  const int rows = listField ? kMostListRows : std::clamp<int>(ReadyListCount(table), 1, kMostListRows);
  if (const FieldDescriptor* shown = GetFieldDescriptor(state->document, list->displayedField))
    box.right = std::max<LONG>(
        box.right, box.left + (shown->length + 1) * PaneFontMetrics(pane, list->font).tmAveCharWidth);
  box.bottom = box.top + fieldHeight * (rows + 1);

  ValueListBlock block{};
  block.source[kValueListListField] = context->fieldId;
  block.source[kValueListValueField] = IsField(list->displayedField) ? list->displayedField : ids[0];
  block.source[kValueListFilterField] = ids[2];
  block.source[kValueListFilterValue] = ids[3];
  block.readyList = listField ? nullptr : table;
  block.pageSize = static_cast<WORD>(rows);
  // A choose-only list opens on the item showing the field's value: for a displayed list the name of
  // the record holding it. A typed box shows the value itself, which is what it stores as typed.
  std::string value = EditedFieldText(context->fieldId, context->record);
  if (std::string shown;
      list->chooseOnly && IsField(list->displayedField) &&
      LookUpListStoredValue(list->storedField, list->displayedField, value.c_str(), &shown))
    value = shown;
  std::snprintf(block.text, sizeof block.text, "%s", value.c_str());
  HWND combo = CreateValueListCombo(list->chooseOnly ? CBS_DROPDOWNLIST : CBS_DROPDOWN, box, pane,
                                    IDC_VALUE_LIST_COMBO, ProgramInstance, &block, list->font);
  if (!combo || !SetProp(combo, kOpenListProp, list)) {
    if (combo) DestroyWindow(combo);
    if (list->ownsReady) GlobalFree(table);
    if (list->font) ReleaseCachedFont(list->font);
    delete list;
    return 0;
  }
  list->comboProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ValueListComboProc)));
  const ValueListBlock* made = GetValueListState(GetValueListPart(combo));
  if (!list->chooseOnly && made && made->edit) {
    // The typed part is a field editor while the box is open, its own procedure standing below.
    list->plainEditBase = FieldEditBaseProc;
    list->replacedEditBase = true;
    FieldEditBaseProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(made->edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FieldEditWndProc)));
  }
  SetProp(combo, kEditorObjectProp, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(context->editedObject)));
  context->editWindow = combo;
  ShowWindow(combo, SW_SHOW);
  SetFocus(combo);
  return 1;
}

HGLOBAL ValueListEditorText(HWND combo) {
  const OpenList* list = OpenListOf(combo);
  std::string text;
  if (list && list->chooseOnly) {
    if (!ChosenText(combo, &text)) return nullptr;
  } else {
    text = ComboText(combo);
  }
  return TextBlock(text);
}

LRESULT EndValueListEditor(ViewObjectEntry* object, DWORD flags, FieldEditContext* context) {
  HWND combo = context ? context->editWindow : nullptr;
  if (!combo || !IsWindow(combo)) {
    if (context) context->editWindow = nullptr;
    return 0;
  }
  const OpenList* list = OpenListOf(combo);
  if (!(flags & kEditDiscard) && list) {
    std::string chosen;
    const bool isChosen = ChosenText(combo, &chosen);
    // A choose-only list with nothing chosen closes without storing; a typed text is stored as typed.
    const bool store = !list->chooseOnly || isChosen;
    std::string text = list->chooseOnly ? chosen : ComboText(combo);
    const bool lookUp = IsField(list->displayedField) && (list->chooseOnly || (isChosen && chosen == text));
    if (store && lookUp) {
      std::string stored;
      if (!LookUpListStoredValue(list->displayedField, list->storedField, text.c_str(), &stored)) {
        // No record shows the value any more: the field keeps its value and the list stays open.
        MessageBeep(0);
        SetFocus(combo);
        return 1;
      }
      text = stored;
    }
    if (store && StoreEditedText(text, *context)) {
      SetFocus(combo);
      return 1;
    }
  }
  HWND pane = GetParent(combo);
  const RECT box = FieldObjectPixels(object);
  context->editWindow = nullptr;
  RemoveProp(combo, kEditorObjectProp);
  HWND focus = GetFocus();
  const bool hadFocus = focus && (focus == combo || IsChild(combo, focus));
  DestroyValueList(combo);
  if (pane) {
    InvalidateRect(pane, &box, TRUE);
    if (hadFocus) SetFocus(pane);
  }
  return 0;
}
