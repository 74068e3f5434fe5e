// The field editor window and a field object's edit. The editor is a multi-line edit control over the
// field: one line scrolling sideways for a one-line field (and every find request), several lines
// scrolling down for a taller one, where Enter starts a line and only Ctrl+Enter leaves. The keys
// that leave a field are sent to the nearest view pane or grid, which ends the edit; the editor may be
// gone when that send returns, so nothing touches it afterwards. Length limits sit in window
// properties rather than in the control's own limit, so that typing past them is told, not dropped
// silently. A memo has no limit.
#include "winmgr/views/fieldeditors.h"

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/fieldtextentry.h"
#include "datamgr/records/entering.h"
#include "datamgr/records/fielddisplay.h"
#include "datamgr/records/memovalues.h"
#include "datamgr/records/recordservices.h"
#include "kernel.h"
#include "utils/caretselection.h"
#include "utils/fieldservices.h"
#include "utils/message.h"
#include "utils/propatoms.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/fieldedits_ids.h"
#include "winmgr/views/fieldpermissions.h"
#include "winmgr/views/maskededitor.h"
#include "winmgr/views/valuelistcombo.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewunits.h"
#include "winmgr/views/viewwindow.h"

namespace {

constexpr WORD kTypeNumber = 0;
constexpr WORD kTypeText = 1;
constexpr WORD kTypeMemo = 4;
constexpr WPARAM kCharBackspace = 8;
constexpr WPARAM kCharTab = 9;
// A line feed, the one code both forms of Ctrl+Enter are brought to before they are sent on.
constexpr WPARAM kCharCtrlEnter = 10;
constexpr WPARAM kCharFormFeed = 12;
constexpr WPARAM kCharEnter = 13;
constexpr WPARAM kCharEscape = 27;
constexpr int kNumberTextSize = 256;
constexpr int kShortTextSize = 255;
constexpr int kFieldReferenceSize = 300;
// The selection end given to EM_SETSEL; the edit control cuts it back to the end of a shorter
// text.
constexpr DWORD kSelectWhole = 0x7FFF;

// The button press the editor saw last, for a release it missed.
struct PressedButton {
  HWND window = nullptr;
  WPARAM keys = 0;
  LPARAM point = 0;
};
// One record serves all the editors; its window member tells whose press it is, and null means
// that no press is pending.
PressedButton g_pressed;

// Passes a message to the edit control's own procedure, without coming back through
// FieldEditWndProc, so the calls below can feed it characters and button releases unchecked.
LRESULT CallBase(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return FieldEditBaseProc ? CallWindowProc(FieldEditBaseProc, window, message, wParam, lParam)
                           : DefWindowProc(window, message, wParam, lParam);
}

bool ClassIs(HWND window, const char* name, int size) {
  char found[32] = {};
  // At most size characters of the class name are read. Size must exceed the length of the name
  // sought, so that a longer class name is not cut down to a false match, and must stay below 32
  // for the buffer.
  GetClassName(window, found, size + 1);
  return lstrcmpi(found, name) == 0;
}

// The pane, grid or tab host the keys that leave a field go to.
HWND LeavingTarget(HWND window) {
  // The search begins at the parent and the nearest match wins: a grid lying inside a pane gets
  // the key before the pane does.
  for (HWND w = GetParent(window); w; w = GetParent(w))
    if (ClassIs(w, "FSTab", 8) || ClassIs(w, "FFchild", 8) || ClassIs(w, "tvGrid", 8)) return w;
  return nullptr;
}

UINT_PTR GetNumberProp(HWND window, int atom) {
  LPCSTR name = PropertyAtomName(atom);
  // An absent property reads as 0, which CheckedCharacter takes as no limit.
  return name ? reinterpret_cast<UINT_PTR>(GetProp(window, name)) : 0;
}

void SetNumberProp(HWND window, int atom, UINT_PTR value) {
  if (LPCSTR name = PropertyAtomName(atom)) SetProp(window, name, reinterpret_cast<HANDLE>(value));
}

void RemoveNumberProp(HWND window, int atom) {
  if (LPCSTR name = PropertyAtomName(atom)) RemoveProp(window, name);
}

std::string WindowText(HWND window) {
  const int length = GetWindowTextLength(window);
  // One character more than the length, for the terminator GetWindowText writes; the resize below
  // drops it again.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  GetWindowText(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

// A character typed at a field's limit: a text field refuses it with 32989; a number field takes it
// and gives it back with 32988 when the integer part no longer fits. The base's answer, or 0.
LRESULT CheckedCharacter(HWND window, WPARAM wParam, LPARAM lParam) {
  const auto maximum = static_cast<int>(GetNumberProp(window, kFieldMaxLengthAtom));
  const auto decimals = static_cast<int>(GetNumberProp(window, kFieldDecimalsAtom));
  DWORD start = 0;
  DWORD end = 0;
  SendMessage(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const int length = GetWindowTextLength(window);
  // For a number with length 8 and 2 decimals this is already true from the second character on.
  // That only starts the closer check: IntegerDigitsFit then judges the whole text. Text fields
  // have no decimals property, so for them the length alone counts.
  const bool atLimit = (maximum && length >= maximum) || (decimals && length >= decimals);
  // Goes straight to the control when there is no limit, when a selection would be replaced, for a
  // backspace or form feed, and while the text is still below the limit.
  if (!maximum || start != end || wParam == kCharBackspace || wParam == kCharFormFeed || !atLimit)
    return CallBase(window, WM_CHAR, wParam, lParam);
  // The field's name and type come from the current view's state, so the active view has to be
  // made current before that state is read.
  if (ActiveViewWindow) SetCurrentView(ActiveViewWindow);
  const ViewState* state = GetCurrentViewState();
  DocumentData* d = state ? state->document : GetCurrentDocumentData();
  const DWORD fieldId = state ? state->editedField : 0;
  char name[kFieldReferenceSize] = {};
  FormatFieldReference(d, fieldId, name, 0);
  HWND view = CurrentViewWindow ? CurrentViewWindow : window;
  if (GetFieldType(d, fieldId) != static_cast<SHORT>(kTypeNumber)) {
    BeepOrMessageBox(view, IDS_FIELD_LENGTH_LIMIT, kMessageIconHand, name, maximum);
    return 0;
  }
  // The control takes the character first, because whether the integer part fits depends on where
  // the caret put it.
  const LRESULT answer = CallBase(window, WM_CHAR, wParam, lParam);
  char text[kNumberTextSize] = {};
  GetWindowText(window, text, sizeof text);
  if (!IntegerDigitsFit(static_cast<WORD>(maximum), static_cast<SHORT>(decimals), text)) {
    // There was no selection, so the caret now stands just after the new character and one
    // backspace removes exactly that one.
    CallBase(window, WM_CHAR, kCharBackspace, 0);
    BeepOrMessageBox(view, IDS_INTEGER_PART_TOO_LONG, kMessageIconHand, name, maximum);
  }
  return answer;
}

void SelectBetweenStops(HWND window, UINT stopsId) {
  char stops[8] = {};
  // Without a stops string the selection is left as the click made it.
  if (LoadStringChecked(stopsId, stops, sizeof stops) > 0) SelectWordAtCaret(window, stops);
}

// The object's rectangle in the pane's client pixels; a field object's value box, its label left
// showing beside the editor.
RECT ObjectPixels(ViewObjectEntry* object) {
  LongRect bounds = GetObjectBounds(object);
  if (SendObjectMessage(object, kObjectGetKind, 0, 0) == kObjectKindField)
    SendObjectMessage(object, kObjectBounds, kFieldBoundsValueBox, reinterpret_cast<LPARAM>(&bounds));
  RECT rect = ScaleViewRectToDc(bounds);
  // LPtoDP reads the rectangle as its two corner points, converting both with the pane's current
  // mapping.
  if (CurrentViewDC) LPtoDP(CurrentViewDC, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

int LineHeightOf(HWND pane, HFONT font) {
  const TEXTMETRIC metrics = PaneFontMetrics(pane, font);
  return metrics.tmHeight + metrics.tmExternalLeading;
}

// The field's value for the record as the editor shows it.
std::string FieldText(DWORD fieldId, BYTE* record, WORD type) {
  if (type == kTypeMemo) {
    DWORD length = 0;
    HGLOBAL value = GetMemoData(fieldId, record, &length);
    std::string text;
    if (value) {
      // The scan stops at the first null or at the reported length, so a block without a
      // terminator is not read past its end.
      if (const auto* p = static_cast<const char*>(GlobalLock(value))) text.assign(p, strnlen(p, length));
      GlobalUnlock(value);
      // The block goes back through the record services with its field and record, not through
      // GlobalFree.
      GetRecordServices().FreeFieldValueBlock(value, fieldId, record);
    }
    return text;
  }
  char text[kShortTextSize + 1] = {};
  GetRecordFieldDisplayText(text, kShortTextSize, fieldId, 0, record);
  return text;
}

// Answers 1 with the new window in the context, which SendEdit copies back into the view state. An
// answer of 0 leaves neither a window nor a font reference behind.
LRESULT CreateEditor(ViewObjectEntry* object, DWORD flags, FieldEditContext* context) {
  const ViewState* state = GetCurrentViewState();
  HWND pane = state && state->window ? GetViewPane(state->window) : nullptr;
  if (!pane) return 0;
  DocumentData* d = state->document;
  const bool find = (flags & kEditFindMode) != 0;
  const WORD type = static_cast<WORD>(GetFieldType(d, context->fieldId));
  DrawAttributes attributes{};
  SendObjectMessage(object, kObjectAttributes, 0, reinterpret_cast<LPARAM>(&attributes));
  // A cached font is held until EndEditor releases it, so each early exit after this line must
  // release it too. With size 0 no font is set and the control keeps its default.
  HFONT font = attributes.font.size ? GetCachedFont(attributes.font, FALSE) : nullptr;
  RECT box = ObjectPixels(object);
  const int lineHeight = LineHeightOf(pane, font);
  const int height = box.bottom - box.top;
  if (height <= 0 || box.right <= box.left || lineHeight <= 0) {
    if (font) ReleaseCachedFont(font);
    return 0;
  }
  // Rounded to the nearest whole line. With 16-pixel lines a box 40 high gives (40 + 8) / 16 = 3
  // lines and is stretched to 48; one 38 high gives 2 and shrinks to 32. A box of 20 gives 1 and
  // keeps its height.
  const int lines = (height + lineHeight / 2) / lineHeight;
  if (lines > 1) box.bottom = box.top + lines * lineHeight;
  DWORD style = WS_CHILD | WS_VISIBLE | ES_MULTILINE;
  // This style bit is also what FieldEditWndProc reads to decide whether Enter starts a line or
  // leaves the field.
  style |= lines > 1 && !find ? ES_AUTOVSCROLL : ES_AUTOHSCROLL;
  // Find requests are typed without a mask.
  const auto formatWord =
      find ? WORD{0}
           : static_cast<WORD>(SendObjectMessage(object, kObjectDisplayFormat, kObjectFormatOnInput, 0));
  HWND editor = CreateFieldEditWindow(style, box, pane, IDC_FIELD_EDITOR, ProgramInstance, context->fieldId,
                                      formatWord);
  if (!editor) {
    if (font) ReleaseCachedFont(font);
    return 0;
  }
  SetProp(editor, kEditorObjectProp, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(context->editedObject)));
  // Find requests are left without limits, since a request may be longer than the field's values.
  if (!find && type != kTypeMemo) SetFieldLengthLimits(editor, d, context->fieldId);
  // A limit of 0 raises the control's own limit to its maximum, which leaves the window properties
  // as the ones that count.
  SendMessage(editor, EM_LIMITTEXT, 0, 0);
  // Drops the pending paint of the still empty window; the font and text come next.
  ValidateRect(editor, nullptr);
  if (font) SendMessage(editor, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  const std::string text = FieldText(context->fieldId, context->record, type);
  SetWindowText(editor, text.c_str());
  context->editWindow = editor;
  SetFocus(editor);
  if (flags & kEditSelectAll) SendMessage(editor, EM_SETSEL, 0, kSelectWhole);
  return 1;
}

// The text into the pending edit: nonzero when the value was refused.
LRESULT StoreTypedText(const std::string& text, const FieldEditContext& context) {
  const ViewState* state = GetCurrentViewState();
  const WORD type = static_cast<WORD>(GetFieldType(state ? state->document : nullptr, context.fieldId));
  if (type == kTypeMemo) {
    // The block holds the text and its terminator, so an empty memo is still stored as a block of
    // one byte.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    if (!block) return 1;
    if (auto* p = static_cast<char*>(GlobalLock(block))) std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    // A successful store takes over the block; it is freed here only when the store fails.
    if (StoreMemoFieldValue(context.fieldId, context.record, block, static_cast<LONG>(text.size() + 1)))
      return 0;
    GlobalFree(block);
    return 1;
  }
  BOOL changed = FALSE;
  return StoreFieldText(context.record, context.fieldId, text.c_str(), &changed) ? 0 : 1;
}

// Stores the text unless the edit is discarded, then takes the window down. A refused value
// returns 1 before anything is torn down, so the editor and its text stay and EndFieldEdit reports
// failure.
LRESULT EndEditor(ViewObjectEntry* object, DWORD flags, FieldEditContext* context) {
  HWND editor = context->editWindow;
  // An editor already destroyed counts as ended: there is no text left to store, and the stale
  // handle is cleared.
  if (!editor || !IsWindow(editor)) {
    context->editWindow = nullptr;
    return 0;
  }
  if (!(flags & kEditDiscard) && StoreTypedText(WindowText(editor), *context)) {
    // The value is to be mended where it was typed.
    SetFocus(editor);
    return 1;
  }
  // The parent, the font and the focus all have to be asked for while the window still exists.
  HWND pane = GetParent(editor);
  const RECT box = ObjectPixels(object);
  auto font = reinterpret_cast<HFONT>(SendMessage(editor, WM_GETFONT, 0, 0));
  context->editWindow = nullptr;
  RemoveProp(editor, kEditorObjectProp);
  RemoveFieldLengthLimits(editor);
  const bool hadFocus = GetFocus() == editor;
  HideCaret(editor);
  DestroyWindow(editor);
  // Released only after the window that was drawing with it is gone; this pairs with GetCachedFont
  // in CreateEditor.
  if (font) ReleaseCachedFont(font);
  if (pane) {
    InvalidateRect(pane, &box, TRUE);
    // The focus goes to the pane only if the editor had it, so ending an edit does not pull it
    // from another window.
    if (hadFocus) SetFocus(pane);
  }
  return 0;
}

}  // namespace

LRESULT CALLBACK FieldEditWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      // In a grid Ctrl+Tab belongs to the grid, so the key press is handed over before the control
      // sees it.
      if (wParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 && IsGridWindow(GetParent(window)))
        return SendMessage(GetParent(window), message, wParam, lParam);
      break;
    case WM_CHAR: {
      const bool severalLines = (GetWindowLong(window, GWL_STYLE) & ES_AUTOVSCROLL) != 0;
      // Ctrl+Enter may come as a line feed or as Enter with Ctrl down: either leaves.
      if (wParam == kCharEnter && GetKeyState(VK_CONTROL) < 0) wParam = kCharCtrlEnter;
      const bool leaves = wParam == kCharTab || wParam == kCharCtrlEnter || wParam == kCharEscape ||
                          (wParam == kCharEnter && !severalLines);
      if (leaves) {
        // Returns at once with the target's answer. Without a target the character goes to the
        // control, past the length check.
        if (HWND target = LeavingTarget(window)) return SendMessage(target, WM_CHAR, wParam, lParam);
        break;
      }
      return CheckedCharacter(window, wParam, lParam);
    }
    case WM_LBUTTONDOWN: {
      g_pressed = PressedButton{window, wParam, lParam};
      // The control handles the click first, which puts the caret where the sentence is then
      // looked for.
      const LRESULT answer = CallBase(window, message, wParam, lParam);
      if (wParam & MK_CONTROL) SelectBetweenStops(window, IDS_SENTENCE_STOPS);
      return answer;
    }
    case WM_LBUTTONDBLCLK:
      if (wParam & MK_CONTROL) {
        // The control does not get this message, so its own word selection cannot replace the
        // paragraph's.
        SelectBetweenStops(window, IDS_PARAGRAPH_STOPS);
        return 0;
      }
      break;
    case WM_MOUSEMOVE:
      // The mouse moves with the left button up although a press is still recorded, so the release
      // went elsewhere. The control is given one at the point of the press, with the left-button
      // bit cleared: keys 5 (left and Shift) become 4. The record is emptied first, so this
      // happens once per press.
      if (g_pressed.window == window && !(wParam & MK_LBUTTON)) {
        const PressedButton pressed = g_pressed;
        g_pressed = PressedButton{};
        CallBase(window, WM_LBUTTONUP, pressed.keys & ~static_cast<WPARAM>(MK_LBUTTON), pressed.point);
      }
      break;
    case WM_LBUTTONUP:
    case WM_NCDESTROY:
      // A real release needs no substitute, and a destroyed window must not leave its handle here,
      // since Windows may give the same value to a later window.
      if (g_pressed.window == window) g_pressed = PressedButton{};
      break;
    default:
      break;
  }
  return CallBase(window, message, wParam, lParam);
}

HWND CreateFieldEditWindow(DWORD style, const RECT& rect, HWND parent, int id, HINSTANCE instance,
                           DWORD fieldId, WORD formatWord) {
  HWND editor =
      CreateWindow("FSFld", "", style, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (!editor) return nullptr;
  // The mask has to be in place before text is set; CreateEditor calls SetWindowText only after
  // this function returns.
  AttachEntryMask(editor, GetCurrentDocumentData(), fieldId, formatWord);
  ShowWindow(editor, SW_SHOW);
  return editor;
}

void SetFieldLengthLimits(HWND window, DocumentData* document, DWORD fieldId) {
  const FieldDescriptor* f = GetFieldDescriptor(document, fieldId);
  if (!window || !f) return;
  if (f->type == kTypeNumber) {
    // Decimals of 0, below 0 or from 0x7FFF up are not recorded, so CheckedCharacter reads 0 for
    // them and tests the length alone.
    if (f->decimals > 0 && f->decimals < 0x7FFF) SetNumberProp(window, kFieldDecimalsAtom, f->decimals);
    SetNumberProp(window, kFieldMaxLengthAtom, f->length);
  } else if (f->type == kTypeText) {
    SetNumberProp(window, kFieldMaxLengthAtom, f->length);
  }
}

// Windows wants a window's properties removed before it is destroyed, so EndEditor calls this
// ahead of DestroyWindow.
void RemoveFieldLengthLimits(HWND window) {
  RemoveNumberProp(window, kFieldMaxLengthAtom);
  RemoveNumberProp(window, kFieldDecimalsAtom);
}

int FirstVisibleLine(HWND editWindow) {
  return editWindow ? static_cast<int>(SendMessage(editWindow, EM_GETFIRSTVISIBLELINE, 0, 0)) : 0;
}

// The flags are tried in a fixed order: a text request returns before anything else, then create,
// then take. Flags with none of these three answer 0.
LRESULT FieldObjectEdit(ViewObjectEntry* object, DWORD flags, LPARAM context) {
  auto* edit = reinterpret_cast<FieldEditContext*>(context);
  if (!object || !edit || (flags & kEditNothing)) return 0;
  const bool listed = GetFieldValueListFlags(object) != 0;
  if (flags & kEditTextOnly) {
    // With kEditHasEditor the answer is a plain 1, not a block, so the caller must not free it.
    if ((flags & kEditHasEditor) && edit->editWindow) return 1;
    if (IsValueListEditor(edit->editWindow))
      return reinterpret_cast<LRESULT>(ValueListEditorText(edit->editWindow));
    const std::string text = edit->editWindow ? WindowText(edit->editWindow) : std::string();
    // The caller gets the block and has to free it. Without an editor it holds an empty string.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    if (!block) return 0;
    if (auto* p = static_cast<char*>(GlobalLock(block))) std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    return reinterpret_cast<LRESULT>(block);
  }
  if ((flags & kEditEnded) && (flags & kEditSelectAll) && edit->editWindow && !listed)
    InvalidateRect(edit->editWindow, nullptr, TRUE);
  if (flags & kEditCreate)
    return listed ? CreateValueListEditor(object, flags, edit) : CreateEditor(object, flags, edit);
  if (flags & kEditTake)
    return IsValueListEditor(edit->editWindow) ? EndValueListEditor(object, flags, edit)
                                               : EndEditor(object, flags, edit);
  return 0;
}

TEXTMETRIC PaneFontMetrics(HWND pane, HFONT font) {
  HDC dc = GetDC(pane);
  // The pane's DC keeps the view's mapping; an editor's font is sized in pixels, and so are the
  // boxes its lines are counted in.
  const int saved = SaveDC(dc);
  SetMapMode(dc, MM_TEXT);
  // With a null font the one already selected in the pane's DC is measured.
  HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  // The font is taken out of the DC before it is released, so the caller stays free to let the
  // font go.
  if (previous) SelectObject(dc, previous);
  RestoreDC(dc, saved);
  ReleaseDC(pane, dc);
  return metrics;
}

HWND FindFieldLeavingTarget(HWND window) {
  return LeavingTarget(window);
}

std::string EditedFieldText(DWORD fieldId, BYTE* record) {
  const ViewState* state = GetCurrentViewState();
  // The type decides between the memo and the display-text path, so it is looked up in the current
  // view's document.
  return FieldText(fieldId, record,
                   static_cast<WORD>(GetFieldType(state ? state->document : nullptr, fieldId)));
}

RECT FieldObjectPixels(ViewObjectEntry* object) {
  return ObjectPixels(object);
}

LRESULT StoreEditedText(const std::string& text, const FieldEditContext& context) {
  return StoreTypedText(text, context);
}
