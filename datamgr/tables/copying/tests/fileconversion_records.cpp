// A file opened in an import format converted into a new database: every record read by
// python3-dbfread as the file's lines, the opened file's document gone with its window, the copy's
// progress shown, and a cancel (of the dialog or of the progress window) or a failed copy leaving no
// new database behind. The opened file here is a table of the text file's lines, standing for the
// text reader.
#include "datamgr/tables/copying/fileconversion.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "datamgr/documents/tests/docfile_fixture.h"
#include "datamgr/documents/viewwindowhost.h"
#include "datamgr/fields/tests/tablecreation_fixture.h"
#include "datamgr/finds/findprogress.h"
#include "datamgr/tables/copying/copyprogress.h"
#include "kernel/filefault.h"
#include "testing/outsidetools.h"

using namespace docfiletest;

namespace {

// These lines are the text file's content, the source table's rows and the expected result. Each
// must fit the 30-character LINE field, and their count, 4, is also the step total expected of the
// progress stage.
const std::vector<std::string> kLines = {"Ada Lovelace", "Isambard Brunel", "Marie Curie", "Konrad Zuse"};

// Stands in for the window layer: no real window is made, and the calls the tests check are
// recorded. FindWindowOfSameFile answers null, so no other window ever claims the same file.
class RecordingHost : public ViewWindowHost {
 public:
  HWND CreateViewWindow(BOOL, DocumentData* document) override {
    held = document;
    // Each call gives a distinct non-null handle, 0x3001 for the first. It is only a token and
    // must not reach a real window function.
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x3000 + ++made));
  }
  void BindView(HWND, HANDLE) override {}
  void DocumentOpened(HWND) override {}
  void ActivateView(HWND) override { ++activated; }
  void DiscardViewWindow(HWND window) override { discarded.push_back(window); }
  void RunDocumentMacro(HWND, LPCSTR) override {}
  BOOL DesignMayChange(HWND) override { return TRUE; }
  HWND FindWindowOfSameFile(LPCSTR) override { return nullptr; }
  int made = 0;
  int activated = 0;
  DocumentData* held = nullptr;
  std::vector<HWND> discarded;
};

// A made-up handle for the opened file's window. The tests only compare it with what the host was
// told to discard.
HWND const kSourceWindow = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x77));

// What the Convert To dialog stand-in chooses (empty: Cancel).
std::string g_target;
std::string g_proposed;

// The proposed name is saved first, because request->fileName is overwritten with the choice. With
// an empty g_target it returns 0 and leaves the request as it was. Otherwise the document path is
// the target with its extension replaced: NAMES.DBF gives NAMES.VLQ.
int ChooseTarget(OpenRequest* request, LPSTR documentPath, ServerConnection** connection) {
  g_proposed = request->fileName;
  if (g_target.empty()) return 0;
  lstrcpyn(request->fileName, g_target.c_str(), sizeof request->fileName);
  request->typeIndex = 0;
  *connection = nullptr;
  const std::string document = std::filesystem::path(g_target).replace_extension("VLQ").string();
  lstrcpyn(documentPath, document.c_str(), 260);
  return 1;
}

class FileConversion : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    previousHost_ = SetViewWindowHost(&host_);
    previousDialog_ = SetConvertTargetDialog(ChooseTarget);
    // These globals outlive a test, so they are cleared here. A test that sets no target therefore
    // gets the cancel.
    g_target.clear();
    g_proposed.clear();
    ResetShownMessages();
    text_ = Path("PEOPLE.TXT");
    std::ofstream out(text_);
    for (const std::string& line : kLines) out << line << "\r\n";
  }
  void TearDown() override {
    SetFileFault(0, false);
    SetConvertTargetDialog(previousDialog_);
    SetViewWindowHost(previousHost_);
    DocFileTest::TearDown();
  }
  // The document opened from the text file: one table of its lines, one text field each.
  DocumentData* OpenSource() {
    std::vector<std::string> rows;
    std::ifstream in(text_);
    for (std::string line; std::getline(in, line);) {
      // The file's lines end in CR LF and getline removes only the LF, so the CR is dropped here
      // to keep it out of the field.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      char row[40];
      // A record is its deletion flag, blank for a live one, then the field padded to 30
      // characters: 31 in all, which with the terminator fits in row. "Ada Lovelace" gets 18
      // blanks behind it.
      std::snprintf(row, sizeof row, " %-30s", line.c_str());
      rows.push_back(row);
    }
    const std::string file = Path("PEOPLE.DBF");
    dbftest::MakeTable(file, {{kValueText, 30, 0, "LINE"}}, kTableDbase3, rows);
    DocumentData* d = NewDocumentData(Path("PEOPLE.VLQ").c_str(), 0);
    // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded
    // here, null is returned and the caller asserts.
    EXPECT_NE(d, nullptr);
    if (!d) return nullptr;
    // OpenNamedTable and LayoutRecordSlices are given no document, so the new one has to be
    // current before they run.
    SetCurrentDocument(d);
    EXPECT_TRUE(vlqtest::SetTableCount(d, 1));
    EXPECT_TRUE(vlqtest::NameTable(d, 1, file, "PEOPLE", 0));
    EXPECT_TRUE(vlqtest::OpenNamedTable(1));
    d->tables[0].recordCount = static_cast<LONG>(rows.size());
    EXPECT_TRUE(LayoutTableRecord(d->calcTable));
    EXPECT_TRUE(LayoutTableRecord(d->pseudoTable));
    EXPECT_NE(LayoutRecordSlices(), nullptr);
    return d;
  }
  static std::string Lines(const std::string& path) {
    // The script holds a real line break because Python does not accept a for statement after an
    // import on the same line. dbfread strips the blanks that pad a character field, so the output
    // compares with the unpadded kLines.
    return dbftest::RunCommand("/usr/bin/python3 -c \"import dbfread\nfor r in dbfread.DBF('" + path +
                               "').records: print(r['LINE'])\"");
  }

  RecordingHost host_;
  ViewWindowHost* previousHost_ = nullptr;
  ConvertTargetDialog previousDialog_ = nullptr;
  std::string text_;
};

TEST_F(FileConversion, EveryLineBecomesARecordOfTheNewDatabase) {
  DocumentData* source = OpenSource();
  ASSERT_NE(source, nullptr);
  const std::string sourceBytes = dbftest::ReadAll(Path("PEOPLE.DBF"));
  g_target = Path("NAMES.DBF");
  ASSERT_EQ(ConvertOpenedFile(source, kSourceWindow, 0), 1);
  EXPECT_EQ(g_proposed, Path("PEOPLE"));
  EXPECT_EQ(host_.discarded, std::vector<HWND>{kSourceWindow});
  EXPECT_EQ(host_.made, 1);
  EXPECT_EQ(host_.activated, 1);
  DocumentData* made = GetCurrentDocumentData();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made, host_.held);
  EXPECT_EQ(std::string(made->path), Path("NAMES.VLQ"));
  EXPECT_TRUE(made->modified);
  EXPECT_EQ(std::string(GetTableFileName(&made->tables[0])), g_target);
  EXPECT_EQ(dbftest::ReadAll(Path("PEOPLE.DBF")), sourceBytes);
  const std::string created = creationtest::FindFileNoCase(root_, "NAMES.DBF");
  ASSERT_NE(created, "");
  creationtest::CloseCreatedTable(&made->tables[0]);
  // Checked this late so that everything above is tested even where dbfread is not installed.
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  std::string expected;
  for (const std::string& line : kLines) expected += line + "\n";
  EXPECT_EQ(Lines(created), expected);
}

// SetUp left g_target empty, so ChooseTarget returns 0. A cancel is no error, hence no message is
// expected.
TEST_F(FileConversion, ACancelLeavesNoDatabaseAndClosesTheOpenedFile) {
  DocumentData* source = OpenSource();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(ConvertOpenedFile(source, kSourceWindow, 0), 0);
  EXPECT_EQ(host_.discarded, std::vector<HWND>{kSourceWindow});
  EXPECT_EQ(host_.made, 0);
  EXPECT_EQ(GetCurrentDocumentData(), nullptr);
  EXPECT_EQ(creationtest::FindFileNoCase(root_, "NAMES.DBF"), "");
  EXPECT_EQ(GetShownMessageCount(), 0);
}

// A write failing at each point in turn: no new database is left behind, until the conversion
// gets through.
TEST_F(FileConversion, AFailedConversionLeavesNoDatabase) {
  g_target = Path("NAMES.DBF");
  int status = 0;
  long n = 1;
  // The loop ends with the first conversion that succeeds, and 200 bounds it should none do so.
  // The increment still runs after the success: if round 5 gets through, n ends at 6.
  for (; n < 200 && status == 0; ++n) {
    SCOPED_TRACE(n);
    host_.discarded.clear();
    // Each conversion discards the opened file, even a failing one, so every round needs a new
    // source. It is built before the fault is armed, so that the fault hits the conversion alone.
    DocumentData* source = OpenSource();
    ASSERT_NE(source, nullptr);
    SetFileFault(n, true);
    status = ConvertOpenedFile(source, kSourceWindow, 0);
    SetFileFault(0, false);
    EXPECT_EQ(host_.discarded, std::vector<HWND>{kSourceWindow});
    if (status == 0) {
      EXPECT_EQ(creationtest::FindFileNoCase(root_, "NAMES.DBF"), "");
      EXPECT_EQ(host_.made, 0);
    }
  }
  EXPECT_EQ(status, 1);
  // A success in the very first round would leave n at 2, so a greater value proves that at least
  // one fault made a conversion fail.
  EXPECT_GT(n, 2);
}

// The progress window as the conversion drives it, cancelled at a chosen step (0: never).
struct ConversionProgress {
  int shown = 0;
  int ended = 0;
  std::vector<std::pair<DWORD, WORD>> stages;
  int steps = 0;
  int cancelAt = 0;
};
// The hooks below are lambdas without captures, so what they count has to live in a global.
ConversionProgress g_progress;
const FindProgressHooks kConversionProgress{
    [](WORD) -> BOOL {
      ++g_progress.shown;
      return TRUE;
    },
    [](DWORD steps, WORD stage) { g_progress.stages.emplace_back(steps, stage); },
    []() -> WORD { return ++g_progress.steps == g_progress.cancelAt ? 1 : 0; }, []() { ++g_progress.ended; }};

TEST_F(FileConversion, TheCopyShowsItsProgressAndTheWindowsCancelLeavesNoDatabase) {
  SetFindProgressHooks(&kConversionProgress);
  g_target = Path("NAMES.DBF");
  struct Case {
    int cancelAt;
    int converted;
  } cases[] = {{0, 1}, {2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cancelAt);
    g_progress = ConversionProgress{};
    g_progress.cancelAt = c.cancelAt;
    DocumentData* source = OpenSource();
    ASSERT_NE(source, nullptr);
    source->tables[0].recordCount = -1;  // read from the driver for the stage
    EXPECT_EQ(ConvertOpenedFile(source, kSourceWindow, 0), c.converted);
    EXPECT_EQ(g_progress.shown, 1);
    // The progress window must be ended exactly once, after a cancel as well.
    EXPECT_EQ(g_progress.ended, 1);
    EXPECT_EQ(g_progress.stages, (std::vector<std::pair<DWORD, WORD>>{{kLines.size(), kStageSavingAs}}));
    if (c.cancelAt) {
      EXPECT_EQ(g_progress.steps, c.cancelAt) << "nothing copied after the cancel";
      EXPECT_EQ(creationtest::FindFileNoCase(root_, "NAMES.DBF"), "");
      EXPECT_EQ(GetCurrentDocumentData(), nullptr);
    } else {
      // At least one poll for each record, so that a cancel can take effect between records.
      EXPECT_GE(g_progress.steps, static_cast<int>(kLines.size()));
      DocumentData* made = GetCurrentDocumentData();
      ASSERT_NE(made, nullptr);
      creationtest::CloseCreatedTable(&made->tables[0]);
      // The new table is closed and removed so that the cancelled case, which expects no
      // NAMES.DBF, does not find this one.
      std::filesystem::remove(creationtest::FindFileNoCase(root_, "NAMES.DBF"));
    }
  }
  SetFindProgressHooks(nullptr);
}

}  // namespace
