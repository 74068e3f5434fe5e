// The data formats the library renders: the object descriptor's block read back field by field, the
// link source read back from its stream, and one format asked of a data object.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel.h"
#include "ole.h"
#include "platform/components/velqstui/velqstui.h"
#include "storage.h"

namespace {

// Checks the rendered data formats byte by byte, so that a change of layout shows even if writer
// and reader were changed together. The object descriptor is read straight from its locked global
// block, and the link source from its stream in the order it was written. A stub data object
// records the request it receives, which shows how the library fills in a FORMATETC. Each test
// also frees or releases the medium it was given.
constexpr CLSID kReport = {0x00028703, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Assembles the value from single bytes, so neither alignment nor host byte order matters. The top
// byte is widened to DWORD first because shifting it as an int could reach the sign bit.
DWORD LE32(const BYTE* at) {
  return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<DWORD>(at[3]) << 24);
}

TEST(ObjectDescriptor, TheBlockHoldsEachFieldInItsPlaceAndTheNamesAfterThem) {
  struct Case {
    const char* type;
    const char* source;
    DWORD typeOffset;
    DWORD sourceOffset;
    DWORD size;
  };
  // Texts follow the 52-byte header with their terminators: the type name takes 15 + 1 bytes, so
  // the source starts at 68, and its 22 + 1 bytes end the block at 91. A missing text has offset 0
  // and takes no room, so a lone source starts at 52.
  const Case cases[] = {
      {"Velquist.Report", "C:\\DATA\\A.VLQ!Report 1", 52, 68, 68 + 23},
      {"Velquist.Report", nullptr, 52, 0, 68},
      {nullptr, "B.VLQ", 0, 52, 58},
      {nullptr, nullptr, 0, 0, 52},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    HGLOBAL block = OLESTDGETOBJECTDESCRIPTORDATA(kReport, DVASPECT_CONTENT, SIZEL{5080, -2540}, POINTL{3, 4},
                                                  0x21, c.type, c.source);
    ASSERT_NE(block, nullptr);
    // GlobalSize may report more than was requested, so the exact size is checked in the block's
    // first word instead.
    ASSERT_GE(GlobalSize(block), c.size);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
    EXPECT_EQ(LE32(bytes), c.size);
    EXPECT_EQ(LE32(bytes + 4), 0x00028703u);
    // The class id starts at byte 4, which puts its last eight bytes at 12 to 19.
    EXPECT_EQ(bytes[12], 0xC0);
    EXPECT_EQ(bytes[19], 0x46);
    // Eight 32-bit words from byte 20 end at 52, the header's size. The negative extent is
    // compared as its unsigned bit pattern.
    const DWORD fields[] = {DVASPECT_CONTENT, 5080,          static_cast<DWORD>(-2540), 3, 4, 0x21,
                            c.typeOffset,     c.sourceOffset};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(LE32(bytes + 20 + 4 * i), fields[i]) << i;
    if (c.type) {
      EXPECT_STREQ(reinterpret_cast<const char*>(bytes + c.typeOffset), c.type);
    }
    if (c.source) {
      EXPECT_STREQ(reinterpret_cast<const char*>(bytes + c.sourceOffset), c.source);
    }
    GlobalUnlock(block);
    GlobalFree(block);
  }
}

TEST(LinkSource, TheStreamNamesTheMonikerAndThenTheClass) {
  ASSERT_EQ(OleInitialize(nullptr), S_OK);
  IMoniker* file = nullptr;
  ASSERT_EQ(CreateFileMoniker("C:\\DATA\\A.VLQ", &file), S_OK);
  STGMEDIUM medium{};
  ASSERT_EQ(OLESTDGETLINKSOURCEDATA(file, &kReport, &medium), S_OK);
  ASSERT_EQ(medium.tymed, TYMED_ISTREAM);
  auto* stream = static_cast<IStream*>(medium.handle);
  BYTE head[8];
  ULONG got = 0;
  ASSERT_EQ(stream->Read(head, sizeof head, &got), S_OK);
  ASSERT_EQ(got, 8u);
  EXPECT_EQ(LE32(head), MKSYS_FILEMONIKER);
  ASSERT_EQ(LE32(head + 4), 13u);
  // One byte more than the 13 read, zeroed, terminates the name, since the stream carries no
  // terminator.
  char name[14] = {};
  ASSERT_EQ(stream->Read(name, 13, &got), S_OK);
  EXPECT_STREQ(name, "C:\\DATA\\A.VLQ");
  CLSID clsid{};
  // Reads on from where the name ended, so a wrong length above would make the class id wrong too.
  ASSERT_EQ(ReadClassStm(stream, &clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, kReport));
  ReleaseStgMedium(&medium);
  EXPECT_EQ(medium.handle, nullptr);
  EXPECT_EQ(OLESTDGETLINKSOURCEDATA(nullptr, &kReport, &medium), E_INVALIDARG);
  EXPECT_EQ(OLESTDGETLINKSOURCEDATA(file, nullptr, &medium), E_INVALIDARG);
  file->Release();
  OleUninitialize();
}

// Renders one format on global memory and notes what it was asked.
class Rendering final : public BasicDataObject {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed counts suffice because the object lives on the test's stack and is never deleted through
  // Release.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetData(const FORMATETC* format, STGMEDIUM* medium) override {
    // Recorded before the format is checked, so a refused request is noted as well.
    asked = *format;
    if (format->cfFormat != CF_TEXT) return DV_E_FORMATETC;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 3);
    std::memcpy(GlobalLock(block), "hi", 3);
    GlobalUnlock(block);
    *medium = STGMEDIUM{TYMED_HGLOBAL, block, nullptr};
    return S_OK;
  }
  FORMATETC asked{};
};

TEST(GetData, OneFormatIsAskedForTheAspectWithoutATargetDevice) {
  Rendering data;
  STGMEDIUM medium{};
  ASSERT_EQ(OLESTDGETDATA(&data, CF_TEXT, DVASPECT_CONTENT, &medium), S_OK);
  EXPECT_EQ(data.asked.ptd, nullptr);
  EXPECT_EQ(data.asked.dwAspect, DVASPECT_CONTENT);
  EXPECT_EQ(data.asked.lindex, -1);
  EXPECT_NE(data.asked.tymed & TYMED_HGLOBAL, 0u);
  ASSERT_EQ(medium.tymed, TYMED_HGLOBAL);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(medium.handle))), "hi");
  GlobalUnlock(static_cast<HGLOBAL>(medium.handle));
  ReleaseStgMedium(&medium);
  // The object's own error comes back unchanged, and the medium released above stays empty.
  EXPECT_EQ(OLESTDGETDATA(&data, CF_BITMAP, DVASPECT_CONTENT, &medium), DV_E_FORMATETC);
  EXPECT_EQ(medium.tymed, TYMED_NULL);
  EXPECT_EQ(OLESTDGETDATA(nullptr, CF_TEXT, DVASPECT_CONTENT, &medium), E_INVALIDARG);
}

}  // namespace
