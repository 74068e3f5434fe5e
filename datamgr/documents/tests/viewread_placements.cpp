// A read view's objects find their band layouts by their number in the view's layout tree (parent
// before children, from 1), a read view that names no menu bar gets the default one's name, and a
// read view joins the document's views even when the list must grow.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/fonttable.h"
#include "datamgr/documents/tests/docfile_fixture.h"
#include "datamgr/documents/tests/viewobjects_testing.h"
#include "datamgr/documents/viewblocks.h"
#include "gdi.h"
#include "heap.h"
#include "kernel.h"
#include "utils/docstream.h"
#include "utils/handlelist.h"

using namespace docfiletest;
using namespace viewtest;

namespace {

void Preorder(BandLayout* layout, std::vector<BandLayout*>* out) {
  out->push_back(layout);
  for (WORD i = 0; i < layout->childCount; ++i) Preorder(layout->children[i], out);
}

// The view's layouts by number: [0] is null (a page area), then the tree in preorder.
std::vector<BandLayout*> Numbered(ViewRecord* v) {
  std::vector<BandLayout*> layouts{nullptr};
  Preorder(v->mainLayout, &layouts);
  return layouts;
}

class ViewPlacements : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    RegisterObjectKind(kTestKind, &TestHandler);
    SetProgramFontTable(kFaces, 1);
  }
  void TearDown() override {
    DocFileTest::TearDown();
    SetProgramFontTable(nullptr, 0);
    RegisterObjectKind(kTestKind, nullptr);
  }

  // A view whose tree has extra children below its main layout (the one at extraParent, by its
  // number in the grown tree, gets three of its own), and one object for each number of the tree
  // and 0, over two pages in opposite orders; saved. The stream is kept in stream_.
  void SaveView(WORD extraChildren, WORD extraParent) {
    // A case before this one leaves its document open, over the tables this one makes again.
    if (DocumentData* open = GetCurrentDocumentData()) FreeDocumentData(open, TRUE);
    SetCurrentDocument(nullptr);
    path_ = Path("placements.vlq");
    DocumentData* d = MakeDocument(path_, 1);
    HANDLE view = MakeView(d, "Placed", kViewForm, {{}, {}});
    ViewRecord* v = LockViewRecord(view);
    for (WORD i = 0; i < extraChildren; ++i) AddChild(v->mainLayout, NewLayout(static_cast<WORD>(10 + i), 1));
    if (extraParent) {
      BandLayout* parent = Numbered(v)[extraParent];
      for (WORD i = 0; i < 3; ++i) AddChild(parent, NewLayout(static_cast<WORD>(90 + i), 0));
    }
    const std::vector<BandLayout*> layouts = Numbered(v);
    auto add = [&](ViewObjectTable& page, size_t number) {
      const WORD index = LinkNewViewObject(&page);
      ViewObjectEntry& e = page.entries[index - 1];
      e.kind = kTestKind;
      e.handler = &TestHandler;
      e.placement.kind = kPlacementBody;
      e.placement.layoutIndex = static_cast<WORD>(number);
      e.placement.layout = layouts[number];
      e.data = new TestObject{0, ""};
    };
    // The even numbers up on page 1, the odd ones down on page 2.
    for (size_t number = 0; number < layouts.size(); number += 2) add(v->pages[0], number);
    for (auto number = static_cast<long>(layouts.size() - 1) | 1; number >= 1; number -= 2)
      if (static_cast<size_t>(number) < layouts.size()) add(v->pages[1], static_cast<size_t>(number));
    UnlockViewRecord(view);
    ASSERT_EQ(Save(), 0);
    stream_ = DocumentStream(path_);
  }

  // Every object read names the layout of its stored number, or none past the tree.
  void ExpectPlacements() {
    ASSERT_TRUE(Open(path_));
    std::vector<HANDLE> views = viewtest::Views(GetCurrentDocumentData());
    ASSERT_EQ(views.size(), 1u);
    ViewRecord* v = LockViewRecord(views[0]);
    const std::vector<BandLayout*> layouts = Numbered(v);
    size_t objects = 0;
    for (WORD p = 0; p < v->pageCount; ++p) {
      for (WORD i = 0; i < v->pages[p].count; ++i, ++objects) {
        const ObjectPlacement& placement = v->pages[p].entries[i].placement;
        SCOPED_TRACE(testing::Message()
                     << "page " << p << " object " << i << " number " << placement.layoutIndex);
        EXPECT_EQ(placement.layout,
                  placement.layoutIndex < layouts.size() ? layouts[placement.layoutIndex] : nullptr);
      }
    }
    EXPECT_GE(objects, layouts.size());
    UnlockViewRecord(views[0]);
  }

  // The stored layout numbers of the first objects of the first page (as many as it has; objects of
  // no bytes take 12 each).
  void SetStoredNumbers(const std::vector<WORD>& numbers) { SetStoredHeadWords(0, 2, numbers); }

  // One word of the heads of the first objects of a page (from 0), by its place in the head (kind,
  // tab position, layout number, placement); objects of no bytes take 12 each. The file keeps what
  // was set before.
  void SetStoredHeadWords(size_t page, size_t word, const std::vector<WORD>& values) {
    std::vector<RawBlock> blocks = SplitBlocks(stream_);
    size_t pages = 0;
    for (RawBlock& b : blocks) {
      if (b.tag != kBlockObjectPage || pages++ != page) continue;
      for (size_t n = 0; n < values.size(); ++n) {
        const size_t at = 6 + 6 + 12 * n + 2 * word;
        if (at + 2 > b.bytes.size()) break;
        b.bytes[at] = static_cast<char>(values[n] & 0xFF);
        b.bytes[at + 1] = static_cast<char>(values[n] >> 8);
      }
      break;
    }
    stream_ = JoinBlocks(blocks);
    WriteStreamFile(path_, stream_);
  }

  // A saved document of one view for each pair of view name and menu bar name.
  DocumentData* SaveNamedViews(const std::vector<std::pair<std::string, std::string>>& names) {
    path_ = Path("names.vlq");
    DocumentData* d = MakeDocument(path_, 1);
    for (const auto& [name, menu] : names) {
      HANDLE view = MakeView(d, name.c_str(), kViewForm, {{{1, 0, "a"}}});
      ViewRecord* v = LockViewRecord(view);
      if (v == nullptr) {
        ADD_FAILURE() << "no view " << name;
        continue;
      }
      std::memset(v->menuBarName, 0, sizeof v->menuBarName);
      std::memcpy(v->menuBarName, menu.data(), menu.size());
      UnlockViewRecord(view);
    }
    EXPECT_EQ(Save(), 0);
    return d;
  }

  // What a view read gave: the name handed back, and the record's name fields whole.
  struct ReadView {
    std::string givenName;
    std::string name;
    std::string menuBarName;
  };

  // The saved views' own blocks read one after another as one read of the document does (one
  // context), into d; before the names are resolved against the document's menu bars.
  std::vector<ReadView> ReadViewBlocks(DocumentData* d, size_t count) {
    std::string views;
    for (const RawBlock& b : SplitBlocks(DocumentStream(path_)))
      if (b.tag == kBlockView || b.tag == kBlockObjectPage || b.tag == kBlockBandLayout) views += b.bytes;
    MemoryStream* input = CreateMemoryStreamFrom(views.data(), static_cast<DWORD>(views.size()));
    SetDocumentInput(input);
    SetStreamVersion(kCurrentDocumentVersion);
    ViewReadContext context;
    std::vector<ReadView> read;
    for (size_t i = 0; i < count; ++i) {
      DWORD payload = 0;
      WORD tag = 0;
      if (ReadBlockHeader(&payload, &tag) != 0 || tag != kBlockView) break;
      HANDLE view = nullptr;
      char given[kViewNameSize];
      if (ReadViewBlock(d, &view, given, &context) != 0) break;
      ViewRecord* v = LockViewRecord(view);
      read.push_back(
          {given, std::string(v->name, sizeof v->name), std::string(v->menuBarName, sizeof v->menuBarName)});
      UnlockViewRecord(view);
    }
    ClearDocumentInput();
    FreeMemoryStream(input);
    return read;
  }

  static constexpr FontFace kFaces[1] = {{"Arial", 0, FF_SWISS | VARIABLE_PITCH}};
  std::string path_;
  std::string stream_;
};

TEST_F(ViewPlacements, EveryNumberOfASmallTreeNamesItsLayout) {
  SaveView(0, 0);
  ExpectPlacements();
}

TEST_F(ViewPlacements, EveryNumberOfATreeOfManyLayoutsNamesItsLayout) {
  // Main, 50 children, the 30th layout with three of its own: 57 layouts, numbered past 32 and 64.
  struct Case {
    WORD children;
    WORD parent;
  } cases[] = {{50, 30}, {28, 31}, {29, 0}, {70, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.children << " children, grandchildren under " << c.parent);
    SaveView(c.children, c.parent);
    ExpectPlacements();
  }
}

TEST_F(ViewPlacements, ANumberPastTheTreeNamesNoLayout) {
  for (WORD children : {WORD{0}, WORD{60}}) {
    SCOPED_TRACE(testing::Message() << children << " extra children");
    SaveView(children, 0);
    const auto count = static_cast<WORD>(4 + children);
    SetStoredNumbers({static_cast<WORD>(count + 1), 0xFFFF, 33, count, 1, static_cast<WORD>(count + 2)});
    ExpectPlacements();
  }
}

TEST_F(ViewPlacements, ObjectsNamingNoLayoutGetNoneAndOneNamedObjectStillFindsItsOwn) {
  // Each page's objects (three, then two) by their stored numbers: none named, or one on either page
  // at either end.
  struct Case {
    std::vector<WORD> first;
    std::vector<WORD> second;
  } cases[] = {{{0, 0, 0}, {0, 0}},
               {{0, 0, 0}, {0, 3}},
               {{2, 0, 0}, {0, 0}},
               {{0, 0, 0}, {1, 0}},
               {{0, 0, 4}, {0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first[0] << " " << c.first[1] << " " << c.first[2] << " / "
                                    << c.second[0] << " " << c.second[1]);
    SaveView(0, 0);
    SetStoredHeadWords(0, 2, c.first);
    SetStoredHeadWords(1, 2, c.second);
    ExpectPlacements();
  }
}

// A group's read that takes the next entry of its page for one member, numbered to the main layout,
// outside the drawing chain; the group itself reads as a test object of no bytes.
constexpr WORD kPlacedGroupKind = 903;
LRESULT PlacedGroupHandler(ViewObjectEntry*, WORD message, DWORD, LPARAM) {
  if (message != kObjectRead) return 0;
  WORD face = 0;
  WORD length = 0;
  if (int status = ReadStreamShort(&face)) return status;
  if (int status = ReadStreamShort(&length)) return status;
  ViewRecord* v = CurrentViewRecord();
  ViewObjectTable& page = v->pages[v->currentPage - 1];
  if (page.count == page.capacity && !GrowViewObjects(&page)) return kStreamNoMemory;
  ViewObjectEntry& member = page.entries[page.count++];
  member = ViewObjectEntry{};
  member.previousTab = -1;
  member.kind = kTestKind;
  member.placement.kind = kPlacementBody;
  member.placement.layoutIndex = 1;
  return 0;
}

TEST_F(ViewPlacements, MembersAGroupTookFindTheirLayoutsWhereNoStoredObjectNamesOne) {
  RegisterObjectKind(kPlacedGroupKind, &PlacedGroupHandler);
  for (WORD first : {WORD{0}, WORD{2}}) {
    SCOPED_TRACE(testing::Message() << "first object numbered " << first);
    SaveView(0, 0);
    SetStoredHeadWords(0, 0, {kPlacedGroupKind});
    SetStoredHeadWords(0, 2, {first, 0, 0});
    SetStoredHeadWords(1, 2, {0, 0});
    ExpectPlacements();
    std::vector<HANDLE> views = viewtest::Views(GetCurrentDocumentData());
    ASSERT_EQ(views.size(), 1u);
    ViewRecord* v = LockViewRecord(views[0]);
    // The group, its member, then the page's other objects.
    ASSERT_GE(v->pages[0].count, 3);
    const ViewObjectEntry& member = v->pages[0].entries[1];
    EXPECT_EQ(member.handler, nullptr);
    EXPECT_EQ(member.placement.layout, v->mainLayout);
    UnlockViewRecord(views[0]);
  }
  RegisterObjectKind(kPlacedGroupKind, nullptr);
}

TEST_F(ViewPlacements, EveryViewReadThatNamesNoMenuBarGetsTheDefaultOnesName) {
  DocumentData* d = SaveNamedViews({{"View", ""}, {"View", "Own Bar"}, {"View", ""}, {"View", ""}});
  const std::vector<ReadView> read = ReadViewBlocks(d, 4);
  ASSERT_EQ(read.size(), 4u);
  const char* const expected[] = {"Default Menu", "Own Bar", "Default Menu", "Default Menu"};
  for (size_t i = 0; i < read.size(); ++i)
    EXPECT_STREQ(read[i].menuBarName.c_str(), expected[i]) << "view " << i;
}

TEST_F(ViewPlacements, NamesOfEveryLengthAreReadWithNothingAfterThem) {
  auto text = [](size_t n, char first) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>(first + i % 26);
    return s;
  };
  std::vector<size_t> lengths;
  for (size_t n = 1; n <= 24; ++n) lengths.push_back(n);
  for (size_t n : {31, 32, 33, 38, 39, 40, 41, 63, 64, 78, 79}) lengths.push_back(n);
  std::vector<std::pair<std::string, std::string>> names;
  names.reserve(lengths.size());
  for (size_t n : lengths) names.emplace_back(text(n, 'a'), text(n < 40 ? n : 39, 'A'));
  DocumentData* d = SaveNamedViews(names);
  const std::vector<ReadView> read = ReadViewBlocks(d, names.size());
  ASSERT_EQ(read.size(), names.size());
  for (size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "length " << lengths[i]);
    EXPECT_EQ(read[i].givenName, names[i].first);
    // The record's whole name fields: the text, then zeros to the end.
    std::string name = names[i].first;
    name.resize(kViewNameSize, '\0');
    EXPECT_EQ(read[i].name, name);
    std::string menu = names[i].second;
    menu.resize(kMenuBarNameSize, '\0');
    EXPECT_EQ(read[i].menuBarName, menu);
  }
}

TEST_F(ViewPlacements, AViewIsAddedWhereTheListMustGrowOrRefusedWithoutMemory) {
  DocumentData* d = MakeDocument(Path("grow.vlq"), 1);
  std::vector<HANDLE> views;
  // The list hands out nodes from blocks of ten: the eleventh view needs a new block.
  for (int i = 0; i < 10; ++i) {
    views.push_back(NewViewRecord());
    ASSERT_EQ(AddDocumentWindow(d, views.back()), i);
  }
  ASSERT_EQ(d->views->freeChain, nullptr);
  HANDLE more = NewViewRecord();
  {
    MemDebugFailureGuard guard;
    MemDebugFailAfter(0);
    EXPECT_EQ(AddDocumentWindow(d, more), -1);
  }
  EXPECT_EQ(d->views->count, 10);
  EXPECT_EQ(AddDocumentWindow(d, more), 10);
  EXPECT_EQ(reinterpret_cast<HANDLE>(d->views->tail->value), more);
  HANDLE last = NewViewRecord();
  EXPECT_EQ(AddDocumentWindow(d, last), 11);
  EXPECT_EQ(viewtest::Views(d).size(), 12u);
}

}  // namespace
