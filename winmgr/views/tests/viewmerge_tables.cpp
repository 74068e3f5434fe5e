// Merging another document's views, headless: view names by the target's rules, object macros moved
// past the target's, macros appended with clashing names made unique, unlinked calculated fields
// after the target's, the mapping dialog's Cancel, the view limit and memory running out, named
// styles joining the target's with the objects and panels following them, each macro step handed to
// the adapter of the links to other programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/macrorecords.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/documents/tests/viewobjects_testing.h"
#include "datamgr/fields/fielddefinitions.h"
#include "datamgr/styles/styleclasses.h"
#include "datamgr/transfer/importexport.h"
#include "heap.h"
#include "utils/message.h"
#include "utils/rstring.h"
#include "winmgr/ole/macrosteplinks.h"
#include "winmgr/views/viewmerge.h"
#include "winmgr/views/viewmerge_ids.h"

namespace {

// A test object that also keeps the three attached macros, as every view object does.
LRESULT MacroObject(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  // Only the attached-macros message is answered here. The other messages go to the shared test
  // handler, so these objects behave like the plain test objects apart from their macro slots.
  if (message != kObjectAttachedMacros) return viewtest::TestHandler(object, message, flags, parameter);
  // The parameter has two forms. With kObjectSetFlag its high word is the slot and its low word
  // the macro number to store; without the flag the whole value is the slot to read. A slot of
  // kObjectMacroEvents or above is ignored when setting and answers 0 when reading, so the array
  // is not indexed past its end.
  const auto given = static_cast<DWORD>(parameter);
  if (flags & kObjectSetFlag) {
    if (HIWORD(given) < kObjectMacroEvents) object->macros[HIWORD(given)] = LOWORD(given);
    return 0;
  }
  return given < kObjectMacroEvents ? object->macros[given] : 0;
}

// The dialog's answer for the next runs and how often it ran.
int g_mappingAnswer = 1;
int g_mappingRuns = 0;
// Takes the place of the mapping dialog: it counts the run, checks the title the merge prepared
// and returns g_mappingAnswer, where 0 stands for Cancel.
INT_PTR AnswerMapping(ImportSetupState* state) {
  ++g_mappingRuns;
  EXPECT_STREQ(state->title, "Import Velquist File Setup");
  return g_mappingAnswer;
}

// {"Form 1", {3, 0}} describes one page with two objects, the first attached to macro 3 and the
// second to none.
struct ViewSpec {
  std::string name;
  std::vector<WORD> macros;  // one object per entry, its tab-into macro
};

// Each test gets an empty target and builds its own source. Both are engine documents without
// windows, and the fixture owns them together with the styles the tests hang on them.
class ViewMerge : public EngineHome {
 protected:
  void SetUp() override {
    EngineHome::SetUp();
    TransferServices services{};
    services.runImportSetup = &AnswerMapping;
    // The table that was installed before is kept, because it is global and TearDown has to put it
    // back for other tests.
    previous_ = SetTransferServices(services);
    g_mappingRuns = 0;
    g_mappingAnswer = 1;
    target_ = NewDocumentData((root_ / "TARGET.VLQ").c_str(), 0);
    ASSERT_NE(target_, nullptr);
    // Messages shown while the engine and the target were set up must not enter the counts the
    // tests check.
    ResetShownMessages();
  }
  // The current document is cleared before either document is freed, so that it cannot go on
  // naming freed memory. A source is still here only when a test ended before it freed its own.
  void TearDown() override {
    SetCurrentDocument(nullptr);
    if (source_) FreeSource();
    DropStyles(target_);
    FreeDocumentData(target_, TRUE);
    SetTransferServices(previous_);
    EngineHome::TearDown();
  }

  // The tests own the styles they give a document: the engine's document parts keep none.
  static void DropStyles(DocumentData* d) {
    // A document without styles has a null pointer here, which delete accepts. This must run
    // before FreeDocumentData, since the pointer is read from the document itself.
    delete d->styleSheet;
    d->styleSheet = nullptr;
  }
  void FreeSource() {
    DropStyles(source_);
    FreeDocumentData(source_, TRUE);
    // The null tells TearDown and NewSource that there is nothing left to free.
    source_ = nullptr;
  }

  DocumentData* NewSource() {
    // A source left from an earlier call is freed first, so a test may call this repeatedly.
    if (source_) FreeSource();
    source_ = NewDocumentData((root_ / "SOURCE.VLQ").c_str(), 0);
    EXPECT_NE(source_, nullptr);
    return source_;
  }

  static void AddViews(DocumentData* d, const std::vector<ViewSpec>& views) {
    for (const ViewSpec& spec : views) {
      std::vector<viewtest::ObjectSpec> objects;
      objects.reserve(spec.macros.size());
      for (size_t i = 0; i < spec.macros.size(); ++i) objects.push_back({static_cast<WORD>(i + 1), 0, "x"});
      HANDLE view = viewtest::MakeView(d, spec.name.c_str(), kViewForm, {objects});
      ViewRecord* v = LockViewRecord(view);
      // The view starts out naming its own document, so a test can see whether the merge turned it
      // over to the target.
      v->document = d;
      for (size_t i = 0; i < spec.macros.size(); ++i) {
        // The handler is replaced so that the object answers the attached-macros message from the
        // slots filled on the next line.
        v->pages[0].entries[i].handler = &MacroObject;
        v->pages[0].entries[i].macros[kMacroOnTabInto] = spec.macros[i];
      }
      UnlockViewRecord(view);
    }
  }
  static void AddMacros(DocumentData* d, const std::vector<std::string>& names) {
    // The macro array exists only once a document is given its first macro, and MacroNames reads a
    // null one as an empty list.
    if (!d->macros) d->macros = NewMacroArray(d->pool);
    for (const std::string& name : names) {
      Macro30* m = NewMacro30();
      SetMacroName(m, name.c_str());
      // A failed assertion leaves only this helper; the calling test runs on with fewer macros.
      ASSERT_GE(d->macros->Add(m), 0);
    }
  }
  static void AddCalculatedField(DocumentData* d, const char* name) {
    // The descriptor is zeroed, so the field has nothing but a name. The name is copied without a
    // length check and must fit the descriptor's array.
    FieldDescriptor f{};
    std::strcpy(f.name, name);
    ASSERT_NE(AppendFieldDescriptor(&f, d, kCalcTableId), 0u);
  }

  static std::vector<std::string> ViewNames(DocumentData* d) {
    std::vector<std::string> names;
    for (HANDLE h : viewtest::Views(d)) {
      const ViewRecord* v = LockViewRecord(h);
      names.emplace_back(v->name);
      UnlockViewRecord(h);
    }
    return names;
  }
  // Reads the first page only, which is the one page AddViews makes.
  static std::vector<WORD> ObjectMacros(HANDLE view) {
    std::vector<WORD> macros;
    ViewRecord* v = LockViewRecord(view);
    for (WORD i = 0; i < v->pages[0].count; ++i)
      macros.push_back(v->pages[0].entries[i].macros[kMacroOnTabInto]);
    UnlockViewRecord(view);
    return macros;
  }
  static std::vector<std::string> MacroNames(DocumentData* d) {
    std::vector<std::string> names;
    for (WORD i = 0; d->macros && i < d->macros->Count(); ++i)
      names.emplace_back(MacroName(d->macros->At(i)));
    return names;
  }
  static std::vector<std::string> CalculatedNames(DocumentData* d) {
    std::vector<std::string> names;
    for (WORD i = 0; i < d->calcTable->fieldCount; ++i) names.emplace_back(d->calcTable->fields[i].name);
    return names;
  }

  // Named styles of the given names and data font sizes, after those the document has.
  static void AddStyles(DocumentData* d, const std::vector<std::pair<std::string, LONG>>& styles) {
    if (!d->styleSheet) d->styleSheet = new RStyleArray;
    for (const auto& [name, points] : styles) {
      auto* style = new RStyleSheet;
      AssignStringText(style->name, name.c_str());
      style->dataFont.size = points;
      // The position in this array is the number DocumentStyle takes, counted from 0.
      d->styleSheet->elements.push_back(style);
    }
  }
  static std::vector<std::string> StyleNames(DocumentData* d) {
    std::vector<std::string> names;
    for (const RStyleSheet* style : d->styleSheet->elements) names.emplace_back(GetStringText(style->name));
    return names;
  }
  static LONG DocumentStyle(WORD index) { return MakeStyleId(index, kDocumentStyleArray); }
  static void AddSteps(Macro30* macro, const std::vector<std::pair<SHORT, WORD>>& steps) {
    for (const auto& [kind, tag] : steps) {
      MMSTEP step{};
      InitMacroStepDefaults(kind, &step);
      // The tag is written after the defaults so that they cannot overwrite it. RecordStep reads
      // the same word to tell the steps apart.
      step.words[2] = tag;
      ASSERT_GE(AddMacroStep(&step, macro), 0);
      FreeMacroStepParams(&step);
    }
  }

  // The source merged, then freed as the command frees it.
  BOOL Merge() {
    // The source is freed before any test looks at the result, so the checks after this call see a
    // target that has to stand without it.
    const BOOL merged = MergeDocumentViews(target_, source_);
    FreeSource();
    return merged;
  }

  TransferServices previous_{};
  DocumentData* target_ = nullptr;
  DocumentData* source_ = nullptr;
};

// Objects count macros from 1, with 0 for none. The target has five macros, so the source's 3
// becomes 8, its 1 becomes 6 and its 0 stays 0.
TEST_F(ViewMerge, ViewsArriveNamedByTheTargetsRulesWithTheirMacrosMovedPastTheTargets) {
  AddViews(target_, {{"Form 1", {}}});
  AddMacros(target_, {"One", "Two", "Three", "Four", "Five"});
  NewSource();
  AddViews(source_, {{"Form 1", {3, 0}}, {"Orders", {1}}});
  AddMacros(source_, {"Two", "Mail"});
  ASSERT_TRUE(Merge());
  EXPECT_EQ(g_mappingRuns, 0) << "every field had its partner";
  EXPECT_EQ(ViewNames(target_), (std::vector<std::string>{"Form 1", "Form 2", "Orders"}));
  const std::vector<HANDLE> views = viewtest::Views(target_);
  EXPECT_EQ(ObjectMacros(views[1]), (std::vector<WORD>{8, 0}));
  // Number 6 is macros[5], the source's "Two" under its new name.
  EXPECT_EQ(ObjectMacros(views[2]), (std::vector<WORD>{6}));
  for (HANDLE h : views) {
    const ViewRecord* v = LockViewRecord(h);
    EXPECT_EQ(v->document, target_);
    UnlockViewRecord(h);
  }
  const std::vector<std::string> macros = MacroNames(target_);
  ASSERT_EQ(macros.size(), 7u);
  // The test does not fix the new name, only that it differs from "Two" and occurs once.
  EXPECT_NE(macros[5], "Two") << "a clashing name is made unique";
  EXPECT_EQ(std::count(macros.begin(), macros.end(), macros[5]), 1);
  EXPECT_EQ(macros[6], "Mail");
  // The number in a macro's header counts from 0, unlike the numbers objects hold: "Mail" is the
  // seventh macro and carries 6.
  EXPECT_EQ(MacroHeaderWord(target_->macros->At(6), kMacroNumberOffset), 6);
  EXPECT_EQ(GetShownMessageCount(), 0);
}

// The source's "Total" pairs with the target's and is not added again. "Tax" and "Margin" have no
// partner, and one run of the dialog covers both.
TEST_F(ViewMerge, UnlinkedCalculatedFieldsFollowTheTargetsAfterTheMappingIsConfirmed) {
  AddCalculatedField(target_, "Total");
  NewSource();
  AddCalculatedField(source_, "Tax");
  AddCalculatedField(source_, "Total");
  AddCalculatedField(source_, "Margin");
  AddViews(source_, {{"Orders", {}}});
  ASSERT_TRUE(Merge());
  EXPECT_EQ(g_mappingRuns, 1);
  EXPECT_EQ(CalculatedNames(target_), (std::vector<std::string>{"Total", "Tax", "Margin"}));
  // Field numbers in an id count from 1, so the field at index 1 is linked to number 2, which is
  // itself in its new place.
  EXPECT_EQ(target_->calcTable->fields[1].linkedField, MakeFieldId(kCalcTableId, 2));
  EXPECT_EQ(ViewNames(target_), (std::vector<std::string>{"Orders"}));
}

TEST_F(ViewMerge, CancelInTheMappingDialogLeavesTheTargetAsItWas) {
  AddCalculatedField(target_, "Total");
  AddViews(target_, {{"Form 1", {2}}});
  AddMacros(target_, {"One"});
  // Cleared after the target is built, so that a nonzero value at the end could only come from the
  // merge.
  target_->modified = 0;
  NewSource();
  AddCalculatedField(source_, "Tax");
  AddViews(source_, {{"Form 1", {1}}});
  AddMacros(source_, {"Two"});
  g_mappingAnswer = 0;
  EXPECT_FALSE(Merge());
  EXPECT_EQ(g_mappingRuns, 1);
  EXPECT_EQ(ViewNames(target_), (std::vector<std::string>{"Form 1"}));
  // The target's own object still holds 2; its macro number was not shifted.
  EXPECT_EQ(ObjectMacros(viewtest::Views(target_)[0]), (std::vector<WORD>{2}));
  EXPECT_EQ(MacroNames(target_), (std::vector<std::string>{"One"}));
  EXPECT_EQ(CalculatedNames(target_), (std::vector<std::string>{"Total"}));
  EXPECT_EQ(target_->modified, 0);
}

// 98 views and 5 more make 103 against a limit of 100, so "A" and "B" fit and the message has to
// speak of 3. The merge still reports success.
TEST_F(ViewMerge, ViewsPastTheLimitStayWithTheSourceAndTheUserIsToldHowMany) {
  std::vector<ViewSpec> many;
  many.reserve(98);
  for (int i = 0; i < 98; ++i) many.push_back({"View " + std::to_string(i), {}});
  AddViews(target_, many);
  NewSource();
  AddViews(source_, {{"A", {}}, {"B", {}}, {"C", {}}, {"D", {}}, {"E", {}}});
  ASSERT_TRUE(Merge());
  const std::vector<std::string> names = ViewNames(target_);
  ASSERT_EQ(names.size(), kMaxDocumentViews);
  EXPECT_EQ(names[98], "A");
  EXPECT_EQ(names[99], "B");
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(GetShownMessageId(0), static_cast<UINT>(IDS_VIEWS_NOT_MERGED));
  EXPECT_NE(std::string(GetShownMessageText(0)).find('3'), std::string::npos) << GetShownMessageText(0);
}

TEST_F(ViewMerge, MemoryRunningOutBeforeTheMoveLeavesTheTargetUnchanged) {
  AddCalculatedField(target_, "Total");
  AddViews(target_, {{"Form 1", {1}}});
  AddMacros(target_, {"One"});
  AddStyles(target_, {{"Normal", 10}});
  target_->modified = 0;
  bool merged = false;
  // Each round lets one more allocation succeed than the last, so the failure moves through the
  // merge step by step until a round completes. The bound of 400 keeps the loop finite if none
  // does.
  for (long n = 0; n < 400 && !merged; ++n) {
    // The source is built anew each round, before failures are switched on, so only the merge
    // itself can run out of memory.
    NewSource();
    AddCalculatedField(source_, "Tax");
    AddViews(source_, {{"Form 1", {1}}});
    AddMacros(source_, {"Two"});
    AddStyles(source_, {{"Normal", 12}, {"Memo", 9}});
    {
      // The guard's block ends before the source is freed and the target is read, as those checks
      // allocate strings and vectors of their own.
      MemDebugFailureGuard guard;
      MemDebugFailAfter(n);
      merged = MergeDocumentViews(target_, source_) != FALSE;
    }
    FreeSource();
    if (merged) break;
    SCOPED_TRACE(n);
    // The same target serves all rounds, so anything a failed merge left behind would show here at
    // once.
    ASSERT_EQ(ViewNames(target_), (std::vector<std::string>{"Form 1"}));
    ASSERT_EQ(StyleNames(target_), std::vector<std::string>{"Normal"});
    ASSERT_EQ(MacroNames(target_), (std::vector<std::string>{"One"}));
    ASSERT_EQ(target_->calcTable->fieldCount, 1);
    ASSERT_EQ(ObjectMacros(viewtest::Views(target_)[0]), (std::vector<WORD>{1}));
  }
  ASSERT_TRUE(merged) << "with memory enough the merge goes through";
  // One view of its own and one merged: the failed rounds before added nothing.
  EXPECT_EQ(ViewNames(target_).size(), 2u);
  EXPECT_EQ(CalculatedNames(target_), (std::vector<std::string>{"Total", "Tax"}));
  EXPECT_EQ(StyleNames(target_), (std::vector<std::string>{"Normal", "Normal1", "Memo"}));
}

// The source's styles 0, 1 and 2 become 0, 2 and 3 in the target: "Normal" is shared, "Title"
// differs in size (24 against 20) and arrives as "Title1", and "Memo" is appended.
TEST_F(ViewMerge, NamedStylesJoinTheTargetsAndTheMergedObjectsAndPanelsFollowTheirNumbers) {
  AddViews(target_, {{"Form 1", {0}}});
  AddStyles(target_, {{"Normal", 10}, {"Title", 20}});
  NewSource();
  AddStyles(source_, {{"Normal", 10}, {"Title", 24}, {"Memo", 9}});
  AddViews(source_, {{"Orders", {0, 0, 0, 0}}});
  const LONG program = MakeStyleId(3, kProgramStyleArray);
  {
    const HANDLE view = viewtest::Views(source_)[0];
    ViewRecord* v = LockViewRecord(view);
    // The four objects cover a shared style, a renumbered one, a program style and no style. The
    // last two do not refer to the document's array and must come through unchanged.
    const LONG held[] = {DocumentStyle(0), DocumentStyle(1), program, kNoStyleId};
    for (WORD i = 0; i < 4; ++i) v->pages[0].entries[i].namedStyle = held[i];
    v->mainLayout->namedStyle = DocumentStyle(2);
    v->mainLayout->bands[1].namedStyle = DocumentStyle(1);
    v->mainLayout->children[0]->children[0]->namedStyle = DocumentStyle(0);
    // The source has only styles 0 to 2, so 9 refers to nothing and must arrive as no style.
    v->mainLayout->children[1]->bands[7].namedStyle = DocumentStyle(9);
    UnlockViewRecord(view);
  }
  const LONG targetsOwn = DocumentStyle(1);
  {
    ViewRecord* v = LockViewRecord(viewtest::Views(target_)[0]);
    // The target's object holds 1, the number that the source's views have changed to 2, so a
    // renumbering that also reached the target's views would show.
    v->pages[0].entries[0].namedStyle = targetsOwn;
    UnlockViewRecord(viewtest::Views(target_)[0]);
  }
  ASSERT_TRUE(Merge());
  // "Normal" is the same style, "Title" another one of the name, "Memo" new.
  EXPECT_EQ(StyleNames(target_), (std::vector<std::string>{"Normal", "Title", "Title1", "Memo"}));
  EXPECT_EQ(target_->styleSheet->elements[2]->dataFont.size, 24);
  const std::vector<HANDLE> views = viewtest::Views(target_);
  ASSERT_EQ(views.size(), 2u);
  ViewRecord* mine = LockViewRecord(views[0]);
  EXPECT_EQ(mine->pages[0].entries[0].namedStyle, targetsOwn) << "the target's own objects keep theirs";
  UnlockViewRecord(views[0]);
  ViewRecord* v = LockViewRecord(views[1]);
  std::vector<LONG> objects;
  for (WORD i = 0; i < 4; ++i) objects.push_back(v->pages[0].entries[i].namedStyle);
  EXPECT_EQ(objects, (std::vector<LONG>{DocumentStyle(0), DocumentStyle(2), program, kNoStyleId}));
  EXPECT_EQ(v->mainLayout->namedStyle, DocumentStyle(3));
  EXPECT_EQ(v->mainLayout->bands[1].namedStyle, DocumentStyle(2));
  EXPECT_EQ(v->mainLayout->bands[0].namedStyle, kNoStyleId);
  EXPECT_EQ(v->mainLayout->children[0]->children[0]->namedStyle, DocumentStyle(0));
  EXPECT_EQ(v->mainLayout->children[1]->bands[7].namedStyle, kNoStyleId) << "a number the source had not";
  UnlockViewRecord(views[1]);
}

// The steps handed to the adapter: the document, whether a name map came, the step's kind and tag.
struct AdaptedStep {
  DocumentData* target;
  bool mapped;
  SHORT kind;
  WORD tag;
  bool operator==(const AdaptedStep&) const = default;
};
std::vector<AdaptedStep> g_adapted;
BOOL RecordStep(DocumentData* target, const CMapStringToString* map, MMSTEP* step) {
  g_adapted.push_back({target, map != nullptr, step->kind, step->words[2]});
  // Written through the pointer after the step is recorded. The test looks for 77 in the target's
  // macros to see that the adapter was handed the steps stored there, not passing copies.
  step->words[3] = 77;
  return TRUE;
}

TEST_F(ViewMerge, EveryStepOfTheCopiedMacrosIsAdaptedOnceInOrder) {
  AddMacros(target_, {"One"});
  // A step with tag 90 in the target's own macro would turn up in g_adapted if the merge handed
  // over more than the copied macros.
  AddSteps(target_->macros->At(0), {{kStepClose, 90}});
  NewSource();
  AddViews(source_, {{"Orders", {}}});
  AddMacros(source_, {"Two", "Mail"});
  AddSteps(source_->macros->At(0), {{kStepClose, 1}, {kStepDial, 2}, {kStepRecords, 3}});
  AddSteps(source_->macros->At(1), {{kStepZoom, 4}});
  g_adapted.clear();
  const MacroStepAdapter previous = SetMacroStepAdapter(&RecordStep);
  const BOOL merged = Merge();
  // The adapter is global, so it is put back before the first assertion that could end the test.
  SetMacroStepAdapter(previous);
  ASSERT_TRUE(merged);
  // A new macro starts with its empty step.
  const std::vector<AdaptedStep> expected = {{target_, true, kStepEmpty, 0}, {target_, true, kStepClose, 1},
                                             {target_, true, kStepDial, 2},  {target_, true, kStepRecords, 3},
                                             {target_, true, kStepEmpty, 0}, {target_, true, kStepZoom, 4}};
  // Six calls: an empty step and three added ones for "Two", then an empty step and one added for
  // "Mail".
  EXPECT_EQ(g_adapted, expected);
  ASSERT_EQ(target_->macros->Count(), 3);
  EXPECT_EQ(GetMacroStep(target_->macros->At(0), 0)->words[3], 0) << "the target's own steps are not adapted";
  // Starts at 1 because macro 0 is the target's own.
  for (WORD m = 1; m < 3; ++m) {
    Macro30* macro = target_->macros->At(m);
    for (WORD i = 0; i < macro->stepCount; ++i) EXPECT_EQ(GetMacroStep(macro, i)->words[3], 77) << m << i;
  }
}

TEST_F(ViewMerge, WithoutAnAdapterAStepStaysAsItWas) {
  Macro30* macro = NewMacro30();
  AddSteps(macro, {{kStepDial, 5}});
  // A copy, since the call below gets a pointer to the stored step and could change it in place.
  const MMSTEP before = *GetMacroStep(macro, 0);
  EXPECT_FALSE(AdaptMacroStep(target_, nullptr, GetMacroStep(macro, 0)));
  const MMSTEP* after = GetMacroStep(macro, 0);
  EXPECT_EQ(after->kind, before.kind);
  EXPECT_TRUE(std::equal(std::begin(after->words), std::end(after->words), std::begin(before.words)));
  EXPECT_EQ(after->third, before.third);
  // This macro was never added to a document, so the test frees it itself.
  DeleteMacro30(macro);
}

}  // namespace
