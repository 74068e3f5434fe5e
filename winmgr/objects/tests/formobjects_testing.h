// What the tests of the objects on a form share: the real frame with a MEMBERS table that python3-dbf
// writes (ID, NAME, PAID logical, SIZE one character), a form over it, objects of the real kinds made
// on its record line as the tools make them, the pane's picture and the file as python3-dbfread reads it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "display.h"
#include "testing/outsidetools.h"
#include "testing/picturecompare.h"
#include "utils/docstream.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/viewunits.h"

namespace formtest {

using namespace reporttest;

inline constexpr DWORD kIdField = MakeFieldId(kPeople, 1);
inline constexpr DWORD kNameField = MakeFieldId(kPeople, 2);
inline constexpr DWORD kPaidField = MakeFieldId(kPeople, 3);
inline constexpr DWORD kSizeField = MakeFieldId(kPeople, 4);

class FormObjects : public ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    InstallObjectKinds();
  }
  void TearDown() override {
    ShowMessageAnswer(0);
    ReportWindow::TearDown();
  }
  // For a test whose name ends in OnARealDisplay: *screen the picture's path from the environment
  // variable, the program's windows on the X display; the test is skipped without either. The others
  // keep *screen as it was.
  void UseRealDisplayIfAsked(const char* variable, const char** screen) {
    if (!std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())
             .ends_with("OnARealDisplay"))
      return;
    *screen = std::getenv(variable);
    if (*screen == nullptr || std::getenv("DISPLAY") == nullptr)
      GTEST_SKIP() << "set " << variable << " and run under Xvfb";
    DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
    ASSERT_NE(backend, nullptr);
    DisplaySetBackend(backend);
  }
  // MEMBERS: Alder paid (size S), Brandt not (M), Corvin paid (L).
  bool OpenMembers() {
    return OpenWrittenTable("MEMBERS.DBF", "ID N(4,0); NAME C(20); PAID L; SIZE C(1)",
                            "[(1, 'Alder', True, 'S'), (2, 'Brandt', False, 'M'), (3, 'Corvin', True, 'L')]");
  }
  // A form whose record line is the page; shown, current, in browse.
  void ShowForm() {
    HANDLE view = AddView(kViewForm, 11 * kInch, 6 * kInch);
    Show(view);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
  // An object of the kind made on the record line as the tools make it (kObjectCreate with the flags
  // and the parameter); its index, 0 when it refused.
  WORD Make(WORD kind, DWORD flags, LPARAM parameter) {
    SetCurrentView(child_);
    ViewRecord* view = CurrentViewRecord();
    if (!view) return 0;
    return BuildViewObjectWith(kind, ObjectPlacement{kPlacementRepeatedBody, 1, view->mainLayout}, flags,
                               parameter, nullptr, nullptr);
  }
  WORD MakeAt(WORD kind, DWORD flags, LongRect rect) {
    return Make(kind, flags, reinterpret_cast<LPARAM>(&rect));
  }
  ViewObjectEntry* Object(WORD index) {
    SetCurrentView(child_);
    ViewRecord* view = CurrentViewRecord();
    return index ? &view->pages[view->currentPage - 1].entries[index - 1] : nullptr;
  }
  HWND Pane() { return GetViewPane(child_); }
  // On a real display: events taken, the clock moved on and the screen presented, that many times.
  void SettleOnScreen(int rounds) {
    for (int i = 0; i < rounds; ++i) {
      DisplayWaitEvents(50);
      UserAdvanceClock(100);
      UserPumpUntilIdle();
      DisplayPresent(nullptr);
      SetCurrentView(child_);
    }
  }
  // The members' form maximised in a real window of the display and settled there; false when the
  // display or the document cannot be had.
  bool ShowFormOnScreen() {
    DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
    if (!backend) return false;
    DisplaySetBackend(backend);
    if (!OpenMembers()) return false;
    ShowForm();
    ShowWindow(child_, SW_SHOWMAXIMIZED);
    SettleOnScreen(5);
    return true;
  }
  // The pane painted again and its picture under the test's name.
  fs::path Snapshot(const std::string& name) {
    InvalidateRect(Pane(), nullptr, TRUE);
    UserPumpUntilIdle();
    fs::path path =
        picturetest::PictureOutputDir("velq-formobjects") /
        (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + name + ".png");
    EXPECT_TRUE(UserSaveWindowPNG(Pane(), path.string().c_str()));
    SetCurrentView(child_);
    return path;
  }
  // The object's rectangle in the pane's pixels.
  RECT PixelsOf(ViewObjectEntry* object) {
    SetCurrentView(child_);
    SelectObjectPanelOrigin(&object->placement);
    const RECT dc = ScaleViewRectToDc(GetObjectBounds(object));
    POINT corners[2] = {{dc.left, dc.top}, {dc.right, dc.bottom}};
    if (CurrentViewDC) LPtoDP(CurrentViewDC, corners, 2);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  POINT ScreenOf(POINT pane) {
    ClientToScreen(Pane(), &pane);
    return pane;
  }
  // A column of the member's record as python3-dbfread reads the file.
  std::string OnFile(const char* column, int id) {
    const std::string out = dbftest::RunCommand(
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "t=dbfread.DBF(sys.argv[1], load=True)\n"
        "print([r[sys.argv[3]] for r in t.records if r['ID']==int(sys.argv[2])][0])\" " +
        (folder_ / "MEMBERS.DBF").string() + " " + std::to_string(id) + " " + column);
    return out.substr(0, out.find_last_not_of("\r\n") + 1);
  }
};

// The form shown over MEMBERS, for the tests that need nothing else first.
class ShownForm : public FormObjects {
 protected:
  void SetUp() override {
    FormObjects::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(OpenMembers());
    ShowForm();
  }
};

// A stored object of the kind read from the bytes into a new record (the document's current version);
// the status, with the bytes the read took in *taken.
inline LRESULT ReadStoredObject(const std::vector<BYTE>& bytes, WORD kind, ViewObjectEntry* record,
                                DWORD* taken) {
  MemoryStream* stream = CreateMemoryStreamFrom(bytes.data(), static_cast<DWORD>(bytes.size()));
  if (!stream) return -1;
  SetDocumentInput(stream);
  const DWORD version = GetStreamVersion();
  SetStreamVersion(kCurrentDocumentVersion);
  *record = ViewObjectEntry{};
  InitViewObject(record);
  SetObjectHandler(kind, record);
  const LRESULT status = SendObjectMessage(record, kObjectRead, 0, 0);
  if (taken) *taken = GetMemoryStreamPosition(stream);
  SetStreamVersion(version);
  ClearDocumentInput();
  FreeMemoryStream(stream);
  return status;
}

// The pixels darker than half grey in the rectangle of the picture.
inline int InkIn(const fs::path& png, const RECT& r) {
  const picturetest::Picture picture(png);
  if (!picture.Ok()) return -1;
  int ink = 0;
  for (int y = std::max<int>(0, r.top); y < r.bottom && y < picture.Height(); ++y)
    for (int x = std::max<int>(0, r.left); x < r.right && x < picture.Width(); ++x) {
      const COLORREF c = picture.At(x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128) ++ink;
    }
  return ink;
}

}  // namespace formtest
