// The document's list of stored finds: entries taken and reused, the key block, references counted
// and released, and the compaction that renumbers the macros' Find steps and every view state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/macrorecords.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/findinstall.h"
#include "datamgr/finds/findrequests.h"
#include "datamgr/finds/storedfindlist.h"
#include "datamgr/finds/storedfinds.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/tests/records_testing.h"
#include "datamgr/records/viewstatewalk.h"
#include "heap.h"
#include "kernel/memory.h"
#include "utils/rstring.h"
#include "utils/submem.h"

namespace {

using records_testing::RecordsDocument;

// What an entry holds, as the tests set it up.
enum Holds : unsigned { kNothing = 0, kConditions = 1, kSpecialKeys = 2, kTypedTexts = 4 };

// A typed text in a key block's column, as the find-mode entry makes it.
void TypeText(const DocumentData* d, void* keyBlock, WORD column, WORD field, const char* text) {
  auto* columns = static_cast<FindRequestColumn*>(keyBlock);
  FindRequestColumn& c = columns[column];
  if (!c.texts) {
    c.count = field;
    c.texts =
        static_cast<LPSTR*>(AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(field * sizeof(LPSTR)), d->pool));
  }
  c.texts[field - 1] = static_cast<LPSTR>(AllocSubmem(0, static_cast<WORD>(std::strlen(text) + 1), d->pool));
  std::strcpy(c.texts[field - 1], text);
}

class StoredFindList : public RecordsDocument {
 protected:
  void SetUp() override {
    RecordsDocument::SetUp();
    previousProcs_ = GetStoredFindListProcs();
    InstallFindServices();
    previousWalker_ = SetViewStateWalker(nullptr);
  }
  void TearDown() override {
    SetViewStateWalker(previousWalker_);
    RecordsDocument::TearDown();
    SetStoredFindListProcs(previousProcs_);
  }

  // An entry holding what is asked, with its use count; its number.
  WORD Entry(unsigned holds, WORD uses) {
    const WORD n = NewStoredFind(doc_, (holds & kTypedTexts) ? TRUE : FALSE);
    EXPECT_NE(n, 0);
    StoredFind& f = doc_->finds[n - 1];
    if (holds & kConditions) f.conditions = NewConditionSet(1, static_cast<WORD>(doc_->tableCount + 2));
    if (holds & kSpecialKeys) f.specialKeys = GlobalAlloc(GMEM_MOVEABLE, 8);
    if (holds & kTypedTexts) TypeText(doc_, f.requestTexts, 0, 2, ">= 12");
    f.useCount = uses;
    return n;
  }

  // The entries in order; those holding nothing are emptied once all are made, so that none is
  // reused while the list is built.
  void Entries(const std::vector<unsigned>& holds, const std::vector<WORD>& uses) {
    for (std::size_t i = 0; i < holds.size(); ++i) Entry(holds[i] ? holds[i] : kSpecialKeys, uses[i]);
    for (std::size_t i = 0; i < holds.size(); ++i)
      if (!holds[i]) FreeStoredFind(&doc_->finds[i]);
  }

  // The entries told apart by what they hold: the set's or the keys' handle.
  HANDLE Identity(WORD n) const {
    const StoredFind& f = doc_->finds[n - 1];
    return f.conditions ? f.conditions : f.specialKeys;
  }

  MMSTEP* AddFindStep(Macro30* macro, WORD number) {
    MMSTEP* s = GetMacroStep(macro, static_cast<WORD>(AddMacroStep(nullptr, macro)));
    InitMacroStepDefaults(kStepFind, s);
    s->words[3] = number;
    s->texts[0] = new RString("Form");
    return s;
  }

  const StoredFindListProcs* previousProcs_ = nullptr;
  ViewStateWalker previousWalker_ = nullptr;
};

TEST_F(StoredFindList, ANewEntryHasItsKeyBlockAndNoUse) {
  const WORD n = NewStoredFind(doc_, TRUE);
  ASSERT_EQ(n, 1);
  ASSERT_EQ(doc_->findCount, 1);
  const StoredFind& f = doc_->finds[0];
  EXPECT_EQ(f.useCount, 0);
  EXPECT_EQ(f.requestCount, 1);
  ASSERT_NE(f.requestTexts, nullptr);
  // One request row: the three tables, the calculated fields and the summary keys.
  EXPECT_EQ(GetSubmemSize(f.requestTexts), 5 * sizeof(FindRequestColumn));
  const auto* columns = static_cast<const FindRequestColumn*>(f.requestTexts);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(columns[c].texts, nullptr);

  const WORD bare = NewStoredFind(doc_, FALSE);
  EXPECT_EQ(bare, 2) << "an entry just made but not yet referred to is not free";
  EXPECT_EQ(doc_->finds[1].requestTexts, nullptr);
  EXPECT_EQ(doc_->finds[1].requestCount, 0);
}

struct ReuseCase {
  const char* name;
  std::vector<unsigned> holds;  // the entries before the call
  std::vector<WORD> uses;
  WORD expected;
  WORD count;  // afterwards
};

TEST_F(StoredFindList, TheFirstFreeEntryIsReusedElseTheListGrows) {
  const std::vector<ReuseCase> cases = {
      {"empty list", {}, {}, 1, 1},
      {"all in use", {kConditions, kSpecialKeys}, {1, 2}, 3, 3},
      {"the first free one", {kConditions, kNothing, kNothing}, {1, 0, 0}, 2, 3},
      {"a free one behind a made one", {kTypedTexts, kNothing}, {0, 0}, 2, 2},
  };
  for (const ReuseCase& c : cases) {
    SCOPED_TRACE(c.name);
    FreeDocumentStoredFinds(doc_);
    Entries(c.holds, c.uses);
    EXPECT_EQ(NewStoredFind(doc_, TRUE), c.expected);
    EXPECT_EQ(doc_->findCount, c.count);
    EXPECT_NE(doc_->finds[c.expected - 1].requestTexts, nullptr);
  }
}

struct FailingKeyBlockCase {
  const char* name;
  std::vector<unsigned> holds;
  std::vector<WORD> uses;
  WORD count;  // afterwards
};

TEST_F(StoredFindList, AKeyBlockThatCannotBeHadDropsTheGrownEntryAgain) {
  const std::vector<FailingKeyBlockCase> cases = {
      {"the first entry: the list goes", {}, {}, 0},
      {"a grown entry", {kConditions}, {1}, 1},
      {"a reused entry stays", {kConditions, kNothing}, {1, 0}, 2},
  };
  for (const FailingKeyBlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    FreeDocumentStoredFinds(doc_);
    Entries(c.holds, c.uses);
    const HANDLE first = c.count ? Identity(1) : nullptr;
    {
      MemDebugFailureGuard guard;
      // The list may still grow; the key block is the next block asked for.
      MemDebugFailAfter(c.holds.size() == 2 ? 0 : 1);
      EXPECT_EQ(NewStoredFind(doc_, TRUE), 0);
    }
    EXPECT_EQ(doc_->findCount, c.count);
    EXPECT_EQ(doc_->finds == nullptr, c.count == 0);
    if (c.count) {
      EXPECT_EQ(Identity(1), first);
      EXPECT_EQ(doc_->finds[c.count - 1].requestTexts, nullptr);
    }
  }
}

struct ReferenceCase {
  const char* name;
  bool add;  // else release
  WORD number;
  WORD usesBefore;
  WORD usesAfter;
  bool freed;
};

TEST_F(StoredFindList, ReferencesAreCountedAndTheLastReleaseFreesTheEntry) {
  const std::vector<ReferenceCase> cases = {
      {"release of 0 is ignored", false, 0, 1, 1, false},
      {"release of -1 is ignored", false, kNoStoredFind, 1, 1, false},
      {"add of 0 is ignored", true, 0, 1, 1, false},
      {"add of -1 is ignored", true, kNoStoredFind, 1, 1, false},
      {"a release that leaves a holder", false, 1, 2, 1, false},
      {"the last release", false, 1, 1, 0, true},
      {"an added reference", true, 1, 0, 1, false},
  };
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    FreeDocumentStoredFinds(doc_);
    Entry(kConditions | kSpecialKeys | kTypedTexts, c.usesBefore);
    const DWORD objects = GlobalDebugObjectCount();
    if (c.add) {
      AddStoredFindRef(c.number);
    } else {
      ReleaseStoredFind(c.number);
    }
    const StoredFind& f = doc_->finds[0];
    EXPECT_EQ(f.useCount, c.usesAfter);
    EXPECT_EQ(f.conditions == nullptr, c.freed);
    EXPECT_EQ(f.specialKeys == nullptr, c.freed);
    EXPECT_EQ(f.requestTexts == nullptr, c.freed);
    EXPECT_EQ(f.requestCount, c.freed ? 0 : 1);
    if (c.freed) {
      EXPECT_LT(GlobalDebugObjectCount(), objects);
    }
  }
}

TEST_F(StoredFindList, FreeingAKeyBlockFreesEveryTypedText) {
  const WORD n = Entry(kTypedTexts, 0);
  StoredFind& f = doc_->finds[n - 1];
  TypeText(doc_, f.requestTexts, 2, 1, "Smith");
  TypeText(doc_, f.requestTexts, 4, 3, "> 2");
  // A second request row, as a further request adds it.
  void* rows = ReallocSubmem(f.requestTexts, 10 * sizeof(FindRequestColumn), GMEM_ZEROINIT);
  ASSERT_NE(rows, nullptr);
  f.requestTexts = rows;
  f.requestCount = 2;
  TypeText(doc_, f.requestTexts, 5 + 1, 2, "x*");
  const std::size_t before = MemDebugLiveBlocks();
  // The column arrays, four texts and the block.
  EXPECT_EQ(FreeFindKeyBlock(f.requestCount, f.requestTexts), 0);
  EXPECT_EQ(MemDebugLiveBlocks(), before - 4 - 4 - 1);
  f.requestTexts = nullptr;
  EXPECT_EQ(FreeFindKeyBlock(3, nullptr), 0);
}

// Two views of the document: the current one and a second window's.
struct TwoViews {
  ViewState* first;
  ViewState* second;
};
TwoViews g_views{};

void WalkTwoViews(const DocumentData*, ViewStateVisitor visit, void* context) {
  visit(g_views.first, context);
  visit(g_views.second, context);
}

TEST_F(StoredFindList, CompactionRenumbersMacrosAndEveryViewInOrderOfFirstReference) {
  // 1 a condition set, 2 free, 3 Find Special keys only, 4 typed texts only (find mode, not yet
  // performed), 5 a condition set, 6 a condition set nobody refers to.
  Entries({kConditions, kNothing, kSpecialKeys, kTypedTexts, kConditions, kConditions}, {1, 0, 1, 2, 2, 1});
  const HANDLE one = Identity(1);
  const HANDLE three = Identity(3);
  const HANDLE five = Identity(5);

  Macro30* macro = NewMacro30();
  ASSERT_NE(macro, nullptr);
  ASSERT_GE(doc_->macros->Add(macro), 0);
  SetMacroStepCount(0, -1, macro);
  AddFindStep(macro, 5);
  AddFindStep(macro, 4);
  AddFindStep(macro, kNoStoredFind);

  RecordSet firstSet{};
  firstSet.storedFind = 3;
  state_.recordSet = &firstSet;
  state_.findNumber = 4;
  ViewState second{};
  second.document = doc_;
  RecordSet secondSet{};
  secondSet.storedFind = 1;
  second.recordSet = &secondSet;
  second.findNumber = 5;
  g_views = {&state_, &second};
  SetViewStateWalker(&WalkTwoViews);

  CompactFindRequests();

  // The macro's steps first (5 becomes 1, 4 holds nothing usable), then the first view's record set
  // (3 becomes 2) and find-mode find, then the second view's (1 becomes 3, 5 stays 1).
  ASSERT_EQ(doc_->findCount, 3);
  EXPECT_EQ(Identity(1), five);
  EXPECT_EQ(Identity(2), three);
  EXPECT_EQ(Identity(3), one);
  std::vector<SHORT> kinds;
  for (WORD i = 0; i < macro->stepCount; ++i) kinds.push_back(macro->steps[i].kind);
  EXPECT_EQ(kinds, (std::vector<SHORT>{kStepFind, kStepEmpty, kStepFind}));
  EXPECT_EQ(macro->steps[0].words[3], 1);
  EXPECT_EQ(macro->steps[2].words[3], kNoStoredFind);
  EXPECT_EQ(firstSet.storedFind, 2);
  EXPECT_EQ(state_.findNumber, 0);
  EXPECT_EQ(secondSet.storedFind, 3) << "the second window's record set is renumbered too";
  EXPECT_EQ(second.findNumber, 1);
  for (WORD i = 0; i < doc_->findCount; ++i) EXPECT_EQ(doc_->finds[i].newNumber, 0);
  EXPECT_EQ(GetSubmemSize(doc_->finds), 3 * sizeof(StoredFind));
  state_.recordSet = nullptr;
}

TEST_F(StoredFindList, CompactionWithNoUsableReferenceFreesTheList) {
  Entry(kTypedTexts, 1);
  Entry(kConditions, 1);
  state_.findNumber = 1;
  const DWORD objects = GlobalDebugObjectCount();
  CompactFindRequests();
  EXPECT_EQ(doc_->findCount, 0);
  EXPECT_EQ(doc_->finds, nullptr);
  EXPECT_EQ(state_.findNumber, 0);
  EXPECT_LT(GlobalDebugObjectCount(), objects) << "the condition set nobody refers to is freed";
  CompactFindRequests();
  EXPECT_EQ(doc_->findCount, 0);
}

struct RenumberCase {
  const char* name;
  WORD number;
  WORD expected;
};

TEST_F(StoredFindList, RenumberingKeepsTheFirstNumberGiven) {
  Entry(kConditions, 1);
  Entry(kTypedTexts, 1);
  Entry(kSpecialKeys, 1);
  EXPECT_EQ(RenumberStoredFindRef(0, 0, doc_, kRestartFindNumbering), 1);
  const std::vector<RenumberCase> cases = {
      {"none stays", 0, 0},         {"-1 stays", kNoStoredFind, kNoStoredFind}, {"first reference", 3, 1},
      {"nothing to find by", 2, 0}, {"second entry referred to", 1, 2},         {"a number met again", 3, 1},
      {"beyond the list", 4, 0},
  };
  for (const RenumberCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RenumberStoredFindRef(0, 0, doc_, c.number), c.expected);
  }
}

}  // namespace
