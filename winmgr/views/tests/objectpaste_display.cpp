// Objects copied in design mode from one document's form and pasted into a second document's, in a
// real window: the copies land where the originals stand and no longer show the first document's
// fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "display.h"
#include "user.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/objectpaste.h"
#include "winmgr/views/objectstream.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace {

// Copies the objects of one document's form and pastes them into the emptied form of a second
// document, driving both through menu commands sent to the main frame window. The fixture pumps
// events after a command and reads the design page of the window it has just made current. The
// test notes the originals' rectangles before the copy, then looks for each pasted object's
// rectangle among them and asks the object for its attached field. It is skipped unless the
// environment names a display and a capture path.
class PasteAcrossDocuments : public reporttest::ReportWindow {
 protected:
  // Each round moves the program's clock on by 100 along with the wait, so timed work can come due
  // before the pump runs and the frame is presented.
  static void Settle(int rounds) {
    for (int i = 0; i < rounds; ++i) {
      DisplayWaitEvents(100);
      UserAdvanceClock(100);
      UserPumpUntilIdle();
      DisplayPresent(nullptr);
    }
  }

  // The live objects of the shown design page of the window, by index.
  static std::vector<WORD> Objects(HWND window) {
    // CurrentDesignPage answers for the current view, so the window must be made current before
    // the page is looked up.
    SetCurrentView(window);
    std::vector<WORD> live;
    ViewObjectTable* page = CurrentDesignPage();
    // Object numbers start at 1 and entries at 0. An entry without a handler is free, so the
    // numbers can have gaps.
    for (WORD i = 1; page && i <= page->count; ++i)
      if (page->entries[i - 1].handler) live.push_back(i);
    return live;
  }

  static DWORD FieldOf(ViewObjectEntry* object) {
    return static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0));
  }

  // Selects every object of the window's page (or none).
  static void SelectAll(HWND window, bool selected) {
    const std::vector<WORD> live = Objects(window);
    ViewObjectTable* page = CurrentDesignPage();
    for (WORD i : live) page->entries[i - 1].selected = selected ? 1 : 0;
    // The flags are written directly, so the count has to be brought into step by hand.
    CurrentViewRecord()->selectionCount = selected ? static_cast<WORD>(live.size()) : WORD{0};
  }

  static void Command(WORD id) {
    SendMessage(MainFrameWindow, WM_COMMAND, id, 0);
    Settle(2);
  }
};

TEST_F(PasteAcrossDocuments, ShownOnARealDisplay) {
  const char* png = getenv("VELQ_OBJPASTE_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_OBJPASTE_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  ASSERT_TRUE(OpenPeople(3));
  HWND first = child_;
  Settle(3);
  Command(IDM_DESIGN);
  const std::vector<WORD> originals = Objects(first);
  ASSERT_FALSE(originals.empty());
  std::vector<LongRect> places;
  bool anyBound = false;
  for (WORD i : originals) {
    ViewObjectEntry* o = &CurrentDesignPage()->entries[i - 1];
    places.push_back(o->rect);
    // Without a bound field among the originals, the later check for cleared fields would pass
    // even if the paste cleared nothing.
    if (FieldOf(o) != kNoBoundField && FieldOf(o) != 0) anyBound = true;
  }
  ASSERT_TRUE(anyBound) << "the form shows the table's fields";
  SelectAll(first, true);
  Command(IDM_COPY);

  // A second document, its own form emptied so that only what is pasted shows.
  const auto other = folder_ / "OTHER.DBF";
  ASSERT_TRUE(reporttest::MakePeopleTable(other, 2, false));
  ASSERT_EQ(OpenFileByName(kOpenFileMessage, 0, other.string().c_str()), 1);
  Settle(2);
  HWND second = ActiveViewWindow;
  ASSERT_NE(second, first);
  Command(IDM_DESIGN);
  SelectAll(second, true);
  Command(IDM_CLEAR);
  ASSERT_TRUE(Objects(second).empty());
  Command(IDM_PASTE);

  const std::vector<WORD> pasted = Objects(second);
  ASSERT_EQ(pasted.size(), originals.size());
  for (WORD i : pasted) {
    ViewObjectEntry* o = &CurrentDesignPage()->entries[i - 1];
    // The pasted objects may come in another order than the originals, so a match with any noted
    // rectangle counts.
    const bool inPlace = std::any_of(places.begin(), places.end(), [&](const LongRect& r) {
      return r.left == o->rect.left && r.top == o->rect.top && r.right == o->rect.right &&
             r.bottom == o->rect.bottom;
    });
    EXPECT_TRUE(inPlace) << "object " << i << " at " << o->rect.left << "," << o->rect.top;
    const DWORD field = FieldOf(o);
    EXPECT_TRUE(field == kNoBoundField || field == 0) << "object " << i << " still shows field " << field;
  }
  RedrawWindow(MainFrameWindow, nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Settle(3);
  EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0);
  DisplaySetBackend(nullptr);
}

}  // namespace
