// Views made in tests: an object kind of the tests that stores a face and some bytes and counts what
// is asked of it, band layout trees, and views built of them in a document.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "kernel.h"
#include "utils/docstream.h"
#include "utils/handlelist.h"
#include "utils/memory.h"

namespace viewtest {

// MakeView gives this kind to every object it makes. Fixtures that read views back register a
// handler for it first.
inline constexpr WORD kTestKind = 900;
inline constexpr WORD kOtherKind = 901;

// A test object: a face and some bytes, stored as face, length and bytes.
struct TestObject {
  WORD face = 0;
  std::string bytes;
  // The two counters are kept in memory only; a saved and reread object starts again at 0.
  int prepared = 0;
  int attached = 0;
};

// The cast is unchecked, so use it only on objects whose data is a TestObject.
inline TestObject* Data(ViewObjectEntry* object) {
  return static_cast<TestObject*>(object->data);
}

// Serves both the objects MakeView builds and those a read creates. For a read, the object's data
// is made here, so that case works on its own new object and not on t.
inline LRESULT TestHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  TestObject* t = Data(object);
  switch (message) {
    case kObjectGetKind:
      return object->kind;
    case kObjectDataSize:
      // Two words, face and length, come before the bytes: an object holding "a1" takes 6. This
      // must agree with what the write case puts out.
      return static_cast<LRESULT>(4 + t->bytes.size());
    case kObjectWrite: {
      auto* a = reinterpret_cast<ArchiveStream*>(parameter);
      StreamWriteWord(a, t->face);
      StreamWriteWord(a, static_cast<WORD>(t->bytes.size()));
      StreamWriteBytes(a, t->bytes.data(), static_cast<DWORD>(t->bytes.size()));
      return a->status;
    }
    case kObjectRead: {
      auto* made = new TestObject;
      // The object is attached before anything is read, so a read that fails halfway still leaves
      // it where the destroy case can delete it.
      object->data = made;
      WORD length = 0;
      if (int status = ReadStreamShort(&made->face)) return status;
      if (int status = ReadStreamShort(&length)) return status;
      made->bytes.resize(length);
      DWORD count = length;
      return length ? ReadStreamBytes(made->bytes.data(), &count) : 0;
    }
    case kObjectUngroup:
      // Only an ungroup call that carries the regroup flag counts as preparing.
      if (flags & kObjectRegroupFlag) ++t->prepared;
      return 0;
    case kObjectResolvePlacement:
      ++t->attached;
      return 0;
    case kObjectMapFaces:
      t->face = reinterpret_cast<const FaceMapping*>(parameter)->Map(t->face);
      return 0;
    case kObjectCountFaces:
      reinterpret_cast<FaceUsage*>(parameter)->Mark(t->face);
      return 0;
    case kObjectDestroy:
      delete t;
      object->data = nullptr;
      return 0;
    default:
      return 0;
  }
}

struct ObjectSpec {
  // Position 0 keeps an object out of the tab chain, and equal positions keep their entry order:
  // positions 3, 0, 1, 3 chain as the third, first and fourth objects.
  WORD tab;
  WORD face;
  std::string bytes;
  WORD layout = 0;  // 1-based in the layout tree, 0 none
  WORD placement = kPlacementBody;
};

// Fills the fields with fixed values that mostly differ from one another, so a lost or swapped
// field shows after a save and read. The bands lie inside the layout itself, so their count must
// fit its array.
inline BandLayout* NewLayout(WORD kind, WORD bands) {
  auto* l = static_cast<BandLayout*>(AllocZeroMemory(sizeof(BandLayout)));
  l->tableId = kind;
  l->lineCount = 0x02;
  l->layoutFlags = 0x01;
  l->rect = LongRect{1, 2, 300, 400};
  l->attributes = PanelAttributes{5, 6, 7, 8, 9, 10};
  l->bandCount = bands;
  l->lastBandId = 0x55;
  l->borderSides = 0x66;
  l->namedStyle = kNoNamedStyle;
  for (WORD i = 0; i < bands; ++i)
    l->bands[i] = BandEntry{i, 0x10000u + i, 3, 4, PanelAttributes{i, 2, 3, 4, 5, 6}, 7, kNoNamedStyle, {}};
  return l;
}

inline void AddChild(BandLayout* parent, BandLayout* child) {
  // NOLINTNEXTLINE(bugprone-sizeof-expression): an array of links
  const auto bytes = static_cast<WORD>(sizeof(BandLayout*) * (parent->childCount + 1));
  // The array grows by one link per call: the old links are copied before the old array is freed,
  // and the new child takes the index that was the count. The parent's array then holds the child,
  // and the child points back.
  auto** children = static_cast<BandLayout**>(AllocZeroMemory(bytes));
  for (WORD i = 0; i < parent->childCount; ++i) children[i] = parent->children[i];
  children[parent->childCount++] = child;
  FreeMemory(parent->children);
  parent->children = children;
  child->parent = parent;
}

// The layout tree the tests use: a main layout with two children, the first with one of its own.
inline BandLayout* LayoutTree() {
  // The kinds 1 to 4 follow the order in which MakeView numbers the layouts: main, first child,
  // grandchild, second child.
  BandLayout* main = NewLayout(1, 2);
  BandLayout* first = NewLayout(2, 1);
  AddChild(first, NewLayout(3, 0));
  AddChild(main, first);
  AddChild(main, NewLayout(4, 8));
  return main;
}

inline HANDLE MakeView(DocumentData* d, const char* name, WORD kind,
                       const std::vector<std::vector<ObjectSpec>>& pages, WORD defaultFace = 0,
                       WORD secondFace = 0) {
  HANDLE view = NewViewRecord();
  ViewRecord* v = LockViewRecord(view);
  // Without memory there is no view; the caller's checks fail on the null handle.
  if (v == nullptr) return nullptr;
  std::strcpy(v->name, name);
  v->headerLong = 0x12345678;
  for (int i = 0; i < 10; ++i) v->options[i] = static_cast<BYTE>(i + 1);
  v->printerResolution[0] = 11;
  v->bodyRect = LongRect{0, 0, 8000, 10000};
  v->labelCell = LongSize{2000, 1500};
  v->columnCount = 3;
  v->labelGaps[0] = 40;
  v->labelGaps[1] = 50;
  v->columnStarts[9] = -7;
  v->kindFlags = kind;
  v->secondFlags = 0xCDEF;
  v->reservedFlags = 0x00AB;
  v->defaults = DrawAttributes{1, 2, 3, 4, 5, 6, FontSpec{120, defaultFace, 1}};
  v->labelFont = FontSpec{100, secondFace, 2};
  v->bandHeaders[3] = BandHeader{PanelAttributes{1, 2, 3, 4, 5, 6}, 9};
  std::strcpy(v->menuBarName, "Default Menu");
  // The size stored below must match this block's 10 bytes.
  v->printerSetup = GlobalAlloc(GMEM_MOVEABLE, 10);
  std::memset(GlobalLock(v->printerSetup), 0x5A, 10);
  GlobalUnlock(v->printerSetup);
  v->printerSetupSize = 10;
  v->mainLayout = LayoutTree();
  v->pageCount = static_cast<WORD>(pages.size());
  // The empty parentheses zero the tables, so each page starts without entries or links.
  v->pages = new ViewObjectTable[pages.size()]();
  for (size_t p = 0; p < pages.size(); ++p) {
    for (const ObjectSpec& spec : pages[p]) {
      // Indexes are 1-based, with 0 meaning none. The entry is looked up again after each link,
      // because the entry array can move when it grows.
      const WORD index = LinkNewViewObject(&v->pages[p]);
      ViewObjectEntry& e = v->pages[p].entries[index - 1];
      e.kind = kTestKind;
      e.handler = &TestHandler;
      e.tabPosition = spec.tab;
      e.placement.kind = spec.placement;
      e.placement.layoutIndex = spec.layout;
      // Turns the 1-based layout number into its layout: 3 gives the first child's own child.
      // Numbers above 4 have no entry here.
      BandLayout* layouts[] = {v->mainLayout, v->mainLayout->children[0],
                               v->mainLayout->children[0]->children[0], v->mainLayout->children[1]};
      e.placement.layout = spec.layout ? layouts[spec.layout - 1] : nullptr;
      // The object belongs to the entry from here on; TestHandler deletes it on the destroy
      // message.
      e.data = new TestObject{spec.face, spec.bytes};
    }
    // Chained by their positions, as a read leaves them: the chain is what a save writes.
    RebuildTabChain(&v->pages[p]);
  }
  UnlockViewRecord(view);
  // The view joins the document's list, so the returned handle is for looking at it, not for
  // freeing it separately.
  EXPECT_GE(AddDocumentWindow(d, view), 0);
  return view;
}

// Gives the handles in list order, which is the order the views were added in. The views stay the
// document's.
inline std::vector<HANDLE> Views(DocumentData* d) {
  std::vector<HANDLE> out;
  for (HandleListNode* n = d->views->head; n; n = n->next) out.push_back(reinterpret_cast<HANDLE>(n->value));
  return out;
}

}  // namespace viewtest
