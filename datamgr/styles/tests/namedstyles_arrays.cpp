// The arrays of named styles: the program's templates, a new document's "Normal", unique names, a
// parent's change carried to its children, deleting a parent, parents that do not count, and the
// arrays written and read back byte for byte, another document's styles merged in.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "datamgr/documents/fonttable.h"
#include "datamgr/styles/namedstyles.h"
#include "datamgr/styles/styles_ids.h"
#include "datamgr/styles/stylesheets.h"
#include "datamgr/styles/styletemplates.h"
#include "datamgr/styles/tests/streamtest.h"
#include "heap.h"
#include "utils/message.h"
#include "utils/settings.h"
#include "utils/tests/strings_testhome.h"

namespace {

// These stand in for the places where the program keeps its arrays. The code under test reaches
// them through Slot, so g_program can be filled without a test assigning it.
RStyleArray* g_document = nullptr;
RStyleArray* g_program = nullptr;

// The document is ignored: the tests in this fixture share one document slot and one program slot.
RStyleArray** Slot(BOOL documentStyles, DocumentData*) {
  return documentStyles ? &g_document : &g_program;
}

// Arial sits at index 1, so a default face that comes out as Arial cannot be merely the table's
// first entry.
constexpr FontFace kFaces[] = {
    {"Courier New", 0, FF_MODERN | FIXED_PITCH},
    {"Arial", 0, FF_SWISS | VARIABLE_PITCH},
};

class NamedStyles : public ::testing::Test {
 protected:
  void SetUp() override {
    SetStyleArraySlotLookup(&Slot);
    SetProgramFontTable(kFaces, 2);
    RegisterStyleStreamClasses();
    SetStreamVersion(kCurrentDocumentVersion);
    ResetShownMessages();
  }
  void TearDown() override {
    // Both arrays are freed while the slot lookup is still set, since it is what leads from the
    // flag to the array; TRUE is the document's, FALSE the program's.
    FreeStyleArray(nullptr, TRUE);
    FreeStyleArray(nullptr, FALSE);
    SetStyleArraySlotLookup(nullptr);
    SetProgramFontTable(nullptr, 0);
  }
};

// A style of the settings' defaults, its name and parent given.
std::unique_ptr<RStyleSheet> Style(const char* name, LONG basedOn = kNoStyleId) {
  auto style = std::make_unique<RStyleSheet>();
  ConstructDefaultStyleSheet(name, style.get());
  style->basedOn = basedOn;
  return style;
}

// The array stores a copy, so a temporary style may be passed. A failed add is recorded as a test
// failure but the function still returns, with -1 turned into 0xFFFF.
WORD Add(RStyleArray* array, const RStyleSheet& style) {
  const int index = AddStyleCopy(style, array);
  EXPECT_GE(index, 0);
  return static_cast<WORD>(index);
}

// A style id joins the index in the low word with the array's kind in the high word, so the same
// index names different styles in the two arrays.
LONG DocumentId(WORD index) {
  return MakeStyleId(index, kDocumentStyleArray);
}

TEST_F(NamedStyles, TheTemplatesAre105WholeRecordsWithEarlierParents) {
  DWORD length = 0;
  const BYTE* bytes = GetStyleTemplates(&length);
  ASSERT_NE(bytes, nullptr);
  int count = 0;
  std::set<std::string> names;
  DWORD at = 0;
  // The length is tested before the byte, so the end mark is not looked for beyond the table. A
  // record whose name begins with a zero byte ends the walk.
  for (; at + kStyleTemplateSize <= length && bytes[at] != 0; at += kStyleTemplateSize, ++count) {
    SCOPED_TRACE(count);
    const BYTE* record = bytes + at;
    for (DWORD text : {kTemplateName, kTemplateDataFace, kTemplateLabelFace}) {
      const auto* field = reinterpret_cast<const char*>(record + text);
      // The bounded length keeps a text without its terminator from running on into the next
      // field; it would then equal the field size and fail the check.
      const size_t used = strnlen(field, kStyleTemplateTextSize);
      EXPECT_LT(used, kStyleTemplateTextSize) << "a text ends inside its field";
      EXPECT_GT(used, 0u);
    }
    EXPECT_TRUE(names.insert(reinterpret_cast<const char*>(record)).second) << "names are distinct";
    // The parent is read as signed, so a stored 0xFFFF is -1, no parent. A parent must have a
    // smaller index than its child, which rules out rings and means a forward walk has met the
    // parent before it needs it.
    const auto parent = static_cast<SHORT>(ReadLE16(record + kTemplateParent));
    EXPECT_TRUE(parent == -1 || (parent >= 0 && parent < count)) << parent;
    for (DWORD size : {kTemplateDataSize, kTemplateLabelSize}) {
      const WORD points = ReadLE16(record + size);
      EXPECT_GE(points, 1);
      EXPECT_LE(points, 400);
    }
  }
  EXPECT_EQ(count, 105);
  ASSERT_LE(at + kStyleTemplateSize, length) << "an empty record ends the table";
  EXPECT_EQ(bytes[at], 0);
  EXPECT_TRUE(names.count("0-F:3D,L:Top"));
}

TEST_F(NamedStyles, ANewDocumentHasNormalAndTheProgramItsTemplates) {
  // Clearing both keys makes the checks below see the built-in defaults, whatever an earlier test
  // wrote.
  WriteIniString(IDS_KEY_DEFAULT_FONT_SIZE, nullptr);
  WriteIniString(IDS_KEY_DEFAULT_BORDERS, nullptr);
  // One call yields both arrays: the document's is returned for the caller to store, while the
  // program's templates are put in their slot along the way.
  g_document = CreateDocumentStyleArray();
  ASSERT_NE(g_document, nullptr);
  ASSERT_NE(g_program, nullptr);
  EXPECT_EQ(g_program->elements.size(), 105u);
  EXPECT_EQ(g_program->arrayFlag, kProgramStyleArray);
  ASSERT_EQ(g_document->elements.size(), 1u);
  const RStyleSheet& normal = *g_document->elements[0];
  EXPECT_STREQ(GetStringText(normal.name), "Normal");
  EXPECT_EQ(normal.basedOn, kNoStyleId);
  EXPECT_EQ(normal.dataFont.size, 12);
  EXPECT_EQ(normal.labelFont.size, 10);
  EXPECT_STREQ(GetStringText(normal.dataFont.face), "Arial") << "no face set: the default face's name";
  const RObjectStyle& panel = normal.styles[RStyleSheet::kPanelAttributes];
  EXPECT_EQ(panel.colours[RObjectStyle::kFill], 0x00FFFFFFu);
  EXPECT_EQ(panel.colours[RObjectStyle::kShadow], 0xFF000000u);
  EXPECT_EQ(panel.border.bits, 2) << "the key's own default";
  EXPECT_EQ(panel.state.Get(), ThreeState::kMixed);
  EXPECT_EQ(normal.styles[RStyleSheet::kObjectAttributes].setFlags, 0);

  // A template's parent is a program-wide style; its fonts take their alignment and weight.
  const RStyleSheet& raised = *g_program->elements[FindNamedStyle("0-F:3D,L:Left", *g_program)];
  // The template table holds a bare index as parent; in the array it has become a full id with the
  // program's kind in the high word.
  EXPECT_EQ(raised.basedOn,
            MakeStyleId(static_cast<WORD>(FindNamedStyle("0-F:3D,L:Top", *g_program)), kProgramStyleArray));
  EXPECT_EQ(raised.dataFont.style.weight, 700);
  EXPECT_EQ(raised.dataFont.relief.code, 1);
  EXPECT_EQ(raised.label.first, 0) << "label on the left";
  // A second document does not make the program's styles again.
  RStyleArray* before = g_program;
  // This array is not put in the slot, so the test owns it and frees it. The unchanged pointer
  // shows that the existing program styles were reused.
  std::unique_ptr<RStyleArray> second(CreateDocumentStyleArray());
  EXPECT_EQ(g_program, before);
}

TEST_F(NamedStyles, AStyleIdsColourIsTheFirstOfItsObjectStyleInTheArrayItsHighWordChooses) {
  g_document = CreateDocumentStyleArray();
  ASSERT_NE(g_document, nullptr);
  ASSERT_NE(g_program, nullptr);
  auto own = Style("Own");
  // Three different colours are set so that taking the pen or the panel's fill instead would show.
  own->styles[RStyleSheet::kObjectAttributes].colours[RObjectStyle::kFill] = 0x00123456;
  own->styles[RStyleSheet::kObjectAttributes].colours[RObjectStyle::kPen] = 0x00654321;
  own->styles[RStyleSheet::kPanelAttributes].colours[RObjectStyle::kFill] = 0x00ABCDEF;
  const WORD index = Add(g_document, *own);
  EXPECT_EQ(GetNamedStyleColour(DocumentId(index)), 0x00123456u);
  // The same index in the program-wide array is another style.
  const RStyleSheet* programs = GetArrayStyle(*g_program, index);
  ASSERT_NE(programs, nullptr);
  EXPECT_EQ(GetNamedStyleColour(MakeStyleId(index, kProgramStyleArray)),
            programs->styles[RStyleSheet::kObjectAttributes].colours[0]);
  EXPECT_EQ(GetNamedStyleColour(kNoStyleId), kNoNamedStyleColour);
  // An index past the end answers the same as no style at all, so callers have one value to test
  // for.
  EXPECT_EQ(GetNamedStyleColour(DocumentId(500)), kNoNamedStyleColour);
}

TEST_F(NamedStyles, NamesAreMadeUnique) {
  RStyleArray array;
  Add(&array, *Style("Body"));
  RString name;
  MakeCopyStyleName("Body", array, &name);
  // The trailing space belongs to the name. It separates the number when one is needed, giving
  // "Copy of Body 1", while MakeUniqueStyleName joins the number directly, giving "Body1". An
  // empty name starts from "Style".
  EXPECT_STREQ(GetStringText(name), "Copy of Body ");
  Add(&array, *Style(GetStringText(name)));
  MakeCopyStyleName("Body", array, &name);
  EXPECT_STREQ(GetStringText(name), "Copy of Body 1");
  MakeUniqueStyleName("", array, &name);
  EXPECT_STREQ(GetStringText(name), "Style");
  MakeUniqueStyleName("Body", array, &name);
  EXPECT_STREQ(GetStringText(name), "Body1");
  EXPECT_EQ(FindNamedStyle("Copy of Body ", array), 1);
  EXPECT_EQ(FindNamedStyle("Nothing", array), -1);
}

TEST_F(NamedStyles, AChildsOwnValueSurvivesItsParentsChange) {
  RStyleArray array;
  auto parent = Style("Parent");
  parent->dataFont.size = 12;
  parent->styles[RStyleSheet::kPanelAttributes].colours[RObjectStyle::kFill] = 0x00FFFFFF;
  const WORD p = Add(&array, *parent);
  auto own = Style("Own size", DocumentId(p));
  own->dataFont.size = 14;
  const WORD o = Add(&array, *own);
  auto follows = Style("Follows", DocumentId(p));
  // Nothing marks a value as inherited: a child whose value equals its parent's old one is taken
  // to follow it. Here 12 equals the parent's 12 and follows, while 14 differs and stays.
  follows->dataFont.size = 12;
  const WORD f = Add(&array, *follows);
  auto grandchild = Style("Grandchild", DocumentId(f));
  grandchild->dataFont.size = 12;
  const WORD g = Add(&array, *grandchild);

  RStyleSheet edited(*parent);
  edited.dataFont.size = 16;
  edited.styles[RStyleSheet::kPanelAttributes].colours[RObjectStyle::kFill] = 0x00C0C0C0;
  // The old values come from the style still in the array, so this has to run before the edited
  // style is assigned. Done the other way round, there would be no difference left to carry down.
  PropagateStyleToChildren(p, edited, &array);
  EXPECT_EQ(array.elements[o]->dataFont.size, 14) << "its own size";
  EXPECT_EQ(array.elements[f]->dataFont.size, 16) << "the parent's size";
  // The grandchild is compared with Follows while that still says 12. Were Follows raised to 16
  // first, the grandchild's 12 would look like a value of its own and stay behind.
  EXPECT_EQ(array.elements[g]->dataFont.size, 16) << "children first, so the grandchild follows too";
  EXPECT_EQ(array.elements[o]->styles[RStyleSheet::kPanelAttributes].colours[RObjectStyle::kFill],
            0x00C0C0C0u);
  EXPECT_EQ(array.elements[p]->dataFont.size, 12) << "the style itself is the caller's to assign";
  EXPECT_STREQ(GetStringText(array.elements[o]->name), "Own size");
  EXPECT_EQ(array.elements[g]->basedOn, DocumentId(f));
}

TEST_F(NamedStyles, DeletingAParentRebasesItsChildrenAndKeepsTheSlot) {
  RStyleArray array;
  const WORD root = Add(&array, *Style("Root"));
  auto middle = Style("Middle", DocumentId(root));
  middle->dataFont.size = 20;
  const WORD m = Add(&array, *middle);
  auto child = Style("Child", DocumentId(m));
  child->dataFont.size = 20;
  const WORD c = Add(&array, *child);
  auto own = Style("Own", DocumentId(m));
  own->dataFont.size = 9;
  const WORD o = Add(&array, *own);

  // The slot is kept because ids hold indexes: taking the element out would shift the later ones,
  // and the ids of Child and Own would name other styles. A deleted style is one with an empty
  // name.
  DeleteNamedStyle(m, &array);
  ASSERT_EQ(array.elements.size(), 4u);
  ASSERT_NE(array.elements[m], nullptr) << "the slot stays";
  EXPECT_STREQ(GetStringText(array.elements[m]->name), "");
  EXPECT_EQ(array.elements[c]->basedOn, DocumentId(root));
  EXPECT_EQ(array.elements[o]->basedOn, DocumentId(root));
  // Child's 20 equals Middle's 20 and so counts as inherited; it is replaced by Root's default 12.
  // Own's 9 differs from 20 and is left alone.
  EXPECT_EQ(array.elements[c]->dataFont.size, 12)
      << "what it had of the deleted style now comes from the root";
  EXPECT_EQ(array.elements[o]->dataFont.size, 9);
  EXPECT_EQ(FindNamedStyle("Child", array), c);

  // A new style takes the first empty slot, not the deleted one's.
  array.elements.push_back(nullptr);
  EXPECT_EQ(AddStyleCopy(*Style("New"), &array), 4);

  // Deleting a style without a parent leaves its children without one.
  DeleteNamedStyle(root, &array);
  EXPECT_EQ(array.elements[c]->basedOn, kNoStyleId);
}

TEST_F(NamedStyles, ARingOfParentsOpensWithOneReport) {
  RStyleArray array;
  // The ids point at indexes that are filled later: A names C at 2, B names A at 0, and C names B
  // at 1, which closes the ring. D hangs on C from outside it.
  const WORD a = Add(&array, *Style("A", DocumentId(2)));
  const WORD b = Add(&array, *Style("B", DocumentId(a)));
  Add(&array, *Style("C", DocumentId(b)));
  Add(&array, *Style("D", DocumentId(2)));
  Add(&array, *Style("Past the end", DocumentId(40)));
  Add(&array, *Style("Another array", MakeStyleId(0, kProgramStyleArray)));
  for (WORD i = 0; i < 3; ++i) EXPECT_EQ(GetParentStyleIndex(array, i), -1) << "on the ring";
  EXPECT_EQ(GetParentStyleIndex(array, 3), 2) << "leads into the ring, not back to itself";
  int visited = 0;
  // Returning false ends the walk, so the limit of 100 turns an endless ring into a failed check,
  // not a hang. The two visits are D and then C, whose own parent no longer counts.
  ForEachStyleInChain(array, 3, [&](WORD, const RStyleSheet&) { return ++visited < 100; });
  EXPECT_EQ(visited, 2) << "the walk stops where the ring closes";

  // Three parents are cleared: A's, which opens the ring, the index 40 past the end, and the one
  // in another array. Just one message is shown for them, and it names A.
  EXPECT_EQ(RepairStyleParents(&array), 3);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_STYLE_PARENT_REPAIRED});
  EXPECT_NE(std::string(GetShownMessageText(0)).find("\"A\""), std::string::npos);
  EXPECT_EQ(array.elements[a]->basedOn, kNoStyleId);
  EXPECT_EQ(array.elements[b]->basedOn, DocumentId(a)) << "one break opens the ring";
  EXPECT_EQ(array.elements[4]->basedOn, kNoStyleId);
  EXPECT_EQ(array.elements[5]->basedOn, kNoStyleId);
  ResetShownMessages();
  // A second pass finds nothing to do, so the repair can be run again without changing styles or
  // showing a message.
  EXPECT_EQ(RepairStyleParents(&array), 0);
  EXPECT_TRUE(GetShownMessageIds().empty());
}

TEST_F(NamedStyles, ArraysReadBackByteForByte) {
  std::unique_ptr<RStyleArray> program(CreateProgramStyleArray());
  ASSERT_NE(program, nullptr);
  g_document = CreateDocumentStyleArray();
  ASSERT_NE(g_document, nullptr);
  auto copy = Style("Heading", DocumentId(0));
  // The style gets a parent, a picture placement and a state of its own, so the round trip covers
  // more than the default values.
  copy->placementFlags |= RStyleSheet::kPictureGiven;
  copy->picture.first = 2;
  copy->styles[RStyleSheet::kObjectAttributes].state = ThreeState(1);
  Add(g_document, *copy);
  const RStyleArray* arrays[] = {program.get(), g_document};
  for (const RStyleArray* array : arrays) {
    const std::string bytes = Written(array);
    std::unique_ptr<CObject> read;
    ASSERT_EQ(Read(bytes, &read), 0);
    auto* again = dynamic_cast<RStyleArray*>(read.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->elements.size(), array->elements.size());
    // Comparing the bytes written again checks whatever the stream carries, without listing the
    // members one by one.
    EXPECT_EQ(Written(again), bytes);
  }
  std::unique_ptr<RStyleArray> copied(CopyStyleArray(*g_document));
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(Written(copied.get()), Written(g_document));
  // The copy must hold style objects of its own; with shared pointers, a change in one array would
  // show in the other.
  EXPECT_NE(copied->elements[1], g_document->elements[1]);
}

// A style of a merge's table: its name, the size of its data font, its parent's index (-1 none).
struct MergeStyle {
  const char* name;
  LONG points;
  int parent;
};

// Styles are appended directly, without AddStyleCopy, so that the row number in the table is the
// index. Parents may therefore name later rows, and a deleted style can be set up by an empty
// name. The array takes over each pointer.
void Fill(RStyleArray* array, const std::vector<MergeStyle>& styles) {
  for (const MergeStyle& m : styles) {
    auto style = Style(m.name, m.parent < 0 ? kNoStyleId : DocumentId(static_cast<WORD>(m.parent)));
    style->dataFont.size = m.points;
    array->elements.push_back(style.release());
  }
}

std::vector<std::string> Names(const RStyleArray& array) {
  std::vector<std::string> names;
  for (const RStyleSheet* style : array.elements)
    names.emplace_back(style ? GetStringText(style->name) : "-");
  return names;
}

struct MergeCase {
  const char* what;
  std::vector<MergeStyle> target;
  std::vector<MergeStyle> source;
  std::vector<std::string> names;  // the target's afterwards
  // Where each source style ended up in the target, -1 for one that was not brought over.
  std::vector<int> numbers;        // by source index
  std::vector<LONG> parents;       // the target's styles' parents afterwards
};

TEST_F(NamedStyles, AnotherDocumentsStylesJoinTheTargetsByName) {
  const LONG none = kNoStyleId;
  // Ids inside the source are translated before styles are compared. In the last case Base is
  // matched to 0, so the incoming Child has parent 0 while the target's Child has parent 1. Equal
  // in all else, they still differ, and the newcomer becomes Child1 at index 3 with parent 0.
  const std::vector<MergeCase> cases = {
      {"a unique name is kept",
       {{"Normal", 10, -1}},
       {{"Memo", 10, -1}},
       {"Normal", "Memo"},
       {1},
       {none, none}},
      {"a clash with the same settings is the target's style",
       {{"Normal", 10, -1}},
       {{"Normal", 10, -1}},
       {"Normal"},
       {0},
       {none}},
      {"a clash with other settings arrives under a unique name",
       {{"Normal", 10, -1}, {"Normal1", 8, -1}},
       {{"Normal", 12, -1}},
       {"Normal", "Normal1", "Normal2"},
       {2},
       {none, none, none}},
      {"a parent after its child is placed first and the child follows its number",
       {{"Normal", 10, -1}},
       {{"Child", 12, 1}, {"Base", 14, -1}},
       {"Normal", "Base", "Child"},
       {2, 1},
       {none, none, DocumentId(1)}},
      {"a deleted style is not brought and its ids name none",
       {{"Normal", 10, -1}},
       {{"", 10, -1}, {"Memo", 10, -1}},
       {"Normal", "Memo"},
       {-1, 1},
       {none, none}},
      {"equal children of equal parents are the target's",
       {{"Base", 14, -1}, {"Child", 12, 0}},
       {{"Base", 14, -1}, {"Child", 12, 0}},
       {"Base", "Child"},
       {0, 1},
       {none, DocumentId(0)}},
      {"a child equal but for its parent is another style",
       {{"Base", 14, -1}, {"Other", 16, -1}, {"Child", 12, 1}},
       {{"Base", 14, -1}, {"Child", 12, 0}},
       {"Base", "Other", "Child", "Child1"},
       {0, 3},
       {none, none, DocumentId(1), DocumentId(0)}},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.what);
    RStyleArray target;
    RStyleArray source;
    Fill(&target, c.target);
    Fill(&source, c.source);
    std::vector<int> numbers;
    ASSERT_TRUE(MergeNamedStyles(source, &target, &numbers));
    EXPECT_EQ(Names(target), c.names);
    EXPECT_EQ(numbers, c.numbers);
    std::vector<LONG> parents;
    for (const RStyleSheet* style : target.elements) parents.push_back(style->basedOn);
    EXPECT_EQ(parents, c.parents);
  }
}

TEST_F(NamedStyles, AMergedIdNamesTheTargetsNumberAndOthersStay) {
  // The position is the source index and the value the target's: document id 1 becomes 4. Both a
  // -1 and an index past the list, such as 3, give no style, and a program-wide id passes through
  // because those styles are not merged.
  const std::vector<int> numbers = {-1, 4, 0};
  const LONG program = MakeStyleId(1, kProgramStyleArray);
  const std::vector<std::pair<LONG, LONG>> cases = {
      {kNoStyleId, kNoStyleId},       {DocumentId(0), kNoStyleId}, {DocumentId(1), DocumentId(4)},
      {DocumentId(2), DocumentId(0)}, {DocumentId(3), kNoStyleId}, {program, program},
  };
  for (const auto& [id, merged] : cases) EXPECT_EQ(MergedStyleId(id, numbers), merged) << id;
}

TEST_F(NamedStyles, AMergeThatRunsOutOfMemoryLeavesTheTargetAsItWas) {
  bool merged = false;
  int failed = 0;
  // Each round lets the allocations fail one step later, until a merge succeeds. The limit of 200
  // keeps the loop finite, and the arrays are built anew so that no round sees the remains of
  // another.
  for (long n = 0; n < 200 && !merged; ++n) {
    RStyleArray target;
    RStyleArray source;
    Fill(&target, {{"Normal", 10, -1}});
    Fill(&source, {{"Normal", 12, -1}, {"Memo", 10, 0}, {"Note", 9, -1}});
    std::vector<int> numbers;
    {
      // The failure is armed after Fill and the guard's scope closes before the checks, so it
      // falls within the merge itself.
      MemDebugFailureGuard guard;
      MemDebugFailAfter(n);
      merged = MergeNamedStyles(source, &target, &numbers) != FALSE;
    }
    SCOPED_TRACE(n);
    if (merged) {
      EXPECT_EQ(Names(target), (std::vector<std::string>{"Normal", "Normal1", "Memo", "Note"}));
      // Memo's source parent was Normal at 0, which arrived as Normal1 at 1, so the id has to
      // follow.
      EXPECT_EQ(target.elements[2]->basedOn, DocumentId(1));
    } else {
      ++failed;
      EXPECT_EQ(Names(target), std::vector<std::string>{"Normal"});
      EXPECT_EQ(target.elements[0]->dataFont.size, 10);
      EXPECT_TRUE(numbers.empty());
    }
  }
  EXPECT_TRUE(merged) << "with memory enough the merge goes through";
  // Without this count the test would also pass if the very first merge succeeded and no failure
  // had been met.
  EXPECT_GT(failed, 2) << "memory ran out at several points";
}

}  // namespace
