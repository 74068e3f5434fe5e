// Field definitions: where a new field goes, a field changing its kind, the array's ceiling, the
// change list of a restructure, join field pairs and the calculation order with circular formulas.
#include "datamgr/fields/fielddefinitions.h"

#include "datamgr/fields/formuladependencies.h"
#include "datamgr/fields/joins.h"
#include "datamgr/fields/tests/fieldstest.h"
#include "heap.h"

using namespace fieldtest;

namespace {

class FieldDefinitions : public FieldsTest {
 protected:
  // A definition as a dialog would hand it over, in no table yet and without formula or initial
  // value. Those two decide where it goes, and the tests set them afterwards.
  FieldDescriptor Template(const char* name, WORD type = 1, WORD length = 12) {
    FieldDescriptor f = {};
    std::snprintf(f.name, sizeof f.name, "%s", name);
    f.type = type;
    f.length = length;
    f.valueSize = FieldValueSize(type, length);
    return f;
  }
  // A value block is the length in the first byte, a zero byte, then the text with its null: n + 3
  // bytes in all. The single length byte limits the text to 255 characters.
  BYTE* Value(const char* text) {
    const auto n = static_cast<WORD>(std::strlen(text));
    auto* v = static_cast<BYTE*>(AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(n + 3), doc_->pool));
    v[0] = static_cast<BYTE>(n);
    std::memcpy(v + 2, text, n + 1u);
    return v;
  }
};

TEST_F(FieldDefinitions, ANewFieldGoesWhereItsKindBelongs) {
  Tables({4, 4, 4});
  // Tables 1 and 3 are the same file under two names.
  doc_->tables[0].tableFlags = 0x0100;
  // The shared flag together with the same file is what makes tables 1 and 3 twins; table 2 is
  // left out and must stay at four fields.
  doc_->tables[2].tableFlags = 0x0100;
  FieldDescriptor plain = Template("NEW");
  EXPECT_EQ(AddFieldToTable(&plain, doc_, 1), MakeFieldId(1, 5));
  EXPECT_EQ(doc_->tables[2].fieldCount, 5) << "the other table of the file gets it too";
  EXPECT_STREQ(doc_->tables[2].fields[4].name, "NEW");
  EXPECT_EQ(doc_->tables[1].fieldCount, 4);
  // The field has no column in the file yet, so it carries the mark for a new field in place of a
  // driver number.
  EXPECT_EQ(doc_->tables[0].fields[4].driverFieldNumber, kNewFieldNumber);
  EXPECT_EQ(doc_->tables[0].fields[4].linkedField, MakeFieldId(1, 5));

  FieldDescriptor calculated = Template("CALC", 0, 10);
  calculated.formula = Formula(SumCode({MakeFieldId(1, 1)}));
  // A formula outweighs the table asked for: table 2 is passed, but the field goes to the
  // calculated fields.
  EXPECT_EQ(AddFieldToTable(&calculated, doc_, 2), MakeFieldId(kCalcTableId, 1));
  FieldDescriptor initial = Template("VAR");
  initial.initialValue = Value("x");
  EXPECT_EQ(AddFieldToTable(&initial, doc_, 2), MakeFieldId(kPseudoTableId, 1));
  EXPECT_EQ(doc_->pseudoTable->fields[0].length, 0) << "a pseudo-table keeps no widths";
  EXPECT_EQ(doc_->tables[1].fieldCount, 4);
}

TEST_F(FieldDefinitions, APlainFieldMadeCalculatedMovesAndItsSlotLinksToIt) {
  Tables({3});
  FieldDescriptor edited = Template("FIELD_2", 0, 10);
  edited.formula = Formula(SumCode({MakeFieldId(1, 1)}));
  const DWORD id = UpdateFieldDefinition(&edited, doc_, 1, MakeFieldId(1, 2), kTakeFormula);
  EXPECT_EQ(id, MakeFieldId(kCalcTableId, 1));
  EXPECT_EQ(doc_->tables[0].fields[1].name[0], 0) << "the old slot is cleared";
  // The slot stays in the array, so the fields after it keep their numbers, and the link leads
  // from the old id to the new one.
  EXPECT_EQ(doc_->tables[0].fields[1].linkedField, id);
  EXPECT_EQ(doc_->tables[0].fieldCount, 3);

  FieldDescriptor renamed = Template("FIELD_1B", 0, 10);
  // With no change of kind the definition is overwritten in place and the id stays valid.
  EXPECT_EQ(UpdateFieldDefinition(&renamed, doc_, 1, MakeFieldId(1, 1), 0), MakeFieldId(1, 1)) << "same kind";
  EXPECT_STREQ(doc_->tables[0].fields[0].name, "FIELD_1B");
}

TEST_F(FieldDefinitions, TheFieldPastTheCeilingIsRefusedAndTheOthersStay) {
  // One below the ceiling, so the first append takes the last place and the second must fail.
  Tables({static_cast<WORD>(kMaxTableFields - 1)});
  FieldDescriptor last = Template("LAST");
  EXPECT_EQ(AppendFieldDescriptor(&last, doc_, 1), MakeFieldId(1, kMaxTableFields));
  // A full array has to stay under 64 KB, so raising kMaxTableFields or enlarging FieldDescriptor
  // can break this.
  EXPECT_LT(DWORD{kMaxTableFields} * sizeof(FieldDescriptor), 65536u);
  FieldDescriptor past = Template("PAST");
  EXPECT_EQ(AppendFieldDescriptor(&past, doc_, 1), 0u);
  EXPECT_EQ(doc_->tables[0].fieldCount, kMaxTableFields);
  EXPECT_STREQ(doc_->tables[0].fields[0].name, "FIELD_1");
  EXPECT_STREQ(doc_->tables[0].fields[kMaxTableFields - 1].name, "LAST");
}

TEST_F(FieldDefinitions, AFailedGrowthLeavesTheFieldsAsTheyWere) {
  Tables({3});
  FieldDescriptor extra = Template("EXTRA");
  {
    MemDebugFailureGuard guard;
    // Zero allocations are let through, so the very first one the append makes fails. The guard's
    // block closes before the checks.
    MemDebugFailAfter(0);
    EXPECT_EQ(AppendFieldDescriptor(&extra, doc_, 1), 0u);
  }
  EXPECT_EQ(doc_->tables[0].fieldCount, 3);
  EXPECT_STREQ(doc_->tables[0].fields[2].name, "FIELD_3");
}

// Reads a word with its low byte first: bytes 2, 1 give 258. Going byte by byte matters because
// the driver number sits at the odd offset 39.
WORD EntryWord(const BYTE* entry, int offset) {
  return static_cast<WORD>(entry[offset] | (entry[offset + 1] << 8));
}

TEST_F(FieldDefinitions, TheChangeListOfARestructure) {
  Tables({4});
  DocumentData* changed = CopyDocumentData(doc_, 0, TRUE);
  ASSERT_NE(changed, nullptr);
  BYTE* list = nullptr;
  WORD count = 0;
  // No changes is a success with a null list, not a failure, so callers must test the list before
  // reading it.
  ASSERT_EQ(ListTableFieldChanges(doc_, changed, 1, &list, &count), 1);
  EXPECT_EQ(list, nullptr) << "nothing changed";
  std::snprintf(changed->tables[0].fields[1].name, kFieldNameRoom, "RENAMED");
  ASSERT_EQ(ListTableFieldChanges(doc_, changed, 1, &list, &count), 1);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(EntryWord(list, 0), 1);
  EXPECT_STREQ(reinterpret_cast<char*>(list + 6), "RENAMED");
  // Driver numbers count from 0, so the second field has 1. The 33 bytes from offset 6 up to here
  // hold a name of 32 characters and its null.
  EXPECT_EQ(EntryWord(list, 39), 1) << "the old field's driver number";
  FreeGlobalBlock(list);

  FieldDescriptor added = Template("ADDED");
  ASSERT_NE(AppendFieldDescriptor(&added, changed, 1), 0u);
  // The arguments are the field and then the table: this empties field 4 of table 1 but keeps its
  // slot.
  ClearFieldDefinition(changed, 4, 1);
  ASSERT_EQ(ListTableFieldChanges(doc_, changed, 1, &list, &count), 1);
  // The earlier rename is still in the copy, so the list holds the rename, the deletion and the
  // addition, in field order.
  ASSERT_EQ(count, 3);
  EXPECT_EQ(EntryWord(list + std::size_t{kFieldChangeEntrySize}, 0), kDeletedFieldType);
  EXPECT_EQ(EntryWord(list + std::size_t{kFieldChangeEntrySize}, 39), 3);
  EXPECT_STREQ(reinterpret_cast<char*>(list + std::size_t{2} * kFieldChangeEntrySize + 6), "ADDED");
  EXPECT_EQ(EntryWord(list + std::size_t{2} * kFieldChangeEntrySize, 39), kNewFieldNumber);
  FreeGlobalBlock(list);
  FreeDocumentData(changed, TRUE);
}

TEST_F(FieldDefinitions, JoinPairsGrowInStepsOfFour) {
  Tables({2, 2});
  ASSERT_NE(vlqtest::AddJoin(doc_, 1, 2, {{MakeFieldId(1, 1), MakeFieldId(2, 1)}}), nullptr);
  // Going from one pair to six passes the first room of four, so the earlier pairs must survive a
  // move to a larger block. The ids may run past the tables' two fields, as they are stored
  // without a lookup.
  for (WORD n = 2; n <= 6; ++n) ASSERT_EQ(AddJoinPair(doc_, 1, MakeFieldId(1, n), MakeFieldId(2, n)), 0);
  // Fetched only after the additions, because growing can put the join in another block.
  const JoinRecord* j = doc_->joins;
  ASSERT_EQ(j->pairCount, 6);
  for (WORD n = 0; n < 6; ++n) {
    EXPECT_EQ(j->sides[0].fieldIds[n], MakeFieldId(1, n + 1));
    EXPECT_EQ(j->sides[1].fieldIds[n], MakeFieldId(2, n + 1));
  }
  EXPECT_EQ(AddJoinPair(doc_, 2, 0, 0), 1) << "no second join";
  EXPECT_EQ(AddJoinPair(doc_, 0, 0, 0), 1);
  // Pairs 7 and 8 fit the room; the ninth needs a block that cannot be had.
  ASSERT_EQ(AddJoinPair(doc_, 1, MakeFieldId(1, 7), MakeFieldId(2, 7)), 0);
  ASSERT_EQ(AddJoinPair(doc_, 1, MakeFieldId(1, 8), MakeFieldId(2, 8)), 0);
  {
    MemDebugFailureGuard guard;
    MemDebugFailAfter(0);
    // Lack of memory gives -1000, apart from the 1 for a join that does not exist, and the eight
    // stored pairs stay in place.
    EXPECT_EQ(AddJoinPair(doc_, 1, MakeFieldId(1, 9), MakeFieldId(2, 9)), -1000);
  }
  EXPECT_EQ(doc_->joins->pairCount, 8);
  EXPECT_EQ(doc_->joins->sides[1].fieldIds[7], MakeFieldId(2, 8));
}

TEST_F(FieldDefinitions, AFormulaUsingItselfThroughAnotherLeavesBothFlagged) {
  Tables({2});
  const DWORD c1 = MakeFieldId(kCalcTableId, 1);
  const DWORD c2 = MakeFieldId(kCalcTableId, 2);
  // Field 1 uses 2, and 2 uses 1, which closes the circle. Field 3 reads only a table field, and 4
  // uses 2 from outside the circle.
  CalculatedFields({{c2, MakeFieldId(1, 1)}, {c1}, {MakeFieldId(1, 2)}, {c2}});
  std::vector<WORD> order;
  ASSERT_EQ(BuildCalculationOrder(doc_, kCalcTableId, &order), 1);
  // Bit 0x08 of a formula's flags marks it as circular. The lambda looks the formula up at each
  // call, so it also sees the one replaced later.
  const auto flagged = [&](WORD n) { return (doc_->calcTable->fields[n - 1].formula->flags & 0x08) != 0; };
  EXPECT_TRUE(flagged(1));
  EXPECT_TRUE(flagged(2));
  EXPECT_FALSE(flagged(3));
  EXPECT_TRUE(flagged(4)) << "a formula over a circular one is circular too";
  // Field 1 leads to 2, whose use of 1 is already under way, so 2 is placed first and 1 after it.
  // Circular fields still get a place in the order.
  EXPECT_EQ(order, (std::vector<WORD>{2, 1, 3, 4})) << "dependencies first";
  // Broken up, the chain is analysed clean.
  doc_->calcTable->fields[1].formula = Formula(SumCode({MakeFieldId(1, 1)}));
  // Formulas 1 and 4 are the same records that were flagged before, so building the order must
  // clear old marks as well as set new ones.
  ASSERT_EQ(BuildCalculationOrder(doc_, kCalcTableId, &order), 1);
  for (WORD n = 1; n <= 4; ++n) EXPECT_FALSE(flagged(n)) << n;
  // The order is the same as before, but now for a plain reason: 1 and 4 both use 2, which no
  // longer needs either.
  EXPECT_EQ(order, (std::vector<WORD>{2, 1, 3, 4}));
}

}  // namespace
