// The scratch table a document table is given once the start-up services are installed: a free
// "UNDK" name in TEMP, the descriptor a dBASE IV file table of that name, the file created empty with
// the table's fields (python3-dbfread reads its field names and no record), the document marked
// changed; a table the document lacks gets none.
#include "datamgr/fields/scratchtables.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "datamgr/builtin/tests/tablework_fixture.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/fields/tests/fieldstest.h"
#include "datamgr/fields/tests/tablecreation_fixture.h"
#include "datamgr/tables/temptable.h"
#include "testing/outsidetools.h"

namespace {

class ScratchTables : public fieldtest::FieldsTest {
 protected:
  void SetUp() override {
    FieldsTest::SetUp();
    ASSERT_TRUE(folder_.Create());
    setenv("TEMP", folder_.root.string().c_str(), 1);
    InstallScratchTableServices();
  }
  void TearDown() override {
    SetScratchTableServices(nullptr);
    unsetenv("TEMP");
    if (doc_->tableCount > 0) creationtest::CloseCreatedTable(&doc_->tables[0]);
    FieldsTest::TearDown();
    folder_.Remove();
  }
  ProgramFolder folder_;
};

TEST_F(ScratchTables, ATableGetsAnEmptyDbaseFileOfItsFieldsInTemp) {
  ASSERT_TRUE(creationtest::SetUpTable(doc_, (folder_.root / "LIVE.DBF").string(), 0,
                                       {{0, 8, 2, "AMOUNT"}, {1, 20, 0, "CITY"}}));
  doc_->modified = 0;
  EXPECT_EQ(PrepareScratchTable(2), kEngineNoTable);
  ASSERT_EQ(PrepareScratchTable(1), 0);
  const TableDescriptor& t = doc_->tables[0];
  std::string name = GetTableFileName(&t);
  std::replace(name.begin(), name.end(), '\\', '/');
  const std::string leaf = std::filesystem::path(name).filename().string();
  EXPECT_EQ(leaf.substr(0, 4), "UNDK") << name;
  WORD dbase4 = 0;
  ASSERT_TRUE(FindDatabaseType(&dbase4, kTypeDbase4, 0));
  EXPECT_EQ(t.typeIndex, dbase4);
  EXPECT_EQ(t.connection, nullptr);
  EXPECT_EQ(doc_->modified, 1);
  const std::string file = creationtest::FindFileNoCase(folder_.root, leaf);
  ASSERT_FALSE(file.empty()) << leaf;
  EXPECT_EQ(tablework::Python("import dbfread\n"
                              "t = dbfread.DBF('" +
                              file +
                              "')\n"
                              "print(' '.join(t.field_names), len(list(t)))\n"),
            "AMOUNT CITY 0\n");
}

}  // namespace
