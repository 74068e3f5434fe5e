// Document streams: value encodings, cut texts, short and failed reads, the scratch reader, file and
// memory inputs and outputs, and the archive buffer's growth.
#include "utils/docstream.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "heap.h"
#include "kernel/file.h"
#include "utils/memory.h"

namespace {

std::string Bytes(const MemoryStream* s) {
  return std::string(reinterpret_cast<const char*>(GetMemoryStreamData(s)), GetMemoryStreamSize(s));
}

// An input over the given bytes, current until the end of the scope.
class Input {
 public:
  explicit Input(const std::string& bytes) : stream_(CreateMemoryStreamFrom(bytes.data(), bytes.size())) {
    SetDocumentInput(stream_);
  }
  ~Input() { FreeMemoryStream(stream_); }
  MemoryStream* stream() { return stream_; }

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

TEST(DocStream, StringsUseTheLengthByteOrTheEscape) {
  struct Case {
    std::size_t length;
    std::string prefix;
  } cases[] = {
      {0, std::string("\x00", 1)},           {1, "\x01"},           {254, "\xFE"},
      {255, std::string("\xFF\xFF\x00", 3)}, {300, "\xFF\x2C\x01"}, {70000, "\xFF\xFF\xFF"},  // cut to 65535
  };
  for (const Case& c : cases) {
    Output out;
    ArchiveStream archive;
    const std::string text(c.length, 'q');
    EXPECT_EQ(StreamWriteString(&archive, text.c_str()), &archive);
    EXPECT_EQ(archive.status, 0);
    const std::size_t kept = c.length > 0xFFFF ? 0xFFFF : c.length;
    EXPECT_EQ(out.bytes(), c.prefix + std::string(kept, 'q')) << c.length;
  }
  Output out;
  ArchiveStream archive;
  StreamWriteString(&archive, nullptr);
  EXPECT_EQ(out.bytes(), std::string("\x00", 1));
}

TEST(DocStream, WordsAndLongsAreLittleEndian) {
  Output out;
  ArchiveStream archive;
  StreamWriteLong(StreamWriteWord(&archive, 0x1234), 0xA1B2C3D4);
  EXPECT_EQ(out.bytes(), "\x34\x12\xD4\xC3\xB2\xA1");

  Input in(out.bytes() + "\x01");
  DocumentInput ctx;
  WORD w = 0;
  DWORD l = 0, untouched = 77;
  EXPECT_EQ(StreamReadLong(&l, StreamReadWord(&w, &ctx)), &ctx);
  EXPECT_EQ(w, 0x1234);
  EXPECT_EQ(l, 0xA1B2C3D4u);
  EXPECT_EQ(ctx.status, 0);
  // One byte left: the long read is short, the destination stays, the chain keeps the status.
  StreamReadWord(&w, StreamReadLong(&untouched, &ctx));
  EXPECT_EQ(untouched, 77u);
  EXPECT_EQ(ctx.status, -3);
  EXPECT_EQ(ReadStreamLong(&untouched), -3);
}

TEST(DocStream, ReadStreamStringCutsAndPassesOverTheRest) {
  struct Case {
    WORD size;
    const char* expected;
  } cases[] = {{6, "hello"}, {12, "hello world"}, {50, "hello world"}, {1, ""}};
  for (const Case& c : cases) {
    Input in(std::string("\x0B\x00hello world\x02\x00ok", 17));
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(ReadStreamString(buffer, c.size), 0);
    EXPECT_STREQ(buffer, c.expected);
    EXPECT_EQ(buffer[c.size], '#') << "nothing written past the buffer";
    EXPECT_EQ(ReadStreamString(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "ok") << "the next text follows the skipped rest";
  }
  char buffer[8];
  Input truncated(
      std::string("\x0A\x00"
                  "abc",
                  5));
  EXPECT_EQ(ReadStreamString(buffer, sizeof buffer), -3);
  EXPECT_STREQ(buffer, "abc");
  Input noLength(std::string("\x05", 1));
  EXPECT_EQ(ReadStreamString(buffer, sizeof buffer), -3);
  EXPECT_STREQ(buffer, "");
}

TEST(DocStream, ReadStreamBytesReportsWhatCame) {
  Input in("abcdef");
  char buf[16] = {};
  DWORD count = 4;
  EXPECT_EQ(ReadStreamBytes(buf, &count), 0);
  EXPECT_EQ(count, 4u);
  count = 10;
  EXPECT_EQ(ReadStreamBytes(buf, &count), -3);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(std::string(buf, 2), "ef");
  ClearDocumentInput();
  count = 3;
  EXPECT_EQ(ReadStreamBytes(buf, &count), -1);
  EXPECT_EQ(count, 0u);
  DWORD value = 5;
  EXPECT_EQ(ReadStreamLong(&value), -1);
  EXPECT_EQ(value, 5u);
}

TEST(DocStream, ReadStreamToScratch) {
  std::string data(40000, 'z');
  data[0] = 'A';
  Input in(data);
  LPVOID p = nullptr;
  EXPECT_EQ(ReadStreamToScratch(&p, 32769), 2);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(GetMemoryStreamPosition(in.stream()), 0u) << "nothing read";
  EXPECT_EQ(ReadStreamToScratch(&p, 32768), 0);
  EXPECT_EQ(p, GetScratchBuffer());
  EXPECT_EQ(static_cast<char*>(p)[0], 'A');
  EXPECT_EQ(ReadStreamToScratch(&p, 32768), -3) << "only 7232 bytes left";
}

TEST(DocStream, NoOutputOrAFailingOneIsMinusTwo) {
  MemDebugFailureGuard off;
  ClearDocumentOutput();
  EXPECT_EQ(WriteStreamBytes("x", 1), -2);
  ArchiveStream archive;
  StreamWriteWord(&archive, 1);
  EXPECT_EQ(archive.status, -2);
  Output out;
  StreamWriteWord(&archive, 2);
  EXPECT_EQ(out.bytes(), "") << "a failed chain writes nothing more";

  EXPECT_EQ(WriteStreamBytes("abc", 3), 0);
  MemDebugFailAfter(0);
  const std::string big(5000, 'b');
  EXPECT_EQ(WriteStreamBytes(big.data(), big.size()), -2);
  MemDebugFailAfter(-1);
  EXPECT_EQ(out.bytes(), "abc");
}

TEST(DocStream, ArchiveBufferCollectsAndGrows) {
  MemDebugFailureGuard off;
  Output out;
  ArchiveStream archive;
  archive.buffer = static_cast<BYTE*>(MemMalloc(32));
  archive.capacity = 32;
  const std::string text(30, 't');
  StreamWriteString(&archive, text.c_str());  // 31 bytes: 31 >= 32 is false, no growth
  EXPECT_EQ(archive.held, 31u);
  EXPECT_EQ(archive.capacity, 32u);
  StreamWriteWord(&archive, 7);  // 31 + 2 reaches the capacity: 161
  EXPECT_EQ(archive.held, 33u);
  EXPECT_EQ(archive.capacity, 161u);
  EXPECT_EQ(out.bytes(), "") << "collected, not written";
  EXPECT_EQ(archive.buffer[31], 7);
  MemDebugFailAfter(0);
  StreamWriteString(&archive, std::string(200, 'u').c_str());
  MemDebugFailAfter(-1);
  EXPECT_EQ(archive.status, kOutOfMemory);
  EXPECT_EQ(archive.capacity, 161u);
  MemFree(archive.buffer);
}

TEST(DocStream, FilesAsInputAndOutput) {
  char dir[] = "/tmp/velq-docstream-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string name = std::string(dir) + "/stream.bin";
  HFILE f = _lcreat(name.c_str(), 0);
  ASSERT_NE(f, HFILE_ERROR);
  SetDocumentOutputFile(f);
  ArchiveStream archive;
  StreamWriteString(StreamWriteLong(&archive, 0x01020304), "file text");
  EXPECT_EQ(WriteStreamBytes("", 0), 0) << "an empty write must not cut the file";
  BYTE counted[] = {3, 0, 'x', 'y', 'z'};
  EXPECT_EQ(WriteStreamBytes(counted, sizeof counted), 0);
  EXPECT_EQ(archive.status, 0);
  ClearDocumentOutput();
  _lclose(f);

  f = _lopen(name.c_str(), OF_READ);
  ASSERT_NE(f, HFILE_ERROR);
  SetDocumentInputFile(f);
  DWORD value = 0;
  EXPECT_EQ(ReadStreamLong(&value), 0);
  EXPECT_EQ(value, 0x01020304u);
  BYTE length = 0;
  DWORD one = 1;
  EXPECT_EQ(ReadStreamBytes(&length, &one), 0);
  EXPECT_EQ(length, 9);
  char text[16] = {};
  DWORD n = 9;
  EXPECT_EQ(ReadStreamBytes(text, &n), 0);
  EXPECT_STREQ(text, "file text");
  char small[3];
  EXPECT_EQ(ReadStreamString(small, sizeof small), 0);
  EXPECT_STREQ(small, "xy");
  n = 4;
  EXPECT_EQ(ReadStreamBytes(text, &n), -3) << "at the end of the file";
  EXPECT_EQ(n, 0u);

  // Writing through a read-only handle fails.
  SetDocumentOutputFile(f);
  EXPECT_EQ(WriteStreamBytes("no", 2), -2);
  ClearDocumentOutput();
  ClearDocumentInput();
  _lclose(f);
  unlink(name.c_str());
  rmdir(dir);
}

TEST(DocStream, MemoryStreamsLeaveNothingWhenRefused) {
  MemDebugFailureGuard off;
  const std::size_t before = MemDebugLiveBlocks();
  for (long n = 0; n < 3; ++n) {
    MemDebugFailAfter(n);
    MemoryStream* s = CreateMemoryStreamFrom("abc", 3);
    MemDebugFailAfter(-1);
    if (s) {
      EXPECT_EQ(Bytes(s), "abc");
      FreeMemoryStream(s);
    }
    EXPECT_EQ(MemDebugLiveBlocks(), before) << n;
  }
}

// A stream over the caller's bytes reads them where they lie; whatever grows it (a write, room asked,
// here on a read one as on an empty one) works on a copy, and freeing it leaves them the caller's.
TEST(DocStream, AStreamOverBytesReadsThemAndWritesOnlyItsOwnCopy) {
  for (const std::string& given : {std::string("abcdef"), std::string()}) {
    SCOPED_TRACE(given.size());
    const std::string kept = given;
    const std::size_t before = MemDebugLiveBlocks();
    MemoryStream* over = CreateMemoryStreamOver(given.data(), static_cast<DWORD>(given.size()));
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(GetMemoryStreamData(over), reinterpret_cast<const BYTE*>(given.data()));
    SetDocumentInput(over);
    BYTE read[3] = {};
    DWORD count = sizeof read;
    ReadStreamBytes(read, &count);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(read), count), given.substr(0, 3));
    ClearDocumentInput();
    SetDocumentOutput(over);
    EXPECT_EQ(WriteStreamShort(0x4847), 0);
    ClearDocumentOutput();
    BYTE* room = MemoryStreamRoom(over, 2);
    ASSERT_NE(room, nullptr);
    room[0] = 'I';
    room[1] = 'J';
    AddMemoryStreamBytes(over, 2);
    EXPECT_EQ(Bytes(over), given + "GHIJ");
    EXPECT_EQ(given, kept);
    FreeMemoryStream(over);
    EXPECT_EQ(MemDebugLiveBlocks(), before);
    EXPECT_EQ(given, kept);
  }
}

}  // namespace

TEST(DocStream, AnEmptyStreamFromNoBytes) {
  MemoryStream* stream = CreateMemoryStreamFrom(nullptr, 0);
  ASSERT_NE(stream, nullptr);
  SetDocumentInput(stream);
  BYTE byte = 0;
  DWORD count = 1;
  ReadStreamBytes(&byte, &count);
  EXPECT_EQ(count, 0u);
  FreeMemoryStream(stream);
}
