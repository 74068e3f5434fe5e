// What ordered field lists need of the current view's layout. The views install theirs at start-up
// with SetFieldLayout; until then no field is placed by a layout.
#pragma once

#include "wintypes.h"

class FieldLayout {
 public:
  virtual ~FieldLayout() = default;
  // Whether a field keeps its place among the summary fields of a list by the view's layout: its
  // options ask for it and it is a summary field of the current view (or its options insist).
  virtual BOOL IsLayoutOrderedField(DWORD fieldId) = 0;
  // The layout comparison of two fields' band places in the current view: -1 when a belongs after b,
  // so that moving a back in a list stops there.
  virtual int CompareFieldLayoutPlaces(DWORD a, DWORD b) = 0;
};

// Installs the views' layout (null: none); answers the previous one (null for none).
FieldLayout* SetFieldLayout(FieldLayout* layout);
// The installed layout, or the stand-in that places no field.
FieldLayout& GetFieldLayout();
