// Table names and lookups: tables opened from real dBASE files named once, repeated or of one name
// in several folders; table descriptors set up from open requests; tables and fields found by the
// names users type; summary keys, linked-field words and the join path parent.
#include "datamgr/fields/tablenames.h"

#include <unistd.h>
#include <cstddef>

#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/tablesetup.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/sametable.h"
#include "datamgr/fields/documentfieldservices.h"
#include "datamgr/fields/summarykeys.h"
#include "datamgr/fields/tabledescriptors.h"
#include "datamgr/fields/tests/fieldlistsfixture.h"
#include "heap.h"
#include "utils/fieldservices.h"

namespace fs = std::filesystem;
using namespace fieldlisttest;

namespace {

// Fixture for names given to tables opened from real files. Every test gets a new program folder,
// and a document goes into docs_ right after it is made, so one left behind by a failed ASSERT is
// still freed.
class TableNames : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Create());
    root_ = folder_.root;
  }
  void TearDown() override {
    // The documents go first because their tables were opened from files in the folder removed
    // next.
    for (DocumentData* d : docs_) FreeDocumentData(d, TRUE);
    folder_.Remove();
  }
  std::string Table(const fs::path& path) {
    fs::create_directories(path.parent_path());
    // The one record is 14 characters: a blank for the dBASE deletion flag, 8 for CODE ("ABC"
    // padded on the right) and 5 for QTY (2 padded on the left). Tests that expect a record count
    // of 1 rely on it.
    dbftest::MakeTable(path.string(), {{kValueText, 8, 0, "CODE"}, {kValueNumber, 5, 0, "QTY"}}, kTableDbase3,
                       {" ABC         2"});
    return path.string();
  }
  // A document of as many tables as paths, each opened from its file and set up in turn.
  DocumentData* Document(const std::vector<std::string>& paths, std::vector<int>* results = nullptr) {
    DocumentData* d = NewDocumentData((root_ / "T.VLQ").c_str(), 0);
    docs_.push_back(d);
    EXPECT_TRUE(vlqtest::SetTableCount(d, static_cast<WORD>(paths.size())));
    // Tables are numbered from 1, while paths counts from 0. Setting them up one after another
    // matters: each call is given just its own table's path, so a later table can be recognised as
    // a repeat when its turn comes.
    for (std::size_t t = 1; t <= paths.size(); ++t) {
      BYTE options[kOpenParameterSize] = {};
      OpenTableHead* open = nullptr;
      EXPECT_EQ(OpenTableThroughDriver(0, 0, paths[t - 1].c_str(), &open, options), 0) << paths[t - 1];
      const int ready =
          InitTableDescriptor(d, static_cast<WORD>(t), paths[t - 1].c_str(), open, 0, nullptr, nullptr, 0);
      // 1 means the descriptor was set up, 0 that it was not.
      if (results) results->push_back(ready);
    }
    return d;
  }
  static std::vector<std::string> Names(const DocumentData* d) {
    std::vector<std::string> names;
    for (WORD t = 0; t < d->tableCount; ++t) names.emplace_back(d->tables[t].name);
    return names;
  }

  ProgramFolder folder_;
  fs::path root_;
  std::vector<DocumentData*> docs_;
};

using Names_ = std::vector<std::string>;

TEST_F(TableNames, OneFileOpenedThreeTimesIsNumberedAfterAColon) {
  const std::string path = Table(root_ / "CUSTOMER.DBF");
  std::vector<int> ready;
  DocumentData* d = Document({path, path, path}, &ready);
  EXPECT_EQ(ready, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(Names(d), (Names_{"CUSTOMER:1", "CUSTOMER:2", "CUSTOMER:3"}));
  for (WORD t = 0; t < 3; ++t) {
    // The colon number goes with alias group 1, which all three share, the first included.
    // Different files that merely share a name stay in group 0, as the test with three folders
    // shows.
    EXPECT_EQ(AliasGroup(d->tables[t]), 1) << t;
    ASSERT_EQ(d->tables[t].fieldCount, 2) << t;
    EXPECT_STREQ(d->tables[t].fields[1].name, "QTY");
    EXPECT_EQ(d->tables[t].recordCount, 1);
  }
  // The repeats have fields of their own.
  EXPECT_NE(d->tables[1].fields, d->tables[0].fields);
  // Naming a table again gives it the same name.
  EXPECT_STREQ(AssignTableName(d, 2), "CUSTOMER:2");
  // Table 2 was named again before table 1, so the numbers kept do not depend on the order of
  // asking.
  EXPECT_STREQ(AssignTableName(d, 1), "CUSTOMER:1");
}

TEST_F(TableNames, TablesADocumentOpensAreNamedTheSameWay) {
  const std::string path = Table(root_ / "CUSTOMER.DBF");
  // SetUpOpenedTable is handed no name, so the naming must be installed before the tables are set
  // up.
  InstallDocumentFieldServices();
  DocumentData* d = NewDocumentData((root_ / "O.VLQ").c_str(), 0);
  docs_.push_back(d);
  ASSERT_TRUE(vlqtest::SetTableCount(d, 2));
  for (WORD t = 0; t < 2; ++t) {
    OpenRequest request{};
    request.typeIndex = 0;
    lstrcpyn(request.fileName, path.c_str(), sizeof request.fileName);
    BYTE options[kOpenParameterSize] = {};
    ASSERT_EQ(OpenTableThroughDriver(0, 0, path.c_str(), &request.openTable, options), 0);
    // Here 0 is success, the reverse of InitTableDescriptor, which gives 1.
    EXPECT_EQ(SetUpOpenedTable(d, &d->tables[t], &request), 0);
  }
  EXPECT_EQ(Names(d), (Names_{"CUSTOMER:1", "CUSTOMER:2"}));
  // These hooks belong to no document and would outlive the test, so both are cleared by hand.
  SetTableNamer(nullptr);
  SetFieldServices(nullptr);
}

TEST_F(TableNames, FilesOfOneNameInDifferentFoldersGetUnderscoreNumbers) {
  DocumentData* d = Document({Table(root_ / "a" / "ORDERS.DBF"), Table(root_ / "b" / "ORDERS.DBF"),
                              Table(root_ / "c" / "ORDERS.DBF")});
  // The first file keeps the bare name and the numbering starts with 2 at the second.
  EXPECT_EQ(Names(d), (Names_{"ORDERS", "ORDERS_2", "ORDERS_3"}));
  for (WORD t = 0; t < 3; ++t) EXPECT_EQ(AliasGroup(d->tables[t]), 0) << t;
}

TEST_F(TableNames, AFileReachedThroughAnotherFolderIsTheSameTable) {
  const std::string path = Table(root_ / "real" / "PARTS.DBF");
  fs::create_directory_symlink(root_ / "real", root_ / "linked");
  const std::string other = (root_ / "linked" / "PARTS.DBF").string();
  WORD same = 0;
  // The return value is a status and the answer comes through the last argument: 0 with same set
  // to 1 here, and a nonzero status below, where one of the files does not exist.
  EXPECT_EQ(SameDosFile(path.c_str(), other.c_str(), &same), 0);
  EXPECT_EQ(same, 1);
  EXPECT_NE(SameDosFile(path.c_str(), (root_ / "none.dbf").c_str(), &same), 0);
  // Tables 1 and 2 are one file reached by two paths; table 3 is another file of the same name.
  // The two numberings are separate: the repeats get ":1" and ":2", and the third table is "_2",
  // not "_3", being the second distinct file called PARTS.
  DocumentData* d = Document({path, other, Table(root_ / "PARTS.DBF")});
  EXPECT_EQ(Names(d), (Names_{"PARTS:1", "PARTS:2", "PARTS_2"}));
  // Looking up table 2's own open table gives 1, the first table on that file.
  EXPECT_EQ(FindTableForSource(d, nullptr, d->tables[1].openTable), 1);
  // The path is matched without regard to case, yet the folder still counts: the answer is 3, not
  // table 1, whose file has the same name elsewhere.
  EXPECT_EQ(FindTableForSource(d, (root_ / "parts.dbf").c_str(), nullptr), 3);
  EXPECT_EQ(FindTableForSource(d, (root_ / "nothing.dbf").c_str(), nullptr), 0);
  // No probe file was written beside the tables.
  for (const auto& entry : fs::directory_iterator(root_ / "real"))
    EXPECT_EQ(entry.path().filename().string().rfind("PARTS", 0), 0u) << entry.path();
}

TEST_F(TableNames, APseudoTableKeepsItsNameAndAClosedOneIsNamedAfterItsFile) {
  DocumentData* d = NewDocumentData((root_ / "P.VLQ").c_str(), 0);
  docs_.push_back(d);
  ASSERT_TRUE(vlqtest::SetTableCount(d, 3));
  ASSERT_TRUE(vlqtest::NameTable(d, 1, (root_ / "X.DBF").string(), "Kept", 0));
  // No file is made for tables 2 and 3 and neither is opened, so their names can come from the
  // path text alone: one path with DOS backslashes, one of the host.
  ASSERT_TRUE(vlqtest::NameTable(d, 2, "C:\\DATA\\MY.ORD.DBF", "", 0));
  ASSERT_TRUE(vlqtest::NameTable(d, 3, (root_ / "MY.ORD.DBF").string(), "", 0));
  d->tables[0].openTable = PseudoOpenTable();
  EXPECT_STREQ(AssignTableName(d, 1), "Kept");
  // The extension is cut at the last period; without an open table nothing is the same table.
  EXPECT_STREQ(AssignTableName(d, 2), "MY.ORD");
  // Both paths reduce to "MY.ORD", and as two unopened tables are not taken for one file, the
  // clash is settled with an underscore rather than a colon.
  EXPECT_STREQ(AssignTableName(d, 3), "MY.ORD_2");
  // The pseudo table was not opened through a driver, so it is taken out before TearDown frees the
  // document.
  d->tables[0].openTable = nullptr;
}

TEST_F(TableNames, TheOpenRequestMarksTheTableAndAskingNoCountLeavesItUnknown) {
  const std::string path = Table(root_ / "FLAGS.DBF");
  // Request bit 1 marks the table read-only; bits 2 and 4 each stand for the missing memo file.
  // The unknown count of -1 comes from kInitNoRecordCount and not from bit 4, since the last row
  // has bit 4 set too (7 = 1 + 2 + 4) and still counts 1 record.
  struct Case {
    DWORD requestFlags;
    WORD flags;
    WORD openFlags;
    LONG count;
  } cases[] = {{0, 0, 0, 1},
               {1, 0, kTableOpenedReadOnly, 1},
               {2, 0, kTableMemoFileMissing, 1},
               {4, kInitNoRecordCount, kTableMemoFileMissing, -1},
               {7, 0, kTableOpenedReadOnly | kTableMemoFileMissing, 1}};
  for (const Case& c : cases) {
    DocumentData* d = NewDocumentData((root_ / "F.VLQ").c_str(), 0);
    docs_.push_back(d);
    ASSERT_TRUE(vlqtest::SetTableCount(d, 1));
    OpenRequest request{};
    request.typeIndex = -1;
    request.flags = c.requestFlags;
    BYTE options[kOpenParameterSize] = {};
    OpenTableHead* open = nullptr;
    ASSERT_EQ(OpenTableThroughDriver(0, 0, path.c_str(), &open, options), 0);
    EXPECT_EQ(InitTableDescriptor(d, 1, path.c_str(), open, 0, nullptr, &request, c.flags), 1);
    EXPECT_EQ(d->tables[0].openFlags, c.openFlags) << c.requestFlags;
    EXPECT_EQ(d->tables[0].recordCount, c.count) << c.requestFlags;
    EXPECT_STREQ(d->tables[0].name, "FLAGS");
  }
}

// In a one-table document the program shows a table field by its bare name; typing that name back,
// quoted or not, must find the same field (and a name of no field still finds none).
TEST_F(TableNames, ABareNameShownInAOneTableDocumentIsFoundWhenTypedBack) {
  DocumentData* d = Document({Table(root_ / "ITEMS.DBF")});
  // LookupFieldByName takes no document, so the one to search has to be made current first.
  CurrentDocumentScope current(d);
  InstallDocumentFieldServices();
  // Table 1, field 2, both counted from 1: QTY follows CODE in the files Table() makes.
  const DWORD qty = MakeFieldId(1, 2);
  char shown[64];
  ASSERT_GT(FormatFieldReference(d, qty, shown, 0), 0);
  EXPECT_STREQ(shown, "QTY");
  // A known table without such a field and an unknown table give different results, so a caller
  // can tell which half of the reference was wrong.
  struct Case {
    const char* typed;
    LONG found;
  } cases[] = {{"QTY", static_cast<LONG>(qty)},
               {"\"QTY\"", static_cast<LONG>(qty)},
               {"ITEMS.QTY", static_cast<LONG>(qty)},
               {"PRICE", kFieldReferenceNoField},
               {"Nowhere.QTY", kFieldReferenceNoTable}};
  for (const Case& c : cases) EXPECT_EQ(LookupFieldByName(c.typed), c.found) << c.typed;
  SetFieldServices(nullptr);
}

TEST_F(TableNames, ATableThatCannotBeSetUpIsClosed) {
  const std::string path = Table(root_ / "SHORT.DBF");
  // Counts the passes in which set-up failed. Without at least one, the checks inside the loop
  // would have tested nothing.
  int failures = 0;
  // Each pass moves the forced allocation failure one step further into the set-up, until a pass
  // gets through without meeting it. A new document and a newly opened table are needed every
  // time, because a failed pass gives up its table.
  for (long n = 0; n < 400; ++n) {
    DocumentData* d = NewDocumentData((root_ / "S.VLQ").c_str(), 0);
    docs_.push_back(d);
    ASSERT_TRUE(vlqtest::SetTableCount(d, 1));
    BYTE options[kOpenParameterSize] = {};
    OpenTableHead* open = nullptr;
    ASSERT_EQ(OpenTableThroughDriver(0, 0, path.c_str(), &open, options), 0);
    int ready = 0;
    {
      // The block ends the guard before the next pass makes its document and opens its table, so
      // the failure is confined to InitTableDescriptor.
      MemDebugFailureGuard guard;
      MemDebugFailAfter(n);
      ready = InitTableDescriptor(d, 1, path.c_str(), open, 0, nullptr, nullptr, 0);
    }
    if (ready) break;
    ++failures;
    // InitTableDescriptor owns the open table even when it fails: it closes it and leaves no
    // pointer behind. The caller must therefore not close it again.
    EXPECT_EQ(d->tables[0].openTable, nullptr) << n;
    EXPECT_EQ(d->tables[0].connection, nullptr) << n;
  }
  // A table left open would be a leak the sanitizer reports at the end.
  EXPECT_GT(failures, 0);
}

// Fixture for lookups. The documents are locals of the test bodies, so they are gone before
// TearDown removes the folder.
class TableLookups : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.Create()); }
  void TearDown() override { folder_.Remove(); }
  ProgramFolder folder_;
};

TEST_F(TableLookups, FindTableByNameTakesTheNameRules) {
  FieldListDocument doc;
  DocumentData* d = doc.doc;
  ASSERT_TRUE(vlqtest::SetTableCount(d, 5));
  // 33 characters is too long for an unquoted name but accepted in quotes, as the cases below
  // show.
  const std::string longName(33, 'L');
  const char* names[] = {"Customers", "CUSTOMER:1", "123", "Two Words", longName.c_str()};
  // Written straight into the descriptors, past the naming code, so that awkward names such as
  // "123" are there to be looked for.
  for (int i = 0; i < 5; ++i) std::strcpy(d->tables[i].name, names[i]);
  const std::string quotedLong = "\"" + longName + "\"";
  // The result is a table number from 1, or 0 for none. Case matters. Digits alone, a blank inside
  // or too great a length need quotes, while the colon of "CUSTOMER:1" does not. A lone or
  // unclosed quote and an empty name find nothing.
  struct Case {
    std::string typed;
    WORD table;
  } cases[] = {{"Customers", 1},   {"\"Customers\"", 1}, {"customers", 0}, {"CUSTOMER:1", 2},
               {"123", 0},         {"\"123\"", 3},       {"Two Words", 0}, {"\"Two Words\"", 4},
               {longName, 0},      {quotedLong, 5},      {"", 0},          {"\"", 0},
               {"\"Customers", 0}, {"\"\"", 0},          {"Cust*mers", 0}, {"Nobody", 0}};
  for (const Case& c : cases) EXPECT_EQ(FindTableByName(d, c.typed.c_str()), c.table) << c.typed;
}

TEST_F(TableLookups, ParseFieldReference) {
  FieldListDocument doc;
  const std::string longName(33, 'Z');
  // tableIn is the table a quoted bare name is looked up in: "Zip" in quotes is found with 1 but
  // not with 2. Success sets the table to the field's own, so "Customers.Total" ends at
  // kCalcTableId although Customers was typed. Failure leaves it as passed in: "Customers.Nothing"
  // keeps 0 even though the table exists. An unclosed quote, text after a closing quote or an
  // empty side of the period is a syntax error.
  struct Case {
    std::string text;
    WORD tableIn;
    LONG result;
    WORD tableOut;
  } cases[] = {
      {"Total", 0, static_cast<LONG>(kTotal), kCalcTableId},
      {"Rate", 1, static_cast<LONG>(kRate), kPseudoTableId},
      {"Zip", 1, kFieldReferenceNoField, 1},  // a bare unquoted name is never a table field
      {"\"Zip\"", 1, static_cast<LONG>(kZip), 1},
      {"\"Zip\"", 2, kFieldReferenceNoField, 2},
      {"\"Zip\"", 0, kFieldReferenceNoField, 0},
      {"\"Total\"", 1, static_cast<LONG>(kTotal), kCalcTableId},
      {"Customers.Zip", 0, static_cast<LONG>(kZip), 1},
      {"Customers.\"Zip\"", 0, static_cast<LONG>(kZip), 1},
      {"\"Customers\".Zip", 0, static_cast<LONG>(kZip), 1},
      {"Orders.Amount", 1, static_cast<LONG>(kAmount), 2},
      {"Customers.Total", 0, static_cast<LONG>(kTotal), kCalcTableId},
      {"Customers.Nothing", 0, kFieldReferenceNoField, 0},
      {"Nowhere.Zip", 0, kFieldReferenceNoTable, 0},
      {"\"Two Words\".Zip", 0, kFieldReferenceNoTable, 0},
      {"123", 0, kFieldReferenceNoField, 0},
      {longName, 0, kFieldReferenceNoField, 0},
      {"\"Zip", 1, kFieldReferenceSyntax, 1},
      {"Customers.\"Zip\"x", 0, kFieldReferenceSyntax, 0},
      {"\"Customers\"x.Zip", 0, kFieldReferenceSyntax, 0},
      {"Customers.", 0, kFieldReferenceSyntax, 0},
      {".Zip", 0, kFieldReferenceSyntax, 0},
      {"", 0, kFieldReferenceSyntax, 0},
  };
  for (const Case& c : cases) {
    // The parser writes through this pointer, so each case works on a copy and its expected values
    // stay intact.
    WORD table = c.tableIn;
    char tableName[kTableNameSize], fieldName[kTableNameSize];
    EXPECT_EQ(ParseFieldReference(c.text.c_str(), doc.doc, &table, tableName, fieldName), c.result) << c.text;
    EXPECT_EQ(table, c.tableOut) << c.text;
  }
  WORD table = 0;
  char tableName[kTableNameSize], fieldName[kTableNameSize];
  ParseFieldReference("\"Customers\".\"Zip\"", doc.doc, &table, tableName, fieldName);
  // The two name parts come back without their quotes.
  EXPECT_STREQ(tableName, "Customers");
  EXPECT_STREQ(fieldName, "Zip");

  // Typed references of the current document through the field services.
  InstallDocumentFieldServices();
  EXPECT_EQ(LookupFieldByName("Orders.Item"), static_cast<LONG>(kItem));
  EXPECT_EQ(LookupFieldByName("Nowhere.Item"), kFieldReferenceNoTable);
  SetFieldServices(nullptr);
  // With no services installed the lookup gives 0, even for the name found just before.
  EXPECT_EQ(LookupFieldByName("Orders.Item"), 0);
}

TEST_F(TableLookups, SummaryKeysAndLinkedFields) {
  FieldListDocument doc;
  DocumentData* d = doc.doc;
  EXPECT_EQ(GetSummaryKeyEntry(d, MakeFieldId(kVariableTableId, 1)), nullptr);  // no list yet
  // The first key stands for no field and the second for kSum; both must be found by position.
  VariableEntry entries[2] = {{kNoField, 0, 0, 0, 0, nullptr}, {kSum, 0, 1, 300, 0, nullptr}};
  VariableBlock block{2, entries};
  VariableBlock* before = d->variables;
  d->variables = &block;
  // The high word 0x7FFD selects the key list and the low word is the position from 1, so
  // 0x7FFD0002 is entries[1]. Positions 0 and 3 lie just outside the list of two. Passing kSum
  // gives null although the second key stands for it, because a key is found by its own id.
  struct Case {
    DWORD id;
    VariableEntry* key;
  } cases[] = {{0x7FFD0001, &entries[0]}, {0x7FFD0002, &entries[1]}, {0x7FFD0000, nullptr},
               {0x7FFD0003, nullptr},     {kSum, nullptr},           {kZip, nullptr}};
  for (const Case& c : cases) EXPECT_EQ(GetSummaryKeyEntry(d, c.id), c.key) << std::hex << c.id;
  EXPECT_EQ(entries[0].fieldId, kNoField);

  // A key's word is its own, not the word of the field it stands for.
  SetLinkedField(d, 0x7FFD0002, 77);
  EXPECT_EQ(entries[1].linkedField, 77u);
  EXPECT_EQ(GetFieldDescriptor(d, kSum)->linkedField, 0u);
  SetLinkedField(d, kZip, 5);
  EXPECT_EQ(GetLinkedField(d, kZip), 5u);
  EXPECT_EQ(GetLinkedField(d, C(40)), 0u);

  // Uses numbered in order of first use; marked fields keep their word.
  ResetFieldMarks(d);
  // The marks are cleared first, since the 77 and 5 set above would otherwise count as marks and
  // be kept. Numbering then runs kName 1, kTotal 2, nothing new for the second kName, the key 3
  // and kZip 4, which leaves the counter at 5.
  SetFieldUseCounter(1);
  for (DWORD id : {kName, kTotal, kName, DWORD{0x7FFD0002}, kZip}) {
    // The field id sits in bytes 1 to 4, lowest byte first: 0x7FFD0002 is stored as 02 00 FD 7F.
    BYTE reference[7] = {0, BYTE(id), BYTE(id >> 8), BYTE(id >> 16), BYTE(id >> 24), 10, 0};
    EXPECT_EQ(NumberFieldUses(reference, reinterpret_cast<ExprContext>(d)), 0);
  }
  EXPECT_EQ(GetLinkedField(d, kName), 1u);
  EXPECT_EQ(GetLinkedField(d, kTotal), 2u);
  EXPECT_EQ(GetLinkedField(d, 0x7FFD0002), 3u);
  EXPECT_EQ(GetLinkedField(d, kZip), 4u);
  EXPECT_EQ(GetFieldUseCounter(), 5u);
  // The block lives on this function's stack, so the document gets its own list back before it is
  // destroyed.
  d->variables = before;
}

TEST_F(TableLookups, JoinPathParentFromTheMatrix) {
  FieldListDocument doc;
  DocumentData* d = doc.doc;
  // The table count is also the row width of the matrix, so it must be 3 for the nine words below.
  ASSERT_TRUE(vlqtest::SetTableCount(d, 3));
  EXPECT_EQ(GetJoinPathParent(d, 1, 2), 0);  // no matrix
  // Row = root: 1-2-3 in a chain.
  WORD matrix[9] = {0, 1, 2, 2, 0, 2, 2, 3, 0};
  d->joinMatrix = matrix;
  // Row 1, column 3 is matrix[2], which is 2: on the way from table 1 to table 3, the table before
  // 3 is 2.
  EXPECT_EQ(GetJoinPathParent(d, 1, 3), 2);
  EXPECT_EQ(GetJoinPathParent(d, 3, 1), 2);
  EXPECT_EQ(GetJoinPathParent(d, 2, 1), 2);
  EXPECT_EQ(GetJoinPathParent(d, 1, 1), 0);
  // Table 4 is out of range and must give 0. Without a range check, row 1, column 4 would be
  // matrix[3], the first word of row 2, and give 2.
  EXPECT_EQ(GetJoinPathParent(d, 1, 4), 0);
  // The matrix is a local array, so the document must let go of it before it is destroyed.
  d->joinMatrix = nullptr;
}

}  // namespace
