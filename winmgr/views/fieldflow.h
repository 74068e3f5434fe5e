// The flow layout of a new view's fields: one field object (a picture field object for a picture
// field) per field, placed in rows across the body or down in columns, each on the design grid, the
// body ending at the lowest object. The body parts of the assistants and the default form use it.
#pragma once

#include <vector>

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// The distances of the flow, view units: the first object's inset from the area's left (ten points),
// the gap between objects (three points), and between columns (twenty points).
inline constexpr LONG kFlowLeftInset = 3200;
inline constexpr LONG kFlowGap = 960;
inline constexpr LONG kFlowColumnGap = 6400;
// A memo field, and one of this many characters or more, is made this wide.
inline constexpr WORD kFlowWideCharacters = 30;

struct FieldFlowRequest {
  std::vector<DWORD> fields;
  BOOL columnar = FALSE;
  BOOL headings = FALSE;  // heading text objects come with the text objects: not made yet
  BOOL select = FALSE;
  const LongRect* area = nullptr;  // in the body panel's coordinates; null the whole panel
  LONG fieldStyle = kNoNamedStyle;
  LONG headingStyle = kNoNamedStyle;
};

// Places the fields into the body of the current view (the view given, made current by the caller)
// and answers how many were placed: the layout stops at the first field that does not fit (below the
// area in rows, beyond it in columns), the rest left unplaced.
WORD LayoutFieldFlow(ViewRecord* view, const FieldFlowRequest& request);
// The width in characters a field's object is made with.
WORD FlowFieldCharacters(DWORD fieldId);
// Installs the flow as the assistants' body builder.
void InstallFieldFlow();
