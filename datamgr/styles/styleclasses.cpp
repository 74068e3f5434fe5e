// The style values' own operations.
#include "datamgr/styles/styleclasses.h"

void ConstructThreeState(int value, ThreeState* object) {
  object->state = value == 0 ? ThreeState::kOff : value == 1 ? ThreeState::kOn : ThreeState::kMixed;
}

void AssignThreeState(const ThreeState& source, ThreeState* target) {
  target->state = static_cast<WORD>((target->state & ~3u) | (source.state & 3u));
}

BOOL RXJustifyEqual(const RXJustify& a, const RXJustify& b) {
  const bool aGiven = (a.flags & kStyleValueGiven) != 0;
  const bool bGiven = (b.flags & kStyleValueGiven) != 0;
  if (aGiven != bGiven) return FALSE;
  return !aGiven || a.code == b.code ? TRUE : FALSE;
}

RStyleArray::~RStyleArray() {
  for (RStyleSheet* element : elements) delete element;
}
