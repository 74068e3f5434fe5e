// What the scrolling, selection and browse-command tests share over the layout tests' table: a report
// of three records a page whose record line carries an object of the tests' kind showing NAME (so
// that the paint of each record instance is seen), a form, clicks with Shift or Ctrl held at the
// pixels of an instance, and the records the view shows as python3 and SQLite read them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/records/committing.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/entering.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/recordcache.h"
#include "gdi.h"
#include "testing/picturecompare.h"
#include "user/input.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewunits.h"

namespace browsingtest {

using namespace reporttest;

inline constexpr DWORD kIdField = MakeFieldId(kPeople, 1);
inline constexpr DWORD kNameField = MakeFieldId(kPeople, 2);
inline constexpr DWORD kAmountField = MakeFieldId(kPeople, 3);
inline constexpr LONG kThreeInches = 3 * kInch;

// The pixels two pictures of the same size differ in, the second one's rows dy lower; with an area
// (its width and height from the top left) only there.
inline int CountDiffering(const fs::path& first, const fs::path& second, int dy = 0, SIZE area = {-1, -1}) {
  const picturetest::Picture a(first);
  const picturetest::Picture b(second);
  if (!a.Ok() || !b.Ok()) return -1;
  const int width = area.cx < 0 ? a.Width() : std::min<int>(area.cx, a.Width());
  const int height = area.cy < 0 ? b.Height() : std::min<int>(area.cy, b.Height());
  int differing = 0;
  for (int y = 0; y + dy < a.Height() && y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (b.At(x, y) != a.At(x, y + dy)) ++differing;
  return differing;
}

class BrowsingWindow : public ReportWindow {
 protected:
  void TearDown() override {
    ShowMessageAnswer(0);
    ReportWindow::TearDown();
  }

  // The record line's object: a box with the record's NAME, answering the field it shows; the ids of
  // the records it was painted for are kept.
  TestObject* AddNameBox(HANDLE view, DWORD field = kNameField) {
    TestObject* o = AddObject(view, kPlacementRepeatedBody, LongRect{0, 0, 2 * kInch, kInch / 2});
    o->answer = [this, field](ViewObjectEntry* e, WORD message, DWORD, LPARAM parameter) -> LRESULT {
      if (message == kObjectAttachedField) return static_cast<LRESULT>(field);
      if (message != kObjectPaint) return 0;
      const auto* context = reinterpret_cast<const WalkContext*>(parameter);
      if (!DrawingDC || !context || !context->record) return 0;
      painted_.push_back(IdOf(context->record));
      const RECT dc = ScaleViewRectToDc(GetObjectBounds(e));
      Rectangle(DrawingDC, dc.left, dc.top, dc.right, dc.bottom);
      const std::string text = "Record " + std::to_string(IdOf(context->record));
      TextOut(DrawingDC, dc.left + 60, dc.top + 60, text.c_str(), static_cast<int>(text.size()));
      return 1;
    };
    return o;
  }

  HANDLE ShowReport(LONG pageBottom = kThreeInches) {
    HANDLE view = AddView(kViewReport, pageBottom, kInch);
    AddNameBox(view);
    Show(view);
    return view;
  }
  HANDLE ShowForm(LONG pageBottom = 11 * kInch, LONG pageRight = 196800) {
    HANDLE view = AddView(kViewForm, pageBottom, kThreeInches, [&](ViewRecord* v) {
      v->pageRect.right = pageRight;
      v->bodyRect.right = pageRight;
    });
    AddNameBox(view);
    Show(view);
    return view;
  }

  HWND Pane() { return GetViewPane(child_); }

  POINT ScreenOf(POINT dc) {
    SetCurrentView(child_);
    if (CurrentViewDC) LPtoDP(CurrentViewDC, &dc, 1);
    ClientToScreen(Pane(), &dc);
    return dc;
  }
  // A point inside row i of the page, dx and dy view units from its top left.
  POINT RowPixel(WORD page, WORD row, LONG dx, LONG dy) {
    const std::vector<LaidOutRow> rows = RowsOf(page);
    const LaidOutRow r = rows.at(row);
    SetCurrentView(child_);
    return ScreenOf(RecordPointToWindow(RecordPoint{page, row, r.x + dx, r.y + dy}));
  }
  // A click with the keys (MK_SHIFT, MK_CONTROL) held.
  void Click(POINT screen, WPARAM keys = 0) {
    const UINT key = (keys & MK_SHIFT) ? VK_SHIFT : (keys & MK_CONTROL) ? VK_CONTROL : 0;
    if (key) UserInjectKey(key, true);
    UserInjectMouse(screen.x, screen.y, kMouseMove);
    UserInjectMouse(screen.x, screen.y, kMouseLeftDown);
    UserInjectMouse(screen.x, screen.y, kMouseLeftUp);
    if (key) UserInjectKey(key, false);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
  // The pane as it shows now, written to the pictures' folder under the test's name.
  fs::path Snapshot(const char* name) {
    UserPumpUntilIdle();
    fs::path path =
        picturetest::PictureOutputDir("velq-browsing") /
        (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + name);
    EXPECT_TRUE(UserSaveWindowPNG(Pane(), path.string().c_str()));
    SetCurrentView(child_);
    return path;
  }
  void Command(UINT id) {
    SendMessage(child_, WM_COMMAND, id, 0);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }

  // Types the text into the current record's field, as the view does once an edit began.
  void Type(DWORD fieldId, const char* text) {
    SetCurrentView(child_);
    ViewState* s = GetCurrentViewState();
    ASSERT_NE(s->currentRecord, nullptr);
    if (GetCurrentRecordSlice(s->currentRecord, kPeople)[0] == kSlicePresent)
      AdjustRowUseCount(s->currentRecord, kPeople, 1);
    WORD flags = 0;
    TableEditContext context{s->currentRecord, &flags, 0};
    ASSERT_EQ(WalkJoinTree(kPeople, 0, &BeginTableEdit, &context), 1);
    BOOL changed = FALSE;
    ASSERT_EQ(StoreFieldText(s->currentRecord, fieldId, text, &changed), 1);
    ASSERT_TRUE(changed);
  }

  DWORD CurrentId() {
    SetCurrentView(child_);
    ViewState* s = GetCurrentViewState();
    return s && s->currentRecord ? IdOf(s->currentRecord) : 0;
  }
  // The ids of the records the report shows, page by page.
  std::vector<DWORD> ShownIds() {
    std::vector<DWORD> ids;
    for (WORD page = 1; page < 2000; ++page) {
      const std::vector<LaidOutRow> rows = RowsOf(page);
      if (rows.empty()) break;
      for (const LaidOutRow& r : rows) ids.push_back(r.id);
    }
    return ids;
  }
  // The ids SQLite answers for the query over the table's rows (as python3-dbfread reads them, the
  // deleted ones left out), one a line.
  std::vector<DWORD> SqliteIds(const std::string& where, const std::string& order = "ID") {
    const std::string out = dbftest::RunCommand(
        "/usr/bin/python3 -c \"import dbfread,sqlite3,sys\n"
        "c=sqlite3.connect(':memory:')\n"
        "c.execute('create table p(ID,NAME,AMOUNT,GRP)')\n"
        "c.executemany('insert into p values(?,?,?,?)', [(r['ID'],r['NAME'],r['AMOUNT'],r['GRP']) for r in "
        "dbfread.DBF(sys.argv[1], load=True).records])\n"
        "print(' '.join(str(i) for (i,) in c.execute('select ID from p ' + sys.argv[2] + ' order by ' + "
        "sys.argv[3])))\" " +
        (folder_ / "PEOPLE.DBF").string() + " \"" + where + "\" \"" + order + "\"");
    std::vector<DWORD> ids;
    size_t at = 0;
    while (at < out.size()) {
      const size_t end = out.find_first_of(" \r\n", at);
      const std::string word = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (!word.empty()) ids.push_back(static_cast<DWORD>(std::stoul(word)));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return ids;
  }
  // The ids python3-dbfread finds marked deleted.
  std::string DeletedOnFile() {
    const std::string out = dbftest::RunCommand(
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "t=dbfread.DBF(sys.argv[1], load=True)\n"
        "print(' '.join(str(r['ID']) for r in t.deleted))\" " +
        (folder_ / "PEOPLE.DBF").string());
    return out.substr(0, out.find_last_not_of("\r\n") + 1);
  }

  std::vector<DWORD> painted_;
};

}  // namespace browsingtest
