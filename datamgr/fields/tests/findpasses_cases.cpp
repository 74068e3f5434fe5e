// Stored finds through the renumbering passes: conditions, their table rows, formula operands, the
// find fields and the Find Special keys follow renumbered tables and fields, and what vanished is
// switched off, down to a find left without conditions, which its holders let go of.
#include "datamgr/fields/findpasses.h"

#include <stdlib.h>
#include <algorithm>

#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/macrorecords.h"
#include "datamgr/documents/tests/docfile_testing.h"
#include "datamgr/fields/referencepass.h"
#include "datamgr/fields/renumber.h"
#include "datamgr/fields/tests/passes_fixture.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/findinstall.h"
#include "kernel/memory.h"
#include "testing/outsidetools.h"
#include "utils/rstring.h"

using namespace fieldtest;

namespace {

// Checks that stored finds stay consistent while a document's tables and fields are renumbered.
// MakeFinds hangs three finds and the macro steps naming them on the fixture's document, with Set
// packing plain Cond rows into condition sets. A test then renumbers through Reconcile or
// RemoveDocumentTables, and small readers turn the finds and steps back into vectors to compare.
// The finds must be made after SetUp has built the tables and before a pass runs, since set sizes
// and field ids come from that document.
enum class Value { kNumber, kBoolean, kText, kFormula };

// One condition of a one-request set: its table, 1-based field, type, link, and its value.
struct Cond {
  WORD table;
  // Counted from 1 here, but Set stores it less 1 and Seen reports the stored index, so field 2
  // reads back as 1.
  WORD field;
  BYTE type;
  WORD link;
  Value value;
  // Read for Value::kFormula alone; Operand ignores it for the other values.
  std::vector<DWORD> refs = {};  // a formula's references
};

// What a condition is after the passes.
struct Seen {
  WORD table;
  WORD fieldIndex;
  BYTE type;
  // Lets whole vectors of Seen be compared in one EXPECT_EQ.
  bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by its name and argument type when a comparison fails. The type is widened
// to int because a BYTE would be streamed as a character.
void PrintTo(const Seen& s, std::ostream* os) {
  *os << "{" << s.table << ", " << s.fieldIndex << ", " << int{s.type} << "}";
}

constexpr BYTE kOff = kConditionInactive;
// Put into each formula operand's prefix, so that the 0 Formulas expects there can only come from
// a pass having written it.
constexpr BYTE kStaleResultType = 99;

class FindPasses : public PassesTest {
 protected:
  // The current find procedures are remembered before InstallFindServices runs, so that TearDown
  // can put them back for other tests.
  void SetUp() override {
    FieldsTest::SetUp();
    previousProcs_ = GetStoredFindListProcs();
    InstallFindServices();
    MakeTablesAndMacro();
  }
  // The base teardown runs while the find services are still installed; the earlier procedures
  // return after it.
  void TearDown() override {
    FieldsTest::TearDown();
    SetStoredFindListProcs(previousProcs_);
  }

  // Stores bytes in the set's value area and makes the operand refer to them by offset, which
  // stays valid when the memory block moves, as a pointer would not.
  static void WriteValue(HGLOBAL* set, const std::vector<BYTE>& bytes, ConditionOperand* o) {
    // Space is reserved before the set is locked: the call takes the handle's address and may
    // change it, so the lock must be taken on the handle as it is afterwards.
    const DWORD at = ReserveConditionValueSpace(set, static_cast<DWORD>(bytes.size()));
    ASSERT_NE(at, 0u);
    LockedConditionSet s(*set);
    std::memcpy(s.get() + at, bytes.data(), bytes.size());
    // The set's own mark of where its values begin has to follow the new value's offset.
    WriteLE32(s.get() + kSetValueLow, at);
    SetOperandOffset(o, at);
  }

  // Numbers and booleans fit in the operand itself; texts and formulas go into the set through
  // WriteValue, so the set handle may change during this call.
  ConditionOperand Operand(HGLOBAL* set, const Cond& c) {
    ConditionOperand o{};
    o.kind = kOperandNumber;
    if (c.value == Value::kNumber) {
      const double five = 5;
      std::memcpy(o.value, &five, sizeof five);
    } else if (c.value == Value::kBoolean) {
      o.kind = kOperandBoolean;
      WriteLE16(o.value, 1);
    } else if (c.value == Value::kText) {
      o.kind = kOperandText;
      WriteValue(set, {0, 'S', 'm', 0}, &o);
    } else {
      o.kind = kOperandFormula;
      const std::vector<BYTE> code = SumCode(c.refs);
      // The formula record is a prefix followed by its code: the code's size at offset 0 and the
      // result type at offset 2. The prefix is filled before the insert, which may move the
      // vector's storage.
      std::vector<BYTE> record(kFindFormulaPrefixSize);
      WriteLE16(record.data(), static_cast<WORD>(code.size()));
      WriteLE16(record.data() + 2, kStaleResultType);
      record.insert(record.end(), code.begin(), code.end());
      WriteValue(set, record, &o);
    }
    return o;
  }

  // Builds a one-request set with two table rows more than the document has tables: three tables
  // give five rows, the five that the saved-file test lists. The handle passes to the caller.
  HGLOBAL Set(const std::vector<Cond>& conds) {
    HGLOBAL set = NewConditionSet(1, static_cast<WORD>(doc_->tableCount + 2));
    EXPECT_NE(set, nullptr);
    for (const Cond& c : conds) {
      // The operand is made before the condition is appended, because its value must already lie
      // in the set when the condition refers to it.
      ConditionOperand first = Operand(&set, c);
      ConditionOperand none{};
      none.kind = kOperandNone;
      WORD index = 0;
      EXPECT_EQ(AppendFindCondition(&index, c.type, c.table, c.field - 1, &first, &none, 0, &set), 0);
      bool celled = false;
      {
        // The lock lives in its own block, so it is released before SetConditionCell, which may
        // change the set handle.
        LockedConditionSet s(set);
        ConditionAt(s.get(), index)->link = c.link;
        celled = GetConditionEntry(s.get(), 0, c.table) != nullptr;
      }
      if (!celled) {
        // A table's row points at the first of its conditions, so later ones of the same table add
        // no cell. In find 1 the rows of tables 1, 2 and 3 point at conditions 0, 2 and 3.
        EXPECT_EQ(SetConditionCell(&set, 0, c.table, static_cast<SHORT>(index)), 0);
      }
    }
    return set;
  }

  // The list has one entry more than there are ids, and the zeroed allocation makes it the 0 that
  // ends the list. Five ids take 24 bytes.
  BYTE* FieldList(const std::vector<DWORD>& ids) {
    auto* list = static_cast<BYTE*>(
        AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>((ids.size() + 1) * sizeof(DWORD)), doc_->pool));
    for (size_t i = 0; i < ids.size(); ++i) WriteLE32(list + i * sizeof(DWORD), ids[i]);
    return list;
  }

  // Find 1: conditions on the three tables, a formula over tables 1 and 2 and one over tables 1 and
  // 3. Find 2: one condition on table 2's last field. Find 3: Find Special keys only. Macro Find
  // steps name 1, 2 and 3.
  void MakeFinds() {
    doc_->finds = static_cast<StoredFind*>(AllocSubmem(GMEM_ZEROINIT, 3 * sizeof(StoredFind), doc_->pool));
    doc_->findCount = 3;
    StoredFind& one = doc_->finds[0];
    one.conditions = Set({
        {1, 1, kConditionAtLeast, kLinkNextField, Value::kNumber},
        {1, 2, kConditionBeginsWith, kLinkEndOfTable, Value::kText},
        {2, 1, kConditionEqual, kLinkEndOfTable, Value::kNumber},
        {3, 2, kConditionEqual, kLinkNextField, Value::kText},
        {3, 1, kConditionAtLeast, kLinkOr, Value::kFormula, {MakeFieldId(1, 1), MakeFieldId(2, 1)}},
        {3, 1, kConditionLess, kLinkEndOfTable, Value::kFormula, {MakeFieldId(1, 1), MakeFieldId(3, 1)}},
    });
    // One entry per field, not per condition: the two formula conditions share field 1 of table 3,
    // so six conditions give five ids.
    one.keyBlock = FieldList(
        {MakeFieldId(1, 1), MakeFieldId(1, 2), MakeFieldId(2, 1), MakeFieldId(3, 2), MakeFieldId(3, 1)});
    doc_->finds[1].conditions = Set({{2, 4, kConditionEqual, kLinkEndOfTable, Value::kBoolean}});
    doc_->finds[1].keyBlock = FieldList({MakeFieldId(2, 4)});
    doc_->finds[2].specialKind = 1;
    doc_->finds[2].specialKeys = Keys({MakeFieldId(1, 2), MakeFieldId(2, 4)});
    // Steps name finds from 1, while the array counts from 0. The use count of 1 matches the
    // single step made for each find.
    for (WORD n = 1; n <= 3; ++n) {
      doc_->finds[n - 1].useCount = 1;
      MMSTEP* s = NewStep(kStepFind);
      s->words[3] = n;
      s->texts[0] = new RString("Form");
    }
  }

  // A find without conditions gives an empty vector, as the null check ends the loop at once.
  std::vector<Seen> Conditions(WORD find) {
    std::vector<Seen> seen;
    LockedConditionSet s(doc_->finds[find - 1].conditions);
    for (WORD i = 0; s.get() && i < ConditionCount(s.get()); ++i) {
      const FindCondition* c = ConditionAt(s.get(), i);
      seen.push_back({c->tableId, c->fieldIndex, c->type});
    }
    return seen;
  }
  // The number passed to GetFindTableId counts rows in use, not slots. After the middle table
  // goes, the saved slots hold table 1, a freed row and table 2, yet this reads {1, 2}.
  std::vector<WORD> RowTables(WORD find) {
    std::vector<WORD> tables;
    LockedConditionSet s(doc_->finds[find - 1].conditions);
    for (WORD n = 0; s.get() && GetFindTableId(s.get(), n) != kNoConditionTable; ++n)
      tables.push_back(GetFindTableId(s.get(), n));
    return tables;
  }
  // Reads ids up to the closing 0 and checks that the block's size fits exactly, so a dropped
  // field must also shrink the list. A missing list gives an empty vector.
  std::vector<DWORD> FindFields(WORD find) {
    std::vector<DWORD> ids;
    const BYTE* list = doc_->finds[find - 1].keyBlock;
    for (size_t i = 0; list && ReadLE32(list + i * 4); ++i) ids.push_back(ReadLE32(list + i * 4));
    if (list) {
      EXPECT_EQ(GetSubmemSize(list), (ids.size() + 1) * sizeof(DWORD)) << "the list is shrunk";
    }
    return ids;
  }
  // Each formula operand's references and result type, in condition order.
  std::vector<std::vector<DWORD>> Formulas(WORD find) {
    std::vector<std::vector<DWORD>> refs;
    LockedConditionSet s(doc_->finds[find - 1].conditions);
    for (WORD i = 0; s.get() && i < ConditionCount(s.get()); ++i) {
      const FindCondition* c = ConditionAt(s.get(), i);
      if (c->first.kind != kOperandFormula) continue;
      const BYTE* record = s.get() + OperandOffset(c->first);
      refs.push_back(ReferencedIds(record + kFindFormulaPrefixSize));
      // A switched-off condition's result type is left unchecked, though its references are still
      // returned and compared.
      if (c->type != kOff) {
        EXPECT_EQ(ReadLE16(record + 2), 0) << "a number formula's type, worked out again";
      }
    }
    return refs;
  }
  std::vector<DWORD> SpecialKeys(WORD find) { return KeyFields(doc_->finds[find - 1].specialKeys); }
  // Has an entry for each step of the macro, with -1 for a step that is no longer a Find step, so
  // positions stay comparable.
  std::vector<int> StepFinds() {
    std::vector<int> finds;
    for (WORD i = 0; i < macro_->stepCount; ++i)
      finds.push_back(macro_->steps[i].kind == kStepFind ? macro_->steps[i].words[3] : -1);
    return finds;
  }

  const StoredFindListProcs* previousProcs_ = nullptr;
};

struct PassCase {
  const char* what;
  // For each table, the new number of each old field, with 0 for one that vanished: {0, 1, 2, 3}
  // drops field 1 and makes field 4 into field 3.
  std::vector<std::vector<WORD>> moves;  // empty: table 2 is removed instead
  std::function<void(DocumentData*)> retype;
  std::vector<Seen> first;  // find 1's conditions
  std::vector<WORD> rows;
  std::vector<DWORD> fields;
  std::vector<std::vector<DWORD>> formulas;
  std::vector<int> steps;  // the find each macro step names, -1 an emptied step
  WORD findCount;
  std::vector<DWORD> special;  // the Find Special keys of the find the third step names
};

TEST_F(FindPasses, StoredFindsFollowTheirTablesAndFields) {
  const DWORD noField = kNoField;
  // Find 1 as it was made.
  const std::vector<Seen> made = {{1, 0, kConditionAtLeast}, {1, 1, kConditionBeginsWith},
                                  {2, 0, kConditionEqual},   {3, 1, kConditionEqual},
                                  {3, 0, kConditionAtLeast}, {3, 0, kConditionLess}};
  const std::vector<DWORD> fields = {MakeFieldId(1, 1), MakeFieldId(1, 2), MakeFieldId(2, 1),
                                     MakeFieldId(3, 2), MakeFieldId(3, 1)};
  const std::vector<std::vector<DWORD>> formulas = {{MakeFieldId(1, 1), MakeFieldId(2, 1)},
                                                    {MakeFieldId(1, 1), MakeFieldId(3, 1)}};
  // Made, with the conditions at the indexes switched off.
  auto off = [&](std::vector<Seen> seen, const std::vector<size_t>& indexes) {
    // The vector came in by value, so the shared list of made conditions is left as it was for the
    // other cases.
    for (size_t i : indexes) seen[i].type = kOff;
    return seen;
  };
  // In the vanished-field case field 1 of table 2 goes. Condition 2 stood on it, and condition 4,
  // though on table 3, refers to it in its formula, so both go inactive and that reference becomes
  // kNoField. Row 2 is freed because condition 2 was its last active one; row 3 stays for
  // conditions 3 and 5. Removing table 2 also drops find 2, so find 3 becomes 2 and the steps read
  // {1, -1, 2}.
  const std::vector<PassCase> cases = {
      {"nothing moves",
       {kStay, kStay, kStay},
       nullptr,
       made,
       {1, 2, 3},
       fields,
       formulas,
       {1, 2, 3},
       3,
       {MakeFieldId(1, 2), MakeFieldId(2, 4)}},
      {"a field renumbered keeps its find",
       {{4, 3, 2, 1}, kStay, kStay},
       nullptr,
       {{1, 3, kConditionAtLeast}, {1, 2, kConditionBeginsWith}, made[2], made[3], made[4], made[5]},
       {1, 2, 3},
       {MakeFieldId(1, 4), MakeFieldId(1, 3), MakeFieldId(2, 1), MakeFieldId(3, 2), MakeFieldId(3, 1)},
       {{MakeFieldId(1, 4), MakeFieldId(2, 1)}, {MakeFieldId(1, 4), MakeFieldId(3, 1)}},
       {1, 2, 3},
       3,
       {MakeFieldId(1, 3), MakeFieldId(2, 4)}},
      {"a vanished field's condition goes inactive and its row is freed",
       {kStay, {0, 1, 2, 3}, kStay},
       nullptr,
       off(made, {2, 4}),
       {1, 3},
       {MakeFieldId(1, 1), MakeFieldId(1, 2), MakeFieldId(3, 2), MakeFieldId(3, 1)},
       {{MakeFieldId(1, 1), noField}, formulas[1]},
       {1, 2, 3},
       3,
       {MakeFieldId(1, 2), MakeFieldId(2, 3)}},
      {"a find left with no row is freed and its references become 0",
       {kStay, {1, 2, 3, 0}, kStay},
       nullptr,
       made,
       {1, 2, 3},
       fields,
       formulas,
       {1, -1, 2},
       2,
       {MakeFieldId(1, 2)}},
      {"a value that no longer suits its field's type goes inactive",
       {kStay, kStay, kStay},
       [](DocumentData* d) { d->tables[0].fields[1].type = 2; },
       off(made, {1}),
       {1, 2, 3},
       fields,
       formulas,
       {1, 2, 3},
       3,
       {MakeFieldId(1, 2), MakeFieldId(2, 4)}},
      {"removing the middle of three tables moves the third table's conditions to number 2",
       {},
       nullptr,
       {made[0], made[1], {2, 0, kOff}, {2, 1, kConditionEqual}, {2, 0, kOff}, {2, 0, kConditionLess}},
       {1, 2},
       {MakeFieldId(1, 1), MakeFieldId(1, 2), MakeFieldId(2, 2), MakeFieldId(2, 1)},
       {{MakeFieldId(1, 1), noField}, {MakeFieldId(1, 1), MakeFieldId(2, 1)}},
       {1, -1, 2},
       2,
       {MakeFieldId(1, 2)}},
  };
  for (const PassCase& c : cases) {
    SCOPED_TRACE(c.what);
    // GoogleTest has already run SetUp once and will run TearDown once more at the end, so closing
    // before opening gives each case a fresh document and keeps the calls paired.
    TearDown();
    SetUp();
    MakeFinds();
    // Has to be set before Reconcile. In the type case a begins-with text condition goes inactive,
    // but table 1 keeps its row through its number condition.
    retype_ = c.retype;
    if (c.moves.empty()) {
      // Index 1 is table 2; clearing its open table is what marks it for RemoveDocumentTables.
      doc_->tables[1].openTable = nullptr;
      RemoveDocumentTables(doc_);
      ASSERT_EQ(doc_->tableCount, 2);
    } else {
      Reconcile(c.moves);
    }
    // A wrong count ends the test here, because the readers below index the find array by number.
    ASSERT_EQ(doc_->findCount, c.findCount);
    EXPECT_EQ(Conditions(1), c.first);
    EXPECT_EQ(RowTables(1), c.rows);
    EXPECT_EQ(FindFields(1), c.fields);
    EXPECT_EQ(Formulas(1), c.formulas);
    EXPECT_EQ(StepFinds(), c.steps);
    // The third step's find is the last one in each case, number 3 or 2, so it is a valid 1-based
    // number for the lookups below.
    const int special = c.steps.back();
    EXPECT_EQ(SpecialKeys(static_cast<WORD>(special)), c.special);
    EXPECT_EQ(doc_->finds[special - 1].specialKind, 1);
    if (c.findCount == 3) {
      EXPECT_EQ(Conditions(2).size(), 1u);
      EXPECT_EQ(RowTables(2), std::vector<WORD>{2}) << "the other find's row stays";
    }
  }
}

// A set whose every condition lost its field goes, and so do Find Special keys whose every key did:
// the find then holds nothing, and its Find step is emptied.
TEST_F(FindPasses, AFindWithNothingLeftIsDroppedAndTheOthersRenumbered) {
  MakeFinds();
  // Counted after the finds are made, so a lower count afterwards shows that dropping them gave
  // memory back.
  const DWORD before = GlobalDebugObjectCount();
  // Tables 1 and 2 lose all their fields and table 3 keeps its own. Find 1 survives on condition 3
  // alone, since both formulas refer to field 1 of table 1. Find 2's field and both Find Special
  // keys are gone, so finds 2 and 3 are dropped.
  Reconcile({{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 2, 3, 4}});
  EXPECT_EQ(doc_->findCount, 1);
  EXPECT_EQ(StepFinds(), (std::vector<int>{1, -1, -1}));
  EXPECT_EQ(
      Conditions(1),
      (std::vector<Seen>{
          {1, 0, kOff}, {1, 1, kOff}, {2, 0, kOff}, {3, 1, kConditionEqual}, {3, 0, kOff}, {3, 0, kOff}}));
  EXPECT_EQ(RowTables(1), std::vector<WORD>{3});
  EXPECT_LT(GlobalDebugObjectCount(), before) << "the emptied find's set and keys are freed";
}

// A condition of a type no find makes is switched off rather than passed on; an unused table row
// keeps the set's count of rows in use right.
TEST_F(FindPasses, AConditionOfAnUnknownTypeIsSwitchedOff) {
  MakeFinds();
  {
    LockedConditionSet s(doc_->finds[1].conditions);
    // Changed directly in the locked set, after it was built with a valid type; the lock ends with
    // the block, before the passes work on the set.
    ConditionAt(s.get(), 0)->type = kConditionTypeLimit;
  }
  // No field moves, so the unknown type is the one thing that can cost find 2 its condition.
  Reconcile({kStay, kStay, kStay});
  EXPECT_EQ(doc_->findCount, 2) << "find 2 held only that condition";
  EXPECT_EQ(StepFinds(), (std::vector<int>{1, -1, 2}));
}

// The finds as saved after the middle table went, read by python3-olefile and the block reader of
// datamgr/tests/tools: the emptied find is gone, the kept set's rows name tables 1 and 2.
TEST_F(FindPasses, TheSavedFileHoldsTheFindsAsTheyFollowed) {
  VELQ_REQUIRE_TOOL(vlqtest::HaveOlefile(), "python3-olefile is not installed");
  MakeFinds();
  doc_->tables[1].openTable = nullptr;
  RemoveDocumentTables(doc_);
  // mkdtemp writes the folder's name over the X characters, so this must be a writable array.
  char folder[] = "/tmp/velq-findpasses-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/renumbered.vlq";
  ASSERT_EQ(vlqtest::SaveCurrentDocument(file), 0);
  // A table row is a table number and its first condition. Old table 3 is now table 2 and still
  // points at condition 3, with the freed row left between the two in use. Fields count from 0,
  // and type 0 is a switched-off condition.
  EXPECT_EQ(vlqtest::CheckDocumentFile(file, R"({"header": {"find_count": 2},
      "finds": [{"condition_set": {"rows_in_use": 2,
                  "table_rows": [[1, 0], [43690, -1], [2, 3], [43690, -1], [43690, -1]],
                  "conditions": [{"type": 1, "table": 1, "field": 0}, {"type": 3, "table": 1, "field": 1},
                                 {"type": 0, "table": 2, "field": 0}, {"type": 7, "table": 2, "field": 1},
                                 {"type": 0, "table": 2, "field": 0}, {"type": 6, "table": 2, "field": 0}]}},
                {"conditions": null, "special_kind": 1}]})"),
            "ok\n");
  std::filesystem::remove_all(folder);
}

}  // namespace
