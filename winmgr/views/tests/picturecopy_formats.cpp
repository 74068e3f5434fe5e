// The picture formats the file dialogs offer, Copy to File's choice of them, and the calls into a
// filter library by entry number, with the filters built beside the tests loaded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kernel.h"
#include "platform/components/imaging/imagingkit.h"
#include "platform/components/imaging/tests/bmp24_testing.h"
#include "user.h"
#include "winmgr/views/imagefiltercalls.h"
#include "winmgr/views/picturecopy.h"
#include "winmgr/views/pictureformats.h"

namespace {

// The rows end at the first one whose extensions are null, so a caller's array needs room for that
// end row beyond the formats themselves.
std::vector<std::string> Extensions(const DocumentTypeEntry* rows) {
  std::vector<std::string> found;
  for (const DocumentTypeEntry* r = rows; r->extensions; ++r) found.emplace_back(r->extensions);
  return found;
}

// A BMP file, 3 × 2, all of one colour.
std::vector<BYTE> SmallBmp() {
  return imagingtest::Bmp24(3, 2, [](int, int) { return std::tuple<int, int, int>{0x40, 0x40, 0x40}; });
}

// A stored picture as Copy to File takes it: a 23-byte header followed by the file's bytes. The
// header holds the total size at 0, its own length at 4 and the type at 10; the bytes not written
// stay zero from the allocation. 16 bytes of data make a block of 39. The caller frees it.
HGLOBAL BlockOf(const char* type, const std::vector<BYTE>& data) {
  const auto total = static_cast<DWORD>(23 + data.size());
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total);
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  WriteLE32(p, total);
  WriteLE16(p + 4, 23);
  WriteLE16(p + 6, 0xABCD);
  // Four bytes take a three-letter type and its terminator; a type of four letters would be left
  // without one.
  std::strncpy(reinterpret_cast<char*>(p + 10), type, 4);
  std::memcpy(p + 23, data.data(), data.size());
  GlobalUnlock(block);
  return block;
}

TEST(PictureFormats, WithoutFiltersOnlyTheMetafileIsOffered) {
  // Loaded filters are shared by the whole process, so they are dropped first to make the result
  // independent of the tests run before.
  ImgUnloadFilters();
  DocumentTypeEntry rows[kPictureFormatListSize];
  // The count leaves out the end row.
  EXPECT_EQ(BuildPictureFormatList(rows), 1);
  EXPECT_EQ(Extensions(rows), (std::vector<std::string>{"WMF"}));
  EXPECT_STREQ(rows[0].filter, "Windows Metafiles (*.WMF)|*.WMF|");
}

class WithFilters : public ::testing::Test {
 protected:
  // The filters are loaded once for all tests of this fixture and unloaded after the last, so
  // these tests must not unload them on their own.
  static void SetUpTestSuite() { ImgLoadFilterFolder(VELQ_PICTURE_FILTER_DIR); }
  static void TearDownTestSuite() { ImgUnloadFilters(); }
};

TEST_F(WithFilters, EveryFormatAFilterReadsIsOfferedInItsOrder) {
  DocumentTypeEntry rows[kPictureFormatListSize];
  // The metafile, which is offered without any filter, is counted among the seven and comes second
  // instead of first. The row numbers used below depend on this order.
  EXPECT_EQ(BuildPictureFormatList(rows), 7);
  EXPECT_EQ(Extensions(rows), (std::vector<std::string>{"BMP", "WMF", "TIF", "PCX", "GIF", "TGA", "EPS"}));
  EXPECT_STREQ(rows[3].filter, "Paintbrush Files (*.PCX)|*.PCX|");
  EXPECT_STREQ(rows[6].typeName, "Encapsulated Postscript");
}

TEST_F(WithFilters, CopyToFileOffersABitmapAndTheStoredFormat) {
  struct Case {
    const char* stored;
    std::vector<std::string> offered;
  };
  // BMP always comes first and isn't repeated when it is the stored format too. A stored type is
  // offered in capitals, and even when no filter knows it, as with XYZ.
  const Case cases[] = {
      {"BMP", {"BMP"}}, {"tif", {"BMP", "TIF"}}, {"WMF", {"BMP", "WMF"}}, {"XYZ", {"BMP", "XYZ"}}};
  for (const Case& c : cases) {
    // Three rows are the most needed: BMP, the stored format and the end row.
    DocumentTypeEntry rows[3];
    PictureCopyFormats(c.stored, rows);
    EXPECT_EQ(Extensions(rows), c.offered) << c.stored;
  }
}

// What the chooser was offered and the name it gives.
std::vector<std::string> g_offered;
// An empty name makes the chooser below act as if the user had cancelled.
std::string g_name;
int g_asked = 0;
// The chooser is a plain function pointer and can't carry state, so it reports what it saw and
// takes its answer through the globals above.
BOOL Choose(OpenRequest* request, const DocumentTypeEntry* formats) {
  ++g_asked;
  g_offered = Extensions(formats);
  if (g_name.empty()) return FALSE;
  lstrcpyn(request->fileName, g_name.c_str(), sizeof request->fileName);
  return TRUE;
}

TEST_F(WithFilters, CopyToFileWritesWhatTheChosenNameAsksAndNothingWhenCancelled) {
  const PictureFileChooser before = SetPictureFileChooser(&Choose);
  // mkdtemp writes the folder's name over the X's, so this has to be an array that can be changed.
  char folder[] = "/tmp/velq-piccopy-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string dir = folder;
  HGLOBAL bmp = BlockOf("BMP", SmallBmp());
  OpenRequest request{};
  g_name.clear();
  // Cancelling gives 0 although the chooser was asked; the formats it recorded show that it was.
  EXPECT_EQ(CopyPictureToFile(bmp, 0, &request), 0);
  EXPECT_EQ(g_offered, (std::vector<std::string>{"BMP"}));
  g_name = dir + "/copy.bmp";
  ASSERT_EQ(CopyPictureToFile(bmp, 0, &request), 1);
  EXPECT_EQ(request.fileName[0], '\0') << "the request is cleared once used";
  std::ifstream in(g_name, std::ios::binary);
  // The extra parentheses keep this from being read as the declaration of a function.
  const std::vector<BYTE> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // What reaches the disk is the picture alone, without the 23 bytes of header in front of it.
  EXPECT_EQ(written, SmallBmp());
  // An OLE object's data asks nothing and writes nothing.
  g_asked = 0;
  HGLOBAL ole = BlockOf("OLE", std::vector<BYTE>(16, 7));
  EXPECT_EQ(CopyPictureToFile(ole, 0, &request), 0);
  EXPECT_EQ(g_asked, 0);
  GlobalFree(ole);
  GlobalFree(bmp);
  std::system(("rm -r " + dir).c_str());
  SetPictureFileChooser(before);
}

// Stands for a filter library that has none of the entries asked for.
ImgFilterEntryProc NoEntries(int) {
  return nullptr;
}

TEST_F(WithFilters, AFilterIsCalledByEntryNumberAndAMissingEntrySaysSo) {
  // The null data and image do no harm, as there is no procedure to pass them to. The result is
  // also kept as the status, from which the error text is taken.
  EXPECT_EQ(CallImageFilterOpen(&NoEntries, nullptr, 0, "BMP", nullptr), kFilterEntryMissing);
  EXPECT_EQ(GetImageFilterStatus(), kFilterEntryMissing);
  EXPECT_STREQ(GetImageFilterErrorText(), ";Internal Error - DLL function not found.");
  EXPECT_EQ(CallImageFilterClose(&NoEntries, nullptr), kFilterEntryMissing);

  ImgFilterLookupProc bmp = nullptr;
  char extension[8];
  // The BMP filter is looked up by its extension, so the test doesn't depend on the order of
  // loading. The other texts aren't wanted and get null buffers of length 0.
  for (int i = 0; i < ImgFilterCount(); ++i)
    if (ImgGetFilter(i, extension, sizeof extension, nullptr, 0, nullptr, 0) &&
        lstrcmp(extension, "BMP") == 0)
      bmp = ImgGetFilterLookup(i);
  ASSERT_NE(bmp, nullptr);
  const std::vector<BYTE> file = SmallBmp();
  ImgFilterImage image{0, 0, nullptr};
  ASSERT_EQ(CallImageFilterOpen(bmp, file.data(), file.size(), "BMP", &image), kFilterCallDone);
  EXPECT_STREQ(GetImageFilterErrorText(), "");
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  // Every channel of the picture is 0x40, so this holds whatever order the channels are in. The
  // pixels are read before the close call, which ends the use of the image.
  EXPECT_EQ(image.pixels[0], 0x40);
  EXPECT_EQ(CallImageFilterClose(bmp, &image), kFilterCallDone);
  // Damaged data: the filter's own code, kept with its text.
  EXPECT_NE(CallImageFilterOpen(bmp, file.data(), 10, "BMP", &image), kFilterCallDone);
  EXPECT_STRNE(GetImageFilterErrorText(), "");
}

}  // namespace
