// What the reader does to the views once they are read: every object of a view mapped to this
// machine's faces, then prepared, then attached, pass by pass over the view and with the view current;
// the tab chains rebuilt; with or without a font table in the file.
#include <string>
#include <vector>

#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/fonttable.h"
#include "datamgr/documents/tests/docfile_fixture.h"
#include "datamgr/documents/tests/viewobjects_testing.h"
#include "datamgr/documents/viewblocks.h"
#include "gdi.h"
#include "kernel.h"

using namespace docfiletest;
using namespace viewtest;

namespace {

// What an object was asked after its read: the message, the object (by its bytes) and whether its
// own view was the current one then.
struct Asked {
  WORD message;
  std::string object;
  bool viewCurrent;
  bool operator==(const Asked&) const = default;
};
std::vector<Asked> g_asked;

LRESULT RecordingHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  if (message == kObjectMapFaces || message == kObjectDoubleFontSize || message == kObjectUngroup ||
      message == kObjectResolvePlacement || message == kObjectPlaceInPanel) {
    bool current = false;
    if (ViewRecord* v = CurrentViewRecord()) {
      for (WORD p = 0; p < v->pageCount; ++p) {
        const ViewObjectTable& page = v->pages[p];
        current = current || (object >= page.entries && object < page.entries + page.count);
      }
    }
    g_asked.push_back({message, Data(object)->bytes, current});
  }
  return TestHandler(object, message, flags, parameter);
}

class ViewpostFinish : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    RegisterObjectKind(kTestKind, &RecordingHandler);
    SetProgramFontTable(kFaces, 3);
    g_asked.clear();
  }
  void TearDown() override {
    DocFileTest::TearDown();
    SetProgramFontTable(nullptr, 0);
    RegisterObjectKind(kTestKind, nullptr);
  }

  // A form of two pages (the second drawn in reverse) and a report, saved; the stream.
  std::string SaveViews() {
    vlq_ = Path("viewpost.vlq");
    DocumentData* d = MakeDocument(vlq_, 1);
    MakeView(d, "Form 1", kViewForm,
             {{{3, 0, "a1"}, {0, 2, "a2"}, {1, 1, "a3"}, {3, 2, "a4"}}, {{2, 1, "b1"}, {1, 0, "b2"}}}, 0, 2);
    MakeView(d, "Report 1", kViewReport, {{{1, 2, "c1"}, {1, 0, "c2"}}});
    std::vector<HANDLE> views = Views(d);
    ViewRecord* v = LockViewRecord(views[0]);
    ViewObjectTable& second = v->pages[1];
    second.drawTail = 2;
    second.drawHead = 1;
    second.entries[1].previous = 1;
    second.entries[0].previous = 0;
    UnlockViewRecord(views[0]);
    EXPECT_EQ(Save(), 0);
    return DocumentStream(vlq_);
  }

  static constexpr FontFace kFaces[3] = {
      {"Arial", 0, FF_SWISS | VARIABLE_PITCH},
      {"Courier New", 0, FF_MODERN | FIXED_PITCH},
      {"Times New Roman", 0, FF_ROMAN | VARIABLE_PITCH},
  };
  std::string vlq_;
};

std::vector<std::string> TabChainOf(HANDLE view, WORD page) {
  ViewRecord* v = LockViewRecord(view);
  std::vector<std::string> chain;
  const ViewObjectTable& t = v->pages[page];
  SHORT previous = 0;
  for (WORD i = t.tabHead; i; i = t.entries[i - 1].nextTab) {
    EXPECT_EQ(t.entries[i - 1].previousTab, previous);
    previous = static_cast<SHORT>(i);
    chain.push_back(Data(&t.entries[i - 1])->bytes);
  }
  EXPECT_EQ(t.tabTail, static_cast<WORD>(previous));
  UnlockViewRecord(view);
  return chain;
}

TEST_F(ViewpostFinish, EachViewsObjectsAreMappedThenPreparedThenAttachedEachPassInDrawingOrder) {
  const std::string stream = SaveViews();
  std::vector<RawBlock> blocks = SplitBlocks(stream);
  std::vector<RawBlock> withoutFonts;
  std::vector<RawBlock> noFaces;
  for (const RawBlock& b : blocks) {
    if (b.tag != kBlockFontTable) withoutFonts.push_back(b);
    noFaces.push_back(b);
    // The block's header with its length 8, and a count of 0.
    if (b.tag == kBlockFontTable)
      noFaces.back().bytes = std::string("\x08\0\0\0", 4) + b.bytes.substr(4, 2) + std::string(2, '\0');
  }
  // Another machine, where the faces sit elsewhere.
  static constexpr FontFace other[3] = {
      {"Times New Roman", 0, FF_ROMAN}, {"Arial", 0, FF_SWISS}, {"Courier New", 0, FF_MODERN}};
  SetProgramFontTable(other, 3);
  const std::vector<std::string> drawn[2] = {{"a1", "a2", "a3", "a4", "b2", "b1"}, {"c1", "c2"}};
  struct Case {
    const char* what;
    std::string stream;
    bool mapped;
  } cases[] = {{"a font table", stream, true},
               {"no font table", JoinBlocks(withoutFonts), false},
               {"a font table listing no face", JoinBlocks(noFaces), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteStreamFile(Path("case.vlq"), c.stream);
    g_asked.clear();
    ASSERT_TRUE(Open(Path("case.vlq")));
    std::vector<Asked> expected;
    for (const std::vector<std::string>& view : drawn) {
      for (WORD message : {kObjectMapFaces, kObjectUngroup, kObjectResolvePlacement}) {
        if (message == kObjectMapFaces && !c.mapped) continue;
        for (const std::string& object : view) expected.push_back({message, object, true});
      }
    }
    EXPECT_EQ(g_asked, expected);
    std::vector<HANDLE> views = Views(GetCurrentDocumentData());
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(TabChainOf(views[0], 0), (std::vector<std::string>{"a3", "a1", "a4"}));
    EXPECT_EQ(TabChainOf(views[0], 1), (std::vector<std::string>{"b2", "b1"}));
    EXPECT_EQ(TabChainOf(views[1], 0), (std::vector<std::string>{"c1", "c2"}));
    ViewRecord* v = LockViewRecord(views[0]);
    // Faces 0, 1, 2 of the writer are 1, 2, 0 here; without a mapping they stay.
    EXPECT_EQ(v->defaults.font.face, c.mapped ? 1 : 0);
    EXPECT_EQ(v->labelFont.face, c.mapped ? 0 : 2);
    EXPECT_EQ(Data(&v->pages[0].entries[1])->face, c.mapped ? 0 : 2);
    EXPECT_EQ(Data(&v->pages[1].entries[1])->face, c.mapped ? 2 : 1);
    EXPECT_NE(v->kindFlags & kViewObjectsPrepared, 0);
    // The reader's marks of the chains it built are gone once the views are finished.
    EXPECT_EQ(v->pages[0].tabChainBuilt, 0);
    EXPECT_EQ(v->pages[1].tabChainBuilt, 0);
    UnlockViewRecord(views[0]);
  }
}

TEST_F(ViewpostFinish, APageTheReaderDidNotBuildGetsItsTabChainWhenTheViewsAreFinished) {
  vlq_ = Path("made.vlq");
  DocumentData* d = MakeDocument(vlq_, 1);
  HANDLE form = MakeView(d, "Form 1", kViewForm, {{{2, 0, "x1"}, {0, 0, "x2"}, {1, 0, "x3"}, {2, 0, "x4"}}});
  ViewRecord* v = LockViewRecord(form);
  ViewObjectTable& page = v->pages[0];
  page.tabHead = 0;
  page.tabTail = 0;
  for (WORD i = 0; i < page.count; ++i) {
    page.entries[i].previousTab = -1;
    page.entries[i].nextTab = 0;
  }
  UnlockViewRecord(form);
  FinishViewsAfterReading(d);
  EXPECT_EQ(TabChainOf(form, 0), (std::vector<std::string>{"x3", "x1", "x4"}));
  v = LockViewRecord(form);
  EXPECT_EQ(v->pages[0].entries[1].previousTab, -1);
  EXPECT_EQ(v->pages[0].entries[1].nextTab, 0);
  UnlockViewRecord(form);
}

TEST_F(ViewpostFinish, AFontTableFromAGlobalBlockMapsEveryViewWithItCurrentAndFinishesNone) {
  vlq_ = Path("global.vlq");
  DocumentData* d = MakeDocument(vlq_, 1);
  HANDLE form = MakeView(d, "Form 1", kViewForm, {{{2, 2, "x1"}, {1, 1, "x2"}}}, 1, 2);
  HANDLE report = MakeView(d, "Report 1", kViewReport, {{{1, 0, "y1"}}}, 2, 0);
  for (HANDLE view : {form, report}) {
    ViewRecord* made = LockViewRecord(view);
    for (WORD i = 0; i < made->pages[0].count; ++i) made->pages[0].entries[i].handler = &RecordingHandler;
    UnlockViewRecord(view);
  }
  HGLOBAL block = nullptr;
  ASSERT_EQ(WriteFontTable(FALSE, &block), 0);
  static constexpr FontFace other[3] = {
      {"Courier New", 0, FF_MODERN}, {"Times New Roman", 0, FF_ROMAN}, {"Arial", 0, FF_SWISS}};
  SetProgramFontTable(other, 3);
  g_asked.clear();
  ASSERT_EQ(ReadFontTable(FALSE, block), 0);
  GlobalFree(block);
  const std::vector<Asked> expected = {
      {kObjectMapFaces, "x1", true}, {kObjectMapFaces, "x2", true}, {kObjectMapFaces, "y1", true}};
  EXPECT_EQ(g_asked, expected);
  ViewRecord* v = LockViewRecord(form);
  EXPECT_EQ(v->defaults.font.face, 0);
  EXPECT_EQ(v->labelFont.face, 1);
  EXPECT_EQ(Data(&v->pages[0].entries[0])->face, 1);
  EXPECT_EQ(Data(&v->pages[0].entries[1])->face, 0);
  UnlockViewRecord(form);
  v = LockViewRecord(report);
  EXPECT_EQ(v->defaults.font.face, 1);
  EXPECT_EQ(Data(&v->pages[0].entries[0])->face, 2);
  UnlockViewRecord(report);
}

// A pass over a view's objects follows each link as it stands after its object's call: a handler
// that grows its page (the entry array moves) and changes the chain is followed in the new array;
// an object without a handler is passed by its link.
std::vector<WORD> g_visited;
enum class Change {
  kNone,
  kAppend,
  kAppendPastTheNext,
  kNoHandlerFirstAndSecond,
  kNoHandlerLast,
  kFirstPastTheSecond,
  kSecondEndsTheChain
};
Change g_change = Change::kNone;

LRESULT ChangingHandler(ViewObjectEntry* object, WORD message, DWORD, LPARAM) {
  if (message != kObjectMapFaces) return 0;
  g_visited.push_back(object->kind);
  ViewObjectEntry* const entries = CurrentViewRecord()->pages[0].entries;
  if (object->kind == 1 && g_change == Change::kFirstPastTheSecond) entries[0].previous = 3;
  if (object->kind == 2 && g_change == Change::kSecondEndsTheChain) entries[1].previous = 0;
  if (object->kind != 2 || (g_change != Change::kAppend && g_change != Change::kAppendPastTheNext)) return 0;
  ViewObjectTable& page = CurrentViewRecord()->pages[0];
  const ViewObjectEntry* before = page.entries;
  EXPECT_TRUE(GrowViewObjects(&page));
  EXPECT_NE(page.entries, before);
  const WORD added = LinkNewViewObject(&page);
  EXPECT_EQ(added, 4);
  page.entries[added - 1].handler = &ChangingHandler;
  page.entries[added - 1].kind = added;
  if (g_change == Change::kAppendPastTheNext) page.entries[1].previous = added;
  return 0;
}

TEST(ViewpostPasses, APassFollowsTheChainAsAHandlerLeavesItInTheArrayAsItMoved) {
  // The pass counts its way along a run of the chain in index order, and must leave it wherever a
  // link, as it stands after its object's call, goes elsewhere.
  const struct Case {
    const char* what;
    Change change;
    std::vector<WORD> drawn;  // the chain before the pass; empty: in index order
    std::vector<WORD> visited;
  } cases[] = {
      {"unchanged", Change::kNone, {}, {1, 2, 3}},
      {"one appended", Change::kAppend, {}, {1, 2, 3, 4}},
      {"one appended past the next", Change::kAppendPastTheNext, {}, {1, 2, 4}},
      {"the first two without a handler", Change::kNoHandlerFirstAndSecond, {}, {3}},
      {"the last without a handler", Change::kNoHandlerLast, {}, {1, 2}},
      {"the first relinked past the second", Change::kFirstPastTheSecond, {}, {1, 3}},
      {"the second relinked to end the chain", Change::kSecondEndsTheChain, {}, {1, 2}},
      {"drawn backwards", Change::kNone, {3, 2, 1}, {3, 2, 1}},
      {"drawn from the second", Change::kNone, {2, 3, 1}, {2, 3, 1}},
      {"the third drawn between", Change::kNone, {1, 3, 2}, {1, 3, 2}},
      {"the second left out", Change::kNone, {1, 3}, {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewRecord v{};
    ViewObjectTable page{};
    for (WORD k = 1; k <= 3; ++k) {
      ASSERT_EQ(LinkNewViewObject(&page), k);
      page.entries[k - 1].handler = &ChangingHandler;
      page.entries[k - 1].kind = k;
    }
    if (!c.drawn.empty()) {
      page.drawTail = c.drawn.front();
      page.drawHead = c.drawn.back();
      for (size_t k = 0; k < c.drawn.size(); ++k)
        page.entries[c.drawn[k] - 1].previous = k + 1 < c.drawn.size() ? c.drawn[k + 1] : 0;
    }
    if (c.change == Change::kNoHandlerFirstAndSecond)
      page.entries[0].handler = page.entries[1].handler = nullptr;
    if (c.change == Change::kNoHandlerLast) page.entries[2].handler = nullptr;
    v.pages = &page;
    v.pageCount = 1;
    g_visited.clear();
    g_change = c.change;
    {
      CurrentViewScope current(&v);
      MapViewFaces(&v, FaceMapping{0, nullptr, nullptr});
    }
    EXPECT_EQ(g_visited, c.visited);
    delete[] page.entries;
  }
}

}  // namespace
