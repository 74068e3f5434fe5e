// Arrays of ids, counted id lists, packed arrays, and the checked and cyclic access to the
// program's object arrays.
#pragma once

#include "classlib/array.h"
#include "wintypes.h"

// An array of 32-bit field ids (table id in the high word, field number in the low word).
class RFieldIDArray : public CDWordArray {
  DECLARE_DYNAMIC(RFieldIDArray)
 public:
  RFieldIDArray() = default;
  // The elements are set from the last index down, so the array grows once to the full size.
  RFieldIDArray(const RFieldIDArray& other);
};

// Appends at the end; the new element's index.
int AddFieldId(DWORD fieldId, RFieldIDArray* array);

// An array of 16-bit table ids.
class RTableIDArray : public CWordArray {
  DECLARE_DYNAMIC(RTableIDArray)
 public:
  RTableIDArray() = default;
  RTableIDArray(const RTableIDArray& other);
};

int AddTableId(WORD tableId, RTableIDArray* array);
// The first index at or after start whose element equals, or -1.
int FindTableId(WORD tableId, int start, const RTableIDArray* array);

// A plain counted list of 32-bit ids (field lists of stored finds, sorts and table views).
struct CountedIdList {
  WORD count;
  DWORD* items;
};

// 1 when both lists hold the same items in the same order (two empty lists, or null ones, are
// the same), else 0.
int IsSameDwordList(const CountedIdList* a, const CountedIdList* b);

// A packed array is one stored block: 16-bit element count, 16-bit element size, one kind byte
// the owner interprets, then the elements back to back from byte 5 (little-endian words).
constexpr int kPackedArrayHeaderSize = 5;

// The address of element n (0-based), or null when n is not below the count.
void* GetPackedArrayItem(void* array, WORD n);
const void* GetPackedArrayItem(const void* array, WORD n);

// The element at the index, and the address of its slot; an index outside the array (below 0 too)
// throws the RBoundaryException.
CObject* GetArrayElement(int index, const CObArray* array);
CObject** GetArrayElementAddress(int index, CObArray* array);

// The program's owning object arrays: deleting the array deletes every element it holds.
class ROwningObArray : public CObArray {
  DECLARE_DYNAMIC(ROwningObArray)
 public:
  ROwningObArray() = default;
  ~ROwningObArray() override;

  // Steps forwards (backwards) from start, each step to the next (previous) element that is not
  // null, wrapping from the last index to 0 (from 0 to the last). -1 when no element is set.
  virtual int NextOccupiedIndex(int start, int steps) const;
  virtual int PreviousOccupiedIndex(int start, int steps) const;

 private:
  int StepOccupied(int start, int steps, int direction) const;
};
