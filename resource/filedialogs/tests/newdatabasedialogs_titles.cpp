// The dialogs that name a new database run headless: each one's title, the database types it
// offers, the name taken and the untitled document's path made beside it, and Cancel taking none.
#include "resource/filedialogs/newdatabasedialogs.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/documents.h"
#include "resource/filedialogs/filedialogs_ids.h"
#include "resource/filedialogs/tests/filedialog_fixture.h"

using namespace filedialogtest;

namespace {

class NewDatabaseDialogs : public OpenDialog {};

TEST_F(NewDatabaseDialogs, EachIsTitledAndTakesTheNewName) {
  const struct {
    WORD options;
    bool save;  // the New Database dialog, else New or Convert To with these options
    const char* title;
  } cases[] = {{kOptionNewFile, false, "New"},
               {kOptionNewFile | kOptionPreselect | kNewDatabaseConvertTitle, false, "Convert To"},
               {0, true, "New Database"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    std::string caption;
    std::vector<std::string> types;
    Then([&](HWND dialog) {
      char text[64] = "";
      GetWindowText(dialog, text, sizeof text);
      caption = text;
      types = ComboTexts(dialog, IDC_FILEDLG_TYPES);
      TypeName(dialog, "SHOP.DBF");
    });
    OpenRequest request{};
    char documentPath[260] = "";
    ServerConnection* connection = nullptr;
    const int chosen =
        c.save ? RunSaveDatabaseDialog(&request, &connection)
               : RunNewDatabaseDialog(kPurposeDatabases, c.options, &request, documentPath, &connection);
    ASSERT_EQ(chosen, 1);
    EXPECT_EQ(caption, c.title);
    // The database types only: a document is no database.
    EXPECT_NE(std::find(types.begin(), types.end(), "dBASE III+ (*.DBF)"), types.end());
    EXPECT_EQ(std::find(types.begin(), types.end(), kVelquist), types.end());
    EXPECT_EQ(std::string(request.fileName), folder_.dos("SHOP.DBF"));
    EXPECT_EQ(request.typeIndex, 0);
    EXPECT_EQ(connection, nullptr);
    if (!c.save) {
      EXPECT_EQ(std::string(documentPath), folder_.dos("SHOP.VLQ"));
    }
  }
}

TEST_F(NewDatabaseDialogs, CancelTakesNoName) {
  OpenRequest request{};
  char documentPath[260] = "unchanged";
  ServerConnection* connection = nullptr;
  EXPECT_EQ(RunNewDatabaseDialog(kPurposeDatabases, kOptionNewFile, &request, documentPath, &connection), 0);
  EXPECT_STREQ(documentPath, "unchanged");
  EXPECT_EQ(RunSaveDatabaseDialog(&request, &connection), 0);
}

}  // namespace
