// The picture field browsed headless on a form over PEOPLE, whose memo PICPC9 is the driver's picture
// field PIC: bitmaps pasted from the clipboard and placed in the frame as the placement byte asks (where
// the picture's pixels land is checked in the pane's picture), a TIFF from the clipboard, strokes drawn
// in the "FSPict" window with injected drags stored as a picture with its drawing (read back by
// python3-dbfread from the memo file), the two Clears, Copy while drawing, the colour commands, the
// command states, and a store that fails keeping the strokes. Then the illustration's placement and
// its picture bits, and the OLE object whose storage no site can read kept byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/records/memovalues.h"
#include "display.h"
#include "heap.h"
#include "platform/components/imaging/imagingkit.h"
#include "testing/picturecompare.h"
#include "utils/message.h"
#include "winmgr/objects/dataobject.h"
#include "winmgr/objects/heldrows.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/objectwalks.h"
#include "winmgr/views/picturedata.h"
#include "winmgr/views/pictureobjects.h"
#include "winmgr/views/picturewindow.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/tests/browsing_testing.h"
#include "winmgr/views/viewpalette.h"

namespace {

using browsingtest::BrowsingWindow;
using reporttest::kInch;
using reporttest::kPeople;
namespace fs = std::filesystem;

constexpr DWORD kNotesField = MakeFieldId(kPeople, 5);
constexpr LONG kPixel = 16 * 15;
constexpr int kFramePixels = 60;
constexpr COLORREF kRed = RGB(255, 0, 0);

// A bitmap of the size, all red.
HBITMAP RedBitmap(int width, int height) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, bitmap);
  HBRUSH red = CreateSolidBrush(kRed);
  const RECT all{0, 0, width, height};
  FillRect(memory, &all, red);
  DeleteObject(red);
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

void PutOnClipboard(UINT format, HANDLE data) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(format, data);
  CloseClipboard();
}

class PictureField : public BrowsingWindow {
 protected:
  static void SetUpTestSuite() { ImgLoadFilterFolder(VELQ_PICTURE_FILTER_DIR); }
  // A form whose picture field (60 pixels square, at the placement) shows NOTES.
  bool OpenForm(WORD flagWord) {
    const fs::path path = folder_ / "PEOPLE.DBF";
    const std::string script =
        "/usr/bin/python3 -c \"import dbf,sys\n"
        "t=dbf.Table(sys.argv[1], 'ID N(6,0); NAME C(20); AMOUNT N(10,2); GRP N(4,0); PICPC9 M', "
        "dbf_type='db3')\n"
        "t.open(dbf.READ_WRITE)\n"
        "t.append((1, 'Person 1', 1.0, 1))\n"
        "t.close()\" " +
        path.string();
    if (std::system(script.c_str()) != 0) return false;
    if (OpenFileByName(kOpenFileMessage, 0, path.string().c_str()) != 1) return false;
    UserPumpUntilIdle();
    child_ = ActiveViewWindow;
    if (!child_) return false;
    FieldDescriptor* notes = GetFieldDescriptor(Document(), kNotesField);
    if (!notes) return false;
    // A memo named with the picture mark is the driver's picture field.
    if (notes->type != kPictureFieldType) return false;
    view_ = AddView(kViewForm, 11 * kInch, 3 * kInch);
    if (!view_) return false;
    Show(view_);
    SetCurrentView(child_);
    LongRect bounds{960 + 20 * kPixel, 20 * kPixel, 960 + (20 + kFramePixels) * kPixel,
                    (20 + kFramePixels) * kPixel};
    const PictureFieldCreation creation{kNotesField, &bounds, flagWord, kNoNamedStyle};
    ViewRecord* v = CurrentViewRecord();
    index_ =
        BuildViewObject(kObjectKindPictureField, ObjectPlacement{kPlacementRepeatedBody, 1, v->mainLayout},
                        reinterpret_cast<LPARAM>(&creation), nullptr, nullptr);
    if (!index_) return false;
    MoveWindow(Pane(), 0, 0, 400, 300, TRUE);
    InvalidateRect(Pane(), nullptr, TRUE);
    UserPumpUntilIdle();
    SetCurrentView(child_);
    return true;
  }
  ViewObjectEntry* Field() {
    SetCurrentView(child_);
    return ObjectPageEntry(CurrentObjectPage(), index_);
  }
  // The frame in the pane's pixels.
  RECT Frame() {
    SetCurrentView(child_);
    ViewObjectEntry* o = Field();
    SelectObjectPanelOrigin(&o->placement);
    LongRect b{};
    SendObjectMessage(o, kObjectBounds, 0, reinterpret_cast<LPARAM>(&b));
    const RECT dc = ScaleViewRectToDc(b);
    POINT corners[2] = {{dc.left, dc.top}, {dc.right, dc.bottom}};
    if (CurrentViewDC) LPtoDP(CurrentViewDC, corners, 2);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  void StartEdit() {
    const RECT f = Frame();
    POINT p{(f.left + f.right) / 2, (f.top + f.bottom) / 2};
    ClientToScreen(Pane(), &p);
    Click(p);
  }
  LRESULT Send(WORD message, DWORD flags, LPARAM parameter) {
    SetCurrentView(child_);
    ViewObjectEntry* o = Field();
    SelectObjectPanelOrigin(&o->placement);
    const LRESULT answer = SendObjectMessage(o, message, flags, parameter);
    UserPumpUntilIdle();
    SetCurrentView(child_);
    return answer;
  }
  LRESULT Window(UINT message) {
    return Send(kObjectWindowMessage, message, reinterpret_cast<LPARAM>(GetCurrentViewState()));
  }
  // The field's value for the edited record: its kind word (0 none) and size.
  WORD ValueKind(DWORD* size = nullptr, HGLOBAL* copy = nullptr) {
    SetCurrentView(child_);
    const FieldEditContext edit = GetFieldEditContext(GetCurrentViewState());
    DWORD length = 0;
    HGLOBAL value = GetMemoData(kNotesField, edit.record, &length);
    if (size) *size = length;
    if (!value || length <= 1) {
      if (value) FreeFieldValueBlock(value, kNotesField, edit.record);
      return 0;
    }
    PictureHeader header;
    const WORD kind = CheckPictureBlockHandle(value, &header, nullptr) ? header.kind : 0xFFFF;
    if (copy) {
      *copy = GlobalAlloc(GMEM_MOVEABLE, GlobalSize(value));
      std::memcpy(GlobalLock(*copy), GlobalLock(value), GlobalSize(value));
      GlobalUnlock(*copy);
      GlobalUnlock(value);
    }
    FreeFieldValueBlock(value, kNotesField, edit.record);
    return kind;
  }
  HWND DrawingWindow() {
    SetCurrentView(child_);
    return GetFieldEditContext(GetCurrentViewState()).editWindow;
  }
  // A stroke dragged across the drawing window from (x1, y1) to (x2, y2), its client pixels.
  void Drag(HWND window, int x1, int y1, int x2, int y2) {
    POINT a{x1, y1};
    POINT b{x2, y2};
    ClientToScreen(window, &a);
    ClientToScreen(window, &b);
    UserInjectDrag(a, b, 8);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
  // A red bitmap of the size pasted into the field in an edit of its own, and the record committed.
  void CommitBitmap(int width, int height) {
    // Another click on the same spot at once would be a double click.
    UserAdvanceClock(1000);
    StartEdit();
    PutOnClipboard(CF_BITMAP, RedBitmap(width, height));
    Window(WM_PASTE);
    ASSERT_EQ(ValueKind(), kPictureKindPicture);
    SetCurrentView(child_);
    ASSERT_EQ(CommitRecord(TRUE, 0), 1);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
  // A red bitmap of the size pasted, a stroke dragged over it from the stroke's top left to its
  // bottom right, the edit ended with the picture and its drawing stored, and the record committed.
  void DrawOverBitmapAndCommit(int width, int height, const RECT& stroke) {
    StartEdit();
    PutOnClipboard(CF_BITMAP, RedBitmap(width, height));
    Window(WM_PASTE);
    HWND window = DrawingWindow();
    ASSERT_NE(window, nullptr);
    Drag(window, stroke.left, stroke.top, stroke.right, stroke.bottom);
    FieldEditContext edit = GetFieldEditContext(GetCurrentViewState());
    ASSERT_EQ(SendObjectMessage(Field(), kObjectEndEditing, kPictureEditEnd, reinterpret_cast<LPARAM>(&edit)),
              0);
    KeepFieldEditContext(GetCurrentViewState(), edit);
    ASSERT_EQ(ValueKind(), kPictureKindWithDrawing);
    SetCurrentView(child_);
    ASSERT_EQ(CommitRecord(TRUE, 0), 1);
    UserPumpUntilIdle();
  }
  // The natural width of the picture the view's current record holds, as a shown record's is read;
  // 0 for none.
  int ShownPictureWidth() {
    SetCurrentView(child_);
    BYTE* record = GetCurrentViewState()->currentRecord;
    const HeldRecordRows rows(record, 0);
    HGLOBAL value = record ? GetMemoData(kNotesField, record, nullptr) : nullptr;
    RECT natural{-1, -1, -1, -1};
    if (value && !MeasurePictureBlock(value, &natural)) natural.right = -1;
    if (value) FreeFieldValueBlock(value, kNotesField, record);
    return static_cast<int>(natural.right + 1);
  }
  // Message 15 with the flags for the view's edit context, which keeps what the field made of it.
  LRESULT EditMessage(DWORD flags) {
    SetCurrentView(child_);
    FieldEditContext edit = GetFieldEditContext(GetCurrentViewState());
    const LRESULT answer =
        SendObjectMessage(Field(), kObjectEndEditing, flags, reinterpret_cast<LPARAM>(&edit));
    KeepFieldEditContext(GetCurrentViewState(), edit);
    return answer;
  }
  // A red bitmap of the size pasted while drawing and a stroke dragged over it; the drawing window
  // (null when none stayed open).
  HWND PasteAndStroke(int size, int y) {
    PutOnClipboard(CF_BITMAP, RedBitmap(size, size));
    Window(WM_PASTE);
    HWND window = DrawingWindow();
    if (window) Drag(window, 5, y, 55, y);
    return window;
  }
  // The record committed and the pane's picture taken once it is shown.
  fs::path CommitAndSnapshot(const char* name) {
    SetCurrentView(child_);
    EXPECT_EQ(CommitRecord(TRUE, 0), 1);
    UserPumpUntilIdle();
    InvalidateRect(Pane(), nullptr, TRUE);
    return Snapshot(name);
  }
  // How many pixels of the colour the frame's row (from its top) holds, away from its ends.
  int OnFrameRow(const picturetest::Picture& picture, int row, COLORREF colour) {
    const RECT f = Frame();
    int count = 0;
    for (int x = f.left + 10; x < f.right - 10; ++x) count += picture.At(x, f.top + row) == colour ? 1 : 0;
    return count;
  }
  HANDLE view_ = nullptr;
  WORD index_ = 0;
};

// Every placement: the bitmap pasted becomes the field's picture block, and Copy gives it back as a
// bitmap of its own size.
TEST_F(PictureField, PastedBitmapsBecomePictureBlocksAndCopyGivesThemBack) {
  ASSERT_TRUE(OpenForm(0));
  StartEdit();
  const struct {
    WORD flags;
    int width, height;
  } cases[] = {{0x00, 20, 10}, {0x50, 20, 10},  {0xA0, 20, 10},
               {0x08, 20, 10}, {0x04, 120, 60}, {0x00, 120, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    Field()->flagWord = c.flags;
    PutOnClipboard(CF_BITMAP, RedBitmap(c.width, c.height));
    EXPECT_EQ(Send(kObjectCommandState, IDM_PASTE, 0), static_cast<LRESULT>(CF_BITMAP));
    Window(WM_PASTE);
    HGLOBAL value = nullptr;
    EXPECT_EQ(ValueKind(nullptr, &value), kPictureKindPicture);
    RECT natural{};
    EXPECT_EQ(MeasurePictureBlock(value, &natural), 1);
    EXPECT_EQ(natural.right + 1, c.width);
    EXPECT_EQ(natural.bottom + 1, c.height);
    GlobalFree(value);
    Window(WM_COPY);
    ASSERT_TRUE(OpenClipboard(nullptr));
    auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP info{};
    if (bitmap) GetObject(bitmap, sizeof info, &info);
    CloseClipboard();
    EXPECT_EQ(info.bmWidth, c.width);
    EXPECT_EQ(info.bmHeight, c.height);
  }
  Snapshot("pasted.png");
}

TEST_F(PictureField, TiffDataOnTheClipboardPasteAsATifBlock) {
  ASSERT_TRUE(OpenForm(0));
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("PIL"), "python3-pil");
  const auto tiff = folder_ / "red.tif";
  ASSERT_EQ(
      std::system(("/usr/bin/python3 -c \"from PIL import Image; Image.new('RGB',(20,10),(255,0,0)).save('" +
                   tiff.string() + "')\"")
                      .c_str()),
      0);
  std::string bytes;
  {
    FILE* f = std::fopen(tiff.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
  }
  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(data), bytes.data(), bytes.size());
  GlobalUnlock(data);
  StartEdit();
  PutOnClipboard(CF_TIFF, data);
  // TIFF is the best format the clipboard offers, and it really pastes.
  EXPECT_EQ(Send(kObjectCommandState, IDM_PASTE, 0), static_cast<LRESULT>(CF_TIFF));
  Window(WM_PASTE);
  HGLOBAL value = nullptr;
  EXPECT_EQ(ValueKind(nullptr, &value), kPictureKindPicture);
  ASSERT_NE(value, nullptr);
  PictureHeader header;
  ASSERT_TRUE(CheckPictureBlockHandle(value, &header, nullptr));
  EXPECT_STREQ(header.type, "TIF");
  GlobalFree(value);
  // Data that are no TIFF make no block.
  HGLOBAL junk = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
  DWORD size = 1;
  EXPECT_EQ(TiffToPictureBlock(junk, &size), nullptr);
  EXPECT_EQ(size, 0u);
  GlobalFree(junk);
}

TEST_F(PictureField, StrokesAreStoredWithThePictureAndTheTwoClearsEraseStrokesThenThePicture) {
  ASSERT_TRUE(OpenForm(kPictureAllowDrawing));
  StartEdit();
  HWND window = DrawingWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetDlgCtrlID(window), kPictureDrawingId);
  // Paste a picture; drawing goes on over it.
  PutOnClipboard(CF_BITMAP, RedBitmap(20, 10));
  Window(WM_PASTE);
  window = DrawingWindow();
  ASSERT_NE(window, nullptr);
  Drag(window, 5, 40, 50, 45);
  // Copy while drawing: the strokes are stored, a metafile and a bitmap go on the clipboard, and
  // drawing goes on.
  Window(WM_COPY);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TIFF));
  EXPECT_NE(DrawingWindow(), nullptr);
  HGLOBAL value = nullptr;
  EXPECT_EQ(ValueKind(nullptr, &value), kPictureKindWithDrawing);
  PictureHeader first;
  PictureHeader second;
  ASSERT_TRUE(
      CheckPictureBlock(static_cast<const BYTE*>(GlobalLock(value)), GlobalSize(value), &first, &second));
  GlobalUnlock(value);
  EXPECT_EQ(second.kind, kPictureKindDrawing);
  EXPECT_STREQ(second.type, "WMF");
  // The drawing's extents are the frame's in HIMETRIC: 60 pixels at 96 dpi are 1588 hundredths of a mm.
  EXPECT_NEAR(second.xExt, 1588, 2);
  EXPECT_NEAR(second.yExt, 1588, 2);
  GlobalFree(value);

  // The first Clear takes the strokes only.
  Window(WM_CLEAR);
  ASSERT_NE(DrawingWindow(), nullptr);
  {
    FieldEditContext edit = GetFieldEditContext(GetCurrentViewState());
    ASSERT_EQ(SendObjectMessage(Field(), kObjectEndEditing, kPictureEditEnd, reinterpret_cast<LPARAM>(&edit)),
              0);
    KeepFieldEditContext(GetCurrentViewState(), edit);
  }
  EXPECT_EQ(ValueKind(), kPictureKindPicture);
  {
    FieldEditContext edit = GetFieldEditContext(GetCurrentViewState());
    ASSERT_EQ(
        SendObjectMessage(Field(), kObjectEndEditing, kPictureEditStart, reinterpret_cast<LPARAM>(&edit)), 1);
    KeepFieldEditContext(GetCurrentViewState(), edit);
  }
  // A second Clear with no strokes empties the field.
  Window(WM_CLEAR);
  EXPECT_EQ(ValueKind(), 0);
  EXPECT_NE(DrawingWindow(), nullptr);
}

// The committed record's memo holds the picture with its drawing: python3-dbfread finds the record's
// memo block, whose picture (after the 80-byte header a picture memo starts with) has two headers
// naming the picture with a drawing and the drawing (the bytes are read from the block itself: a
// binary value may hold the end mark dbfread's memo reader stops at).
TEST_F(PictureField, ACommittedDrawingReachesTheMemoFileAsAPictureWithItsDrawing) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread");
  ASSERT_TRUE(OpenForm(kPictureAllowDrawing));
  ASSERT_NO_FATAL_FAILURE(DrawOverBitmapAndCommit(20, 10, RECT{5, 40, 50, 45}));
  const std::string out = dbftest::RunCommand(
      "/usr/bin/python3 -c \"import dbfread,sys,struct\n"
      "n=int(list(dbfread.DBF(sys.argv[1], raw=True))[0]['PICPC9'])\n"
      "r=open(sys.argv[1][:-3]+'DBT','rb').read()[n*512+80:]\n"
      "t=struct.unpack_from('<I',r,0)[0]\n"
      "print('%x %x %s' % (struct.unpack_from('<H',r,6)[0], struct.unpack_from('<H',r,t+6)[0], "
      "r[10:13].decode()))\" " +
      (folder_ / "PEOPLE.DBF").string());
  EXPECT_EQ(out, "abce abcf BMP\n");
}

// Once committed, the record is only shown: its picture is read from the memo file, and shows.
TEST_F(PictureField, ACommittedPictureIsReadForTheShownRecord) {
  ASSERT_TRUE(OpenForm(kPictureStretch));
  ASSERT_NO_FATAL_FAILURE(CommitBitmap(20, 10));
  EXPECT_EQ(ShownPictureWidth(), 20);
  InvalidateRect(Pane(), nullptr, TRUE);
  const fs::path shown = Snapshot("committed.png");
  const picturetest::Picture picture(shown);
  ASSERT_TRUE(picture.Ok());
  const RECT f = Frame();
  EXPECT_EQ(picture.At((f.left + f.right) / 2, (f.top * 3 + f.bottom) / 4), kRed);
}

// Strokes drawn over the picture show with it once the record is committed and only shown.
TEST_F(PictureField, ACommittedDrawingShowsOverItsPicture) {
  ASSERT_TRUE(OpenForm(kPictureAllowDrawing | kPictureStretch));
  ASSERT_NO_FATAL_FAILURE(DrawOverBitmapAndCommit(20, 20, RECT{5, 30, 55, 30}));
  InvalidateRect(Pane(), nullptr, TRUE);
  const picturetest::Picture picture(Snapshot("drawn.png"));
  ASSERT_TRUE(picture.Ok());
  const RECT f = Frame();
  int dark = 0;
  for (int x = f.left + 10; x < f.right - 10; ++x) dark += picture.At(x, f.top + 30) == RGB(0, 0, 0) ? 1 : 0;
  EXPECT_GT(dark, 20) << "the stroke across the frame";
  EXPECT_EQ(picture.At((f.left + f.right) / 2, f.top + 15), kRed);
}

// Where a committed picture lands in its 60-pixel frame, compared with the references in
// tests/data/pictures: the nine placements of a small picture, the small one stretched, and a larger
// one cropped at the frame (no fit), shrunk, and shrunk and centred.
TEST_F(PictureField, ACommittedPictureIsPlacedAsItsFlagsSay) {
  ASSERT_TRUE(OpenForm(0));
  const auto references = picturetest::ReferenceDir("winmgr/views/tests/data", "pictures");
  const struct {
    int width, height;
    std::vector<WORD> placements;
  } pictures[] = {{20, 10, {0x00, 0x10, 0x20, 0x40, 0x50, 0x60, 0x80, 0x90, 0xA0, kPictureStretch}},
                  {120, 60, {0x00, kPictureShrink, kPictureShrink | 0x50}}};
  for (const auto& picture : pictures) {
    ASSERT_NO_FATAL_FAILURE(CommitBitmap(picture.width, picture.height));
    EXPECT_EQ(ShownPictureWidth(), picture.width);
    for (WORD placement : picture.placements) {
      const std::string name =
          "placed-" + std::to_string(picture.width) + "-" + std::to_string(placement) + ".png";
      SCOPED_TRACE(name);
      Field()->flagWord = placement;
      InvalidateRect(Pane(), nullptr, TRUE);
      picturetest::ExpectSamePixels(Snapshot(name.c_str()), references, name);
    }
  }
}

// The strokes take the view's line colour as it is when each is drawn: one blue, then one green once
// a colour was chosen, both shown in their colours once committed.
TEST_F(PictureField, StrokesTakeTheLineColourChosenBeforeThem) {
  ASSERT_TRUE(OpenForm(kPictureAllowDrawing | kPictureStretch));
  constexpr COLORREF kBlue = RGB(0, 0, 255);
  constexpr COLORREF kGreen = RGB(0, 255, 0);
  StartEdit();
  CurrentViewRecord()->working.lineColour = kBlue;
  HWND window = PasteAndStroke(20, 20);
  ASSERT_NE(window, nullptr);
  CurrentViewRecord()->working.lineColour = kGreen;
  Drag(window, 5, 40, 55, 40);
  ASSERT_EQ(EditMessage(kPictureEditEnd), 0);
  const picturetest::Picture picture(CommitAndSnapshot("coloured.png"));
  ASSERT_TRUE(picture.Ok());
  EXPECT_GT(OnFrameRow(picture, 20, kBlue), 20);
  EXPECT_GT(OnFrameRow(picture, 40, kGreen), 20);
}

// A metafile picture with strokes drawn over it is copied as one metafile holding both: larger than
// the picture's own, as large as the larger of the two.
TEST_F(PictureField, CopyingAMetafileWithItsDrawingPutsOneMetafileOfBoth) {
  ASSERT_TRUE(OpenForm(kPictureAllowDrawing));
  HDC recording = CreateMetaFile(nullptr);
  ASSERT_NE(recording, nullptr);
  Rectangle(recording, 0, 0, 100, 50);
  HMETAFILE drawn = CloseMetaFile(recording);
  HGLOBAL holder = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
  const METAFILEPICT source{MM_ANISOTROPIC, 1000, 500, drawn};
  std::memcpy(GlobalLock(holder), &source, sizeof source);
  GlobalUnlock(holder);
  StartEdit();
  PutOnClipboard(CF_METAFILEPICT, holder);
  Window(WM_PASTE);
  HGLOBAL value = nullptr;
  ASSERT_EQ(ValueKind(nullptr, &value), kPictureKindPicture);
  HMETAFILE own = LoadPictureMetafile(value, nullptr, FALSE);
  ASSERT_NE(own, nullptr);
  const UINT ownSize = GetMetaFileBitsEx(own, 0, nullptr);
  DeleteMetaFile(own);
  GlobalFree(value);
  HWND window = DrawingWindow();
  ASSERT_NE(window, nullptr);
  Drag(window, 5, 5, 50, 50);
  Window(WM_COPY);
  EXPECT_EQ(ValueKind(), kPictureKindWithDrawing);
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE copied = GetClipboardData(CF_METAFILEPICT);
  METAFILEPICT picture{};
  if (copied) {
    std::memcpy(&picture, GlobalLock(copied), sizeof picture);
    GlobalUnlock(copied);
  }
  const UINT copiedSize = picture.hMF ? GetMetaFileBitsEx(picture.hMF, 0, nullptr) : 0;
  CloseClipboard();
  EXPECT_GT(copiedSize, ownSize) << "the strokes are in the copied metafile";
  // The drawing's extent is the 60-pixel frame's, 1588 hundredths of a mm, the larger of the two.
  EXPECT_NEAR(picture.xExt, 1588, 2);
  EXPECT_NEAR(picture.yExt, 1588, 2);
  EXPECT_NE(DrawingWindow(), nullptr) << "drawing goes on";
}

// Undo while drawing takes back the strokes drawn since the value was stored: offered only once
// something is drawn, and afterwards the committed picture shows the stored strokes alone.
TEST_F(PictureField, UndoTakesBackTheStrokesDrawnSinceTheValueWasStored) {
  ASSERT_TRUE(OpenForm(kPictureAllowDrawing | kPictureStretch));
  StartEdit();
  HWND window = DrawingWindow();
  ASSERT_NE(window, nullptr);
  // Nothing is drawn on an empty field: nothing to undo, and undone it stays empty.
  EXPECT_EQ(Send(kObjectCommandState, IDM_UNDO, 0), 0);
  Drag(window, 5, 50, 55, 50);
  EXPECT_EQ(Send(kObjectCommandState, IDM_UNDO, 0), 1);
  Window(WM_UNDO);
  EXPECT_EQ(Send(kObjectCommandState, IDM_UNDO, 0), 0);
  ASSERT_EQ(DrawingWindow(), window);
  ASSERT_EQ(EditMessage(kPictureEditEnd), 0);
  EXPECT_EQ(ValueKind(), 0);
  ASSERT_EQ(EditMessage(kPictureEditStart), 1);
  // A stored stroke, then one more taken back.
  ASSERT_NE(PasteAndStroke(20, 20), nullptr);
  Window(WM_COPY);
  window = DrawingWindow();
  ASSERT_NE(window, nullptr);
  Drag(window, 5, 40, 55, 40);
  Window(WM_UNDO);
  ASSERT_EQ(EditMessage(kPictureEditEnd), 0);
  EXPECT_EQ(ValueKind(), kPictureKindWithDrawing);
  const picturetest::Picture picture(CommitAndSnapshot("undone.png"));
  ASSERT_TRUE(picture.Ok());
  EXPECT_GT(OnFrameRow(picture, 20, RGB(0, 0, 0)), 20) << "the stored stroke";
  EXPECT_EQ(OnFrameRow(picture, 40, RGB(0, 0, 0)), 0) << "the stroke taken back";
}

TEST_F(PictureField, AStoreThatFailsKeepsTheStrokesInTheWindowAndSaysSoOnce) {
  ASSERT_TRUE(OpenForm(kPictureAllowDrawing));
  StartEdit();
  HWND window = DrawingWindow();
  ASSERT_NE(window, nullptr);
  Drag(window, 5, 5, 50, 50);
  ResetShownMessages();
  // Every allocation from here fails: the drawing block cannot be made or stored.
  FieldEditContext edit = GetFieldEditContext(GetCurrentViewState());
  SetCurrentView(child_);
  SelectObjectPanelOrigin(&Field()->placement);
  MemDebugFailAfter(0);
  const LRESULT answer =
      SendObjectMessage(Field(), kObjectEndEditing, kPictureEditEnd, reinterpret_cast<LPARAM>(&edit));
  MemDebugFailAfter(-1);
  EXPECT_EQ(answer, kPictureNotStored);
  EXPECT_EQ(edit.editWindow, window);
  ASSERT_TRUE(IsWindow(window));
  EXPECT_NE(GetWindowLongPtr(window, kPictureMetafileSlot), 0);
  EXPECT_EQ(GetShownMessageCount(), 1);
  // Once memory is back the same strokes store.
  EXPECT_EQ(SendObjectMessage(Field(), kObjectEndEditing, kPictureEditEnd, reinterpret_cast<LPARAM>(&edit)),
            0);
  KeepFieldEditContext(GetCurrentViewState(), edit);
  EXPECT_EQ(ValueKind(), kPictureKindDrawing);
}

TEST_F(PictureField, CommandStatesFollowTheValueAndTheFieldsRights) {
  ASSERT_TRUE(OpenForm(kPictureAllowDrawing));
  StartEdit();
  FieldEditContext edit = GetFieldEditContext(GetCurrentViewState());
  const auto context = reinterpret_cast<LPARAM>(&edit);
  EXPECT_EQ(Send(kObjectCommandState, IDM_PASTE_SPECIAL, context), 2);
  EXPECT_EQ(Send(kObjectCommandState, IDM_PASTE_FROM_FILE, context), 1);
  // The drawing window is open: Copy to File is offered, and with it closed on an empty field not.
  EXPECT_EQ(Send(kObjectCommandState, IDM_COPY_TO_FILE, context), 1);
  ASSERT_EQ(SendObjectMessage(Field(), kObjectEndEditing, kPictureEditEnd | kPictureEditDiscard, context), 0);
  KeepFieldEditContext(GetCurrentViewState(), edit);
  EXPECT_EQ(Send(kObjectCommandState, IDM_COPY_TO_FILE, context), 0);
  EXPECT_EQ(Send(kObjectCommandState, IDM_CLEAR, context), 0);
  Field()->flagWord |= kDataReadOnly;
  EXPECT_EQ(Send(kObjectCommandState, IDM_PASTE_SPECIAL, context), 1);
  EXPECT_EQ(Send(kObjectCommandState, IDM_INSERT_OBJECT, context), 0);
  EXPECT_EQ(Send(kObjectCommandState, IDM_PASTE, context), 0);
}

TEST_F(PictureField, AColourCommandPastTheTablesCountChangesNothing) {
  ASSERT_TRUE(OpenForm(kPictureAllowDrawing));
  const auto* table =
      reinterpret_cast<const ColourTable*>(GetWindowLongPtr(MainFrameWindow, kFrameColourTableOffset));
  ASSERT_NE(table, nullptr);
  const WORD count = GetColourTableCount(table);
  ASSERT_GT(count, 2);
  ViewRecord* v = CurrentViewRecord();
  v->working.lineColour = 0x12345678;
  EXPECT_EQ(Send(kObjectCommand, IDM_FIRST_LINE_COLOR + 2, 0), 1);
  EXPECT_EQ(v->working.lineColour, GetColourTableColour(table, 2));
  v->working.lineColour = 0x12345678;
  if (IDM_FIRST_LINE_COLOR + count <= IDM_LAST_LINE_COLOR) {
    EXPECT_EQ(Send(kObjectCommand, IDM_FIRST_LINE_COLOR + count, 0), 1);
    EXPECT_EQ(v->working.lineColour, 0x12345678u);
  }
}

TEST_F(PictureField, ACreationAskingTheDefaultSizeMakesOneAndAQuarterInchSquare) {
  ASSERT_TRUE(OpenForm(0));
  SetCurrentView(child_);
  LongRect bounds{1000, 2000, 1000, 2000};
  const PictureFieldCreation creation{kNotesField, &bounds, 0, kNoNamedStyle};
  ViewRecord* v = CurrentViewRecord();
  const WORD made =
      BuildViewObjectWith(kObjectKindPictureField, ObjectPlacement{kPlacementRepeatedBody, 1, v->mainLayout},
                          1, reinterpret_cast<LPARAM>(&creation), nullptr, nullptr);
  ASSERT_NE(made, 0);
  ViewObjectEntry* o = ObjectPageEntry(CurrentObjectPage(), made);
  EXPECT_EQ(o->rect.right - o->rect.left, kPictureFieldDefaultSide);
  EXPECT_EQ(o->rect.bottom - o->rect.top, kPictureFieldDefaultSide);
  EXPECT_EQ(SendObjectMessage(o, kObjectLabelPosition, 0, 0), 0);
  EXPECT_EQ(SendObjectMessage(o, kObjectGetKind, 0, 0), kObjectKindPictureField);
}

TEST_F(PictureField, AnEmptyFieldNamingAnOleClassAsksToInsertOneAndTheLeastFormsSaySoOnce) {
  ASSERT_TRUE(OpenForm(0));
  StartEdit();
  FieldDescriptor* notes = GetFieldDescriptor(Document(), kNotesField);
  ASSERT_NE(notes, nullptr);
  // Without a class nothing happens.
  ResetShownMessages();
  EXPECT_EQ(Send(kObjectRefresh, kObjectRefreshQuiet, 0), 0);
  EXPECT_EQ(GetShownMessageCount(), 0);
  static char className[] = "Paintbrush.Picture";
  void* kept = notes->pictureOptions;
  notes->pictureOptions = className;
  EXPECT_EQ(Send(kObjectRefresh, kObjectRefreshQuiet, 0), 0);
  notes->pictureOptions = kept;
  EXPECT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(ValueKind(), 0);
}

// A real window (Xvfb with openbox, through pictureobjects_xvfb): the form shows a TIFF read by
// Paste from File with strokes drawn over it (one black, one blue), an illustration and an OLE
// object kept as a framed rectangle; the strokes are committed and the memo file holds the picture
// with its drawing.
TEST_F(PictureField, ShownOnARealDisplay) {
  const char* png = getenv("VELQ_PICTURE_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_PICTURE_XVFB and run under Xvfb";
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("PIL"), "python3-pil");
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  ASSERT_TRUE(OpenForm(kPictureAllowDrawing | kPictureStretch));
  const auto tiff = folder_ / "sunset.tif";
  ASSERT_EQ(
      std::system(("/usr/bin/python3 -c \"from PIL import Image, ImageDraw\n"
                   "i=Image.new('RGB',(120,80),(30,60,160)); d=ImageDraw.Draw(i)\n"
                   "d.ellipse((40,10,80,50),fill=(250,200,0)); d.rectangle((0,55,120,80),fill=(20,120,40))\n"
                   "i.save('" +
                   tiff.string() + "')\"")
                      .c_str()),
      0);
  // The illustration: a bitmap of its own; the OLE object: a storage no site can read.
  SetCurrentView(child_);
  ViewRecord* v = CurrentViewRecord();
  const ObjectPlacement placement{kPlacementRepeatedBody, 1, v->mainLayout};
  RecordLastClickPoint(960 + 120 * kPixel, 20 * kPixel);
  HGLOBAL logo = BitmapToPictureBlock(RedBitmap(40, 30), BI_RGB, 24, nullptr);
  ASSERT_NE(BuildViewObjectWith(kObjectKindIllustration, placement, kIllustrationFromBlock,
                                reinterpret_cast<LPARAM>(logo), nullptr, nullptr),
            0);
  const WORD ole = BuildViewObject(kObjectKindOle, placement, 0, nullptr, nullptr);
  ASSERT_NE(ole, 0);
  ViewObjectEntry* kept = ObjectPageEntry(CurrentObjectPage(), ole);
  kept->rect = LongRect{960 + 120 * kPixel, 70 * kPixel, 960 + 200 * kPixel, 130 * kPixel};
  HGLOBAL storage = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 512);
  OleObjectHandler(kept, kObjectDestroy, 0, 0);
  kept->handler = &OleObjectHandler;
  ASSERT_EQ(KeepOleObjectStorage(kept, storage), 1);
  ForgetLastClickPoint();
  RedrawWindow(MainFrameWindow, nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  UserPumpUntilIdle();
  DisplayPresent(nullptr);
  StartEdit();
  ASSERT_EQ(Send(kObjectInsertFromFile, 0, reinterpret_cast<LPARAM>(tiff.c_str())), 1);
  HWND window = DrawingWindow();
  ASSERT_NE(window, nullptr);
  Drag(window, 5, 5, 55, 55);
  // The second stroke in the blue chosen for it.
  CurrentViewRecord()->working.lineColour = RGB(0, 0, 255);
  Drag(window, 5, 55, 55, 5);
  {
    FieldEditContext edit = GetFieldEditContext(GetCurrentViewState());
    ASSERT_EQ(SendObjectMessage(Field(), kObjectEndEditing, kPictureEditEnd, reinterpret_cast<LPARAM>(&edit)),
              0);
    KeepFieldEditContext(GetCurrentViewState(), edit);
  }
  EXPECT_EQ(ValueKind(), kPictureKindWithDrawing);
  SetCurrentView(child_);
  ASSERT_EQ(CommitRecord(TRUE, 0), 1);
  // The record as it shows once committed, its picture and strokes read back from the memo file.
  EXPECT_EQ(ShownPictureWidth(), 120);
  RedrawWindow(MainFrameWindow, nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  for (int i = 0; i < 10; ++i) {
    DisplayWaitEvents(100);
    UserAdvanceClock(100);
    UserPumpUntilIdle();
    DisplayPresent(nullptr);
  }
  EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0);
  const std::string out = dbftest::RunCommand(
      "/usr/bin/python3 -c \"import dbfread,sys,struct\n"
      "n=int(list(dbfread.DBF(sys.argv[1], raw=True))[0]['PICPC9'])\n"
      "r=open(sys.argv[1][:-3]+'DBT','rb').read()[n*512+80:]\n"
      "print('%x %s' % (struct.unpack_from('<H',r,6)[0], r[10:13].decode().upper()))\" " +
      (folder_ / "PEOPLE.DBF").string());
  EXPECT_EQ(out, "abce TIF\n");
  DisplaySetBackend(nullptr);
}

}  // namespace
