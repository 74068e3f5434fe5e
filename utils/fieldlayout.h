// What ordered field lists need of the current view's layout: whether a field keeps its place among
// the summary fields of a list by the layout's bands, and how two fields' band places compare. The
// views install theirs at start-up with SetFieldLayout; until then no field is placed by a layout.
#pragma once

#include "wintypes.h"

class FieldLayout {
 public:
  virtual ~FieldLayout() = default;
  virtual BOOL IsLayoutOrderedField(DWORD fieldId) = 0;
  virtual int CompareFieldLayoutPlaces(DWORD a, DWORD b) = 0;
};

// Installs the views' layout (null: none); answers the previous one (null for none).
FieldLayout* SetFieldLayout(FieldLayout* layout);

// Whether a field keeps its place among the summary fields of a list by the view's layout: its options
// ask for it and it is a summary field of the current view (or its options insist).
BOOL IsLayoutOrderedField(DWORD fieldId);
// The layout comparison of two fields' band places in the current view: -1 when a belongs after b, so
// that moving a back in a list stops there.
int CompareFieldLayoutPlaces(DWORD a, DWORD b);
