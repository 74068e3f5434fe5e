/*
 * Edits a text object in place: a text control is laid over the object in the pane, and its
 * content becomes the object's new data block when the edit ends. Starting loads the block, notes
 * the display formats of its stored tags and then shows the tags by name. Ending goes the other
 * way in strict order: names to stored tags, formats put back, block built, window destroyed; a
 * cancelled edit skips to the last step. g_edit holds the single edit, and Edited ties an object
 * to it by its index on the current page. Formatting an object that is not being edited borrows
 * the shared control instead.
 */
#include "winmgr/objects/textediting.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/fields/fieldplaceholders.h"
#include "datamgr/records/viewstate.h"
#include "datamgr/styles/stylevalues.h"
#include "gdi.h"
#include "kernel.h"
#include "platform/components/textctl/velqsttx.h"
#include "resource/styles/fieldformat.h"
#include "utils/fieldservices.h"
#include "utils/submem.h"
#include "utils/texttags.h"
#include "winmgr/objects/addfield.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/formattedblock.h"
#include "winmgr/objects/objectarithmetic.h"
#include "winmgr/objects/objectcolours.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/objects/textfieldrefs.h"
#include "winmgr/objects/textformats.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/objects/textwindow.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/viewcontext.h"

namespace {

// The one edit: the object (found again by its index on the current page) and its window.
struct TextEdit {
  // Counted from 1; 0 means that there is no edit.
  WORD index = 0;
  HWND window = nullptr;
  // The control's own procedure, read before TextEditorWndProc takes its place. Messages are
  // passed on to it.
  WNDPROC controlProc = nullptr;
  // The style last seen at the caret. A different one after a key or a click makes the view
  // refresh its panel.
  WORD caretStyle = 0;
  bool pressed = false;
  // The display formats of the text's tags by field and instance (a field-instance map in the
  // document's pool): the edit shows a tag by its field's name and instance alone.
  LPVOID tagFormats = nullptr;
};
TextEdit g_edit;
// While this is null a right click in the edit does nothing.
void (*g_showContextMenu)() = nullptr;
// Takes the place of the add-field dialog when it is set; see ChooseFieldForTag.
FieldTagChooser g_chooser = nullptr;

// The largest side the control is created with, in twips, before it is cut to whole pixels in
// StartEdit.
constexpr int kLargestSide = 32000;
constexpr int kTwipsPerInch = 1440;
// A centimetre is 50/127 of an inch.
constexpr int kCentimetreNumerator = 50;
constexpr int kCentimetreDenominator = 127;
// Three right angles of 900. Since 2700 % 1800 = 900, BlockFromWindow recognises the turn again
// when the text is stored.
constexpr WPARAM kRotationTurned = 2700;
constexpr int kRightAngle = 900;
constexpr int kStraightAngle = 1800;
// The font style word's bits beside the weight: italic, underline, strikeout.
constexpr WORD kFontStyleNibble = 0x000E;
// The weight is a number from 0 to 15 in bits 7 to 10. Flags of 0x0380 give 0x0380 >> 7 = 7, the
// least that counts as bold.
constexpr WORD kFontWeightBits = 0x0780;
constexpr WORD kFontWeightShift = 7;
constexpr WORD kBoldWeight = 7;
// The field kinds of the tags a format is edited for: the date tag counts as a date field, the time
// tag as a time field; the types a kind bit exists for; the mask's bit saying it was filled.
constexpr WORD kDateTagTypeBit = 1U << 2;
constexpr WORD kTimeTagTypeBit = 1U << 3;
// Types 0 to 6 have a bit in the mask. A field of a higher type adds nothing to it.
constexpr WORD kFieldTypeBits = 7;
constexpr WORD kFormatMaskKnown = 0x8000;
// The view's redisplay of the properties panel, the press timer.
constexpr WPARAM kCaretFormatChanged = 1540;
constexpr UINT_PTR kPressTimer = 1234;
constexpr UINT kPressTimerMs = 100;
// The frame around the edit window.
constexpr COLORREF kEditFrameColour = RGB(0, 0, 255);
// What ends a sentence, a line.
constexpr char kSentenceStops[] = ".!?";

// The object's place on the current page, counted from 1 so that 0 can mean that it is not there.
// A null object, no view and a page number out of range all give 0.
WORD IndexOf(const ViewObjectEntry* object) {
  const ViewRecord* view = CurrentViewRecord();
  if (!object || !view || !view->pages || view->currentPage < 1 || view->currentPage > view->pageCount)
    return 0;
  const ViewObjectTable& page = view->pages[view->currentPage - 1];
  // An entry of another page's table, or a copy, lies outside this array. The subtraction below
  // has a meaning only within it.
  if (object < page.entries || object >= page.entries + page.count) return 0;
  return static_cast<WORD>(object - page.entries + 1);
}

bool Edited(const ViewObjectEntry* object) {
  // The check that the index is not 0 matters because IndexOf gives 0 for an unknown object, which
  // would otherwise match an empty edit. IsWindow covers a control destroyed along with its
  // parent. The index belongs to the page current when the edit began, so the answer holds only
  // while that page and its order stay.
  return g_edit.window && IsWindow(g_edit.window) && g_edit.index && g_edit.index == IndexOf(object);
}

WORD Pool(const void* block) {
  // A new block goes to the pool of the block it replaces. Without one the document's pool is
  // used, and without a document 0.
  if (block) return GetSubmemPool(block);
  const DocumentData* d = GetCurrentDocumentData();
  return d ? d->pool : 0;
}

WORD FlagsOf(const BYTE* block) {
  // A missing block, or one shorter than its header, counts as plain text with no flags.
  return block && GetSubmemSize(block) >= kTextBlockHeader ? ReadLE16(block + kTextFlagsOffset) : WORD{0};
}

// The rectangle in the pane's pixels.
RECT PanePixels(const RECT& dc) {
  // The corners are sorted after the conversion because a mapping mode may turn an axis round and
  // swap them. Without a view DC the numbers pass through as they are.
  POINT corners[2] = {{dc.left, dc.top}, {dc.right, dc.bottom}};
  if (CurrentViewDC) LPtoDP(CurrentViewDC, corners, 2);
  return RECT{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
              std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
}

int PerInch() {
  return CurrentViewDC ? GetDeviceCaps(CurrentViewDC, LOGPIXELSX) : 96;
}

// The object's font on a plain text: size and face, styles, alignment, colour.
void SetPlainFormat(HWND window, const DrawAttributes& a) {
  char face[LF_FACESIZE] = "";
  LOGFONT font{};
  FontSpecToLogFont(a.font, &font);
  lstrcpyn(face, font.lfFaceName, sizeof face);
  // The messages below act on the selection, so the whole text is selected first. The last line
  // puts the caret back at the start.
  SendMessage(window, kTcmSelect, 0, -1);
  // The control takes points while the font holds twips: 240 / 20 = 12.
  SendMessage(window, kTcmSetFont, a.font.size / 20, reinterpret_cast<LPARAM>(face[0] ? face : nullptr));
  // The three style bits move two places up to where the control has them: 0x0002 becomes 0x0008
  // and 0x0008 becomes 0x0020.
  WORD style = static_cast<WORD>((a.font.flags & kFontStyleNibble) << 2);
  if (((a.font.flags & kFontWeightBits) >> kFontWeightShift) >= kBoldWeight) style |= kTcStyleBold;
  SendMessage(window, kTcmSetStyle, kTcStylePlain | style, 0);
  WPARAM align = kTcAlignLeft;
  // When several alignment bits are set the last test wins: the fourth alignment over right, and
  // right over centre.
  if (a.font.flags & kStyleWordCentre) align = kTcAlignCentre;
  if (a.font.flags & kStyleWordRight) align = kTcAlignRight;
  if (a.font.flags & kStyleWordFourthAlignment) align = kTcAlignJustified;
  SendMessage(window, kTcmSetAlignment, align, 0);
  if (IsValidColour(a.textColour))
    SendMessage(window, kTcmSetColour, 0, static_cast<LPARAM>(DeviceColour(a.textColour)));
  SendMessage(window, kTcmSelect, 0, 0);
}

// The spacing of the stops an edit starts with, in pixels: half an inch when the view measures in
// inches, else a centimetre.
int DefaultStopPixels() {
  const ViewRecord* view = CurrentViewRecord();
  const bool inches = !view || (view->designGridWord & kDesignGridInches) != 0;
  // At 96 pixels to the inch this is 48 pixels for half an inch and 96 * 50 / 127 = 37 for a
  // centimetre.
  return inches ? PerInch() / 2 : PerInch() * kCentimetreNumerator / kCentimetreDenominator;
}

// The same spacing in twips, as the control keeps the stops.
WORD DefaultStopTwips() {
  // Worked out from the whole pixels, so that it agrees with the stops SetDefaultTabStops sets. At
  // 96 pixels to the inch, 37 pixels become 555 twips, where an exact centimetre would be about
  // 567.
  return static_cast<WORD>(DefaultStopPixels() * kTwipsPerInch / std::max(1, PerInch()));
}

// Fourteen left stops at the view's spacing on the whole text, the caret at its start.
void SetDefaultTabStops(HWND window) {
  constexpr int kStops = 14;
  // Three bytes a stop: a 1 for a left stop, then its position with the low byte first. With a
  // spacing of 48 pixels the positions run 48, 96 and so on to 672.
  BYTE table[3 * kStops] = {};
  const int spacing = DefaultStopPixels();
  for (std::ptrdiff_t t = 0; t < kStops; ++t) {
    table[3 * t] = 1;
    WriteLE16(table + 3 * t + 1, static_cast<WORD>(spacing * (t + 1)));
  }
  SendMessage(window, kTcmSelect, 0, -1);
  SendMessage(window, kTcmSetTabStops, 0, reinterpret_cast<LPARAM>(table));
  SendMessage(window, kTcmSelect, 0, 0);
}

// The stored tag's field id and parts; 0 for a tag that names none.
DWORD StoredTagField(LPCSTR start, LPCSTR end, PlaceholderParts* parts) {
  if (!ParsePlaceholder(start, parts)) return 0;
  // The tag lies in the middle of a longer text, so it is copied out to give the call a string
  // that ends where the tag does.
  const std::string tag(start, end);
  const DWORD id = ProcessFieldPlaceholder(tag.c_str(), 0, nullptr, 0, kPlaceholderStoredId, 0);
  // Both ways of naming no field are folded into 0, so the callers have one value to test.
  return id == kNoFieldId ? 0 : id;
}

// Keeps each stored field, date and time tag of the control's text by field and instance, with its
// display format.
void CollectTagFormats(HWND window, WORD pool) {
  // The copy has to live through the whole loop, because start, end and at point into it.
  const std::string text = TextControlText(window);
  LPCSTR start = nullptr;
  LPCSTR end = nullptr;
  int kind = kTagNone;
  for (LPCSTR at = text.c_str(); (kind = FindTextTag(at, &start, &end, kTagStored)) != kTagNone; at = end) {
    if (kind != kTagField && kind != kTagDate && kind != kTagTime) continue;
    PlaceholderParts parts{};
    const DWORD id = StoredTagField(start, end, &parts);
    // The map starts out null and is passed by its address, so that the first entry can create it.
    // EndEdit frees it.
    if (id) AddFieldInstance(&g_edit.tagFormats, pool, id, parts.format, parts.instance);
  }
}

// Gives the stored tags the edit ended with the formats their field and instance had.
void RestoreTagFormats(HWND window) {
  if (!g_edit.tagFormats) return;
  const std::string text = TextControlText(window);
  LPCSTR start = nullptr;
  LPCSTR end = nullptr;
  int kind = kTagNone;
  // How far the control's text has moved against the copy being scanned. If a tag at 10 to 18 is
  // replaced by 11 characters, shift becomes 3, and a tag found at 30 in the copy is selected at
  // 33 in the control.
  std::ptrdiff_t shift = 0;
  for (LPCSTR at = text.c_str(); (kind = FindTextTag(at, &start, &end, kTagStored)) != kTagNone; at = end) {
    if (kind != kTagField && kind != kTagDate && kind != kTagTime) continue;
    PlaceholderParts parts{};
    const DWORD id = StoredTagField(start, end, &parts);
    // A tag that already carries a format of its own keeps it.
    if (!id || parts.format) continue;
    const WORD format = LOWORD(LookupIdMapEntry(g_edit.tagFormats, id, parts.instance, 0, nullptr));
    // Both values mean that no format was noted for this field and instance, so the tag stays as
    // it is.
    if (format == 0 || format == 0xFFFF) continue;
    char tag[kPlaceholderTextRoom] = "";
    const int length = WriteStoredPlaceholder(tag, sizeof tag, id, parts.instance, format);
    const std::ptrdiff_t from = (start - text.c_str()) + shift;
    SendMessage(window, kTcmSelect, static_cast<WPARAM>(from), static_cast<LPARAM>(from + (end - start)));
    SendMessage(window, kTcmReplace, 1, reinterpret_cast<LPARAM>(tag));
    shift += length - (end - start);
  }
}

LRESULT StartEdit(ViewObjectEntry* object) {
  // Starting an edit that is already running answers 1 and makes no second window.
  if (Edited(object)) return 1;
  const WORD scale = CurrentViewScale();
  // The font size as it appears at the view's scale: 240 twips at scale 32 show as 240 * 16 / 32 =
  // 120. A text that shows too small is not opened for editing. The lower bound of 1 keeps a scale
  // of 0 from dividing.
  const LONG shownTwips =
      static_cast<LONG>(object->attributes.font.size) * kViewScaleFull / std::max<WORD>(1, scale);
  if (shownTwips < kLeastEditedFontTwips) return 0;
  HWND pane = CurrentViewWindow;
  const WORD index = IndexOf(object);
  BYTE* block = static_cast<BYTE*>(object->data);
  if (!pane || !index || !block || !GetTextEditWindow()) return 0;
  // At 96 pixels to the inch this is 32000 * 96 / 1440 = 2133 pixels. The size is provisional; the
  // real one is set once the text has been loaded and measured.
  const int side = std::min(kLargestSide, kLargestSide * PerInch() / kTwipsPerInch);
  const RECT room{0, 0, side, side};
  HWND window = CreateTextControlWindow(pane, kTextEditWindowId, &room, WS_CHILD | WS_CLIPSIBLINGS, 0);
  if (!window) return 0;
  const WORD flags = FlagsOf(block);
  // Filled in before the procedure is replaced, so that TextEditorWndProc finds the control's own
  // procedure from its first message on. The assignment drops whatever was held, so an earlier
  // edit has to be ended first.
  g_edit =
      TextEdit{index, window, reinterpret_cast<WNDPROC>(GetWindowLongPtr(window, GWLP_WNDPROC)), 0, false};
  SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TextEditorWndProc));
  SetWindowLongPtr(window, GWL_STYLE, GetWindowLongPtr(window, GWL_STYLE) | 0x400);
  const LONG_PTR palette = MainFrameWindow ? GetWindowLongPtr(MainFrameWindow, kFramePaletteOffset) : 0;
  SendMessage(window, kTcmSetPalette, static_cast<WPARAM>(palette), 0);
  LoadTextObjectIntoControl(object, window);
  if (flags & (kTextFlagFieldTag | kTextFlagHasRefs)) {
    // The formats have to be noted while the tags are still in stored form, since the names shown
    // after the rewrite do not carry them.
    CollectTagFormats(window, Pool(block));
    LPVOID shown = block;
    RewriteTextFieldRefs(&shown, window, kTextRefsStoredToNames, nullptr, nullptr);
  }
  // As wide as the object or the text, as high as the text needs or the object.
  const RECT box = PanePixels(ObjectViewRectToDc(ObjectBounds(object)));
  MINMAXINFO info{};
  SendMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // The minimum tracking size is how the control reports the width its text needs. The larger of
  // that and the object's width is taken, and the same goes for the height.
  const int width = std::max<int>(box.right - box.left, info.ptMinTrackSize.x);
  const auto needed = static_cast<DWORD>(SendMessage(window, kTcmGetExtent, 0, 0));
  const int height = std::max<int>(box.bottom - box.top, HIWORD(needed));
  // The zoom is a percentage: 1600 / 16 = 100 and 1600 / 32 = 50.
  SendMessage(window, kTcmSetZoom, static_cast<WPARAM>(1600 / std::max<WORD>(1, scale)), 0);
  // The window is placed while still hidden and shown without a redraw. The InvalidateRect below
  // then has it painted in its final state.
  SetWindowPos(window, HWND_TOP, box.left, box.top, width, height, SWP_NOACTIVATE | SWP_NOREDRAW);
  SendMessage(window, kTcmSelect, 0, 0);
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOREDRAW);
  // IsTextObjectEdited compares the index kept here, and RepositionTextEdit the scale. EndEdit
  // removes both.
  SetProp(window, kTextEditObjectProp, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(index)));
  SetProp(window, kTextEditScaleProp, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(scale)));
  InvalidateRect(window, nullptr, TRUE);
  if (ViewState* state = GetCurrentViewState()) {
    state->currentObject = index;
    state->editWindow = window;
  }
  return 1;
}

// The block the control's text ends as: the formatted one when the text needs it (several runs,
// fonts or paragraphs, a tab, paragraph settings, a field tag, a rotation), otherwise the plain text.
BYTE* BlockFromWindow(HWND window, ViewObjectEntry* object, WORD refFlags, bool* kept) {
  const auto* old = static_cast<const BYTE*>(object->data);
  // The object's data is only read here. The caller puts the new block in place and frees the old
  // one, so on a null result the object still has its text.
  const WORD pool = Pool(old);
  const std::string text = TextControlText(window);
  std::vector<BYTE> formatted(static_cast<std::size_t>(SendMessage(window, kTcmGetSize, 0, 0)));
  if (!formatted.empty()) SendMessage(window, kTcmCopyOut, 0, reinterpret_cast<LPARAM>(formatted.data()));
  WORD flags = FormattedBlockFlags(formatted.data(), formatted.size(), DefaultStopTwips());
  if (refFlags & kTextRefResolved) flags |= kTextFlagFieldTag;
  if (refFlags & kTextRefsFound) flags |= kTextFlagHasRefs;
  const int rotation = static_cast<int>(SendMessage(window, kTcmGetRotation, 0, 0));
  // A quarter turn either way counts: 900 and 2700 both leave 900, while 0 and 1800 leave 0.
  if (rotation % kStraightAngle == kRightAngle) flags |= kTextFlagRotated;
  // References found in the text do not by themselves force the formatted form; the flag for them
  // is written to a plain block as well.
  const bool keepFormatted =
      (flags & (kTextFlagSeveralRuns | kTextFlagFieldTag | kTextFlagHasTab | kTextFlagOwnParagraphs)) ||
      (flags & kTextFlagRotated);
  BYTE* block = nullptr;
  if (keepFormatted) {
    // The size is passed as a WORD, so a longer text must not reach the cast, which would cut it.
    // It leaves block null and the edit's text is not stored.
    if (kTextBlockHeader + formatted.size() <= 0xFFF0)
      block =
          static_cast<BYTE*>(AllocSubmem(0, static_cast<WORD>(kTextBlockHeader + formatted.size()), pool));
    if (block) {
      std::memset(block, 0, kTextBlockHeader);
      std::copy(formatted.begin(), formatted.end(), block + kTextBlockHeader);
      // This flag decides how the block is read later: LoadTextObjectIntoControl hands a flagged
      // block over whole and dresses an unflagged one from the object's attributes.
      flags |= kTextFlagFormatted;
    }
  } else {
    block = static_cast<BYTE*>(NewPlainTextBlock(text.c_str(), pool));
    // A plain block has no room for font, alignment or colour, so they move into the object's
    // attributes. That waits until the block exists, so a failed allocation does not change the
    // object.
    if (block) AdoptControlFormat(object, window);
  }
  if (!block) {
    *kept = true;
    return nullptr;
  }
  WriteLE16(block, 1);
  WriteLE16(block + kTextFlagsOffset, flags);
  MINMAXINFO info{};
  SendMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  POINT needed{info.ptMinTrackSize.x, info.ptMinTrackSize.y};
  // The control reports pixels, while the block keeps its extent in the view's units. Each side is
  // held to the range of a short before it is written.
  if (CurrentViewDC) DPtoLP(CurrentViewDC, &needed, 1);
  WriteLE16(block + kTextExtentOffset, static_cast<WORD>(HeldToShort(needed.x)));
  WriteLE16(block + kTextExtentOffset + 2, static_cast<WORD>(HeldToShort(needed.y)));
  *kept = false;
  return block;
}

}  // namespace

void LoadTextObjectIntoControl(ViewObjectEntry* object, HWND window) {
  const auto* block = static_cast<const BYTE*>(object ? object->data : nullptr);
  if (!block || !window) return;
  const WORD flags = FlagsOf(block);
  // A formatted block brings its own fonts, stops and rotation. Nothing from the object's
  // attributes is laid over it.
  if (flags & kTextFlagFormatted) {
    LoadTextBlockIntoControl(block, window);
    return;
  }
  SendMessage(window, kTcmSetRotation, (flags & kTextFlagRotated) ? kRotationTurned : 0, 0);
  // The text goes in before the format, because the font, style and stops are set on selected text
  // and would find nothing to act on in an empty control.
  SetWindowText(window, TextObjectPlainText(object));
  SetPlainFormat(window, object->attributes);
  SetDefaultTabStops(window);
}

BOOL StoreTextObjectFromControl(ViewObjectEntry* object, HWND window) {
  const auto* old = static_cast<const BYTE*>(object ? object->data : nullptr);
  if (!old || !window) return FALSE;
  // The control holds the stored references as they are: the text keeps what it knew of them.
  const WORD flags = FlagsOf(old);
  WORD refFlags = 0;
  if (flags & kTextFlagFieldTag) refFlags |= kTextRefResolved;
  if (flags & kTextFlagHasRefs) refFlags |= kTextRefsFound;
  bool kept = false;
  BYTE* block = BlockFromWindow(window, object, refFlags, &kept);
  if (!block) return FALSE;
  // The old block is freed only now that the new one exists; after a failure above, the object
  // keeps what it had.
  FreeSubmem(object->data);
  object->data = block;
  if (DocumentData* d = GetCurrentDocumentData()) d->modified = 1;
  return TRUE;
}

namespace {

LRESULT EndEdit(ViewObjectEntry* object, DWORD flags) {
  // The answer is the length of the text when an edit was kept, and 0 when it was cancelled or the
  // object is not being edited.
  if (!Edited(object)) return 0;
  HWND window = g_edit.window;
  HWND pane = GetParent(window);
  RECT area{};
  // Read before the window is hidden and destroyed, so that the pane repaints the stretch it
  // covered, which may be larger than the object.
  GetWindowRect(window, &area);
  if (pane) {
    // A RECT is two points in a row, so each corner is converted in place.
    ScreenToClient(pane, reinterpret_cast<POINT*>(&area.left));
    ScreenToClient(pane, reinterpret_cast<POINT*>(&area.right));
    InvalidateRect(pane, &area, TRUE);
  }
  ShowWindow(window, SW_HIDE);
  LRESULT length = 0;
  if (!(flags & kTextEditCancel)) {
    // The names shown become stored references again.
    LPVOID old = object->data;
    const WORD refFlags = RewriteTextFieldRefs(&old, window, kTextRefsTypedToStored, nullptr, nullptr);
    // Has to follow the rewrite, as it looks for stored tags, and come before the block is built,
    // which copies the control's text.
    RestoreTagFormats(window);
    bool kept = false;
    BYTE* block = BlockFromWindow(window, object, refFlags, &kept);
    // Without a new block the object keeps its old text, and the edit is closed all the same.
    if (block) {
      if (object->data) FreeSubmem(object->data);
      object->data = block;
      if (DocumentData* d = GetCurrentDocumentData()) d->modified = 1;
    }
    length = SendMessage(window, WM_GETTEXTLENGTH, 0, 0);
  }
  // The view's state is cleared only if it still names this window.
  if (ViewState* state = GetCurrentViewState(); state && state->editWindow == window) {
    state->currentObject = 0;
    state->editWindow = nullptr;
  }
  RemoveProp(window, kTextEditObjectProp);
  RemoveProp(window, kTextEditScaleProp);
  if (g_edit.tagFormats) FreeSubmem(g_edit.tagFormats);
  // Reset before the window goes. Messages sent during its destruction then find no edit, and
  // TextEditorWndProc falls back to the general control procedure.
  g_edit = TextEdit{};
  DestroyWindow(window);
  if (pane) SetFocus(pane);
  return length;
}

void PaintEditFrame(HWND window) {
  HDC dc = GetWindowDC(window);
  if (!dc) return;
  RECT r{};
  GetWindowRect(window, &r);
  // A window DC has its origin at the window's own corner, so the screen rectangle is moved to 0,
  // 0 before the frame is drawn.
  const RECT frame{0, 0, r.right - r.left, r.bottom - r.top};
  HBRUSH blue = CreateSolidBrush(kEditFrameColour);
  FrameRect(dc, &frame, blue);
  DeleteObject(blue);
  ReleaseDC(window, dc);
}

// The stretch around the caret between two stops (the sentence, or the line).
void SelectBetween(HWND window, const char* stops) {
  const std::string text = TextControlText(window);
  DWORD range[2] = {0, 0};
  SendMessage(window, kTcmGetSelection, 0, reinterpret_cast<LPARAM>(range));
  // The caret, or the start of a selection, held within the text in case the control counts past
  // its end.
  const std::size_t at = std::min<std::size_t>(range[0], text.size());
  // With the sentence stops, a caret at 10 in "One. Two three! Four" goes back to 4, just after
  // the first stop, and over the space to 5. Going forward it meets the stop at 14 and takes it
  // in, so 5 to 15 is selected: "Two three!".
  std::size_t start = at;
  while (start > 0 && !std::strchr(stops, text[start - 1])) --start;
  while (start < at && text[start] == ' ') ++start;
  std::size_t end = at;
  while (end < text.size() && !std::strchr(stops, text[end])) ++end;
  // A sentence keeps its closing mark, but a line leaves out its line feed.
  if (end < text.size() && text[end] != '\n') ++end;
  SendMessage(window, kTcmSelect, start, static_cast<LPARAM>(end));
}

}  // namespace

LRESULT CALLBACK TextEditorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The stored procedure belongs to the window in g_edit. For any other window, and once the edit
  // has been reset, the general one is used.
  WNDPROC base = g_edit.window == window && g_edit.controlProc ? g_edit.controlProc : GetTextEditWindowProc();
  if (!base) return DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_NCPAINT: {
      // The control draws its own border first. The other way round it would paint over the frame.
      const LRESULT answer = CallWindowProc(base, window, message, wParam, lParam);
      PaintEditFrame(window);
      return answer;
    }
    case WM_LBUTTONDOWN: {
      // The control handles the press first, so the caret already stands at the click when
      // SelectBetween reads it.
      const LRESULT answer = CallWindowProc(base, window, message, wParam, lParam);
      if (wParam & MK_CONTROL) SelectBetween(window, kSentenceStops);
      g_edit.pressed = true;
      SetTimer(window, kPressTimer, kPressTimerMs, nullptr);
      return answer;
    }
    // The press shows the view's menu, the text's own while it is edited, and leaves the caret and
    // the selection for its commands; the release does nothing.
    case WM_RBUTTONDOWN:
      if (g_showContextMenu) g_showContextMenu();
      return 0;
    case WM_RBUTTONUP:
      return 0;
    case WM_LBUTTONDBLCLK:
      // With Ctrl held, the double click ends here. If it went on to the control, the selection of
      // the line could be replaced by the control's own.
      if (wParam & MK_CONTROL) {
        SelectBetween(window, "\n");
        return 0;
      }
      break;
    case WM_TIMER:
      // Ticks of the press timer do not reach the control. One that arrives after the release
      // stops the timer.
      if (wParam == kPressTimer) {
        if (!g_edit.pressed) KillTimer(window, kPressTimer);
        return 0;
      }
      break;
    case WM_LBUTTONUP:
    case WM_KEYUP:
    case WM_CHAR: {
      const LRESULT answer = CallWindowProc(base, window, message, wParam, lParam);
      if (message == WM_LBUTTONUP) {
        g_edit.pressed = false;
        KillTimer(window, kPressTimer);
      }
      // Asked after the control has handled the message, when the caret stands at its new place.
      const auto style = static_cast<WORD>(CallWindowProc(base, window, kTcmGetStyle, 0, 0));
      if (style != g_edit.caretStyle) {
        g_edit.caretStyle = style;
        // The edit's parent is the pane and the pane's parent is the view. The message is posted,
        // so the view acts on it after this one has been dealt with.
        if (HWND view = GetParent(GetParent(window))) PostMessage(view, WM_COMMAND, kCaretFormatChanged, 0);
      }
      return answer;
    }
    default:
      break;
  }
  return CallWindowProc(base, window, message, wParam, lParam);
}

void SetTextEditContextMenu(void (*show)()) {
  g_showContextMenu = show;
}

LRESULT TextObjectEdit(ViewObjectEntry* object, DWORD flags, LPARAM) {
  if (!object || (flags & kTextEditNothing)) return 0;
  // The flags are tested in a fixed order: a frame request does nothing but paint, and a start
  // wins over an end if both are set.
  if (flags & kTextEditFrame) {
    if (Edited(object)) PaintEditFrame(g_edit.window);
    return 0;
  }
  if (flags & kTextEditStart) return StartEdit(object);
  if (flags & kTextEditEnd) return EndEdit(object, flags);
  return 0;
}

void EndTextObjectEdit(ViewObjectEntry* object, DWORD flags) {
  if (Edited(object)) EndEdit(object, flags | kTextEditEnd);
}

HWND TextObjectEditWindow(const ViewObjectEntry* object) {
  return Edited(object) ? g_edit.window : nullptr;
}

BOOL IsTextObjectEdited(const ViewObjectEntry* object) {
  // The window has to carry the index as well, which StartEdit attaches as its last steps and
  // EndEdit takes off before the window goes.
  return Edited(object) &&
         reinterpret_cast<UINT_PTR>(GetProp(g_edit.window, kTextEditObjectProp)) == g_edit.index;
}

void RepositionTextEdit(ViewObjectEntry* object) {
  if (!Edited(object)) return;
  HWND window = g_edit.window;
  const WORD scale = CurrentViewScale();
  const RECT box = PanePixels(ObjectViewRectToDc(ObjectBounds(object)));
  // The place before the move, kept so that the pane repaints what the window uncovers.
  RECT old{};
  GetWindowRect(window, &old);
  HWND pane = GetParent(window);
  ShowWindow(window, SW_HIDE);
  // The zoom is sent again only when the scale differs from the one noted on the window, so plain
  // scrolling does not touch it.
  if (reinterpret_cast<UINT_PTR>(GetProp(window, kTextEditScaleProp)) != scale) {
    SendMessage(window, kTcmSetZoom, static_cast<WPARAM>(1600 / std::max<WORD>(1, scale)), 0);
    SetProp(window, kTextEditScaleProp, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(scale)));
  }
  SetWindowPos(window, nullptr, box.left, box.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Shown without being activated: moving along with the view must not pull the activation to the
  // edit.
  ShowWindow(window, SW_SHOWNA);
  if (pane) {
    ScreenToClient(pane, reinterpret_cast<POINT*>(&old.left));
    ScreenToClient(pane, reinterpret_cast<POINT*>(&old.right));
    InvalidateRect(pane, &old, TRUE);
  }
  InvalidateRect(window, nullptr, TRUE);
}

LRESULT FocusTextEdit(ViewObjectEntry* object) {
  if (!Edited(object)) return 0;
  SetFocus(g_edit.window);
  return 1;
}

LRESULT TextEditWindowMessage(ViewObjectEntry* object, WORD message) {
  // Just the three clipboard messages are let through; anything else answers 0 without reaching
  // the control.
  if (!Edited(object) || (message != WM_CUT && message != WM_COPY && message != WM_PASTE)) return 0;
  return SendMessage(g_edit.window, message, 0, 0);
}

WORD GetSelectedFieldTypes(HWND window, WORD* format) {
  if (format) *format = 0;
  if (!window) return 0;
  DWORD range[2] = {0, 0};
  SendMessage(window, kTcmGetSelection, 0, reinterpret_cast<LPARAM>(range));
  const std::string text = TextControlText(window);
  // Both ends are held within the text. The loop stops at the first tag that reaches past the end
  // of the selection, so a tag cut by it does not count, and a bare caret gives 0.
  const std::size_t last = std::min<std::size_t>(range[1], text.size());
  WORD types = 0;
  bool first = true;
  LPCSTR start = nullptr;
  LPCSTR end = nullptr;
  int kind = kTagNone;
  for (LPCSTR at = text.c_str() + std::min<std::size_t>(range[0], last);
       (kind = FindTextTag(at, &start, &end, kTagDisplay)) != kTagNone &&
       static_cast<std::size_t>(end - text.c_str()) <= last;
       at = end) {
    if (kind != kTagField && kind != kTagDate && kind != kTagTime) continue;
    PlaceholderParts parts{};
    if (!ParsePlaceholder(start, &parts)) continue;
    const std::string tag(start, end);
    const DWORD id = ProcessFieldPlaceholder(tag.c_str(), 0, nullptr, 0, kPlaceholderTypedId, 0);
    if (id == 0 || id == kNoFieldId) continue;
    FieldInfo info{};
    // Date and time tags get their bit from the kind of tag. Other fields are looked up, and one
    // that is unknown or of a type without a bit adds nothing to the mask, though its format is
    // still compared.
    if (kind == kTagDate)
      types |= kDateTagTypeBit;
    else if (kind == kTagTime)
      types |= kTimeTagTypeBit;
    else if (GetFieldInfo(id, &info) && info.type < kFieldTypeBits)
      types |= static_cast<WORD>(1U << info.type);
    WORD key = LOWORD(LookupIdMapEntry(g_edit.tagFormats, id, parts.instance, 0, nullptr));
    if (key == 0xFFFF) key = 0;
    // The format handed back is the one all the selected tags share. Formats 5 and 5 give 5; 5 and
    // 7 give 0, and it stays 0 whatever follows.
    if (format && first) *format = key;
    if (format && !first && *format != key) *format = 0;
    first = false;
  }
  return types;
}

LRESULT EditTextTagFormat(ViewObjectEntry* object) {
  // Without an edit the window is null, the mask comes back 0 and the editor is not opened.
  HWND window = Edited(object) ? g_edit.window : nullptr;
  WORD format = 0;
  WORD mask = GetSelectedFieldTypes(window, &format);
  if (!mask) return 0;
  mask |= kFormatMaskKnown;
  WORD chosen = format;
  if (!RunDisplayFormatEditor(&chosen, format, &mask)) return 0;
  // Reached only when the format editor was confirmed. The map goes along by its address, because
  // the formats live there and not in the names shown.
  RemapTextTags(window, &g_edit.tagFormats, chosen, Pool(object->data));
  return 1;
}

LRESULT FormatEditedTextTags(ViewObjectEntry* object, WORD format) {
  if (!Edited(object)) return 0;
  // Everything is selected so that every tag is covered, whatever was selected before. The old
  // selection is not brought back.
  SendMessage(g_edit.window, kTcmSelect, 0, -1);
  RemapTextTags(g_edit.window, &g_edit.tagFormats, format, Pool(object->data));
  return 1;
}

LRESULT TextCommandState(ViewObjectEntry* object, DWORD command, LPARAM editData) {
  HWND window = Edited(object) ? g_edit.window : nullptr;
  switch (LOWORD(command)) {
    case IDM_CUT:
    case IDM_COPY: {
      // Without an edit the question goes to the general object handler at the end. With one,
      // cutting and copying need a selection that is not empty.
      if (!window) break;
      DWORD range[2] = {0, 0};
      SendMessage(window, kTcmGetSelection, 0, reinterpret_cast<LPARAM>(range));
      return range[0] != range[1] ? 1 : 0;
    }
    case IDM_PASTE:
      if (!window) break;
      return IsClipboardFormatAvailable(CF_TEXT) ? 1 : 0;
    case IDM_SELECT_ALL:
      return window && SendMessage(window, WM_GETTEXTLENGTH, 0, 0) > 0 ? 1 : 0;
    case IDM_INSERT_PAGE_NUMBER:
    case IDM_INSERT_DATE:
    case IDM_INSERT_FIELD:
    case IDM_INSERT_TIME:
      return editData != 0 || window ? 1 : 0;
    case IDM_DISPLAY_FORMAT:
      return GetSelectedFieldTypes(window, nullptr) != 0 ? 1 : 0;
    // A text always has a text colour and its own properties (which also tells the context menu
    // that a text is being typed), never a border or a line width.
    case IDM_FIRST_OBJECT_POPUP + 1:
    case IDM_FIRST_LINE_COLOR:
    case IDM_OBJECT_PROPERTIES:
      return HIWORD(command) == 0 ? 1 : 0;
    case IDM_FIRST_OBJECT_POPUP + 2:
    case IDM_FIRST_LINE_WIDTH:
    case IDM_FORMAT_SPARE:
      return 0;
    default:
      break;
  }
  return BaseObjectHandler(object, kObjectCommandState, command, editData);
}

LRESULT ReplaceTextEditSelection(ViewObjectEntry* object, LPCSTR text) {
  if (!Edited(object) || !text) return 0;
  SendMessage(g_edit.window, kTcmReplace, 1, reinterpret_cast<LPARAM>(text));
  return 1;
}

LRESULT InsertTextFieldTag(ViewObjectEntry* object, DWORD fieldId) {
  if (!Edited(object)) return 0;
  // The field's instance without a format: one its tags already use, or a new one.
  WORD instance = AddFieldInstance(&g_edit.tagFormats, Pool(object->data), fieldId, 0, 0);
  // An instance of 0 means that none could be given, and the tag is then written as the first.
  if (instance == 0) instance = 1;
  char tag[kPlaceholderTextRoom] = "";
  ProcessDocumentPlaceholder(nullptr, fieldId, tag, sizeof tag, kPlaceholderIdToDisplay,
                             MAKELONG(instance, 0));
  // If the field yields no text, nothing is inserted and the selection stays as it is.
  if (!tag[0]) return 0;
  std::string shown = tag;
  // The brackets are added only when missing: "Name" becomes "<<Name>>", and a tag that already
  // begins with them is used as it is.
  if (shown.rfind("<<", 0) != 0) shown = "<<" + shown + ">>";
  return ReplaceTextEditSelection(object, shown.c_str());
}

LRESULT InsertTextTag(ViewObjectEntry* object, DWORD command) {
  if (!Edited(object)) return 0;
  if (HIWORD(command) == 0) {
    switch (LOWORD(command)) {
      case IDM_INSERT_PAGE_NUMBER:
        return ReplaceTextEditSelection(object, (std::string("<<") + PageTagWord() + ">>").c_str());
      case IDM_INSERT_DATE:
        return InsertTextFieldTag(object, kDateTagFieldId);
      case IDM_INSERT_TIME:
        return InsertTextFieldTag(object, kTimeTagFieldId);
      case IDM_INSERT_FIELD: {
        // A field of 0 means that nothing was chosen, and the text stays untouched.
        const DWORD field = ChooseFieldForTag(GetActiveWindow());
        return field ? InsertTextFieldTag(object, field) : 0;
      }
      default:
        break;
    }
  }
  // Reached for any other command and for any command with a high word: an empty pair of brackets
  // goes in, to be filled by typing.
  return ReplaceTextEditSelection(object, "<<>>");
}

void ApplyTextFormat(ViewObjectEntry* object, const FontSpec* font, DWORD textColour) {
  if (!object) return;
  const bool edited = Edited(object);
  auto* block = static_cast<BYTE*>(object->data);
  // A plain text outside an edit needs nothing here, since its font and colour are read from the
  // object's attributes when it is loaded.
  if (!edited && !(FlagsOf(block) & kTextFlagFormatted)) return;
  // In an edit the format goes to the user's own selection. Otherwise the shared control serves as
  // a workplace: the block is loaded, selected whole, changed and copied back.
  HWND window = edited ? g_edit.window : GetTextEditWindow();
  if (!window) return;
  if (!edited) {
    LoadTextBlockIntoControl(block, window);
    SendMessage(window, kTcmSelect, 0, -1);
  }
  if (font) {
    LOGFONT logical{};
    FontSpecToLogFont(*font, &logical);
    SendMessage(window, kTcmSetFont, font->size / 20, reinterpret_cast<LPARAM>(logical.lfFaceName));
  }
  // Font and colour are independent: a null font or an invalid colour leaves that part of the text
  // as it was.
  if (IsValidColour(textColour))
    SendMessage(window, kTcmSetColour, 0, static_cast<LPARAM>(DeviceColour(textColour)));
  // A running edit is written to the object by EndEdit, so the block is not touched here.
  if (edited) return;
  // The copy may put another block in held, so the object takes the pointer back from it, and only
  // when the copy succeeded.
  LPVOID held = block;
  if (CopyControlTextIntoBlock(window, &held)) object->data = held;
  // The shared control is left empty for its next use, whether or not the copy worked.
  EmptyTextControl(window);
}

FieldTagChooser SetFieldTagChooser(FieldTagChooser chooser) {
  // The previous chooser is handed back so that the caller can restore it later.
  const FieldTagChooser previous = g_chooser;
  g_chooser = chooser;
  return previous;
}

DWORD ChooseFieldForTag(HWND owner) {
  return g_chooser ? g_chooser(owner) : RunAddFieldDialog(owner);
}
