// Metafiles: recorded drawing plays back the same pixels, the bytes follow the metafile format, and
// malformed metafiles stop without harm.
#include <cstdio>

#include "gdi_test_util.h"

namespace {

void Scene(HDC dc) {
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HBRUSH brush = CreateSolidBrush(kBlue);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  Rectangle(dc, 10, 10, 40, 30);
  MoveToEx(dc, 50, 5, nullptr);
  LineTo(dc, 90, 5);
  const POINT tri[3] = {{100, 10}, {140, 10}, {100, 50}};
  Polygon(dc, tri, 3);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  HFONT font = CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  TextOut(dc, 10, 60, "Metafile", 8);
  SelectObject(dc, oldFont);
  DeleteObject(font);
  const RECT r{150, 60, 170, 80};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

TEST_F(MemoryDc, PlaybackMatchesDirectDrawing) {
  HDC meta = CreateMetaFile(nullptr);
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(GetObjectType(meta), static_cast<DWORD>(OBJ_METADC));
  Scene(meta);
  HMETAFILE mf = CloseMetaFile(meta);
  ASSERT_NE(mf, nullptr);
  EXPECT_FALSE(DeleteDC(meta));  // closing the metafile ended its context

  // The same scene drawn directly on a second bitmap.
  BitmapDc direct(dc, W, H, 32, kWhite);
  Scene(direct.dc);

  ASSERT_TRUE(PlayMetaFile(dc, mf));
  int differ = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) differ += GetPixel(dc, x, y) != GetPixel(direct.dc, x, y);
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(At(10, 10), kRed);
  EXPECT_EQ(At(20, 20), kBlue);
  EXPECT_EQ(At(160, 70), kBlack);
  // Playing leaves the context's own state alone.
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);

  // The bytes: a memory metafile header, then records ending with the end record.
  const UINT size = GetMetaFileBitsEx(mf, 0, nullptr);
  std::vector<BYTE> bytes(size);
  ASSERT_EQ(GetMetaFileBitsEx(mf, size, bytes.data()), size);
  EXPECT_EQ(ReadLE16(bytes.data()), 1);
  EXPECT_EQ(ReadLE16(bytes.data() + 2), 9);
  EXPECT_EQ(ReadLE16(bytes.data() + 4), 0x0300);
  EXPECT_EQ(ReadLE32(bytes.data() + 6) * 2, size);
  EXPECT_EQ(ReadLE32(bytes.data() + size - 6), 3u);
  EXPECT_EQ(ReadLE16(bytes.data() + size - 2), 0);
  // A copy made from the bytes plays the same.
  HMETAFILE copy = SetMetaFileBitsEx(size, bytes.data());
  const RECT all{0, 0, W, H};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ASSERT_TRUE(PlayMetaFile(dc, copy));
  EXPECT_EQ(At(20, 20), kBlue);
  EXPECT_TRUE(DeleteMetaFile(copy));
  EXPECT_FALSE(DeleteMetaFile(copy));
  EXPECT_TRUE(DeleteMetaFile(mf));
}

// A recording played into another leaves its player's save and restore in it: the restore goes in
// relative, so that played on a DC with saved states of its own it undoes only its own save, and
// what follows it still draws where the DC maps it.
TEST_F(MemoryDc, ARecordingPlayedIntoAnotherRestoresOnlyItsOwnSave) {
  HDC first = CreateMetaFile(nullptr);
  SetWindowExtEx(first, 10, 10, nullptr);
  HMETAFILE inner = CloseMetaFile(first);
  HDC second = CreateMetaFile(nullptr);
  ASSERT_TRUE(PlayMetaFile(second, inner));
  const RECT square{2, 2, 8, 8};
  FillRect(second, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HMETAFILE outer = CloseMetaFile(second);
  ASSERT_NE(outer, nullptr);

  const int saved = SaveDC(dc);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 10, 10, nullptr);
  SetViewportOrgEx(dc, 100, 20, nullptr);
  SetViewportExtEx(dc, 40, 40, nullptr);
  ASSERT_TRUE(PlayMetaFile(dc, outer));
  RestoreDC(dc, saved);
  // (2, 2)-(8, 8) of ten units across 40 pixels from (100, 20).
  EXPECT_EQ(At(120, 40), kBlack);
  EXPECT_EQ(At(5, 5), kWhite);
  DeleteMetaFile(inner);
  DeleteMetaFile(outer);
}

TEST_F(MemoryDc, DiskMetafileAndBitmaps) {
  char path[] = "/tmp/velq-wmf-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  HDC meta = CreateMetaFile(path);
  // A bitmap transferred into a metafile travels as a DIB.
  BitmapDc src(dc, 4, 4, 32, RGB(0, 255, 0));
  SetPixel(src.dc, 0, 0, kRed);
  ASSERT_TRUE(StretchBlt(meta, 20, 20, 8, 8, src.dc, 0, 0, 4, 4, SRCCOPY));
  HMETAFILE mf = CloseMetaFile(meta);
  ASSERT_NE(mf, nullptr);
  DeleteMetaFile(mf);
  HMETAFILE loaded = GetMetaFile(path);
  ASSERT_NE(loaded, nullptr);
  ASSERT_TRUE(PlayMetaFile(dc, loaded));
  EXPECT_EQ(At(21, 21), kRed);
  EXPECT_EQ(At(27, 27), RGB(0, 255, 0));
  EXPECT_EQ(At(28, 28), kWhite);
  DeleteMetaFile(loaded);
  std::remove(path);
}

TEST_F(MemoryDc, MalformedMetafilesAreRefused) {
  HDC meta = CreateMetaFile(nullptr);
  Rectangle(meta, 0, 0, 10, 10);
  const POINT pts[3] = {{0, 0}, {5, 5}, {0, 9}};
  Polyline(meta, pts, 3);
  HMETAFILE mf = CloseMetaFile(meta);
  std::vector<BYTE> good(GetMetaFileBitsEx(mf, 0, nullptr));
  GetMetaFileBitsEx(mf, static_cast<UINT>(good.size()), good.data());
  DeleteMetaFile(mf);
  struct Case {
    const char* what;
    size_t offset;
    DWORD value;  // written as 32 bits; 0xFFFFFFFF truncates the data at offset instead
  } cases[] = {
      {"record larger than the data", 18, 0x7FFFFFFF},
      {"record smaller than its header", 18, 1},
      {"header size", 2, 0xFFFF0003},
      {"truncated in a record", 24, 0xFFFFFFFF},
      {"polyline count beyond the record", 18 + 14 + 6, 0x7FFF0000 | 0x7FFF},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> bad = good;
    if (c.value == 0xFFFFFFFF) {
      bad.resize(c.offset);
    } else {
      WriteLE32(bad.data() + c.offset, c.value);
    }
    HMETAFILE m = SetMetaFileBitsEx(static_cast<UINT>(bad.size()), bad.data());
    ASSERT_NE(m, nullptr) << c.what;
    EXPECT_FALSE(PlayMetaFile(dc, m)) << c.what;
    DeleteMetaFile(m);
  }
  EXPECT_EQ(SetMetaFileBitsEx(4, good.data()), nullptr);
  EXPECT_FALSE(PlayMetaFile(dc, nullptr));
}

}  // namespace
