// Object handles, stock objects, saved states, device capabilities and system colours.
#include <vector>

#include "gdi/testing.h"
#include "gdi_test_util.h"

namespace {

// Checks the life of object handles: what makes them, what refuses them, how selection and saved
// states keep an object alive after its deletion, and which objects belong to the system. Most
// tests make a memory context, change its state and ask for it back through the getters. Creation
// counts, system colours and the number of live objects are shared beyond a single test, so tests
// reset them, restore them or compare against a starting value.
TEST(Objects, InvalidHandlesFail) {
  HDC bad = reinterpret_cast<HDC>(0x7777);
  // Made and deleted at once to leave a handle that was valid earlier, beside one that never was.
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  DeleteObject(pen);
  RECT r{0, 0, 5, 5};
  EXPECT_EQ(SelectObject(bad, GetStockObject(BLACK_PEN)), nullptr);
  EXPECT_FALSE(Rectangle(bad, 0, 0, 5, 5));
  EXPECT_FALSE(FillRect(bad, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_EQ(GetPixel(bad, 0, 0), CLR_INVALID);
  EXPECT_EQ(GetDeviceCaps(bad, LOGPIXELSX), 0);
  EXPECT_FALSE(TextOut(bad, 0, 0, "x", 1));
  EXPECT_EQ(GetObject(pen, 0, nullptr), 0);
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_FALSE(DeleteDC(bad));
  EXPECT_EQ(GetObjectType(pen), 0u);
  // With a valid context the failure has to come from the other handle: the deleted pen, then the
  // bad source.
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(dc, pen), nullptr);
  EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, bad, 0, 0, SRCCOPY));
  // A handle of the wrong kind is refused as well.
  EXPECT_FALSE(FillRect(dc, &r, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_PEN))));
  // From here the arguments are at fault: a pen style and a hatch that do not exist, no pattern
  // bitmap, 7 bits per pixel, and a bitmap that would need 40,000,000,000 bytes.
  EXPECT_EQ(CreatePen(99, 1, 0), nullptr);
  EXPECT_EQ(CreateHatchBrush(17, 0), nullptr);
  EXPECT_EQ(CreatePatternBrush(nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(4, 4, 1, 7, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(100000, 100000, 1, 32, nullptr), nullptr);
  DeleteDC(dc);
}

TEST(Objects, StockObjectsSurviveDelete) {
  for (int i : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN,
                BLACK_PEN, NULL_PEN, OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT,
                DEVICE_DEFAULT_FONT, DEFAULT_PALETTE, SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT}) {
    HGDIOBJ o = GetStockObject(i);
    ASSERT_NE(o, nullptr) << i;
    // Deleting a stock object reports success and does nothing: the same handle comes back and
    // still has a type.
    EXPECT_TRUE(DeleteObject(o));
    EXPECT_EQ(GetStockObject(i), o);
    EXPECT_NE(GetObjectType(o), 0u) << i;
  }
  // Index 9 is a gap in the stock numbering, between NULL_PEN (8) and OEM_FIXED_FONT (10).
  EXPECT_EQ(GetStockObject(9), nullptr);
  LOGBRUSH lb{};
  // GetObject returns the number of bytes it wrote, so a full structure gives its own size.
  ASSERT_EQ(GetObject(GetStockObject(LTGRAY_BRUSH), sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(192, 192, 192));
  LOGPEN lp{};
  ASSERT_GT(GetObject(GetStockObject(NULL_PEN), sizeof lp, &lp), 0);
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_NULL));
  LOGFONT lf{};
  ASSERT_GT(GetObject(GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf), 0);
  EXPECT_GT(lf.lfFaceName[0], 0);
}

TEST(Objects, SelectedObjectIsDeletedWhenReleased) {
  HDC dc = CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(1, 2, 3));
  HGDIOBJ old = SelectObject(dc, pen);
  EXPECT_EQ(old, GetStockObject(BLACK_PEN));
  EXPECT_TRUE(DeleteObject(pen));  // deferred: still drawing with it
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  // Selecting another pen hands back the old handle a last time and lets the deferred deletion
  // happen.
  EXPECT_EQ(SelectObject(dc, old), pen);
  EXPECT_EQ(GetObjectType(pen), 0u);  // gone now
  DeleteDC(dc);
}

TEST(Objects, SaveAndRestoreLevels) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetTextColor(dc, RGB(1, 0, 0));
  const int one = SaveDC(dc);
  SetTextColor(dc, RGB(2, 0, 0));
  SetMapMode(dc, MM_LOMETRIC);
  const int two = SaveDC(dc);
  SetTextColor(dc, RGB(3, 0, 0));
  EXPECT_EQ(one, 1);
  EXPECT_EQ(two, 2);
  // A negative level counts back from the newest: -1 undoes the save numbered 2 and leaves level 1
  // on the stack.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetTextColor(dc), RGB(2, 0, 0));
  EXPECT_EQ(GetMapMode(dc), MM_LOMETRIC);
  // These two saves become levels 2 and 3, and the restore to level 1 below discards them.
  SaveDC(dc);
  SaveDC(dc);
  EXPECT_TRUE(RestoreDC(dc, 1));  // pops everything saved after level 1 too
  EXPECT_EQ(GetTextColor(dc), RGB(1, 0, 0));
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  // Level 1 was used up by its restore, so the stack is empty and neither an absolute nor a
  // relative level finds anything.
  EXPECT_FALSE(RestoreDC(dc, 1));
  EXPECT_FALSE(RestoreDC(dc, -1));
  // A pen deleted while only a saved state holds it still draws once that state comes back.
  HBITMAP bm = CreateBitmap(4, 4, 1, 32, nullptr);
  SelectObject(dc, bm);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
  SelectObject(dc, pen);
  SaveDC(dc);
  // Moves the pen out of the current state, so that only the saved one refers to it when it is
  // deleted.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(GetObjectType(pen), 0u);  // gone as far as callers are concerned
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 3, 0);
  // LineTo leaves out its end point, so the line covers x = 0 to 2 and pixel 1 lies inside it.
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(bm));
}

TEST(Objects, DeviceCapsAndSystemColours) {
  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(ic, nullptr);
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(ic, TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_EQ(GetDeviceCaps(ic, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(ic, PLANES), 1);
  EXPECT_TRUE(GetDeviceCaps(ic, RASTERCAPS) & RC_STRETCHBLT);
  EXPECT_FALSE(Rectangle(ic, 0, 0, 4, 4));  // an information context does not draw
  TEXTMETRIC tm{};
  EXPECT_TRUE(GetTextMetrics(ic, &tm));  // but it measures
  DeleteDC(ic);
  HDC mem = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(mem, BITSPIXEL), 1);  // the 1 x 1 monochrome bitmap
  BITMAP bm{};
  GetObject(GetCurrentObject(mem, OBJ_BITMAP), sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 1);
  DeleteDC(mem);
  HDC pdf = CreateIC("PDF", nullptr, nullptr, nullptr);
  EXPECT_EQ(GetDeviceCaps(pdf, LOGPIXELSX), 300);
  // US Letter, a quarter inch unprinted all round.
  EXPECT_EQ(GetDeviceCaps(pdf, PHYSICALWIDTH), 2550);
  EXPECT_EQ(GetDeviceCaps(pdf, PHYSICALHEIGHT), 3300);
  EXPECT_EQ(GetDeviceCaps(pdf, HORZRES), 2400);
  EXPECT_EQ(GetDeviceCaps(pdf, VERTRES), 3150);
  EXPECT_EQ(GetDeviceCaps(pdf, TECHNOLOGY), DT_RASPRINTER);
  DeleteDC(pdf);

  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
  EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), RGB(0, 0, 128));
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  EXPECT_TRUE(DeleteObject(face));  // refused quietly: it belongs to the system
  const INT which[1] = {COLOR_BTNFACE};
  const COLORREF color[1] = {RGB(10, 20, 30)};
  // The brush fetched before the change must show the new colour too: its handle stays and its
  // content follows.
  EXPECT_TRUE(SetSysColors(1, which, color));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(10, 20, 30));
  LOGBRUSH lb{};
  GetObject(face, sizeof lb, &lb);
  EXPECT_EQ(lb.lbColor, RGB(10, 20, 30));
  // System colours outlive this test, so the grey checked above is put back.
  const COLORREF back[1] = {RGB(192, 192, 192)};
  SetSysColors(1, which, back);
  EXPECT_EQ(GetSysColorBrush(99), nullptr);
  // A system colour index plus one stands for its brush, as in a window class's background.
  BitmapDc scratch(nullptr, 2, 2, 32, kWhite);
  const RECT all{0, 0, 2, 2};
  // The one added keeps colour index 0 apart from a null brush handle.
  const auto highlight = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_HIGHLIGHT + 1));
  EXPECT_TRUE(FillRect(scratch.dc, &all, highlight));
  EXPECT_EQ(GetPixel(scratch.dc, 1, 1), RGB(0, 0, 128));
}

TEST(Objects, Palettes) {
  // LOGPALETTE already holds one entry, so two more make room for three. The alignment is spelled
  // out because a plain byte array does not promise it.
  alignas(LOGPALETTE) BYTE buf[sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY)];
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf);
  lp->palVersion = 0x300;
  lp->palNumEntries = 3;
  lp->palPalEntry[0] = PALETTEENTRY{255, 0, 0, 0};
  lp->palPalEntry[1] = PALETTEENTRY{0, 255, 0, 0};
  lp->palPalEntry[2] = PALETTEENTRY{0, 0, 255, 0};
  HPALETTE pal = CreatePalette(lp);
  ASSERT_NE(pal, nullptr);
  EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(10, 240, 10)), 1u);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(2, 2, 1, 32, nullptr);
  SelectObject(dc, bm);
  EXPECT_NE(SelectPalette(dc, pal, FALSE), nullptr);
  // A 32-bit bitmap shows colours directly, so realizing the palette maps no entries.
  EXPECT_EQ(RealizePalette(dc), 0u);
  // PALETTEINDEX(2) names the third entry of the selected palette, which is blue.
  SetPixel(dc, 0, 0, PALETTEINDEX(2));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  // Puts the default palette back, so that no context holds pal when it is deleted.
  SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteDC(dc);
  DeleteObject(bm);
  DeleteObject(pal);
}

}  // namespace

TEST(Objects, CreationCountsAndFontFailures) {
  // The counts go on from whatever ran earlier, so they start from zero here.
  GdiResetCreationCounts();
  HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  EXPECT_EQ(CreatePen(99, 1, 0), nullptr);  // a refused pen is not counted
  LOGFONT lf{};
  lf.lfHeight = -240;
  // Exactly the next two font creations fail and the third works. Only that one shows in the
  // count.
  GdiFailNextFontCreations(2);
  EXPECT_EQ(CreateFontIndirect(&lf), nullptr);
  EXPECT_EQ(CreateFontIndirect(&lf), nullptr);
  HFONT font = CreateFontIndirect(&lf);
  EXPECT_NE(font, nullptr);
  const GdiCreationCounts counts = GdiGetCreationCounts();
  EXPECT_EQ(counts.pens, 1);
  EXPECT_EQ(counts.brushes, 1);
  EXPECT_EQ(counts.fonts, 1);
  DeleteObject(pen);
  DeleteObject(brush);
  DeleteObject(font);
  GdiResetCreationCounts();
  EXPECT_EQ(GdiGetCreationCounts().pens, 0);
}

// Handing out a stock object is not a creation, so the counts see only what callers make
// themselves.
TEST(Objects, StockObjectsAreNoCallersMaking) {
  GdiResetCreationCounts();
  for (int index :
       {NULL_PEN, BLACK_PEN, WHITE_PEN, NULL_BRUSH, BLACK_BRUSH, LTGRAY_BRUSH, SYSTEM_FONT, ANSI_VAR_FONT})
    EXPECT_NE(GetStockObject(index), nullptr) << index;
  const GdiCreationCounts counts = GdiGetCreationCounts();
  EXPECT_EQ(counts.pens, 0);
  EXPECT_EQ(counts.brushes, 0);
  EXPECT_EQ(counts.fonts, 0);
}

// Many objects made and deleted out of order: each handle still finds its own object, a deleted one
// none, and the count of live objects comes back.
TEST(Objects, HandlesStayTheirsThroughManyMadeAndDeleted) {
  // Other objects may be alive already, so the end is compared with this number and not with zero.
  const DWORD live = GdiDebugObjectCount();
  std::vector<HBRUSH> brushes;
  brushes.reserve(8000);
  // The colour encodes the index: brush 300 is RGB(44, 1, 7). Blue 7 marks this batch and 9 the
  // later one, so a handle that found another brush would show it.
  for (int i = 0; i < 5000; ++i) brushes.push_back(CreateSolidBrush(RGB(i & 0xFF, (i >> 8) & 0xFF, 7)));
  std::vector<HBRUSH> deleted;
  // The step is 1 after a multiple of 3 and 2 after the next index, so 0, 1, 3, 4, 6, 7 and so on
  // go and every third brush stays: 3334 deleted, 1666 left.
  for (size_t i = 0; i < brushes.size(); i += (i % 3) + 1) {
    ASSERT_TRUE(DeleteObject(brushes[i]));
    deleted.push_back(brushes[i]);
    brushes[i] = nullptr;
  }
  for (int i = 0; i < 3000; ++i) brushes.push_back(CreateSolidBrush(RGB(i & 0xFF, (i >> 8) & 0xFF, 9)));
  for (size_t i = 0; i < brushes.size(); ++i) {
    if (!brushes[i]) continue;
    LOGBRUSH lb{};
    ASSERT_EQ(GetObject(brushes[i], sizeof lb, &lb), static_cast<int>(sizeof lb)) << i;
    // The second batch starts at position 5000, so position 5300 must hold the colour of 300 with
    // blue 9.
    const int n = i < 5000 ? static_cast<int>(i) : static_cast<int>(i - 5000);
    EXPECT_EQ(lb.lbColor, RGB(n & 0xFF, (n >> 8) & 0xFF, i < 5000 ? 7 : 9)) << i;
  }
  // Checked after 3000 more creations: no deleted handle may have come back as the handle of a new
  // brush.
  for (HBRUSH gone : deleted) EXPECT_EQ(GetObjectType(gone), 0u);
  for (HBRUSH b : brushes) {
    if (b) {
      EXPECT_TRUE(DeleteObject(b));
    }
  }
  EXPECT_EQ(GdiDebugObjectCount(), live);
}
