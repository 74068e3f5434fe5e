// The document-level blocks of the current version: each kind written, read back into a second
// document and written again gives the same bytes, and the exact layouts of their edge cases.
#include "datamgr/documents/tests/docblocks_testing.h"

#include "datamgr/documents/fieldoptions.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/finds/tests/conditionsets_testing.h"
#include "utils/handlelist.h"

using namespace blocktest;

// Builds a document in doc_, captures what a block writer emits through Written, and hands those
// bytes to the matching reader, which fills Other(). Writing Other() again and comparing the two
// strings shows that nothing the writer uses was lost on the way. Because a reader and writer
// could share one mistake, tests also compare with bytes assembled by hand from Block, Le16, Le32
// and Counted, or look at the records in memory. References from one block to another are settled
// only by ResolveDocumentReferences, which has to run after the blocks are read.
constexpr DWORD kFoxproTypeId = 9;

namespace {

// Holds the builders shared by the tests. WriteTables and ReadTables depend on one order of
// blocks: the document's tables, then calcTable, then pseudoTable. A change to one of them has to
// be made in the other.
class DocBlockPayloads : public BlockTest {
 protected:
  // Writes the tables, the calculated fields and pseudo-table 32766 of a document, one block each.
  static std::string WriteTables(DocumentData* d) {
    // The first status other than 0 ends the loop and skips the two special tables, so Written
    // receives the status of the block that failed.
    return Written([d] {
      int status = 0;
      for (WORD i = 0; i < d->tableCount && status == 0; ++i) status = WriteTableDescriptor(d, &d->tables[i]);
      if (status == 0) status = WriteTableDescriptor(d, d->calcTable);
      if (status == 0) status = WriteTableDescriptor(d, d->pseudoTable);
      return status;
    });
  }
  static int ReadTables(const std::string& bytes, DocumentData* d, WORD tables) {
    // The table slots have to exist before the first block arrives, because the callback picks its
    // target by block index alone.
    SetTables(d, tables);
    return ReadEveryBlock(bytes, [d, tables](WORD tag, int index) {
      EXPECT_EQ(tag, kBlockTable);
      // With three tables, blocks 0 to 2 fill tables[0] to tables[2], block 3 fills calcTable and
      // block 4 fills pseudoTable.
      TableDescriptor* t = index < tables    ? &d->tables[index]
                           : index == tables ? d->calcTable
                                             : d->pseudoTable;
      return ReadTableDescriptor(d, t);
    });
  }

  // A table with a field of every type and every option a table field has.
  void EveryOption(TableDescriptor* t) {
    // Six fields, each with a different type number (1, 0, 2, 3, 6, 4), so the entries take
    // different forms in the block.
    SetFields(t, 6);
    // This validation record carries two lists, a reference to field 1 of table 2 and a formula at
    // once. The second list has slots of 8 bytes, which the caller's check of "THREE" depends on.
    Field(t, 0, 1, 20, "Name").validation =
        Validation(1, 1, TextList(1, 11, {"A", "ZZZZZZZZZZ"}), TextList(0, 8, {"ONE", "TWO", "THREE"}),
                   MakeFieldId(2, 1), Formula(NumberCode(1)));
    FieldDescriptor& serial = Field(t, 1, 0, 10, "Number");
    // The data is a 4-byte number followed by a name with its ending zero. The explicit length 4
    // keeps that zero, which a std::string made from the literal alone would lose.
    serial.defaultValue = Default(kDefaultSerialNumber, Le32(41) + std::string("SEQ\0", 4));
    serial.validation = Validation(0, 1, "", "", 0, nullptr);
    Field(t, 2, 2, 8, "Born").defaultValue = Default(5, std::string("1/1/90\0", 7));
    // Here the default's data is a whole formula record, copied as raw bytes: the head and the 10
    // bytes of code that NumberCode returns.
    Field(t, 3, 3, 4, "At").defaultValue =
        Default(kDefaultCreationFormula,
                std::string(reinterpret_cast<const char*>(Formula(NumberCode(2))), kFormulaHeadSize + 10));
    FieldDescriptor& photo = Field(t, 4, 6, 10, "Photo");
    photo.pictureOptions = Text("Paintbrush Picture");
    photo.options = 0x0010;
    // The link words below are expected to read back, so this option word has to be set along with
    // them. 0xFFFF in the second word shows that a full 16-bit value survives.
    photo.options2 = 0x8000;
    photo.linkWords[0] = 7;
    photo.linkWords[1] = 0xFFFF;
    // A default with a kind but no data: the record must still be written, with length 0.
    Field(t, 5, 4, 10, "Notes").defaultValue = Default(1, "");
  }
  // Fills the two special tables. The formulas differ in their chained flag and summary size, and
  // the summaries in their numbers, so a reader that mixed up neighbouring fields would show.
  void CalculatedFields(DocumentData* d) {
    TableDescriptor* c = d->calcTable;
    SetFields(c, 3);
    FieldDescriptor& total = Field(c, 0, 0, 12, "Total");
    total.formula = Formula(NumberCode(3), kFormulaChained, 24);
    // The first argument is a view number and the last an object id; the id uses both halves of
    // its long, so a reader that kept 16 bits would be noticed.
    total.blockChain = Summary(2, 0, 0x00010005);
    FieldDescriptor& joined = Field(c, 1, 0, 12, "Joined");
    joined.formula = Formula(NumberCode(4));
    joined.blockChain = Summary(0, 3, 0);
    Field(c, 2, 1, 30, "Label").initialValue = Initial("Hello");
    TableDescriptor* p = d->pseudoTable;
    SetFields(p, 2);
    // An empty initial value is still a record, unlike a null pointer, and has to survive as one.
    Field(p, 0, 0, 10, "Rate").initialValue = Initial("");
    FieldDescriptor& title = Field(p, 1, 1, 10, "Title");
    title.pictureOptions = Text("Kept in memory only");
    // 0x0400 tells the writer to leave the picture options out of the block, although the pointer
    // above is set. The reading side must therefore end up with a null pointer.
    title.marks = 0x0400 | 0x0001;
  }
};

struct TableCase {
  const char* name;
  WORD tables;
};

// Table 0 has every option, table 1 has no fields at all, and table 2 has a driver type, a
// connection and one field of 255 characters. With no tables the block stream consists of the two
// special tables alone.
TEST_F(DocBlockPayloads, TableDescriptorsReadBackToTheSameBytes) {
  for (const TableCase& c : {TableCase{"none", 0}, TableCase{"one", 1}, TableCase{"three", 3}}) {
    SCOPED_TRACE(c.name);
    SetTables(doc_, c.tables);
    for (WORD i = 0; i < c.tables; ++i) {
      TableDescriptor* t = &doc_->tables[i];
      SetTableFileName(
          doc_, t,
          i == 2 ? "sales\\ORDERS" : "C:\\DATA\\A_VERY_LONG_DIRECTORY_NAME_THAT_GOES_ON\\PEOPLE.DBF");
      std::snprintf(t->name, sizeof t->name, "Table%u", i + 1);
      // In 0x00030065 the high word is the subtype, 3, and the low word the type code, 0x65. That
      // makes it a driver type, whose name is stored after the fields.
      t->typeId = i == 2 ? 0x00030065 : kFoxproTypeId;
      t->connectionNumber = i == 2 ? 1 : 0;
      // Gives 0x0001, 0x0101 and 0x0201, so the flags of two tables cannot be exchanged unnoticed.
      t->tableFlags = static_cast<WORD>(0x0100 * i + 1);
      t->fileValues[0] = 0x12345678;
      t->fileValues[1] = i;
      if (i == 0) {
        EveryOption(t);
        // Room for one long per field and a zero to end the list: seven for the six fields.
        // Entries 0 and 1 are set, and entry 2 is later expected to read back as 0.
        t->lists[1] = reinterpret_cast<DWORD*>(Pool(7 * sizeof(DWORD)));
        t->lists[1][0] = 9;
        t->lists[1][1] = 0x80000001;
      } else if (i == 1) {
        SetFields(t, 0);
      } else {
        SetFields(t, 1);
        Field(t, 0, 1, 255, "Code");
      }
    }
    CalculatedFields(doc_);
    const std::string first = WriteTables(doc_);
    ASSERT_EQ(ReadTables(first, Other(), c.tables), 0);
    // Equal bytes prove that reader and writer agree with each other, but not that the values
    // landed in the right members. The checks after this one look at the members themselves.
    EXPECT_EQ(WriteTables(Other()), first);
    EXPECT_EQ(Other()->calcTable->fields[0].formula->flags, kFormulaChained);
    EXPECT_EQ(Other()->calcTable->fields[0].formula->summarySize, 24);
    EXPECT_EQ(static_cast<SummaryDefinition*>(Other()->calcTable->fields[0].blockChain)->objectId,
              0x00010005u);
    EXPECT_EQ(Other()->pseudoTable->fields[1].pictureOptions, nullptr);  // bit 10: not stored
    if (c.tables >= 1) {
      const TableDescriptor& t = Other()->tables[0];
      EXPECT_STREQ(GetTableFileName(&t), GetTableFileName(&doc_->tables[0]));
      // 0x0B0E masks the bits that say which records follow a field entry. "Name" has a validation
      // record and none of the others, hence 0x0008 alone; "Photo" has picture options, hence
      // 0x0200.
      EXPECT_EQ(t.fields[0].marks & 0x0B0E, 0x0008);
      EXPECT_EQ(t.fields[4].marks & 0x0B0E, 0x0200);
      EXPECT_EQ(t.fields[4].linkWords[1], 0xFFFF);
      EXPECT_EQ(t.lists[1][1], 0x80000001u);
      EXPECT_EQ(t.lists[1][2], 0u);
      const auto* v = static_cast<const ValidationHead*>(t.fields[0].validation);
      // The offset counts from the start of the validation record, and 0 would mean that there is
      // no list. The test stops here in that case, since the next line would read text out of the
      // head.
      ASSERT_NE(v->listOffset, 0);
      // The slots are 8 bytes wide, so the third entry starts 2 * 8 = 16 bytes after the list
      // head.
      EXPECT_STREQ(reinterpret_cast<const char*>(v) + v->listOffset + kTextListHeadSize + 16, "THREE");
      EXPECT_EQ(v->existingField, MakeFieldId(2, 1));
    }
  }
}

// Plain entries are taken from memory in runs that end at an entry with records or link words:
// runs of every length between such entries, at the start and at the end, read back whole.
TEST_F(DocBlockPayloads, DocopenPlainEntriesBetweenEntriesWithRecordsReadBack) {
  // Here p is a plain entry, r one with a default value record and l one with link words.
  // "prpplpprr", for example, has plain runs of one, two and two entries and ends with two records
  // in a row.
  const char* const patterns[] = {"pppp", "rppp", "pppr", "prpplpprr", "lrl", "ppppppppplp"};
  for (const char* pattern : patterns) {
    SCOPED_TRACE(pattern);
    SetTables(doc_, 1);
    TableDescriptor* t = &doc_->tables[0];
    SetTableFileName(doc_, t, "C:\\DATA\\MIXED.DBF");
    const auto count = static_cast<WORD>(std::strlen(pattern));
    SetFields(t, count);
    for (WORD i = 0; i < count; ++i) {
      const std::string name = "F" + std::to_string(i + 1);
      // The type cycles through 0, 1 and 2, and a number entry is one word longer in the block
      // than a text entry because of its decimals. The lengths 5, 6, 7 and so on differ, so an
      // entry read from the wrong place shows up.
      FieldDescriptor& f = Field(t, i, static_cast<WORD>(i % 3), static_cast<WORD>(5 + i), name.c_str());
      if (pattern[i] == 'r') f.defaultValue = Default(5, std::string("1/1/90\0", 7));
      if (pattern[i] == 'l') {
        // Without this option the words are not expected in the block; the checks below want 0 for
        // entries of the other kinds.
        f.options2 = kStoredLinkWords;
        f.linkWords[0] = static_cast<WORD>(i);
        f.linkWords[1] = 0xFFFF;
      }
    }
    const std::string first = Written([&] { return WriteTableDescriptor(doc_, t); });
    SetTables(Other(), 1);
    ASSERT_EQ(ReadFirstBlock(first, [&](WORD) { return ReadTableDescriptor(Other(), &Other()->tables[0]); }),
              0);
    const TableDescriptor& back = Other()->tables[0];
    ASSERT_EQ(back.fieldCount, count);
    for (WORD i = 0; i < count; ++i) {
      EXPECT_EQ(std::string(back.fields[i].name), "F" + std::to_string(i + 1));
      EXPECT_EQ(back.fields[i].length, 5 + i);
      EXPECT_EQ(back.fields[i].defaultValue != nullptr, pattern[i] == 'r') << i;
      // In "lrl" the third entry must give back 2, its own index, and the middle one 0.
      EXPECT_EQ(back.fields[i].linkWords[0], pattern[i] == 'l' ? i : 0) << i;
    }
    EXPECT_EQ(Written([&] { return WriteTableDescriptor(Other(), &Other()->tables[0]); }), first);
  }
}

TEST_F(DocBlockPayloads, TheWriterRecomputesThePresenceBits) {
  SetTables(doc_, 1);
  SetFields(&doc_->tables[0], 1);
  FieldDescriptor& f = Field(&doc_->tables[0], 0, 1, 5, "A");
  f.marks = 0x0B0E | 0x8000;  // stale bits for records it does not have
  f.initialValue = Initial("x");
  // The bytes are not looked at here. What counts is that the writer corrects the marks in the
  // source descriptor itself, not in a copy.
  Written([&] { return WriteTableDescriptor(doc_, &doc_->tables[0]); });
  // From 0x8B0E the writer drops the presence bits, leaving 0x8000, and then sets 0x0800 for the
  // one record the field has. Bits outside the mask are not its to change.
  EXPECT_EQ(f.marks, 0x8000 | 0x0800);
}

TEST_F(DocBlockPayloads, ATextFieldOfABuiltInTypeHasNoDecimalsAndNoTypeName) {
  SetTables(doc_, 1);
  TableDescriptor* t = &doc_->tables[0];
  SetTableFileName(doc_, t, "T.DBF");
  std::strcpy(t->name, "T");
  t->typeId = kFoxproTypeId;
  SetFields(t, 1);
  Field(t, 0, 1, 10, "A");
  // After the type, 1, come the length 10 and the slot size 11, which has one byte more for the
  // ending zero. The word after these holds the marks, 0 here as no record follows.
  const std::string entry = Le16(0) + Le16(1) + Le16(10) + Le16(11) + Le16(0) + Le32(0) + Counted("A");
  // Order of the head: file name, type id, connection number, table name, field count, table
  // flags, and the two file values as longs.
  const std::string head =
      Counted("T.DBF") + Le32(kFoxproTypeId) + Le16(0) + Counted("T") + Le16(1) + Le16(0) + Le32(0) + Le32(0);
  // The final long of 0 is the empty list of per-field longs. It follows the last entry directly,
  // as a built-in type stores no name in between.
  EXPECT_EQ(Written([&] { return WriteTableDescriptor(doc_, t); }),
            Block(kBlockTable, head + entry + Le32(0)));

  Field(t, 0, 0, 10, "A");  // a number: its decimals follow its length
  // The added word 2 holds the decimals. The slot size is then 8 bytes, whatever the length of the
  // number as text.
  const std::string number =
      Le16(0) + Le16(0) + Le16(10) + Le16(2) + Le16(8) + Le16(0) + Le32(0) + Counted("A");
  EXPECT_EQ(Written([&] { return WriteTableDescriptor(doc_, t); }),
            Block(kBlockTable, head + number + Le32(0)));
}

TEST_F(DocBlockPayloads, ADriverTypeWritesItsTypeNameAfterTheFields) {
  SetTables(doc_, 1);
  TableDescriptor* t = &doc_->tables[0];
  t->typeId = 0x00010064;
  SetFields(t, 0);
  // The last 6 bytes compared below are the 2-byte length of an empty type name and the 4-byte end
  // of the per-field longs.
  const std::string bytes = Written([&] { return WriteTableDescriptor(doc_, t); });
  // No type of that id in this run: an empty name, and the stored id stays when it is read.
  EXPECT_EQ(bytes.substr(bytes.size() - 6), Counted("") + Le32(0));
  SetTables(Other(), 1);
  ASSERT_EQ(ReadFirstBlock(bytes, [&](WORD) { return ReadTableDescriptor(Other(), &Other()->tables[0]); }),
            0);
  EXPECT_EQ(Other()->tables[0].typeId, 0x00010064u);
}

TEST_F(DocBlockPayloads, AHeaderWithoutPasswordEndsAfterTheFirstView) {
  StoredHeader h{};
  // The member is not const, but this is a literal: code that wrote through the pointer would have
  // undefined behaviour.
  h.fileName = const_cast<char*>("C:\\A.VLQ");
  h.tableCount = 3;
  h.joinCount = 2;
  h.viewCount = 4;
  h.codeCount = 5;
  h.findCount = 6;
  for (int i = 0; i < 7; ++i) h.viewNameCounters[i] = static_cast<WORD>(10 + i);
  h.displayWord = 0x1234;
  h.flags = kDocAddNewFieldsToView | kDocDownloadOnPreview;
  h.firstView = 2;
  // The two zero words between the view count and the code count belong to header counts that this
  // test leaves unset.
  std::string payload =
      Counted("C:\\A.VLQ") + Le16(3) + Le16(2) + Le16(4) + Le16(0) + Le16(0) + Le16(5) + Le16(6);
  for (int i = 0; i < 7; ++i) payload += Le16(static_cast<WORD>(10 + i));
  // The block stops right after the first view. There is no length word for a password, so its
  // absence shows only in the block having no bytes left.
  payload += Le16(0x1234) + Le16(h.flags) + Le16(2);
  EXPECT_EQ(Written([&] { return WriteHeaderBlock(h); }), Block(kBlockHeader, payload));

  h.passwordLength = kDocumentPasswordSize;
  // The member holds the masked form, each character XORed with the mask, and the writer copies
  // these bytes unchanged. Reader and writer therefore never need the plain letters here.
  for (int i = 0; i < kDocumentPasswordSize; ++i)
    h.password[i] = static_cast<BYTE>(('A' + i) ^ kDocumentPasswordMask);
  const std::string withPassword = Written([&] { return WriteHeaderBlock(h); });
  EXPECT_EQ(withPassword,
            Block(kBlockHeader, payload + std::string(reinterpret_cast<char*>(h.password), 16)));
  // The password bytes stay in h while its length goes to 0, so the first pass also shows that the
  // writer goes by the length and not by the content.
  for (BYTE length : {BYTE{0}, BYTE{16}}) {
    h.passwordLength = length;
    const std::string bytes = Written([&] { return WriteHeaderBlock(h); });
    StoredHeader back{};
    ASSERT_EQ(ReadFirstBlock(bytes, [&](WORD) { return ReadHeaderBlock(doc_->pool, &back); }), 0);
    EXPECT_EQ(back.passwordLength, length);
    EXPECT_EQ(std::memcmp(back.password, h.password, length), 0);
    EXPECT_STREQ(back.fileName, "C:\\A.VLQ");
    EXPECT_TRUE(back.hasDisplayWord && back.hasFlags);
    EXPECT_EQ(back.firstView, 2);
    EXPECT_EQ(back.viewNameCounters[6], 16);
    // Puts the literal back as the name, so the comparison that follows is about the other members
    // the reader filled.
    back.fileName = h.fileName;
    EXPECT_EQ(Written([&] { return WriteHeaderBlock(back); }), bytes);
  }
}

TEST_F(DocBlockPayloads, TheHeaderClearsTheViewFileBitOfADocumentNotEmbedded) {
  StoredHeader h{};
  // kDocViewFile alone must come back as 0, while together with kDocEmbedded both bits stay. The
  // check spans writing and reading, so it does not tell which of the two clears the bit.
  for (WORD flags : {WORD{kDocViewFile}, WORD{kDocViewFile | kDocEmbedded}}) {
    h.flags = flags;
    const std::string bytes = Written([&] { return WriteHeaderBlock(h); });
    StoredHeader back{};
    ASSERT_EQ(ReadFirstBlock(bytes, [&](WORD) { return ReadHeaderBlock(doc_->pool, &back); }), 0);
    EXPECT_EQ(back.flags, flags == kDocViewFile ? 0 : flags);
  }
}

TEST_F(DocBlockPayloads, JoinsOfOneAndThreePairsReadBack) {
  SetTables(doc_, 3);
  SetTables(Other(), 3);
  // The reader gets ids that exist in Other(): with three pairs the join uses fields 1 to 3 of
  // table 1 and fields 4 to 6 of table 3.
  SetFields(&Other()->tables[0], 3);
  SetFields(&Other()->tables[2], 6);
  for (WORD pairs : {WORD{1}, WORD{3}}) {
    SCOPED_TRACE(pairs);
    std::vector<DWORD> ids(size_t{2} * pairs);
    // One array holds both sides, the first half for table 1 and the second for table 3. The join
    // only points into it, so ids has to outlive every use of join.
    for (WORD i = 0; i < 2 * pairs; ++i) ids[i] = MakeFieldId(i < pairs ? 1 : 3, static_cast<WORD>(i + 1));
    JoinRecord join{};
    join.pairCount = pairs;
    join.sides[0] = {1, 0x0003, 0, nullptr, 0, 0, ids.data()};
    join.sides[1] = {3, 0x8000, 0, nullptr, 0, 0, ids.data() + pairs};
    // One word for the pair count, two words per side and a long per id: 2 + 8 + 8 = 18 bytes for
    // one pair, 2 + 8 + 24 = 34 for three.
    EXPECT_EQ(JoinRecordSize(&join), pairs == 3 ? 34u : 18u);
    const std::string bytes = Written([&] { return WriteJoinBlock(&join); });
    // The 6 extra bytes are the head of the block, its tag and length.
    EXPECT_EQ(bytes.size(), 6 + JoinRecordSize(&join));
    JoinRecord* back = nullptr;
    ASSERT_EQ(ReadFirstBlock(bytes,
                             [&](WORD tag) {
                               EXPECT_EQ(tag, kBlockJoin);
                               return ReadJoinRecord(Other(), &back);
                             }),
              0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->sides[1].options, 0x8000);
    EXPECT_EQ(back->sides[1].fieldIds[pairs - 1], ids.back());
    EXPECT_EQ(Written([&] { return WriteJoinBlock(back); }), bytes);
    // The record that ReadJoinRecord makes belongs to the caller, so each pass frees its own.
    FreeSubmem(back);
  }
}

TEST_F(DocBlockPayloads, CodeBlocksReadBackWithTheirLength) {
  std::vector<BYTE> code = NumberCode(5);
  // The block starts with its own length, 4 bytes of head plus the code, followed by 0xFFFF for no
  // placeholder. With 10 bytes of code that is 14. The length is put in one byte with a fixed 0
  // above it, so this form works for code of up to 251 bytes.
  std::vector<BYTE> block = {static_cast<BYTE>(code.size() + 4), 0, 0xFF, 0xFF};
  block.insert(block.end(), code.begin(), code.end());
  const std::string bytes = Written([&] { return WriteCodeBlock(block.data()); });
  // The length appears twice in the file, once before the block and once as the block's first
  // word, and a reader can compare the two.
  EXPECT_EQ(bytes, Block(kBlockCode,
                         Le16(static_cast<WORD>(block.size())) + std::string(block.begin(), block.end())));
  BYTE* back = nullptr;
  ASSERT_EQ(ReadFirstBlock(bytes, [&](WORD) { return ReadCodeBlock(Other(), &back); }), 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Written([&] { return WriteCodeBlock(back); }), bytes);
  FreeSubmem(back);
}

TEST_F(DocBlockPayloads, StoredFindsReadBackWithAndWithoutConditions) {
  // The formula condition below names table 2, so the document read into needs two tables.
  SetTables(Other(), 2);
  HGLOBAL set = condtest::MakeSet(1, 4,
                                  {{.type = kConditionRange, .text = "K", .upperText = "Kz"},
                                   {.type = kConditionFormula, .table = 2, .formula = "A > 2"}});
  ASSERT_NE(set, nullptr);
  // A running find's work buffer of its own is stored inside again.
  ASSERT_EQ(EnsureFormulaWorkBuffer(set, 700), 0);
  // Taken after the work buffer was made, so the expected bytes describe the set in the state in
  // which the writer will find it.
  const std::vector<BYTE> image = condtest::Image(set);
  HGLOBAL keys = GlobalAlloc(GHND, 5);
  std::memcpy(GlobalLock(keys), "abcde", 5);
  GlobalUnlock(keys);
  struct Case {
    const char* name;
    bool conditions;
    WORD special;
  };
  for (const Case& c : {Case{"without", false, 0}, Case{"with", true, 0}, Case{"find special", true, 3}}) {
    SCOPED_TRACE(c.name);
    // The set and the keys are shared by all passes and only lent to this record; they are freed
    // once, after the loop.
    StoredFind find{};
    find.useCount = 2;
    find.second = 9;
    if (c.conditions) {
      find.conditions = set;
      find.keyBlock = Pool(3);
      std::memcpy(find.keyBlock, "xyz", 3);
    }
    find.specialKind = c.special;
    find.specialKeys = c.special ? keys : nullptr;
    const std::string bytes = Written([&] { return WriteStoredFindBlock(&find); });
    if (!c.conditions) {
      // Without conditions the record is a long of 0, and no key block length follows it: the next
      // word is already the special kind.
      EXPECT_EQ(bytes, Block(kBlockFind, Le16(2) + Le16(9) + Le32(0) + Le16(0)));
    } else {
      // The record begins after the 6 bytes of block head and the two words useCount and second.
      // It has no length of its own in front, as its first long is its size.
      EXPECT_EQ(bytes.substr(6 + 4, image.size()), std::string(image.begin(), image.end()));
    }
    StoredFind back{};
    ASSERT_EQ(ReadFirstBlock(bytes, [&](WORD) { return ReadStoredFindBlock(Other(), &back); }), 0);
    // The second word is written but not taken over on reading. It has to be set to 9 again before
    // the byte comparison, or the two blocks would differ in it.
    EXPECT_EQ(back.second, 0);
    EXPECT_EQ(back.conditions != nullptr, c.conditions);
    EXPECT_EQ(back.keyBlock != nullptr, c.conditions);
    if (back.conditions) {
      EXPECT_EQ(condtest::Bytes(back.conditions), image);
    }
    back.second = 9;
    EXPECT_EQ(Written([&] { return WriteStoredFindBlock(&back); }), bytes);
    // In the first case this is called with null. What the reader allocates, the set and the
    // special keys, is the caller's to free.
    FreeConditionSet(back.conditions);
    if (back.specialKeys) {
      EXPECT_EQ(GlobalSize(back.specialKeys), 5u);
      GlobalFree(back.specialKeys);
    }
  }
  GlobalFree(keys);
  FreeConditionSet(set);
}

TEST_F(DocBlockPayloads, VariablesReadBackWithTheirViewReferences) {
  doc_->variables = reinterpret_cast<VariableBlock*>(Pool(sizeof(VariableBlock)));
  doc_->variables->count = 2;
  doc_->variables->entries = reinterpret_cast<VariableEntry*>(Pool(2 * sizeof(VariableEntry)));
  // Of these members the field id, the two words after the 0 and the long go into the block, 12
  // bytes per entry. The 0 and the null pointer are not stored.
  doc_->variables->entries[0] = {MakeFieldId(kCalcTableId, 2), 0, 3, 1, 0x00020007, nullptr};
  doc_->variables->entries[1] = {MakeFieldId(kCalcTableId, 1), 0, 0, 0, 0, nullptr};
  const std::string bytes = Written([&] { return WriteVariablesBlock(doc_); });
  EXPECT_EQ(bytes, Block(kBlockVariables, Le16(2) + Le32(MakeFieldId(kCalcTableId, 2)) + Le16(3) + Le16(1) +
                                              Le32(0x00020007) + Le32(MakeFieldId(kCalcTableId, 1)) +
                                              Le16(0) + Le16(0) + Le32(0)));
  ASSERT_EQ(ReadFirstBlock(bytes, [&](WORD) { return ReadVariablesBlock(Other()); }), 0);
  ASSERT_NE(Other()->variables, nullptr);
  // This link is not in the block; the reader makes it from the entry's place, counted from 1, so
  // entries[1] gets field 2 of the variable table.
  EXPECT_EQ(Other()->variables->entries[1].linkedField, MakeFieldId(kVariableTableId, 2));
  // Without views nothing resolves, and the numbers are written as they were read.
  ResolveDocumentReferences(Other());
  EXPECT_EQ(Other()->variables->entries[0].view, nullptr);
  EXPECT_EQ(Written([&] { return WriteVariablesBlock(Other()); }), bytes);
}

TEST_F(DocBlockPayloads, AConnectionIsFoundAgainOrMadeWithoutALogin) {
  ServerConnection c{};
  c.typeId = 0x00020065;
  std::strcpy(c.server, "payroll");
  std::strcpy(c.user, "clerk");
  std::strcpy(c.password, "secret");
  const std::string bytes = Written([&] { return WriteConnectionBlock(&c); });
  // The password takes part only as an empty counted string, which keeps the layout while the
  // login itself stays out of the file.
  EXPECT_EQ(bytes,
            Block(kBlockConnection, Le32(0x00020065) + Counted("payroll") + Counted("clerk") + Counted("")));
  EXPECT_EQ(bytes.find("secret"), std::string::npos);
  ServerConnection* first = nullptr;
  ServerConnection* second = nullptr;
  ASSERT_EQ(ReadFirstBlock(bytes, [&](WORD tag) { return ReadConnectionBlock(tag, &first); }), 0);
  ASSERT_EQ(ReadFirstBlock(bytes, [&](WORD tag) { return ReadConnectionBlock(tag, &second); }), 0);
  ASSERT_NE(first, nullptr);
  // The second read must return the record the first one added to the connection list, not a twin
  // with the same server and user.
  EXPECT_EQ(first, second);
  // Reading only describes the connection; a handle of 0 shows that no login was made.
  EXPECT_EQ(first->handle, 0u);
  EXPECT_STREQ(first->user, "clerk");
  EXPECT_EQ(Written([&] { return WriteConnectionBlock(first); }), bytes);
  // The records belong to a list outside the document, so it is emptied here and cannot supply a
  // match to a later test.
  FreeConnectionList();
}

}  // namespace

// The open table's sequence, as its driver would read it.
LONG g_sequenceNext = 0;
// 0xFFFF means that nobody has asked for a sequence yet.
DWORD g_sequenceField = 0xFFFF;
// Called by the table writer for an open table. It stands outside the unnamed namespace because a
// caller in another source file needs its external linkage. It records the field asked for, fills
// in the next number only and reports success; the other results stay untouched.
SHORT CallReadSequence(OpenTableHead*, DWORD field, LONG* next, LONG*, LONG*, LONG*, WORD*, WORD*) {
  g_sequenceField = field;
  *next = g_sequenceNext;
  return 0;
}

namespace {

TEST_F(DocBlockPayloads, ASerialNumberIsWrittenWithTheOpenTablesCurrentValue) {
  SetTables(doc_, 1);
  TableDescriptor* t = &doc_->tables[0];
  SetFields(t, 2);
  Field(t, 0, 1, 5, "A");
  FieldDescriptor& f = Field(t, 1, 0, 10, "Id");
  f.defaultValue = Default(kDefaultSerialNumber, Le32(41) + std::string("SEQ\0", 4));
  const std::string closed = Written([&] { return WriteTableDescriptor(doc_, t); });
  EXPECT_NE(closed.find(Le32(41) + "SEQ"), std::string::npos);  // a closed table keeps its value
  EXPECT_EQ(g_sequenceField, 0xFFFFu);

  // CallReadSequence ignores the table head, so what matters is that the pointer is not null: this
  // is how the writer sees that the table is open.
  OpenTableHead* open = reinterpret_cast<OpenTableHead*>(Pool(64));
  t->openTable = open;
  g_sequenceNext = 0x01020304;
  const std::string opened = Written([&] { return WriteTableDescriptor(doc_, t); });
  // Cleared before the memory is freed, so that the document is not left with a pointer to it.
  t->openTable = nullptr;
  FreeSubmem(open);
  // The driver is asked by index from 0, so "Id", the second field, is 1.
  EXPECT_EQ(g_sequenceField, 1u);
  // The stored 41 gives way to the driver's number in the same 4 bytes, which is why the block
  // keeps its size.
  EXPECT_NE(opened.find(Le32(0x01020304) + "SEQ"), std::string::npos);
  EXPECT_EQ(opened.size(), closed.size());
}

}  // namespace

namespace {

// One driver type in the type table, under another subtype than the files name.
class InstalledType {
 public:
  // The count before the commit is the index of the first unused slot. The record has to be
  // reserved before it is filled, and it counts as a type only after the commit.
  InstalledType() {
    EXPECT_EQ(ReserveDatabaseTypes(1, 0), 0);
    DatabaseType* type = GetDatabaseTypeSlotRecord(GetDatabaseTypeCount());
    // Type code 0x65 and subtype 5 together give the id 0x00050065 that the test below expects.
    type->typeCode = 0x65;
    type->subtype = 5;
    std::strcpy(type->displayName, "Velquist ODBC");
    CommitDatabaseTypes(1);
  }
  // Empties the whole table, so a test that needs an unknown type is not affected by this one.
  ~InstalledType() { FreeDatabaseTypes(); }
};

TEST_F(DocBlockPayloads, ADriverTypeIsFoundByItsNameWhenItsIdDiffers) {
  InstalledType installed;
  SetTables(doc_, 1);
  TableDescriptor* t = &doc_->tables[0];
  t->typeId = 0x00050065;
  SetFields(t, 0);
  std::string bytes = Written([&] { return WriteTableDescriptor(doc_, t); });
  EXPECT_NE(bytes.find(Counted("Velquist ODBC") + Le32(0)), std::string::npos);
  // Swaps subtype 5 for 3 in the finished bytes. Both ids take 4 bytes, so the length in the block
  // head stays right.
  bytes.replace(bytes.find(Le32(0x00050065)), 4, Le32(0x00030065));  // as another installation numbered it
  SetTables(Other(), 1);
  ASSERT_EQ(ReadFirstBlock(bytes, [&](WORD) { return ReadTableDescriptor(Other(), &Other()->tables[0]); }),
            0);
  // The stored id, 0x00030065, matches no installed type; the name does, and the reader takes the
  // id of the type it found.
  EXPECT_EQ(Other()->tables[0].typeId, 0x00050065u);
  EXPECT_EQ(Other()->tables[0].typeIndex, 0);

  // The name is spelled with other capitals here, so the match by name must ignore case.
  const std::string connection = Block(
      kBlockConnection, Le32(0x00030065) + Counted("server") + Counted("user") + Counted("VELQUIST odbc"));
  ServerConnection* c = nullptr;
  ASSERT_EQ(ReadFirstBlock(connection, [&](WORD tag) { return ReadConnectionBlock(tag, &c); }), 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->typeId, 0x00050065u);
  FreeConnectionList();
}

TEST_F(DocBlockPayloads, ViewReferencesResolveToTheViewsThatExistAndWriteTheirPositions) {
  int views[3] = {};
  for (int& v : views) HandleListAddTail(ToListHandle(&v), doc_->views);
  doc_->variables = reinterpret_cast<VariableBlock*>(Pool(sizeof(VariableBlock)));
  doc_->variables->count = 2;
  doc_->variables->entries = reinterpret_cast<VariableEntry*>(Pool(2 * sizeof(VariableEntry)));
  // View numbers count from 1, so 3 means views[2].
  doc_->variables->entries[0] = {1, 0, 3, 0, 9, nullptr};
  doc_->variables->entries[1] = {2, 0, 7, 0, 9, nullptr};  // past the view list: kept as stored
  SetFields(doc_->calcTable, 1);
  Field(doc_->calcTable, 0, 0, 8, "S").blockChain = Summary(2, 0, 4);
  ResolveDocumentReferences(doc_);
  EXPECT_EQ(doc_->variables->entries[0].view, static_cast<HANDLE>(&views[2]));
  EXPECT_EQ(doc_->variables->entries[1].view, nullptr);
  EXPECT_EQ(static_cast<SummaryDefinition*>(doc_->calcTable->fields[0].blockChain)->view,
            static_cast<HANDLE>(&views[1]));
  // The first view goes: the others move up one place, and so do the numbers written.
  HandleListRemoveValue(doc_->views, ToListHandle(&views[0]));
  const std::string bytes = Written([&] { return WriteVariablesBlock(doc_); });
  // Skips the 6-byte block head, the 2-byte count and the 4-byte field id. The view stored as 3 is
  // now second in the list, so 2 is written.
  EXPECT_EQ(bytes.substr(6 + 2 + 4, 2), Le16(2));
  // The second entry lies 12 bytes further on. It has no view to look up, so its number 7 is
  // written as it was read.
  EXPECT_EQ(bytes.substr(6 + 2 + 12 + 4, 2), Le16(7));
  const std::string calc = Written([&] { return WriteTableDescriptor(doc_, doc_->calcTable); });
  // The summary pointed to view 2, which has moved up to place 1.
  EXPECT_NE(calc.find(Counted("S") + Le16(1) + Le16(0) + Le32(4)), std::string::npos);
  RemoveAllFromHandleList(doc_->views);
}

}  // namespace
