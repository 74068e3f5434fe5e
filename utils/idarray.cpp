// Id arrays, counted id lists, packed arrays and object-array access.
#include "utils/idarray.h"

#include "utils/exceptions.h"

IMPLEMENT_DYNAMIC(RFieldIDArray, CDWordArray)
IMPLEMENT_DYNAMIC(RTableIDArray, CWordArray)
IMPLEMENT_DYNAMIC(ROwningObArray, CObArray)

namespace {

// The target must start out empty: only the source's indexes are written, so older elements beyond
// them would stay. With three elements, index 2 is set first and 1 and 0 then fall into slots that
// exist; an empty source has upper bound -1 and copies nothing.
template <class A>
void CopyFromLastDown(A& to, const A& from) {
  for (int i = from.GetUpperBound(); i >= 0; --i) to.SetAtGrow(i, from.GetAt(i));
}

template <class A, class T>
int AppendAtEnd(A& array, T value) {
  // Taken before the array grows, since SetAtGrow changes the size: with four elements the value
  // goes to index 4.
  const int index = array.GetSize();
  array.SetAtGrow(index, value);
  return index;
}

}  // namespace

RFieldIDArray::RFieldIDArray(const RFieldIDArray& other) : CDWordArray() {
  CopyFromLastDown(*this, other);
}

int AddFieldId(DWORD fieldId, RFieldIDArray* array) {
  return AppendAtEnd(*array, fieldId);
}

RTableIDArray::RTableIDArray(const RTableIDArray& other) : CWordArray() {
  CopyFromLastDown(*this, other);
}

int AddTableId(WORD tableId, RTableIDArray* array) {
  return AppendAtEnd(*array, tableId);
}

// To walk all matches, pass the last result plus 1. A start at or past the size finds nothing.
int FindTableId(WORD tableId, int start, const RTableIDArray* array) {
  for (int i = start < 0 ? 0 : start; i < array->GetSize(); ++i) {
    if (array->GetAt(i) == tableId) return i;
  }
  return -1;
}

int IsSameDwordList(const CountedIdList* a, const CountedIdList* b) {
  // A list without items counts as empty whatever its count says, so the loop below never reads
  // through a null pointer.
  const WORD countA = a && a->items ? a->count : 0;
  const WORD countB = b && b->items ? b->count : 0;
  if (countA != countB) return 0;
  for (WORD i = 0; i < countA; ++i) {
    if (a->items[i] != b->items[i]) return 0;
  }
  return 1;
}

const void* GetPackedArrayItem(const void* array, WORD n) {
  if (!array) return nullptr;
  const auto* bytes = static_cast<const BYTE*>(array);
  const WORD count = ReadLE16(bytes);
  const WORD elementSize = ReadLE16(bytes + 2);
  if (n >= count) return nullptr;
  // The fifth header byte is skipped: item 2 of 4-byte elements lies at 5 + 2 * 4 = 13.
  return bytes + kPackedArrayHeaderSize + static_cast<std::size_t>(n) * elementSize;
}

void* GetPackedArrayItem(void* array, WORD n) {
  return const_cast<void*>(GetPackedArrayItem(static_cast<const void*>(array), n));
}

CObject* GetArrayElement(int index, const CObArray* array) {
  // An empty array has upper bound -1, so every index throws.
  if (index < 0 || index > array->GetUpperBound()) ThrowBoundaryException();
  return array->GetAt(index);
}

CObject** GetArrayElementAddress(int index, CObArray* array) {
  if (index < 0 || index > array->GetUpperBound()) ThrowBoundaryException();
  return &array->ElementAt(index);
}

ROwningObArray::~ROwningObArray() {
  for (int i = 0; i < GetSize(); ++i) delete GetAt(i);
}

// With elements only at 1 and 4 of five, one step forwards from 4 passes the empty 0 and stops at
// 1. Zero steps answer the start index itself, even if its slot is null.
int ROwningObArray::StepOccupied(int start, int steps, int direction) const {
  const int size = GetSize();
  bool any = false;
  for (int i = 0; i < size && !any; ++i) any = GetAt(i) != nullptr;
  // Without this exit the inner loop below would never end on an array of nulls.
  if (!any) return -1;
  // A start outside the array counts as just before the first (after the last) element.
  int index = start < 0 || start >= size ? (direction > 0 ? size - 1 : 0) : start;
  for (; steps > 0; --steps) {
    do {
      // Adding the size keeps a step back from 0 in range: (0 - 1 + 5) % 5 = 4.
      index = (index + direction + size) % size;
    } while (!GetAt(index));
  }
  return index;
}

int ROwningObArray::NextOccupiedIndex(int start, int steps) const {
  return StepOccupied(start, steps, 1);
}

int ROwningObArray::PreviousOccupiedIndex(int start, int steps) const {
  return StepOccupied(start, steps, -1);
}
