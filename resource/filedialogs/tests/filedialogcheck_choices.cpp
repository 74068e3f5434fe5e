// The OK check over the headless Open dialog: the type a name under "All Files" takes from its
// extension, names completed for their type, the refusals that keep the dialog open with their
// messages, and a document already open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/documents/viewwindowhost.h"
#include "resource/filedialogs/filedialogcheck.h"
#include "resource/filedialogs/filedialogcheck_ids.h"
#include "resource/filedialogs/tests/filedialog_fixture.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/strings.h"

namespace filedialogtest {
namespace {

// Says that one file is open in a view window.
class OpenFileHost : public ViewWindowHost {
 public:
  // No view window is ever made here; apart from FindWindowOfSameFile, the overrides do nothing or
  // give a fixed answer.
  HWND CreateViewWindow(BOOL, DocumentData*) override { return nullptr; }
  void BindView(HWND, HANDLE) override {}
  void DocumentOpened(HWND) override {}
  void ActivateView(HWND) override {}
  void DiscardViewWindow(HWND) override {}
  void RunDocumentMacro(HWND, LPCSTR) override {}
  BOOL DesignMayChange(HWND) override { return TRUE; }
  // The comparison is exact, case included, and needs a name that isn't null. The handle is a bare
  // number that only says "open"; it belongs to no window.
  HWND FindWindowOfSameFile(LPCSTR fileName) override {
    return open == fileName ? reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x77)) : nullptr;
  }
  // The full DOS path, as folder_.dos gives it; while empty, no named file counts as open.
  std::string open;
};

class OkCheck : public OpenDialog {
 protected:
  // Adds to the two files of the Open dialog fixture. ORDERS.DBF shares its stem with ORDERS.VLQ,
  // so a bare "ORDERS" has two candidates and the chosen type must decide.
  void SetUp() override {
    OpenDialog::SetUp();
    for (const char* name : {"NOEXT", "photo.qqq", "ORDERS.DBF", "LETTER.TXT"}) folder_.File(name);
    SetViewWindowHost(&host_);
    ResetShownMessages();
  }
  void TearDown() override {
    // The host is a member of this fixture, so its registration has to end before the fixture is
    // destroyed.
    SetViewWindowHost(nullptr);
    OpenDialog::TearDown();
  }
  // Picks the type shown at that position, types the name and presses Enter.
  int Choose(DWORD kind, int typePosition, const std::string& name) {
    // CB_SETCURSEL sends no notification, so CBN_SELCHANGE is sent by hand; without it the dialog
    // wouldn't learn of the new type.
    Then([=](HWND dialog) {
      SendDlgItemMessage(dialog, IDC_FILEDLG_TYPES, CB_SETCURSEL, static_cast<WPARAM>(typePosition), 0);
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FILEDLG_TYPES, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_FILEDLG_TYPES)));
    });
    // A second step, queued behind the type change, so the name is judged under the new type.
    Then([=](HWND dialog) { TypeName(dialog, name); });
    // Emptied so that a name or type index left by an earlier case can't satisfy this one.
    request_ = OpenRequest{};
    return Run(kind);
  }
  static std::vector<UINT> Shown() { return GetShownMessageIds(); }
  OpenFileHost host_;
};

// Positions in the Open command's type box.
constexpr int kAll = 0;
constexpr int kDocuments = 1;
constexpr int kDbase3 = 2;

// A result of 1 means the name was taken, 0 that it was refused. "ORDERS" under the documents type
// becomes ORDERS.VLQ with type index -1, while CUST.DBF under All Files takes the dBASE type from
// its extension.
TEST_F(OkCheck, TheNameAndTypeDecideWhetherTheDialogEnds) {
  struct Case {
    const char* label;
    int type;
    std::string name;
    int result;
    std::vector<UINT> shown;
    SHORT typeIndex;
    std::string file;  // the request's name when taken
  } cases[] = {
      {"all files, no extension", kAll, "NOEXT", 0, {IDS_EXTENSION_NEEDED_FOR_ALL}, 0, ""},
      {"all files, unknown extension", kAll, "photo.qqq", 0, {IDS_NO_TYPE_FOR_EXTENSION}, 0, ""},
      {"all files, a dBASE table", kAll, "CUST.DBF", 1, {}, 0, "CUST.DBF"},
      {"all files, a document", kAll, "ORDERS.VLQ", 1, {}, -1, "ORDERS.VLQ"},
      {"a document completed", kDocuments, "ORDERS", 1, {}, -1, "ORDERS.VLQ"},
      {"a document by another extension", kDocuments, "LETTER.TXT", 0, {IDS_ERR_NOT_TYPE_FILE}, 0, ""},
      {"a table not there", kDbase3, "NOTHERE.DBF", 0, {}, 0, ""},
  };
  // This index is known only at run time, so it replaces the 0 of each taken table case below.
  // Documents keep their -1, and refused cases never have their index compared.
  const int dbase3 = IndexOfCode(kTypeDbase3);
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.typeIndex == 0 && c.result == 1) c.typeIndex = static_cast<SHORT>(dbase3);
    ResetShownMessages();
    // One answer is queued for each message the case expects, before the dialog that will ask for
    // it runs.
    for (size_t i = 0; i < c.shown.size(); ++i) ShowMessageAnswer(kAnswerOk);
    EXPECT_EQ(Choose(kOpenFileDialog, c.type, c.name), c.result);
    EXPECT_EQ(Shown(), c.shown);
    if (c.result == 1) {
      EXPECT_EQ(request_.typeIndex, c.typeIndex) << GetDatabaseType(request_.typeIndex)->displayName;
      EXPECT_EQ(std::string(request_.fileName), folder_.dos(c.file));
    }
  }
  // Drops steps that were not played, so they can't leak into a later dialog.
  Steps().clear();
}

// The same open file is refused in both commands, each with its own message. The type position
// differs because the documents come first in Delete File's box but second in Open's.
TEST_F(OkCheck, ADocumentAlreadyOpenIsNamedAndInDeleteFileMustBeClosedFirst) {
  host_.open = folder_.dos("ORDERS.VLQ");
  struct Case {
    DWORD kind;
    int documents;  // the documents' position in the type box
    UINT message;
  } cases[] = {{kOpenFileDialog, kDocuments, IDS_ALREADY_USING},
               {kDeleteFileDialog, 0, IDS_CLOSE_BEFORE_DELETING}};
  for (const Case& c : cases) {
    const UINT message = c.message;
    SCOPED_TRACE(message);
    ResetShownMessages();
    ShowMessageAnswer(kAnswerOk);
    EXPECT_EQ(Choose(c.kind, c.documents, "ORDERS.VLQ"), 0);
    EXPECT_EQ(Shown(), std::vector<UINT>{message});
    ASSERT_EQ(GetShownMessageCount(), 1);
    // The message must name the file by the full path the host reported, not just by the typed
    // name.
    EXPECT_NE(std::string(GetShownMessageText(0)).find(host_.open), std::string::npos);
    Steps().clear();
  }
}

TEST(FileTypeExtensions, ListsAreMatchedWithoutCaseAndJoinedForMessages) {
  EXPECT_TRUE(ExtensionInList("DBF;DBT", "dbt"));
  EXPECT_TRUE(ExtensionInList("vlq", "VLQ"));
  // An entry has to match whole: "DB" is only the start of DBF. An empty or null list matches
  // nothing.
  EXPECT_FALSE(ExtensionInList("DBF;DBT", "DB"));
  EXPECT_FALSE(ExtensionInList("", "DBF"));
  EXPECT_FALSE(ExtensionInList(nullptr, "DBF"));
  LPSTR text = FormatExtensionList("VLQ;VLT;VEW");
  ASSERT_NE(text, nullptr);
  EXPECT_NE(std::string(text).find("VLT"), std::string::npos);
  // The last extension is joined with " or ". The returned text belongs to the caller, who
  // releases it with FreeMemory.
  EXPECT_NE(std::string(text).find(" or VEW"), std::string::npos);
  FreeMemory(text);
}

}  // namespace
}  // namespace filedialogtest
