// A document with a field of every kind, made current, and the field lists its filters give: the
// table fields of each type (one hidden, one deleted, one linked), variables, calculated fields with
// and without summaries, table-bound and on summary panels. Shared by the data side's list tests and
// the dialog framework's field list over the same document.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/fields/fieldlists.h"
#include "datamgr/fields/panelfields.h"
#include "utils/submem.h"

namespace fieldlisttest {

inline constexpr DWORD C(WORD n) {
  return MakeFieldId(1, n);
}
inline constexpr DWORD O(WORD n) {
  return MakeFieldId(2, n);
}
inline constexpr DWORD V(WORD n) {
  return MakeFieldId(kPseudoTableId, n);
}
inline constexpr DWORD K(WORD n) {
  return MakeFieldId(kCalcTableId, n);
}

// Customers 1..10: Zip number, Name text, Since date, Called time, Notes memo, Active boolean, Photo
// picture, Secret text (hidden), a deleted field, Area text (linked).
inline constexpr DWORD kZip = C(1), kName = C(2), kSince = C(3), kCalled = C(4), kNotes = C(5),
                       kActive = C(6), kPhoto = C(7), kArea = C(10);
// Orders: Item text, Amount number.
inline constexpr DWORD kItem = O(1), kAmount = O(2);
// Variables: Rate, Quiet (hidden).
inline constexpr DWORD kRate = V(1);
// Calculated: Total (over Orders), Sum (a summary), Avg (a simple summary with its own summary
// definition, on a panel), Count (a simple summary on a panel), Remark (a memo over Customers).
inline constexpr DWORD kTotal = K(1), kSum = K(2), kAvg = K(3), kCount = K(4), kRemark = K(5);

// The panels of the current view show these fields: summary panel 256 as the view objects find it.
class PanelParts : public BasicDocumentParts, public PanelFieldSearch {
 public:
  BOOL FindFieldPanelInView(DWORD id) override { return onPanel.count(id) ? TRUE : FALSE; }
  WORD FindNextPanelWithField(DWORD id, ViewRecord*, WORD after) override {
    return onPanel.count(id) && after < kSummaryPanel ? kSummaryPanel : 0;
  }
  static constexpr WORD kSummaryPanel = 256;
  std::set<DWORD> onPanel{kSum, kAvg, kCount};
};

struct FieldSpec {
  const char* name;
  WORD type;
  BYTE flags = 0;
  DWORD linked = 0;
};

class FieldListDocument {
 public:
  FieldListDocument() {
    doc = NewDocumentData("/tmp/LISTS.VLQ", 0);
    EXPECT_NE(doc, nullptr);
    previous_ = SetCurrentDocument(doc);
    previousParts_ = SetDocumentParts(&parts);
    previousSearch_ = SetPanelFieldSearch(&parts);
    EXPECT_TRUE(vlqtest::SetTableCount(doc, 2));
    Table(&doc->tables[0], "Customers",
          {{"Zip", 0},
           {"Name", 1},
           {"Since", 2},
           {"Called", 3},
           {"Notes", 4},
           {"Active", 5},
           {"Photo", 6},
           {"Secret", 1, kFieldHidden},
           {"", 1},
           {"Area", 1, 0, kZip}});
    Table(&doc->tables[1], "Orders", {{"Item", 1}, {"Amount", 0}});
    Table(doc->pseudoTable, "", {{"Rate", 0}, {"Quiet", 0, kFieldHidden}});
    Table(doc->calcTable, "", {{"Total", 0}, {"Sum", 0}, {"Avg", 0}, {"Count", 0}, {"Remark", 4}});
    Formula(kTotal, 2, 0);
    Formula(kSum, 0, kFormulaSummaries);
    Formula(kAvg, 0, kFormulaSummaries | kFormulaSimpleSummaries | kFormulaUnderAnalysis);
    Formula(kCount, 0, kFormulaSummaries | kFormulaSimpleSummaries | kFormulaUnderAnalysis);
    Formula(kRemark, 1, 0);
    GetFieldDescriptor(doc, kAvg)->blockChain = &definition_;
  }
  ~FieldListDocument() {
    GetFieldDescriptor(doc, kAvg)->blockChain = nullptr;
    SetPanelFieldSearch(previousSearch_);
    SetDocumentParts(previousParts_);
    SetCurrentDocument(previous_);
    FreeDocumentData(doc, TRUE);
  }
  void SetOrderMode(WORD mode) { doc->flags = static_cast<WORD>((doc->flags & ~kDocFieldOrderMask) | mode); }
  // A custom order for Customers as the document file holds it: the ids, then 0.
  void SetCustomOrder(const std::vector<DWORD>& ids) {
    TableDescriptor& t = doc->tables[0];
    FreeSubmem(t.lists[1]);
    t.lists[1] = static_cast<DWORD*>(
        AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>((t.fieldCount + 1) * sizeof(DWORD)), doc->pool));
    for (size_t i = 0; i < ids.size(); ++i) t.lists[1][i] = ids[i];
  }

  DocumentData* doc = nullptr;
  PanelParts parts;

 private:
  void Table(TableDescriptor* t, const char* name, const std::vector<FieldSpec>& specs) {
    std::strcpy(t->name, name);
    ASSERT_TRUE(vlqtest::SetMemoryFields(t, static_cast<WORD>(specs.size())));
    for (size_t i = 0; i < specs.size(); ++i) {
      FieldDescriptor& f = t->fields[i];
      std::strcpy(f.name, specs[i].name);
      f.type = specs[i].type;
      f.fieldFlags = specs[i].flags;
      f.linkedField = specs[i].linked;
    }
  }
  void Formula(DWORD id, WORD table, WORD flags) {
    auto* f = static_cast<FormulaRecordHead*>(AllocSubmem(GMEM_ZEROINIT, kFormulaHeadSize + 2, doc->pool));
    f->table = table;
    f->flags = flags;
    f->codeLength = 2;
    GetFieldDescriptor(doc, id)->formula = f;
  }

  DocumentData* previous_ = nullptr;
  DocumentParts* previousParts_ = nullptr;
  PanelFieldSearch* previousSearch_ = nullptr;
  SummaryDefinition definition_{};
};

// What lists of the table word and filter give in definition order.
struct FilterCase {
  WORD table;
  DWORD filter;
  std::vector<DWORD> ids;
};

inline std::vector<FilterCase> DefinitionOrderCases() {
  const std::vector<DWORD> customers{kZip, kName, kSince, kCalled, kNotes, kActive, kPhoto, kArea};
  const std::vector<DWORD> calculated{kTotal, kSum, kAvg, kCount, kRemark};
  auto join = [](std::vector<std::vector<DWORD>> parts) {
    std::vector<DWORD> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  return {
      {1, 0, join({customers, {kRate}, calculated})},
      {0, 0, join({customers, {kItem, kAmount}, {kRate}, calculated})},
      {1, kFieldListTypeMask | kFieldListNoCalculated, {kRate}},
      {1,
       kFieldListNoMemo | kFieldListNoBoolean | kFieldListNoPicture | kFieldListNoSecondTable |
           kFieldListNoCalculated,
       {kZip, kName, kSince, kCalled, kArea}},
      {1,
       kFieldListNoNumber | kFieldListNoText | kFieldListNoSecondTable | kFieldListNoCalculated,
       {kSince, kCalled, kNotes, kActive, kPhoto}},
      {1, kFieldListNoLinked,
       join({{kZip, kName, kSince, kCalled, kNotes, kActive, kPhoto}, {kRate}, calculated})},
      {2, kFieldListTableBound | kFieldListNoSecondTable, {kItem, kAmount, kTotal}},
      {1, kFieldListTableBound | kFieldListNoSecondTable, join({customers, {kRemark}})},
      {0, kFieldListTableBound | kFieldListNoSecondTable | kFieldListTypeMask, {kTotal, kRemark}},
      {1, kFieldListNonSummary | kFieldListNoSecondTable, join({customers, {kTotal, kRemark}})},
      {1, kFieldListSortable, {kTotal, kSum, kCount}},
      {0, kFieldListSortable | kFieldListNonSummary, {kTotal}},
      {kFieldListNoTables, 0, join({{kRate}, calculated})},
      {kFieldListVariablesOnly, kFieldListNoCalculated, {kRate}},
      {kFieldListCalculatedOnly, kFieldListNoSecondTable, calculated},
  };
}

}  // namespace fieldlisttest
