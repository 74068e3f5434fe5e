// The "Annotation" stream of an OLE object's storage: written into a compound file that
// python3-olefile reads back (its length word and the drawing's bytes), read again, removed, and a
// length past the stream believed by nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "kernel.h"
#include "testing/outsidetools.h"
#include "winmgr/views/drawingstream.h"

namespace {

// Copies the bytes into a new movable global block, which the caller frees.
HGLOBAL BlockOf(const std::vector<BYTE>& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes.size()));
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

std::vector<BYTE> BytesOf(HGLOBAL block) {
  // The length is taken from GlobalSize, so comparing the result with the drawing also proves that
  // the block is no longer than the drawing.
  const auto* p = static_cast<const BYTE*>(GlobalLock(block));
  std::vector<BYTE> bytes(p, p + GlobalSize(block));
  GlobalUnlock(block);
  return bytes;
}

// Gives each test a temporary folder of its own with one compound file path in it, removed with
// its contents afterwards.
class DrawingStream : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/velq-annotation-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
    path_ = folder_ + "/object.stg";
  }
  void TearDown() override { std::system(("rm -r " + folder_).c_str()); }
  IStorage* Create() {
    IStorage* storage = nullptr;
    // An ASSERT cannot be used in a function that returns a value, so a failure is only noted here
    // and the caller checks for null.
    EXPECT_EQ(
        StgCreateDocfile(path_.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage),
        S_OK);
    return storage;
  }
  IStorage* Open() {
    IStorage* storage = nullptr;
    EXPECT_EQ(
        StgOpenStorage(path_.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage),
        S_OK);
    return storage;
  }
  std::string folder_;
  std::string path_;
};

TEST_F(DrawingStream, PythonsOlefileReadsTheLengthAndTheDrawing) {
  std::vector<BYTE> drawing(300);
  // Multiples of 7 modulo 256 (byte 37 is 259 - 256 = 3) repeat only after 256 bytes, so shifted
  // data would not match. The Python script computes the same values.
  for (size_t i = 0; i < drawing.size(); ++i) drawing[i] = static_cast<BYTE>(i * 7);
  HGLOBAL block = BlockOf(drawing);
  IStorage* storage = Create();
  ASSERT_NE(storage, nullptr);
  ASSERT_EQ(WriteDrawingStream(block, storage), S_OK);
  // Written again, the stream is replaced, not doubled.
  ASSERT_EQ(WriteDrawingStream(block, storage), S_OK);
  storage->Commit(0);
  // The file was opened for exclusive use, so it is committed and released before Python reads it.
  storage->Release();
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("olefile"), "python3-olefile");
  const std::string out =
      dbftest::RunCommand("/usr/bin/python3 -c \"import olefile,struct; o = olefile.OleFileIO('" + path_ +
                          "'); b = o.openstream('Annotation').read(); n, = struct.unpack_from('<I', b); "
                          "print(n, len(b) - 4, all(b[4 + i] == (i * 7) % 256 for i in range(n)))\"");
  // The length word, the bytes after it, and whether they all match. Had the second write been
  // appended, the middle number would be 604.
  EXPECT_EQ(out, "300 300 True\n");

  storage = Open();
  ASSERT_NE(storage, nullptr);
  HGLOBAL back = ReadDrawingStream(storage);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(BytesOf(back), drawing);
  GlobalFree(back);
  // No block removes the stream; removing one that is gone is no failure.
  EXPECT_EQ(WriteDrawingStream(nullptr, storage), S_OK);
  EXPECT_EQ(ReadDrawingStream(storage), nullptr);
  EXPECT_EQ(WriteDrawingStream(nullptr, storage), S_OK);
  storage->Release();
  // Writing leaves the block with the caller: it was written twice above and is freed here.
  GlobalFree(block);
}

TEST_F(DrawingStream, ALengthPastTheStreamOrAShortStreamGivesNoDrawing) {
  IStorage* storage = Create();
  ASSERT_NE(storage, nullptr);
  // In turn: no length word; half of one; a length of 4294967040 (little-endian 0xFFFFFF00) with
  // three bytes behind it; a length of 5 with four bytes, one short; and a length of zero, which
  // also counts as no drawing.
  const std::vector<std::vector<BYTE>> damaged = {
      {}, {1, 0}, {0x00, 0xFF, 0xFF, 0xFF, 1, 2, 3}, {5, 0, 0, 0, 1, 2, 3, 4}, {0, 0, 0, 0},
  };
  for (const std::vector<BYTE>& bytes : damaged) {
    IStream* stream = nullptr;
    // STGM_CREATE replaces the stream of the previous case, so none of its bytes remain.
    ASSERT_EQ(storage->CreateStream(kDrawingStreamName, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE,
                                    0, 0, &stream),
              S_OK);
    ULONG written = 0;
    if (!bytes.empty()) stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    // The stream is open for exclusive use and has to be released before ReadDrawingStream can
    // open it.
    stream->Release();
    EXPECT_EQ(ReadDrawingStream(storage), nullptr) << bytes.size();
  }
  storage->Release();
}

}  // namespace
