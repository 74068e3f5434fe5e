// Applying a Field Definition working copy to a document over tables made by python3-dbf: the files
// altered as the copy says (read back by python3-dbfread, values kept), the document's references
// following the fields, and a table that cannot be altered reported while the others are.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/tablework_fixture.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/fields/fielddefinitions.h"
#include "datamgr/fields/reconcile.h"
#include "datamgr/fields/tablechanges_ids.h"
#include "datamgr/fields/tests/fieldstest.h"
#include "testing/outsidetools.h"
#include "utils/currentview.h"
#include "utils/message.h"
#include "utils/tests/paintingview.h"

using namespace fieldtest;
namespace fs = std::filesystem;

namespace {

class Restructure : public FieldsTest {
 protected:
  void SetUp() override {
    FieldsTest::SetUp();
    ASSERT_TRUE(folder_.Create());
    VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf and python3-dbfread");
  }
  void TearDown() override {
    CloseTables();
    FieldsTest::TearDown();
    folder_.Remove();
  }
  void CloseTables() {
    for (WORD i = 0; i < doc_->tableCount; ++i) {
      if (doc_->tables[i].openTable) CallCloseTable(doc_->tables[i].openTable);
      doc_->tables[i].openTable = nullptr;
    }
  }
  // A table in the folder of the case (none: the program folder).
  std::string Make(const std::string& file, const std::string& folder = "") {
    fs::create_directories(folder_.root / folder);
    std::string path = (folder_.root / folder / file).string();
    const std::string made = tablework::Python(
        "import dbf\n"
        "t = dbf.Table('" +
        path +
        "', 'NAME C(20); QTY N(5,0); CITY C(10)', dbf_type='db3')\n"
        "t.open(dbf.READ_WRITE)\n"
        "t.append(('Ada', 3, 'Leeds'))\n"
        "t.append(('Bo', 12, 'Hull'))\n"
        "t.close()\n");
    EXPECT_EQ(made, "");
    return path;
  }
  // The document over the files, with a calculated field over QTY and CITY of the first table.
  void Open(const std::vector<std::string>& paths) {
    ASSERT_TRUE(vlqtest::SetTableCount(doc_, static_cast<WORD>(paths.size())));
    for (WORD i = 0; i < static_cast<WORD>(paths.size()); ++i) {
      const std::string name = "T" + std::to_string(i + 1);
      ASSERT_TRUE(vlqtest::NameTable(doc_, i + 1, paths[i], name.c_str(), 0));
      ASSERT_TRUE(vlqtest::OpenNamedTable(i + 1));
    }
    CalculatedFields({{MakeFieldId(1, 2), MakeFieldId(1, 3)}});
  }
  // The working copy of the Field Definition dialog with every kind of change to the table: a field
  // added, one renamed, one removed and a width changed.
  DocumentData* EditedCopy(const std::vector<WORD>& tables) {
    DocumentData* copy = CopyDocumentData(doc_, 0, FALSE);
    EXPECT_NE(copy, nullptr);
    for (WORD id : tables) {
      TableDescriptor& t = copy->tables[id - 1];
      t.fields[0].length = 30;
      std::snprintf(t.fields[2].name, kFieldNameRoom, "TOWN");
      ClearFieldDefinition(copy, 2, id);
      FieldDescriptor extra{};
      extra.type = 5;
      extra.length = 1;
      std::snprintf(extra.name, kFieldNameRoom, "EXTRA");
      EXPECT_NE(AppendFieldDescriptor(&extra, copy, id), 0u);
    }
    return copy;
  }
  std::string Names(WORD id) const {
    std::string out;
    const TableDescriptor& t = doc_->tables[id - 1];
    for (WORD n = 0; n < t.fieldCount; ++n) out += std::string(t.fields[n].name) + " ";
    return out;
  }
  std::string Path(WORD id) const { return GetTableFileName(&doc_->tables[id - 1]); }
  std::vector<DWORD> CalcReferences() { return ReferencedIds(Code(doc_->calcTable->fields[0].formula)); }

  ProgramFolder folder_;
};

const std::string kOldFields = "NAME:C20.0 QTY:N5.0 CITY:C10.0\n";
const std::string kNewFields = "NAME:C30.0 TOWN:C10.0 EXTRA:L1.0\n";
const std::string kOldRecords = "Ada|3|Leeds\nBo|12|Hull\n";
const std::string kNewRecords = "Ada|Leeds|None\nBo|Hull|None\n";

TEST_F(Restructure, TheFileTakesTheNewStructureAndTheReferencesFollow) {
  Open({Make("T1.DBF")});
  doc_->modified = 0;
  PaintingView view;
  CurrentViewAccess* previous = SetCurrentViewAccess(&view);
  const int applied = ApplyRestructuredTables(doc_, EditedCopy({1}));
  SetCurrentViewAccess(previous);
  ASSERT_EQ(applied, 1);
  EXPECT_EQ(view.calls, "-+") << "the view's painting held back while the tables change";
  EXPECT_EQ(tablework::FieldsWithDbfread(Path(1)), kNewFields);
  EXPECT_EQ(tablework::ReadWithDbfread(Path(1)), kNewRecords);
  EXPECT_EQ(Names(1), "NAME TOWN EXTRA ");
  const TableDescriptor& t = doc_->tables[0];
  for (WORD n = 0; n < t.fieldCount; ++n) EXPECT_EQ(t.fields[n].fieldId, MakeFieldId(1, n + 1));
  EXPECT_EQ(t.fields[0].length, 30);
  // QTY is gone; CITY is TOWN, now the second field.
  EXPECT_EQ(CalcReferences(), (std::vector<DWORD>{kNoField, MakeFieldId(1, 2)}));
  EXPECT_EQ(doc_->modified, 1);
  EXPECT_EQ(GetShownMessageCount(), 0);
}

// The previous record's values follow their fields through the restructure: the wider text and the
// renamed field keep theirs, the new field starts blank.
TEST_F(Restructure, PreviousRecordValuesFollowTheirFields) {
  Open({Make("T1.DBF")});
  TableDescriptor& t = doc_->tables[0];
  SetPreviousValues(t, {"Ada", "3", "Leeds"});
  ASSERT_EQ(ApplyRestructuredTables(doc_, EditedCopy({1})), 1);
  ASSERT_EQ(Names(1), "NAME TOWN EXTRA ");
  std::string shown;
  for (WORD n = 0; n < t.fieldCount; ++n) {
    const BYTE* slot = t.previousRecord + t.fields[n].valueOffset;
    shown += std::string(n ? "|" : "") + ((slot[0] & 0x80) ? "" : reinterpret_cast<const char*>(slot + 1));
  }
  EXPECT_EQ(shown, "Ada|Leeds|");
}

// How the second table's change is refused, and the message the user sees naming it.
struct Refusal {
  const char* what;
  void (*refuse)(DocumentData* document, DocumentData* copy);
  UINT message;
};

TEST_F(Restructure, ATableThatCannotBeAlteredIsReportedAndTheOthersAreAltered) {
  const std::vector<Refusal> refusals = {
      {"every field removed",
       [](DocumentData*, DocumentData* copy) {
         for (WORD n = 1; n <= copy->tables[1].fieldCount; ++n) ClearFieldDefinition(copy, n, 2);
       },
       IDS_MODIFY_DATABASE_FAILED},
      // The user's read-only mark: the error reporter's own message for a refused permission.
      {"marked read-only",
       [](DocumentData* document, DocumentData*) { document->tables[1].tableFlags |= 0x0001; }, 65530},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    Open({Make("T1.DBF", r.what), Make("T2.DBF", r.what), Make("T3.DBF", r.what)});
    ResetShownMessages();
    DocumentData* copy = EditedCopy({1, 2, 3});
    r.refuse(doc_, copy);
    ASSERT_EQ(ApplyRestructuredTables(doc_, copy), 0);
    ASSERT_EQ(GetShownMessageIds(), (std::vector<UINT>{r.message}));
    EXPECT_NE(std::string(GetShownMessageText(0)).find("T2"), std::string::npos) << GetShownMessageText(0);
    for (WORD id : {1, 3}) {
      SCOPED_TRACE(id);
      EXPECT_EQ(tablework::FieldsWithDbfread(Path(id)), kNewFields);
      EXPECT_EQ(tablework::ReadWithDbfread(Path(id)), kNewRecords);
      EXPECT_EQ(Names(id), "NAME TOWN EXTRA ");
    }
    EXPECT_EQ(tablework::FieldsWithDbfread(Path(2)), kOldFields);
    EXPECT_EQ(tablework::ReadWithDbfread(Path(2)), kOldRecords);
    EXPECT_EQ(Names(2), "NAME QTY CITY ");
    EXPECT_EQ(CalcReferences(), (std::vector<DWORD>{kNoField, MakeFieldId(1, 2)}));
    CloseTables();
  }
}

TEST_F(Restructure, AFileUsedTwiceIsAlteredOnceAndOpenedAgainForItsSecondUse) {
  const std::string path = Make("T1.DBF");
  Open({path, path});
  // One alias group, named by its first table.
  for (WORD i = 0; i < 2; ++i) doc_->tables[i].tableFlags |= 0x0100;
  ASSERT_EQ(ApplyRestructuredTables(doc_, EditedCopy({1, 2})), 1);
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_EQ(tablework::FieldsWithDbfread(path), kNewFields);
  EXPECT_EQ(tablework::ReadWithDbfread(path), kNewRecords);
  for (WORD id : {1, 2}) {
    SCOPED_TRACE(id);
    EXPECT_NE(doc_->tables[id - 1].openTable, nullptr);
    EXPECT_EQ(Names(id), "NAME TOWN EXTRA ");
  }
}

// Pseudo-table 32766 takes the copy's fields: one that kept its place keeps its value, one whose type
// changed has it converted (a date made a number gives its day number), a removed one goes.
TEST_F(Restructure, APseudoFieldThatStaysKeepsItsValue) {
  Open({Make("T1.DBF")});
  TableDescriptor* pseudo = doc_->pseudoTable;
  ASSERT_TRUE(vlqtest::SetMemoryFields(pseudo, 3));  // number, text, date
  ASSERT_TRUE(LayoutTableRecord(pseudo));
  const double number = 42.5;
  const LONG date = 731000;
  BYTE* slot = pseudo->workRecord + pseudo->fields[0].valueOffset;
  slot[0] = 0;
  std::memcpy(slot + 1, &number, sizeof number);
  slot = pseudo->workRecord + pseudo->fields[2].valueOffset;
  slot[0] = 0;
  std::memcpy(slot + 1, &date, sizeof date);
  DocumentData* copy = CopyDocumentData(doc_, 0, FALSE);
  ASSERT_NE(copy, nullptr);
  ClearFieldDefinition(copy, 2, kPseudoTableId);
  copy->pseudoTable->fields[2].type = 0;
  copy->pseudoTable->fields[2].valueSize = FieldValueSize(0, 10);
  ASSERT_EQ(ApplyRestructuredTables(doc_, copy), 1);
  pseudo = doc_->pseudoTable;
  ASSERT_EQ(pseudo->fieldCount, 2);
  EXPECT_STREQ(pseudo->fields[0].name, "FIELD_1");
  EXPECT_STREQ(pseudo->fields[1].name, "FIELD_3");
  slot = pseudo->workRecord + pseudo->fields[0].valueOffset;
  double kept = 0;
  std::memcpy(&kept, slot + 1, sizeof kept);
  EXPECT_EQ(slot[0], 0);
  EXPECT_EQ(kept, number);
  slot = pseudo->workRecord + pseudo->fields[1].valueOffset;
  std::memcpy(&kept, slot + 1, sizeof kept);
  EXPECT_EQ(slot[0], 0);
  EXPECT_EQ(kept, date);
}

// A pseudo-field's text made a number: converted where it reads as one, blank where it does not.
TEST_F(Restructure, APseudoTextMadeANumberIsConvertedOrBlank) {
  struct Case {
    const char* text;
    bool converts;
    double number;
  };
  for (const Case& c : {Case{"12", true, 12}, Case{"-7", true, -7}, Case{"abc", false, 0}}) {
    SCOPED_TRACE(c.text);
    Open({Make("T1.DBF")});
    TableDescriptor* pseudo = doc_->pseudoTable;
    ASSERT_TRUE(vlqtest::SetMemoryFields(pseudo, 2));  // number, text
    ASSERT_TRUE(LayoutTableRecord(pseudo));
    BYTE* slot = pseudo->workRecord + pseudo->fields[1].valueOffset;
    slot[0] = 0;
    std::snprintf(reinterpret_cast<char*>(slot + 1), pseudo->fields[1].valueSize, "%s", c.text);
    DocumentData* copy = CopyDocumentData(doc_, 0, FALSE);
    ASSERT_NE(copy, nullptr);
    FieldDescriptor& made = copy->pseudoTable->fields[1];
    made.type = 0;
    made.length = 10;
    made.decimals = 2;
    made.valueSize = FieldValueSize(0, 10);
    ASSERT_EQ(ApplyRestructuredTables(doc_, copy), 1);
    pseudo = doc_->pseudoTable;
    ASSERT_EQ(pseudo->fieldCount, 2);
    slot = pseudo->workRecord + pseudo->fields[1].valueOffset;
    EXPECT_EQ(slot[0] == 0, c.converts);
    double number = 0;
    std::memcpy(&number, slot + 1, sizeof number);
    EXPECT_EQ(number, c.number);
    CloseTables();
  }
}

TEST_F(Restructure, ACopyWithoutChangesLeavesTheFileAlone) {
  const std::string path = Make("T1.DBF");
  const std::string before = dbftest::ReadAll(path);
  Open({path});
  // A view whose painting is held back already is left so.
  PaintingView view;
  view.suspended = TRUE;
  CurrentViewAccess* previous = SetCurrentViewAccess(&view);
  const int applied = ApplyRestructuredTables(doc_, CopyDocumentData(doc_, 0, FALSE));
  SetCurrentViewAccess(previous);
  ASSERT_EQ(applied, 1);
  EXPECT_EQ(view.calls, "");
  EXPECT_EQ(dbftest::ReadAll(path), before);
  EXPECT_EQ(Names(1), "NAME QTY CITY ");
  EXPECT_EQ(CalcReferences(), (std::vector<DWORD>{MakeFieldId(1, 2), MakeFieldId(1, 3)}));
}

}  // namespace

namespace {

// The working copy freed as its taker leaves it: the open tables are the document's.
// The names of a table's fields that have one: a field the change cleared keeps its empty place.
std::string NamedFields(const TableDescriptor& t) {
  std::string out;
  for (WORD n = 0; n < t.fieldCount; ++n)
    if (t.fields[n].name[0] != '\0') out += std::string(t.fields[n].name) + " ";
  return out;
}

void FreeEditedCopy(DocumentData* copy) {
  for (WORD i = 0; i < copy->tableCount; ++i) copy->tables[i].openTable = nullptr;
  FreeDocumentData(copy, FALSE);
}

TEST_F(Restructure, OneTableChangeAltersTheFirstUseAndOpensTheSecondAgain) {
  const std::string path = Make("T1.DBF");
  Open({path, path});
  for (WORD i = 0; i < 2; ++i) doc_->tables[i].tableFlags |= 0x0100;
  doc_->modified = 0;
  DocumentData* copy = EditedCopy({1, 2});
  ASSERT_EQ(ApplyTableChange(doc_, copy, 1), 0);
  EXPECT_EQ(tablework::FieldsWithDbfread(path), kNewFields);
  EXPECT_EQ(tablework::ReadWithDbfread(path), kNewRecords);
  EXPECT_EQ(NamedFields(doc_->tables[0]), "NAME TOWN EXTRA ");
  EXPECT_EQ(doc_->modified, 1);
  // The second use was closed around the change and opened again on the new file.
  const OpenTableHead* second = doc_->tables[1].openTable;
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(second->fieldCount, 3);
  EXPECT_STREQ(reinterpret_cast<const char*>(second->fieldEntries + 51 + 6), "TOWN");
  EXPECT_EQ(Names(2), "NAME QTY CITY ") << "its definition follows with its own call";
  // Its own call alters nothing more and takes the changed definition in.
  const std::string altered = dbftest::ReadAll(path);
  ASSERT_EQ(ApplyTableChange(doc_, copy, 2), 0);
  EXPECT_EQ(dbftest::ReadAll(path), altered);
  EXPECT_EQ(NamedFields(doc_->tables[1]), "NAME TOWN EXTRA ");
  FreeEditedCopy(copy);
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(Restructure, AReadOnlyTableRefusesTheChangeAndKeepsEverything) {
  for (const WORD flagsOf : {0, 1}) {
    SCOPED_TRACE(flagsOf == 0 ? "marked read-only" : "opened read-only");
    const std::string folder = flagsOf == 0 ? "marked" : "opened";
    const std::string path = Make("T1.DBF", folder);
    const std::string before = dbftest::ReadAll(path);
    Open({path});
    if (flagsOf == 0) {
      doc_->tables[0].tableFlags |= 0x0001;
    } else {
      doc_->tables[0].openFlags |= 0x8000;
    }
    doc_->modified = 0;
    DocumentData* copy = EditedCopy({1});
    EXPECT_EQ(ApplyTableChange(doc_, copy, 1), kEngineNoPermission);
    FreeEditedCopy(copy);
    EXPECT_EQ(dbftest::ReadAll(path), before);
    EXPECT_EQ(Names(1), "NAME QTY CITY ");
    EXPECT_EQ(doc_->modified, 0);
    CloseTables();
  }
}

using ReadOnlyTables = FieldsTest;

TEST_F(ReadOnlyTables, EveryTableReadOnlyOpenedOrMarked) {
  struct Case {
    const char* what;
    std::vector<std::pair<WORD, WORD>> tables;  // tableFlags, openFlags
    BOOL all;
  };
  const Case cases[] = {
      {"no table", {}, FALSE},
      {"one writable", {{0, 0}}, FALSE},
      {"marked and opened read-only", {{0x0101, 0}, {0x0100, 0x8000}}, TRUE},
      {"one of two writable", {{0x0001, 0}, {0x0100, 0x4000}}, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(vlqtest::SetTableCount(doc_, static_cast<WORD>(c.tables.size())));
    for (size_t i = 0; i < c.tables.size(); ++i) {
      doc_->tables[i].tableFlags = c.tables[i].first;
      doc_->tables[i].openFlags = c.tables[i].second;
    }
    EXPECT_EQ(AllTablesReadOnly(doc_), c.all);
  }
  EXPECT_FALSE(AllTablesReadOnly(nullptr));
}

}  // namespace
