// Base objects on a view shown in the real frame (headless): hit against their panel's origin and
// never without one, their handles drawn on the pane and taken away again as its snapshot shows,
// their area marked for repainting with the shadow, and a view holding rectangles saved and read back
// from the document.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "testing/outsidetools.h"
#include "testing/picturecompare.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/drawcache.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/tests/viewwindow_testing.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewunits.h"

namespace {

// One pixel of the headless screen in view units at 100 %.
constexpr LONG kPixel = 16 * 15;
constexpr COLORREF kRed = RGB(0xC8, 0, 0);
constexpr COLORREF kYellow = RGB(0xFF, 0xE0, 0x40);
constexpr COLORREF kGrey = RGB(0x60, 0x60, 0x60);

class BaseObjectsOnAView : public viewtest::SampleWindow {
 protected:
  // A form of two objects in its record line: the first transparent, the second filled and
  // shadowed, both of the handler given.
  ViewRecord* ShowObjects(ObjectHandler handler = &BaseObjectHandler) {
    SetCurrentView(child_);
    HANDLE view = CreateViewRecord(Document(), kViewForm, nullptr);
    if (!view) return nullptr;
    ViewRecord* v = LockViewRecord(view);
    lstrcpyn(v->name, "Objects", sizeof v->name);
    // Over the document's first table: a view over none is not kept.
    v->mainLayout->tableId = 1;
    for (WORD i = 1; i <= 2; ++i) {
      const WORD index = LinkNewViewObject(&v->pages[0]);
      ViewObjectEntry& e = v->pages[0].entries[index - 1];
      e.handler = handler;
      e.placement = ObjectPlacement{kPlacementRepeatedBody, 1, v->mainLayout};
      e.rect = LongRect{i * 60 * kPixel, 60 * kPixel, i * 60 * kPixel + 50 * kPixel, 100 * kPixel};
      e.attributes = DrawAttributes{
          kRed, kNoColour, 0, kNoColour, static_cast<WORD>(kPixel), 0, FontSpec{240, 0xFFFF, 0x0200}};
      e.namedStyle = kNoNamedStyle;
    }
    v->pages[0].entries[1].attributes.fillColour = kYellow;
    v->pages[0].entries[1].attributes.shadowColour = kGrey;
    UnlockViewRecord(view);
    RebuildPanelTable(view);
    SetViewWindowView(child_, view);
    UserPumpUntilIdle();
    SetCurrentView(child_);
    return CurrentViewRecord();
  }
  ViewObjectEntry* Object(ViewRecord* v, WORD i) { return &v->pages[0].entries[i - 1]; }
  static LPARAM At(LONG x, LONG y) { return MAKELONG(x, y); }
  std::filesystem::path Snapshot(const std::string& name) {
    auto path = picturetest::PictureOutputDir("velq-baseobject") / name;
    EXPECT_TRUE(UserSaveWindowPNG(GetViewPane(child_), path.c_str()));
    return path;
  }
};

TEST_F(BaseObjectsOnAView, PressesHitTheFrameOfATransparentObjectAndAllOfAFilledOneAgainstItsPanel) {
  ViewRecord* v = ShowObjects();
  for (WORD i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    ViewObjectEntry* o = Object(v, i);
    SelectObjectPanelOrigin(&o->placement);
    const RECT r = ScaleViewRectToDc(GetObjectBounds(o));
    // Against the record line's origin.
    const LongRect line = GetPlacementPanelRect(PanelPlacement{o->placement.kind, o->placement.layout});
    EXPECT_EQ(r.left, ScaleViewRectToDc(LongRect{line.left + 60 * i * kPixel, 0, 0, 0}).left);
    const LONG middleY = (r.top + r.bottom) / 2;
    EXPECT_EQ(SendObjectMessage(o, kObjectHitTest, 0, At(r.left, middleY)), 1) << "on the frame";
    EXPECT_EQ(SendObjectMessage(o, kObjectHitTest, 0, At((r.left + r.right) / 2, middleY)), i == 2 ? 1 : 0)
        << "in the middle";
    EXPECT_EQ(SendObjectMessage(o, kObjectHitTest, 0, At(r.left - 1, middleY)), 0) << "beside it";
    // Without a panel origin nothing is hit.
    SetPanelOrigin(nullptr);
    EXPECT_EQ(SendObjectMessage(o, kObjectHitTest, 0, At(r.left, middleY)), 0);
    EXPECT_EQ(SendObjectMessage(o, kObjectHitTest, 0, At((r.left + r.right) / 2, middleY)), 0);
    SelectObjectPanelOrigin(&o->placement);
    EXPECT_EQ(SendObjectMessage(o, kObjectHitTest, 0, At(r.left, middleY)), 1);
  }
}

// The view's own search of the point, through the paint walk: the filled object in its middle, the
// transparent one only on its frame.
TEST_F(BaseObjectsOnAView, TheViewFindsTheObjectUnderAPointAsItsHitTestAnswers) {
  ViewRecord* v = ShowObjects();
  for (WORD i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    ViewObjectEntry* o = Object(v, i);
    SelectObjectPanelOrigin(&o->placement);
    const RECT r = ScaleViewRectToDc(GetObjectBounds(o));
    const LONG middleY = (r.top + r.bottom) / 2;
    EXPECT_EQ(FindObjectAtPoint(POINT{r.left, middleY}), i);
    EXPECT_EQ(FindObjectAtPoint(POINT{(r.left + r.right) / 2, middleY}), i == 2 ? i : 0);
  }
}

TEST_F(BaseObjectsOnAView, HandlesDrawnTwiceLeaveThePaneAsItWas) {
  ViewRecord* v = ShowObjects();
  ViewObjectEntry* o = Object(v, 2);
  SelectObjectPanelOrigin(&o->placement);
  const picturetest::Picture before(Snapshot("pane-before.png"));
  CallObjectInViewDC(o, kObjectSelectionHandles, 0, 0);
  const picturetest::Picture once(Snapshot("pane-handles.png"));
  CallObjectInViewDC(o, kObjectSelectionHandles, 0, 0);
  const picturetest::Picture twice(Snapshot("pane-handles-twice.png"));
  ASSERT_TRUE(before.Ok() && once.Ok() && twice.Ok());
  int changed = 0;
  for (int y = 0; y < before.Height(); ++y)
    for (int x = 0; x < before.Width(); ++x) {
      changed += once.At(x, y) != before.At(x, y);
      ASSERT_EQ(twice.At(x, y), before.At(x, y)) << x << "," << y;
    }
  // Four squares of about five pixels a side.
  EXPECT_GE(changed, 4 * 25);
  EXPECT_LE(changed, 4 * 49);
}

TEST_F(BaseObjectsOnAView, InvalidatingMarksTheOuterBoundsWithTheShadow) {
  ViewRecord* v = ShowObjects();
  HWND pane = GetViewPane(child_);
  for (WORD i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    ViewObjectEntry* o = Object(v, i);
    SelectObjectPanelOrigin(&o->placement);
    UserPumpUntilIdle();
    SetCurrentView(child_);
    RECT marked{};
    EXPECT_FALSE(GetUpdateRect(pane, &marked, FALSE));
    SendObjectMessage(o, kObjectInvalidate, 0, 0);
    EXPECT_FALSE(GetUpdateRect(pane, &marked, FALSE)) << "only with the flag";
    SendObjectMessage(o, kObjectInvalidate, kObjectInvalidateFlag, 0);
    ASSERT_TRUE(GetUpdateRect(pane, &marked, FALSE));
    const RECT r = ScaleViewRectToDc(GetObjectBounds(o));
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    LPtoDP(CurrentViewDC, corners, 2);
    EXPECT_EQ(marked.left, corners[0].x);
    EXPECT_EQ(marked.top, corners[0].y);
    // The second's shadow lies 9 pixels right and below.
    EXPECT_EQ(marked.right, corners[1].x + (i == 2 ? 9 : 0));
    EXPECT_EQ(marked.bottom, corners[1].y + (i == 2 ? 9 : 0));
  }
}

TEST_F(BaseObjectsOnAView, AViewOfRectanglesIsSavedAndReadBackAsItWas) {
  ViewRecord* v = ShowObjects(&RectangleHandler);
  Object(v, 1)->flagWord = kObjectGrowsBit;
  Object(v, 2)->macros[2] = 3;
  Object(v, 2)->attributes.lineStyle = kLineStyleSunkenFrame;
  ViewObjectEntry saved[2] = {*Object(v, 1), *Object(v, 2)};
  Document()->modified = 1;
  SendMessage(MainFrameWindow, WM_COMMAND, IDM_SAVE, 0);
  UserPumpUntilIdle();
  SendMessage(child_, WM_CLOSE, 0, 0);
  UserPumpUntilIdle();
  ResetShownMessages();
  ASSERT_EQ(OpenFileByName(kOpenFileMessage, 0, (folder_ / "SAMPLE.VLQ").string().c_str()), 1);
  UserPumpUntilIdle();
  child_ = ActiveViewWindow;
  EXPECT_EQ(GetShownMessageCount(), 0) << "no view was left out";
  const ViewRecord* read = nullptr;
  HANDLE handle = nullptr;
  for (HandleListNode* n = Document()->views->head; n; n = n->next) {
    auto h = reinterpret_cast<HANDLE>(n->value);
    if (const ViewRecord* r = LockViewRecord(h)) {
      if (std::strcmp(r->name, "Objects") == 0) {
        read = r;
        handle = h;
        break;
      }
      UnlockViewRecord(h);
    }
  }
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->pages[0].count, 2);
  for (WORD i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const ViewObjectEntry& e = read->pages[0].entries[i];
    EXPECT_EQ(e.handler, &RectangleHandler);
    EXPECT_EQ(std::memcmp(&e.rect, &saved[i].rect, sizeof e.rect), 0);
    EXPECT_EQ(std::memcmp(&e.attributes, &saved[i].attributes, sizeof e.attributes), 0);
    EXPECT_EQ(e.flagWord, saved[i].flagWord);
    EXPECT_EQ(e.macros[2], saved[i].macros[2]);
    EXPECT_EQ(e.namedStyle, kNoNamedStyle);
  }
  UnlockViewRecord(handle);
}

}  // namespace

namespace {

// Three views of shapes saved, read back and saved again give a file whose every stream is the same,
// byte for byte, as python3-olefile reads both; but for the document information, which counts the
// revisions and stamps the save.
TEST_F(BaseObjectsOnAView, ThreeViewsOfShapesSavedReadAndSavedAgainAreByteIdentical) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("olefile"), "python3-olefile is not installed");
  const ObjectHandler kinds[3] = {&RectangleHandler, &EllipseHandler, &LineHandler};
  for (int k = 0; k < 3; ++k) {
    ViewRecord* v = ShowObjects(kinds[k]);
    ASSERT_NE(v, nullptr);
    lstrcpyn(v->name, (std::string("Shapes ") + std::to_string(k + 1)).c_str(), sizeof v->name);
    Object(v, 1)->attributes.lineStyle = static_cast<WORD>(k * 3);
    Object(v, 2)->macros[k] = static_cast<WORD>(k + 1);
  }
  const auto save = [this] {
    Document()->modified = 1;
    SendMessage(MainFrameWindow, WM_COMMAND, IDM_SAVE, 0);
    UserPumpUntilIdle();
  };
  save();
  const std::filesystem::path first = folder_ / "FIRST.VLQ";
  std::filesystem::copy_file(folder_ / "SAMPLE.VLQ", first,
                             std::filesystem::copy_options::overwrite_existing);
  SendMessage(child_, WM_CLOSE, 0, 0);
  UserPumpUntilIdle();
  ResetShownMessages();
  ASSERT_EQ(OpenFileByName(kOpenFileMessage, 0, (folder_ / "SAMPLE.VLQ").string().c_str()), 1);
  UserPumpUntilIdle();
  child_ = ActiveViewWindow;
  EXPECT_EQ(GetShownMessageCount(), 0) << "no view was left out";
  save();
  // A stream that differs is named with its lengths, the first offset where the two differ and
  // sixteen bytes of each from a little before it, so that one failure says what moved.
  const std::string script =
      "/usr/bin/python3 -c \"import olefile,sys\n"
      "a=olefile.OleFileIO(sys.argv[1]); b=olefile.OleFileIO(sys.argv[2])\n"
      "sa=sorted('/'.join(p) for p in a.listdir()); sb=sorted('/'.join(p) for p in b.listdir())\n"
      "assert sa==sb, (sa, sb)\n"
      "for s in sa:\n"
      " x=a.openstream(s).read(); y=b.openstream(s).read()\n"
      " if s=='INFO' or x==y: continue\n"
      " n=next((i for i in range(min(len(x),len(y))) if x[i]!=y[i]), min(len(x),len(y)))\n"
      " f=max(n-4,0)\n"
      " print('%s: %d and %d bytes, first differing at offset %d (0x%x): %s / %s'"
      " % (s, len(x), len(y), n, n, x[f:f+16].hex(' '), y[f:f+16].hex(' ')))\n"
      "print('streams', len(sa))\" " +
      first.string() + " " + (folder_ / "SAMPLE.VLQ").string() + " 2>&1";
  const std::string answer = dbftest::RunCommand(script);
  EXPECT_EQ(answer.rfind("streams ", 0), 0U) << answer;
}

}  // namespace
