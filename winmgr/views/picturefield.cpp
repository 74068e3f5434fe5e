// The picture field (kind 15): the picture block or OLE object a record keeps in a picture field,
// painted into the object's frame as its placement byte asks, with the strokes drawn over it. In
// browse the user pastes a picture (Paste, Paste Special, Paste from File), copies, cuts or clears it,
// writes it out with Copy to File, and draws on it in the "FSPict" window the edit opens over the
// frame; the strokes become a drawing block stored with the picture when the edit ends.
//
// Its kind data follow the head every data-bound object has with the picture text (message 67); it
// is stored from offset 2 as the field, the format and the text.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/fields/fieldlists.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/records/memovalues.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "kernel.h"
#include "user.h"
#include "utils/buffers.h"
#include "utils/docstream.h"
#include "utils/fieldfilter.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "winmgr/objects/dataobject.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/heldrows.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/selectiontracking.h"
#include "winmgr/objects/storedblocks.h"
#include "winmgr/objects/storedkinddata.h"
#include "winmgr/ole/olesites.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/fieldfiles.h"
#include "winmgr/views/fieldpermissions.h"
#include "winmgr/views/linkcommands.h"
#include "winmgr/views/objectwalks.h"
#include "winmgr/views/picturedata.h"
#include "winmgr/views/pictureobjects.h"
#include "winmgr/views/pictureobjects_ids.h"
#include "winmgr/views/picturewindow.h"
#include "winmgr/views/viewpalette.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewunits.h"

namespace {

constexpr int kPictureTextRoom = 256;
constexpr LONG kViewUnitsPerTwip = 16;
// The stored block from offset 2: the field, the format, then the text with its NUL.
constexpr DWORD kStoredHead = 6;
constexpr WPARAM kRedisplayCommand = 1540;
// The field descriptor's flag byte: the field may not be edited.
constexpr BYTE kFieldNotEditable = 0x04;
// The frame drawn around the field while it is drawn on, and its width in handle units.
constexpr COLORREF kDrawingFrameBlue = RGB(0, 0, 255);
constexpr int kDrawingFrameUnits = 3;
// The best format a paste names: the ids of the clipboard's picture formats.
constexpr UINT kNoPasteFormat = 0;
// A picture field drawn in design: the end of a drop names the field in its tracking record, and
// the field a drawn one shows is the main table's first picture field (none: this id).
constexpr DWORD kDroppedFieldPhase = 0x40;
constexpr DWORD kNoPictureFieldToDraw = 0xAAAAAAAA;
constexpr DWORD kPictureFieldsOnly = (kFieldListTypeMask & ~kFieldListNoPicture) | kFieldListNoCalculated |
                                     kFieldListNonSummary | kFieldListNoSecondTable;
// Documents before this revision kept a picture text the field no longer reads.
constexpr WORD kFirstRevisionKeepingPictureText = 13;

struct PictureFieldData {
  DataObjectPrefix prefix;
  char text[kPictureTextRoom];
};

PictureFieldData* DataOf(ViewObjectEntry* object) {
  return object ? static_cast<PictureFieldData*>(object->data) : nullptr;
}

DWORD FieldOf(ViewObjectEntry* object) {
  const PictureFieldData* d = DataOf(object);
  return d ? d->prefix.fieldId : kNoField;
}

BYTE PlacementOf(const ViewObjectEntry* object) {
  return static_cast<BYTE>(object->flagWord & 0x00FF);
}

bool AllowsDrawing(const ViewObjectEntry* object) {
  return (object->flagWord & kPictureAllowDrawing) != 0;
}

int HandleUnit() {
  return std::max(1, TwipsPerPixel);
}

ViewState* State() {
  return GetCurrentViewState();
}

// The record the field is edited for, null without an edit.
FieldEditContext EditOf(const ViewState* state) {
  return state ? GetFieldEditContext(state) : FieldEditContext{};
}

WORD IndexOf(ViewObjectEntry* object) {
  ViewRecord* v = CurrentViewRecord();
  if (!v || !v->pages || v->currentPage < 1 || v->currentPage > v->pageCount) return 0;
  const ViewObjectTable& page = v->pages[v->currentPage - 1];
  if (object < page.entries || object >= page.entries + page.count) return 0;
  return static_cast<WORD>(object - page.entries + 1);
}

// The drawing window open over this object, null when none is.
HWND DrawingWindowOf(ViewObjectEntry* object) {
  const ViewState* state = State();
  const FieldEditContext edit = EditOf(state);
  HWND window = edit.editWindow;
  if (!window || !IsWindow(window)) return nullptr;
  const auto owner = static_cast<WORD>(reinterpret_cast<UINT_PTR>(GetProp(window, kPictureObjectProp)));
  return owner != 0 && owner == IndexOf(object) ? window : nullptr;
}

RECT FrameOf(ViewObjectEntry* object) {
  return ScaleViewRectToDc(GetObjectBounds(object));
}

// The frame in the pane's pixels.
RECT FramePixels(ViewObjectEntry* object) {
  const RECT dc = FrameOf(object);
  POINT corners[2] = {{dc.left, dc.top}, {dc.right, dc.bottom}};
  if (CurrentViewDC) LPtoDP(CurrentViewDC, corners, 2);
  return RECT{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
              std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
}

void Invalidate(ViewObjectEntry* object) {
  SendObjectMessage(object, kObjectInvalidate, kObjectInvalidateFlag | kObjectRedrawWhole, 0);
}

void AfterValueChange(ViewObjectEntry* object) {
  Invalidate(object);
  if (MainFrameWindow) PostMessage(MainFrameWindow, WM_COMMAND, kRedisplayCommand, 1);
  if (const ViewState* state = State()) RequestMenuUpdate(0, state->view);
}

// A copy of a global block (the value the field holds stays the edit buffer's).
HGLOBAL CopyBlock(HGLOBAL block, DWORD size) {
  if (!block || size == 0) return nullptr;
  LPVOID to = nullptr;
  HGLOBAL copy = GlobalAllocLocked(GMEM_MOVEABLE, size, &to);
  if (!copy) return nullptr;
  const void* from = GlobalLock(block);
  if (from && to) std::memcpy(to, from, size);
  GlobalUnlock(block);
  GlobalUnlock(copy);
  return copy;
}

// Stores the block as the field's value for the record (null empties it): TRUE stored (the block is
// the edit buffer's), FALSE refused (the block is freed).
BOOL StoreValue(ViewObjectEntry* object, BYTE* record, HGLOBAL block, DWORD size) {
  const DWORD field = FieldOf(object);
  if (!block) {
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1);
    if (!empty) return FALSE;
    if (StoreMemoFieldValue(field, record, empty, 1)) return TRUE;
    GlobalFree(empty);
    return FALSE;
  }
  if (StoreMemoFieldValue(field, record, block, static_cast<LONG>(size))) return TRUE;
  GlobalFree(block);
  return FALSE;
}

// The field's value for the record, with its size; null when it has none.
struct FetchedValue {
  HGLOBAL block = nullptr;
  DWORD size = 0;
  DWORD field = kNoField;
  BYTE* record = nullptr;
  // The record's rows are in use while the value is read.
  HeldRecordRows rows;
  FetchedValue(DWORD f, BYTE* r) : field(f), record(r), rows(r, 0) {
    if (f != kNoField && r) block = GetMemoData(f, r, &size);
    if (block && size == 0) size = static_cast<DWORD>(GlobalSize(block));
  }
  ~FetchedValue() {
    if (block) FreeFieldValueBlock(block, field, record);
  }
  // An empty memo reads as nothing or as its ending zero alone.
  bool empty() const { return !block || size <= 1; }
  FetchedValue(const FetchedValue&) = delete;
  FetchedValue& operator=(const FetchedValue&) = delete;
};

bool IsOleValue(HGLOBAL block) {
  PictureHeader header;
  return CheckPictureBlockHandle(block, &header, nullptr) && IsOle1ObjectBlock(header);
}

// --- Drawing ---------------------------------------------------------------------------------------------

// The window's recording closed into a metafile; the window keeps no recording then.
HMETAFILE TakeRecording(HWND window) {
  auto recording = reinterpret_cast<HDC>(GetWindowLongPtr(window, kPictureMetafileSlot));
  SetWindowLongPtr(window, kPictureMetafileSlot, 0);
  return recording ? CloseMetaFile(recording) : nullptr;
}

// A new recording for the window holding the metafile's strokes (the metafile stays the caller's).
void RestartRecording(HWND window, HMETAFILE strokes) {
  HDC recording = StartPictureRecording(window);
  if (recording && strokes) PlayMetaFile(recording, strokes);
  SetWindowLongPtr(window, kPictureMetafileSlot, reinterpret_cast<LONG_PTR>(recording));
}

LRESULT StartDrawing(ViewObjectEntry* object, FieldEditContext* edit) {
  if (!edit) return 0;
  if (!AllowsDrawing(object) || (object->flagWord & kDataReadOnly)) {
    edit->editWindow = nullptr;
    return 1;
  }
  const ViewState* state = State();
  HWND pane = state && state->window ? GetViewPane(state->window) : nullptr;
  if (!pane) return 0;
  HMETAFILE existing = nullptr;
  {
    const FetchedValue value(FieldOf(object), edit->record);
    if (value.block) existing = LoadPictureMetafile(value.block, nullptr, TRUE);
  }
  const RECT box = FramePixels(object);
  HWND window = CreateWindowEx(WS_EX_TRANSPARENT, "FSPict", "", WS_CHILD | WS_VISIBLE, box.left, box.top,
                               box.right - box.left, box.bottom - box.top, pane,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPictureDrawingId)),
                               ProgramInstance, existing);
  if (!window) {
    if (existing) DeleteMetaFile(existing);
    return 0;
  }
  SetProp(window, kPictureObjectProp, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(IndexOf(object))));
  ValidateRect(window, nullptr);
  edit->editWindow = window;
  return 1;
}

// The strokes as a drawing block: its extents the frame's size in HIMETRIC.
HGLOBAL DrawingBlock(ViewObjectEntry* object, HMETAFILE strokes, DWORD* size) {
  RECT frame = FrameOf(object);
  const LongRect bounds = GetObjectBounds(object);
  RECT himetric{0, 0, (bounds.right - bounds.left) / kViewUnitsPerTwip,
                (bounds.bottom - bounds.top) / kViewUnitsPerTwip};
  ViewToHimetric(&himetric);
  METAFILEPICT picture{MM_ANISOTROPIC, static_cast<LONG>(himetric.right), static_cast<LONG>(himetric.bottom),
                       CopyMetaFile(strokes, nullptr)};
  (void)frame;
  HGLOBAL block = MetafileToPictureBlock(&picture, TRUE, size);
  if (!block) return nullptr;
  if (auto* p = static_cast<BYTE*>(GlobalLock(block))) {
    WriteLE16(p + 6, kPictureKindDrawing);
    WriteLE16(p + 17, static_cast<WORD>(std::clamp<LONG>(himetric.right, 0, 0x7FFF)));
    WriteLE16(p + 19, static_cast<WORD>(std::clamp<LONG>(himetric.bottom, 0, 0x7FFF)));
    GlobalUnlock(block);
  }
  return block;
}

// The value with the drawing: the drawing alone for none or a drawing, else the picture joined with
// it. Null when memory is short (nothing is stored then).
HGLOBAL WithDrawing(const FetchedValue& value, HGLOBAL drawing, DWORD drawingSize, DWORD* size) {
  PictureHeader header;
  if (value.empty() || !CheckPictureBlockHandle(value.block, &header, nullptr) ||
      PictureKindOf(header) == kPictureKindDrawing) {
    *size = drawingSize;
    return drawing;
  }
  HGLOBAL picture = CopyBlock(value.block, value.size);
  if (!picture) {
    GlobalFree(drawing);
    return nullptr;
  }
  HGLOBAL joined = JoinPictureBlocks(picture, drawing, size);
  GlobalFree(drawing);
  if (joined == picture) {
    GlobalFree(picture);
    return nullptr;
  }
  GlobalFree(picture);
  return joined;
}

// Without the embedding code an OLE step fails: the user hears so once a run.
void TellNoOleObjects() {
  static bool told = false;
  if (told) return;
  told = true;
  ShowMessage(IDS_PICTURE_NO_OLE, kMessageOk | kMessageIconExclamation);
}

void TellDrawingKept() {
  static bool told = false;
  if (told) return;
  told = true;
  ShowMessage(IDS_PICTURE_DRAWING_KEPT, kMessageOk | kMessageIconExclamation);
}

LRESULT EndDrawing(ViewObjectEntry* object, DWORD flags, FieldEditContext* edit) {
  HWND window = edit ? edit->editWindow : nullptr;
  if (!window || !IsWindow(window)) {
    if (edit) edit->editWindow = nullptr;
    return 0;
  }
  const bool drawnOn = (GetWindowLongPtr(window, kPictureStateSlot) & kPictureDrawnOn) != 0;
  HMETAFILE strokes = TakeRecording(window);
  if (!drawnOn && strokes && !(flags & kPictureEditDiscard)) {
    // Nothing drawn: only a drawing the value still holds (its strokes cleared) is taken off.
    PictureHeader header;
    WORD kind = 0;
    {
      const FetchedValue value(FieldOf(object), edit->record);
      if (value.block && CheckPictureBlockHandle(value.block, &header, nullptr)) kind = PictureKindOf(header);
    }
    if (kind == kPictureKindDrawing) StoreValue(object, edit->record, nullptr, 0);
    if (kind != kPictureKindWithDrawing) {
      DeleteMetaFile(strokes);
      strokes = nullptr;
    }
  }
  if (strokes && !(flags & kPictureEditDiscard)) {
    DWORD drawingSize = 0;
    HGLOBAL drawing = DrawingBlock(object, strokes, &drawingSize);
    BOOL stored = FALSE;
    if (drawing) {
      DWORD size = 0;
      HGLOBAL block = nullptr;
      {
        const FetchedValue value(FieldOf(object), edit->record);
        block = WithDrawing(value, drawing, drawingSize, &size);
      }
      stored = block && StoreValue(object, edit->record, block, size);
    }
    if (!stored) {
      // The strokes stay in the window, in a fresh recording, for the user to try again.
      RestartRecording(window, strokes);
      DeleteMetaFile(strokes);
      TellDrawingKept();
      return kPictureNotStored;
    }
  }
  if (strokes) DeleteMetaFile(strokes);
  edit->editWindow = nullptr;
  RemoveProp(window, kPictureObjectProp);
  HWND pane = GetParent(window);
  const bool hadFocus = GetFocus() == window;
  DestroyWindow(window);
  Invalidate(object);
  if (pane && hadFocus) SetFocus(pane);
  return 0;
}

void DrawDrawingFrame(ViewObjectEntry* object, DWORD flags) {
  HDC dc = DrawingDC ? DrawingDC : CurrentViewDC;
  RECT r = FrameOf(object);
  if (!dc || r.bottom == r.top) return;
  const int grow = 2 * HandleUnit();
  const int limit = 0x7FFF - grow;
  r.top = std::clamp<LONG>(r.top, -limit, limit);
  r.bottom = std::clamp<LONG>(r.bottom, -limit, limit);
  InflateRect(&r, grow, grow);
  const int saved = SaveDC(dc);
  const RECT client = GetViewClientRect();
  IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
  HPEN pen = CreatePen(PS_SOLID, kDrawingFrameUnits * HandleUnit(), kDrawingFrameBlue);
  SelectObject(dc, pen);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  SetROP2(dc, R2_NOTXORPEN);
  SetBkMode(dc, TRANSPARENT);
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  RestoreDC(dc, saved);
  DeleteObject(pen);
  if (flags & kPictureEditFrameWindow)
    if (HWND window = DrawingWindowOf(object)) InvalidateRect(window, nullptr, TRUE);
}

LRESULT Edit(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  auto* edit = reinterpret_cast<FieldEditContext*>(parameter);
  if (flags & kPictureEditFrame) {
    DrawDrawingFrame(object, flags);
    return 0;
  }
  if (flags & kPictureEditStart) {
    SelectDrawAttributes(object->attributes, 0, 0);
    return StartDrawing(object, edit);
  }
  if (flags & kPictureEditEnd) return EndDrawing(object, flags, edit);
  return 0;
}

// Ends the drawing of the current edit when it is open over this object: TRUE when it was (and has
// ended), FALSE when none was open. A drawing that could not be stored stays open (stillOpen).
BOOL PauseDrawing(ViewObjectEntry* object, bool* stillOpen) {
  *stillOpen = false;
  ViewState* state = State();
  if (!state || !DrawingWindowOf(object)) return FALSE;
  FieldEditContext edit = GetFieldEditContext(state);
  if (EndDrawing(object, 0, &edit) != 0) *stillOpen = true;
  KeepFieldEditContext(state, edit);
  return TRUE;
}

void ResumeDrawing(ViewObjectEntry* object) {
  ViewState* state = State();
  if (!state) return;
  FieldEditContext edit = GetFieldEditContext(state);
  if (edit.editWindow) return;
  StartDrawing(object, &edit);
  KeepFieldEditContext(state, edit);
}

// --- Painting --------------------------------------------------------------------------------------------

void PaintDrawingOver(ViewObjectEntry* object, const FetchedValue& value, const RECT& frame) {
  HDC dc = DrawingDC;
  if (!AllowsDrawing(object) && value.block) {
    DrawPictureDrawing(dc, value.block, frame);
    return;
  }
  HWND window = DrawingWindowOf(object);
  const FieldEditContext edit = EditOf(State());
  if (window && edit.record == value.record) {
    // The strokes drawn so far, played and then kept recording.
    HMETAFILE strokes = TakeRecording(window);
    if (strokes) {
      const int saved = SaveDC(dc);
      IntersectClipRect(dc, frame.left, frame.top, frame.right, frame.bottom);
      POINT origin{frame.left, frame.top};
      LPtoDP(dc, &origin, 1);
      SetMapMode(dc, MM_TEXT);
      SetWindowOrgEx(dc, 0, 0, nullptr);
      SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
      PlayMetaFile(dc, strokes);
      RestoreDC(dc, saved);
    }
    RestartRecording(window, strokes);
    if (strokes) DeleteMetaFile(strokes);
    return;
  }
  if (value.block) DrawPictureDrawing(dc, value.block, frame);
}

void PaintReference(ViewObjectEntry* object, const RECT& frame, DWORD flags) {
  HDC dc = DrawingDC;
  DrawObjectFrame(dc, frame, object->attributes);
  if (flags & kObjectPaintRecordGiven) return;
  char name[kReferenceTextRoom] = "";
  const DWORD field = FieldOf(object);
  if (field != kNoField && field != 0)
    FormatDocumentFieldReference(GetCurrentDocumentData(), field, name, sizeof name, 0);
  const int saved = SaveDC(dc);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  SetTextAlign(dc, TA_CENTER | TA_TOP);
  ExtTextOut(dc, (frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2, ETO_CLIPPED, &frame, name,
             static_cast<UINT>(lstrlen(name)), nullptr);
  RestoreDC(dc, saved);
}

LRESULT Paint(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  HDC dc = DrawingDC;
  if (!dc) return 0;
  if ((flags & kPicturePaintPrinting) && SendObjectMessage(object, kObjectNonPrinting, kObjectQueryFlag, 0))
    return 0;
  const RECT frame = FrameOf(object);
  SelectDrawAttributes(object->attributes, 0, 0);
  DrawShapeShadow(object, frame, &Rectangle);
  DrawObjectFrame(dc, frame, object->attributes);
  BYTE* record =
      (flags & kObjectPaintRecordGiven) && parameter ? *reinterpret_cast<BYTE* const*>(parameter) : nullptr;
  // The current record's value may be pending: it is read from the record the view holds.
  if (record && IsCurrentRecord(record)) record = GetCurrentViewState()->currentRecord;
  const FetchedValue value(FieldOf(object), record);
  if (value.empty()) {
    PaintReference(object, frame, flags);
    return 0;
  }
  if (value.size >= kPictureHeaderBytes && !IsOleValue(value.block)) {
    PictureHeader header;
    if (CheckPictureBlockHandle(value.block, &header, nullptr) &&
        PictureKindOf(header) != kPictureKindDrawing)
      DrawPictureBlock(dc, value.block, frame, PlacementOf(object));
  }
  PaintDrawingOver(object, value, frame);
  const DrawAttributes hollow = [&] {
    DrawAttributes a = object->attributes;
    a.fillColour = kNoColour;
    return a;
  }();
  // The frame draws with the brush selected: the outline alone must not paint over the picture.
  SelectDrawAttributes(hollow, 0, 0);
  DrawObjectFrame(dc, frame, hollow);
  return 0;
}

// --- Values in and out ------------------------------------------------------------------------------------

// A block of the bytes behind a header of the type (kind picture).
HGLOBAL TypedBlock(const BYTE* bytes, DWORD count, LPCSTR type, DWORD* outSize) {
  if (!bytes || count == 0 || count > 0x7FFFFFFF - kPictureHeaderBytes) return nullptr;
  LPVOID locked = nullptr;
  const DWORD total = kPictureHeaderBytes + count;
  HGLOBAL block = GlobalAllocLocked(GMEM_MOVEABLE | GMEM_ZEROINIT, total, &locked);
  if (!block || !locked) return nullptr;
  PictureHeader header;
  header.total = total;
  header.headerLength = static_cast<WORD>(kPictureHeaderBytes);
  header.kind = kPictureKindPicture;
  lstrcpyn(header.type, type, sizeof header.type);
  auto* p = static_cast<BYTE*>(locked);
  WritePictureHeader(header, p);
  std::memcpy(p + kPictureHeaderBytes, bytes, count);
  GlobalUnlock(block);
  if (outSize) *outSize = total;
  return block;
}

// The clipboard data of the format as a picture block; null when nothing can be made.
HGLOBAL ClipboardBlock(UINT format, DWORD* size) {
  if (!OpenClipboard(nullptr)) return nullptr;
  HANDLE data = GetClipboardData(format);
  HGLOBAL block = nullptr;
  if (data)
    block = format == CF_TIFF ? TiffToPictureBlock(data, size) : ClipboardToPictureBlock(data, format, size);
  CloseClipboard();
  return block;
}

UINT BestPasteFormat(ViewObjectEntry* object) {
  return static_cast<UINT>(SendObjectMessage(object, kObjectCommandState, IDM_PASTE, 0));
}

// Paste Special, Paste from File and Insert Object: the OLE steps fail without the embedding code
// (and say so once), a picture format is stored as the field's value.
LRESULT Command(ViewObjectEntry* object, DWORD command, LPARAM parameter) {
  ViewState* state = State();
  const FieldEditContext edit = EditOf(state);
  switch (command) {
    case IDM_PASTE_FROM_FILE:
    case IDM_PASTE_SPECIAL:
    case IDM_INSERT_OBJECT: {
      OleSite* old = FindOleSite(object, edit.record);
      OleHolder* holder = NewOleHolder();
      OleSite* site = MakeOleSite(holder, object, edit.record);
      bool ole = true;
      int status = kOleSitesUnavailable;
      if (command == IDM_PASTE_SPECIAL) {
        const auto format = static_cast<UINT>(parameter);
        if (!IsOleClipboardFormat(format) || OleClipboardIsPicture()) {
          ole = false;
          DWORD size = 0;
          HGLOBAL block = ClipboardBlock(format, &size);
          status = block && StoreValue(object, edit.record, block, size) ? 0 : -1;
        } else if (site) {
          status = PasteOleObject(site, format, FALSE);
        }
      } else if (site) {
        status = command == IDM_INSERT_OBJECT ? InsertOleObject(site, reinterpret_cast<LPCSTR>(parameter))
                                              : InsertOleFromFile(site, reinterpret_cast<LPCSTR>(parameter));
      }
      if (status == 0 && old) DeleteOleSite(old);
      if (site && (status != 0 || !ole)) DeleteOleSite(site);
      if (status == 0 && ole) {
        DWORD size = 0;
        if (HGLOBAL data = GetHolderData(holder, &size); data && StoreValue(object, edit.record, data, size))
          MarkHolderStored(holder);
      }
      if (ole && status != 0 && command != IDM_PASTE_FROM_FILE) TellNoOleObjects();
      AfterValueChange(object);
      return 0;
    }
    default:
      break;
  }
  if (command >= IDM_FIRST_LINE_COLOR && command <= IDM_LAST_LINE_COLOR) {
    const auto* table =
        MainFrameWindow
            ? reinterpret_cast<const ColourTable*>(GetWindowLongPtr(MainFrameWindow, kFrameColourTableOffset))
            : nullptr;
    const auto entry = static_cast<WORD>(command - IDM_FIRST_LINE_COLOR);
    // An entry past the table's count names no colour: nothing changes.
    if (table && entry < GetColourTableCount(table))
      if (ViewRecord* v = CurrentViewRecord()) v->working.lineColour = GetColourTableColour(table, entry);
    return 1;
  }
  if (command >= IDM_FIRST_LINE_WIDTH && command <= IDM_FIRST_LINE_WIDTH + 9) return 1;
  return DataObjectHandler(object, kObjectCommand, command, parameter);
}

LRESULT InsertFromFile(ViewObjectEntry* object, LPARAM parameter) {
  const auto* path = reinterpret_cast<LPCSTR>(parameter);
  if (!path) return 0;
  bool stillOpen = false;
  const BOOL wasDrawing = PauseDrawing(object, &stillOpen);
  if (stillOpen) return kPictureNotStored;
  const FieldEditContext edit = EditOf(State());
  DWORD size = 0;
  HGLOBAL block = ReadPictureFile(path, &size);
  LRESULT answer = 0;
  if (block) {
    if (StoreValue(object, edit.record, block, size))
      Invalidate(object);
    else
      answer = kPictureNotStored;
  }
  if (wasDrawing) ResumeDrawing(object);
  // Answered nonzero: the field took the file itself, whatever it held.
  return answer != 0 ? answer : 1;
}

LRESULT CopyToFile(ViewObjectEntry* object, LPARAM parameter) {
  const auto* request = reinterpret_cast<const CopyToFileRequest*>(parameter);
  if (!request) return 0;
  bool stillOpen = false;
  const BOOL wasDrawing = PauseDrawing(object, &stillOpen);
  const FieldEditContext edit = EditOf(State());
  int written = 0;
  {
    const FetchedValue value(FieldOf(object), edit.record);
    if (value.block && request->fileName[0]) written = CopyPictureBlockToFile(value.block, request->fileName);
  }
  if (wasDrawing && !stillOpen) ResumeDrawing(object);
  return written ? 1 : 0;
}

// Cut and copy put a metafile picture and a bitmap of the value on the clipboard (nothing for an
// OLE 1 object's data); cut and clear then empty the field.
void CutCopyClear(ViewObjectEntry* object, UINT message) {
  const FieldEditContext edit = EditOf(State());
  if (message == WM_CUT || message == WM_COPY) {
    const FetchedValue value(FieldOf(object), edit.record);
    if (!value.empty() && OpenClipboard(nullptr)) {
      EmptyClipboard();
      if (!IsOleValue(value.block)) {
        // A picture with its drawing goes as one metafile holding both.
        METAFILEPICT picture{};
        if (GetPictureMetafile(value.block, PlacementOf(object), &picture)) {
          HMETAFILE metafile = picture.hMF;
          LPVOID locked = nullptr;
          HGLOBAL holder = GlobalAllocLocked(GMEM_MOVEABLE, sizeof(METAFILEPICT), &locked);
          if (holder && locked) {
            std::memcpy(locked, &picture, sizeof picture);
            GlobalUnlock(holder);
            SetClipboardData(CF_METAFILEPICT, holder);
          } else {
            DeleteMetaFile(metafile);
          }
        }
        if (HBITMAP bitmap = MakePictureBitmap(value.block)) SetClipboardData(CF_BITMAP, bitmap);
      }
      CloseClipboard();
    }
  }
  if (message == WM_CUT || message == WM_CLEAR) {
    StoreValue(object, edit.record, nullptr, 0);
    Invalidate(object);
  }
}

// Undo while drawing: the strokes drawn since the value was last stored go; the window records on
// from the drawing the value holds, and the field shows the value as stored.
void UndoStrokes(ViewObjectEntry* object, HWND window) {
  HMETAFILE stored = nullptr;
  {
    const FetchedValue value(FieldOf(object), EditOf(State()).record);
    if (!value.empty()) stored = LoadPictureMetafile(value.block, nullptr, TRUE);
  }
  SendMessage(window, WM_UNDO, 0, reinterpret_cast<LPARAM>(stored));
  Invalidate(object);
  if (const ViewState* state = State()) RequestMenuUpdate(0, state->view);
}

LRESULT WindowMessage(ViewObjectEntry* object, DWORD flags) {
  if (HIWORD(flags)) return 0;
  const UINT message = LOWORD(flags);
  HWND window = DrawingWindowOf(object);
  if (message == WM_UNDO) {
    if (window) UndoStrokes(object, window);
    return 0;
  }
  if (message != WM_CUT && message != WM_COPY && message != WM_PASTE && message != WM_CLEAR) return 0;
  if (window && message == WM_CLEAR && (GetWindowLongPtr(window, kPictureStateSlot) & kPictureDrawnOn)) {
    // The strokes go first; the picture only with a second Clear.
    SendMessage(window, WM_CLEAR, 0, 0);
    if (const ViewState* state = State()) RequestMenuUpdate(0, state->view);
    return 0;
  }
  bool stillOpen = false;
  const BOOL wasDrawing = PauseDrawing(object, &stillOpen);
  if (stillOpen) return 0;
  if (message == WM_PASTE) {
    const UINT best = BestPasteFormat(object);
    if (best != kNoPasteFormat) Command(object, IDM_PASTE_SPECIAL, static_cast<LPARAM>(best));
  } else {
    CutCopyClear(object, message);
  }
  if (wasDrawing) ResumeDrawing(object);
  if (const ViewState* state = State()) RequestMenuUpdate(0, state->view);
  return 0;
}

bool Editable(ViewObjectEntry* object) {
  const DWORD field = FieldOf(object);
  if (field == kNoField || field == 0) return false;
  const FieldDescriptor* f = GetFieldDescriptor(GetCurrentDocumentData(), field);
  return f && !(f->fieldFlags & kFieldNotEditable) && !(object->flagWord & kDataReadOnly);
}

LRESULT CommandState(ViewObjectEntry* object, DWORD command, LPARAM parameter) {
  const ViewState* state = State();
  if (state && (state->modeWord & kViewModeDesign)) {
    switch (command) {
      case IDM_CUT:
      case IDM_COPY:
      case IDM_SELECT_ALL:
      case IDM_CLEAR:
      case IDM_FORMAT_SPARE:
        return 1;
      default:
        return 0;
    }
  }
  const bool editable = Editable(object);
  switch (command) {
    case IDM_PASTE:
      if (!editable) return kNoPasteFormat;
      if (IsClipboardFormatAvailable(CF_TIFF)) return CF_TIFF;
      if (IsClipboardFormatAvailable(CF_METAFILEPICT)) return CF_METAFILEPICT;
      if (IsClipboardFormatAvailable(CF_BITMAP)) return CF_BITMAP;
      return kNoPasteFormat;
    case IDM_PASTE_SPECIAL:
      return editable ? 2 : 1;
    case IDM_INSERT_OBJECT:
      return editable ? 1 : 0;
    case IDM_CUT:
    case IDM_COPY:
    case IDM_COPY_TO_FILE:
    case IDM_CLEAR: {
      if (DrawingWindowOf(object)) return 1;
      const auto* edit = reinterpret_cast<const FieldEditContext*>(parameter);
      BYTE* record = edit ? edit->record : EditOf(state).record;
      const FetchedValue value(FieldOf(object), record);
      return value.empty() ? 0 : 1;
    }
    case IDM_PASTE_FROM_FILE:
    case IDM_FORMAT_SPARE:
      return 1;
    case IDM_UNDO: {
      // Strokes drawn since the value was stored can be taken back.
      HWND window = DrawingWindowOf(object);
      return window && (GetWindowLongPtr(window, kPictureStateSlot) & kPictureDrawnOn) ? 1 : 0;
    }
    case 854:
    case 855:
    case IDM_FIRST_LINE_COLOR:
    case IDM_FIRST_LINE_WIDTH:
      if (parameter && AllowsDrawing(object) && !(object->flagWord & kDataReadOnly)) return 1;
      return DataObjectHandler(object, kObjectCommandState, command, parameter);
    default:
      return DataObjectHandler(object, kObjectCommandState, command, parameter);
  }
}

// Activation with the refresh's bit: an OLE object runs its verb; an empty field whose options name
// an OLE class asks to insert one.
LRESULT Activate(ViewObjectEntry* object, DWORD flags) {
  if (!(flags & kObjectRefreshQuiet)) {
    if (MainFrameWindow) PostMessage(MainFrameWindow, WM_COMMAND, kRedisplayCommand, 0);
    return 1;
  }
  const FieldEditContext edit = EditOf(State());
  OleSite* site = FindOleSite(object, edit.record);
  std::string className;
  {
    const FetchedValue value(FieldOf(object), edit.record);
    if (!value.empty() && !IsOleValue(value.block) && !site) return 0;
    if (value.empty() && !site) {
      const DWORD field = FieldOf(object);
      const auto* options = static_cast<const char*>(
          GetPictureFieldOptions(GetCurrentDocumentData(), FieldNumber(field), FieldTable(field)));
      if (options && options[0]) className = options;
    }
  }
  if (!className.empty()) {
    bool stillOpen = false;
    PauseDrawing(object, &stillOpen);
    SendObjectMessage(object, kObjectCommand, IDM_INSERT_OBJECT, reinterpret_cast<LPARAM>(className.c_str()));
    return 0;
  }
  if (site) {
    const RECT frame = FrameOf(object);
    DoOleVerb(site, 0, &frame);
  }
  return 0;
}

// --- Creation and the stored form ----------------------------------------------------------------------

LRESULT Create(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  const auto* creation = reinterpret_cast<const PictureFieldCreation*>(parameter);
  if (!creation) return 0;
  auto* d = static_cast<PictureFieldData*>(AllocZeroMemory(sizeof(PictureFieldData)));
  if (!d) return 0;
  BaseObjectHandler(object, kObjectCreate, 0, reinterpret_cast<LPARAM>(creation->bounds));
  object->flagWord = creation->flagWord;
  object->flagLong = 0;
  std::fill(std::begin(object->macros), std::end(object->macros), WORD{0});
  object->namedStyle = kNoNamedStyle;
  object->data = d;
  d->prefix = DataObjectPrefix{nullptr, kNoField, 0};
  if (creation->namedStyle != kNoNamedStyle)
    SendObjectMessage(object, kObjectNamedStyle, kObjectSetFlag, static_cast<LPARAM>(creation->namedStyle));
  if (creation->bounds) {
    LongRect rect = *creation->bounds;
    if (flags) {
      rect.right = rect.left + kPictureFieldDefaultSide;
      rect.bottom = rect.top + kPictureFieldDefaultSide;
    }
    SetObjectBounds(object, rect);
  }
  d->prefix.fieldId = creation->fieldId;
  return 1;
}

void OutlineOfPicture(ViewObjectEntry* object, const LongRect& rect) {
  SendObjectMessage(object, kObjectOutline, 0, reinterpret_cast<LPARAM>(&rect));
}

DWORD PictureFieldToDraw(const ObjectTracking& tracking, DWORD flags, const ViewRecord* view) {
  if (flags & kDroppedFieldPhase) return tracking.field;
  std::vector<DWORD> fields;
  if (view->mainLayout &&
      ListMatchingFields(GetCurrentDocumentData(), view->mainLayout->tableId, kPictureFieldsOnly, &fields) ==
          0 &&
      !fields.empty())
    return fields.front();
  return kNoPictureFieldToDraw;
}

// The outline follows the mouse; a drag that ended makes the field there, a click (or a dropped
// field) one of the default size at its corner.
LRESULT CreateByDrawing(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  auto* tracking = reinterpret_cast<ObjectTracking*>(parameter);
  const ViewRecord* view = CurrentViewRecord();
  if (!tracking || !view) return 0;
  const LongRect* drawn =
      TrackSizeOutline(&OutlineOfPicture, nullptr, object, tracking, static_cast<WORD>(flags));
  if (!(flags & kObjectTrackEnded) || !drawn) return 0;
  const bool sized = ViewRectHasSize(*drawn) != 0;
  if (!sized && !(flags & kDroppedFieldPhase)) return 0;
  LongRect bounds = *drawn;
  if (!sized) {
    bounds.right = bounds.left + kPictureFieldDefaultSide;
    bounds.bottom = bounds.top + kPictureFieldDefaultSide;
  }
  const PictureFieldCreation creation{PictureFieldToDraw(*tracking, flags, view), &bounds,
                                      view->defaultWords[kDefaultPictureWord], kNoNamedStyle};
  object->attributes = view->defaults;
  if (!SendObjectMessage(object, kObjectCreate, 0, reinterpret_cast<LPARAM>(&creation))) return 0;
  const ViewState* state = State();
  if (HWND pane = state && state->window ? GetViewPane(state->window) : nullptr) UpdateWindow(pane);
  return 1;
}

std::string Encode(const PictureFieldData& d) {
  std::string block(kStoredHead, '\0');
  auto* head = reinterpret_cast<BYTE*>(block.data());
  WriteLE32(head, d.prefix.fieldId);
  WriteLE16(head + 4, d.prefix.format);
  block.append(d.text);
  block.push_back('\0');
  return block;
}

bool Decode(const std::string& block, PictureFieldData* d) {
  if (block.size() < kStoredHead) return false;
  const auto* head = reinterpret_cast<const BYTE*>(block.data());
  d->prefix = DataObjectPrefix{nullptr, ReadLE32(head), ReadLE16(head + 4)};
  const std::string text = block.substr(kStoredHead);
  lstrcpyn(d->text, text.c_str(), kPictureTextRoom);
  return true;
}

constexpr StoredKindData<PictureFieldData> kStored{&Encode, &Decode};

LRESULT PictureText(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  PictureFieldData* d = DataOf(object);
  if (!d) return 0;
  if (flags & kObjectQueryFlag) {
    if (parameter) lstrcpyn(reinterpret_cast<LPSTR>(parameter), d->text, kPictureTextRoom);
    return 1;
  }
  if (flags & kObjectSetFlag) {
    lstrcpyn(d->text, parameter ? reinterpret_cast<LPCSTR>(parameter) : "", kPictureTextRoom);
    return 1;
  }
  return lstrlen(d->text) + 1;
}

LRESULT Invalidated(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  if (flags != kObjectRedrawWhole) return DataObjectHandler(object, kObjectInvalidate, flags, parameter);
  const ViewState* state = State();
  HWND pane = state && state->window ? GetViewPane(state->window) : nullptr;
  if (!pane) return 0;
  RECT box = FramePixels(object);
  const int grow = state->currentObject == IndexOf(object) ? 3 : -1;
  InflateRect(&box, grow, grow);
  if (box.right > box.left && box.bottom > box.top) InvalidateRect(pane, &box, TRUE);
  return 0;
}

}  // namespace

HGLOBAL TiffToPictureBlock(HANDLE data, DWORD* outSize) {
  if (outSize) *outSize = 0;
  if (!data) return nullptr;
  const auto size = static_cast<DWORD>(GlobalSize(data));
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(data));
  HGLOBAL block = bytes ? TypedBlock(bytes, size, "TIF", outSize) : nullptr;
  GlobalUnlock(data);
  RECT natural{};
  if (block && !MeasurePictureBlock(block, &natural)) {
    GlobalFree(block);
    if (outSize) *outSize = 0;
    return nullptr;
  }
  return block;
}

LRESULT PictureFieldHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  if (!object) return 0;
  switch (message) {
    case kObjectCreate:
      return Create(object, flags, parameter);
    case kObjectPaint:
      return Paint(object, flags, parameter);
    case kObjectInvalidate:
      return Invalidated(object, flags, parameter);
    case kObjectEndEditing:
      return Edit(object, flags, parameter);
    case kObjectRefresh:
      return Activate(object, flags);
    case kObjectCommand:
      return Command(object, flags, parameter);
    case kObjectGetKind:
      return kObjectKindPictureField;
    case kObjectRead: {
      const LRESULT status = kStored.Read(object, flags, parameter);
      if (status == 0 && GetStreamVersion() < DocumentVersion(kFirstRevisionKeepingPictureText))
        if (PictureFieldData* d = DataOf(object)) d->text[0] = '\0';
      return status;
    }
    case kObjectCreateByDrawing:
      return CreateByDrawing(object, flags, parameter);
    case kObjectWrite:
      return kStored.Write(object, parameter);
    case kObjectDataSize:
      return kStored.Size(object, flags, parameter);
    case kObjectCopy:
      return kStored.Copy(object, parameter);
    case kObjectPaste:
      return kStored.Paste(object, parameter);
    case kObjectWindowMessage:
      return WindowMessage(object, flags);
    case kObjectCommandState:
      return CommandState(object, flags, parameter);
    case kObjectLabelPosition:
    case kObjectFonts:
    case kObjectLinkState:
      return 0;
    case kObjectInsertFromFile:
      return InsertFromFile(object, parameter);
    case kObjectCopyToFile:
      return CopyToFile(object, parameter);
    case kObjectPictureText:
      return PictureText(object, flags, parameter);
    default:
      return DataObjectHandler(object, message, flags, parameter);
  }
}
