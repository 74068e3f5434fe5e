// The parts of a view-definition item: an object array that steps over its filled slots, and the
// array that owns the assistant's parts (cloning them when copied, deleting them when emptied).
#pragma once

#include "classlib/array.h"
#include "resource/framework/tabbeddialog.h"

// The object array with stepping over filled slots, wrapping round at either end.
class WrapObArray : public CObArray {
 public:
  // The index n filled slots after (before) from, counting round from the last slot to the first
  // (the first to the last); -1 when no slot is filled. from may be -1 (before the first) or the size
  // (after the last).
  virtual int StepForward(int from, int n) const;
  virtual int StepBackward(int from, int n) const;
};

class OwnedPartArray : public WrapObArray {
 public:
  OwnedPartArray() = default;
  // Clones each part into the same slot; an empty slot stays empty. Throws the memory exception
  // (nothing then owned).
  OwnedPartArray(const OwnedPartArray& source);
  // Replaces the parts by clones of the source's; on the memory exception the array keeps its own.
  OwnedPartArray& operator=(const OwnedPartArray& source);
  ~OwnedPartArray() override;
};

// The part in the slot (null for an empty one); an index outside 0 to size - 1 throws the class
// library's array exception.
RAssistantPart* GetPartAt(const OwnedPartArray& array, int index);
// Deletes every part, last first, skipping empty slots, and empties the array with its block.
void DeleteAllParts(OwnedPartArray& array);
