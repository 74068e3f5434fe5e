// Editing and committing a field in a real view window beside SQLite updating the same rows, in the
// same run. The program's frame opens a table of 1,000,000 records (or the count given as the first
// argument) into its window, which shows a form with one field; each of 1,000 cycles clicks the
// field (its editor opens over it), types 8 characters, presses Enter (the record is written through
// the engine) and steps to the next record, the message queue pumped until idle after each. The peer
// runs 1,000 single-row UPDATEs of the same rows' NAME, each its own transaction, once with SQLite's
// default journal and sync and once with neither. Best of three rounds; prints the times and both
// ratios (aim: within 2x of the durable one). Not run by CTest.
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "bench/frame_view_support.h"
#include "bench/people_frame_rounds.h"
#include "bench/sqlite_bench_support.h"
#include "bench/stopwatch.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/engine/dbtypes.h"
#include "kernel.h"
#include "user.h"
#include "user/input.h"
#include "user/testing.h"
#include "utils/propatoms.h"
#include "winmgr/commands/openfiles.h"
#include "winmgr/frame/mainframe.h"
#include "winmgr/frame/startup.h"
#include "winmgr/frame/tests/frame_teardown.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/recordinstances.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewunits.h"
#include "winmgr/views/viewwindow.h"

namespace {

using bench::Clock;
using bench::Seconds;

constexpr int kRounds = 3;
constexpr int kCycles = 1000;
constexpr WORD kFieldKind = 242;
constexpr DWORD kNameField = MakeFieldId(1, 2);
constexpr LONG kInch = 23040;
const LongRect kNameBox{2000, 1000, 2000 + 3 * kInch, 1000 + kInch / 5};

// The one field of the form: hit where it lies, NAME, a 12-point face, its edit handed to the view
// windows as a field object hands it.
LRESULT FieldHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  switch (message) {
    case kObjectBounds:
      if (parameter) *reinterpret_cast<LongRect*>(parameter) = kNameBox;
      return 1;
    case kObjectGetKind:
      return kFieldKind;
    case kObjectHitTest: {
      if (flags != kObjectHitPoint) return 0;
      const POINT p{static_cast<SHORT>(LOWORD(parameter)), static_cast<SHORT>(HIWORD(parameter))};
      const RECT dc = ScaleViewRectToDc(GetObjectBounds(object));
      return p.x >= dc.left && p.x <= dc.right && p.y >= dc.top && p.y <= dc.bottom ? 1 : 0;
    }
    case kObjectAttachedField:
      return static_cast<LRESULT>(kNameField);
    case kObjectAttributes: {
      auto* attributes = reinterpret_cast<DrawAttributes*>(parameter);
      if (!attributes) return 0;
      *attributes = DrawAttributes{};
      attributes->font = FontSpec{240, 0, 0};
      return 1;
    }
    case kObjectEndEditing:
      return ObjectEditField(object, flags, parameter);
    default:
      return 0;
  }
}

// The frame with the table open in its window, showing a form of the one field.
class EditedForm {
 public:
  bool Open(const std::string& path) {
    child_ = bench::OpenTableInFrame(path);
    if (!child_) return false;
    return bench::ShowOneObjectForm(child_, kFieldKind, &FieldHandler, kNameBox) != 0;
  }

  void Close() { TearDownMainFrame(); }

  // From the first record, the cycles of click, 8 characters, Enter and Next Record: the count of
  // cycles whose editor opened and closed again.
  int Run(int round, double* seconds) {
    SetCurrentView(child_);
    RunRecordStepCommand(IDM_FIRST_RECORD);
    UserPumpUntilIdle();
    int done = 0;
    const auto start = Clock::now();
    for (int i = 0; i < kCycles; ++i) {
      const POINT at = FieldPixel();
      // Each click is a click of its own, not the double click of the one before.
      UserAdvanceClock(GetDoubleClickTime() + 1);
      UserInjectMouse(at.x, at.y, kMouseMove);
      UserInjectMouse(at.x, at.y, kMouseLeftDown);
      UserInjectMouse(at.x, at.y, kMouseLeftUp);
      UserPumpUntilIdle();
      HWND editor = EditorWindow();
      if (editor) SendMessage(editor, EM_SETSEL, 0, -1);
      char text[32];
      std::snprintf(text, sizeof text, "R%d-%05d", round, i);
      for (int c = 0; c < 8; ++c) UserInjectChar(static_cast<BYTE>(text[c]));
      UserPumpUntilIdle();
      UserInjectKey(VK_RETURN, true);
      UserInjectKey(VK_RETURN, false);
      UserPumpUntilIdle();
      if (editor && !EditorWindow()) ++done;
      SetCurrentView(child_);
      RunRecordStepCommand(IDM_NEXT_RECORD);
      UserPumpUntilIdle();
    }
    *seconds = Seconds(start);
    return done;
  }

 private:
  HWND EditorWindow() {
    SetCurrentView(child_);
    const ViewState* state = GetCurrentViewState();
    return state ? state->editWindow : nullptr;
  }

  // The middle of the field of the record the form shows, on the screen.
  POINT FieldPixel() {
    SetCurrentView(child_);
    const ViewState* state = GetCurrentViewState();
    RecordPoint origin{state->scrollPosition.page, 0, 0, 0};
    POINT bottomRight{};
    GetRecordInstanceRect(&origin, &bottomRight, nullptr, nullptr);
    POINT p = RecordPointToWindow(RecordPoint{origin.page, 0, origin.x + (kNameBox.left + kNameBox.right) / 2,
                                              origin.y + (kNameBox.top + kNameBox.bottom) / 2});
    if (CurrentViewDC) LPtoDP(CurrentViewDC, &p, 1);
    ClientToScreen(GetViewPane(child_), &p);
    return p;
  }

  HWND child_ = nullptr;
};

// SQLite's transactions as it keeps them by default (a rollback journal, synced at the commit, as the
// engine syncs the table file at a record's write), and with neither journal nor sync.
constexpr const char* kDurable = "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;";
constexpr const char* kUnsynced = "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;";

// 1,000 single-row updates of NAME, each its own transaction under the pragmas: its seconds, negative
// on a failure.
double SqliteUpdates(sqlite3* db, int round, const char* pragmas) {
  if (!bench::Exec(db, pragmas)) return -1;
  sqlite3_stmt* s = nullptr;
  const auto start = Clock::now();
  bool ok = sqlite3_prepare_v2(db, "UPDATE people SET NAME=? WHERE ID=?", -1, &s, nullptr) == SQLITE_OK;
  for (int i = 0; i < kCycles && ok; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "R%d-%05d", round, i);
    ok = bench::Exec(db, "BEGIN") && sqlite3_bind_text(s, 1, text, 8, SQLITE_TRANSIENT) == SQLITE_OK &&
         sqlite3_bind_int64(s, 2, i + 1) == SQLITE_OK && sqlite3_step(s) == SQLITE_DONE &&
         sqlite3_changes(db) == 1 && sqlite3_reset(s) == SQLITE_OK && bench::Exec(db, "COMMIT");
  }
  const double seconds = Seconds(start);
  sqlite3_finalize(s);
  return ok ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  EditedForm form;
  bench::PeopleRounds<3> run;
  const bool ok = bench::RunPeopleRounds(
      argc, argv, "velq-bench-field-edit", 'E', kRounds, &run,
      [&](const std::string& path) { return form.Open(path); },
      [&](int i, sqlite3* db, double* times) {
        const int done = form.Run(i, &times[0]);
        if (done != kCycles)
          std::fprintf(stderr, "round %d: %d of %d edits opened and committed\n", i, done, kCycles);
        times[1] = SqliteUpdates(db, i, kDurable);
        times[2] = SqliteUpdates(db, i, kUnsynced);
        return done == kCycles && times[1] >= 0 && times[2] >= 0;
      },
      [&](bool) {
        form.Close();
        return true;
      });
  if (!ok) {
    std::fprintf(stderr, "the form's edits or SQLite's updates failed\n");
    return 1;
  }
  const double ours = run.best[0], theirs = run.best[1], unsynced = run.best[2];
  std::printf("%d edit-and-commit cycles of a form over %u records, best of %d rounds\n", kCycles,
              run.records, kRounds);
  std::printf(
      "  form %9.3f ms   SQLite UPDATE, one synced transaction each %9.3f ms   %5.2fx  (aim: within 2x)\n",
      ours * 1e3, theirs * 1e3, ours / theirs);
  std::printf("                    SQLite UPDATE, no journal and no sync      %9.3f ms   %5.2fx\n",
              unsynced * 1e3, ours / unsynced);
  return 0;
}
