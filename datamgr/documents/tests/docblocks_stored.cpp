// Blocks as older versions stored them, read into the current records, and stored values that
// cannot be: each is refused without a crash, and what it allocated is given back.
#include "datamgr/documents/tests/docblocks_testing.h"

#include "datamgr/engine/connections.h"
#include "datamgr/finds/tests/conditionsets_testing.h"
#include "expr/velqexpr.h"

using namespace blocktest;

namespace {

// Assembles blocks byte by byte in the layouts of earlier stream versions, reads them into Other()
// and checks the resulting records. The stream version is state that readers and writers share: a
// test sets it to the old version before reading and to the current one before writing the record
// out again. Damaged payloads go through the same readers, and the tests look at both the status
// and the output pointers. In these the block head is right and the content is wrong, so it is the
// reader of each block that has to notice.
class DocBlocksStored : public BlockTest {
 protected:
  // Three tables are set up although one is returned, the same number the join and find tests use.
  TableDescriptor* Table() {
    SetTables(Other(), 3);
    return &Other()->tables[0];
  }
  // Sets the tables up again on every call, so a loop can read one block after another without
  // setup of its own.
  int ReadTable(const std::string& bytes) {
    TableDescriptor* t = Table();
    return ReadFirstBlock(bytes, [&](WORD) { return ReadTableDescriptor(Other(), t); });
  }
  // A table head of the current version before its field entries.
  static std::string TableHead(WORD fields) {
    // Type id 1 is a built-in type, so a block made from this head needs no type name after its
    // entries, only the long that ends the per-field longs.
    return Counted("P.DBF") + Le32(1) + Le16(0) + Counted("P") + Le16(fields) + Le16(0) + Le32(0) + Le32(0);
  }
  static std::string TextEntry(const std::string& name, WORD marks) {
    // A text field of length 5 in a slot of 6. The marks say which records must follow the entry:
    // 0x0002 a formula, 0x0004 a default value, 0x0008 a validation, 0x0800 an initial value.
    return Le16(0) + Le16(1) + Le16(5) + Le16(6) + Le16(marks) + Le32(0) + Counted(name);
  }
};

// NumToText(1, "0.00") as files before version 49 hold it: the picture a plain text literal.
std::vector<BYTE> OldNumToText() {
  // The last byte of the number's code is dropped so that the code can go on, and the final 0 of
  // rest closes it instead.
  std::vector<BYTE> code = NumberCode(1);
  code.pop_back();
  const BYTE rest[] = {19, 17, 4, '0', '.', '0', '0', 0, 19, 15, 84, 0, 2, 0, 0};
  code.insert(code.end(), std::begin(rest), std::end(rest));
  return code;
}
// NumberCode gives 10 bytes, and 9 remain after pop_back. The added bytes start at index 9 with
// 19, so the 17 in front of the picture text is at index 10.
constexpr size_t kPictureOpcode = 10;

TEST_F(DocBlocksStored, TheFixedHeaderOfTheOldestFilesIsRead) {
  SetStreamVersion(DocumentVersion(4));
  // The name fills a fixed field of 80 bytes, padded with zeros, where later versions store a
  // counted string.
  std::string record = "OLD.VLQ" + std::string(80 - 7, '\0');
  // In order: 2 tables, 1 join, 3 views, two more counts, 5 code blocks, 6 finds and three view
  // name counters, 7 to 9. The record ends there, so the fourth counter must be 0.
  for (WORD w : {2, 1, 3, 4, 0, 5, 6, 7, 8, 9}) record += Le16(w);
  StoredHeader h{};
  ASSERT_EQ(
      ReadFirstBlock(Block(kBlockHeader, record), [&](WORD) { return ReadHeaderBlock(doc_->pool, &h); }), 0);
  EXPECT_STREQ(h.fileName, "OLD.VLQ");
  EXPECT_EQ(h.tableCount, 2);
  EXPECT_EQ(h.findCount, 6);
  EXPECT_EQ(h.viewNameCounters[2], 9);
  EXPECT_EQ(h.viewNameCounters[3], 0);
  // No first view is stored, so the reader takes the view count, 3.
  EXPECT_EQ(h.firstView, 3);  // the last view
  EXPECT_FALSE(h.hasFlags);
}

TEST_F(DocBlocksStored, OlderHeadersHoldFewerFieldsAndLowerCasePasswordsAreRaised) {
  struct Case {
    WORD version;
    int counters;
    bool display;
    bool flags;
    bool raised;
  };
  // The cases lie around the changes of layout: the flags are there in version 20 but not in 8,
  // the display word in 34 but not in 21, and passwords are raised up to version 20 but no longer
  // in 21.
  for (const Case& c :
       {Case{8, 3, false, false, true}, Case{20, 4, false, true, true}, Case{21, 4, false, true, false},
        Case{34, 5, true, true, false}, Case{53, 7, true, true, false}}) {
    SCOPED_TRACE(c.version);
    SetStreamVersion(DocumentVersion(c.version));
    std::string payload = Counted("X.VLQ");
    for (int i = 0; i < 7; ++i) payload += Le16(1);
    for (int i = 0; i < c.counters; ++i) payload += Le16(static_cast<WORD>(20 + i));
    if (c.display) payload += Le16(0x55);
    // kDocEmbedded goes with kDocViewFile because the view-file bit is not kept for a document
    // that is not embedded.
    if (c.flags) payload += Le16(kDocViewFile | kDocEmbedded);  // no add-new-fields bit stored
    payload += Le16(1);
    // Two masked bytes at the end of the block and no length: the reader has to take the
    // password's length, 2, from what is left.
    for (char ch : std::string("ab")) payload += static_cast<char>(ch ^ kDocumentPasswordMask);
    StoredHeader h{};
    ASSERT_EQ(
        ReadFirstBlock(Block(kBlockHeader, payload), [&](WORD) { return ReadHeaderBlock(doc_->pool, &h); }),
        0);
    // The last counter stored shows that the reader knew how many there are. In version 34 there
    // are five, so counter 4 must be 24; reading one too few would take the display word from the
    // wrong place.
    EXPECT_EQ(h.viewNameCounters[c.counters - 1], 20 + c.counters - 1);
    EXPECT_EQ(h.hasDisplayWord != 0, c.display);
    EXPECT_EQ(h.displayWord, c.display ? 0x55 : 0);
    if (c.flags) {
      // Before version 54 the add-new-fields bit is the setting's (1 by default).
      EXPECT_EQ(h.flags, kDocViewFile | kDocEmbedded | kDocAddNewFieldsToView);
    }
    ASSERT_EQ(h.passwordLength, 2);
    // The mask has to come off before the letter can be raised, and go on again afterwards, since
    // the record keeps the masked form.
    EXPECT_EQ(h.password[0] ^ kDocumentPasswordMask, c.raised ? 'A' : 'a');
  }
}

TEST_F(DocBlocksStored, TheFixedTableRecordOfVersionTenBecomesTheCurrentForm) {
  SetStreamVersion(DocumentVersion(10));
  // This version has fixed places: the file name at 0, the type at 144, the connection at 150, the
  // table name at 304 and the field count in the last two bytes, 325 and 326. The field entries
  // follow the record.
  std::string record(327, '\0');
  record.replace(0, 12, "C:\\OLD\\P.DBF");
  record.replace(144, 2, Le16(1));
  record.replace(150, 2, Le16(2));
  record.replace(304, 1, "P");
  record.replace(325, 2, Le16(1));
  // Compared with a current entry, the long before the name is missing, and no list of per-field
  // longs follows the last entry.
  const std::string entry = Le16(0) + Le16(0) + Le16(8) + Le16(2) + Le16(8) + Le16(0) + Counted("AMT");
  ASSERT_EQ(ReadTable(Block(kBlockTable, record + entry)), 0);
  const TableDescriptor& t = Other()->tables[0];
  EXPECT_STREQ(GetTableFileName(&t), "C:\\OLD\\P.DBF");
  EXPECT_EQ(t.typeId, 1u);
  EXPECT_EQ(t.connectionNumber, 2);
  EXPECT_STREQ(t.name, "P");
  ASSERT_EQ(t.fieldCount, 1);
  EXPECT_EQ(t.fields[0].decimals, 2);
  EXPECT_STREQ(t.fields[0].name, "AMT");
  // The writer is to produce the current layout, so the version has to change before the call.
  SetStreamVersion(kCurrentDocumentVersion);
  const std::string current = Written([&] { return WriteTableDescriptor(Other(), &Other()->tables[0]); });
  // The old type word has become a long, the names are counted strings, and the values the old
  // record lacks are written as 0.
  EXPECT_EQ(current,
            Block(kBlockTable, Counted("C:\\OLD\\P.DBF") + Le32(1) + Le16(2) + Counted("P") + Le16(1) +
                                   Le16(0) + Le32(0) + Le32(0) + Le16(0) + Le16(0) + Le16(8) + Le16(2) +
                                   Le16(8) + Le16(0) + Le32(0) + Counted("AMT") + Le32(0)));
}

TEST_F(DocBlocksStored, TablesOfVersionsBeforeFiftyOneStoreTheirLongsAsWords) {
  SetStreamVersion(DocumentVersion(40));
  // After the field count, 0, come the flags, 3, and the two file values 7 and 0xFFFF, each in one
  // word.
  const std::string head =
      Counted("P.DBF") + Le32(1) + Le16(0) + Counted("P") + Le16(0) + Le16(3) + Le16(7) + Le16(0xFFFF);
  ASSERT_EQ(ReadTable(Block(kBlockTable, head)), 0);
  EXPECT_EQ(Other()->tables[0].tableFlags, 3);
  // The word must be widened without its sign: 0x0000FFFF, not 0xFFFFFFFF.
  EXPECT_EQ(Other()->tables[0].fileValues[1], 0xFFFFu);
}

// Before version 32 a side is a leading word that means nothing, the table, from version 2 the
// options, and one field id.
TEST_F(DocBlocksStored, JoinsBeforeVersionThirtyTwoHaveOnePairAndSideHeaders) {
  // The ids in the blocks, field 4 of table 2 and field 1 of table 3, have to exist in the
  // document read into.
  SetTables(Other(), 3);
  SetFields(&Other()->tables[1], 4);
  SetFields(&Other()->tables[2], 1);
  struct Case {
    WORD version;
    bool options;
  };
  for (const Case& c : {Case{31, true}, Case{2, true}, Case{1, false}}) {
    SCOPED_TRACE(c.version);
    SetStreamVersion(DocumentVersion(c.version));
    // 0xEEEE is a value that would be noticed if the reader took the leading word for the table or
    // the options.
    auto side = [&](WORD table, WORD options, DWORD field) {
      return Le16(0xEEEE) + Le16(table) + (c.options ? Le16(options) : "") + Le32(field);
    };
    const std::string payload = side(2, 5, MakeFieldId(2, 4)) + side(3, 6, MakeFieldId(3, 1));
    JoinRecord* join = nullptr;
    ASSERT_EQ(
        ReadFirstBlock(Block(kBlockJoin, payload), [&](WORD) { return ReadJoinRecord(Other(), &join); }), 0);
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->pairCount, 1);
    EXPECT_EQ(join->sides[0].tableId, 2);
    EXPECT_EQ(join->sides[1].tableId, 3);
    // The old block has one pair, yet the second side's ids start four places after the first
    // side's.
    EXPECT_EQ(join->sides[1].fieldIds - join->sides[0].fieldIds, 4) << "room for 4 pairs";
    EXPECT_EQ(join->sides[1].fieldIds[0], MakeFieldId(3, 1));
    // Version 1 stores no options, so the reader has to supply 0 and not take part of the field id
    // for them.
    const WORD a = c.options ? 5 : 0;
    const WORD b = c.options ? 6 : 0;
    EXPECT_EQ(join->sides[0].options, a);
    SetStreamVersion(kCurrentDocumentVersion);
    EXPECT_EQ(Written([&] { return WriteJoinBlock(join); }),
              Block(kBlockJoin, Le16(1) + Le16(2) + Le16(a) + Le32(MakeFieldId(2, 4)) + Le16(3) + Le16(b) +
                                    Le32(MakeFieldId(3, 1))));
    FreeSubmem(join);
  }
}

TEST_F(DocBlocksStored, FormulasBeforeVersionFortyNineHaveTheirPicturesConverted) {
  const std::vector<BYTE> code = OldNumToText();
  // Makes sure that the code built by hand is valid, so a refusal below could not be blamed on it.
  ASSERT_EQ(ExprCheckCode(code.data(), code.size()), EXPR_OK);
  for (WORD version : {WORD{48}, WORD{49}}) {
    SCOPED_TRACE(version);
    SetStreamVersion(DocumentVersion(version));
    // A formula record is its code length, its flags and its summary size, then the code. The
    // flags 0x8003 carry two low bits on purpose, to see them dropped.
    const std::string formula =
        Le16(static_cast<WORD>(code.size())) + Le16(0x8003) + Le16(0) + std::string(code.begin(), code.end());
    // Versions 37 to 50 store the table's two longs as words, and no per-field longs.
    const std::string head =
        Counted("P.DBF") + Le32(1) + Le16(0) + Counted("P") + Le16(1) + Le16(0) + Le16(0) + Le16(0);
    std::string payload = head;
    payload += TextEntry("F", 0x0002);
    payload += formula;
    ASSERT_EQ(ReadTable(Block(kBlockTable, payload)), 0);
    const FormulaRecordHead* f = Other()->tables[0].fields[0].formula;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->flags, kFormulaChained);  // only bit 15 is kept
    EXPECT_EQ(f->codeLength, code.size());
    EXPECT_EQ(f->resultType, EXPR_TEXT);
    // Version 48 is converted, so 17 becomes 23; version 49 already holds what its author meant
    // and is left alone. The change is made in place, which is why the code length is the same in
    // both.
    EXPECT_EQ(reinterpret_cast<const BYTE*>(f)[kFormulaHeadSize + kPictureOpcode], version == 48 ? 23 : 17);
  }
}

TEST_F(DocBlocksStored, OldConditionRecordsAreWidenedToTheCurrentLayout) {
  SetTables(Other(), 3);
  HGLOBAL set = condtest::TextSet(5, {"abc", "defgh"});
  ASSERT_NE(set, nullptr);
  const std::vector<BYTE> image = condtest::Image(set);
  // The old record is derived from the current one, so the widened result can be compared with the
  // image byte by byte.
  const std::vector<BYTE> old = condtest::OldImage(image);
  const std::string record(old.begin(), old.end());
  // 67 is the last version that is read with the old record layout.
  SetStreamVersion(DocumentVersion(67));
  StoredFind find{};
  ASSERT_EQ(ReadFirstBlock(Block(kBlockFind, Le16(1) + Le16(0) + record + Counted("k") + Le16(0)),
                           [&](WORD) { return ReadStoredFindBlock(Other(), &find); }),
            0);
  ASSERT_NE(find.conditions, nullptr);
  EXPECT_EQ(condtest::Bytes(find.conditions), image);
  ASSERT_NE(find.keyBlock, nullptr);
  // From version 68 on the same record is no set of the current layout: the find stays without it.
  SetStreamVersion(DocumentVersion(68));
  StoredFind current{};
  // The reader's status stays 0 when it leaves a set out, so this flag is how a caller learns that
  // the find has lost its conditions.
  bool dropped = false;
  ASSERT_EQ(ReadFirstBlock(Block(kBlockFind, Le16(1) + Le16(0) + record + Counted("k") + Le16(0)),
                           [&](WORD) { return ReadStoredFindBlock(Other(), &current, &dropped); }),
            0);
  EXPECT_TRUE(dropped);
  EXPECT_EQ(current.conditions, nullptr);
  EXPECT_EQ(current.useCount, 1);
  // Versions 27 to 56 without a key block cannot be converted.
  SetStreamVersion(DocumentVersion(40));
  StoredFind older{};
  // The first zero word after the record is the empty key block, the second the special kind.
  // Unlike the case above, this one is an error and not a find without conditions.
  EXPECT_EQ(ReadFirstBlock(Block(kBlockFind, Le16(1) + Le16(0) + record + Le16(0) + Le16(0)),
                           [&](WORD) { return ReadStoredFindBlock(Other(), &older); }),
            kStreamInternal);
  EXPECT_EQ(older.conditions, nullptr);
  FreeConditionSet(find.conditions);
  FreeConditionSet(set);
}

TEST_F(DocBlocksStored, OldConnectionCopiesArePassedOverAndTheOldRecordIsRead) {
  SetStreamVersion(DocumentVersion(23));
  // Fixed fields again: 25 bytes for the server and 33 for the user, both padded with zeros.
  std::string record = Le32(0x00020065) + "server" + std::string(19, '\0') + "user" + std::string(29, '\0');
  // The pointer starts out not null, so a null afterwards proves that the reader cleared it when
  // it passed the block over.
  ServerConnection unset{};
  ServerConnection* c = &unset;
  EXPECT_EQ(ReadFirstBlock(Block(kBlockOldConnection, record),
                           [&](WORD tag) { return ReadConnectionBlock(tag, &c); }),
            0);
  EXPECT_EQ(c, nullptr);
  // The same bytes under version 30 are a connection to be read, so the version alone decides
  // between the two.
  SetStreamVersion(DocumentVersion(30));
  ASSERT_EQ(ReadFirstBlock(Block(kBlockOldConnection, record),
                           [&](WORD tag) { return ReadConnectionBlock(tag, &c); }),
            0);
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->server, "server");
  EXPECT_STREQ(c->user, "user");
  EXPECT_EQ(c->typeId, 0x00020065u);
  FreeConnectionList();
}

// --- Stored values that cannot be ----------------------------------------------------------------

struct DamageCase {
  const char* name;
  WORD tag;
  std::string payload;
  int expected = kStreamDamaged;
};

TEST_F(DocBlocksStored, StoredValuesThatDoNotFitTheirBlockAreDamage) {
  const std::string goodCode = [] {
    const std::vector<BYTE> c = NumberCode(1);
    return std::string(c.begin(), c.end());
  }();
  // The cases give this code its true length of 3 bytes, so they fail because the code is invalid
  // and not because a length is wrong.
  const std::string badCode = "\x10\x01\x02";
  // A condition record of 40 bytes whose size long is right, but with an offset of 40 at byte 28.
  // The last byte is at 39, so the offset points just past the record.
  std::string offsetOutside(40, '\0');
  offsetOutside.replace(0, 4, Le32(40));
  offsetOutside.replace(28, 4, Le32(40));
  offsetOutside[36] = 1;
  // The payloads break one limit at a time where they can. The header has 14 bytes of counts, 14
  // of counters and 6 for three more words, then 17 bytes of password where 16 fit. The join names
  // table 7 in a document of three, and the pseudo-table text is 50 long in a slot of 3.
  const std::vector<DamageCase> cases = {
      {"password of 17 bytes", kBlockHeader,
       Counted("") + std::string(14 + 14 + 6, '\0') + std::string(17, 'P')},
      {"field count 65535", kBlockTable, TableHead(65535) + TextEntry("A", 0)},
      {"more fields than the block holds", kBlockTable, TableHead(3) + TextEntry("A", 0) + TextEntry("B", 0)},
      {"formula longer than the block", kBlockTable,
       TableHead(1) + TextEntry("F", 0x0002) + Le16(200) + Le16(0) + Le16(0) + goodCode + Le32(0)},
      {"formula that is no code", kBlockTable,
       TableHead(1) + TextEntry("F", 0x0002) + Le16(3) + Le16(0) + Le16(0) + badCode + Le32(0)},
      {"default value of 65535 bytes", kBlockTable,
       TableHead(1) + TextEntry("D", 0x0004) + "\x05" + Le16(65535) + "abc" + Le32(0)},
      {"formula default that is no code", kBlockTable,
       TableHead(1) + TextEntry("D", 0x0004) + "\x06" + Le16(17) + std::string(12, '\0') + Le16(3) + badCode +
           Le32(0)},
      {"value list of 65535 entries", kBlockTable,
       TableHead(1) + TextEntry("V", 0x0008) + std::string("\x01\x00", 2) + Le16(65535) + Le16(10) +
           std::string(1, '\0') + Counted("a") + Le32(0)},
      {"value list entries of no size", kBlockTable,
       TableHead(1) + TextEntry("V", 0x0008) + std::string("\x01\x00", 2) + Le16(1) + Le16(0) +
           std::string(1, '\0') + Counted("a") + Le16(0) + Le32(0) + Le16(0) + Le32(0)},
      {"initial value shorter than its length word", kBlockTable,
       TableHead(1) + TextEntry("I", 0x0800) + Le16(6) + Le16(9) + Counted("abc") + Le32(0)},
      {"more per-field longs than fields", kBlockTable,
       TableHead(1) + TextEntry("A", 0) + Le32(1) + Le32(2) + Le32(0)},
      {"join of 65535 pairs", kBlockJoin,
       Le16(65535) + Le16(1) + Le16(0) + Le32(1) + Le16(2) + Le16(0) + Le32(1)},
      {"join of a table the document lacks", kBlockJoin,
       Le16(1) + Le16(1) + Le16(0) + Le32(1) + Le16(7) + Le16(0) + Le32(1)},
      {"code block longer than its block", kBlockCode, Le16(40) + Le16(40) + Le16(0xFFFF) + goodCode,
       kStreamBlockOverrun},
      {"code block whose length word is larger", kBlockCode,
       Le16(static_cast<WORD>(4 + goodCode.size())) + Le16(static_cast<WORD>(goodCode.size() + 9)) +
           Le16(0xFFFF) + goodCode},
      {"code block placeholder outside its code", kBlockCode,
       Le16(static_cast<WORD>(4 + goodCode.size())) + Le16(static_cast<WORD>(4 + goodCode.size())) +
           Le16(10) + goodCode},
      {"code block that is no code", kBlockCode, Le16(7) + Le16(7) + Le16(0xFFFF) + badCode},
      // A damaged condition set is left out and the find kept.
      {"find conditions outside their record", kBlockFind,
       Le16(1) + Le16(0) + offsetOutside + Le16(0) + Le16(0), 0},
      {"find record below its own size", kBlockFind, Le16(1) + Le16(0) + Le32(3) + Le16(0) + Le16(0)},
      {"find record past the block", kBlockFind, Le16(1) + Le16(0) + Le32(70000) + "abc"},
      {"pseudo-table text slot smaller than its text", kBlockTable,
       Counted("") + Le32(0x7F00) + Le16(0) + Counted("Calculated Fields") + Le16(1) + Le16(0) + Le32(0) +
           Le32(0) + Le16(0) + Le16(1) + Le16(50) + Le16(3) + Le16(0) + Le32(0) + Counted("T") + Le32(0)},
      {"variables count 65535", kBlockVariables, Le16(65535) + Le32(1) + Le32(0) + Le32(0)},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetTables(Other(), 3);
    const std::string bytes = Block(c.tag, c.payload);
    const int status = ReadFirstBlock(bytes, [&](WORD tag) -> int {
      switch (tag) {
        case kBlockHeader: {
          StoredHeader h{};
          const int s = ReadHeaderBlock(Other()->pool, &h);
          // Besides the status, the readers must leave their output null, so a caller cannot pick
          // up a half-made record.
          EXPECT_EQ(h.fileName, nullptr);
          return s;
        }
        case kBlockTable:
          return ReadTableDescriptor(Other(), &Other()->tables[0]);
        case kBlockJoin: {
          JoinRecord* j = nullptr;
          const int s = ReadJoinRecord(Other(), &j);
          EXPECT_EQ(j, nullptr);
          return s;
        }
        case kBlockCode: {
          BYTE* b = nullptr;
          const int s = ReadCodeBlock(Other(), &b);
          EXPECT_EQ(b, nullptr);
          return s;
        }
        case kBlockFind: {
          StoredFind f{};
          const int s = ReadStoredFindBlock(Other(), &f);
          // This also holds for the case with status 0, where the find is kept and only its set is
          // left out.
          EXPECT_EQ(f.conditions, nullptr);
          return s;
        }
        case kBlockVariables:
          return ReadVariablesBlock(Other());
        default:
          return 0;
      }
    });
    EXPECT_EQ(status, c.expected);
    // The variables are read into the document and not into a local, so they are checked here,
    // after the read.
    if (c.tag == kBlockVariables) {
      EXPECT_EQ(Other()->variables, nullptr);
    }
  }
}

TEST_F(DocBlocksStored, ATableBlockCutAtAnyByteFailsCleanly) {
  SetTables(doc_, 1);
  TableDescriptor* t = &doc_->tables[0];
  SetTableFileName(doc_, t, "C:\\DATA\\PEOPLE.DBF");
  // The three fields bring a validation with two lists and a formula, a serial number default, a
  // formula, an initial value and picture options, so the cuts fall inside records of many forms.
  SetFields(t, 3);
  Field(t, 0, 1, 20, "Name").validation =
      Validation(1, 0, TextList(1, 5, {"A", "Z"}), TextList(0, 4, {"X", "YY"}), 0, Formula(NumberCode(1)));
  Field(t, 1, 0, 10, "Number").defaultValue = Default(kDefaultSerialNumber, Le32(5) + std::string("S\0", 2));
  FieldDescriptor& f = Field(t, 2, 1, 10, "Calc");
  f.formula = Formula(NumberCode(2), 0, 8);
  f.initialValue = Initial("init");
  f.pictureOptions = Text("pic");
  // Takes off the 6-byte block head. Block then puts a new one on each shortened payload, so the
  // length in the head always matches and only the content ends too early.
  const std::string payload = Written([&] { return WriteTableDescriptor(doc_, t); }).substr(6);
  // Runs from an empty payload to one that lacks its last byte, which belongs to the long that
  // ends the per-field longs.
  for (size_t cut = 0; cut < payload.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_NE(ReadTable(Block(kBlockTable, payload.substr(0, cut))), 0);
  }
  // The whole payload must still be accepted; otherwise the loop could pass because of a block
  // that is never readable.
  EXPECT_EQ(ReadTable(Block(kBlockTable, payload)), 0);
}

}  // namespace
