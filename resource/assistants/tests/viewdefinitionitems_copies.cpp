// The view-definition items: what a clone and an assignment of each kind carry, the parts they own
// (cloned, never shared, empty slots kept empty), and the names a new item takes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "classlib/except.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "heap.h"
#include "kernel.h"
#include "resource/assistants/assistantparts.h"
#include "resource/assistants/viewdefinitionitems.h"
#include "utils/handlelist.h"

namespace {

// Every word set through the item's own setters (the kinds that do not keep one answer 0).
void SetWords(ViewDefinitionItem& item) {
  // All nine values differ, so a word copied into the wrong place shows up in the comparison.
  item.SetLayout(7);
  item.SetReportOption(8);
  item.SetLayoutFlag(9);
  item.SetMainTable(5);
  item.SetPanelTable(6);
  item.SetColumnCount(3);
  item.SetScreenLayout(1);
  item.viewOptions = 2;
  item.style = 4;
}

// The six words whose copying depends on the kind. The screen layout, view options and style are
// left to ExpectBaseCarried, since they are treated alike for all kinds.
struct Words {
  SHORT layout;
  WORD reportOption;
  WORD layoutFlag;
  SHORT mainTable;
  SHORT panelTable;
  WORD columnCount;
};

Words WordsOf(const ViewDefinitionItem& item) {
  return {item.GetLayout(),    item.GetReportOption(), item.GetLayoutFlag(),
          item.GetMainTable(), item.GetPanelTable(),   item.GetColumnCount()};
}

void ExpectWords(const ViewDefinitionItem& item, const Words& want) {
  const Words got = WordsOf(item);
  EXPECT_EQ(got.layout, want.layout);
  EXPECT_EQ(got.reportOption, want.reportOption);
  EXPECT_EQ(got.layoutFlag, want.layoutFlag);
  EXPECT_EQ(got.mainTable, want.mainTable);
  EXPECT_EQ(got.panelTable, want.panelTable);
  EXPECT_EQ(got.columnCount, want.columnCount);
}

// One row for each kind of item. A word the kind does not keep reads as its default even after
// SetWords, so the three sets of expected words also record which words a kind keeps at all.
struct KindCase {
  const char* name;
  // Hands out a new item that the caller owns; the test puts it into a unique_ptr.
  std::function<ViewDefinitionItem*()> make;
  WORD viewKind;
  Words fresh;     // a new item
  Words cloned;    // a clone of an item with every word set
  Words assigned;  // a new item assigned from one with every word set
};

// The words stand in the order of the struct: layout, report option, layout flag, main table,
// panel table, column count. Clone and assignment are listed apart because they can differ: a
// cloned chart carries 7, 8, 5 and 3, while an assigned one keeps the words of a new chart.
const std::vector<KindCase>& Kinds() {
  static const std::vector<KindCase> kinds = {
      {"form",
       [] { return new FormDefinitionItem; },
       16,
       {1, 0, 0, -1, -1, 1},
       {7, 0, 0, 5, 6, 1},
       {7, 0, 0, 5, 6, 1}},
      // The layout flag is not carried: a copy starts it at 0, an assignment keeps the target's.
      {"report",
       [] { return new ReportDefinitionItem; },
       32,
       {0, 1, 0, -1, -1, 1},
       {7, 8, 0, 5, -1, 3},
       {7, 8, 0, 5, -1, 3}},
      {"labels",
       [] { return new LabelsDefinitionItem; },
       64,
       {-1, 0, 0, -1, -1, 1},
       {-1, 0, 0, -1, -1, 1},
       {-1, 0, 0, -1, -1, 1}},
      {"letter",
       [] { return new LetterDefinitionItem; },
       272,
       {-1, 0, 0, -1, -1, 1},
       {-1, 0, 0, 5, -1, 1},
       {-1, 0, 0, 5, -1, 1}},
      {"worksheet",
       [] { return new WorksheetDefinitionItem; },
       2048,
       {-1, 0, 0, -1, -1, 1},
       {-1, 0, 0, 5, -1, 1},
       {-1, 0, 0, 5, -1, 1}},
      // Nothing of its own is carried; its words start at 0.
      {"crosstab",
       [] { return new CrosstabDefinitionItem; },
       6144,
       {0, 0, 0, 0, -1, 1},
       {0, 0, 0, 0, -1, 1},
       {0, 0, 0, 0, -1, 1}},
      {"chart",
       [] { return new ChartDefinitionItem; },
       16416,
       {0, 1, 0, -1, -1, 1},
       {7, 8, 0, 5, -1, 3},
       {0, 1, 0, -1, -1, 1}},
  };
  return kinds;
}

// Fills the base members with values a copy must carry, and two parts around an empty slot.
void FillBase(ViewDefinitionItem& item, DocumentData* document) {
  AssignStringText(item.name, "Orders");
  AssignStringText(item.menuBarName, "My Bar");
  item.SetArea(ItemArea{1, 2, 300, 400});
  // A made-up address: the checks compare this pointer with the copy's and do not follow it.
  item.builtView = reinterpret_cast<ViewRecord*>(0x1234);
  item.document = document;
  AssistantEntry entry{4, 77};
  // The array owns the parts added to it, which is why they are made with new and not deleted
  // here.
  item.parts.Add(new RAssistantPart(4, entry, 9));
  item.parts.Add(nullptr);
  // A part of a derived class with a field list of its own shows whether cloning keeps the class
  // and its contents, not just the base members.
  auto* body = new RWorksheetPartAssistant(2, AssistantEntry{2, 88});
  body->m_fields.Add(0x00010002);
  item.parts.Add(body);
}

// Expects a source filled by FillBase and a copy whose options, style and screen layout were not
// set beforehand. A failing ASSERT returns from this helper alone; the calling test goes on.
void ExpectBaseCarried(const ViewDefinitionItem& copy, const ViewDefinitionItem& source) {
  EXPECT_STREQ(GetStringText(copy.name), "Orders");
  EXPECT_STREQ(GetStringText(copy.menuBarName), "My Bar");
  ItemArea area;
  copy.GetArea(&area);
  EXPECT_EQ(area.left, 1);
  EXPECT_EQ(area.bottom, 400);
  EXPECT_EQ(copy.builtView, source.builtView);
  EXPECT_EQ(copy.document, source.document);
  // Neither the view options, the style nor the screen layout.
  EXPECT_EQ(copy.viewOptions, 0);
  EXPECT_EQ(copy.style, 0);
  EXPECT_EQ(copy.GetScreenLayout(), 0);
  ASSERT_EQ(copy.parts.GetSize(), 3);
  const RAssistantPart* first = GetPartAt(copy.parts, 0);
  ASSERT_NE(first, nullptr);
  // A part at a different address but with equal contents is a clone. A shared one would be
  // deleted by both arrays.
  EXPECT_NE(first, GetPartAt(source.parts, 0));
  EXPECT_EQ(first->m_data, 77u);
  EXPECT_EQ(first->m_choice, 9);
  EXPECT_EQ(GetPartAt(copy.parts, 1), nullptr);
  // The cast gives null if only the base part of the object had been copied.
  const auto* body = dynamic_cast<const RWorksheetPartAssistant*>(GetPartAt(copy.parts, 2));
  ASSERT_NE(body, nullptr);
  EXPECT_NE(body, GetPartAt(source.parts, 2));
  ASSERT_EQ(body->m_fields.GetSize(), 1);
  EXPECT_EQ(body->m_fields.GetAt(0), 0x00010002u);
}

TEST(ViewDefinitionItems, EachKindStartsWithItsWordsAndClonesAndAssignsWhatItCarries) {
  DocumentData document{};
  for (const KindCase& c : Kinds()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ViewDefinitionItem> source(c.make());
    EXPECT_EQ(source->GetViewKind(), c.viewKind);
    EXPECT_STREQ(GetStringText(source->menuBarName), "Default Menu");
    // The fresh words have to be checked before SetWords changes them.
    ExpectWords(*source, c.fresh);
    SetWords(*source);
    FillBase(*source, &document);

    std::unique_ptr<ViewDefinitionItem> clone(source->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetViewKind(), c.viewKind);
    // The clone is made through a base pointer, so this proves that Clone builds the item's own
    // class.
    EXPECT_EQ(typeid(*clone), typeid(*source));
    ExpectBaseCarried(*clone, *source);
    ExpectWords(*clone, c.cloned);

    // The target is a new item, so a word that assignment does not carry shows the fresh value in
    // the assigned row.
    std::unique_ptr<ViewDefinitionItem> target(c.make());
    EXPECT_EQ(target->Assign(*source), target.get());
    ExpectBaseCarried(*target, *source);
    ExpectWords(*target, c.assigned);

    // Assigning an item to itself changes nothing.
    EXPECT_EQ(source->Assign(*source), source.get());
    // An assignment that emptied its target before reading the source would leave no parts here.
    EXPECT_EQ(source->parts.GetSize(), 3);
    EXPECT_EQ(GetPartAt(source->parts, 0)->m_data, 77u);
  }
}

// For a word it does not keep, a setter answers FALSE and the getter stays at its default: -1 for
// the tables, 0 for the two values. The screen layout is different, as the base keeps it for every
// kind and its setter answers TRUE.
TEST(ViewDefinitionItems, TheBaseAnswersForWordsItDoesNotKeep) {
  LabelsDefinitionItem labels;
  EXPECT_FALSE(labels.SetMainTable(3));
  EXPECT_EQ(labels.GetMainTable(), -1);
  EXPECT_FALSE(labels.SetPanelTable(3));
  EXPECT_EQ(labels.GetPanelTable(), -1);
  EXPECT_FALSE(labels.SetFirstValue(5));
  EXPECT_EQ(labels.GetFirstValue(), 0u);
  EXPECT_FALSE(labels.SetSecondValue(5));
  EXPECT_EQ(labels.GetSecondValue(), 0u);
  EXPECT_TRUE(labels.SetScreenLayout(3));
  EXPECT_EQ(labels.GetScreenLayout(), 3);
  EXPECT_EQ(labels.BuildView(), nullptr);
  // Labels take no name of their own.
  EXPECT_STREQ(GetStringText(labels.name), "");
}

TEST(ViewDefinitionItems, AClonesPartsAreItsOwn) {
  DocumentData document{};
  auto* item = new ReportDefinitionItem(&document);
  FillBase(*item, &document);
  // Remembered before cloning, so the check after the inner block can tell that the item still
  // holds the very same part and not a replacement.
  const RAssistantPart* original = GetPartAt(item->parts, 0);
  {
    // The inner block ends the clone's life while the item still exists, and that deletion is what
    // the test is about.
    std::unique_ptr<ViewDefinitionItem> clone(item->Clone());
    ASSERT_NE(clone, nullptr);
  }
  // Deleting the clone deleted only its own parts (the sanitizers see any use of a freed one).
  EXPECT_EQ(GetPartAt(item->parts, 0), original);
  EXPECT_EQ(original->m_data, 77u);
  delete item;
}

TEST(ViewDefinitionItems, ACloneWithoutMemoryIsNull) {
  DocumentData document{};
  FormDefinitionItem item(&document);
  FillBase(item, &document);
  // The item, then each part: failing at any of them gives no clone and leaves the item whole.
  for (int failAfter = 0; failAfter < 6; ++failAfter) {
    SCOPED_TRACE(failAfter);
    // Each round lets one more allocation through before the failure, so the clone breaks off at a
    // later step each time.
    MemDebugFailAfter(failAfter);
    std::unique_ptr<ViewDefinitionItem> clone(item.Clone());
    // Failing is switched off before anything is checked, so the checks can allocate again.
    MemDebugFailAfter(-1);
    // Once enough allocations succeed the clone must be complete. Higher counts would only repeat
    // that result, so the loop stops.
    if (clone != nullptr) {
      ExpectBaseCarried(*clone, item);
      break;
    }
  }
  EXPECT_EQ(item.parts.GetSize(), 3);
}

// The table is the high word of a field id: 0x00030001 is field 1 of table 3. An id with 0x7FFF
// there names no real table and does not count, so the first case still gives 3. With no real
// table among the fields, a table already chosen stays, and -1 becomes 1.
TEST(ViewDefinitionItems, ChooseMainTableSetsTheTableOfThePlacedFields) {
  struct Case {
    const char* name;
    SHORT start;
    std::vector<DWORD> fields;
    SHORT main;
  } cases[] = {
      {"one table", -1, {0x00030001, 0x00030002, 0x7FFF0001}, 3},
      {"no real table, none chosen: table 1 without a view", -1, {0x7FFF0001}, 1},
      {"no real table, a table chosen: kept", 2, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormDefinitionItem form;
    form.SetMainTable(c.start);
    RFieldIDArray fields;
    for (DWORD id : c.fields) fields.Add(id);
    form.ChooseMainTable(fields);
    EXPECT_EQ(form.GetMainTable(), c.main);
  }
  // Labels keep no main table, whatever the fields.
  LabelsDefinitionItem labels;
  RFieldIDArray fields;
  fields.Add(0x00020001);
  labels.ChooseMainTable(fields);
  EXPECT_EQ(labels.GetMainTable(), -1);
}

// An empty slot is a valid answer, null, while an index outside the array throws. With two slots,
// 2 is the first index past the end.
TEST(OwnedPartArrays, GetPartAtRefusesAnIndexOutsideTheArray) {
  OwnedPartArray parts;
  parts.Add(new RAssistantPart(1, AssistantEntry{1, 1}));
  parts.Add(nullptr);
  EXPECT_NE(GetPartAt(parts, 0), nullptr);
  EXPECT_EQ(GetPartAt(parts, 1), nullptr);
  for (int index : {-1, 2, 50}) {
    SCOPED_TRACE(index);
    bool thrown = false;
    try {
      GetPartAt(parts, index);
    } catch (CException* e) {
      // The exception is caught by pointer and has to be released with Delete, so its class is
      // read first.
      thrown = e->IsKindOf(RUNTIME_CLASS(CArrayException)) != FALSE;
      e->Delete();
    }
    EXPECT_TRUE(thrown);
  }
}

TEST(OwnedPartArrays, DeleteAllPartsSkipsEmptySlotsAndEmptiesTheArray) {
  OwnedPartArray parts;
  parts.Add(nullptr);
  parts.Add(new RAssistantPart(1, AssistantEntry{1, 1}));
  parts.Add(nullptr);
  parts.Add(new RBodyPartAssistant(2, AssistantEntry{2, 2}));
  DeleteAllParts(parts);
  EXPECT_EQ(parts.GetSize(), 0);
  // The array gives up its storage too, not only its count.
  EXPECT_EQ(parts.GetData(), nullptr);
  DeleteAllParts(parts);  // an empty array only resets
  EXPECT_EQ(parts.GetSize(), 0);
}

// Both ways of copying clone the filled slots and keep the empty ones at their index, so a part
// has the same position in the copy. The assignment replaces the earlier contents: one part
// before, three slots after.
TEST(OwnedPartArrays, CopiesKeepEmptySlotsEmpty) {
  OwnedPartArray source;
  source.Add(nullptr);
  source.Add(new RAssistantPart(1, AssistantEntry{1, 5}));
  source.Add(nullptr);
  OwnedPartArray copy(source);
  ASSERT_EQ(copy.GetSize(), 3);
  EXPECT_EQ(GetPartAt(copy, 0), nullptr);
  EXPECT_EQ(GetPartAt(copy, 2), nullptr);
  EXPECT_EQ(GetPartAt(copy, 1)->m_data, 5u);
  OwnedPartArray assigned;
  assigned.Add(new RAssistantPart(3, AssistantEntry{3, 3}));
  assigned = source;
  ASSERT_EQ(assigned.GetSize(), 3);
  EXPECT_EQ(GetPartAt(assigned, 0), nullptr);
  EXPECT_NE(GetPartAt(assigned, 1), GetPartAt(source, 1));
}

// Only slots 0 and 2 are filled, and n counts filled slots, not positions. From 3, three steps
// forward pass 0 and 2 and end at 0 again; three steps back pass 2 and 0 and end at 2. Starting at
// -1 means before the first slot going forward and past the last going back, which gives 0 and 2.
// An array without any slot answers -1.
TEST(OwnedPartArrays, SteppingGoesOverFilledSlotsAndWrapsRound) {
  OwnedPartArray parts;
  EXPECT_EQ(parts.StepForward(-1, 1), -1);
  parts.Add(new RAssistantPart(1, AssistantEntry{1, 1}));
  parts.Add(nullptr);
  parts.Add(new RAssistantPart(1, AssistantEntry{1, 1}));
  parts.Add(nullptr);
  struct Case {
    int from, n, forward, backward;
  } cases[] = {{0, 1, 2, 2}, {2, 1, 0, 0}, {0, 2, 0, 0}, {1, 1, 2, 0}, {-1, 1, 0, 2}, {3, 3, 0, 2}};
  for (const Case& c : cases) {
    // Folds the start and the count into one number for the trace: from 3 by 3 shows as 33, from
    // -1 by 1 as -9.
    SCOPED_TRACE(c.from * 10 + c.n);
    EXPECT_EQ(parts.StepForward(c.from, c.n), c.forward);
    EXPECT_EQ(parts.StepBackward(c.from, c.n), c.backward);
  }
}

TEST(WorksheetParts, AssignCopiesTheWordsAndTheFieldListInOrder) {
  RWorksheetPartAssistant source(7, AssistantEntry{7, 0xABCD});
  source.m_rect[0] = 1;
  source.m_rect[3] = 40;
  source.m_option = 3;
  source.m_settings[0] = 11;
  source.m_settings[1] = 12;
  // The ids are deliberately out of numeric order, so a copy that sorted them would fail.
  for (DWORD id : {0x00020001u, 0x00010003u, 0x00010001u}) source.m_fields.Add(id);

  RWorksheetPartAssistant target(2, AssistantEntry{2, 1});
  // The target starts with five fields against the source's three, so entries left over from its
  // old list would show in the size.
  for (DWORD id : {0x00050005u, 0x00050006u, 0x00050007u, 0x00050008u, 0x00050009u}) target.m_fields.Add(id);
  EXPECT_EQ(target.Assign(source), &target);
  EXPECT_EQ(target.m_kind, 7);
  EXPECT_EQ(target.m_data, 0xABCDu);
  EXPECT_EQ(target.m_rect[0], 1);
  EXPECT_EQ(target.m_rect[3], 40);
  EXPECT_EQ(target.m_option, 3);
  EXPECT_EQ(target.m_settings[0], 11);
  EXPECT_EQ(target.m_settings[1], 12);
  ASSERT_EQ(target.m_fields.GetSize(), 3);
  EXPECT_EQ(target.m_fields.GetAt(0), 0x00020001u);
  EXPECT_EQ(target.m_fields.GetAt(1), 0x00010003u);
  EXPECT_EQ(target.m_fields.GetAt(2), 0x00010001u);

  // Assigned to itself, nothing changes.
  EXPECT_EQ(source.Assign(source), &source);
  // Clearing the target's list before copying would leave nothing to copy from when both are the
  // same part.
  ASSERT_EQ(source.m_fields.GetSize(), 3);
  EXPECT_EQ(source.m_fields.GetAt(0), 0x00020001u);
  EXPECT_EQ(source.m_settings[1], 12);
}

// The block is movable, so it is locked only while the name is written and handed back unlocked;
// the other members stay zero. The caller frees it, and the name must fit the record's name field
// with its NUL.
HANDLE MakeView(const char* name) {
  HANDLE view = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ViewRecord));
  auto* record = static_cast<ViewRecord*>(GlobalLock(view));
  if (record == nullptr) return view;
  std::strcpy(record->name, name);
  GlobalUnlock(view);
  return view;
}

// A new name takes the number after the kind's counter and moves on while a view already has it.
// Case is ignored: "form 2" blocks "Form 2", so the first form becomes "Form 3". For reports the
// count goes from 6 to 7, which is taken, and then to 8.
TEST(ViewDefinitionItems, NewItemsTakeTheFirstNameNoViewHas) {
  DocumentData document{};
  document.views = NewHandleList(4);
  ASSERT_NE(document.views, nullptr);
  std::vector<HANDLE> views = {MakeView("Form 1"), MakeView("form 2"), MakeView("Report 7")};
  for (HANDLE view : views) HandleListAddTail(ToListHandle(view), document.views);
  document.viewNameCounters[1] = 6;  // reports counted up to 6
  EXPECT_STREQ(GetStringText(FormDefinitionItem(&document).name), "Form 3");
  // The item named "Form 3" is gone and was never among the views, yet its number is not given
  // again, because the counter has moved to 3.
  EXPECT_STREQ(GetStringText(FormDefinitionItem(&document).name), "Form 4");
  EXPECT_STREQ(GetStringText(ReportDefinitionItem(&document).name), "Report 8");
  EXPECT_STREQ(GetStringText(ChartDefinitionItem(&document).name), "Chart 1");
  const struct {
    ViewItemKind kind;
    const char* name;
  } names[] = {{ViewItemKind::kLabels, "Mailing Labels 1"},
               {ViewItemKind::kLetter, "Form Letter 1"},
               {ViewItemKind::kWorksheet, "Worksheet 1"},
               {ViewItemKind::kCrosstab, "CrossTab 1"}};
  for (const auto& n : names) EXPECT_EQ(MakeUniqueViewName(&document, n.kind), n.name);
  // A labels definition item stays unnamed until its dialog names it.
  EXPECT_STREQ(GetStringText(LabelsDefinitionItem().name), "");
  EXPECT_EQ(document.viewNameCounters[0], 4);
  // The views are freed separately from the list that held their handles, and only after that list
  // is gone.
  DestroyHandleList(document.views);
  for (HANDLE view : views) GlobalFree(view);
}

// Each kind counts on from the counter the document file keeps for its kind word, and moves that
// counter only: a chart, a worksheet and a crosstab once took each other's.
TEST(ViewDefinitionItems, EachKindCountsOnTheDocumentsCounterOfItsKind) {
  const struct {
    WORD kindWord;
    ViewItemKind kind;
    const char* name;
  } kinds[] = {{kViewForm, ViewItemKind::kForm, "Form 11"},
               {kViewReport, ViewItemKind::kReport, "Report 21"},
               {kViewMailingLabels, ViewItemKind::kLabels, "Mailing Labels 31"},
               {kViewFormLetter, ViewItemKind::kLetter, "Form Letter 41"},
               {kViewChart, ViewItemKind::kChart, "Chart 51"},
               {kViewWorksheet, ViewItemKind::kWorksheet, "Worksheet 61"},
               {kViewCrosstab, ViewItemKind::kCrosstab, "CrossTab 71"}};
  for (const auto& k : kinds) {
    // A new document for each kind keeps a counter moved by one row out of the next. It has no
    // views, so the first number tried is free.
    DocumentData document{};
    // The counters start at 10, 20 and so on up to 70, so the number in a name tells which one was
    // used: "Chart 51" can only come from the fifth.
    for (int i = 0; i < 7; ++i) document.viewNameCounters[i] = static_cast<WORD>(10 * (i + 1));
    const int counter = ViewKindCounter(k.kindWord);
    // A negative index would match no counter in the loop below, which would then expect none of
    // them to move.
    ASSERT_GE(counter, 0);
    EXPECT_EQ(MakeUniqueViewName(&document, k.kind), k.name);
    for (int i = 0; i < 7; ++i)
      EXPECT_EQ(document.viewNameCounters[i], 10 * (i + 1) + (i == counter ? 1 : 0))
          << k.name << " counter " << i;
  }
}

}  // namespace

namespace {

// A given name is numbered on from its trailing digits, an empty one from the kind's counter (which
// stays as it was); the numbers end short of 32767, and then no name is made.
TEST(ViewDefinitionItems, MakeUniqueViewNameNumbersGivenAndDefaultNames) {
  // A given name is counted on even if no view has it: "Orders 9" is free, but 10 is tried, found
  // taken, and 11 used. Without trailing digits the number is put directly behind, as in
  // "Orders1", and a name made of digits alone gets a 2 added instead of being counted up.
  DocumentData document{};
  document.views = NewHandleList(4);
  std::vector<HANDLE> views = {MakeView("Form 4"), MakeView("Orders 10"), MakeView("Orders 32766"),
                               MakeView("Orders")};
  for (HANDLE view : views) HandleListAddTail(ToListHandle(view), document.views);
  document.viewNameCounters[0] = 3;
  const struct {
    const char* given;
    int answer;
    const char* made;
  } cases[] = {
      {"", 1, "Form 5"},        {"Orders 9", 1, "Orders 11"}, {"Orders 8", 1, "Orders 9"},
      {"Orders", 1, "Orders1"}, {"2024", 1, "20242"},         {"Orders 32765", 0, "Orders 32765"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    std::string name = c.given;
    // The string is both the given name and the result. From "Orders 32765" the next number,
    // 32766, is taken and the one after is out of range, so the answer is 0 and the string stays
    // as it was.
    EXPECT_EQ(MakeUniqueViewName(&document, ViewItemKind::kForm, &name), c.answer);
    EXPECT_EQ(name, c.made);
  }
  // The empty name read this counter, passed the taken "Form 4" and became "Form 5", yet the
  // counter still holds 3.
  EXPECT_EQ(document.viewNameCounters[0], 3);
  DestroyHandleList(document.views);
  for (HANDLE view : views) GlobalFree(view);
}

}  // namespace
