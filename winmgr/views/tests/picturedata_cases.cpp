// Picture data: the fitting and metafile-size tables, blocks checked before use (cut at every
// header byte, sizes that lie), which metafile a block gives for its picture and its drawing,
// joining a drawing, files read in pieces, .WMF files with their placeable header read by libwmf's
// wmf2svg, writes that fail leaving the old file, Copy to File's choice of format checked with
// python3-pil, and pictures drawn into a frame (saved as PNG for a look).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gdi.h"
#include "kernel.h"
#include "kernel/filefault.h"
#include "platform/components/imaging/imagingkit.h"
#include "platform/components/imaging/tests/bmp24_testing.h"
#include "testing/outsidetools.h"
#include "user.h"
#include "utils/message.h"
#include "winmgr/views/picturedata.h"
#include "winmgr/views/picturedata_ids.h"

namespace {

// Builds picture blocks in memory, a 23-byte header followed by the data, and passes them through
// the reading, joining, writing and drawing calls, comparing the results with values worked out
// beforehand. MakeBlock wraps the bytes that MakeBmp, MetafileBits and FilledRectangleBits supply,
// and the tests free the handles they make or are given. Tests on the PictureData fixture run with
// the format filters loaded; the geometry and clipboard tests do not load them. Tests that need
// files work in a TempFolder, which removes its folder and contents on destruction, so its paths
// last only as long as the object.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp replaces the six X characters in place, so the template has to be a writable array
    // and not a string literal.
    char name[] = "/tmp/velq-picdata-XXXXXX";
    path_ = mkdtemp(name) ? name : "";
  }
  ~TempFolder() {
    // An empty path_ means that mkdtemp failed, and then there is no folder to remove.
    if (!path_.empty()) std::system(("rm -r " + path_).c_str());
  }
  // A copy would remove the same folder a second time, and while the other object still used it,
  // so copying is ruled out.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // An empty name gives the folder itself with a trailing slash, which the failing-write test uses
  // to list it.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A file that cannot be opened gives an empty vector, the same answer as for an empty file.
std::vector<BYTE> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream closes on return, so the bytes are in the file
// before the code under test opens it.
void WriteAll(const std::string& path, const std::vector<BYTE>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A 24-bit bottom-up BMP file of width × height: left half red, right half blue.
std::vector<BYTE> MakeBmp(int width, int height) {
  return imagingtest::Bmp24(width, height, [width](int x, int) {
    // With an odd width the middle column is blue: of 5 columns, 5 / 2 = 2 are red and 3 blue.
    return x < width / 2 ? std::tuple<int, int, int>{255, 0, 0} : std::tuple<int, int, int>{0, 0, 255};
  });
}

// A block of the given header fields and data bytes.
HGLOBAL MakeBlock(WORD kind, const char* type, const std::vector<BYTE>& data, SHORT mm = 0, SHORT x = 0,
                  SHORT y = 0) {
  PictureHeader h;
  // The total counts the header as well: 16 data bytes give 23 + 16 = 39. The lying-size tests
  // overwrite this field afterwards.
  h.total = kPictureHeaderBytes + static_cast<DWORD>(data.size());
  h.headerLength = kPictureHeaderBytes;
  h.kind = kind;
  lstrcpyn(h.type, type, sizeof h.type);
  h.mapMode = mm;
  h.xExt = x;
  h.yExt = y;
  // A movable block has no address until it is locked, so the pointer below is good only up to
  // GlobalUnlock. The block is handed over unlocked, and the caller frees it.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, h.total);
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  WritePictureHeader(h, p);
  // data() of an empty vector may be null, which memcpy must not be given even for zero bytes.
  if (!data.empty()) std::memcpy(p + kPictureHeaderBytes, data.data(), data.size());
  GlobalUnlock(block);
  return block;
}

// The bits of a memory metafile of a 100 × 100 window: a rectangle filled in the colour given, or
// nothing (no objects).
std::vector<BYTE> FilledRectangleBits(const COLORREF* colour, int left, int top, int right, int bottom) {
  HDC meta = CreateMetaFile(nullptr);
  // The coordinates of the rectangle are in this 100 × 100 window, so they act as percentages of
  // whatever area the metafile is played into.
  SetWindowExtEx(meta, 100, 100, nullptr);
  if (colour) {
    HBRUSH brush = CreateSolidBrush(*colour);
    HGDIOBJ old = SelectObject(meta, brush);
    Rectangle(meta, left, top, right, bottom);
    // The old brush goes back first, because a GDI object should not be deleted while it is still
    // selected.
    SelectObject(meta, old);
    DeleteObject(brush);
  }
  HMETAFILE mf = CloseMetaFile(meta);
  // With no buffer the call returns the size needed; the second call then fills a vector of just
  // that size. The bits are a copy, so the metafile can be deleted at once.
  std::vector<BYTE> bits(GetMetaFileBitsEx(mf, 0, nullptr));
  GetMetaFileBitsEx(mf, static_cast<UINT>(bits.size()), bits.data());
  DeleteMetaFile(mf);
  return bits;
}

// A green rectangle (objects > 0) or none.
std::vector<BYTE> MetafileBits(bool strokes) {
  // This shade is the one that CSS calls green, and the wmf2svg test looks for that name in the
  // SVG.
  const COLORREF green = RGB(0, 128, 0);
  return FilledRectangleBits(strokes ? &green : nullptr, 10, 10, 90, 60);
}

// Loads the format filters once for the whole suite and unloads them after its last test. Messages
// shown earlier are forgotten before each test, so the ids a test reads back are its own.
class PictureData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ImgLoadFilterFolder(VELQ_PICTURE_FILTER_DIR); }
  static void TearDownTestSuite() { ImgUnloadFilters(); }
  void SetUp() override { ResetShownMessages(); }
};

TEST(PictureGeometry, FittingFollowsTheFlagsAndKeepsProportions) {
  struct Case {
    RECT picture;
    RECT frame;
    BYTE flags;
    LONG width;
    LONG height;
  };
  // Edges are inclusive here, so {0, 0, 99, 49} is 100 × 50 and the checks add 1. Shrinking that
  // into 50 × 50 takes the smaller ratio, 50 / 100, giving 50 × 25, while the stretch flag alone
  // leaves a picture that is too large as it is. A picture rectangle of zeros takes the frame's
  // size, 59 - 10 + 1 = 50 by 29 - 10 + 1 = 20, but starts at 0, 0 and not at the frame's corner.
  const Case cases[] = {
      {{0, 0, 99, 49}, {0, 0, 49, 49}, kPictureShrink, 50, 25},
      {{0, 0, 99, 49}, {0, 0, 49, 49}, kPictureStretch, 100, 50},
      {{0, 0, 9, 9}, {0, 0, 49, 99}, kPictureStretch, 50, 50},
      {{0, 0, 9, 9}, {0, 0, 49, 99}, kPictureShrink, 10, 10},
      {{0, 0, 0, 0}, {10, 10, 59, 29}, 0, 50, 20},
      {{0, 0, 199, 99}, {0, 0, 49, 49}, 0, 200, 100},
      {{0, 0, 49, 199}, {0, 0, 99, 99}, kPictureFitMask, 25, 100},
      // Products past 32 bits still fit.
      {{0, 0, 99999, 99999}, {0, 0, 69999, 29999}, kPictureShrink, 30000, 30000},
  };
  for (const Case& c : cases) {
    // FitPictureRect writes its answer over the picture's rectangle, so it gets a copy and the
    // case keeps its values for the failure text.
    RECT r = c.picture;
    FitPictureRect(&r, c.frame, c.flags);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right + 1, c.width) << c.picture.right << "x" << c.picture.bottom << " flags "
                                    << int(c.flags);
    EXPECT_EQ(r.bottom + 1, c.height)
        << c.picture.right << "x" << c.picture.bottom << " flags " << int(c.flags);
  }
}

TEST(PictureGeometry, AMetafilesSizeComesFromItsModeAndExtents) {
  const SIZE fallback{kDefaultMetafileTwips, kDefaultMetafileTwips};
  struct Case {
    LONG mm;
    LONG x;
    LONG y;
    int answer;
    LONG width;
    LONG height;
  };
  // Positive extents are hundredths of a millimetre: 2540 is an inch, or 1440 twips. Negative ones
  // give only a proportion, with the longer side set to 5760: -200 by -100 becomes 5760 × 5760 *
  // 100 / 200 = 2880. A zero in either extent brings the fallback for both sides. The answer is 1
  // for the isotropic and anisotropic modes; for MM_TEXT and MM_HIMETRIC it is 0, yet the size is
  // still filled in.
  const Case cases[] = {
      {MM_ANISOTROPIC, 0, 100, 1, 5760, 5760},     {MM_ANISOTROPIC, 0, 0, 1, 5760, 5760},
      {MM_ISOTROPIC, 100, 0, 1, 5760, 5760},       {MM_ANISOTROPIC, -200, -100, 1, 5760, 2880},
      {MM_ANISOTROPIC, -100, -400, 1, 1440, 5760}, {MM_ANISOTROPIC, 2540, 1270, 1, 1440, 720},
      {MM_ISOTROPIC, 254, 2540, 1, 144, 1440},     {MM_TEXT, 2540, 1270, 0, 1440, 720},
      {MM_HIMETRIC, 5080, 2540, 0, 2880, 1440},
  };
  for (const Case& c : cases) {
    SIZE size{};
    EXPECT_EQ(GetMetafileSize(&size, c.mm, c.x, c.y, fallback), c.answer) << c.mm << " " << c.x << " " << c.y;
    EXPECT_EQ(size.cx, c.width) << c.mm << " " << c.x << " " << c.y;
    EXPECT_EQ(size.cy, c.height) << c.mm << " " << c.x << " " << c.y;
  }
}

TEST(PictureGeometry, AlignmentMovesTheFrameToThePicturesPlace) {
  struct Case {
    BYTE placement;
    LONG left;
    LONG top;
  };
  // The high four bits place a 20 × 30 picture in a 100 × 80 frame. 0x10 centres it across, (100 -
  // 20) / 2 = 40, and 0x20 puts it at the right, 100 - 20 = 80. 0x40 centres it down, (80 - 30) /
  // 2 = 25, and 0x80 puts it at the bottom, 80 - 30 = 50. The two directions combine, as 0x50
  // shows.
  const Case cases[] = {{0x00, 0, 0},  {0x10, 40, 0}, {0x20, 80, 0},
                        {0x40, 0, 25}, {0x80, 0, 50}, {0x50, 40, 25}};
  for (const Case& c : cases) {
    RECT frame{0, 0, 100, 80};
    AlignPictureRect(c.placement, &frame, RECT{0, 0, 20, 30});
    EXPECT_EQ(frame.left, c.left) << int(c.placement);
    EXPECT_EQ(frame.top, c.top) << int(c.placement);
    // The frame's left and top move to the picture's place while its right edge stays, so the
    // result is not a rectangle of the picture's size.
    EXPECT_EQ(frame.right, 100);
  }
}

TEST_F(PictureData, ABlockCutAtAnyHeaderByteOrLyingAboutItsSizesIsNeverUsed) {
  const std::vector<BYTE> bits = MetafileBits(true);
  HGLOBAL whole = MakeBlock(kPictureKindPicture, "WMF", bits, MM_ANISOTROPIC, 0, 0);
  const auto* p = static_cast<const BYTE*>(GlobalLock(whole));
  const std::vector<BYTE> bytes(p, p + GlobalSize(whole));
  GlobalUnlock(whole);
  // The untouched block has to pass first; otherwise the refusals below would prove nothing about
  // the cuts and the false sizes.
  EXPECT_TRUE(MeasurePictureBlock(whole, nullptr));
  GlobalFree(whole);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(50, 50, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (DWORD n = 0; n < kPictureHeaderBytes; ++n) {
    // Asking GlobalAlloc for zero movable bytes gives a discarded block that cannot be locked, so
    // the case of no header bytes uses a block of one byte.
    HGLOBAL cut = GlobalAlloc(GMEM_MOVEABLE, n == 0 ? 1 : n);
    if (n > 0) {
      std::memcpy(GlobalLock(cut), bytes.data(), n);
      GlobalUnlock(cut);
    }
    EXPECT_EQ(MeasurePictureBlock(cut, nullptr), 0) << n;
    EXPECT_FALSE(DrawPictureBlock(dc, cut, RECT{0, 0, 50, 50}, 0)) << n;
    EXPECT_EQ(LoadPictureMetafile(cut, nullptr, FALSE), nullptr) << n;
    GlobalFree(cut);
  }
  struct Lie {
    const char* what;
    size_t at;
    DWORD value;
    bool word;
  };
  // The total is the DWORD at 0, the header length the WORD at 4 and the kind the WORD at 6. A
  // total of 22 is one less than the header alone. The last case claims a drawing behind the
  // picture although the picture's total already reaches the end of the block.
  const Lie lies[] = {{"total past the block", 0, static_cast<DWORD>(bytes.size() + 1), false},
                      {"total below the header", 0, 22, false},
                      {"header length not 23", 4, 24, true},
                      {"a second block that is not there", 6, kPictureKindWithDrawing, true}};
  for (const Lie& lie : lies) {
    std::vector<BYTE> bad = bytes;
    // The width matters: four bytes written at offset 4 would also overwrite the kind at 6, and
    // the case would then test two wrong fields at once.
    if (lie.word) {
      WriteLE16(&bad[lie.at], static_cast<WORD>(lie.value));
    } else {
      WriteLE32(&bad[lie.at], lie.value);
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bad.size()));
    std::memcpy(GlobalLock(block), bad.data(), bad.size());
    GlobalUnlock(block);
    EXPECT_EQ(MeasurePictureBlock(block, nullptr), 0) << lie.what;
    EXPECT_FALSE(DrawPictureBlock(dc, block, RECT{0, 0, 50, 50}, 0)) << lie.what;
    GlobalFree(block);
  }
  // The bitmap is taken out of the DC before it is deleted, and the DC goes last.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(PictureData, TheKindDecidesWhichMetafileABlockGivesForItsPictureAndItsDrawing) {
  const std::vector<BYTE> bits = MetafileBits(true);
  HGLOBAL drawingOnly = MakeBlock(kPictureKindDrawing, "WMF", bits);
  HGLOBAL picture = MakeBlock(kPictureKindPicture, "WMF", bits);
  HGLOBAL noKind = MakeBlock(kPictureKindDrawing, "WMF", bits);
  auto* p = static_cast<BYTE*>(GlobalLock(noKind));
  // The word at offset 8 outranks the kind: with it set to 1, a block marked as a drawing gives
  // its metafile when the picture is asked for and none when the drawing is.
  WriteLE16(p + 8, 1);
  GlobalUnlock(noKind);
  HGLOBAL raster = MakeBlock(kPictureKindPicture, "BMP", MakeBmp(4, 4));
  DWORD size = 0;
  HGLOBAL joined = JoinPictureBlocks(picture, drawingOnly, &size);
  // Joining leaves both source blocks usable, so the same picture can serve as first and second
  // here and is still loaded and freed below.
  HGLOBAL otherSecond = JoinPictureBlocks(picture, picture, &size);
  struct Case {
    const char* what;
    HGLOBAL block;
    BOOL drawing;
    bool gives;
  };
  const Case cases[] = {
      {"drawing block, picture asked", drawingOnly, FALSE, false},
      {"drawing block, drawing asked", drawingOnly, TRUE, true},
      {"picture block, picture asked", picture, FALSE, true},
      {"picture block, drawing asked", picture, TRUE, false},
      {"word 8 set, drawing asked", noKind, TRUE, false},
      {"word 8 set, picture asked", noKind, FALSE, true},
      {"joined, drawing asked", joined, TRUE, true},
      {"joined, picture asked", joined, FALSE, true},
      {"second block a picture, drawing asked", otherSecond, TRUE, false},
      {"raster block", raster, FALSE, false},
  };
  for (const Case& c : cases) {
    HMETAFILE mf = LoadPictureMetafile(c.block, nullptr, c.drawing);
    EXPECT_EQ(mf != nullptr, c.gives) << c.what;
    // A metafile that is returned belongs to the caller, whatever block it came from.
    if (mf) DeleteMetaFile(mf);
  }
  for (HGLOBAL b : {drawingOnly, picture, noKind, raster, joined, otherSecond}) GlobalFree(b);
}

TEST_F(PictureData, ADrawingWithoutStrokesJoinsAsItsBareHeader) {
  const std::vector<BYTE> bits = MetafileBits(true);
  HGLOBAL picture = MakeBlock(kPictureKindPicture, "WMF", bits);
  HGLOBAL blank = MakeBlock(kPictureKindDrawing, "WMF", MetafileBits(false));
  HGLOBAL strokes = MakeBlock(kPictureKindDrawing, "WMF", bits);
  DWORD size = 0;
  HGLOBAL plain = JoinPictureBlocks(picture, blank, &size);
  // The blank drawing holds a valid metafile with no drawing records; its bits are dropped and
  // only its 23 header bytes are added after the picture.
  EXPECT_EQ(size, kPictureHeaderBytes + bits.size() + kPictureHeaderBytes);
  PictureHeader first;
  PictureHeader second;
  ASSERT_TRUE(CheckPictureBlockHandle(plain, &first, &second));
  // The first header keeps the plain picture kind, so the bare header behind it is not taken for a
  // drawing.
  EXPECT_EQ(first.kind, kPictureKindPicture);
  const auto* p = static_cast<const BYTE*>(GlobalLock(plain));
  // The second header starts where the first block's total ends. Its kind word, at 6, is zero and
  // its type string, at 10, is empty.
  EXPECT_EQ(ReadLE16(p + first.total + 6), 0);
  EXPECT_EQ(p[first.total + 10], 0);
  GlobalUnlock(plain);
  HGLOBAL full = JoinPictureBlocks(picture, strokes, &size);
  ASSERT_TRUE(CheckPictureBlockHandle(full, &first, &second));
  EXPECT_EQ(first.kind, kPictureKindWithDrawing);
  EXPECT_EQ(second.kind, kPictureKindDrawing);
  // With strokes, both blocks are kept whole. They are of equal size here because both were made
  // from the same bits.
  EXPECT_EQ(size, 2 * (kPictureHeaderBytes + bits.size()));
  for (HGLOBAL b : {picture, blank, strokes, plain, full}) GlobalFree(b);
}

TEST_F(PictureData, AFileOfExactlyOnePieceTakesOneReadAndOneByteMoreTakesTwo) {
  TempFolder folder;
  struct Case {
    size_t bytes;
    long reads;
  };
  // The count is the size divided by the piece, rounded up: 3 pieces and 5 bytes take 4 reads. A
  // file that ends exactly at a piece must not cost another read just to find its end.
  const Case cases[] = {{kPictureFilePiece, 1}, {kPictureFilePiece + 1, 2}, {3 * kPictureFilePiece + 5, 4}};
  for (const Case& c : cases) {
    std::vector<BYTE> file = MakeBmp(8, 8);
    file.resize(c.bytes, 0);  // bytes after the bits are no part of the picture
    const std::string path = folder / ("read" + std::to_string(c.bytes) + ".bmp");
    WriteAll(path, file);
    ResetFileReadCount();
    DWORD size = 0;
    HGLOBAL block = ReadPictureFile(path.c_str(), &size);
    ASSERT_NE(block, nullptr) << c.bytes;
    EXPECT_EQ(FileReadCount(), c.reads) << c.bytes;
    EXPECT_EQ(size, c.bytes + kPictureHeaderBytes);
    PictureHeader h;
    ASSERT_TRUE(CheckPictureBlockHandle(block, &h, nullptr));
    // The type is expected in lower case, as in the file's extension, whereas blocks made from a
    // bitmap carry it in capitals.
    EXPECT_STREQ(h.type, "bmp");
    EXPECT_EQ(h.kind, kPictureKindPicture);
    GlobalFree(block);
  }
}

TEST_F(PictureData, FilesOfUnknownTypesAndPicturesNoFilterReadsGiveNoBlock) {
  TempFolder folder;
  const std::string text = folder / "notes.txt";
  // The bytes are a good BMP, so it is the .txt extension alone that has the file refused.
  WriteAll(text, MakeBmp(4, 4));
  EXPECT_EQ(ReadPictureFile(text.c_str(), nullptr), nullptr);
  std::vector<BYTE> broken = MakeBmp(4, 4);
  // 40 bytes end inside the 14 + 40 bytes of BMP headers, so the extension is served but the
  // filter cannot read the picture.
  broken.resize(40);
  const std::string cut = folder / "cut.bmp";
  WriteAll(cut, broken);
  EXPECT_EQ(ReadPictureFile(cut.c_str(), nullptr), nullptr);
  EXPECT_EQ(ReadPictureFile((folder / "missing.bmp").c_str(), nullptr), nullptr);
}

TEST_F(PictureData, AMetafileWithoutExtentsIsWrittenWithAFourInchPlaceableHeaderThatWmf2svgReads) {
  TempFolder folder;
  // Zero extents give no size, so the written header has to take the default of 4 inches: 4 * 1440
  // = 5760 units.
  HGLOBAL block = MakeBlock(kPictureKindPicture, "WMF", MetafileBits(true), MM_ANISOTROPIC, 0, 0);
  const std::string path = folder / "picture.wmf";
  ASSERT_EQ(WritePictureFile(path.c_str(), block), 0);
  const std::vector<BYTE> file = ReadAll(path);
  ASSERT_GE(file.size(), 22u);
  // The placeable header is 22 bytes: the key at 0, the right and bottom edges at 10 and 12, the
  // units per inch at 14 and the checksum at 20.
  EXPECT_EQ(ReadLE32(file.data()), 0x9AC6CDD7u);
  EXPECT_EQ(ReadLE16(file.data() + 10), 5760);
  EXPECT_EQ(ReadLE16(file.data() + 12), 5760);
  EXPECT_EQ(ReadLE16(file.data() + 14), 1440);
  WORD sum = 0;
  // The checksum is the exclusive or of the ten words before it, bytes 0 to 19.
  for (std::size_t i = 0; i < 10; ++i) sum ^= ReadLE16(file.data() + 2 * i);
  EXPECT_EQ(ReadLE16(file.data() + 20), sum);
  // Read back, the picture is 4 inches square: 10160 hundredths of a millimetre.
  HGLOBAL back = ReadPictureFile(path.c_str(), nullptr);
  ASSERT_NE(back, nullptr);
  PictureHeader h;
  ASSERT_TRUE(CheckPictureBlockHandle(back, &h, nullptr));
  EXPECT_EQ(h.xExt, 10160);
  EXPECT_EQ(h.yExt, 10160);
  EXPECT_EQ(h.mapMode, MM_ANISOTROPIC);
  GlobalFree(back);
  GlobalFree(block);

  // The tool is asked for only after the header and the reading back were checked, so those checks
  // do not depend on wmf2svg.
  const bool have = !velqtest::ShellLine("command -v wmf2svg").empty();
  VELQ_REQUIRE_TOOL(have, "libwmf's wmf2svg");
  // Error output is joined to the SVG, so a failed check prints what the tool complained about.
  const std::string svg = velqtest::ShellOutput("wmf2svg '" + path + "' 2>&1");
  EXPECT_NE(svg.find("<svg"), std::string::npos) << svg;
  EXPECT_NE(svg.find("rect"), std::string::npos) << svg;
}

TEST_F(PictureData, AWriteFailingAtAnyPointLeavesTheOldFileAndSaysSo) {
  TempFolder folder;
  std::vector<BYTE> big = MakeBmp(120, 100);  // about 36 KB: two pieces
  HGLOBAL block = MakeBlock(kPictureKindPicture, "BMP", big);
  const std::string path = folder / "kept.bmp";
  const std::vector<BYTE> old = {'o', 'l', 'd'};
  // A run with no fault set counts the points at which a write can fail, and the loop then fails
  // them one after the other. It writes to another name, so kept.bmp is not involved yet.
  SetFileFault(0, false);
  ASSERT_EQ(WritePictureFile((folder / "count.bmp").c_str(), block), 0);
  const long writes = FileFaultCount();
  ASSERT_GE(writes, 2);
  for (long n = 1; n <= writes; ++n) {
    // The old contents are put back on each round, so damage done in one round cannot carry over
    // to the next.
    WriteAll(path, old);
    ResetShownMessages();
    SetFileFault(n, true);
    EXPECT_EQ(WritePictureFile(path.c_str(), block), -1) << n;
    SetFileFault(0, false);
    EXPECT_EQ(ReadAll(path), old) << n;
    // One message per failed write, not one for each layer that notices the failure.
    EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_PICTURE_FILE_NOT_OPENED}) << n;
  }
  // The same block and path succeed once no fault is set, so the failures before left nothing that
  // blocks a later write.
  ASSERT_EQ(WritePictureFile(path.c_str(), block), 0);
  EXPECT_EQ(ReadAll(path), big);
  // Nothing is left beside it.
  EXPECT_EQ(velqtest::ShellLine("ls '" + (folder / "") + "' | wc -l"), "2");
  GlobalFree(block);
}

TEST_F(PictureData, CopyToFileWritesTheStoredTypeOrABitmapAndNothingForAnyOtherExtension) {
  const bool have = velqtest::ShellLine("/usr/bin/python3 -c 'import PIL; print(1)' 2>/dev/null") == "1";
  VELQ_REQUIRE_TOOL(have, "python3-pil");
  TempFolder folder;
  const std::string tif = folder / "source.tif";
  velqtest::ShellOutput(
      "/usr/bin/python3 -c \"from PIL import Image; im = Image.new('RGB', (37, 23), (0, 128, 255)); "
      "im.save('" +
      tif + "', compression='tiff_lzw')\"");
  HGLOBAL block = ReadPictureFile(tif.c_str(), nullptr);
  ASSERT_NE(block, nullptr);
  // PCX is neither the stored type nor BMP, so the answer is 0 and no bytes are written.
  EXPECT_EQ(CopyPictureBlockToFile(block, (folder / "x.PCX").c_str()), 0);
  EXPECT_TRUE(ReadAll(folder / "x.PCX").empty());
  ASSERT_EQ(CopyPictureBlockToFile(block, (folder / "x.bmp").c_str()), 1);
  EXPECT_EQ(velqtest::ShellLine("/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" +
                                (folder / "x.bmp") +
                                "'); print(im.format, im.size, im.convert('RGB').getpixel((5, 5)))\""),
            "BMP (37, 23) (0, 128, 255)");
  ASSERT_EQ(CopyPictureBlockToFile(block, (folder / "copy.TIF").c_str()), 1);
  // Where the extension matches the stored type, whatever its case, the data are copied byte for
  // byte and not encoded again.
  EXPECT_EQ(ReadAll(folder / "copy.TIF"), ReadAll(tif));
  HGLOBAL ole = MakeBlock(kPictureKindPicture, "OLE", std::vector<BYTE>(16, 7));
  // An OLE block is refused even though the extension equals its type.
  EXPECT_EQ(CopyPictureBlockToFile(ole, (folder / "x.OLE").c_str()), 0);
  GlobalFree(ole);
  GlobalFree(block);
}

// A picture with strokes drawn over it goes to a .WMF file as one metafile: libwmf's wmf2svg finds
// the picture's green and the strokes' red in it.
TEST_F(PictureData, APictureWithItsDrawingIsCopiedToFileAsOneMetafileHoldingBoth) {
  const bool have = !velqtest::ShellLine("command -v wmf2svg").empty();
  VELQ_REQUIRE_TOOL(have, "libwmf's wmf2svg");
  TempFolder folder;
  HGLOBAL picture = MakeBlock(kPictureKindPicture, "WMF", MetafileBits(true), MM_ANISOTROPIC, 2540, 2540);
  const COLORREF red = RGB(255, 0, 0);
  // The red rectangle lies inside the green one, and both blocks are an inch square, so the joined
  // metafile keeps the extents of 2540.
  HGLOBAL drawing = MakeBlock(kPictureKindDrawing, "WMF", FilledRectangleBits(&red, 30, 30, 50, 50),
                              MM_ANISOTROPIC, 2540, 2540);
  DWORD size = 0;
  HGLOBAL joined = JoinPictureBlocks(picture, drawing, &size);
  PictureHeader h;
  ASSERT_TRUE(CheckPictureBlockHandle(joined, &h, nullptr));
  ASSERT_EQ(h.kind, kPictureKindWithDrawing);
  METAFILEPICT whole{};
  ASSERT_TRUE(GetPictureMetafile(joined, 0, &whole));
  EXPECT_EQ(whole.xExt, 2540);
  EXPECT_EQ(whole.yExt, 2540);
  DeleteMetaFile(whole.hMF);
  const std::string path = folder / "both.WMF";
  ASSERT_EQ(CopyPictureBlockToFile(joined, path.c_str()), 1);
  const std::string svg = velqtest::ShellOutput("wmf2svg '" + path + "' 2>&1");
  EXPECT_NE(svg.find("fill:green"), std::string::npos) << svg;
  EXPECT_NE(svg.find("fill:red"), std::string::npos) << svg;
  // A raster picture or an OLE object's data gives no metafile.
  HGLOBAL raster = MakeBlock(kPictureKindPicture, "BMP", MakeBmp(4, 4));
  HGLOBAL ole = MakeBlock(kPictureKindPicture, "OLE", std::vector<BYTE>(16, 7));
  EXPECT_FALSE(GetPictureMetafile(raster, 0, &whole));
  EXPECT_FALSE(GetPictureMetafile(ole, 0, &whole));
  for (HGLOBAL b : {picture, drawing, joined, raster, ole}) GlobalFree(b);
}

TEST_F(PictureData, PicturesDrawnIntoAFrameLandWhereThePlacementPutsThem) {
  HGLOBAL raster = MakeBlock(kPictureKindPicture, "BMP", MakeBmp(40, 20));
  HGLOBAL metafile = MakeBlock(kPictureKindPicture, "WMF", MetafileBits(true), MM_ANISOTROPIC, 0, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(200, 150, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all{0, 0, 200, 150};
  // The white ground is what the pixel checks outside the pictures rely on.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // The bitmap at its size, centred in the left frame; stretched into the right frame.
  ASSERT_TRUE(DrawPictureBlock(dc, raster, RECT{0, 0, 100, 75}, 0x50));
  ASSERT_TRUE(DrawPictureBlock(dc, raster, RECT{100, 0, 200, 75}, kPictureStretch));
  ASSERT_TRUE(DrawPictureBlock(dc, metafile, RECT{0, 75, 200, 150}, kPictureShrink));
  const char* keep = std::getenv("VELQ_KEEP_PICTURES");
  if (keep) SaveDCBitmapPNG(dc, (std::string(keep) + "/picturedata_frames.png").c_str());
  struct Px {
    int x;
    int y;
    COLORREF want;
  };
  // The centred 40 × 20 bitmap covers columns 30 to 69, changing from red to blue at 50. Stretched
  // into the right frame it grows 2.5 times to 100 × 50, so (150, 65) lies below it and stays
  // white. The 4-inch metafile shrinks to 75 × 75 at (0, 75), where (40, 100) is about (53, 33) in
  // its window, inside the green rectangle.
  const Px pixels[] = {
      {35, 37, RGB(255, 0, 0)},  {65, 37, RGB(0, 0, 255)},  {10, 10, RGB(255, 255, 255)},
      {110, 20, RGB(255, 0, 0)}, {190, 20, RGB(0, 0, 255)}, {100 + 50, 65, RGB(255, 255, 255)},
      {40, 100, RGB(0, 128, 0)},
  };
  for (const Px& p : pixels) EXPECT_EQ(GetPixel(dc, p.x, p.y), p.want) << p.x << "," << p.y;
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  GlobalFree(raster);
  GlobalFree(metafile);
}

// The picture stream holds its block locked once, and releasing it gives that lock back.
TEST_F(PictureData, APictureStreamLocksItsBlockOnceUntilReleased) {
  HGLOBAL block = MakeBlock(kPictureKindPicture, "BMP", MakeBmp(4, 4));
  char name[8] = "";
  HGLOBAL stream = OpenPictureStream(&block, name);
  ASSERT_NE(stream, nullptr);
  EXPECT_STREQ(name, "Picture");
  EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 1u);
  const auto* s = static_cast<const PictureStream*>(GlobalLock(stream));
  EXPECT_EQ(s->block, block);
  // The length is that of the data alone, without the 23 header bytes; the locked pointer still
  // points at the header.
  EXPECT_EQ(s->length, MakeBmp(4, 4).size());
  EXPECT_EQ(ReadLE16(s->locked + kPictureHeaderBytes), 0x4D42);
  GlobalUnlock(stream);
  // Releasing the stream leaves the picture block alive, so the test still frees that block
  // itself.
  EXPECT_EQ(ReleaseDataBlock(stream), 0);
  EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);
  // A block that fails its checks gets no stream and stays unlocked.
  HGLOBAL cut = MakeBlock(kPictureKindPicture, "BMP", {});
  auto* p = static_cast<BYTE*>(GlobalLock(cut));
  WriteLE32(p, 500);
  GlobalUnlock(cut);
  EXPECT_EQ(OpenPictureStream(&cut, name), nullptr);
  EXPECT_EQ(GlobalFlags(cut) & GMEM_LOCKCOUNT, 0u);
  GlobalFree(cut);
  GlobalFree(block);
}

TEST(PictureClipboard, OnlyTheFourOleFormatsCount) {
  struct Case {
    const char* name;
    int answer;
  };
  // Registering a name again gives the same number, so these formats match the ones the code under
  // test knows by name.
  const Case cases[] = {{"OwnerLink", 1},   {"ObjectLink", 1}, {"Embedded Object", 1},
                        {"Link Source", 1}, {"Native", 0},     {"Velquist Form", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(IsOleClipboardFormat(RegisterClipboardFormat(c.name)), c.answer) << c.name;
  EXPECT_EQ(IsOleClipboardFormat(CF_BITMAP), 0);
}

TEST(PictureClipboard, ABitmapBecomesABmpBlockHoldingAWholeBitmapFile) {
  HBITMAP bitmap = CreateBitmap(5, 3, 1, 32, nullptr);
  // The 32-bit bitmap is asked for as 24 bits, and the header checks below follow that request and
  // not the source's depth.
  HGLOBAL block = BitmapToPictureBlock(bitmap, BI_RGB, 24, nullptr);
  ASSERT_NE(block, nullptr);
  PictureHeader h;
  ASSERT_TRUE(CheckPictureBlockHandle(block, &h, nullptr));
  EXPECT_STREQ(h.type, "BMP");
  const auto* p = static_cast<const BYTE*>(GlobalLock(block));
  EXPECT_EQ(ReadLE16(p + 23), 0x4D42);
  EXPECT_EQ(ReadLE32(p + 23 + 10), 14u + 40u);  // 24 bits: no colour table
  // The BMP's own size field has to equal the block without its header. Rows of 5 * 3 = 15 bytes
  // are padded to 16, so the file is 54 + 3 * 16 = 102 bytes and the block's total 125.
  EXPECT_EQ(ReadLE32(p + 23 + 2), h.total - 23);
  EXPECT_EQ(ReadLE16(p + 23 + 14 + 14), 24);
  GlobalUnlock(block);
  GlobalFree(block);
  DeleteObject(bitmap);
}

}  // namespace
