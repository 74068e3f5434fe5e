// The data-set accessors on a document of 50 tables of 100 fields: nanoseconds per call of
// GetFieldDescriptor, GetFieldInfo and SlicesEqual beside a plain array lookup of the same fields in the
// same run, so that an accessor that walks a list instead of indexing shows at once.
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/document_bench_support.h"
#include "bench/stopwatch.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "kernel/memory.h"
#include "utils/memory.h"
#include "utils/submem.h"

namespace {

constexpr WORD kTables = 50;
constexpr WORD kFields = 100;
constexpr long kCalls = 4000000;

DocumentData* BuildDocument() {
  DocumentData* d = bench::NewTableDocument(kTables, kFields);
  for (WORD t = 0; t < kTables; ++t) d->tables[t].sliceLength = 5;
  SetCurrentDocument(d);
  LayoutRecordSlices();
  return d;
}

template <class Body>
double NanosecondsPerCall(Body body) {
  const auto start = bench::Clock::now();
  body();
  return bench::Seconds(start) * 1e9 / kCalls;
}

}  // namespace

int main() {
  DocumentData* d = BuildDocument();
  std::vector<DWORD> ids;
  for (long i = 0; i < kCalls; ++i) {
    const long k = (i * 7919) % (long{kTables} * kFields);
    ids.push_back(MakeFieldId(static_cast<WORD>(k / kFields + 1), static_cast<WORD>(k % kFields + 1)));
  }
  // The peer: the same fields found in a flat array by index.
  std::vector<FieldDescriptor*> flat;
  for (WORD t = 0; t < kTables; ++t)
    for (WORD f = 0; f < kFields; ++f) flat.push_back(&d->tables[t].fields[f]);
  volatile WORD sink = 0;
  const double array = NanosecondsPerCall([&] {
    for (DWORD id : ids) sink = flat[(FieldTable(id) - 1u) * kFields + FieldNumber(id) - 1u]->type;
  });
  const double descriptor = NanosecondsPerCall([&] {
    for (DWORD id : ids) sink = GetFieldDescriptor(d, id)->type;
  });
  FieldInfo info{};
  const double fieldInfo = NanosecondsPerCall([&] {
    for (DWORD id : ids) sink = static_cast<WORD>(GetFieldInfo(id, &info) + info.width);
  });
  BYTE* a = AllocRecord(0);
  BYTE* b = AllocRecord(0);
  const double slices = NanosecondsPerCall([&] {
    for (DWORD id : ids) {
      const WORD t = FieldTable(id);
      sink = static_cast<WORD>(SlicesEqual(GetCurrentRecordSlice(a, t), GetCurrentRecordSlice(b, t), t));
    }
  });
  (void)sink;
  std::printf("%-20s %10s %8s\n", "call", "ns/call", "ratio");
  std::printf("%-20s %10.2f %8.2f\n", "array lookup", array, 1.0);
  std::printf("%-20s %10.2f %8.2f\n", "GetFieldDescriptor", descriptor, descriptor / array);
  std::printf("%-20s %10.2f %8.2f\n", "GetFieldInfo", fieldInfo, fieldInfo / array);
  std::printf("%-20s %10.2f %8.2f\n", "SlicesEqual", slices, slices / array);
  FreeRecord(a);
  FreeRecord(b);
  SetCurrentDocument(nullptr);
  FreeDocumentData(d, TRUE);
  return 0;
}
