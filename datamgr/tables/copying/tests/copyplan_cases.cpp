// The copy plan of field maps between tables of many layouts: which entry each pair gives, when
// adjacent byte copies are merged, where defaults go and what the map's match bit becomes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/tables/copying/copyplan.h"
#include "kernel/memory.h"
#include "utils/submem.h"

namespace {

// One column of a made-up table layout, which Lay turns into a field descriptor. The trailing
// default kind can be left out, so {1, 10, 0} is a column without a default, while {1, 10, 0, 2}
// gets a default head of kind 2.
struct FieldSpec {
  WORD type;
  WORD length;
  WORD decimals;
  WORD defaultKind = 0;  // 0: no default-value option
};

// Bytes of the value alone, without the flag byte that Lay adds in front of it. A text of length
// 10 has 11 value bytes and so takes 12 in the record, a number 9, a date or time 5 and a boolean
// 3. The lengths expected in the cases are sums of these sizes.
WORD ValueSize(const FieldSpec& f) {
  switch (f.type) {
    case 0:
      return 8;
    case 1:
      return static_cast<WORD>(f.length + 1);
    case 5:
      return 2;
    default:
      return 4;
  }
}

// Places the fields one behind another as in a record image, numbering them from 1. The
// descriptors point into *defaults, so that vector has to outlive them and must not be resized
// afterwards. Callers take the field count from the specs, because the returned vector holds one
// more, empty descriptor at its end.
std::vector<FieldDescriptor> Lay(const std::vector<FieldSpec>& specs, WORD tableId,
                                 std::vector<DefaultValueHead>* defaults) {
  std::vector<FieldDescriptor> fields(specs.size() + 1);
  defaults->assign(specs.size(), DefaultValueHead{});
  WORD offset = 5;  // status byte and record id
  for (size_t i = 0; i < specs.size(); ++i) {
    FieldDescriptor& f = fields[i];
    f.type = specs[i].type;
    f.length = specs[i].length;
    f.decimals = specs[i].decimals;
    f.valueSize = ValueSize(specs[i]);
    f.valueOffset = offset;
    f.fieldId = MakeFieldId(tableId, static_cast<WORD>(i + 1));
    // The extra byte is the flag in front of the value. Two texts of length 10 therefore start at
    // 5 and at 5 + 11 + 1 = 17.
    offset = static_cast<WORD>(offset + f.valueSize + 1);
    if (specs[i].defaultKind) {
      (*defaults)[i].kind = specs[i].defaultKind;
      f.defaultValue = &(*defaults)[i];
    }
  }
  return fields;
}

// One line of the field map, by field number. A target of 0xFFFF stands for no target field and
// becomes kNoField when the test builds the map. With sourceTable set to kCalcTableId the same
// number names a field of the calculated table.
struct Pair {
  WORD source;  // field number of source table 1 (0x7FFF in the high word: a calculated field)
  WORD target;
  BYTE flags = kMapEntryUsed;
  WORD sourceTable = 1;
};

// What one value entry must hold. The last source is the id of the last field taken into the
// entry, so a copy merged from fields 1 and 2 names field 2, and a default entry, which has no
// source, names kNoField.
struct Expected {
  BYTE kind;
  WORD length;  // kind 1 only
  DWORD lastSource;
  BYTE flags = 0;
};

// One field map with the plan it must give. Value entries are compared one by one, memo entries by
// their kind and late entries by their number. The name becomes part of the test's name, so it has
// to be unique and made of letters and digits.
struct PlanCase {
  std::string name;
  std::vector<FieldSpec> source;
  std::vector<FieldSpec> target;
  std::vector<Pair> pairs;
  std::vector<Expected> value;  // after the start entry
  std::vector<WORD> memo;
  std::vector<WORD> late;
  bool targetIsFile = false;
};

constexpr FieldSpec kText10{1, 10, 0};
constexpr FieldSpec kText20{1, 20, 0};
constexpr FieldSpec kText5{1, 5, 0};
constexpr FieldSpec kNum8{0, 8, 2};
constexpr FieldSpec kNum10{0, 10, 2};
constexpr FieldSpec kDate{2, 8, 0};
constexpr FieldSpec kTime{3, 8, 0};
constexpr FieldSpec kBool{5, 1, 0};
constexpr FieldSpec kMemo{4, 10, 0};
constexpr FieldSpec kPicture{6, 10, 0};

// Ids of the ordinary source fields, since the test lays the source out as table 1.
DWORD Id(WORD number) {
  return MakeFieldId(1, number);
}

// Fields share a byte copy when they adjoin on both sides. Two texts of length 10 start at 5 and
// 17 in both layouts, so one copy of 24 bytes serves them. If the first goes into a text of length
// 20, the second starts at 17 in the source but at 5 + 22 = 27 in the target, so two copies of 12
// bytes are expected.
const std::vector<PlanCase>& Cases() {
  static const std::vector<PlanCase> cases = {
      {"TwoAdjacentTextsMergeIntoOneCopy",
       {kText10, kText10},
       {kText10, kText10},
       {{1, 1}, {2, 2}},
       {{kPlanCopyBytes, 24, Id(2)}},
       {},
       {}},
      {"ThreeAdjacentFieldsOfMixedTypesMerge",
       {kText10, kNum8, kDate},
       {kText10, kNum8, kDate},
       {{1, 1}, {2, 2}, {3, 3}},
       {{kPlanCopyBytes, 12 + 9 + 5, Id(3)}},
       {},
       {}},
      {"ATextIntoALongerTextCopiesTheSourceBytesAndStopsTheMerge",
       {kText10, kText10},
       {kText20, kText10},
       {{1, 1}, {2, 2}},
       {{kPlanCopyBytes, 12, Id(1)}, {kPlanCopyBytes, 12, Id(2)}},
       {},
       {}},
      {"ATextIntoAShorterTextConverts", {kText10}, {kText5}, {{1, 1}}, {{kPlanConvert, 0, Id(1)}}, {}, {}},
      {"PairsOutOfOrderAreNotMerged",
       {kText10, kText10},
       {kText10, kText10},
       {{2, 1}, {1, 2}},
       {{kPlanCopyBytes, 12, Id(2)}, {kPlanCopyBytes, 12, Id(1)}},
       {},
       {}},
      {"ASkippedSourceFieldStopsTheMerge",
       {kText10, kText10, kText10},
       {kText10, kText10},
       {{1, 1}, {3, 2}},
       {{kPlanCopyBytes, 12, Id(1)}, {kPlanCopyBytes, 12, Id(3)}},
       {},
       {}},
      {"AMatchBitDiffersSoNoMerge",
       {kText10, kText10},
       {kText10, kText10},
       {{1, 1, kMapEntryUsed | kMapEntryMatch}, {2, 2}},
       {{kPlanCopyBytes, 12, Id(1), kMapMatchField}, {kPlanCopyBytes, 12, Id(2)}},
       {},
       {}},
      {"CalculatedSourcesAreNeverMergedOnto",
       {kText10, kText10},
       {kText10, kText10},
       {{1, 1, kMapEntryUsed, kCalcTableId}, {2, 2, kMapEntryUsed, kCalcTableId}},
       {{kPlanCopyBytes, 12, MakeFieldId(kCalcTableId, 1)},
        {kPlanCopyBytes, 12, MakeFieldId(kCalcTableId, 2)}},
       {},
       {}},
      {"ANumberWidenedConverts", {kNum8}, {kNum10}, {{1, 1}}, {{kPlanConvert, 0, Id(1)}}, {}, {}},
      {"ATextIntoANumberConverts", {kText10}, {kNum8}, {{1, 1}}, {{kPlanConvert, 0, Id(1)}}, {}, {}},
      {"DatesTimesAndBooleansAlwaysCopy",
       {kDate, kTime, kBool},
       {kDate, kTime, kBool},
       {{1, 1}, {2, 2}, {3, 3}},
       {{kPlanCopyBytes, 5 + 5 + 3, Id(3)}},
       {},
       {}},
      {"AMemoIntoAMemoIsCopiedThroughTheMemoFile", {kMemo}, {kMemo}, {{1, 1}}, {}, {kPlanCopyMemo}, {}},
      {"APictureIntoAPictureIsCopiedThroughTheMemoFile",
       {kPicture},
       {kPicture},
       {{1, 1}},
       {},
       {kPlanCopyMemo},
       {}},
      {"ATextIntoAMemoBecomesItsText", {kText10}, {kMemo}, {{1, 1}}, {}, {kPlanValueToMemo}, {}},
      {"ATextIntoAPictureGivesNothing", {kText10}, {kPicture}, {{1, 1}}, {}, {}, {}},
      {"AMemoIntoATextConverts", {kMemo}, {kText20}, {{1, 1}}, {{kPlanConvert, 0, Id(1)}}, {}, {}},
      {"AMemoIntoAnExportFileIsHandedAsAPointer",
       {kMemo},
       {kMemo},
       {{1, 1}},
       {{kPlanMemoPointer, 0, Id(1)}},
       {kPlanReleasePointer},
       {},
       true},
      {"UnusedEntriesAndEntriesWithoutTargetGiveNothing",
       {kText10, kText10},
       {kText10, kText10},
       {{1, 1, 0}, {2, 0xFFFF}},
       {},
       {},
       {}},
      {"UnmappedFieldsWithDefaultsGetDefaultEntries",
       {kText10},
       {kText10, {1, 10, 0, 2}, {1, 10, 0, 6}},
       {{1, 1}},
       {{kPlanCopyBytes, 12, Id(1)}, {kPlanDefault, 0, kNoField}, {kPlanDefault, 0, kNoField}},
       {},
       {}},
      {"FormulaDefaultsWaitForTheMemoValues",
       {kMemo},
       {kMemo, {1, 10, 0, 2}, {1, 10, 0, 6}, {1, 10, 0, 9}},
       {{1, 1}},
       {{kPlanDefault, 0, kNoField}},
       {kPlanCopyMemo},
       {kPlanDefault, kPlanDefault}},
      {"AMappedFieldGetsNoDefaultEntry",
       {kText10},
       {{1, 10, 0, 2}},
       {{1, 1}},
       {{kPlanCopyBytes, 12, Id(1)}},
       {},
       {}},
  };
  return cases;
}

class CopyPlanCases : public EngineHome, public ::testing::WithParamInterface<PlanCase> {
 protected:
  void SetUp() override {
    EngineHome::SetUp();
    doc_ = NewDocumentData((root_ / "plan.vlq").c_str(), 0);
    ASSERT_NE(doc_, nullptr);
  }
  // The field arrays belong to vectors of the test body, which are gone by now. They are detached
  // from the descriptors first, so that freeing the document does not follow pointers into dead
  // memory.
  void TearDown() override {
    for (TableDescriptor* t : {&doc_->tables[0], doc_->calcTable}) {
      t->fields = nullptr;
      t->fieldCount = 0;
    }
    FreeDocumentData(doc_, TRUE);
    EngineHome::TearDown();
  }

  DocumentData* doc_ = nullptr;
};

// Builds the document and the target from the case, makes the plan, and then compares its three
// lists and the marks it left on the target fields.
TEST_P(CopyPlanCases, GivesTheEntriesOfTheCase) {
  const PlanCase& c = GetParam();
  // The document's own table array gives way to a zeroed one with a single descriptor, taken from
  // the same pool so that it belongs to the document like the first.
  FreeSubmem(doc_->tables);
  doc_->tables =
      static_cast<TableDescriptor*>(AllocSubmem(GMEM_ZEROINIT, sizeof(TableDescriptor), doc_->pool));
  ASSERT_NE(doc_->tables, nullptr);
  doc_->tableCount = 1;
  std::vector<DefaultValueHead> sourceDefaults, calcDefaults, targetDefaults;
  std::vector<FieldDescriptor> source = Lay(c.source, 1, &sourceDefaults);
  // The calculated table gets the same columns under its own table id, so a case can switch a pair
  // to a calculated source without describing another layout.
  std::vector<FieldDescriptor> calc = Lay(c.source, kCalcTableId, &calcDefaults);
  doc_->tables[0].tableId = 1;
  doc_->tables[0].fields = source.data();
  doc_->tables[0].fieldCount = static_cast<WORD>(c.source.size());
  doc_->calcTable->fields = calc.data();
  doc_->calcTable->fieldCount = static_cast<WORD>(c.source.size());

  std::vector<FieldDescriptor> targetFields = Lay(c.target, 2, &targetDefaults);
  TableDescriptor target{};
  target.tableId = 2;
  target.fields = targetFields.data();
  target.fieldCount = static_cast<WORD>(c.target.size());
  // An import/export format as the target's type: the last type when it is one, else one made so.
  const WORD last = static_cast<WORD>(GetDatabaseTypeCount() - 1);
  DatabaseType* type = GetDatabaseType(c.targetIsFile ? last : 0);
  ASSERT_NE(type, nullptr);
  // The type entry is the engine's and outlives this test, so its kind is remembered and put back
  // once the plan is built.
  const WORD savedKind = type->entryKind;
  if (c.targetIsFile) {
    type->entryKind = kEntryKindFileFormat;
    target.typeIndex = last;
  }

  std::vector<FieldPair> entries;
  for (const Pair& p : c.pairs)
    entries.push_back({p.flags, 0, MakeFieldId(p.sourceTable, p.source),
                       p.target == 0xFFFF ? kNoField : MakeFieldId(2, p.target)});
  CopyPlans plans{};
  ASSERT_EQ(BuildFieldCopyPlan({static_cast<WORD>(entries.size()), entries.data()}, &target, doc_, &plans),
            1);
  type->entryKind = savedKind;

  // The start entry is there even when the map yields nothing, so a case that expects no value
  // entries still finds a count of 1.
  ASSERT_EQ(plans.valueCount, c.value.size() + 1);
  const auto* value = static_cast<const FieldMapEntry*>(GlobalLock(plans.value));
  EXPECT_EQ(value[0].kind, kPlanStart);
  for (size_t i = 0; i < c.value.size(); ++i) {
    const FieldMapEntry& e = value[i + 1];
    EXPECT_EQ(e.kind, c.value[i].kind) << "value entry " << i;
    EXPECT_EQ(e.flags, c.value[i].flags) << "value entry " << i;
    if (e.kind == kPlanCopyBytes) {
      EXPECT_EQ(e.length, c.value[i].length) << "value entry " << i;
    }
    EXPECT_EQ(e.lastSourceField, c.value[i].lastSource) << "value entry " << i;
    // For a merged entry this also ties the offset and the target field together: both have to
    // belong to the same field.
    EXPECT_EQ(e.targetOffset, e.targetField->valueOffset);
  }
  GlobalUnlock(plans.value);
  ASSERT_EQ(plans.memoCount, c.memo.size());
  const auto* memo = static_cast<const FieldMapEntry*>(GlobalLock(plans.memo));
  for (size_t i = 0; i < c.memo.size(); ++i) EXPECT_EQ(memo[i].kind, c.memo[i]) << "memo entry " << i;
  GlobalUnlock(plans.memo);
  ASSERT_EQ(plans.lateCount, c.late.size());
  FreeFieldCopyPlan(&plans);
  EXPECT_EQ(plans.value, nullptr);

  // Every used pair with a target marked its target field as mapped, and only those.
  for (WORD n = 1; n <= target.fieldCount; ++n) {
    // The mark follows the map and not the plan. A text mapped to a picture gives no entry at all,
    // yet its target field still counts as mapped.
    bool mapped = false;
    for (const Pair& p : c.pairs) mapped = mapped || ((p.flags & kMapEntryUsed) && p.target == n);
    EXPECT_EQ(targetFields[n - 1].linkedField, mapped ? 1u : 0u) << "target field " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Maps, CopyPlanCases, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<PlanCase>& param) { return param.param.name; });

}  // namespace
