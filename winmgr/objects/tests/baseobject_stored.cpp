// The common part of every object in the document stream and on the clipboard: written byte for byte
// as a record laid out field by field from its table (little-endian), read back equal, older
// revisions' records read as each revision stored them, a record cut anywhere refused without harm,
// and the clipboard's copy in absolute coordinates.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kernel.h"
#include "utils/buffers.h"
#include "utils/docstream.h"
#include "winmgr/objects/tests/baseobject_testing.h"
#include "winmgr/objects/tests/stored_testing.h"

namespace {

using basetest::BaseObject;
using basetest::Send;

using storedtest::Record;
using storedtest::StoredInput;

// An object with a value of its own in every member of the common part.
ViewObjectEntry Sample() {
  ViewObjectEntry o = BaseObject(LongRect{-1000, 2000, 0x12345678, -5});
  o.attributes = DrawAttributes{
      0x00112233, 0x01445566, 0x00778899, 0x02AABBCC, 0x1234, 7, FontSpec{0xFFFFFF10, 0x0009, 0x0A81}};
  o.flagWord = 0xC00F;
  o.flagLong = 0x80000006;
  o.macros[0] = 1;
  o.macros[1] = 0x0203;
  o.macros[2] = 0xFFFF;
  o.namedStyle = 0x00010002;
  return o;
}

// The sample's common part as the table lays it out, with the rectangle given.
std::vector<BYTE> SampleBytes(const LongRect& r) {
  return Record{}
      .L(static_cast<DWORD>(r.left))
      .L(static_cast<DWORD>(r.top))
      .L(static_cast<DWORD>(r.right))
      .L(static_cast<DWORD>(r.bottom))
      .L(0x00112233)
      .L(0x01445566)
      .L(0x00778899)
      .L(0x02AABBCC)
      .W(0x1234)
      .W(7)
      .L(0xFFFFFF10)
      .W(0x0009)
      .W(0x0A81)
      .W(0xC00F)
      .L(0x80000006)
      .W(1)
      .W(0x0203)
      .W(0xFFFF)
      .bytes;
}

int Read(ViewObjectEntry& object, const std::vector<BYTE>& bytes, WORD revision, DWORD* used = nullptr) {
  StoredInput input(bytes, revision);
  DocumentInput context;
  const auto status = static_cast<int>(Send(object, kObjectRead, 0, &context));
  if (used) *used = input.Position();
  return status != 0 ? status : context.status;
}

void ExpectSameCommonPart(const ViewObjectEntry& a, const ViewObjectEntry& b) {
  EXPECT_EQ(std::memcmp(&a.rect, &b.rect, sizeof a.rect), 0);
  EXPECT_EQ(std::memcmp(&a.attributes, &b.attributes, sizeof a.attributes), 0);
  EXPECT_EQ(a.flagWord, b.flagWord);
  EXPECT_EQ(a.flagLong, b.flagLong);
  EXPECT_EQ(std::memcmp(a.macros, b.macros, sizeof a.macros), 0);
}

TEST(BaseObjectStored, TheCommonPartIsWrittenFieldByFieldAsTheTableLaysItOut) {
  ViewObjectEntry object = Sample();
  EXPECT_EQ(Send(object, kObjectDataSize), 56);
  ArchiveStream archive;
  InitArchiveStream(TRUE, &archive);
  EXPECT_EQ(Send(object, kObjectWrite, 0, &archive), 0);
  const std::vector<BYTE> written(archive.buffer, archive.buffer + archive.held);
  FreeArchiveStream(&archive);
  EXPECT_EQ(written, SampleBytes(object.rect));
}

TEST(BaseObjectStored, TheCurrentRecordReadsBackEqualWithNoNamedStyle) {
  const ViewObjectEntry sample = Sample();
  ViewObjectEntry read = BaseObject(LongRect{});
  read.namedStyle = 5;
  DWORD used = 0;
  EXPECT_EQ(Read(read, SampleBytes(sample.rect), 69, &used), 0);
  EXPECT_EQ(used, 56u);
  ExpectSameCommonPart(read, sample);
  EXPECT_EQ(read.namedStyle, kNoNamedStyle);
}

// The values an older record holds, for the records built below.
constexpr LongRect kOldRect{100, 200, 3000, 4000};
constexpr DWORD kFill = 0x00C0C0C0;

struct OldCase {
  const char* name;
  WORD revision;
  std::vector<BYTE> bytes;
  DWORD lineColour;
  DWORD textColour;
  DWORD shadowColour;
  WORD lineStyle;
  DWORD fontSize;
  WORD fontFlags;
  DWORD flagLong;
  WORD macros[3];
};

Record OldHead(DWORD line) {
  return Record{}
      .L(static_cast<DWORD>(kOldRect.left))
      .L(static_cast<DWORD>(kOldRect.top))
      .L(static_cast<DWORD>(kOldRect.right))
      .L(static_cast<DWORD>(kOldRect.bottom))
      .L(line)
      .L(kFill);
}

// A record of the revisions with a flag long, up to it (all its bits set).
Record WithFlagLong() {
  return OldHead(0x00000080).L(0x000000FF).L(kNoColour).W(320).W(0).L(240).W(3).W(0x0200).W(0).L(0xFFFFFFFF);
}

std::vector<OldCase> OldCases() {
  return {
      // Before revision 10 the size was stored doubled; a weightless bold font is bold; the sunken
      // frame's colour is the frame, drawn in black; the text takes the line colour as stored; one
      // byte for the macros goes into the third.
      {"revision 9",
       9,
       OldHead(0xDF000000).W(320).L(20).W(3).W(0x0001).W(0x8001).B(0x05).bytes,
       0,
       0xDF000000,
       kNoColour,
       1,
       10,
       0x0381,
       0,
       {0, 0, 5}},
      // The raised frame's colour, the size as stored, a weightless plain font normal.
      {"revision 27",
       27,
       OldHead(0xBF000000).W(320).L(20).W(3).W(0x0004).W(0x0001).B(0x00).bytes,
       0,
       0xBF000000,
       kNoColour,
       2,
       20,
       0x0204,
       0,
       {0, 0, 0}},
      // Text and shadow colours stored; the line style still taken from the colour.
      {"revision 28",
       28,
       OldHead(0xDF000000).L(0x000000FF).L(0x00808080).W(320).L(240).W(3).W(0x0300).W(0).B(0x07).bytes,
       0,
       0x000000FF,
       0x00808080,
       1,
       240,
       0x0300,
       0,
       {0, 0, 7}},
      // The line style stored: the colour is only a colour.
      {"revision 39",
       39,
       OldHead(0xDF000000).L(0x000000FF).L(kNoColour).W(320).W(3).L(240).W(3).W(0x0200).W(0).B(0x02).bytes,
       0xDF000000,
       0x000000FF,
       kNoColour,
       3,
       240,
       0x0200,
       0,
       {0, 0, 2}},
      // The flag long, of which only bits 0 and 31 were in use, and still one byte for the macros.
      {"revision 40",
       40,
       WithFlagLong().B(0x09).bytes,
       0x00000080,
       0x000000FF,
       kNoColour,
       0,
       240,
       0x0200,
       0x80000001,
       {0, 0, 9}},
      // The three macros.
      {"revision 53",
       53,
       WithFlagLong().W(4).W(5).W(6).bytes,
       0x00000080,
       0x000000FF,
       kNoColour,
       0,
       240,
       0x0200,
       0x80000001,
       {4, 5, 6}},
      // The whole flag long.
      {"revision 54",
       54,
       WithFlagLong().W(4).W(5).W(6).bytes,
       0x00000080,
       0x000000FF,
       kNoColour,
       0,
       240,
       0x0200,
       0xFFFFFFFF,
       {4, 5, 6}},
  };
}

TEST(BaseObjectStored, OlderRevisionsReadAsEachStoredTheirCommonPart) {
  for (const OldCase& c : OldCases()) {
    SCOPED_TRACE(c.name);
    ViewObjectEntry o = BaseObject(LongRect{});
    o.namedStyle = 3;
    DWORD used = 0;
    ASSERT_EQ(Read(o, c.bytes, c.revision, &used), 0);
    EXPECT_EQ(used, c.bytes.size()) << "every byte of the record, no more";
    EXPECT_EQ(o.rect.left, kOldRect.left);
    EXPECT_EQ(o.rect.bottom, kOldRect.bottom);
    EXPECT_EQ(o.attributes.lineColour, c.lineColour);
    EXPECT_EQ(o.attributes.fillColour, kFill);
    EXPECT_EQ(o.attributes.textColour, c.textColour);
    EXPECT_EQ(o.attributes.shadowColour, c.shadowColour);
    EXPECT_EQ(o.attributes.lineWidth, 320);
    EXPECT_EQ(o.attributes.lineStyle, c.lineStyle);
    EXPECT_EQ(o.attributes.font.size, c.fontSize);
    EXPECT_EQ(o.attributes.font.face, 3);
    EXPECT_EQ(o.attributes.font.flags, c.fontFlags);
    EXPECT_EQ(o.flagLong, c.flagLong);
    EXPECT_EQ(o.macros[0], c.macros[0]);
    EXPECT_EQ(o.macros[1], c.macros[1]);
    EXPECT_EQ(o.macros[2], c.macros[2]);
    EXPECT_EQ(o.namedStyle, kNoNamedStyle);
  }
}

TEST(BaseObjectStored, ANegativeFontSizeBeforeRevisionTenIsHalvedAsASignedNumber) {
  ViewObjectEntry o = BaseObject(LongRect{});
  const std::vector<BYTE> bytes = OldHead(0).W(320).L(static_cast<DWORD>(-40)).W(3).W(0x0200).W(0).B(0).bytes;
  ASSERT_EQ(Read(o, bytes, 9), 0);
  EXPECT_EQ(static_cast<LONG>(o.attributes.font.size), -20);
}

TEST(BaseObjectStored, ARecordCutAnywhereIsAStreamErrorAndLeavesTheObjectAsItWas) {
  const std::vector<BYTE> whole = SampleBytes(Sample().rect);
  std::vector<std::pair<WORD, std::vector<BYTE>>> records = {{69, whole}};
  for (const OldCase& c : OldCases()) records.emplace_back(c.revision, c.bytes);
  for (const auto& [revision, bytes] : records) {
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      SCOPED_TRACE(testing::Message() << "revision " << revision << ", " << cut << " bytes");
      const std::vector<BYTE> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
      ViewObjectEntry o = BaseObject(LongRect{1, 2, 3, 4});
      o.namedStyle = 9;
      const ViewObjectEntry before = o;
      EXPECT_NE(Read(o, part, revision), 0);
      ExpectSameCommonPart(o, before);
      EXPECT_EQ(o.namedStyle, 9);
    }
  }
}

// The clipboard takes the rectangle where the object lies on the view, not against its panel.
LongRect MovedByOrigin(ViewObjectEntry* object) {
  const LongRect& r = object->rect;
  return LongRect{r.left + 500, r.top + 700, r.right + 500, r.bottom + 700};
}

TEST(BaseObjectStored, TheClipboardCopyHoldsTheAbsoluteRectangleAndPastesBack) {
  ObjectViewCalls calls;
  calls.objectBounds = &MovedByOrigin;
  SetObjectViewCalls(&calls);
  ViewObjectEntry object = Sample();
  object.rect = LongRect{10, 20, 3000, 4000};
  GrowBuffer* buffer = CreateGrowBuffer(0);
  ASSERT_NE(buffer, nullptr);
  // Something ahead of it, as the clipboard's header would be.
  const BYTE header[6] = {1, 2, 3, 4, 5, 6};
  AppendToGrowBuffer(buffer, header, sizeof header);
  EXPECT_EQ(Send(object, kObjectCopy, 0, buffer), 6);
  ASSERT_EQ(buffer->used, 62u);
  const std::vector<BYTE> copied(buffer->pData + 6, buffer->pData + 62);
  EXPECT_EQ(copied, SampleBytes(LongRect{510, 720, 3500, 4700}));
  HGLOBAL block = DetachGrowBuffer(buffer);
  SetObjectViewCalls(nullptr);

  MemoryReader reader = OpenMemoryStream(block);
  ReadMemoryStream(&reader, nullptr, 6);
  ViewObjectEntry pasted = BaseObject(LongRect{});
  pasted.namedStyle = 4;
  EXPECT_EQ(Send(pasted, kObjectPaste, 0, &reader), 1);
  EXPECT_EQ(reader.position, 62u);
  ViewObjectEntry expected = object;
  expected.rect = LongRect{510, 720, 3500, 4700};
  ExpectSameCommonPart(pasted, expected);
  EXPECT_EQ(pasted.namedStyle, 4) << "the clipboard's form holds no named style";
  CloseMemoryStream(&reader);
  GlobalFree(block);
}

TEST(BaseObjectStored, PastingFromABlockShorterThanTheCommonPartAnswersZeroAndChangesNothing) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40);
  ASSERT_NE(block, nullptr);
  std::memset(GlobalLock(block), 0x7E, 40);
  GlobalUnlock(block);
  MemoryReader reader = OpenMemoryStream(block);
  ViewObjectEntry object = Sample();
  const ViewObjectEntry before = object;
  EXPECT_EQ(Send(object, kObjectPaste, 0, &reader), 0);
  ExpectSameCommonPart(object, before);
  EXPECT_EQ(reader.position, 0u);
  CloseMemoryStream(&reader);
  GlobalFree(block);
}

}  // namespace
