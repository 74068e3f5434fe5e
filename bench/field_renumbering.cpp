// Both field-reference passes over a document of 50 tables of 100 fields, 1,000 calculated fields
// of 4 references each and a chain of joins: nanoseconds per reference beside a plain walk of the
// same formula codes with EXPRFINDFLD in the same run, so that a pass that searches the field lists
// per reference shows at once as a ratio that grows with the document.
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/document_bench_support.h"
#include "bench/stopwatch.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/fields/referencepass.h"
#include "datamgr/fields/renumber.h"
#include "expr/velqexpr.h"
#include "kernel/memory.h"
#include "utils/memory.h"
#include "utils/submem.h"

namespace {

constexpr WORD kTables = 50;
// The fields of each stored table. Formula spreads its picks over all 50 × 100 = 5,000 of them.
constexpr WORD kFields = 100;
constexpr WORD kReferencesPerFormula = 4;
constexpr int kRounds = 20;

// The block is cleared because BuildDocument sets only the name, formula and linked field of each
// calculated field; the rest must read as zero.
FieldDescriptor* Fields(WORD count) {
  auto* fields = static_cast<FieldDescriptor*>(AllocGlobalBlock(DWORD{count} * sizeof(FieldDescriptor)));
  std::memset(fields, 0, DWORD{count} * sizeof(FieldDescriptor));
  return fields;
}

// Builds one formula from the document's pool: a zeroed head with only codeLength set, then the
// code bytes straight after it. With four references the code is 1 + 8 + 3 × 9 + 1 = 37 bytes.
FormulaRecordHead* Formula(DocumentData* d, long seed) {
  std::vector<BYTE> code{25};
  for (WORD r = 0; r < kReferencesPerFormula; ++r) {
    // Scatters the references over the tables in a repeatable way. Seed 1 with r = 0 gives 7919 %
    // 5000 = 2919, so table 30, field 20; both numbers count from 1.
    const long k = (seed * 7919 + long{r} * 104729) % (long{kTables} * kFields);
    const DWORD id = MakeFieldId(static_cast<WORD>(k / kFields + 1), static_cast<WORD>(k % kFields + 1));
    code.push_back(21);
    code.push_back(0);
    // The id is written low byte first.
    for (int i = 0; i < 4; ++i) code.push_back(static_cast<BYTE>(id >> (8 * i)));
    code.push_back(10);
    code.push_back(0);
    if (r) code.push_back(10);
  }
  code.push_back(0);
  auto* f = static_cast<FormulaRecordHead*>(
      AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(kFormulaHeadSize + code.size()), d->pool));
  f->codeLength = static_cast<WORD>(code.size());
  std::memcpy(reinterpret_cast<BYTE*>(f) + kFormulaHeadSize, code.data(), code.size());
  return f;
}

// Each table field is linked to its own id, so the document can serve as both source and target of
// the remap pass in Measure.
DocumentData* BuildDocument(WORD calculated) {
  DocumentData* d = bench::NewTableDocument(kTables, kFields);
  for (WORD t = 0; t < kTables; ++t) {
    TableDescriptor& td = d->tables[t];
    td.openTable = PseudoOpenTable();
    td.workRecord = static_cast<BYTE*>(AllocGlobalBlock(16));
    for (WORD f = 0; f < kFields; ++f) {
      FieldDescriptor& fd = td.fields[f];
      fd.type = 0;
      fd.fieldId = fd.linkedField = MakeFieldId(td.tableId, static_cast<WORD>(f + 1));
    }
  }
  TableDescriptor* calc = d->calcTable;
  calc->fields = Fields(calculated);
  calc->fieldCount = calculated;
  for (WORD n = 0; n < calculated; ++n) {
    FieldDescriptor& fd = calc->fields[n];
    std::snprintf(fd.name, sizeof fd.name, "C%u", n + 1u);
    fd.formula = Formula(d, n);
    fd.linkedField = MakeFieldId(kCalcTableId, static_cast<WORD>(n + 1));
  }
  // Holds the address of the pointer to fill next, so joins append in table order and the first
  // needs no special case.
  JoinRecord** link = &d->joins;
  for (WORD t = 1; t < kTables; ++t) {
    // The 8 extra bytes hold the two field ids that the sides point to, so they live as long as
    // the record.
    auto* j = static_cast<JoinRecord*>(AllocSubmem(GMEM_ZEROINIT, sizeof(JoinRecord) + 8, d->pool));
    auto* ids = reinterpret_cast<DWORD*>(j + 1);
    // Field 1 of table t is joined to field 1 of table t + 1. With t from 1 to 49 that makes 49
    // joins.
    ids[0] = MakeFieldId(t, 1);
    ids[1] = MakeFieldId(static_cast<WORD>(t + 1), 1);
    j->pairCount = 1;
    j->sides[0] = JoinSide{t, 0, 0, nullptr, 0, 0, ids};
    j->sides[1] = JoinSide{static_cast<WORD>(t + 1), 0, 0, nullptr, 0, 0, ids + 1};
    *link = j;
    link = &j->next;
    ++d->joinCount;
  }
  // Runs last, once the join list and its count are complete.
  BuildJoinPathMatrix(d);
  return d;
}

// The context carries the address of the caller's long counter.
SHORT CountReference(BYTE*, ExprContext context) {
  ++*reinterpret_cast<long*>(context);
  return 0;
}

struct Timing {
  double passNs;
  double walkNs;
};

Timing Measure(WORD calculated) {
  DocumentData* d = BuildDocument(calculated);
  // Each join adds two references: 250 calculated fields give 1,000 + 98 = 1,098.
  const long references = long{calculated} * kReferencesPerFormula + 2L * (kTables - 1);
  long seen = 0;
  const auto walkStart = bench::Clock::now();
  for (int round = 0; round < kRounds; ++round) {
    for (WORD n = 0; n < calculated; ++n)
      EXPRFINDFLD(reinterpret_cast<BYTE*>(d->calcTable->fields[n].formula) + kFormulaHeadSize,
                  &CountReference, reinterpret_cast<ExprContext>(&seen));
  }
  // Divides by the formula references alone, since the walk never visits the joins.
  const double walk =
      bench::Seconds(walkStart) * 1e9 / (double(kRounds) * calculated * kReferencesPerFormula);
  const auto passStart = bench::Clock::now();
  for (int round = 0; round < kRounds; ++round) {
    RemapDocumentFieldIds(d, d, kPassRemap);
    RemapDocumentFieldIds(d, nullptr, kPassPrune);
  }
  // A round runs both passes but counts its references once, so the figure is the cost of the two
  // together.
  const double pass = bench::Seconds(passStart) * 1e9 / (double(kRounds) * static_cast<double>(references));
  FreeDocumentData(d, TRUE);
  return {pass, walk};
}

}  // namespace

int main() {
  std::printf("%-22s %12s %12s %8s\n", "calculated fields", "pass ns/ref", "walk ns/ref", "ratio");
  for (WORD calculated : {250, 500, 1000}) {
    const Timing t = Measure(calculated);
    std::printf("%-22u %12.1f %12.1f %8.2f\n", unsigned{calculated}, t.passNs, t.walkNs, t.passNs / t.walkNs);
  }
  return 0;
}
