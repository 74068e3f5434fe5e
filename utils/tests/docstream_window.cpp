// The read window of a memory input: values taken in place by the inline readers must read, count
// and report exactly as the general path over a file input does, and every routine that moves the
// input, changes its bytes or counts its block must see and leave the window right.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "kernel/file.h"
#include "utils/docstream.h"
#include "utils/message.h"
#include "utils/rstring.h"
#include "utils/submem.h"
#include "utils/tests/docstream_testbytes.h"

namespace {

// Blocks of random sizes whose bytes are mostly 0 or small, so that stored lengths are often short
// enough to read and sometimes run past their block.
std::string RandomDocument(std::mt19937& random) {
  std::string bytes;
  const int blocks = 2 + static_cast<int>(random() % 6);
  for (int b = 0; b < blocks; ++b) {
    std::string payload(random() % 300, '\0');
    for (char& c : payload) {
      const unsigned kind = random() % 8;
      c = static_cast<char>(kind < 4 ? 0 : kind < 7 ? random() % 10 : random() % 256);
    }
    bytes += Block(static_cast<WORD>(1 + random() % 9), payload);
  }
  return bytes;
}

// One random run of reads over the current input, written down as it went: every status, value,
// block count and message. A value past its block leaves the input inside the block, where a reader
// stops: the run then starts over from the input's start.
template <typename Restart>
std::string RunReads(unsigned seed, WORD pool, Restart restart) {
  std::mt19937 random(seed);
  std::string log;
  char line[160];
  bool inner = false;
  DWORD outer = 0;
  bool atStart = true;
  for (int step = 0; step < 400; ++step) {
    // Reads start at a block's header, as a document's do.
    const unsigned op = atStart ? 7 : random() % 16;
    atStart = false;
    int status = 0;
    std::string value;
    switch (op) {
      case 0: {
        BYTE v = 0xAA;
        status = ReadStreamByte(&v);
        value = std::to_string(v);
        break;
      }
      case 1: {
        WORD v = 0xAAAA;
        status = ReadStreamShort(&v);
        value = std::to_string(v);
        break;
      }
      case 2: {
        DWORD v = 0xAAAAAAAA;
        status = ReadStreamLong(&v);
        value = std::to_string(v);
        break;
      }
      case 3: {
        char bytes[48] = {};
        DWORD count = random() % 40;
        status = ReadStreamBytes(bytes, &count);
        value = std::to_string(count) + ":" + std::string(bytes, count);
        break;
      }
      case 4: {
        StreamRect r{1, 2, 3, 4, 5, 6};
        status = ReadStreamRect(&r);
        std::snprintf(line, sizeof line, "%ld,%ld,%ld,%ld,%u,%u", static_cast<long>(r.left),
                      static_cast<long>(r.top), static_cast<long>(r.right), static_cast<long>(r.bottom),
                      r.first, r.second);
        value = line;
        break;
      }
      case 5: {
        char text[16] = "untouched";
        const auto size = static_cast<WORD>(random() % 14);
        status = ReadStreamString(text, size);
        value = size ? std::string(text) : "-";
        break;
      }
      case 6: {
        DocumentInput input;
        WORD w = 7;
        DWORD l = 9;
        StreamReadLong(&l, StreamReadWord(&w, &input));
        status = input.status;
        value = std::to_string(w) + "," + std::to_string(l);
        break;
      }
      case 7: {
        // An inner block is left before the next header, as a reader of blocks in blocks does.
        if (inner) value = std::to_string(LeaveInnerStreamBlock(outer)) + " ";
        inner = false;
        DWORD payload = 0;
        WORD tag = 0;
        status = ReadBlockHeader(&payload, &tag);
        value += std::to_string(payload) + "/" + std::to_string(tag);
        break;
      }
      case 8:
        status = SkipStreamBytes(random() % 30);
        break;
      case 9:
        if (inner) {
          status = LeaveInnerStreamBlock(outer);
          inner = false;
        } else if (GetStreamBlockLeft() > 0) {
          status = EnterInnerStreamBlock(random() % 20, &outer);
          inner = status == 0;
        }
        break;
      case 10: {
        LPSTR text = nullptr;
        status = ReadStreamStringAlloc(pool, &text);
        value = text ? text : "null";
        if (text) FreeSubmem(text);
        break;
      }
      case 11: {
        BYTE* block = nullptr;
        WORD length = 0;
        status = ReadSizedBlock(0, pool, &block, &length, 2);
        value = std::to_string(length) +
                (block ? ":" + std::string(reinterpret_cast<char*>(block + 2), length) : "");
        if (block) FreeSubmem(block);
        break;
      }
      case 12: {
        RString text;
        status = ReadRString(&text);
        value = GetStringText(text);
        break;
      }
      default: {
        // The small reads most often, as a document is mostly made of them.
        WORD v = 0;
        status = ReadStreamShort(&v);
        value = std::to_string(v);
        break;
      }
    }
    std::snprintf(line, sizeof line, "%d op%u=%d left=%lu messages=%d ", step, op, status,
                  static_cast<unsigned long>(GetStreamBlockLeft()), GetShownMessageCount());
    log += line + value + "\n";
    if (status == kStreamBlockOverrun) {
      restart();
      atStart = true;
      inner = false;
    }
  }
  return log;
}

class DocStreamWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetShownMessages();
    pool_ = CreateSubmemPool(0, 4096);
    ASSERT_NE(pool_, 0);
  }
  void TearDown() override {
    ClearDocumentInput();
    DestroySubmemPool(pool_);
    ResetShownMessages();
  }
  WORD pool_ = 0;
};

TEST_F(DocStreamWindow, AMemoryInputReadsCountsAndReportsAsAFileInputDoes) {
  char dir[] = "/tmp/velq-docstream-window-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string name = std::string(dir) + "/document.bin";
  // Removed however the test ends.
  const struct Folder {
    const std::string& file;
    const char* folder;
    ~Folder() {
      unlink(file.c_str());
      rmdir(folder);
    }
  } folder{name, dir};
  for (unsigned seed = 1; seed <= 200; ++seed) {
    std::mt19937 random(seed);
    const std::string document = RandomDocument(random);
    HFILE file = _lcreat(name.c_str(), 0);
    ASSERT_NE(file, HFILE_ERROR);
    ASSERT_EQ(_hwrite(file, document.data(), static_cast<LONG>(document.size())),
              static_cast<LONG>(document.size()));
    _lclose(file);

    file = _lopen(name.c_str(), OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    SetDocumentInputFile(file);
    ResetShownMessages();
    const std::string fromFile = RunReads(seed, pool_, [file] {
      _llseek(file, 0, 0);
      SetDocumentInputFile(file);
    });
    ClearDocumentInput();
    _lclose(file);

    MemoryStream* stream = CreateMemoryStreamFrom(document.data(), static_cast<DWORD>(document.size()));
    ASSERT_NE(stream, nullptr);
    SetDocumentInput(stream);
    ResetShownMessages();
    const std::string fromMemory = RunReads(seed, pool_, [stream] {
      SetDocumentInput(stream);
      SetMemoryStreamPosition(stream, 0);
    });
    FreeMemoryStream(stream);
    ASSERT_EQ(fromMemory, fromFile) << "seed " << seed;
  }
}

TEST_F(DocStreamWindow, WhatTheWindowGaveIsCountedBeforeTheInputIsLookedAtOrMoved) {
  const std::string payload = Le16(0x1111) + Le32(0x22222222) + Le16(0x3333) + "tail";
  MemoryStream* stream =
      CreateMemoryStreamFrom(Block(5, payload).data(), static_cast<DWORD>(payload.size() + 6));
  ASSERT_NE(stream, nullptr);
  SetDocumentInput(stream);
  DWORD length = 0;
  WORD tag = 0;
  ASSERT_EQ(ReadBlockHeader(&length, &tag), 0);
  WORD w = 0;
  DWORD l = 0;
  ASSERT_EQ(ReadStreamShort(&w), 0);
  ASSERT_EQ(ReadStreamLong(&l), 0);
  EXPECT_EQ(GetMemoryStreamPosition(stream), 12u);
  EXPECT_EQ(GetStreamBlockLeft(), payload.size() - 6);

  // Moved back, the next values are read again from there, and the block counts them again.
  SetMemoryStreamPosition(stream, 6);
  ASSERT_EQ(ReadStreamShort(&w), 0);
  EXPECT_EQ(w, 0x1111);
  EXPECT_EQ(GetStreamBlockLeft(), payload.size() - 8);
  // Moved past the block's end: the block still counts, the input's end limits the reads.
  SetMemoryStreamPosition(stream, static_cast<DWORD>(payload.size() + 6 - 2));
  ASSERT_EQ(ReadStreamShort(&w), 0);
  EXPECT_EQ(w, ReadLE16("il"));
  EXPECT_EQ(ReadStreamShort(&w), kStreamShortRead);

  // An inner block limits the window to its bytes and gives the outer block's rest back after it.
  SetDocumentInput(stream);
  SetMemoryStreamPosition(stream, 0);
  ASSERT_EQ(ReadBlockHeader(&length, &tag), 0);
  DWORD outer = 0;
  ASSERT_EQ(EnterInnerStreamBlock(2, &outer), 0);
  EXPECT_EQ(outer, payload.size() - 2);
  ASSERT_EQ(ReadStreamShort(&w), 0);
  EXPECT_EQ(ReadStreamShort(&w), kStreamBlockOverrun) << "the inner block is read to its end";
  EXPECT_EQ(GetShownMessageCount(), 1);
  ASSERT_EQ(LeaveInnerStreamBlock(outer), 0);
  ASSERT_EQ(ReadStreamLong(&l), 0);
  EXPECT_EQ(l, 0x22222222u);
  ClearDocumentInput();
  EXPECT_EQ(ReadStreamShort(&w), kStreamReadFailed) << "no input: nothing is left of the window";
  FreeMemoryStream(stream);
}

TEST_F(DocStreamWindow, TheInputGrowingUnderTheWindowIsReadFromItsNewBytes) {
  MemoryStream* stream = CreateMemoryStreamFrom("\x01\x02\x03\x04", 4);
  ASSERT_NE(stream, nullptr);
  SetDocumentInput(stream);
  WORD w = 0;
  ASSERT_EQ(ReadStreamShort(&w), 0);
  EXPECT_EQ(w, 0x0201);
  // The stream's bytes move when it grows; the window must follow them and see the new end.
  const std::string more = Le16(0xBEEF) + std::string(50000, 'z') + Le32(0xCAFEF00D);
  BYTE* room = MemoryStreamRoom(stream, static_cast<DWORD>(more.size()));
  ASSERT_NE(room, nullptr);
  std::copy(more.begin(), more.end(), room);
  AddMemoryStreamBytes(stream, static_cast<DWORD>(more.size()));
  ASSERT_EQ(ReadStreamShort(&w), 0);
  EXPECT_EQ(w, 0x0403);
  ASSERT_EQ(ReadStreamShort(&w), 0);
  EXPECT_EQ(w, 0xBEEF);
  ASSERT_EQ(SkipStreamBytes(50000), 0);
  DWORD l = 0;
  ASSERT_EQ(ReadStreamLong(&l), 0);
  EXPECT_EQ(l, 0xCAFEF00Du);
  EXPECT_EQ(GetMemoryStreamPosition(stream), GetMemoryStreamSize(stream));
  EXPECT_EQ(ReadStreamShort(&w), kStreamShortRead);
  FreeMemoryStream(stream);
}

}  // namespace
