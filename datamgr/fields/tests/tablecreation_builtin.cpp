// Tables of the built-in types created from a document's fields, read back by python3-dbfread and
// python3-dbf; the retry after a failed write; fields that cannot be read back.
#include "datamgr/fields/tablecreation.h"

#include <filesystem>
#include <string>

#include "datamgr/builtin/tests/tablework_fixture.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/fields/tests/fieldstest.h"
#include "datamgr/fields/tests/tablecreation_fixture.h"
#include "kernel/filefault.h"
#include "testing/outsidetools.h"
#include "utils/message.h"
#include "utils/resource_ids.h"

using creationtest::Field;
namespace fs = std::filesystem;

namespace {

// Each field as python3-dbf describes it: name, type letter, length, decimals.
std::string FieldsWithDbf(const std::string& path) {
  return tablework::Python(
      "import dbf\n"
      "t = dbf.Table('" +
      path +
      "')\n"
      "t.open(dbf.READ_ONLY)\n"
      "out = []\n"
      "for n in t.field_names:\n"
      "    i = t.field_info(n)\n"
      "    out.append('%s:%s%d.%d' % (n.upper(), chr(i.field_type), i.length, i.decimal))\n"
      "print(' '.join(out))\n"
      "t.close()\n");
}

const std::vector<Field> kFields = {
    {0, 8, 2, "AMOUNT"}, {1, 20, 0, "CITY"}, {2, 8, 0, "SINCE"}, {5, 1, 0, "ACTIVE"}, {4, 10, 0, "NOTES"}};

class TableCreationBuiltin : public fieldtest::FieldsTest {
 protected:
  void SetUp() override {
    FieldsTest::SetUp();
    ASSERT_TRUE(folder_.Create());
  }
  void TearDown() override {
    SetFileFault(0, false);
    SetMessageDialogRunner(nullptr);
    if (doc_->tableCount > 0) creationtest::CloseCreatedTable(&doc_->tables[0]);
    FieldsTest::TearDown();
    folder_.Remove();
  }
  std::string Path(const std::string& name) const { return (folder_.root / name).string(); }

  ProgramFolder folder_;
};

TEST_F(TableCreationBuiltin, EachTypeWritesAFileOtherReadersRead) {
  const std::vector<creationtest::Field> plain(kFields.begin(), kFields.end() - 1);
  // python3-dbf does not read dBASE IV tables with memos: that type is read by it without one.
  struct Case {
    int typeIndex;
    const char* file;
    bool memo;
    bool dbfReads;
  } cases[] = {{0, "d3.dbf", true, true},
               {1, "d4.dbf", true, false},
               {1, "d4plain.dbf", false, true},
               {2, "fox.dbf", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = Path(c.file);
    ASSERT_TRUE(creationtest::SetUpTable(doc_, path, c.typeIndex, c.memo ? kFields : plain));
    ASSERT_EQ(CreateTableFile(doc_, 1, nullptr, FALSE, nullptr), 0);
    TableDescriptor& t = doc_->tables[0];
    ASSERT_NE(t.openTable, nullptr);
    EXPECT_EQ(t.recordCount, 0);
    EXPECT_EQ(creationtest::FieldNames(t),
              c.memo ? "AMOUNT CITY SINCE ACTIVE NOTES " : "AMOUNT CITY SINCE ACTIVE ");
    EXPECT_EQ(t.fields[1].length, 20);
    EXPECT_NE(t.workRecord, nullptr);
    EXPECT_EQ(GetShownMessageCount(), 0);
    creationtest::CloseCreatedTable(&t);
    VELQ_REQUIRE_TOOL(tablework::HaveDbfModules(), "python3-dbf or python3-dbfread is not installed");
    // A number's length counts its integer digits: the point and the decimals come on top.
    const std::string expected =
        std::string("AMOUNT:N11.2 CITY:C20.0 SINCE:D8.0 ACTIVE:L1.0") + (c.memo ? " NOTES:M10.0" : "") + "\n";
    EXPECT_EQ(tablework::FieldsWithDbfread(path), expected);
    if (c.dbfReads) {
      EXPECT_EQ(FieldsWithDbf(path), expected);
    }
  }
}

// The built-in rule takes any characters but a stray quote; a repeated name gets a number within
// the 32 characters a name may have.
TEST_F(TableCreationBuiltin, RepeatedAndLongNamesAreMadeUnique) {
  const std::string longName(40, 'L');
  ASSERT_TRUE(creationtest::SetUpTable(
      doc_, Path("NAMES.DBF"), 0,
      {{1, 5, 0, "CODE"}, {1, 5, 0, "code"}, {1, 5, 0, longName.c_str()}, {1, 5, 0, longName.c_str()}}));
  ASSERT_EQ(CreateTableFile(doc_, 1, nullptr, FALSE, nullptr), 0);
  const std::string cut(32, 'L');
  EXPECT_EQ(creationtest::FieldNames(doc_->tables[0]),
            "CODE code_2 " + cut + " " + cut.substr(0, 30) + "_2 ");
}

// A full disk: the failure is reported with the question whether to try again; the second try,
// with the disk free again, creates the table.
int g_createAsked = 0;
int FreeTheDiskAndRetry(UINT id, LPCSTR, LPCSTR, UINT style) {
  if (id != IDS_ERR_CREATE_DATABASE || (style & 0x0F) != kMessageRetryCancel) return kAnswerCancel;
  ++g_createAsked;
  SetFileFault(0, false);
  return kAnswerRetry;
}

TEST_F(TableCreationBuiltin, AFailedCreateIsReportedAndRetried) {
  const std::string path = Path("FULL.DBF");
  ASSERT_TRUE(creationtest::SetUpTable(doc_, path, 0, kFields));
  // Cancelled: the code comes back and no file is left.
  SetFileFault(1, true);
  EXPECT_LT(CreateTableFile(doc_, 1, nullptr, FALSE, nullptr), 0);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_ERR_CREATE_DATABASE});
  EXPECT_NE(std::string(GetShownMessageText(0)).find("FULL.DBF"), std::string::npos);
  EXPECT_EQ(doc_->tables[0].openTable, nullptr);
  EXPECT_EQ(creationtest::FindFileNoCase(folder_.root, "FULL.DBF"), "");

  ResetShownMessages();
  g_createAsked = 0;
  SetMessageDialogRunner(&FreeTheDiskAndRetry);
  SetFileFault(1, true);
  EXPECT_EQ(CreateTableFile(doc_, 1, nullptr, FALSE, nullptr), 0);
  EXPECT_EQ(g_createAsked, 1);
  EXPECT_NE(doc_->tables[0].openTable, nullptr);
  EXPECT_NE(creationtest::FindFileNoCase(folder_.root, "FULL.DBF"), "");
}

// A table keeps its text in the character set the options asked for; a serial-number default is
// marked on its field.
TEST_F(TableCreationBuiltin, TheCharacterSetAskedForIsTheTables) {
  for (BYTE option : {BYTE{0}, kOpenParamOem}) {
    SCOPED_TRACE(option);
    ASSERT_TRUE(creationtest::SetUpTable(doc_, Path(option ? "oem.dbf" : "ansi.dbf"), 0,
                                         {{1, 5, 0, "A"}, {0, 4, 0, "N"}}));
    auto* serial = static_cast<DefaultValueHead*>(AllocSubmem(GMEM_ZEROINIT, 16, doc_->pool));
    ASSERT_NE(serial, nullptr);
    serial->kind = kDefaultSerialNumber;
    doc_->tables[0].fields[1].defaultValue = serial;
    BYTE options[12] = {option};
    ASSERT_EQ(CreateTableFile(doc_, 1, options, FALSE, nullptr), 0);
    EXPECT_EQ(IsTableOem(doc_->tables[0].openTable), option ? 1 : 0);
    EXPECT_EQ(doc_->tables[0].fields[0].marks & kMarkDefaultSerial, 0);
    EXPECT_NE(doc_->tables[0].fields[1].marks & kMarkDefaultSerial, 0);
    creationtest::CloseCreatedTable(&doc_->tables[0]);
  }
}

// A field without a name is left out; a table of no named fields cannot be created.
TEST_F(TableCreationBuiltin, UnnamedFieldsAreLeftOut) {
  ASSERT_TRUE(
      creationtest::SetUpTable(doc_, Path("GAPS.DBF"), 0, {{1, 5, 0, "A"}, {1, 5, 0, ""}, {0, 4, 0, "B"}}));
  ASSERT_EQ(CreateTableFile(doc_, 1, nullptr, FALSE, nullptr), 0);
  EXPECT_EQ(creationtest::FieldNames(doc_->tables[0]), "A B ");
}

}  // namespace
