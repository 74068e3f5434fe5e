// Document streams in blocks: the framing and its accounting with the damaged-file messages, the
// values only blocks use (sized and global blocks, short texts, rectangles, whole texts), the memory
// reader over a global block, the archive buffer's life and the object stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "heap.h"
#include "kernel/memory.h"
#include "utils/docstream.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/rstring.h"
#include "utils/submem.h"
#include "utils/tests/docstream_testbytes.h"

namespace {

std::string Bytes(const MemoryStream* s) {
  return std::string(reinterpret_cast<const char*>(GetMemoryStreamData(s)), GetMemoryStreamSize(s));
}

class Input {
 public:
  explicit Input(const std::string& bytes) : stream_(CreateMemoryStreamFrom(bytes.data(), bytes.size())) {
    SetDocumentInput(stream_);
  }
  ~Input() { FreeMemoryStream(stream_); }
  DWORD position() const { return GetMemoryStreamPosition(stream_); }
  MemoryStream* stream() const { return stream_; }

 private:
  MemoryStream* stream_;
};

class Output {
 public:
  Output() : stream_(CreateMemoryStream()) { SetDocumentOutput(stream_); }
  ~Output() { FreeMemoryStream(stream_); }
  std::string bytes() const { return Bytes(stream_); }

 private:
  MemoryStream* stream_;
};

class DocStreamBlocks : public ::testing::Test {
 protected:
  void SetUp() override { ResetShownMessages(); }
  void TearDown() override { ResetShownMessages(); }
  static std::string LastMessage() {
    const int n = GetShownMessageCount();
    return n ? std::to_string(GetShownMessageId(n - 1)) + " " + GetShownMessageText(n - 1) : "";
  }
};

TEST_F(DocStreamBlocks, AWrittenBlockIsItsLengthTagAndPayload) {
  Output out;
  ASSERT_EQ(BeginStreamBlock(6, 9), 0);
  EXPECT_EQ(GetStreamBlockLeft(), 6u);
  EXPECT_EQ(WriteStreamShort(0x1234), 0);
  EXPECT_EQ(WriteStreamLong(0xA0B0C0D0), 0);
  EXPECT_EQ(CheckStreamBlockFull(), 0);
  ASSERT_EQ(BeginStreamBlock(0, 7), 0);
  EXPECT_EQ(out.bytes(), Block(9, Le16(0x1234) + Le32(0xA0B0C0D0)) + Block(7, ""));
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(DocStreamBlocks, WritingPastTheBlockIsRefusedWithTheExcess) {
  Output out;
  ASSERT_EQ(BeginStreamBlock(3, 1), 0);
  EXPECT_EQ(WriteStreamShort(1), 0);
  EXPECT_EQ(WriteStreamLong(2), kStreamBlockOverrun);
  EXPECT_EQ(LastMessage(),
            "55543 This Velquist file may be damaged (Record header size 0x3 bytes too small).");
  EXPECT_EQ(out.bytes().size(), 8u);  // the header and the word; the long was not written
  EXPECT_EQ(GetStreamBlockLeft(), 0u);
}

TEST_F(DocStreamBlocks, ABlockBegunOrClosedWithBytesLeftIsTooLarge) {
  {
    Output out;
    ASSERT_EQ(BeginStreamBlock(10, 1), 0);
    EXPECT_EQ(WriteStreamShort(1), 0);
    EXPECT_EQ(BeginStreamBlock(0, 2), kStreamBlockOverrun);
    EXPECT_EQ(LastMessage(),
              "55542 This Velquist file may be damaged (Record header size 0x8 bytes too large).");
  }
  {
    Output out;
    ASSERT_EQ(BeginStreamBlock(2, 1), 0);
    EXPECT_EQ(CheckStreamBlockFull(), kStreamBlockOverrun);
    EXPECT_EQ(GetShownMessageId(GetShownMessageCount() - 1), UINT{IDS_ERR_RECORD_TOO_LARGE});
  }
}

TEST_F(DocStreamBlocks, ReadingPassesOverWhatABlockLeftAndEndsWithTagZero) {
  Input in(Block(5, "abcdef") + Block(6, Le16(77)) + Block(300, ""));
  DWORD length = 0;
  WORD tag = 0;
  ASSERT_EQ(ReadBlockHeader(&length, &tag), 0);
  EXPECT_EQ(tag, 5);
  EXPECT_EQ(length, 6u);
  BYTE b = 0;
  EXPECT_EQ(ReadStreamByte(&b), 0);
  EXPECT_EQ(b, 'a');
  ASSERT_EQ(ReadBlockHeader(&length, &tag), 0);  // the five bytes left are passed over
  EXPECT_EQ(tag, 6);
  WORD w = 0;
  EXPECT_EQ(ReadStreamShort(&w), 0);
  EXPECT_EQ(w, 77);
  EXPECT_EQ(ReadStreamShort(&w), kStreamBlockOverrun);
  EXPECT_EQ(LastMessage(),
            "55543 This Velquist file may be damaged (Record header size 0x2 bytes too small).");
  ASSERT_EQ(ReadBlockHeader(&length, &tag), 0);
  EXPECT_EQ(tag, 300);
  EXPECT_EQ(length, 0u);
  ASSERT_EQ(ReadBlockHeader(&length, &tag), 0);
  EXPECT_EQ(tag, 0);
  EXPECT_EQ(length, 0u);
}

TEST_F(DocStreamBlocks, HeadersThatCannotBeAreRefused) {
  struct Case {
    const char* what;
    std::string bytes;
    int status;
  } cases[] = {
      {"length below its header", Le32(5) + Le16(1), kStreamDamaged},
      {"length zero", Le32(0) + Le16(1) + "xxxx", kStreamDamaged},
      {"length past the end", Le32(20) + Le16(1) + "abc", kStreamDamaged},
      {"length of 4 GB", Le32(0xFFFFFFFF) + Le16(1), kStreamDamaged},
      {"header cut", Le32(8), kStreamShortRead},
  };
  for (const Case& c : cases) {
    Input in(c.bytes);
    DWORD length = 1;
    WORD tag = 1;
    EXPECT_EQ(ReadBlockHeader(&length, &tag), c.status) << c.what;
    EXPECT_EQ(GetStreamBlockLeft(), 0u) << c.what;
  }
}

// A header after a block the input holds whole is taken in place; whatever follows the block must
// still be refused or cut short as a first header is, and leave the input where it says.
TEST_F(DocStreamBlocks, AHeaderAfterABlockIsCheckedAsTheFirstIs) {
  const std::string first = Block(7, "abcd");
  const auto after = static_cast<DWORD>(first.size());
  struct Case {
    const char* what;
    std::string next;
    int status;
    DWORD payload;
    WORD tag;
    DWORD position;  // from the end of the first block
    DWORD left;
  } cases[] = {
      {"a whole block", Block(9, "xy") + "zz", 0, 2, 9, 6, 2},
      {"a block to the input's end", Block(9, "xyz"), 0, 3, 9, 6, 3},
      {"an empty block at the end", Block(9, ""), 0, 0, 9, 6, 0},
      {"the input's end", "", 0, 0, 0, 0, 0},
      {"a header cut after 5 bytes", Le32(8) + "\x01", kStreamShortRead, 0, 0, 5, 0},
      {"a header cut after 1 byte", "\x08", kStreamShortRead, 0, 0, 1, 0},
      {"a length below its header", Le32(5) + Le16(1) + "zzzz", kStreamDamaged, 0, 0, 6, 0},
      {"a length one past the end", Le32(9) + Le16(1) + "zz", kStreamDamaged, 0, 0, 6, 0},
      {"a length of 4 GB", Le32(0xFFFFFFFF) + Le16(1) + "zz", kStreamDamaged, 0, 0, 6, 0},
  };
  for (const Case& c : cases) {
    for (const bool readSome : {false, true}) {
      const std::string what = std::string(c.what) + (readSome ? ", the block read in part" : "");
      Input in(first + c.next);
      DWORD payload = 1;
      WORD tag = 1;
      ASSERT_EQ(ReadBlockHeader(&payload, &tag), 0) << what;
      ASSERT_EQ(tag, 7) << what;
      if (readSome) {
        WORD w = 0;
        ASSERT_EQ(ReadStreamShort(&w), 0) << what;
      }
      EXPECT_EQ(ReadBlockHeader(&payload, &tag), c.status) << what;
      EXPECT_EQ(payload, c.payload) << what;
      EXPECT_EQ(tag, c.tag) << what;
      EXPECT_EQ(in.position(), after + c.position) << what;
      EXPECT_EQ(GetStreamBlockLeft(), c.left) << what;
      if (c.status == 0 && c.left > 0) {
        BYTE b = 0;
        EXPECT_EQ(ReadStreamByte(&b), 0) << what;
        EXPECT_EQ(b, 'x') << what;
        EXPECT_EQ(GetStreamBlockLeft(), c.left - 1) << what;
      }
    }
  }
  EXPECT_EQ(GetShownMessageCount(), 0);
}

// However much of a block was read, and by which reader, the next header is the one after the block,
// and the next block's values come from right after that header.
TEST_F(DocStreamBlocks, TheNextHeaderFollowsTheBlockHoweverItWasLeft) {
  const std::string first = Le16(0x1111) + Le32(0x22222222) + Le16(4) + "text" + "rest";
  const std::string bytes = Block(7, first) + Block(8, Le32(0xCAFEF00D)) + Block(9, "");
  const DWORD second = static_cast<DWORD>(first.size() + 6);
  struct Case {
    const char* what;
    void (*leave)();
  } cases[] = {
      {"nothing read", [] {}},
      {"a value read in place",
       [] {
         WORD w = 0;
         ASSERT_EQ(ReadStreamShort(&w), 0);
       }},
      {"values in place, then a text",
       [] {
         WORD w = 0;
         DWORD l = 0;
         char text[3];
         ASSERT_EQ(ReadStreamShort(&w), 0);
         ASSERT_EQ(ReadStreamLong(&l), 0);
         ASSERT_EQ(ReadStreamString(text, sizeof text), 0);
       }},
      {"passed over in part", [] { ASSERT_EQ(SkipStreamBytes(3), 0); }},
      {"read to its end",
       [] {
         BYTE all[16];
         DWORD count = sizeof all;
         ASSERT_EQ(ReadStreamBytes(all, &count), 0);
       }},
      {"an inner block left in part",
       [] {
         DWORD outer = 0;
         WORD w = 0;
         ASSERT_EQ(EnterInnerStreamBlock(6, &outer), 0);
         ASSERT_EQ(ReadStreamShort(&w), 0);
         ASSERT_EQ(LeaveInnerStreamBlock(outer), 0);
         ASSERT_EQ(ReadStreamShort(&w), 0);
       }},
  };
  for (const Case& c : cases) {
    Input in(bytes);
    DWORD length = 0;
    WORD tag = 0;
    ASSERT_EQ(ReadBlockHeader(&length, &tag), 0) << c.what;
    ASSERT_EQ(tag, 7) << c.what;
    c.leave();
    ASSERT_EQ(ReadBlockHeader(&length, &tag), 0) << c.what;
    EXPECT_EQ(tag, 8) << c.what;
    EXPECT_EQ(length, 4u) << c.what;
    EXPECT_EQ(in.position(), second + 6) << c.what;
    EXPECT_EQ(GetStreamBlockLeft(), 4u) << c.what;
    DWORD value = 0;
    EXPECT_EQ(ReadStreamLong(&value), 0) << c.what;
    EXPECT_EQ(value, 0xCAFEF00Du) << c.what;
    EXPECT_EQ(ReadBlockHeader(&length, &tag), 0) << c.what;
    EXPECT_EQ(tag, 9) << c.what;
    EXPECT_EQ(ReadBlockHeader(&length, &tag), 0) << c.what;
    EXPECT_EQ(tag, 0) << c.what;
  }
  EXPECT_EQ(GetShownMessageCount(), 0);

  // Values read before any block count from the input's start.
  {
    Input in(Le16(3) + bytes);
    WORD w = 0;
    ASSERT_EQ(ReadStreamShort(&w), 0);
    DWORD length = 0;
    WORD tag = 0;
    ASSERT_EQ(ReadBlockHeader(&length, &tag), 0);
    EXPECT_EQ(tag, 7);
    EXPECT_EQ(in.position(), 8u);
  }
  // A block moved past its input's end leaves the input at its end, cut short.
  {
    Input in(bytes);
    DWORD length = 0;
    WORD tag = 0;
    ASSERT_EQ(ReadBlockHeader(&length, &tag), 0);
    ASSERT_EQ(ReadBlockHeader(&length, &tag), 0);
    ASSERT_EQ(tag, 8);
    WORD w = 0;
    ASSERT_EQ(ReadStreamShort(&w), 0);
    SetMemoryStreamPosition(in.stream(), static_cast<DWORD>(bytes.size()) - 1);
    EXPECT_EQ(ReadBlockHeader(&length, &tag), kStreamShortRead);
    EXPECT_EQ(tag, 0);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(in.position(), bytes.size());
    EXPECT_EQ(GetStreamBlockLeft(), 0u);
  }
}

TEST_F(DocStreamBlocks, ACutTextInABlockGoesOnAfterTheWholeText) {
  const std::string text(200, 'x');
  Input in(Block(1, Le16(200) + text + Le16(9)));
  DWORD length = 0;
  WORD tag = 0;
  ASSERT_EQ(ReadBlockHeader(&length, &tag), 0);
  char buffer[144];
  ASSERT_EQ(ReadStreamString(buffer, sizeof buffer), 0);
  EXPECT_EQ(std::strlen(buffer), 143u);
  WORD after = 0;
  EXPECT_EQ(ReadStreamShort(&after), 0);
  EXPECT_EQ(after, 9);
}

TEST_F(DocStreamBlocks, AWholeTextIsReadAtAnyLengthButNotPastItsBlock) {
  const WORD pool = CreateSubmemPool(0, 1024);
  ASSERT_NE(pool, 0);
  const std::string path = "/home/someone/" + std::string(400, 'p') + ".VLQ";
  {
    Input in(Block(1, Le16(static_cast<WORD>(path.size())) + path));
    DWORD length = 0;
    WORD tag = 0;
    ASSERT_EQ(ReadBlockHeader(&length, &tag), 0);
    LPSTR text = nullptr;
    ASSERT_EQ(ReadStreamStringAlloc(pool, &text), 0);
    EXPECT_EQ(std::string(text), path);
    EXPECT_EQ(GetStreamBlockLeft(), 0u);
  }
  {
    Input in(Block(1, Le16(5000) + "short"));
    DWORD length = 0;
    WORD tag = 0;
    ASSERT_EQ(ReadBlockHeader(&length, &tag), 0);
    LPSTR text = nullptr;
    EXPECT_EQ(ReadStreamStringAlloc(pool, &text), kStreamBlockOverrun);
    EXPECT_EQ(text, nullptr);
  }
  DestroySubmemPool(pool);
}

TEST_F(DocStreamBlocks, BytesAreTakenInPlaceOnlyWhenTheBlockAndTheInputHoldThemAll) {
  // A block of 6 payload bytes, then 2 bytes outside any block.
  Input in(Block(1, "abcdef") + "gh");
  DWORD length = 0;
  WORD tag = 0;
  ASSERT_EQ(ReadBlockHeader(&length, &tag), 0);
  struct Step {
    DWORD count;
    const char* expected;  // null: nothing taken
    DWORD leftAfter;
  } steps[] = {{2, "ab", 4}, {5, nullptr, 4}, {4, "cdef", 0}, {1, nullptr, 0}};
  for (const Step& step : steps) {
    const DWORD before = in.position();
    const BYTE* at = TakeStreamBytes(step.count);
    if (step.expected == nullptr) {
      EXPECT_EQ(at, nullptr) << step.count;
      EXPECT_EQ(in.position(), before) << "nothing is taken when refused";
    } else {
      ASSERT_NE(at, nullptr) << step.count;
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(at), step.count), step.expected);
    }
    EXPECT_EQ(GetStreamBlockLeft(), step.leftAfter);
  }
  EXPECT_EQ(GetShownMessageCount(), 0) << "a refused take reports nothing";
  // The general read reports what the take refused.
  BYTE byte = 0;
  EXPECT_EQ(ReadStreamByte(&byte), kStreamBlockOverrun);
  // Without a block counted, what the input holds is all that limits a take; a file input never gives.
  Input loose("xyz");
  EXPECT_EQ(TakeStreamBytes(4), nullptr);
  const BYTE* all = TakeStreamBytes(3);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(all), 3), "xyz");
  SetDocumentInputFile(HFILE_ERROR);
  EXPECT_EQ(TakeStreamBytes(1), nullptr);
  ClearDocumentInput();
}

TEST_F(DocStreamBlocks, BytesPutIntoAMemoryStreamsRoomCountOnlyWhenAdded) {
  MemoryStream* stream = CreateMemoryStreamFrom("ab", 2);
  ASSERT_NE(stream, nullptr);
  BYTE* room = MemoryStreamRoom(stream, 1000);
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(GetMemoryStreamSize(stream), 2u) << "room is not size";
  const std::string put = "cdefg";
  std::copy(put.begin(), put.end(), room);
  AddMemoryStreamBytes(stream, 3);
  EXPECT_EQ(Bytes(stream), "abcde");
  EXPECT_EQ(MemoryStreamRoom(stream, 0), nullptr);
  EXPECT_EQ(MemoryStreamRoom(stream, 0xFFFFFFFFu), nullptr) << "past 4 GB";
  EXPECT_EQ(Bytes(stream), "abcde") << "a refused room leaves the stream as it was";
  FreeMemoryStream(stream);
}

TEST_F(DocStreamBlocks, SizedBlocksWithAPrefixAndEmptyOnes) {
  const WORD pool = CreateSubmemPool(0, 1024);
  ASSERT_NE(pool, 0);
  {
    Output out;
    EXPECT_EQ(WriteSizedBlock(reinterpret_cast<const BYTE*>("abc"), 3), 0);
    EXPECT_EQ(WriteSizedBlock(nullptr, 0), 0);
    EXPECT_EQ(out.bytes(), Le16(3) + "abc" + Le16(0));
  }
  Input in(Le16(3) + "abc" + Le16(0) + Le16(0xFFFF) + "x");
  BYTE* block = nullptr;
  WORD length = 0;
  ASSERT_EQ(ReadSizedBlock(0, pool, &block, &length, 4), 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(GetSubmemSize(block), 7u);
  EXPECT_EQ(std::memcmp(block + 4, "abc", 3), 0);
  ASSERT_EQ(ReadSizedBlock(0, pool, &block, &length, 4), 0);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_NE(ReadSizedBlock(0, pool, &block, &length, 0), 0);  // 65535 stored, one byte there
  EXPECT_EQ(block, nullptr);
  DestroySubmemPool(pool);
}

TEST_F(DocStreamBlocks, GlobalBlocksRoundTripAndAStoredLengthIsNotTrusted) {
  HGLOBAL source = GlobalAlloc(GMEM_MOVEABLE, 5);
  std::memcpy(GlobalLock(source), "hello", 5);
  GlobalUnlock(source);
  std::string written;
  {
    Output out;
    EXPECT_EQ(WriteGlobalBlock(source, 0), 0);
    EXPECT_EQ(WriteGlobalBlock(nullptr, 0), 0);
    written = out.bytes();
  }
  GlobalFree(source);
  EXPECT_EQ(written, Le32(5) + "hello" + Le32(0));
  {
    Input in(written);
    HGLOBAL h = nullptr;
    DWORD length = 0;
    ASSERT_EQ(ReadStreamGlobalBlock(GMEM_MOVEABLE, &h, &length), 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(std::memcmp(GlobalLock(h), "hello", 5), 0);
    GlobalUnlock(h);
    GlobalFree(h);
    ASSERT_EQ(ReadStreamGlobalBlock(GMEM_MOVEABLE, &h, &length), 0);
    EXPECT_EQ(h, nullptr);
  }
  Input in(Le32(0x7FFFFFFF) + "abc");
  HGLOBAL h = nullptr;
  DWORD length = 0;
  EXPECT_EQ(ReadStreamGlobalBlock(GMEM_MOVEABLE, &h, &length), kStreamDamaged);
  EXPECT_EQ(h, nullptr);
}

TEST_F(DocStreamBlocks, ShortTextsRectanglesAndSmallValues) {
  std::string written;
  {
    Output out;
    ArchiveStream a;
    StreamWriteString(&a, std::string(254, 'a').c_str());
    StreamWriteString(&a, std::string(255, 'b').c_str());
    StreamWriteRect(&a, StreamRect{-1, 2, 300000, -40, 5, 0xFFFF});
    for (int v : {-2, -1, 0, 1}) StreamWriteSmallEnum(&a, v);
    StreamWritePoint(&a, POINT{-3, 4});
    EXPECT_EQ(a.status, 0);
    written = out.bytes();
  }
  EXPECT_EQ(written.substr(0, 1), "\xFE");
  EXPECT_EQ(written.substr(255, 3), "\xFF" + Le16(255));
  const std::size_t enums = 255 + 3 + 255 + 20;
  EXPECT_EQ(written.substr(enums, 8), Le16(0xFFFE) + Le16(0xFFFF) + Le16(0) + Le16(1));
  EXPECT_EQ(written.substr(enums + 8), Le16(0xFFFD) + Le16(4));
  Input in(written);
  RString a;
  RString b;
  ASSERT_EQ(ReadRString(&a), 0);
  ASSERT_EQ(ReadRString(&b), 0);
  EXPECT_EQ(std::string(GetStringText(a)), std::string(254, 'a'));
  EXPECT_EQ(std::string(GetStringText(b)), std::string(255, 'b'));
  StreamRect r{};
  ASSERT_EQ(ReadStreamRect(&r), 0);
  EXPECT_EQ(r.left, -1);
  EXPECT_EQ(r.right, 300000);
  EXPECT_EQ(r.bottom, -40);
  EXPECT_EQ(r.second, 0xFFFF);
}

TEST_F(DocStreamBlocks, TheMemoryReaderStopsAtTheEndOfItsBlock) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
  std::memcpy(GlobalLock(h), "01234567", 8);
  GlobalUnlock(h);
  MemoryReader r = OpenMemoryStream(h);
  EXPECT_EQ(r.size, 8u);
  char got[8] = {};
  EXPECT_EQ(ReadMemoryStream(&r, got, 3), 3u);
  EXPECT_EQ(ReadMemoryStream(&r, nullptr, 2), 5u);
  EXPECT_EQ(ReadMemoryStream(&r, got, 4), 0u);  // one byte past the end: nothing copied
  EXPECT_EQ(r.position, 5u);
  EXPECT_EQ(ReadMemoryStream(&r, got, 3), 8u);  // exactly to the end
  EXPECT_EQ(std::string(got, 3), "567");
  CloseMemoryStream(&r);
  GlobalFree(h);
}

TEST_F(DocStreamBlocks, AnArchiveCollectsThenFillsAnExactBlock) {
  Output out;
  ArchiveStream a;
  InitArchiveStream(TRUE, &a);
  EXPECT_EQ(a.capacity, 32u);
  for (int i = 0; i < 20; ++i) StreamWriteWord(&a, static_cast<WORD>(i));
  EXPECT_EQ(ArchiveStreamSize(&a), 40u);
  EXPECT_EQ(a.capacity, 30u + 2 + 128);  // grown when 30 + 2 reached 32
  EXPECT_TRUE(out.bytes().empty());
  ASSERT_EQ(BeginStreamBlock(ArchiveStreamSize(&a), 17), 0);
  EXPECT_EQ(FlushArchiveStream(TRUE, &a), 0);
  EXPECT_EQ(CheckStreamBlockFull(), 0);
  EXPECT_EQ(out.bytes().size(), 46u);
  EXPECT_EQ(ArchiveStreamSize(&a), 0u);
  EXPECT_EQ(a.capacity, 32u);  // a fresh buffer
  StreamWriteWord(&a, 1);
  EXPECT_EQ(FlushArchiveStream(FALSE, &a), 0);  // dropped, not written
  EXPECT_EQ(out.bytes().size(), 46u);
  FreeArchiveStream(&a);
  EXPECT_EQ(a.buffer, nullptr);
}

TEST_F(DocStreamBlocks, AnArchiveWithoutBufferStopsAtTheFirstFailure) {
  Output out;
  ArchiveStream a;
  InitArchiveStream(FALSE, &a);
  StreamBeginBlock(&a, 2, 3);
  StreamWriteWord(&a, 1);
  StreamWriteWord(&a, 2);  // past the block
  StreamWriteLong(&a, 3);
  EXPECT_EQ(a.status, kStreamBlockOverrun);
  EXPECT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(out.bytes().size(), 8u);
}

struct Pair {
  WORD a;
  WORD b;
};

void WritePair(const void* object, WORD, ArchiveStream* s) {
  const auto* p = static_cast<const Pair*>(object);
  StreamWriteWord(StreamWriteWord(s, p->a), p->b);
}

void* ReadPair(WORD, DocumentInput* input) {
  auto* p = new Pair{};
  StreamReadWord(&p->b, StreamReadWord(&p->a, input));
  if (input->status) {
    delete p;
    return nullptr;
  }
  return p;
}

TEST_F(DocStreamBlocks, TheObjectStreamRebuildsObjectsFromTheirTags) {
  RegisterTaggedObjectClass(32513, ReadPair, WritePair);
  const Pair pair{7, 8};
  std::string written;
  {
    Output out;
    ArchiveStream a;
    WriteTaggedObject(nullptr, 515, &a);
    WriteTaggedObject(&pair, kObjectNone, &a);
    WriteTaggedObject("menu", kObjectText, &a);
    WriteTaggedObject(MarkerObject(), kObjectMarker, &a);
    WriteTaggedObject(&pair, 32513, &a);
    WriteTaggedObject(&pair, 600, &a);  // a class nobody registered: its tag alone
    StreamWriteWord(&a, 0x4242);
    EXPECT_EQ(a.status, 0);
    written = out.bytes();
  }
  EXPECT_EQ(written, Le16(0) + Le16(0) + Le16(1) + Le16(4) + "menu" + Le16(0xFFFF) + Le16(0xFFFF) +
                         Le16(32513) + Le16(7) + Le16(8) + Le16(600) + Le16(0x4242));
  Input in(written);
  DocumentInput input;
  WORD tag = 1;
  EXPECT_EQ(ReadTaggedObject(&input, &tag), nullptr);
  EXPECT_EQ(tag, 0);
  EXPECT_EQ(ReadTaggedObject(&input, &tag), nullptr);
  auto* text = static_cast<char*>(ReadTaggedObject(&input, &tag));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "menu");
  MemFreePtr(text);
  EXPECT_EQ(ReadTaggedObject(&input, &tag), MarkerObject());
  auto* p = static_cast<Pair*>(ReadTaggedObject(&input, &tag));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(tag, 32513);
  EXPECT_EQ(p->a, 7);
  EXPECT_EQ(p->b, 8);
  delete p;
  EXPECT_EQ(ReadTaggedObject(&input, &tag), nullptr);
  EXPECT_EQ(tag, 600);
  WORD after = 0;
  StreamReadWord(&after, &input);
  EXPECT_EQ(after, 0x4242);  // the marker's second word was read with it
  EXPECT_EQ(input.status, 0);
}

TEST_F(DocStreamBlocks, TheVersionIsKeptAndVersionsCompareAsUnsigned) {
  const DWORD before = GetStreamVersion();
  SetStreamVersion(kCurrentDocumentVersion);
  EXPECT_EQ(GetStreamVersion(), 0x80000045u);
  EXPECT_LT(0x7FFF0045u, DocumentVersion(1));
  EXPECT_GT(0x80010000u, DocumentVersion(0xFFFF));
  SetStreamVersion(before);
}

}  // namespace
