// The object stream as bytes: read back by Python's struct as the clipboard's other readers would,
// and every damaged form of it refused before anything is pasted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "utils/message.h"
#include "winmgr/views/objectclipboard_ids.h"
#include "winmgr/views/objectpaste.h"
#include "winmgr/views/objectstream.h"
#include "winmgr/views/tests/objectclipboard_testing.h"

namespace {

namespace fs = std::filesystem;
using cliptest::DesignClipboard;
using cliptest::kInch;
using cliptest::kTestObjectKind;

constexpr WORD kIndexLimit = kObjectIndexLimit - 1;

// Three objects writing 4, 0 and 10 bytes of their own, the first and last in the tab order; all
// selected.
class ObjectStreamBytes : public DesignClipboard {
 protected:
  void SetUp() override {
    DesignClipboard::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    a_ = Add({1, 2, 3, 4}, LongRect{0, 0, kInch, kInch / 2}, true);
    b_ = Add({}, LongRect{kInch, 0, 2 * kInch, kInch / 2});
    c_ = Add({9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, LongRect{2 * kInch, 0, 3 * kInch, kInch / 2}, true);
    for (WORD i : {a_, b_, c_}) Page()->entries[i - 1].selected = 1;
  }

  std::vector<BYTE> Stream() { return BytesOf(WriteObjectStream(kStreamSelectedObjects, kNoColumnSpan)); }

  // Pastes the bytes as new objects: whether it was accepted, with the objects and messages it left.
  bool Pasted(const std::vector<BYTE>& bytes) {
    HGLOBAL block = BlockOf(bytes);
    ResetShownMessages();
    const int pasted = PasteViewObjects(block, 0, kPasteAsNew);
    GlobalFree(block);
    return pasted == 1;
  }

  WORD a_ = 0, b_ = 0, c_ = 0;
};

TEST_F(ObjectStreamBytes, PythonsStructReadsTheHeaderAndTheRecordsBackToFront) {
  const std::vector<BYTE> bytes = Stream();
  ASSERT_FALSE(bytes.empty());
  const fs::path file = folder_ / "stream.bin";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const std::string script =
      "/usr/bin/python3 -c \"import struct,sys\n"
      "b=open(sys.argv[1],'rb').read()\n"
      "(n,)=struct.unpack_from('<H',b,0); at=2+n\n"
      "total,count,doc,span=struct.unpack_from('<IHII',b,at); at+=14\n"
      "print(total,count,doc,span)\n"
      "for i in range(count):\n"
      "  kind,index,prev,nxt,tnext,tprev=struct.unpack_from('<HHHHHh',b,at); at+=12\n"
      "  (size,)=struct.unpack_from('<I',b,at); at+=4\n"
      "  own=b[at:at+size]; at+=size\n"
      "  print(kind,index,prev,nxt,tnext,tprev,own.hex() or '-')\n"
      "print('end',at,len(b))\" " +
      file.string();
  const std::string out = velqtest::ShellOutput(script);
  const ViewObjectTable* page = Page();
  const auto& e = [&](WORD i) -> const ViewObjectEntry& { return page->entries[i - 1]; };
  std::ostringstream want;
  // Stored sizes 4, 0 and 10, each with 2 more.
  want << 20 << " " << 3 << " " << DocumentStreamId(Document()) << " " << kNoColumnSpan << "\n";
  // From the tail: a (added first), b, c.
  const std::pair<WORD, const char*> records[] = {{a_, "01020304"}, {b_, "-"}, {c_, "09080706050403020100"}};
  for (const auto& [i, own] : records)
    want << kTestObjectKind << " " << i << " " << e(i).previous << " " << e(i).next << " " << e(i).nextTab
         << " " << e(i).previousTab << " " << own << "\n";
  want << "end " << bytes.size() << " " << bytes.size() << "\n";
  EXPECT_EQ(out, want.str());
  // The tab links were written as the page has them: a then c, b outside.
  EXPECT_EQ(e(a_).nextTab, c_);
  EXPECT_EQ(e(b_).previousTab, kOutsideTabOrder);
}

TEST_F(ObjectStreamBytes, NothingSelectedGivesNoStream) {
  for (WORD i : {a_, b_, c_}) Page()->entries[i - 1].selected = 0;
  EXPECT_EQ(WriteObjectStream(kStreamSelectedObjects, kNoColumnSpan), nullptr);
}

TEST_F(ObjectStreamBytes, TheSoundStreamPastesItsThreeObjectsAtTheFront) {
  const std::vector<BYTE> bytes = Stream();
  const WORD before = static_cast<WORD>(Drawn().size());
  ASSERT_TRUE(Pasted(bytes));
  const std::vector<WORD> drawn = Drawn();
  ASSERT_EQ(drawn.size(), before + 3U);
  // Pasted back to front, so the last pasted (c's copy) is in front.
  EXPECT_EQ(cliptest::Own(&Page()->entries[drawn[0] - 1])->own,
            (std::vector<BYTE>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(cliptest::Own(&Page()->entries[drawn[2] - 1])->own, (std::vector<BYTE>{1, 2, 3, 4}));
  EXPECT_EQ(GetShownMessageCount(), 0);
}

// A stream cut anywhere fails the whole check (which undo asks for); pasted, it gives the objects
// whose records lie whole before the cut and one message, and a cut inside the head gives none.
TEST_F(ObjectStreamBytes, ATruncatedStreamPastesTheRecordsBeforeTheCutWithOneMessage) {
  const std::vector<BYTE> bytes = Stream();
  std::vector<ObjectStreamRecord> records;
  ASSERT_EQ(
      ValidateObjectStream(bytes.data(), static_cast<DWORD>(bytes.size()), kIndexLimit, nullptr, &records),
      1);
  ASSERT_EQ(records.size(), 3u);
  for (size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    const std::vector<WORD> drawn = Drawn();
    const std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(ValidateObjectStream(cut.data(), static_cast<DWORD>(n), kIndexLimit, nullptr, nullptr), 0);
    size_t before = 0;
    for (const ObjectStreamRecord& r : records)
      if (r.dataOffset + r.dataSize <= n) ++before;
    EXPECT_EQ(Pasted(cut), before > 0);
    EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_PASTE_OBJECT_FAILED});
    ASSERT_EQ(Drawn().size(), drawn.size() + before);
    // The records before the cut, oldest first, so the last whole one is in front.
    if (before > 0) {
      const std::vector<WORD> now = Drawn();
      static const std::vector<BYTE> owns[] = {{1, 2, 3, 4}, {}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}};
      EXPECT_EQ(cliptest::Own(&Page()->entries[now[0] - 1])->own, owns[before - 1]);
    }
  }
}

// Where the fields of the first record (a, the tail) and the second (b) lie.
constexpr size_t kHead = 16;
constexpr size_t kFirst = kHead;
constexpr size_t kSecond = kHead + 12 + 4 + 4;
constexpr size_t kThird = kSecond + 12 + 4;

void Put16(std::vector<BYTE>& b, size_t at, WORD v) {
  WriteLE16(&b[at], v);
}
void Put32(std::vector<BYTE>& b, size_t at, DWORD v) {
  WriteLE32(&b[at], v);
}

// A damage and how many records lie sound before it: a paste keeps those (with the message), a
// damage of the head or of the links among the records read refuses the whole stream.
struct Damage {
  const char* what;
  std::function<void(std::vector<BYTE>&, WORD a, WORD b)> apply;
  size_t soundBefore;
};

TEST_F(ObjectStreamBytes, DamagedStreamsPasteOnlyWhatLiesSoundBeforeTheDamageWithTheMessage) {
  const std::vector<BYTE> sound = Stream();
  ASSERT_EQ(
      ValidateObjectStream(sound.data(), static_cast<DWORD>(sound.size()), kIndexLimit, nullptr, nullptr), 1);
  const Damage cases[] = {
      {"an extension area past the block", [](auto& b, WORD, WORD) { Put16(b, 0, 0xFFFF); }, 0},
      {"a count past the block", [](auto& b, WORD, WORD) { Put16(b, 6, 500); }, 3},
      {"one record more than the block holds", [](auto& b, WORD, WORD) { Put16(b, 6, 4); }, 3},
      {"a count of none", [](auto& b, WORD, WORD) { Put16(b, 6, 0); }, 0},
      {"a total past the block", [](auto& b, WORD, WORD) { Put32(b, 2, static_cast<DWORD>(b.size() + 1)); },
       0},
      {"an index past the table's capacity",
       [](auto& b, WORD, WORD) { Put16(b, kFirst + 2, kObjectIndexLimit); }, 0},
      {"an index of none", [](auto& b, WORD, WORD) { Put16(b, kSecond + 2, 0); }, 1},
      {"two records of one entry", [](auto& b, WORD a, WORD) { Put16(b, kSecond + 2, a); }, 1},
      {"a drawing link past the table", [](auto& b, WORD, WORD) { Put16(b, kFirst + 6, kObjectIndexLimit); },
       0},
      {"a tab link past the table", [](auto& b, WORD, WORD) { Put16(b, kThird + 8, 0xFFFF); }, 2},
      {"a tab link below -1", [](auto& b, WORD, WORD) { Put16(b, kThird + 10, 0xFFFE); }, 2},
      {"a next tab link outside the tab order", [](auto& b, WORD, WORD) { Put16(b, kSecond + 8, 1); }, 1},
      {"a cycle of drawing links", [](auto& b, WORD, WORD bIndex) { Put16(b, kFirst + 6, bIndex); }, 0},
      {"a record linked to itself", [](auto& b, WORD, WORD bIndex) { Put16(b, kSecond + 4, bIndex); }, 0},
      {"a cycle of tab links",
       [](auto& b, WORD a, WORD) {
         // c's next tab link back to a, whose previous... a's next is c already.
         Put16(b, kThird + 8, a);
       },
       0},
      {"a kind nobody knows", [](auto& b, WORD, WORD) { Put16(b, kSecond, 999); }, 1},
      {"own data counted past the block", [](auto& b, WORD, WORD) { Put32(b, kThird + 12, 0x7FFFFFFF); }, 2},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    const std::vector<WORD> drawn = Drawn();
    std::vector<BYTE> bytes = sound;
    d.apply(bytes, a_, b_);
    EXPECT_EQ(
        ValidateObjectStream(bytes.data(), static_cast<DWORD>(bytes.size()), kIndexLimit, nullptr, nullptr),
        0);
    EXPECT_EQ(Pasted(bytes), d.soundBefore > 0);
    EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_PASTE_OBJECT_FAILED});
    EXPECT_EQ(Drawn().size(), drawn.size() + d.soundBefore);
  }
}

// Inputs the fuzzer of the validator (winmgr/views/fuzz) kept for the paths they reach, with the
// tests' kind registered as the target registers its own: the validator answers each as it did
// there, and reads nothing past the bytes (the sanitizers watch). A stream it accepts has its
// records within the bytes.
TEST(ObjectStreamFindings, FuzzerFindingsAreAnsweredAsBefore) {
  const ObjectHandler previous = RegisterObjectKind(kTestObjectKind, &cliptest::ClipObjectHandler);
  const std::vector<std::pair<std::vector<BYTE>, int>> findings = {
      {{}, 0},
      {{0x00}, 0},
      {{0x00, 0x00}, 0},
      {{0x00, 0x00, 0xFB, 0x10, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0xFF, 0xFF}, 0},
      {{0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x00, 0x01, 0xF1, 0x00, 0xDF, 0xFF, 0x02}, 0},
      {{0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
        0xF1, 0x00, 0x00, 0x01, 0x03, 0x00, 0x10, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x04, 0x00, 0x00, 0x00,
        0x01, 0x02, 0x03, 0x04, 0xF1, 0x00, 0x02, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02},
       0},
      {{0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xF1,
        0x00, 0x00, 0x01, 0x03, 0x00, 0x10, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x04, 0x00, 0x00, 0x00, 0x01, 0x02,
        0x03, 0x04, 0xF1, 0x00, 0x02, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x05, 0x00, 0x00},
       0},
      {{0x00, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x04, 0x00, 0x00, 0xF7, 0xFF, 0xFF, 0xFF,
        0xF1, 0x00, 0x00, 0x01, 0x03, 0x00, 0x10, 0x00, 0x02, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x00,
        0x01, 0x02, 0x03, 0x04, 0xF1, 0x00, 0x02, 0x00, 0x01, 0x00, 0x41, 0x00, 0x01, 0x00, 0x01, 0x00,
        0x00, 0x00, 0x00, 0x00, 0xF1, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00,
        0x0B, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x01, 0x0C, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xF1,
        0x00, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01,
        0x02, 0x03, 0x04, 0xF1, 0x00, 0x22, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x41, 0x01, 0x00,
        0x00, 0x00, 0x00, 0xF1, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x03,
        0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x49, 0xFF, 0xF1, 0x00, 0x01, 0x00},
       0},
      {{0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xF1,
        0x00, 0x00, 0x01, 0x03, 0x00, 0x10, 0x00, 0x02, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x02,
        0x03, 0x04, 0xF1, 0x00, 0x02, 0x00, 0x01, 0x00, 0x41, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
        0x00, 0xF1, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x00,
        0x03, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x43, 0xF9, 0x00, 0x00, 0xFF, 0xFC, 0x00, 0x10, 0x00, 0x02, 0x00,
        0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0xF1, 0x00, 0x02, 0x00, 0x01, 0x00, 0x41,
        0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0xFF, 0xFF, 0xF1, 0x00, 0x01, 0xF1, 0xFF, 0x01,
        0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x02, 0x01, 0x00, 0x00, 0x00, 0xFA, 0xFF, 0x00, 0x00, 0xFF,
        0xFF, 0xFF, 0x04, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x00, 0x00, 0x00, 0x00},
       0},
  };
  for (const auto& [bytes, sound] : findings) {
    std::vector<ObjectStreamRecord> records;
    EXPECT_EQ(
        ValidateObjectStream(bytes.data(), static_cast<DWORD>(bytes.size()), kIndexLimit, nullptr, &records),
        sound);
    for (const ObjectStreamRecord& r : records) EXPECT_LE(r.dataOffset + r.dataSize, bytes.size());
  }
  RegisterObjectKind(kTestObjectKind, previous);
}

TEST(DocumentStreamIds, ADocumentAtTheAddressOfOneThatWentGetsANewId) {
  DocumentData first{};
  const DWORD id = DocumentStreamId(&first);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(DocumentStreamId(&first), id);
  // The same memory, a new document in it.
  first = DocumentData{};
  EXPECT_NE(DocumentStreamId(&first), id);
  DocumentData second{};
  EXPECT_NE(DocumentStreamId(&second), DocumentStreamId(&first));
}

}  // namespace
