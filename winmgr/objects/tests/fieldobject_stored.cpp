// A field object's stored form: its block written field by field as its table lays it out (then the
// common part and its own value list), read back equal; the blocks of older revisions read as each
// stored them; a stored form cut anywhere, a label without its end, a list whose entries pass its
// size refused without harm (the sanitizers watch for reads past what was stored and for leaks).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/blockvalues.h"
#include "kernel.h"
#include "utils/docstream.h"
#include "utils/memory.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/tests/baseobject_testing.h"
#include "winmgr/objects/tests/stored_testing.h"

namespace {

using basetest::BaseObject;
using basetest::Send;

using storedtest::Record;
using storedtest::StoredInput;

constexpr WORD kCurrentRevision = 69;
constexpr DWORD kField = 0x00010003;
const DrawAttributes kLabel{0x00112233, 0x00445566, 0x00778899, kNoColour, 320, 2, FontSpec{200, 4, 0x0240}};

// A field object whose every stored member has a value of its own.
ViewObjectEntry FieldObject() {
  ViewObjectEntry o = BaseObject(LongRect{100, 200, 5000, 1600});
  o.handler = &FieldObjectHandler;
  auto* b = static_cast<FieldObjectBlock*>(AllocZeroMemory(static_cast<WORD>(sizeof(FieldObjectBlock))));
  b->prefix.fieldId = kField;
  b->prefix.format = 0x8005;
  b->label = kLabel;
  b->labelWidth = 1234;
  b->labelHeight = 567;
  b->baseline = 89;
  b->visibleLines = 3;
  const DWORD ids[4] = {0x00020001, 0x00020002, kNoField, 0x00020004};
  std::memcpy(b->listFields, ids, sizeof ids);
  std::strcpy(b->labelText, "Name:");
  o.data = b;
  o.flagWord = 0x03A7;
  return o;
}

// The object's block as the table lays it out from its first stored byte.
std::vector<BYTE> CurrentBlock(const char* label) {
  return Record{}
      .L(kField)
      .W(0x8005)
      .L(0x00112233)
      .L(0x00445566)
      .L(0x00778899)
      .L(kNoColour)
      .W(320)
      .W(2)
      .L(200)
      .W(4)
      .W(0x0240)
      .W(0)
      .L(1234)
      .L(567)
      .L(89)
      .B(3)
      .L(0x00020001)
      .L(0x00020002)
      .L(kNoField)
      .L(0x00020004)
      .Text(label)
      .B(0)
      .bytes;
}

std::vector<BYTE> Written(ViewObjectEntry& o) {
  ArchiveStream archive;
  InitArchiveStream(TRUE, &archive);
  EXPECT_EQ(Send(o, kObjectWrite, 0, &archive), 0);
  std::vector<BYTE> written(archive.buffer, archive.buffer + archive.held);
  FreeArchiveStream(&archive);
  return written;
}

int Read(ViewObjectEntry& o, const std::vector<BYTE>& bytes, WORD revision, DWORD* used = nullptr) {
  StoredInput input(bytes, revision);
  DocumentInput context;
  const auto status = static_cast<int>(Send(o, kObjectRead, 0, &context));
  if (used) *used = input.Position();
  return status != 0 ? status : context.status;
}

ViewObjectEntry Empty() {
  ViewObjectEntry o = BaseObject(LongRect{});
  o.handler = &FieldObjectHandler;
  return o;
}

void Free(ViewObjectEntry& o) {
  Send(o, kObjectDestroy);
}

HGLOBAL ListOf(WORD count, WORD width, const char* entries) {
  const DWORD size = 4 + DWORD{count} * width;
  HGLOBAL list = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* p = static_cast<BYTE*>(GlobalLock(list));
  WriteLE16(p, count);
  WriteLE16(p + 2, width);
  std::memcpy(p + 4, entries, size_t{count} * width);
  GlobalUnlock(list);
  return list;
}

TEST(FieldObjectStored, TheBlockIsWrittenFieldByFieldThenTheCommonPartThenTheOwnList) {
  ViewObjectEntry o = FieldObject();
  FieldBlockOf(&o)->ownList = ListOf(2, 4, "Yes\0No\0\0");
  const std::vector<BYTE> block = CurrentBlock("Name:");
  ASSERT_EQ(block.size(), 67u + 5u) << "69 + the label's length, less the two bytes never stored";
  const std::vector<BYTE> written = Written(o);
  ASSERT_EQ(written.size(), 2 + block.size() + 56 + 4 + 12);
  EXPECT_EQ(ReadLE16(written.data()), block.size());
  EXPECT_EQ(
      std::vector<BYTE>(written.begin() + 2, written.begin() + 2 + static_cast<std::ptrdiff_t>(block.size())),
      block);
  EXPECT_EQ(ReadLE32(written.data() + 2 + block.size() + 56), 12u);
  EXPECT_EQ(std::memcmp(written.data() + written.size() - 8, "Yes\0No\0\0", 8), 0);
  EXPECT_EQ(static_cast<size_t>(Send(o, kObjectDataSize)), written.size());
  Free(o);
}

TEST(FieldObjectStored, TheWrittenFormReadsBackEqualAndWritesAgainByteForByte) {
  ViewObjectEntry o = FieldObject();
  FieldBlockOf(&o)->ownList = ListOf(3, 2, "a\0b\0c\0");
  const std::vector<BYTE> written = Written(o);
  ViewObjectEntry read = Empty();
  DWORD used = 0;
  ASSERT_EQ(Read(read, written, kCurrentRevision, &used), 0);
  EXPECT_EQ(used, written.size());
  const FieldObjectBlock* b = FieldBlockOf(&read);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->prefix.fieldId, kField);
  EXPECT_EQ(b->prefix.format, 0x8005);
  EXPECT_EQ(std::memcmp(&b->label, &kLabel, sizeof kLabel), 0);
  EXPECT_STREQ(b->labelText, "Name:");
  EXPECT_EQ(b->listFields[3], 0x00020004u);
  EXPECT_EQ(b->prefix.window, nullptr);
  EXPECT_EQ(read.flagWord, 0x03A7);
  EXPECT_EQ(Written(read), written);
  Free(read);
  Free(o);
}

// The fixed part of an older block up to its label attributes: the field and the format.
Record OldStart(WORD format) {
  return Record{}.L(kField).W(format);
}
// The old 20-byte label attributes: line and fill colour, line width, the font, a spare word.
Record OldLabel(Record r, DWORD line) {
  return r.L(line).L(0x00C0C0C0).W(320).L(400).W(2).W(0x0200).W(0);
}
Record WholeLabel(Record r) {
  return r.L(0x00112233).L(0x00445566).L(0x00778899).L(kNoColour).W(320).W(2).L(200).W(4).W(0x0240);
}
Record Measures(Record r) {
  return r.W(0).L(1234).L(567).L(89).B(2);
}
// The common part's size at the revision: the colours, width, font and flag word; the text and
// shadow colours from 28, the line style from 29, the flag long from 40, three macros from 41 (one
// byte before).
size_t CommonPartSize(WORD revision) {
  size_t size = 16 + 8 + 2 + 8 + 2;
  if (revision >= 28) size += 8;
  if (revision >= 29) size += 2;
  if (revision >= 40) size += 4;
  return size + (revision >= 41 ? 6 : 1);
}
std::vector<BYTE> Stored(const std::vector<BYTE>& block, WORD revision = kCurrentRevision) {
  const std::vector<BYTE> common(CommonPartSize(revision), 0);
  return Record{}.W(static_cast<WORD>(block.size())).Bytes(block).Bytes(common).L(0).bytes;
}

struct OldCase {
  WORD revision;
  std::vector<BYTE> block;
  DWORD labelSize;
  WORD lineStyle;
  DWORD lineColour;
  WORD format;
  DWORD secondList;
};

std::vector<OldCase> OldCases() {
  return {
      // No list ids, the label's size doubled, its sunken frame told by its colour, the input bit
      // implied.
      {9, Measures(OldLabel(OldStart(0x0003), 0xDF000000)).Text("A").bytes, 200, 1, 0, 0x8003, kNoField},
      // Still no list ids; the raised frame's colour; the size as stored.
      {13, Measures(OldLabel(OldStart(0x0003), 0xBF000000)).Text("A").bytes, 400, 2, 0, 0x8003, kNoField},
      // Two list ids; a plain colour stays.
      {24, Measures(OldLabel(OldStart(0x0003), 0x00000080)).L(0x00020001).L(0x00020002).Text("A").bytes, 400,
       0, 0x00000080, 0x8003, 0x00020002},
      // The input bit no longer implied.
      {27, Measures(OldLabel(OldStart(0x0003), 0x00000080)).L(0x00020001).L(0x00020002).Text("A").bytes, 400,
       0, 0x00000080, 0x0003, 0x00020002},
      // The whole label attributes, still two list ids.
      {37, Measures(WholeLabel(OldStart(0x0003))).L(0x00020001).L(0x00020002).Text("A").bytes, 200, 2,
       0x00112233, 0x0003, 0x00020002},
  };
}

TEST(FieldObjectStored, OlderBlocksReadAsEachRevisionStoredThem) {
  for (const OldCase& c : OldCases()) {
    SCOPED_TRACE(testing::Message() << "revision " << c.revision);
    ViewObjectEntry o = Empty();
    const std::vector<BYTE> stored = Stored(c.block, c.revision);
    DWORD used = 0;
    ASSERT_EQ(Read(o, stored, c.revision, &used), 0);
    EXPECT_EQ(used, stored.size()) << "every byte, no more";
    const FieldObjectBlock* b = FieldBlockOf(&o);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->prefix.fieldId, kField);
    EXPECT_EQ(b->prefix.format, c.format);
    EXPECT_EQ(b->label.font.size, c.labelSize);
    EXPECT_EQ(b->label.lineStyle, c.lineStyle);
    EXPECT_EQ(b->label.lineColour, c.lineColour);
    EXPECT_EQ(b->listFields[1], c.secondList);
    EXPECT_EQ(b->listFields[2], kNoField);
    EXPECT_EQ(b->listFields[3], kNoField);
    EXPECT_EQ(b->labelWidth, 1234);
    EXPECT_STREQ(b->labelText, "A");
    Free(o);
  }
}

TEST(FieldObjectStored, AStoredFormCutAnywhereFailsAndLeavesNoData) {
  ViewObjectEntry whole = FieldObject();
  FieldBlockOf(&whole)->ownList = ListOf(2, 4, "Yes\0No\0\0");
  std::vector<std::pair<WORD, std::vector<BYTE>>> forms = {{kCurrentRevision, Written(whole)}};
  Free(whole);
  for (const OldCase& c : OldCases()) forms.emplace_back(c.revision, Stored(c.block, c.revision));
  for (const auto& [revision, bytes] : forms) {
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      SCOPED_TRACE(testing::Message() << "revision " << revision << ", " << cut << " bytes");
      const std::vector<BYTE> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
      ViewObjectEntry o = Empty();
      EXPECT_NE(Read(o, part, revision), 0);
      EXPECT_EQ(o.data, nullptr);
    }
  }
}

TEST(FieldObjectStored, LengthsThatDoNotFitWhatHoldsThemFailTheRead) {
  std::vector<BYTE> noEnd = CurrentBlock("Name:");
  noEnd[noEnd.size() - 2] = 'x';
  noEnd[noEnd.size() - 1] = 'y';
  std::vector<BYTE> shortBlock = CurrentBlock("");
  shortBlock.pop_back();
  const std::vector<BYTE> common(56, 0);
  // Three entries of four bytes claimed, eight bytes given.
  const std::vector<BYTE> badList = Record{}
                                        .W(static_cast<WORD>(CurrentBlock("A").size()))
                                        .Bytes(CurrentBlock("A"))
                                        .Bytes(common)
                                        .L(12)
                                        .W(3)
                                        .W(4)
                                        .L(0)
                                        .L(0)
                                        .bytes;
  const struct Case {
    const char* name;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"a label without its NUL inside the block", Stored(noEnd)},
      {"a block under 69 bytes", Stored(shortBlock)},
      {"a value list whose entries pass its size", badList},
      {"a block longer than any label", Record{}.W(0xFFFF).Bytes(std::vector<BYTE>(0xFFFF, 1)).bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewObjectEntry o = Empty();
    EXPECT_EQ(Read(o, c.bytes, kCurrentRevision), kStreamDamaged);
    EXPECT_EQ(o.data, nullptr);
  }
}

}  // namespace
