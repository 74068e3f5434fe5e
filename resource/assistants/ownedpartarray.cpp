/*
 * Steps through an array whose slots may be null, and gives its owning form deep copying and
 * cleanup. Copies are made with Clone, so two arrays do not end up deleting the same part, and
 * null slots keep their positions.
 */
#include "resource/assistants/ownedpartarray.h"

#include <utility>

#include "classlib/except.h"

namespace {

int Step(const CObArray& array, int from, int n, int direction) {
  const int size = array.GetSize();
  bool anyFilled = false;
  for (int i = 0; i < size && !anyFilled; ++i) anyFilled = array.GetAt(i) != nullptr;
  // Without this exit the walk below would not end, as only filled slots reduce the count left.
  if (!anyFilled) return -1;
  int index = from;
  for (int left = n; left > 0;) {
    index += direction;
    if (index >= size) index = 0;
    if (index < 0) index = size - 1;
    // With slots 0 and 2 of 3 filled, one step forward from 0 gives 2 and two steps give 0.
    if (array.GetAt(index) != nullptr) --left;
  }
  return index;
}

// Clones the source's parts into the empty target, slot for slot.
void CloneParts(const OwnedPartArray& source, OwnedPartArray& target) {
  target.SetSize(source.GetSize());
  for (int i = 0; i < source.GetSize(); ++i) {
    const auto* part = static_cast<const RAssistantPart*>(source.GetAt(i));
    if (part == nullptr) continue;
    RAssistantPart* clone = part->Clone();
    if (clone == nullptr) AfxThrowMemoryException();
    target.SetAt(i, clone);
  }
}

}  // namespace

int WrapObArray::StepForward(int from, int n) const {
  return Step(*this, from, n, 1);
}

int WrapObArray::StepBackward(int from, int n) const {
  return Step(*this, from, n, -1);
}

OwnedPartArray::OwnedPartArray(const OwnedPartArray& source) {
  try {
    CloneParts(source, *this);
  } catch (CException*) {
    // The destructor does not run when the constructor throws, so the clones made so far are
    // deleted here.
    DeleteAllParts(*this);
    throw;
  }
}

OwnedPartArray& OwnedPartArray::operator=(const OwnedPartArray& source) {
  if (&source == this) return *this;
  // The clones are made whole first; the old parts then go with the copy.
  OwnedPartArray copy(source);
  // If cloning threw, this point is not reached and the array keeps its old parts.
  std::swap(m_pData, copy.m_pData);
  std::swap(m_nSize, copy.m_nSize);
  std::swap(m_nMaxSize, copy.m_nMaxSize);
  return *this;
}

OwnedPartArray::~OwnedPartArray() {
  DeleteAllParts(*this);
}

RAssistantPart* GetPartAt(const OwnedPartArray& array, int index) {
  if (index < 0 || index > array.GetUpperBound()) AfxThrowArrayException();
  return static_cast<RAssistantPart*>(array.GetAt(index));
}

void DeleteAllParts(OwnedPartArray& array) {
  // Deleting a null slot does nothing, and the emptied array makes a second call harmless.
  for (int i = array.GetUpperBound(); i >= 0; --i) delete GetPartAt(array, i);
  array.RemoveAll();
  array.FreeExtra();
}
