// The pieces of a read view that lie in the view's own blocks (working table, pages, entry arrays,
// layouts, object data): each piece apart and as it was read, zeroed where the reader zeroes, and
// grown, replaced or freed after the read without a bad free or a leak (the sanitizers watch), and
// a view record's handle with the first block it holds.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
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
#include "utils/handlelist.h"

using namespace docfiletest;
using namespace viewtest;

namespace {

// An object kind whose data lies in its view: a length and that many bytes, all stored.
struct PieceData {
  WORD length;
  BYTE bytes[1];
};

int g_piecesDestroyed = 0;

LRESULT PieceHandler(ViewObjectEntry* object, WORD message, DWORD, LPARAM parameter) {
  auto* data = static_cast<PieceData*>(object->data);
  switch (message) {
    case kObjectGetKind:
      return kOtherKind;
    case kObjectDataSize:
      return 2 + data->length;
    case kObjectWrite: {
      auto* a = reinterpret_cast<ArchiveStream*>(parameter);
      StreamWriteWord(a, data->length);
      StreamWriteBytes(a, data->bytes, data->length);
      return a->status;
    }
    case kObjectRead: {
      WORD length = 0;
      if (int status = ReadStreamShort(&length)) return status;
      data = static_cast<PieceData*>(
          NewViewObjectData(CurrentViewRecord(), offsetof(PieceData, bytes) + length));
      if (!data) return kStreamNoMemory;
      object->data = data;
      data->length = length;
      DWORD count = length;
      return length ? ReadStreamBytes(data->bytes, &count) : 0;
    }
    case kObjectDestroy:
      ++g_piecesDestroyed;
      object->data = nullptr;
      return 0;
    default:
      return 0;
  }
}

// The bytes an object of a page holds: its length varies so that entries and data interleave
// unevenly in the view's blocks.
std::string PieceBytes(WORD page, WORD object) {
  const auto length = static_cast<size_t>((page * 37 + object * 11) % 70);
  return std::string(length, static_cast<char>('A' + (page * 7 + object) % 26));
}

void AddPieceObject(ViewRecord* v, WORD page, WORD n) {
  const WORD index = LinkNewViewObject(&v->pages[page]);
  ASSERT_NE(index, 0);
  ViewObjectEntry& e = v->pages[page].entries[index - 1];
  e.kind = kOtherKind;
  e.handler = &PieceHandler;
  e.tabPosition = static_cast<WORD>(n % 5);
  e.placement.kind = kPlacementBody;
  e.placement.layoutIndex = static_cast<WORD>(n % 5);
  const std::string bytes = PieceBytes(page, n);
  auto* data = static_cast<PieceData*>(NewViewObjectData(v, offsetof(PieceData, bytes) + bytes.size()));
  ASSERT_NE(data, nullptr);
  data->length = static_cast<WORD>(bytes.size());
  std::memcpy(data->bytes, bytes.data(), bytes.size());
  e.data = data;
}

// Every object of every page holds its own bytes, in order; each placement names the layout the
// map gives for the one it was made with.
inline constexpr WORD kSameLayouts[5] = {0, 1, 2, 3, 4};
void ExpectObjects(ViewRecord* v, const std::vector<WORD>& counts, const WORD (&layouts)[5] = kSameLayouts) {
  ASSERT_EQ(v->pageCount, counts.size());
  for (WORD p = 0; p < v->pageCount; ++p) {
    ViewObjectTable& page = v->pages[p];
    ASSERT_EQ(page.count, counts[p]) << p;
    ASSERT_GE(page.capacity, page.count);
    WORD n = 0;
    for (WORD i = page.drawTail; i; i = page.entries[i - 1].previous, ++n) {
      ViewObjectEntry& e = page.entries[i - 1];
      ASSERT_EQ(i, n + 1);
      ASSERT_EQ(e.handler, &PieceHandler);
      const auto* data = static_cast<const PieceData*>(e.data);
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->bytes), data->length), PieceBytes(p, n))
          << p << " " << n;
      EXPECT_EQ(e.placement.layoutIndex, layouts[n % 5]);
    }
    EXPECT_EQ(n, page.count);
    // Read back to front, each object in front of the ones before it: from the head the next links
    // run the other way.
    for (WORD i = page.drawHead; i; i = page.entries[i - 1].next) ASSERT_EQ(i, n--);
    EXPECT_EQ(n, 0);
  }
}

// What the reader zeroes stays zero: the panel table, and whatever a layout does not store but its
// named style, which is none.
void ExpectLayoutUnstoredZero(const BandLayout* layout) {
  EXPECT_EQ(layout->namedStyle, kNoNamedStyle);
  for (WORD i = 0; i < layout->bandCount; ++i) EXPECT_EQ(layout->bands[i].namedStyle, kNoNamedStyle) << i;
  const auto* unused = reinterpret_cast<const BYTE*>(layout->bands + layout->bandCount);
  const auto* end = reinterpret_cast<const BYTE*>(layout->bands + kMaxBands);
  EXPECT_TRUE(std::all_of(unused, end, [](BYTE b) { return b == 0; })) << layout->bandCount;
  if (layout->childCount == 0) {
    EXPECT_EQ(layout->children, nullptr);
  }
  for (WORD i = 0; i < layout->childCount; ++i) {
    EXPECT_EQ(layout->children[i]->parent, layout);
    ExpectLayoutUnstoredZero(layout->children[i]);
  }
}

// The layouts of the tree in preorder.
void Preorder(BandLayout* layout, std::vector<BandLayout*>* layouts) {
  if (!layout) return;
  layouts->push_back(layout);
  for (WORD i = 0; i < layout->childCount; ++i) Preorder(layout->children[i], layouts);
}

// Each object placed in the layout at its stored index of the view's tree (none past its end).
void PlaceObjects(ViewRecord* v, const WORD (&layouts)[5]) {
  std::vector<BandLayout*> tree;
  Preorder(v->mainLayout, &tree);
  for (WORD p = 0; p < v->pageCount; ++p) {
    for (WORD i = 0; i < v->pages[p].count; ++i) {
      ObjectPlacement& placement = v->pages[p].entries[i].placement;
      const WORD index = layouts[placement.layoutIndex];
      placement.layout = index && index <= tree.size() ? tree[index - 1] : nullptr;
    }
  }
}

// The layout kinds of the tree in preorder.
void LayoutKinds(const BandLayout* layout, std::vector<WORD>* kinds) {
  if (!layout) return;
  kinds->push_back(layout->tableId);
  for (WORD i = 0; i < layout->childCount; ++i) LayoutKinds(layout->children[i], kinds);
}

enum class Edit {
  kNone,
  kAddPastTheReadCount,    // the first page grows out of the view's block
  kRoomAskedForAfterRead,  // the first page's array made larger at once
  kMainLayoutReplaced,
  kChildLayoutFreed,
  kMoreObjectData,
};

struct PiecesCase {
  const char* name;
  std::vector<WORD> objects;  // per page
  Edit edit;
};

class ViewallocPieces : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    RegisterObjectKind(kOtherKind, &PieceHandler);
    SetProgramFontTable(kFaces, 1);
  }
  void TearDown() override {
    DocFileTest::TearDown();
    SetProgramFontTable(nullptr, 0);
    RegisterObjectKind(kOtherKind, nullptr);
  }

  // A view of those pages (objects of the piece kind) made in the document, its record locked.
  ViewRecord* MakePiecesView(DocumentData* d, const std::vector<WORD>& objects, HANDLE* view) {
    *view = MakeView(d, "Pieces", kViewForm, std::vector<std::vector<ObjectSpec>>(objects.size()));
    ViewRecord* v = LockViewRecord(*view);
    for (size_t p = 0; p < objects.size(); ++p)
      for (WORD n = 0; n < objects[p]; ++n) AddPieceObject(v, static_cast<WORD>(p), n);
    PlaceObjects(v, kSameLayouts);
    return v;
  }

  // A document of one view of those pages, saved, and the stream.
  std::string SaveView(const std::vector<WORD>& objects) {
    vlq_ = Path("viewalloc-pieces.vlq");
    HANDLE view = nullptr;
    MakePiecesView(MakeDocument(vlq_, 1), objects, &view);
    UnlockViewRecord(view);
    EXPECT_EQ(Save(), 0);
    return DocumentStream(vlq_);
  }

  static constexpr FontFace kFaces[1] = {{"Arial", 0, FF_SWISS | VARIABLE_PITCH}};
  std::string vlq_;
};

TEST_F(ViewallocPieces, ReadPiecesStayApartAndWholeThroughEditsAndTheViewsFree) {
  const PiecesCase cases[] = {
      {"no pages", {}, Edit::kNone},
      {"an empty page", {0}, Edit::kNone},
      {"one object", {1}, Edit::kNone},
      {"a page of twenty", {20}, Edit::kNone},
      {"pages beyond the first block", {60, 3, 300, 0, 7}, Edit::kNone},
      // The room the record comes zeroed with holds the working table, one page and the main
      // layout; more pages are zeroed where they lie.
      {"two pages", {5, 2}, Edit::kNone},
      {"an empty page grows", {0, 4}, Edit::kAddPastTheReadCount},
      {"a read page grows", {20, 2}, Edit::kAddPastTheReadCount},
      {"a large read page grows", {300}, Edit::kAddPastTheReadCount},
      {"room asked for after the read", {20, 5}, Edit::kRoomAskedForAfterRead},
      {"the main layout replaced", {20, 1}, Edit::kMainLayoutReplaced},
      {"a child layout freed", {8}, Edit::kChildLayoutFreed},
      {"object data after the read", {20}, Edit::kMoreObjectData},
  };
  for (const PiecesCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stored = SaveView(c.objects);
    ASSERT_TRUE(Open(vlq_));
    std::vector<HANDLE> views = Views(GetCurrentDocumentData());
    ASSERT_EQ(views.size(), 1u);
    ViewRecord* v = LockViewRecord(views[0]);
    ASSERT_NE(v->panelTable, nullptr);
    const auto* panels = reinterpret_cast<const BYTE*>(v->panelTable);
    EXPECT_TRUE(std::all_of(panels, panels + kPanelTableFirstBytes, [](BYTE b) { return b == 0; }));
    EXPECT_EQ(v->panelCapacity, kPanelTableFirstRoom);
    EXPECT_EQ(v->panelCount, 0);
    EXPECT_EQ(v->openFlag, 1);
    for (WORD p = 0; p < v->pageCount; ++p) EXPECT_EQ(v->pages[p].freeCount, 0) << p;
    ASSERT_NE(v->mainLayout, nullptr);
    ExpectLayoutUnstoredZero(v->mainLayout);
    ExpectObjects(v, c.objects);
    std::vector<WORD> counts = c.objects;
    // The objects of the layouts that go name none; the others' indexes follow the tree.
    static constexpr WORD kChildFreedLayouts[5] = {0, 1, 0, 0, 2};
    const WORD(*layouts)[5] = &kSameLayouts;
    std::vector<WORD> kinds;
    LayoutKinds(v->mainLayout, &kinds);
    switch (c.edit) {
      case Edit::kNone:
        break;
      case Edit::kAddPastTheReadCount:
        for (WORD n = counts[0]; n < counts[0] + 40; ++n) AddPieceObject(v, 0, n);
        counts[0] = static_cast<WORD>(counts[0] + 40);
        break;
      case Edit::kRoomAskedForAfterRead:
        ASSERT_TRUE(ReserveViewObjects(v, &v->pages[0], 100));
        EXPECT_GE(v->pages[0].capacity, counts[0] + 100);
        for (WORD n = counts[0]; n < counts[0] + 100; ++n) AddPieceObject(v, 0, n);
        counts[0] = static_cast<WORD>(counts[0] + 100);
        break;
      case Edit::kMainLayoutReplaced: {
        BandLayout* old = v->mainLayout;
        v->mainLayout = LayoutTree();
        v->mainLayout->children[1]->tableId = 40;
        FreeBandLayoutTree(old);
        kinds = {1, 2, 3, 40};
        break;
      }
      case Edit::kChildLayoutFreed:
        FreeBandLayoutTree(v->mainLayout->children[0]);
        ASSERT_EQ(v->mainLayout->childCount, 1);
        kinds = {1, 4};
        layouts = &kChildFreedLayouts;
        break;
      case Edit::kMoreObjectData:
        for (int k = 0; k < 500; ++k) {
          auto* room = static_cast<BYTE*>(NewViewObjectData(v, 1 + k % 200));
          ASSERT_NE(room, nullptr);
          std::memset(room, 0xEE, 1 + k % 200);
        }
        break;
    }
    if (c.edit != Edit::kChildLayoutFreed) ExpectObjects(v, counts);
    PlaceObjects(v, *layouts);
    std::vector<WORD> kindsNow;
    LayoutKinds(v->mainLayout, &kindsNow);
    EXPECT_EQ(kindsNow, kinds);
    UnlockViewRecord(views[0]);
    // Unedited, the view is saved as it was read; edited, it reads back as edited.
    ASSERT_EQ(Save(), 0);
    if (c.edit == Edit::kNone || c.edit == Edit::kMoreObjectData) {
      EXPECT_EQ(DocumentStream(vlq_), stored);
    } else {
      ASSERT_TRUE(Open(vlq_));
      views = Views(GetCurrentDocumentData());
      ASSERT_EQ(views.size(), 1u);
      v = LockViewRecord(views[0]);
      ExpectObjects(v, counts, *layouts);
      kindsNow.clear();
      LayoutKinds(v->mainLayout, &kindsNow);
      EXPECT_EQ(kindsNow, kinds);
      UnlockViewRecord(views[0]);
    }
    FreeDocumentData(GetCurrentDocumentData(), TRUE);
    SetCurrentDocument(nullptr);
  }
}

// A view read that runs out of memory at any allocation answers so and leaves nothing behind (the
// sanitizers watch its pieces: the handle with its first block, blocks past it, the printer setup,
// a layout's data); with memory enough it reads whole.
TEST_F(ViewallocPieces, AViewReadOutOfMemoryAnywhereFreesWhatItMade) {
  vlq_ = Path("viewalloc-memory.vlq");
  const std::vector<WORD> counts = {60, 0, 300};
  DocumentData* d = MakeDocument(vlq_, 1);
  HANDLE made = nullptr;
  ViewRecord* v = MakePiecesView(d, counts, &made);
  v->mainLayout->children[1]->extra = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 24);
  UnlockViewRecord(made);
  ASSERT_EQ(Save(), 0);
  std::string blocks;
  for (const RawBlock& b : SplitBlocks(DocumentStream(vlq_)))
    if (b.tag == kBlockView || b.tag == kBlockObjectPage || b.tag == kBlockBandLayout) blocks += b.bytes;
  const size_t viewsBefore = Views(d).size();
  int failures = 0;
  for (long n = 0;; ++n) {
    SCOPED_TRACE(n);
    ASSERT_LT(n, 10000);
    MemoryStream* input = CreateMemoryStreamFrom(blocks.data(), static_cast<DWORD>(blocks.size()));
    SetDocumentInput(input);
    SetStreamVersion(kCurrentDocumentVersion);
    DWORD payload = 0;
    WORD tag = 0;
    ASSERT_EQ(ReadBlockHeader(&payload, &tag), 0);
    HANDLE view = nullptr;
    char name[kViewNameSize];
    int status = 0;
    // A global block is never a leak to the sanitizers: the objects are counted.
    const DWORD objects = GlobalDebugObjectCount();
    {
      MemDebugFailureGuard guard;
      MemDebugFailAfter(n);
      status = ReadViewBlock(d, &view, name);
    }
    if (status != 0) {
      EXPECT_EQ(GlobalDebugObjectCount(), objects);
    }
    ClearDocumentInput();
    FreeMemoryStream(input);
    if (status != 0) {
      EXPECT_EQ(status, kStreamNoMemory);
      EXPECT_EQ(view, nullptr);
      EXPECT_EQ(Views(d).size(), viewsBefore);
      ++failures;
      continue;
    }
    ASSERT_NE(view, nullptr);
    ViewRecord* read = LockViewRecord(view);
    ExpectObjects(read, counts);
    EXPECT_NE(read->printerSetup, nullptr);
    EXPECT_NE(read->mainLayout->children[1]->extra, nullptr);
    UnlockViewRecord(view);
    break;
  }
  EXPECT_GE(failures, 3) << "the handle, the printer setup and a layout's data";
  FreeDocumentData(GetCurrentDocumentData(), TRUE);
  SetCurrentDocument(nullptr);
}

// A document's free takes every view with it: each object is destroyed once and no global object
// of the document is left.
TEST_F(ViewallocPieces, TheDocumentsFreeTakesEveryViewWithIt) {
  // What the first document's tables set up once stays.
  FreeDocumentData(MakeDocument(Path("viewalloc-free.vlq"), 1), TRUE);
  SetCurrentDocument(nullptr);
  for (const WORD views : {WORD{1}, WORD{2}, WORD{5}}) {
    SCOPED_TRACE(views);
    const DWORD objects = GlobalDebugObjectCount();
    DocumentData* d = MakeDocument(Path("viewalloc-free.vlq"), 1);
    int made = 0;
    for (WORD n = 0; n < views; ++n) {
      HANDLE view = MakeView(d, "Pieces", kViewForm, std::vector<std::vector<ObjectSpec>>(2));
      ViewRecord* v = LockViewRecord(view);
      for (WORD k = 0; k < 3 + n; ++k, ++made) AddPieceObject(v, static_cast<WORD>(k % 2), k);
      UnlockViewRecord(view);
    }
    g_piecesDestroyed = 0;
    FreeDocumentData(d, TRUE);
    SetCurrentDocument(nullptr);
    EXPECT_EQ(g_piecesDestroyed, made);
    EXPECT_EQ(GlobalDebugObjectCount(), objects);
  }
}

// A scope makes its view current for its time and puts back the one before, and a view's free
// (which makes the view current for its objects) leaves the current view as it found it.
TEST(ViewallocHandles, ScopesAndAViewsFreePutTheCurrentViewBack) {
  ASSERT_EQ(CurrentViewRecord(), nullptr);
  ViewRecord outer{};
  ViewRecord inner{};
  {
    CurrentViewScope first(&outer);
    EXPECT_EQ(CurrentViewRecord(), &outer);
    {
      CurrentViewScope second(&inner);
      EXPECT_EQ(CurrentViewRecord(), &inner);
    }
    EXPECT_EQ(CurrentViewRecord(), &outer);
    HANDLE view = NewViewRecord();
    ASSERT_NE(view, nullptr);
    FreeViewRecordData(view);
    EXPECT_EQ(CurrentViewRecord(), &outer);
  }
  EXPECT_EQ(CurrentViewRecord(), nullptr);
}

// Each object of a freed view, by its number (its kind), as its destroy came.
std::vector<WORD> g_destroyedObjects;

LRESULT NumberedObjectHandler(ViewObjectEntry* object, WORD message, DWORD, LPARAM) {
  if (message == kObjectDestroy) g_destroyedObjects.push_back(object->kind);
  return 0;
}

// A view's free destroys each object that has a handler once, page by page in index order,
// whatever the count of a page (odd, even, none) and wherever the objects without one lie.
TEST(ViewallocHandles, AViewsFreeDestroysEachObjectWithAHandlerOnceInIndexOrder) {
  const struct Case {
    const char* what;
    std::vector<WORD> counts;
    WORD withoutEvery;  // every this many objects has no handler (0: all have one)
    WORD withoutFirst;  // the first without one
  } cases[] = {
      {"one page of one", {1}, 0, 0},
      {"one page of two", {2}, 0, 0},
      {"one page of three", {3}, 0, 0},
      {"pages of one to six", {1, 2, 3, 4, 5, 6}, 0, 0},
      {"an empty page between", {4, 0, 7}, 0, 0},
      {"every second without a handler, the first first", {5, 6}, 2, 1},
      {"every second without a handler, the second first", {5, 6}, 2, 2},
      {"every third without a handler", {7, 8, 9}, 3, 3},
      {"none with a handler", {3, 4}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HANDLE view = NewViewRecord();
    ViewRecord* v = LockViewRecord(view);
    ASSERT_NE(v, nullptr);
    v->pageCount = static_cast<WORD>(c.counts.size());
    v->pages = new ViewObjectTable[c.counts.size()]();
    std::vector<WORD> expected;
    WORD number = 0;
    for (size_t p = 0; p < c.counts.size(); ++p) {
      for (WORD k = 0; k < c.counts[p]; ++k) {
        const WORD index = LinkNewViewObject(&v->pages[p]);
        ASSERT_EQ(index, k + 1);
        ViewObjectEntry& e = v->pages[p].entries[index - 1];
        e.kind = ++number;
        const bool without =
            c.withoutEvery && number >= c.withoutFirst && (number - c.withoutFirst) % c.withoutEvery == 0;
        e.handler = without ? nullptr : &NumberedObjectHandler;
        if (!without) expected.push_back(number);
      }
    }
    UnlockViewRecord(view);
    g_destroyedObjects.clear();
    FreeViewRecordData(view);
    EXPECT_EQ(g_destroyedObjects, expected);
  }
}

TEST(ViewallocLayoutTrees, AFreedLayoutLeavesItsParentWithTheOthersInOrder) {
  struct Case {
    WORD freed;  // 1-based in preorder of LayoutTree: main, first, its child, second
    std::vector<WORD> left;
  } cases[] = {
      {1, {}},
      {2, {1, 4}},
      {3, {1, 2, 4}},
      {4, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.freed);
    BandLayout* main = LayoutTree();
    BandLayout* tree[] = {main, main->children[0], main->children[0]->children[0], main->children[1]};
    tree[c.freed - 1]->extra = GlobalAlloc(GMEM_MOVEABLE, 16);
    FreeBandLayoutTree(tree[c.freed - 1]);
    std::vector<WORD> left;
    if (c.freed != 1) {
      LayoutKinds(main, &left);
      FreeBandLayoutTree(main);
    }
    EXPECT_EQ(left, c.left);
  }
}

// A view's free takes each of its root layouts as it lies: one in the view's blocks leaves its room
// to the view but not its attached data or its children, one made apart goes whole (the sanitizers
// watch the heap; the count of global objects, the attached data).
TEST(ViewallocLayoutTrees, AViewsFreeTakesEachOfItsLayoutsAsItLies) {
  enum class Made { kNone, kInBlock, kInBlockWithData, kInBlockWithChildren, kApart, kApartTree };
  const Made all[] = {Made::kNone,  Made::kInBlock,  Made::kInBlockWithData, Made::kInBlockWithChildren,
                      Made::kApart, Made::kApartTree};
  for (Made main : all) {
    for (Made area : all) {
      SCOPED_TRACE(static_cast<int>(main) * 10 + static_cast<int>(area));
      const DWORD before = GlobalDebugObjectCount();
      ViewRecord* v = nullptr;
      HANDLE view = NewViewRecord(&v);
      ASSERT_NE(view, nullptr);
      auto make = [v](Made made) -> BandLayout* {
        if (made == Made::kNone) return nullptr;
        if (made == Made::kApart) return NewLayout(7, 0);
        if (made == Made::kApartTree) return LayoutTree();
        auto* layout = static_cast<BandLayout*>(NewViewPiece(v, sizeof(BandLayout)));
        layout->inViewBlock = 1;
        if (made == Made::kInBlockWithData) layout->extra = GlobalAlloc(GMEM_MOVEABLE, 16);
        if (made == Made::kInBlockWithChildren) {
          BandLayout* child = NewLayout(8, 0);
          child->extra = GlobalAlloc(GMEM_MOVEABLE, 8);
          AddChild(layout, child);
          AddChild(layout, NewLayout(9, 0));
        }
        return layout;
      };
      v->mainLayout = make(main);
      v->pageAreaLayouts[1] = make(area);
      v->pageAreaLayouts[2] = make(area == Made::kNone ? Made::kNone : Made::kInBlockWithData);
      FreeViewRecordData(view);
      EXPECT_EQ(GlobalDebugObjectCount(), before);
    }
  }
}

// A record is zero whatever its handle's memory held before: handles are made and freed in turn
// with every byte of the record and of its room written over.
TEST(ViewallocHandles, ANewRecordIsZeroAfterHandlesWrittenOverWereFreed) {
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    HANDLE view = NewViewRecord();
    ASSERT_NE(view, nullptr);
    ViewRecord* v = LockViewRecord(view);
    ASSERT_NE(v, nullptr);
    // Every byte, padding too, but for the first block the record names.
    ViewRecord copy;
    std::memcpy(&copy, v, sizeof copy);
    copy.objectData = nullptr;
    copy.roomFree = nullptr;
    copy.roomEnd = nullptr;
    copy.inViewBlock = 0;
    const auto* bytes = reinterpret_cast<const BYTE*>(&copy);
    EXPECT_TRUE(std::all_of(bytes, bytes + sizeof copy, [](BYTE b) { return b == 0; }));
    const DWORD size = GlobalSize(view);
    ASSERT_GE(size, sizeof(ViewRecord));
    std::memset(v, 0xC5 + round, size);
    UnlockViewRecord(view);
    GlobalFree(view);
  }
}

// The room a view's handle holds serves its first pieces, every byte of them; past it the view
// takes blocks of its own, and all of them go with the view. A record made without that room
// frees all its blocks too.
TEST(ViewallocHandles, TheFirstRoomIsTheHandlesAndTheBlocksPastItGoWithTheView) {
  for (const bool ownHandle : {true, false}) {
    SCOPED_TRACE(ownHandle);
    HANDLE view =
        ownHandle ? NewViewRecord() : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ViewRecord));
    ViewRecord* v = LockViewRecord(view);
    ASSERT_NE(v, nullptr);
    const DWORD before = GlobalDebugObjectCount();
    size_t inHandle = 0;  // bytes
    size_t apart = 0;     // pieces
    for (int k = 0; k < 400; ++k) {
      const size_t size = 1 + (k * 37) % 120;
      auto* room = static_cast<BYTE*>(k % 3 ? NewViewObjectData(v, size) : TakeViewRoom(v, size));
      ASSERT_NE(room, nullptr);
      if (k % 3) {
        EXPECT_TRUE(std::all_of(room, room + size, [](BYTE b) { return b == 0; })) << k;
      }
      std::memset(room, 0x5A, size);
      const bool inside = GlobalHandle(room) == view;
      // The handle's room comes first and is used up before any other block serves.
      if (inside) {
        EXPECT_EQ(apart, 0u) << k;
        inHandle += size;
      } else {
        ++apart;
      }
    }
    if (ownHandle) {
      EXPECT_GE(inHandle, kPanelTableFirstBytes + kViewReadObjectRoom) << "a read view's first pieces fit";
    } else {
      EXPECT_EQ(inHandle, 0u);
    }
    EXPECT_GT(apart, 0u);
    EXPECT_EQ(GlobalDebugObjectCount(), before) << "the view's blocks are no global objects";
    UnlockViewRecord(view);
    FreeViewRecordData(view);
  }
}

}  // namespace
