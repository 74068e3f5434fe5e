// The pictures of the directory list and the drive box: the open folder for the directories down to
// the current one, the closed folder for its subdirectories, the drive for the drive, blue left
// transparent; items at least a picture high.
#include "platform/commdlg/tests/filedlg_support.h"

using namespace filedlgtest;

namespace {

// Sends the open dialog WM_DRAWITEM messages built by hand and compares the pixels it paints with
// the picture strip loaded straight from the resource. DrawnItem holds one painted item in a
// memory bitmap, Pictures holds the strip, and Mismatches counts the differences between the two
// over one cell. The painting has to happen while the dialog is open, so it runs in a step queued
// with Then, and the numbers it collects are checked after GetOpenFileName returns.
constexpr int kWidth = 200, kHeight = 20;

// What one owner-drawn item looks like: drawn by the dialog into a memory bitmap.
class DrawnItem {
 public:
  // Plays the part of the control: fills in the structure a list box or combo box would send its
  // parent, then sends it synchronously, so the bitmap is painted when the constructor returns.
  DrawnItem(HWND dialog, int id, int index, UINT state) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    // Made from the screen DC, because a fresh memory DC holds a monochrome bitmap and one
    // compatible with it would lose the colours.
    bitmap_ = CreateCompatibleBitmap(screen, kWidth, kHeight);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    HWND control = GetDlgItem(dialog, id);
    bool combo = id == IDC_FILEDLG_DRIVES;
    DRAWITEMSTRUCT item{};
    item.CtlType = combo ? ODT_COMBOBOX : ODT_LISTBOX;
    item.CtlID = static_cast<UINT>(id);
    item.itemID = static_cast<UINT>(index);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = state;
    item.hwndItem = control;
    item.hDC = dc_;
    item.rcItem = {0, 0, kWidth, kHeight};
    // The item's data travels in the message, and the two kinds of control need different messages
    // to read it.
    item.itemData = static_cast<ULONG_PTR>(
        SendMessage(control, combo ? CB_GETITEMDATA : LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    HGDIOBJ font = SelectObject(dc_, reinterpret_cast<HGDIOBJ>(SendMessage(control, WM_GETFONT, 0, 0)));
    SendMessage(dialog, WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&item));
    if (font != nullptr) SelectObject(dc_, font);
  }
  // The old bitmap goes back first, since a bitmap should not be deleted while it is selected into
  // a DC.
  ~DrawnItem() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// The layer's pictures, as the program would load them.
class Pictures {
 public:
  Pictures() {
    HINSTANCE module = GetModuleHandle(COMMDLG_MODULE);
    HRSRC found = FindResource(module, MAKEINTRESOURCE(IDB_FILEDLG_PICTURES), RT_BITMAP);
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    // The bitmap data begins 14 bytes into the resource, so the size passed on shrinks by the same
    // 14.
    bitmap_ = CreateBitmapFromPackedDIB(bytes + 14, SizeofResource(module, found) - 14);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Pictures() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  SIZE Size() const {
    BITMAP shape{};
    GetObject(bitmap_, sizeof shape, &shape);
    return {shape.bmWidth, shape.bmHeight};
  }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

 private:
  HBITMAP bitmap_;
  HDC dc_;
  HGDIOBJ old_;
};

// Counts the pixels of the 16 x 16 area at (x, y) that differ from the cell drawn over the background.
int Mismatches(const DrawnItem& drawn, int x, int y, const Pictures& pictures, int cellX,
               COLORREF background) {
  // Zero means an exact match; a cell that is wrong throughout gives 16 * 16 = 256.
  int wrong = 0;
  for (int j = 0; j < FILEDLG_CELL_SIZE; ++j) {
    for (int i = 0; i < FILEDLG_CELL_SIZE; ++i) {
      COLORREF picture = pictures.At(cellX + i, j);
      // A blue pixel in the strip must show the background in the drawing, so blue itself
      // appearing there counts as wrong.
      COLORREF expected = picture == FILEDLG_TRANSPARENT ? background : picture;
      if (drawn.At(x + i, y + j) != expected) ++wrong;
    }
  }
  return wrong;
}

class DrawingTest : public FileDialogTest {
 protected:
  // The base class goes first because it prepares the record and the owner window; StartIn then
  // points the record at the folder.
  void SetUp() override {
    FileDialogTest::SetUp();
    folder_.Folder("Sub");
    StartIn(folder_);
  }
  TempFolder folder_;
};

TEST_F(DrawingTest, ThePicturesAreThreeCellsWithBlueAroundThem) {
  Pictures pictures;
  SIZE size = pictures.Size();
  EXPECT_EQ(size.cx, 3 * FILEDLG_CELL_SIZE);
  EXPECT_EQ(size.cy, FILEDLG_CELL_SIZE);
  // The cell constants are x offsets into the strip, not cell numbers.
  for (int cell : {FILEDLG_CELL_DRIVE, FILEDLG_CELL_OPEN, FILEDLG_CELL_CLOSED}) {
    EXPECT_EQ(pictures.At(cell, 0), FILEDLG_TRANSPARENT);
    int drawn = 0;
    for (int y = 0; y < FILEDLG_CELL_SIZE; ++y)
      for (int x = 0; x < FILEDLG_CELL_SIZE; ++x) drawn += pictures.At(cell + x, y) != FILEDLG_TRANSPARENT;
    EXPECT_GT(drawn, 40) << cell;
  }
  // The two folders differ.
  int differ = 0;
  for (int y = 0; y < FILEDLG_CELL_SIZE; ++y)
    for (int x = 0; x < FILEDLG_CELL_SIZE; ++x)
      differ += pictures.At(FILEDLG_CELL_OPEN + x, y) != pictures.At(FILEDLG_CELL_CLOSED + x, y);
  EXPECT_GT(differ, 10);
}

TEST_F(DrawingTest, DirectoriesAndTheDriveAreDrawnWithTheirPicturesOnTransparentBlue) {
  Pictures pictures;
  // The -1 values make the checks below fail if the step never runs or its ASSERT leaves it early.
  int rootWrong = -1, childWrong = -1, selectedWrong = -1, driveWrong = -1, childIndent = -1;
  LRESULT height = 0, driveHeight = 0;
  UINT fontHeight = 0;
  Then([&](HWND dialog) {
    auto dirs = ListTexts(dialog, IDC_FILEDLG_DIRECTORIES);
    int child = static_cast<int>(dirs.size()) - 1;  // "Sub", one level below the current directory
    ASSERT_EQ(dirs[static_cast<size_t>(child)], "Sub");
    // Each level is indented by 8 pixels. If "Sub" is the fourth entry, child is 3, the indent 24,
    // and its picture covers x 26 to 41.
    childIndent = child * 8;
    // Centred vertically: (20 - 16) / 2 = 2, so the picture covers rows 2 to 17.
    const int y = (kHeight - FILEDLG_CELL_SIZE) / 2;
    DrawnItem root(dialog, IDC_FILEDLG_DIRECTORIES, 0, 0);
    rootWrong = Mismatches(root, 2, y, pictures, FILEDLG_CELL_OPEN, GetSysColor(COLOR_WINDOW));
    DrawnItem sub(dialog, IDC_FILEDLG_DIRECTORIES, child, 0);
    childWrong =
        Mismatches(sub, 2 + childIndent, y, pictures, FILEDLG_CELL_CLOSED, GetSysColor(COLOR_WINDOW));
    // Selected, only the text is highlighted: the picture stays on the window colour.
    DrawnItem selected(dialog, IDC_FILEDLG_DIRECTORIES, child, ODS_SELECTED);
    selectedWrong =
        Mismatches(selected, 2 + childIndent, y, pictures, FILEDLG_CELL_CLOSED, GetSysColor(COLOR_WINDOW));
    DrawnItem drive(dialog, IDC_FILEDLG_DRIVES, 0, 0);
    driveWrong = Mismatches(drive, 2, y, pictures, FILEDLG_CELL_DRIVE, GetSysColor(COLOR_WINDOW));
    height = SendDlgItemMessage(dialog, IDC_FILEDLG_DIRECTORIES, LB_GETITEMHEIGHT, 0, 0);
    driveHeight = SendDlgItemMessage(dialog, IDC_FILEDLG_DRIVES, CB_GETITEMHEIGHT, 0, 0);
    HDC hdc = GetDC(dialog);
    // A DC from GetDC starts with the system font, so the dialog's font must be selected before
    // measuring.
    HGDIOBJ old = SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessage(dialog, WM_GETFONT, 0, 0)));
    TEXTMETRIC metrics{};
    GetTextMetrics(hdc, &metrics);
    SelectObject(hdc, old);
    ReleaseDC(dialog, hdc);
    fontHeight = static_cast<UINT>(metrics.tmHeight);
  });
  // False because the steps are used up and the dialog is then cancelled.
  EXPECT_FALSE(GetOpenFileName(&record_.ofn));
  EXPECT_EQ(rootWrong, 0);
  EXPECT_EQ(childWrong, 0);
  EXPECT_EQ(selectedWrong, 0);
  EXPECT_EQ(driveWrong, 0);
  // A font 13 pixels high still gives items of 16; one 20 pixels high gives 20.
  EXPECT_EQ(height, static_cast<LRESULT>(std::max<UINT>(16, fontHeight)));
  EXPECT_EQ(driveHeight, height);
}

}  // namespace
