// What the layout tests share: the real frame with a table that python3-dbf writes opened into its
// window (ID, NAME, AMOUNT, a group number GRP and, when asked, memo NOTES of 1 to 40 lines), and
// reports, forms and label views of the tests' own over it, with objects of the tests' kind whose
// answers the test gives.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "display.h"
#include "kernel.h"
#include "testing/outsidetools.h"
#include "user.h"
#include "user/input.h"
#include "user/testing.h"
#include "utils/handlelist.h"
#include "utils/message.h"
#include "winmgr/commands/openfiles.h"
#include "winmgr/frame/tests/frame_fixture.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/gridwindows.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/pagestore.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/printview.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/tests/viewwindow_testing.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewunits.h"
#include "winmgr/views/viewwindow.h"
#include "winmgr/views/viewwindowhost.h"

namespace reporttest {

namespace fs = std::filesystem;

inline constexpr LONG kInch = 23040;
inline constexpr WORD kTestObjectKind = 241;
inline constexpr WORD kPeople = 1;

// The lines of record i's memo (from 0): 1 to 40.
inline int MemoLines(int i) {
  return (i * 7 + i / 3) % 40 + 1;
}
// An object of the tests' kind: its designed rectangle against its panel, and the test's answers to
// the growth messages and to the others (0 unless given).
struct TestObject {
  LongRect bounds{};
  // What it answers for its kind: the tests' own, or a kind it stands in for.
  LRESULT kind = kTestObjectKind;
  std::function<LRESULT(ViewObjectEntry*, WORD, DWORD, LPARAM)> answer;
  std::vector<WORD> messages;
};

inline LRESULT TestObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  auto* o = static_cast<TestObject*>(object->data);
  if (!o) return 0;
  o->messages.push_back(message);
  if (message == kObjectBounds && parameter) {
    *reinterpret_cast<LongRect*>(parameter) = o->bounds;
    return 1;
  }
  if (message == kObjectGetKind) return o->kind;
  return o->answer ? o->answer(object, message, flags, parameter) : 0;
}

// A hit test (message 4 with no flags) of a point on the object: inside its bounds in the view DC.
inline LRESULT HitWithinBounds(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  if (flags != kObjectHitPoint) return 0;
  // The device point comes packed, x in the low word and y in the high.
  const POINT p{static_cast<SHORT>(LOWORD(parameter)), static_cast<SHORT>(HIWORD(parameter))};
  const RECT dc = ScaleViewRectToDc(GetObjectBounds(object));
  return p.x >= dc.left && p.x <= dc.right && p.y >= dc.top && p.y <= dc.bottom ? 1 : 0;
}

// The table of python3-dbf: records of ID (from 1), NAME, AMOUNT, GRP and, with memos, NOTES.
inline bool MakePeopleTable(const fs::path& path, int records, bool memos) {
  const std::string script =
      "/usr/bin/python3 -c \"import dbf,sys\n"
      "n=int(sys.argv[2]); memos=sys.argv[3]=='1'\n"
      "spec='ID N(6,0); NAME C(20); AMOUNT N(10,2); GRP N(4,0)' + ('; NOTES M' if memos else '')\n"
      "t=dbf.Table(sys.argv[1], spec, dbf_type='db3'); t.open(dbf.READ_WRITE)\n"
      "g=0; at=0; run=1\n"
      "for i in range(n):\n"
      "  if i>0 and i==at+run: at+=run; run=run%9+1; g+=1\n"
      "  row=(i+1, 'Person %d' % i, ((i*37)%1000)/4.0, g)\n"
      "  if memos: row += ('\\r\\n'.join('line %d of %d' % (k+1, i) for k in range((i*7+i//3)%40+1)),)\n"
      "  t.append(row)\n"
      "t.close()\" " +
      path.string() + " " + std::to_string(records) + " " + (memos ? "1" : "0");
  return std::system(script.c_str()) == 0;
}

// A record instance of a page as laid out, with the id of its record.
struct LaidOutRow {
  LONG x, y, nextX, nextY;
  BYTE bandMask;
  DWORD id;
  bool operator==(const LaidOutRow&) const = default;
};

class ReportWindow : public ::testing::Test, protected viewtest::WindowAccess {
 protected:
  void SetUp() override {
    VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbf"), "python3-dbf");
    folder_ =
        fs::path(WinmgrTestHome::Dir()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(folder_);
    previousKind_ = RegisterObjectKind(kTestObjectKind, &TestObjectHandler);
    SetUpShownMainFrame();
    frameUp_ = true;
  }
  void TearDown() override {
    if (frameUp_) TearDownShownMainFrame();
    RegisterObjectKind(kTestObjectKind, previousKind_);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // The table of n records opened into its window: false when it could not be.
  bool OpenPeople(int records, bool memos = false) { return OpenPeopleAs("PEOPLE.DBF", records, memos); }
  // The same table under another file name.
  bool OpenPeopleAs(const char* fileName, int records, bool memos = false) {
    const fs::path path = folder_ / fileName;
    return MakePeopleTable(path, records, memos) && OpenTableFile(path);
  }
  // The table file opened into its window: false when it could not be.
  bool OpenTableFile(const fs::path& path) {
    ResetShownMessages();
    if (OpenFileByName(kOpenFileMessage, 0, path.string().c_str()) != 1) return false;
    UserPumpUntilIdle();
    child_ = ActiveViewWindow;
    return child_ != nullptr;
  }
  // A dBASE III table python3-dbf writes (its fields as python3-dbf names them, its rows a Python list of
  // tuples), opened into its window.
  bool OpenWrittenTable(const char* fileName, const std::string& fields, const std::string& rows) {
    const fs::path path = folder_ / fileName;
    const std::string script = "/usr/bin/python3 -c \"import dbf,sys\nt=dbf.Table(sys.argv[1], '" + fields +
                               "', dbf_type='db3')\nt.open(dbf.READ_WRITE)\nfor r in " + rows +
                               ": t.append(r)\nt.close()\" " + path.string();
    return std::system(script.c_str()) == 0 && OpenTableFile(path);
  }

  ViewRecord* View() { return CurrentViewRecordOf(); }

  // The table's worksheet (its second view) shown with the keyboard in the view's window, as after a
  // click on its tab: its grid, or null when the worksheet did not show in a grid window of its own.
  Grid* ShowWorksheetGrid() {
    SetCurrentView(child_);
    HANDLE worksheet = NthView(Document(), 2);
    if (worksheet == nullptr) return nullptr;
    SetFocus(child_);
    if (SwitchView(0, worksheet, FALSE) != 1) return nullptr;
    UserPumpUntilIdle();
    SetCurrentView(child_);
    Grid* grid = CurrentViewRecord()->gridObject;
    return grid != nullptr && HasOwnGridWindow(grid) ? grid : nullptr;
  }

  // A new view of the kind over the table, its page bottom at pageBottom, its body the page and its
  // main layout (its record line) recordHeight high; made with shape before it is shown.
  HANDLE AddView(WORD kindFlags, LONG pageBottom, LONG recordHeight,
                 const std::function<void(ViewRecord*)>& shape = nullptr) {
    SetCurrentView(child_);
    HANDLE handle = CreateViewRecord(Document(), kindFlags, nullptr);
    if (!handle) return nullptr;
    ViewRecord* v = LockViewRecord(handle);
    v->pageRect = LongRect{960, 0, 196800, pageBottom};
    v->printableRect = v->pageRect;
    v->bodyRect = v->pageRect;
    v->pageAreas[0] = LongRect{960, 0, 196800, 0};
    v->pageAreas[1] = LongRect{960, pageBottom, 196800, pageBottom};
    v->pageAreas[2] = v->pageAreas[0];
    v->pageAreas[3] = v->pageAreas[1];
    v->mainLayout->tableId = kPeople;
    v->mainLayout->rect = LongRect{960, 0, 196800, recordHeight};
    if (shape) shape(v);
    UnlockViewRecord(handle);
    RebuildPanelTable(handle);
    return handle;
  }
  // Gives the view a page width by height with its printable area and body the whole page, pages
  // that far apart.
  static void PageOf(ViewRecord* v, LONG width, LONG height) {
    v->pageRect = LongRect{0, 0, width, height};
    v->printableRect = v->pageRect;
    v->bodyRect = v->pageRect;
    v->pagePitch = LongSize{width, height};
  }
  // Shows the view in the window (which lays it out).
  void Show(HANDLE view) {
    SetViewWindowView(child_, view);
    SetCurrentView(child_);
  }
  // An object of the tests' kind in the placement of the view's first design page.
  TestObject* AddObject(HANDLE view, WORD kind, const LongRect& bounds) {
    ViewRecord* v = LockViewRecord(view);
    const WORD index = LinkNewViewObject(&v->pages[0]);
    ViewObjectEntry& entry = v->pages[0].entries[index - 1];
    objects_.push_back(std::make_unique<TestObject>());
    objects_.back()->bounds = bounds;
    entry.kind = kTestObjectKind;
    entry.handler = &TestObjectHandler;
    entry.data = objects_.back().get();
    entry.placement = ObjectPlacement{kind, 1, v->mainLayout};
    entry.rect = bounds;
    UnlockViewRecord(view);
    return objects_.back().get();
  }

  // The frame in the preview on the real screen, drawn and presented, the screen saved to the PNG: the
  // answer of the capture (0 once saved).
  static int PreviewAndCapture(const char* png) {
    SendMessage(MainFrameWindow, WM_COMMAND, IDM_PREVIEW, 0);
    RedrawWindow(MainFrameWindow, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    for (int i = 0; i < 10; ++i) {
      DisplayWaitEvents(100);
      UserPumpUntilIdle();
      DisplayPresent(nullptr);
    }
    return std::system((std::string("import -window root ") + png).c_str());
  }
  // The window's view printed to the PDF file, the Print dialog answered with OK.
  BOOL PrintToPdf(const std::string& pdf) {
    SetPrintViewOutput(pdf.c_str());
    SetPrintDialogRunner([](PRINTDLG*) -> BOOL { return TRUE; });
    const BOOL printed = PrintView(child_, 0, nullptr);
    SetPrintDialogRunner(nullptr);
    return printed;
  }

  // The rows of the page as laid out now, each with its record's id; none when it has none.
  std::vector<LaidOutRow> RowsOf(WORD page) {
    SetCurrentView(child_);
    std::vector<LaidOutRow> rows;
    BYTE* list = BuildPageRows(page, FALSE, TRUE);
    if (!list) return rows;
    const WORD count = RowListCount(list);
    for (WORD i = 0; i < count; ++i) {
      const PageRow r = GetPageRow(list, i);
      rows.push_back(LaidOutRow{r.x, r.y, r.nextX, r.nextY, r.bandMask, 0});
    }
    ReleasePageRows(page, FALSE);
    std::vector<BYTE> record(GetCompositeRecordSize(0));
    for (WORD i = 0; i < count; ++i)
      if (GetPageRowRecord(page, i, record.data())) rows[i].id = IdOf(record.data());
    return rows;
  }
  // The object of the view's current page showing the field; null when none does.
  ViewObjectEntry* FieldObject(DWORD fieldId) {
    ViewRecord* v = CurrentViewRecordOf();
    ViewObjectTable& page = v->pages[v->currentPage - 1];
    for (WORD i = 0; i < page.count; ++i)
      if (page.entries[i].handler &&
          static_cast<DWORD>(
              SendObjectMessage(&page.entries[i], kObjectAttachedField, kObjectQueryFlag, 0)) == fieldId)
        return &page.entries[i];
    return nullptr;
  }

  // The middle of the object's value box on the screen, a little in from its left.
  POINT ObjectPixel(ViewObjectEntry* object) {
    SetCurrentView(child_);
    LongRect box{};
    SelectObjectPanelOrigin(&object->placement);
    SendObjectMessage(object, kObjectBounds, 0x02, reinterpret_cast<LPARAM>(&box));
    // The box is where the panel origin puts it on the page already.
    POINT dc = RecordPointToWindow(
        RecordPoint{State()->scrollPosition.page, 0, box.left + 200, (box.top + box.bottom) / 2});
    if (CurrentViewDC) LPtoDP(CurrentViewDC, &dc, 1);
    ClientToScreen(GetViewPane(child_), &dc);
    return dc;
  }

  // A report over the table whose record line holds an object showing the field, the view's edited
  // object, its editor holding the proposal.
  void ShowEditing(DWORD field, const char* proposal) {
    HANDLE view = AddView(kViewReport, 3 * kInch, kInch);
    TestObject* o = AddObject(view, kPlacementRepeatedBody, LongRect{2 * kInch, 0, 3 * kInch, kInch / 2});
    proposal_ = proposal;
    o->answer = [this, field](ViewObjectEntry*, WORD message, DWORD flags, LPARAM) -> LRESULT {
      if (message == kObjectAttachedField) return static_cast<LRESULT>(field);
      if (message == kObjectEndEditing && (flags & kEditTextOnly)) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, proposal_.size() + 1);
        std::memcpy(GlobalLock(block), proposal_.c_str(), proposal_.size() + 1);
        GlobalUnlock(block);
        return reinterpret_cast<LRESULT>(block);
      }
      return 0;
    };
    Show(view);
    SetCurrentView(child_);
    State()->currentObject = View()->pages[0].count;
    State()->editedField = field;
  }

  // A window on the real display: events waited for, the frame's clock (the tests' own) moved on
  // as the real one does, and the screen presented, until done answers true or six seconds passed.
  void SettleOnDisplay(const std::function<bool()>& done) {
    for (int i = 0; i < 60 && !done(); ++i) {
      DisplayWaitEvents(100);
      UserAdvanceClock(100);
      UserPumpUntilIdle();
      DisplayPresent(nullptr);
      SetCurrentView(child_);
    }
  }

  // Input as the user gives it, each pumped until idle, the window's view current again after.
  void InjectClick(POINT screen) {
    UserInjectMouse(screen.x, screen.y, kMouseMove);
    UserInjectMouse(screen.x, screen.y, kMouseLeftDown);
    UserInjectMouse(screen.x, screen.y, kMouseLeftUp);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
  void InjectKey(UINT vk) {
    UserInjectKey(vk, true);
    UserInjectKey(vk, false);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
  void InjectChars(const std::string& text) {
    for (char c : text) UserInjectChar(static_cast<BYTE>(c));
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
  static DWORD IdOf(BYTE* record) { return ReadLE32(GetCurrentRecordSlice(record, kPeople) + 1); }

  fs::path folder_;
  std::string proposal_;
  bool frameUp_ = false;
  // Outlive the document, whose views send their objects the free message as it goes.
  std::vector<std::unique_ptr<TestObject>> objects_;
  ObjectHandler previousKind_ = nullptr;
};

}  // namespace reporttest
