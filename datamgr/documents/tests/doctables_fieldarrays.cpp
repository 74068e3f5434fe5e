// A table block's field array is taken without a zero fill and each entry cleared as it is read:
// every byte of every descriptor must come out as a zero-filled array would give it, whatever the
// memory held before, in every version's entry layout, on both of the reader's paths (entries taken
// in place and entries read value by value near the block's end) and past an entry that failed.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "datamgr/documents/fieldoptions.h"
#include "datamgr/documents/tests/docblocks_testing.h"
#include "expr/velqexpr.h"
#include "kernel/file.h"

using namespace blocktest;

namespace {

struct Entry {
  WORD number;
  WORD type;
  WORD length;
  WORD decimals;  // stored for numbers only
  WORD valueSize;
  WORD marks;
  WORD options;
  WORD options2;
  std::string name;
  WORD links[2];  // stored when options2 has bit 15
};

constexpr WORD kFormulaMark = 0x0002;
constexpr BYTE kDirt = 0xA5;
constexpr WORD kCurrent = 69;
static_assert(DocumentVersion(kCurrent) == kCurrentDocumentVersion);

std::string FormulaRecord() {
  const std::vector<BYTE> code = NumberCode(1);
  return Le16(static_cast<WORD>(code.size())) + Le16(0) + Le16(0) + std::string(code.begin(), code.end());
}

std::string EntryBytes(const Entry& e, bool hasOptions) {
  std::string out = Le16(e.number) + Le16(e.type) + Le16(e.length);
  if (e.type == 0) out += Le16(e.decimals);
  out += Le16(e.valueSize) + Le16(e.marks);
  if (hasOptions) out += Le16(e.options) + Le16(e.options2);
  out += Counted(e.name);
  if (e.marks & kFormulaMark) out += FormulaRecord();
  if (hasOptions && (e.options2 & 0x8000)) out += Le16(e.links[0]) + Le16(e.links[1]);
  return out;
}

// The table's head as the version stores it, before its entries.
std::string TableHeadOf(WORD version, WORD count) {
  if (version <= 10) {
    std::string record(327, '\0');
    record.replace(0, 5, "P.DBF");
    record.replace(144, 2, Le16(1));
    record.replace(304, 1, "P");
    record.replace(325, 2, Le16(count));
    return record;
  }
  std::string head = Counted("P.DBF") + Le32(1) + Le16(0) + Counted("P") + Le16(count);
  if (version >= 22) head += Le16(0);
  if (version >= 51) {
    head += Le32(0) + Le32(0);
  } else if (version >= 37) {
    head += Le16(0) + Le16(0);
  }
  return head;
}

std::string TableBlock(WORD version, WORD count, const std::vector<Entry>& entries) {
  std::string payload = TableHeadOf(version, count);
  for (const Entry& e : entries) payload += EntryBytes(e, version >= 27);
  if (version >= 51) payload += Le32(0);
  return Block(kBlockTable, payload);
}

// The descriptor a zero-filled array read from the entry holds.
FieldDescriptor Expected(const Entry& e, bool hasOptions, WORD tableId, WORD index,
                         const FieldDescriptor& got) {
  FieldDescriptor want;
  std::memset(&want, 0, sizeof want);
  want.driverFieldNumber = e.number;
  want.type = e.type;
  want.length = e.length;
  if (e.type == 0) want.decimals = e.decimals;
  want.valueSize = e.valueSize;
  want.marks = e.marks;
  if (hasOptions) {
    want.options = e.options;
    want.options2 = e.options2;
    if (e.options2 & 0x8000) {
      want.linkWords[0] = e.links[0];
      want.linkWords[1] = e.links[1];
    }
  }
  std::memcpy(want.name, e.name.data(), std::min<size_t>(e.name.size(), kFieldNameRoom - 1));
  want.fieldId = want.linkedField = MakeFieldId(tableId, static_cast<WORD>(index + 1));
  // The formula is the pool's copy; only whether there is one is the entry's.
  if (e.marks & kFormulaMark) want.formula = got.formula;
  return want;
}

// The first byte at which the two descriptors differ, or -1.
int FirstDifference(const FieldDescriptor& a, const FieldDescriptor& b) {
  const auto* x = reinterpret_cast<const BYTE*>(&a);
  const auto* y = reinterpret_cast<const BYTE*>(&b);
  for (size_t i = 0; i < sizeof a; ++i)
    if (x[i] != y[i]) return static_cast<int>(i);
  return -1;
}

bool AllZero(const FieldDescriptor& f) {
  FieldDescriptor zero;
  std::memset(&zero, 0, sizeof zero);
  return FirstDifference(f, zero) < 0;
}

class DoctablesFieldArrays : public BlockTest {
 protected:
  // Blocks of the array's size filled with dirt and given back, so that the read's array is likely
  // memory that held something.
  static void Dirty(WORD count) {
    const DWORD bytes = DWORD{count} * sizeof(FieldDescriptor);
    std::vector<void*> blocks;
    for (int i = 0; i < 8; ++i) {
      void* b = AllocUnfilledGlobalBlock(bytes);
      ASSERT_NE(b, nullptr);
      std::memset(b, kDirt, bytes);
      blocks.push_back(b);
    }
    for (void* b : blocks) FreeGlobalBlock(b);
  }
  // The block read from memory (entries taken in place) or from a file (value by value).
  int Read(const std::string& block, WORD count, bool fromFile = false) {
    SetTables(Other(), 2);
    Dirty(count ? count : 1);
    auto read = [&](WORD) { return ReadTableDescriptor(Other(), &Other()->tables[0]); };
    if (!fromFile) return ReadFirstBlock(block, read);
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("doctables_fieldarrays_" + std::to_string(getpid()) + ".bin");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << block;
    const HFILE handle = _lopen(file.c_str(), OF_READ);
    EXPECT_NE(handle, HFILE_ERROR);
    SetDocumentInputFile(handle);
    const int status = ReadInputFirstBlock(read);
    _lclose(handle);
    std::filesystem::remove(file);
    return status;
  }
  void ExpectFields(const std::vector<Entry>& entries, bool hasOptions) {
    const TableDescriptor& t = Other()->tables[0];
    ASSERT_EQ(t.fieldCount, entries.size());
    for (WORD i = 0; i < t.fieldCount; ++i) {
      SCOPED_TRACE(entries[i].name);
      const FieldDescriptor& got = t.fields[i];
      EXPECT_EQ(got.formula != nullptr, (entries[i].marks & kFormulaMark) != 0);
      EXPECT_EQ(FirstDifference(Expected(entries[i], hasOptions, t.tableId, i, got), got), -1);
    }
  }
  // Three entries whose last two names share 40 bytes, the first of them n long: as n grows a byte
  // at a time, each of the two in turn ends at every distance from the block's end, across where a
  // whole name's room still lies after its head. Each table's block, with after following it in the
  // input, read by read and its entries checked.
  void ReadEntriesEndingNearTheEnd(const std::string& after,
                                   const std::function<int(const std::string&, WORD count)>& read) {
    for (WORD version : {kCurrent, WORD{26}}) {
      SCOPED_TRACE(version);
      SetStreamVersion(DocumentVersion(version));
      for (size_t n = 0; n <= 40; ++n) {
        SCOPED_TRACE(n);
        const std::vector<Entry> entries = {
            {1, 0, 12, 2, 8, 0x0010, 0x0001, 0, "FIRST", {0, 0}},
            {2, 0, 9, 3, 8, 0, 0x0002, 0, std::string(n, 'A'), {0, 0}},
            {3, 1, 20, 0, 21, 0, 0, 0, std::string(40 - n, 'B'), {0, 0}},
        };
        ASSERT_EQ(read(TableBlock(version, 3, entries) + after, 3), 0);
        ExpectFields(entries, version >= 27);
      }
    }
  }
};

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      {1, 0, 12, 2, 8, 0x0010, 0x0001, 0, std::string(40, 'N'), {0, 0}},  // a name longer than its room
      {2, 1, 30, 0, 31, 0, 0, 0x8000, "WITH LINKS", {7, 9}},
      {3, 2, 8, 0, 4, kFormulaMark, 0, 0, "FORMULA", {0, 0}},
      {4, 5, 1, 0, 2, 0, 0x0004, 0, "B", {0, 0}},
      {5, 4, 10, 0, 4, 0, 0, 0, "", {0, 0}},
      {6, 1, 3, 0, 4, 0, 0, 0, "T", {0, 0}},
      // Names of the room's whole length and either side of it, each followed by more bytes.
      {7, 1, 31, 0, 32, 0, 0x0002, 0x0001, std::string(31, 'R'), {0, 0}},
      {8, 0, 9, 3, 8, 0x0040, 0, 0, std::string(32, 'S'), {0, 0}},
      {9, 1, 33, 0, 34, 0, 0, 0, std::string(33, 'U'), {0, 0}},
      {10, 3, 4, 0, 4, 0, 0, 0, "LAST", {0, 0}},
  };
  return entries;
}

TEST_F(DoctablesFieldArrays, EveryByteOfEveryEntryIsAsAZeroFilledArrayGivesIt) {
  // Versions of every head and entry layout: per-field longs, word file values, table flags, no
  // options words (entries short enough to be read value by value), the oldest fixed record.
  for (WORD version : {kCurrent, WORD{51}, WORD{40}, WORD{30}, WORD{26}, WORD{12}, WORD{4}}) {
    SCOPED_TRACE(version);
    SetStreamVersion(DocumentVersion(version));
    const bool hasOptions = version >= 27;
    std::vector<Entry> entries = Entries();
    if (!hasOptions) {
      for (Entry& e : entries) e.marks &= static_cast<WORD>(~kFormulaMark);
    }
    for (bool fromFile : {false, true}) {
      SCOPED_TRACE(fromFile);
      ASSERT_EQ(Read(TableBlock(version, static_cast<WORD>(entries.size()), entries),
                     static_cast<WORD>(entries.size()), fromFile),
                0);
      ExpectFields(entries, hasOptions);
    }
  }
}

TEST_F(DoctablesFieldArrays, EntriesEndingAtEveryDistanceFromTheBlocksEndAreAsAZeroFilledArrayGivesThem) {
  for (bool fromFile : {false, true}) {
    SCOPED_TRACE(fromFile);
    ReadEntriesEndingNearTheEnd(
        "", [&](const std::string& block, WORD count) { return Read(block, count, fromFile); });
  }
}

TEST_F(DoctablesFieldArrays, NamesNearTheBlocksEndKeepNothingOfTheBytesAfterIt) {
  // The memory input runs on past the table's block with dirt, which the copy of a name near the
  // block's end may look at but must not keep (the oldest entries end the block with their last
  // name).
  ReadEntriesEndingNearTheEnd(std::string(64, static_cast<char>(kDirt)),
                              [&](const std::string& block, WORD count) { return Read(block, count); });
}

TEST_F(DoctablesFieldArrays, ATableOfNoFieldsHasOneClearedEntry) {
  ASSERT_EQ(Read(TableBlock(kCurrent, 0, {}), 1), 0);
  const TableDescriptor& t = Other()->tables[0];
  EXPECT_EQ(t.fieldCount, 0);
  ASSERT_NE(t.fields, nullptr);
  EXPECT_TRUE(AllZero(t.fields[0]));
}

TEST_F(DoctablesFieldArrays, EntriesAfterOneCutShortAreCleared) {
  // Six entries announced, the block ends inside the third: the first two as read, the rest
  // cleared, and freeing the table frees nothing it does not own.
  const std::string whole =
      TableHeadOf(kCurrent, 6) + EntryBytes(Entries()[0], true) + EntryBytes(Entries()[1], true);
  const std::string payload = whole + EntryBytes(Entries()[2], true).substr(0, 12) + std::string(60, 'x');
  EXPECT_NE(Read(Block(kBlockTable, payload), 6), 0);
  const TableDescriptor& t = Other()->tables[0];
  ASSERT_EQ(t.fieldCount, 6);
  for (WORD i = 3; i < 6; ++i) EXPECT_TRUE(AllZero(t.fields[i])) << i;
  const std::vector<Entry> firstTwo(Entries().begin(), Entries().begin() + 2);
  for (WORD i = 0; i < 2; ++i)
    EXPECT_EQ(FirstDifference(Expected(firstTwo[i], true, t.tableId, i, t.fields[i]), t.fields[i]), -1) << i;
}

TEST_F(DoctablesFieldArrays, AnEntryCutShortByTheBlocksEndFailsAlikeFromMemoryAndFromAFile) {
  // The block ends at every byte of its last entry, and the bytes after it (the next block's) hold
  // the rest of that entry and more: the entries taken whole from memory must stop at the block's
  // end as the file's reads do, with the same failure, messages and descriptors.
  const std::vector<Entry> entries = {Entries()[3], Entries()[5], Entries()[6], Entries()[7], Entries()[9]};
  const auto count = static_cast<WORD>(entries.size());
  std::string whole = TableHeadOf(kCurrent, count);
  for (size_t i = 0; i + 2 < entries.size(); ++i) whole += EntryBytes(entries[i], true);
  const std::string cutEntry = EntryBytes(entries[3], true);
  const std::string after =
      EntryBytes(entries[4], true) + Le32(0) + std::string(64, static_cast<char>(kDirt));
  for (size_t cut = 0; cut < cutEntry.size(); ++cut) {
    SCOPED_TRACE(cut);
    std::string bytes = Block(kBlockTable, whole + cutEntry.substr(0, cut));
    bytes += cutEntry.substr(cut);
    bytes += after;
    int statuses[2] = {};
    int messages[2] = {};
    std::vector<FieldDescriptor> fields[2];
    for (bool fromFile : {false, true}) {
      ResetShownMessages();
      statuses[fromFile] = Read(bytes, count, fromFile);
      messages[fromFile] = GetShownMessageCount();
      const TableDescriptor& t = Other()->tables[0];
      ASSERT_EQ(t.fieldCount, count);
      fields[fromFile].assign(t.fields, t.fields + count);
    }
    EXPECT_NE(statuses[0], 0);
    EXPECT_EQ(statuses[0], statuses[1]);
    EXPECT_EQ(messages[0], messages[1]);
    for (WORD i = 0; i < count; ++i) EXPECT_EQ(FirstDifference(fields[0][i], fields[1][i]), -1) << i;
    for (WORD i = 0; i < 3; ++i)
      EXPECT_EQ(FirstDifference(Expected(entries[i], true, 1, i, fields[0][i]), fields[0][i]), -1) << i;
  }
}

TEST_F(DoctablesFieldArrays, EntriesOfNoTableHaveNoFieldIds) {
  // Table id 0: no entry begun gets ids, whether taken whole or near the block's end, and the
  // descriptors after those read keep what they held.
  const std::vector<Entry> entries(Entries().begin() + 3, Entries().begin() + 8);
  std::string payload;
  for (const Entry& e : entries) payload += EntryBytes(e, true);
  const auto count = static_cast<WORD>(entries.size());
  FieldDescriptor fields[6];
  std::memset(fields, kDirt, sizeof fields);
  WORD read = 0;
  ASSERT_EQ(ReadFirstBlock(Block(kBlockTable, payload),
                           [&](WORD) { return ReadFieldEntries(Other(), fields, count, 0, &read); }),
            0);
  ASSERT_EQ(read, count);
  for (WORD i = 0; i < count; ++i) {
    FieldDescriptor want = Expected(entries[i], true, 0, i, fields[i]);
    want.fieldId = want.linkedField = 0;
    EXPECT_EQ(FirstDifference(want, fields[i]), -1) << i;
  }
  FieldDescriptor dirt;
  std::memset(&dirt, kDirt, sizeof dirt);
  EXPECT_EQ(FirstDifference(fields[count], dirt), -1);
}

// A table's head with a value of its own in every member the version stores.
struct Head {
  std::string path;
  DWORD typeId;
  WORD connection;
  std::string name;
  WORD flags;
  DWORD values[2];
};

std::string HeadBytes(const Head& h, WORD version, WORD count) {
  std::string head = Counted(h.path) + Le32(h.typeId) + Le16(h.connection) + Counted(h.name) + Le16(count);
  if (version >= 22) head += Le16(h.flags);
  if (version >= 51) {
    head += Le32(h.values[0]) + Le32(h.values[1]);
  } else if (version >= 37) {
    head += Le16(static_cast<WORD>(h.values[0])) + Le16(static_cast<WORD>(h.values[1]));
  }
  return head;
}

TEST_F(DoctablesFieldArrays, EveryHeadValueIsReadAlikeFromMemoryAndFromAFile) {
  const Head h{"TABLES/PARTS.DBF", 1, 0x2345, std::string(150, 'Q'), 0x0301, {0x11112222, 0x33334444}};
  for (WORD version : {kCurrent, WORD{51}, WORD{50}, WORD{37}, WORD{36}, WORD{22}, WORD{21}, WORD{12}}) {
    SCOPED_TRACE(version);
    SetStreamVersion(DocumentVersion(version));
    const std::vector<Entry> entries(Entries().begin() + 3, Entries().begin() + 5);
    std::string payload = HeadBytes(h, version, static_cast<WORD>(entries.size()));
    for (const Entry& e : entries) payload += EntryBytes(e, version >= 27);
    if (version >= 51) payload += Le32(0);
    for (bool fromFile : {false, true}) {
      SCOPED_TRACE(fromFile);
      ASSERT_EQ(Read(Block(kBlockTable, payload), 2, fromFile), 0);
      const TableDescriptor& t = Other()->tables[0];
      ASSERT_NE(t.fileName, nullptr);
      EXPECT_STREQ(t.fileName, h.path.c_str());
      EXPECT_EQ(t.typeId, h.typeId);
      EXPECT_EQ(t.connectionNumber, h.connection);
      EXPECT_EQ(std::string(t.name), h.name.substr(0, kTableNameSize - 1));
      EXPECT_EQ(t.tableFlags, version >= 22 ? h.flags : 0);
      const DWORD wide = version >= 51 ? 0xFFFFFFFFu : version >= 37 ? 0xFFFFu : 0;
      EXPECT_EQ(t.fileValues[0], h.values[0] & wide);
      EXPECT_EQ(t.fileValues[1], h.values[1] & wide);
      ExpectFields(entries, version >= 27);
    }
  }
}

TEST_F(DoctablesFieldArrays, AHeadCutShortFailsAlikeFromMemoryAndFromAFile) {
  // The block ends at every byte of the head after the path: the same failure and message count
  // either way, however much of the head the memory holds past the block.
  const Head h{"P.DBF", 1, 7, "NAME", 0x0001, {5, 6}};
  const std::string head = HeadBytes(h, kCurrent, 1);
  const std::string after = EntryBytes(Entries()[3], true) + Le32(0);
  for (size_t cut = Counted(h.path).size(); cut < head.size(); ++cut) {
    SCOPED_TRACE(cut);
    // The block's own length says where it ends; the bytes after it are the next block's.
    const std::string bytes = Block(kBlockTable, head.substr(0, cut)) + head.substr(cut) + after;
    int statuses[2] = {};
    int messages[2] = {};
    for (bool fromFile : {false, true}) {
      ResetShownMessages();
      statuses[fromFile] = Read(bytes, 1, fromFile);
      messages[fromFile] = GetShownMessageCount();
    }
    EXPECT_NE(statuses[0], 0);
    EXPECT_EQ(statuses[0], statuses[1]);
    EXPECT_EQ(messages[0], messages[1]);
  }
}

TEST_F(DoctablesFieldArrays, APathOfTheLengthThatMarksDamageIsDamageWhereverItsBytesLie) {
  // The block holds as many bytes as the length says and more, so that a reader taking the path
  // from memory would find them all there.
  const std::string payload = Le16(0xFFFF) + std::string(0xFFFF, 'P') + TableHeadOf(kCurrent, 0).substr(7);
  for (bool fromFile : {false, true}) {
    SCOPED_TRACE(fromFile);
    EXPECT_EQ(Read(Block(kBlockTable, payload), 1, fromFile), kStreamDamaged);
    EXPECT_EQ(Other()->tables[0].fieldCount, 0);
  }
}

}  // namespace
