// Macro steps through the renumbering passes: field placeholders in step texts, the field maps of
// Export and Import steps, the formulas of Run and Set steps and the key lists of Sort and Find
// Special steps follow renumbered fields, and what vanished is let go of.
#include "datamgr/fields/macropasses.h"

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/fields/tests/passes_fixture.h"
#include "utils/memory.h"
#include "utils/rstring.h"
#include "utils/submem.h"

using namespace fieldtest;

namespace {

// Table 1's first field moves to 4, the second to 3, the third goes, the fourth moves to 1.
const std::vector<std::vector<WORD>> kMoves = {{4, 3, 0, 1}, kStay, kStay};
// The id that stands for no field, used both for a map entry that never had a field and for one
// whose field vanished in the pass.
constexpr DWORD kGone = kNoField;

DWORD F(WORD table, WORD field) {
  return MakeFieldId(table, field);
}

// A text naming the first three fields of table 1, as it is stored and as it must come out.
const char kTagged[] = "Dear <<10001-1-0>>, <<10002-1-0>> and <<10003-1-0>>";
// A placeholder starts with the field id in hex, so 10001 is field 1 of table 1 and becomes 10004
// under kMoves. The vanished third field turns into aaaaaaaa, and the rest of each placeholder is
// kept.
const char kRemapped[] = "Dear <<10004-1-0>>, <<10003-1-0>> and <<aaaaaaaa-1-0>>";

// The size is cast to WORD, so a text and its terminator must fit in 65535 bytes.
char* PoolText(const char* text) {
  auto* copy = static_cast<char*>(AllocZeroMemory(static_cast<WORD>(std::strlen(text) + 1)));
  std::strcpy(copy, text);
  return copy;
}

// Sets count and items without releasing what was there, so the list passed in must be empty.
void PutList(StepTextList* list, const std::vector<const char*>& texts) {
  list->count = static_cast<WORD>(texts.size());
  list->items = static_cast<char**>(AllocZeroMemory(static_cast<WORD>(texts.size() * sizeof(char*))));
  for (size_t i = 0; i < texts.size(); ++i) list->items[i] = PoolText(texts[i]);
}

// A test adds steps with NewStep, runs Reconcile with the moves, and then reads the steps back by
// index through Step.
class MacroPasses : public PassesTest {
 protected:
  void SetUp() override {
    FieldsTest::SetUp();
    MakeTablesAndMacro();
  }

  // A field map of the pairs (the id at 2, the id at 6) in a step's record and part.
  static BYTE* Map(const std::vector<std::pair<DWORD, DWORD>>& pairs) {
    // The memory is zeroed, so the bytes of an entry outside its two ids stay 0.
    auto* map = static_cast<BYTE*>(AllocZeroMemory(static_cast<WORD>(pairs.size() * kFieldMapEntrySize)));
    for (size_t i = 0; i < pairs.size(); ++i) {
      WriteLE32(map + i * kFieldMapEntrySize + 2, pairs[i].first);
      WriteLE32(map + i * kFieldMapEntrySize + 6, pairs[i].second);
    }
    return map;
  }
  // The map does not carry its own length, so the caller passes the number of pairs it built.
  static std::vector<std::pair<DWORD, DWORD>> Pairs(const BYTE* map, size_t count) {
    std::vector<std::pair<DWORD, DWORD>> pairs;
    for (size_t i = 0; i < count; ++i)
      pairs.emplace_back(ReadLE32(map + i * kFieldMapEntrySize + 2),
                         ReadLE32(map + i * kFieldMapEntrySize + 6));
    return pairs;
  }
  FormulaRecordHead* SumFormula(const std::vector<DWORD>& ids) { return Formula(SumCode(ids)); }
  MMSTEP& Step(WORD index) { return macro_->steps[index]; }
  static std::string Text(const RString* text) { return text ? GetStringText(*text) : "<none>"; }
};

TEST_F(MacroPasses, StepTextsNameTheFieldsTheirPlaceholdersNowStandFor) {
  NewStep(kStepDelete)->texts[0] = new RString(kTagged);
  NewStep(kStepOpen)->texts[0] = new RString(kTagged);
  MMSTEP* message = NewStep(kStepMessage);
  message->texts[0] = new RString(kTagged);
  message->texts[1] = new RString("Total <<20001-1-0>>");
  MMSTEP* mail = NewStep(kStepMail);
  mail->mail = static_cast<StepMail*>(AllocZeroMemory(sizeof(StepMail)));
  // The list at index 1 stays zeroed, so the pass also meets an empty list between two filled
  // ones.
  PutList(&mail->mail->lists[0], {kTagged, "no tags"});
  PutList(&mail->mail->lists[2], {kTagged});
  PutList(&mail->mail->attachments, {kTagged});
  Reconcile(kMoves);
  EXPECT_EQ(Text(Step(0).texts[0]), kRemapped);
  EXPECT_EQ(Text(Step(1).texts[0]), kRemapped);
  EXPECT_EQ(Text(Step(2).texts[0]), kRemapped);
  EXPECT_EQ(Text(Step(2).texts[1]), "Total <<20001-1-0>>") << "a field that stays is named as before";
  const StepMail* m = Step(3).mail;
  EXPECT_STREQ(m->lists[0].items[0], kRemapped);
  EXPECT_STREQ(m->lists[0].items[1], "no tags");
  EXPECT_STREQ(m->lists[2].items[0], kRemapped);
  EXPECT_STREQ(m->attachments.items[0], kRemapped);
}

TEST_F(MacroPasses, FieldMapsFollowTheDocumentsSideOfEveryPair) {
  const DWORD other = 0x00050001;  // a field of the file on the other side, never remapped
  MMSTEP* exporting = NewStep(kStepExport);
  exporting->record = static_cast<BYTE*>(AllocZeroMemory(kExportRecordSize));
  // The pair count is kept in the step's record, at byte 164 for an export and byte 6 for an
  // import, and must match the number of entries in the map.
  exporting->record[164] = 5;
  // An export has the document's field first in each pair, an import has it second. Field 1
  // becomes 4, field 2 becomes 3, field 3 becomes none and field 4 becomes 1, and the entry that
  // is already none stays in place, so the number of pairs does not change.
  exporting->parts[2] =
      Map({{F(1, 1), other}, {kGone, other}, {F(1, 2), other}, {F(1, 3), other}, {F(1, 4), other}});
  MMSTEP* importing = NewStep(kStepImport);
  importing->record = static_cast<BYTE*>(AllocZeroMemory(kImportRecordSize));
  importing->record[6] = 3;
  importing->parts[0] = Map({{other, F(1, 4)}, {other, F(2, 2)}, {other, F(1, 1)}});
  Reconcile(kMoves);
  EXPECT_EQ(Pairs(Step(0).parts[2], 5),
            (std::vector<std::pair<DWORD, DWORD>>{
                {F(1, 4), other}, {kGone, other}, {F(1, 3), other}, {kGone, other}, {F(1, 1), other}}))
      << "a field that went is none, the pairs after it still follow their fields";
  EXPECT_EQ(Pairs(Step(1).parts[0], 3),
            (std::vector<std::pair<DWORD, DWORD>>{{other, F(1, 1)}, {other, F(2, 2)}, {other, F(1, 4)}}));
}

TEST_F(MacroPasses, FormulasAndKeyListsFollowTheirFieldsAndGoWhenNothingIsLeft) {
  NewStep(kStepRun)->formula = SumFormula({F(1, 1), F(2, 1)});
  // One list loses only its middle key, the next loses its sole key, which separates shortening a
  // list from dropping it.
  NewStep(kStepSort)->blocks[0] = Keys({F(1, 1), F(1, 3), F(2, 2)});
  NewStep(kStepSort)->blocks[0] = Keys({F(1, 3)});
  NewStep(kStepFindSpecial)->blocks[0] = Keys({F(1, 4)});
  Reconcile(kMoves);
  ASSERT_NE(Step(0).formula, nullptr);
  EXPECT_EQ(ReferencedIds(Code(Step(0).formula)), (std::vector<DWORD>{F(1, 4), F(2, 1)}));
  EXPECT_EQ(KeyFields(Step(1).blocks[0]), (std::vector<DWORD>{F(1, 4), F(2, 2)})) << "the vanished key left";
  EXPECT_EQ(Step(2).blocks[0], nullptr) << "a list without a key left is dropped";
  EXPECT_EQ(KeyFields(Step(3).blocks[0]), (std::vector<DWORD>{F(1, 1)}));
}

TEST_F(MacroPasses, ASetStepLetsGoOfAFieldThatWentBecameAFormulaOrAPicture) {
  // Gives the calculated field case below a field that really exists.
  CalculatedFields({{F(1, 1)}});
  struct Case {
    const char* what;
    DWORD field;
    DWORD expected;  // 0: the field and its formula are let go of
  };
  const Case cases[] = {
      {"a field that moved", F(1, 2), F(1, 3)},
      {"a field that went", F(1, 3), 0},
      {"a field that is a picture after the change", F(2, 3), 0},
      {"a calculated field", MakeFieldId(kCalcTableId, 1), 0},
      {"a field of a table that stays", F(3, 1), F(3, 1)},
  };
  for (const Case& c : cases) {
    MMSTEP* s = NewStep(kStepSet);
    SetStepFirstLong(s, c.field);
    // The formula uses a field that only moves, so when it is gone afterwards the cause is the
    // step's target field and not the formula's own content.
    s->formula = SumFormula({F(1, 1)});
  }
  // Indexes count from 0, so this is field 3 of table 2. That table keeps its numbering, which
  // leaves the new type as the only reason to let go of the field.
  retype_ = [](DocumentData* d) { d->tables[1].fields[2].type = 6; };
  Reconcile(kMoves);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Each case added exactly one step, in order, so the case index is also the step index.
    const MMSTEP& s = Step(static_cast<WORD>(i));
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(StepFirstLong(s), cases[i].expected);
    if (cases[i].expected) {
      ASSERT_NE(s.formula, nullptr);
      // The kept formula has been renumbered as well: its field 1 of table 1 is now field 4.
      EXPECT_EQ(ReferencedIds(Code(s.formula)), std::vector<DWORD>{F(1, 4)});
    } else {
      EXPECT_EQ(s.formula, nullptr);
    }
  }
}

}  // namespace
