// The illustration and the OLE object in a document: where a new picture is placed (halved to fit the
// page, at the last click or 960 past the panel origin, never halving for ever on a page without
// area), the illustration's picture bits, and an OLE object whose storage no site can read (a
// compound file platform/storage writes, which python3-olefile reads) kept byte for byte through a
// save, a reopening and a second save, with one message on opening.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/tests/viewobjects_testing.h"
#include "platform/components/imaging/imagingkit.h"
#include "storage.h"
#include "testing/outsidetools.h"
#include "utils/message.h"
#include "winmgr/objects/tests/baseobject_testing.h"
#include "winmgr/objects/tests/stored_testing.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/objectwalks.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/pictureobjects.h"
#include "winmgr/views/pictureobjects_ids.h"
#include "winmgr/views/tests/viewwindow_testing.h"

namespace {

namespace fs = std::filesystem;

class PictureObjects : public viewtest::SampleWindow {
 protected:
  static void SetUpTestSuite() { ImgLoadFilterFolder(VELQ_PICTURE_FILTER_DIR); }
  // The current view's page made width by height (view units) from the corner.
  void PageOf(LONG width, LONG height) {
    ViewRecord* v = CurrentViewRecordOf();
    ASSERT_NE(v, nullptr);
    v->pageRect = LongRect{0, 0, width, height};
  }
};

// A picture field read from a document: before revision 13 its picture text is left behind (the
// field and format kept), from 13 on it is read as stored.
TEST(PictureFieldStored, DocumentsBeforeRevisionThirteenLeaveThePictureTextBehind) {
  constexpr DWORD kField = 0x00010005;
  const std::vector<BYTE> block = storedtest::Record{}.L(kField).W(0x0102).Text("old.bmp").bytes;
  storedtest::Record stored;
  stored.W(static_cast<WORD>(block.size())).Bytes(block);
  // The common part as those revisions stored it.
  stored.L(100).L(200).L(3000).L(4000).L(0).L(kNoColour).W(15).L(200).W(1).W(0).W(0x0050).B(0);
  for (const WORD revision : {WORD{12}, WORD{13}}) {
    SCOPED_TRACE(revision);
    ViewObjectEntry o = basetest::BaseObject(LongRect{});
    o.handler = &PictureFieldHandler;
    {
      storedtest::StoredInput input(stored.bytes, revision);
      DocumentInput context;
      ASSERT_EQ(basetest::Send(o, kObjectRead, 0, reinterpret_cast<LPARAM>(&context)), 0);
      EXPECT_EQ(context.status, 0);
    }
    char text[64] = "unset";
    ASSERT_EQ(basetest::Send(o, kObjectPictureText, kObjectQueryFlag, reinterpret_cast<LPARAM>(text)), 1);
    EXPECT_STREQ(text, revision < 13 ? "" : "old.bmp");
    EXPECT_EQ(static_cast<DWORD>(basetest::Send(o, kObjectAttachedField, kObjectQueryFlag, 0)), kField);
    EXPECT_EQ(o.rect.right, 3000);
    EXPECT_EQ(o.flagWord, 0x0050);
    basetest::Send(o, kObjectDestroy);
  }
}

TEST_F(PictureObjects, ANewPictureIsHalvedToFitThePageAndPlacedAtTheLastClickOrPastTheOrigin) {
  ShowTestView(0);
  SetCurrentView(child_);
  ForgetLastClickPoint();
  PanelOrigin = ViewPoint{1000, 2000};
  const struct {
    const char* name;
    LONG pageWidth, pageHeight, width, height;
    LongRect expected;
  } cases[] = {
      {"four times the page each way: a quarter", 10000, 8000, 40000, 32000, {1960, 2960, 11960, 10960}},
      {"larger one way only: halved both ways", 10000, 8000, 12000, 4000, {1960, 2960, 7960, 4960}},
      {"already fits", 10000, 8000, 5000, 5000, {1960, 2960, 6960, 7960}},
      {"a page without width halves nothing", 0, 8000, 40000, 32000, {1960, 2960, 41960, 34960}},
      {"a page without height halves nothing", 10000, 0, 40000, 32000, {1960, 2960, 41960, 34960}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PageOf(c.pageWidth, c.pageHeight);
    const LongRect r = PlaceNewPicture(c.width, c.height);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
  RecordLastClickPoint(300, 400);
  PageOf(10000, 8000);
  const LongRect clicked = PlaceNewPicture(100, 50);
  EXPECT_EQ(clicked.left, 300);
  EXPECT_EQ(clicked.top, 400);
  EXPECT_EQ(clicked.right, 400);
  ForgetLastClickPoint();
}

TEST_F(PictureObjects, AnIllustrationTakesClipboardPicturesOnlyAndKeepsItsPictureBits) {
  ShowTestView(0);
  SetCurrentView(child_);
  // A bitmap of 8 x 4 pixels as clipboard data.
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 4);
  ReleaseDC(nullptr, screen);
  ViewObjectEntry record{};
  record.flagWord = 0x0F0F;
  IllustrationClipboard dib{bitmap, CF_DIB};
  EXPECT_EQ(IllustrationHandler(&record, kObjectCreate, 0, reinterpret_cast<LPARAM>(&dib)), 0);
  EXPECT_EQ(record.data, nullptr);
  IllustrationClipboard clip{bitmap, CF_BITMAP};
  ASSERT_EQ(IllustrationHandler(&record, kObjectCreate, 0, reinterpret_cast<LPARAM>(&clip)), 1);
  ASSERT_NE(IllustrationBlock(&record), nullptr);
  EXPECT_EQ(IllustrationHandler(&record, kObjectGetKind, 0, 0), kObjectKindIllustration);
  // The placement bits alone change; shrink and stretch each their own bit.
  record.flagWord = 0x0F0F;
  EXPECT_EQ(IllustrationHandler(&record, kObjectPicturePlacement, kObjectSetFlag, 0x0050), 0x50);
  EXPECT_EQ(record.flagWord, 0x0F5F);
  EXPECT_EQ(IllustrationHandler(&record, kObjectShrink, kObjectSetFlag, 0), 0);
  EXPECT_EQ(record.flagWord, 0x0F5B);
  EXPECT_EQ(IllustrationHandler(&record, kObjectStretch, kObjectSetFlag, 1), 0x08);
  EXPECT_EQ(IllustrationHandler(&record, kObjectTransparent, 0, 0), 0);
  EXPECT_EQ(IllustrationHandler(&record, kObjectLabelPosition, 0, 0), 0);
  EXPECT_EQ(IllustrationHandler(&record, kObjectFonts, 0, 0), 0);
  IllustrationHandler(&record, kObjectDestroy, 0, 0);
  EXPECT_EQ(record.data, nullptr);
  DeleteObject(bitmap);
}

// The bytes of a compound file holding an object's storage, as another program's object keeps it.
std::string StorageBytes(const fs::path& path) {
  IStorage* root = nullptr;
  if (StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root) != S_OK)
    return {};
  IStorage* object = nullptr;
  IStream* contents = nullptr;
  root->CreateStorage("Object", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &object);
  if (object)
    object->CreateStream("CONTENTS", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &contents);
  const std::string text = "a drawing of another program";
  if (contents) {
    contents->Write(text.data(), static_cast<ULONG>(text.size()), nullptr);
    contents->Release();
  }
  if (object) {
    object->Commit(STGC_DEFAULT);
    object->Release();
  }
  root->Commit(STGC_DEFAULT);
  root->Release();
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

HGLOBAL BlockOf(const std::string& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

std::string BytesOf(ViewObjectEntry* object) {
  DWORD size = 0;
  HGLOBAL block = OleObjectStorage(object, &size);
  if (!block) return {};
  std::string bytes(static_cast<const char*>(GlobalLock(block)), size);
  GlobalUnlock(block);
  return bytes;
}

TEST_F(PictureObjects, AnOleObjectNoSiteCanReadIsKeptByteForByteAndShownAsARectangle) {
  const fs::path compound = folder_ / "object.stg";
  const std::string storage = StorageBytes(compound);
  ASSERT_FALSE(storage.empty());
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("olefile"), "python3-olefile");
  EXPECT_EQ(
      std::system(("/usr/bin/python3 -c \"import olefile,sys; o=olefile.OleFileIO(sys.argv[1]); "
                   "sys.exit(0 if o.openstream('Object/CONTENTS').read()==b'a drawing of another program' "
                   "else 1)\" " +
                   compound.string())
                      .c_str()),
      0);
  DocumentData* d = Document();
  HANDLE view = viewtest::MakeView(d, "Embedded", kViewForm, {{viewtest::ObjectSpec{1, 0, "x"}}});
  ASSERT_NE(view, nullptr);
  {
    ViewRecord* v = LockViewRecord(view);
    ViewObjectEntry& e = v->pages[0].entries[0];
    delete static_cast<viewtest::TestObject*>(e.data);
    e.data = nullptr;
    e.kind = kObjectKindOle;
    e.rect = LongRect{1000, 1000, 9000, 6000};
    ASSERT_EQ(KeepOleObjectStorage(&e, BlockOf(storage)), 1);
    UnlockViewRecord(view);
  }
  // Saved, closed and opened again, twice: the bytes stay the same, and opening says once that the
  // objects are only kept.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Document()->modified = 1;
    SendMessage(MainFrameWindow, WM_COMMAND, IDM_SAVE, 0);
    UserPumpUntilIdle();
    SendMessage(child_, WM_CLOSE, 0, 0);
    UserPumpUntilIdle();
    ResetShownMessages();
    ASSERT_EQ(OpenFileByName(kOpenFileMessage, 0, (folder_ / "SAMPLE.VLQ").string().c_str()), 1);
    UserPumpUntilIdle();
    child_ = ActiveViewWindow;
    ASSERT_NE(child_, nullptr);
    if (round == 0) {
      EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_PICTURE_OLE_NOT_SHOWN});
    }
    ViewObjectEntry* kept = nullptr;
    for (auto* node = Document()->views->head; node && !kept; node = node->next) {
      ViewRecord* v = LockViewRecord(reinterpret_cast<HANDLE>(node->value));
      if (std::string(v->name) == "Embedded" && v->pages && v->pages[0].count >= 1)
        kept = &v->pages[0].entries[0];
      UnlockViewRecord(reinterpret_cast<HANDLE>(node->value));
    }
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(SendObjectMessage(kept, kObjectGetKind, 0, 0), kObjectKindOle);
    EXPECT_EQ(kept->rect.left, 1000);
    EXPECT_EQ(kept->rect.bottom, 6000);
    EXPECT_EQ(BytesOf(kept), storage);
    // Its stored size counts the kept block.
    EXPECT_GE(SendObjectMessage(kept, kObjectDataSize, 0, 0), static_cast<LRESULT>(4 + storage.size()));
    EXPECT_EQ(SendObjectMessage(kept, kObjectCommandState, 5056, 0), 0);
    EXPECT_EQ(SendObjectMessage(kept, kObjectLinkState, 1, 0), 0);
  }
}

}  // namespace
