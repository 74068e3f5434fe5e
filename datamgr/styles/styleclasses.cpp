// The style values' own operations.
#include "datamgr/styles/styleclasses.h"

#include "datamgr/styles/stylevalues.h"

void ConstructThreeState(int value, ThreeState* object) {
  object->m_wFlags = ThreeState(value).m_wFlags;
}

void AssignThreeState(const ThreeState& source, ThreeState* target) {
  *target = source;
}

BOOL RXJustifyEqual(const RXJustify& a, const RXJustify& b) {
  return StyleCodesEqual(a, b);
}

RStyleArray::~RStyleArray() {
  for (RStyleSheet* element : elements) delete element;
}
