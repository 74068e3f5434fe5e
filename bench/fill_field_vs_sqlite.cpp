// Fill Field beside SQLite updating the same column, in the same run. The program's frame opens a
// table of 1,000,000 records (or the count given as the first argument) into its window, which shows
// a form with one field of NAME, the view's edited object; a find of AMOUNT below 100,000 (a tenth of
// the records, spread over the file) is applied as the Find command applies it, Fill Field is sent to
// the window as its menu item sends it, the dialog answered with the round's value, and every record
// of the found set is filled and saved on its own through the engine. The peer runs one
// `UPDATE people SET NAME=? WHERE AMOUNT<100000` over the same rows in one transaction, with SQLite's
// default journal and sync, through an index on AMOUNT and by a scan: the faster is the ratio's. Best of
// three rounds; prints the times and the ratio (aim: within 10x). Not run by CTest.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/customer_table_support.h"
#include "bench/engine_bench_support.h"
#include "bench/findview_bench_support.h"
#include "bench/frame_view_support.h"
#include "bench/sqlite_bench_support.h"
#include "bench/stopwatch.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/finds/applyfind.h"
#include "kernel.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/frame/tests/frame_teardown.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/fillfield_ids.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewwindow.h"

namespace {

using bench::Clock;
using bench::Seconds;

constexpr int kRounds = 3;
constexpr WORD kFieldKind = 242;
constexpr DWORD kNameField = MakeFieldId(1, 2);
constexpr LONG kInch = 23040;
const LongRect kNameBox{2000, 1000, 2000 + 3 * kInch, 1000 + kInch / 5};

// The round's value, typed into the dialog when it shows, and how often it showed.
char g_value[16] = "";
int g_shown = 0;

// The form's one field: NAME, its editor's text the record's own (the dialog's proposal).
LRESULT FieldHandler(ViewObjectEntry*, WORD message, DWORD flags, LPARAM parameter) {
  switch (message) {
    case kObjectBounds:
      if (parameter) *reinterpret_cast<LongRect*>(parameter) = kNameBox;
      return 1;
    case kObjectGetKind:
      return kFieldKind;
    case kObjectAttachedField:
      return static_cast<LRESULT>(kNameField);
    case kObjectEndEditing: {
      if (!(flags & kEditTextOnly)) return 0;
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8);
      if (auto* text = static_cast<char*>(GlobalLock(block))) std::memcpy(text, "Name", 5);
      GlobalUnlock(block);
      return reinterpret_cast<LRESULT>(block);
    }
    default:
      return 0;
  }
}

LRESULT CALLBACK AnswerFillDialog(int code, WPARAM wParam, LPARAM lParam) {
  auto dialog = reinterpret_cast<HWND>(wParam);
  if (code == HCBT_ACTIVATE && GetDlgItem(dialog, IDC_FILL_VALUE)) {
    ++g_shown;
    SetDlgItemText(dialog, IDC_FILL_VALUE, g_value);
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The frame with the table open in its window, showing a form of the one field.
class FilledForm {
 public:
  bool Open(const std::string& path) {
    child_ = bench::OpenTableInFrame(path);
    if (!child_) return false;
    object_ = bench::ShowOneObjectForm(child_, kFieldKind, &FieldHandler, kNameBox);
    return object_ != 0;
  }

  // The found set of AMOUNT below 100,000: its count, or -1 when the find failed.
  LONG FindLowAmounts() {
    SetCurrentView(child_);
    ViewState* state = GetCurrentViewState();
    const WORD find =
        state ? findbench::MakeStoredFind(state->document, {{findbench::kAmount, "<100000"}}) : 0;
    if (find == 0 || ApplyFindAndSort({static_cast<SHORT>(find), nullptr, 0, nullptr}) != kFindSortDone)
      return -1;
    LONG count = 0;
    GetViewRecordCount(&count, TRUE);
    return count;
  }

  void Close() { TearDownMainFrame(); }

  // One Fill Field of the round's value over the found set: its seconds, negative when the
  // command did not reach the dialog.
  double Run(int round) {
    std::snprintf(g_value, sizeof g_value, "Filled %d", round);
    SetCurrentView(child_);
    ViewState* state = GetCurrentViewState();
    state->currentObject = object_;
    state->editedField = kNameField;
    g_shown = 0;
    HHOOK hook = SetWindowsHookEx(WH_CBT, &AnswerFillDialog, nullptr, 0);
    const auto start = Clock::now();
    SendMessage(child_, WM_COMMAND, IDM_FILL_FIELD, 0);
    UserPumpUntilIdle();
    const double seconds = Seconds(start);
    UnhookWindowsHookEx(hook);
    return g_shown == 1 ? seconds : -1;
  }

 private:
  HWND child_ = nullptr;
  WORD object_ = 0;
};

// One UPDATE of NAME over the records in one transaction, as SQLite keeps it by default (a rollback
// journal, synced at the commit): its seconds, negative on a failure or when a row was missed.
double SqliteFill(sqlite3* db, int round, LONG records) {
  if (!bench::Exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;")) return -1;
  char text[16];
  std::snprintf(text, sizeof text, "Filled %d", round);
  sqlite3_stmt* s = nullptr;
  const auto start = Clock::now();
  bool ok =
      bench::Exec(db, "BEGIN") &&
      sqlite3_prepare_v2(db, "UPDATE people SET NAME=? WHERE AMOUNT<100000", -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_bind_text(s, 1, text, -1, SQLITE_TRANSIENT) == SQLITE_OK && sqlite3_step(s) == SQLITE_DONE &&
      sqlite3_changes(db) == static_cast<int>(records);
  sqlite3_finalize(s);
  ok = bench::Exec(db, "COMMIT") && ok;
  const double seconds = Seconds(start);
  return ok ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const DWORD records = bench::BenchRecordCount(argc, argv, 1000000);
  const std::string dir = bench::BenchSettingsFolder("velq-bench-fill-field");
  const std::string stem = dir + "/F" + std::to_string(records);
  const std::string path = stem + ".DBF";
  const std::string sqlitePath = stem + ".sqlite";
  if (!bench::EnsurePeopleTables(path, sqlitePath, records)) return 1;
  FilledForm form;
  sqlite3* db = bench::OpenSqlite(sqlitePath);
  bool ok = db != nullptr && bench::Exec(db, "CREATE INDEX IF NOT EXISTS people_amount ON people(AMOUNT)") &&
            form.Open(path);
  const LONG found = ok ? form.FindLowAmounts() : -1;
  ok = ok && found > 0;
  double ours = 1e30, indexed = 1e30, scanned = 1e30;
  for (int i = 0; i < kRounds && ok; ++i) {
    const double round = form.Run(i);
    const double peer = SqliteFill(db, i, found);
    ok = round >= 0 && peer >= 0;
    ours = std::min(ours, round);
    indexed = std::min(indexed, peer);
  }
  // A scan of the whole table may beat the index for a tenth of the rows: the faster is the peer.
  ok = ok && bench::Exec(db, "DROP INDEX people_amount");
  for (int i = 0; i < kRounds && ok; ++i) {
    const double peer = SqliteFill(db, i, found);
    ok = peer >= 0;
    scanned = std::min(scanned, peer);
  }
  const double theirs = std::min(indexed, scanned);
  form.Close();
  if (db) sqlite3_close(db);
  if (!ok) {
    std::fprintf(stderr, "the find, the fill or SQLite's update failed\n");
    return 1;
  }
  std::printf(
      "Fill Field of NAME over the %ld found records (AMOUNT below 100,000) of %u, best of %d rounds\n",
      static_cast<long>(found), records, kRounds);
  std::printf("  SQLite's UPDATE in one transaction: %.3f ms through an index on AMOUNT, %.3f ms scanning\n",
              indexed * 1e3, scanned * 1e3);
  std::printf("  Fill Field %9.3f ms   SQLite %9.3f ms   %6.2fx  (aim: within 10x)\n", ours * 1e3,
              theirs * 1e3, ours / theirs);
  return 0;
}
