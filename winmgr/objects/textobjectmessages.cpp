/*
 * Answers text object messages either through the object's edit window or on the block in
 * object->data. Clicks and commands need the edit window, spelling uses it when there is one, and
 * tag remapping waits until it is gone. Stored characters are read through TextBlockPlainText,
 * which hides whether the block is plain or formatted, while the flag word decides how a change is
 * made. A replaced word in a plain text gives a new block that is swapped in; in a formatted one
 * it goes through the shared text control.
 */
#include "winmgr/objects/textobjectmessages.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/objectmessages.h"
#include "kernel.h"
#include "platform/components/textctl/velqsttx.h"
#include "resource/small/speller.h"
#include "user.h"
#include "utils/fieldservices.h"
#include "utils/submem.h"
#include "utils/texttags.h"
#include "winmgr/grids/gridcells.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/formattedblock.h"
#include "winmgr/objects/objectarithmetic.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/objects/textediting.h"
#include "winmgr/objects/textfieldrefs.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/objects/textwindow.h"
#include "winmgr/program/command_ids.h"

namespace {

// Bytes of the formatted data in front of its characters; with the 16-byte block header they start
// at offset 22 of the block.
constexpr std::size_t kFormattedHeader = 6;

// A null block or one too short for the header reads as flags 0, so callers may pass object->data
// unchecked.
WORD FlagsOf(const BYTE* block) {
  return block && GetSubmemSize(block) >= kTextBlockHeader ? ReadLE16(block + kTextFlagsOffset) : WORD{0};
}

// The caller owns the block returned. It includes the NUL, so an empty text still allocates one
// byte.
HGLOBAL GlobalText(const std::string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(text.size() + 1));
  auto* bytes = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (!bytes) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  std::memcpy(bytes, text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  return block;
}

// The length leaves out the NUL here, while TextSpellText counts it for a stored text: "hello"
// gives 5 here and 6 there. The range starts as 0, 0, so a control that fills in nothing reports
// an empty selection at the start.
LRESULT EditedSpellText(HWND window, SpellTextRequest* request) {
  const std::string text = TextControlText(window);
  HGLOBAL block = GlobalText(text);
  if (!block) return 0;
  DWORD range[2] = {0, 0};
  SendMessage(window, kTcmGetSelection, 0, reinterpret_cast<LPARAM>(range));
  request->text = block;
  request->length = static_cast<DWORD>(text.size());
  request->selectionStart = range[0];
  request->selectionEnd = range[1];
  request->selectionLength = range[1] - range[0];
  return 1;
}

}  // namespace

// The size of the block bounds the reading: a plain text without a NUL ends with the block, and a
// formatted one is read only once its table has been accepted.
std::string TextBlockPlainText(const BYTE* block) {
  if (!block || GetSubmemSize(block) <= kTextBlockHeader) return "";
  const std::size_t length = GetSubmemSize(block) - kTextBlockHeader;
  const BYTE* text = block + kTextBlockHeader;
  if (!(FlagsOf(block) & kTextFlagFormatted))
    return std::string(reinterpret_cast<const char*>(text),
                       strnlen(reinterpret_cast<const char*>(text), length));
  FormattedBlockTable table;
  if (!ReadFormattedBlockTable(text, length, &table)) return "";
  return std::string(reinterpret_cast<const char*>(text + kFormattedHeader), table.textLength);
}

LRESULT PassTextEditClick(ViewObjectEntry* object, LPARAM parameter) {
  const auto* click = reinterpret_cast<const ObjectClick*>(parameter);
  HWND window = TextObjectEditWindow(object);
  if (!click || !window) return 0;
  // The halves are taken as signed, since a point left of or above the pane is negative. With the
  // edit window's client area at (100, 40) in the pane, a press at (120, 50) arrives as (20, 10).
  POINT point{static_cast<SHORT>(LOWORD(click->lParam)), static_cast<SHORT>(HIWORD(click->lParam))};
  if (HWND pane = GetParent(window)) MapWindowPoints(pane, window, &point, 1);
  SendMessage(window, click->message, click->wParam, MAKELPARAM(point.x, point.y));
  return 1;
}

// The flag spares texts without field tags the scan. Tags of other kinds, and fields whose id
// comes back 0, are passed over. The tag pointers point into the local text, which therefore has
// to outlive the loop.
LRESULT TextFieldDataAvailable(ViewObjectEntry* object, BYTE* record) {
  const BYTE* block = static_cast<const BYTE*>(object->data);
  if (!(FlagsOf(block) & kTextFlagFieldTag)) return 0;
  const std::string text = TextBlockPlainText(block);
  LPCSTR at = text.c_str();
  LPCSTR start = nullptr;
  LPCSTR end = nullptr;
  int kind = kTagNone;
  while ((kind = FindTextTag(at, &start, &end, kTagStored)) != kTagNone) {
    if (kind == kTagField) {
      const std::string tag(start, end);
      const DWORD id = ProcessFieldPlaceholder(tag.c_str(), 0, nullptr, 0, kPlaceholderStoredId, 0);
      if (id && IsFieldDataLoaded(id, record)) return 1;
    }
    at = end;
  }
  return 0;
}

LRESULT TextObjectCommand(ViewObjectEntry* object, DWORD command) {
  HWND window = TextObjectEditWindow(object);
  if (window && LOWORD(command) == IDM_DISPLAY_FORMAT) return EditTextTagFormat(object);
  if (!window || LOWORD(command) != IDM_SELECT_ALL) return 0;
  SendMessage(window, kTcmSelect, 0, -1);
  InvalidateRect(window, nullptr, FALSE);
  return 1;
}

// The font has to be in place before measuring: a formatted text carries it in its block, a plain
// one in the object's attributes. The object only grows: bounds from 100 to 400 with a text 350
// high get the bottom 450, and with a text 200 high stay as they are. A null font changes nothing.
LRESULT FitTextObjectToFont(ViewObjectEntry* object, const FontSpec* font) {
  if (!font) return 1;
  if (FlagsOf(static_cast<const BYTE*>(object->data)) & kTextFlagFormatted)
    ApplyTextFormat(object, font, kNoColour);
  else
    object->attributes.font = *font;
  const TextExtentRect measured = MeasureTextObject(object, TRUE);
  const LONG height = ObjectDcLengthToView(HeldToShort(measured.bottom - measured.top));
  LongRect bounds = ObjectBounds(object);
  if (height > std::int64_t{bounds.bottom} - bounds.top) {
    bounds.bottom = HeldToLong(std::int64_t{bounds.top} + height);
    ObjectSetBounds(object, bounds);
  }
  return 1;
}

// Answers 0 and changes nothing while the object is being edited or has no block. A text without
// references needs no rewriting and counts as done.
LRESULT RemapTextObjectTags(ViewObjectEntry* object, WORD message, LPARAM map) {
  if (!map || !object->data || TextObjectEditWindow(object)) return 0;
  const WORD flags = FlagsOf(static_cast<const BYTE*>(object->data));
  if (!(flags & (kTextFlagHasRefs | kTextFlagFieldTag))) return 1;
  const TextRefContext context{nullptr, 1, reinterpret_cast<PlaceholderMapProc>(map)};
  const int mode = message == kObjectFollowFields ? kTextRefsRemapIds : kTextRefsRemapFormats;
  if (flags & kTextFlagFormatted) {
    RewriteTextFieldRefs(&object->data, nullptr, mode, &context, nullptr);
    return 1;
  }
  // A plain text comes back as a new block. The old one is freed only when that exists, so a
  // failure leaves the object's text whole.
  LPVOID out = nullptr;
  RewriteTextFieldRefs(&object->data, nullptr, mode, &context, &out);
  if (!out) return 0;
  FreeSubmem(object->data);
  object->data = out;
  return 1;
}

LRESULT TextSpellText(ViewObjectEntry* object, LPARAM parameter) {
  auto* request = reinterpret_cast<SpellTextRequest*>(parameter);
  if (!request) return 0;
  if (HWND window = TextObjectEditWindow(object)) return EditedSpellText(window, request);
  const std::string text = TextBlockPlainText(static_cast<const BYTE*>(object->data));
  HGLOBAL block = GlobalText(text);
  if (!block) return 0;
  request->text = block;
  request->length = static_cast<DWORD>(text.size() + 1);
  return 1;
}

// Works in the edit window if there is one, else on the stored block, and answers with a new copy
// of the text for the checker to go on with.
LRESULT TextSpellReplace(ViewObjectEntry* object, LPARAM parameter) {
  auto* request = reinterpret_cast<SpellTextRequest*>(parameter);
  if (!request || !request->newWord) return 0;
  // The word is copied before the old text is freed, so a newWord pointing into that text does no
  // harm. From here on, a return of 0 leaves request->text null.
  const std::string word(request->newWord, request->newLength);
  if (request->text) GlobalFree(request->text);
  request->text = nullptr;
  if (HWND window = TextObjectEditWindow(object)) {
    SendMessage(window, kTcmSelect, request->oldStart, static_cast<LPARAM>(request->oldEnd));
    SendMessage(window, kTcmReplace, 1, reinterpret_cast<LPARAM>(word.c_str()));
    return EditedSpellText(window, request);
  }
  auto* block = static_cast<BYTE*>(object->data);
  std::string text = TextBlockPlainText(block);
  // The length is compared with what remains after the start, so that no sum can overflow: in a
  // text of 10, start 8 takes a length of 2 but not 3.
  if (!block || request->oldStart > text.size() || request->oldLength > text.size() - request->oldStart)
    return 0;
  if (FlagsOf(block) & kTextFlagFormatted) {
    HWND shared = GetTextEditWindow();
    if (!shared) return 0;
    // The shared control is borrowed within this call: loaded, changed, copied back, then emptied
    // even when the copy failed, so that the next user finds it empty. The object takes the
    // resulting block only on success.
    LoadTextBlockIntoControl(block, shared);
    SendMessage(shared, kTcmSelect, request->oldStart,
                static_cast<LPARAM>(request->oldStart) + static_cast<LPARAM>(request->oldLength));
    SendMessage(shared, kTcmReplace, 1, reinterpret_cast<LPARAM>(word.c_str()));
    LPVOID held = block;
    const BOOL copied = CopyControlTextIntoBlock(shared, &held);
    EmptyTextControl(shared);
    if (!copied) return 0;
    object->data = held;
  } else {
    text.replace(request->oldStart, request->oldLength, word);
    auto* replaced = static_cast<BYTE*>(NewPlainTextBlock(text.c_str(), GetSubmemPool(block)));
    if (!replaced) return 0;
    // The new block comes with format word and flags 0; copying the old header over it keeps the
    // format, the flags and the extent.
    std::memcpy(replaced, block, kTextBlockHeader);
    FreeSubmem(block);
    object->data = replaced;
  }
  if (DocumentData* d = GetCurrentDocumentData()) d->modified = 1;
  return TextSpellText(object, parameter);
}
