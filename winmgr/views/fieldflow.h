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
// The distances of the fields laid down a view: the start's inset from the body's corner (and the
// gap below what is there when a row starts again), the gap before a new column, and the body's
// height without fields.
inline constexpr LONG kFieldsDownInset = 960;
inline constexpr LONG kFieldsDownColumnGap = 320;
inline constexpr LONG kFieldsDownEmptyHeight = 6400;
// The label byte of the fields laid down: each label at its field's left.
inline constexpr BYTE kFieldsDownLabelLeft = 0xA0;
// LayoutFieldsDown's flags: the start is not snapped to the grid.
inline constexpr BYTE kFieldsDownNoSnap = 0x08;
// The flags of both whole-view layouts: the fields go into the view's current repeating panel (the
// layout of its current record instance) instead of the body, and that panel's line takes their
// height. A view whose current layout is no repeating panel of its own takes them in the body.
inline constexpr BYTE kFieldsInRepeatingPanel = 0x04;
// Lays the fields (null: every field of the document in order) into the body of the current view one
// after another, each with the label byte's label, from 960 in from the body's corner: with stepDown
// each below the last by verticalStep, with stepRight each right of it by horizontalStep. A field
// past the page area's foot starts a new column right of the rightmost; one past the body's right
// starts again at the first column below the lowest. The body ends at the lowest field (6400 below
// the start without any). Answers how many were placed.
WORD LayoutFieldsDown(LONG horizontalStep, LONG verticalStep, BOOL stepRight, BOOL stepDown, BYTE labelByte,
                      BYTE flags, const std::vector<DWORD>* fields);
// The fields laid across a view: the start's inset from the body's corner, each field's width in
// characters; LayoutFieldsAcross's flags: each field gets a bold heading in the page header.
inline constexpr LONG kFieldsAcrossInset = 320;
inline constexpr WORD kFieldsAcrossCharacters = 15;
inline constexpr BYTE kFieldsAcrossHeadings = 0x08;
// Lays the fields (null: every field of the document in order) side by side in one row of the
// current view's body, 15 characters each and no label (a picture field as large as such a field),
// from 320 in from its corner. When they do not fit across a portrait page of the view's own printer
// settings, the view turns landscape first; a field past the right edge then widens the view by a
// page across. With kFieldsAcrossHeadings each field but a picture gets its name as a bold heading
// above it in the page header, which grows to hold them. The body ends at the fields' bottom (6400
// below the start without any). With decoration the page header gets a box (not printed) and a line
// at its foot behind the headings, and the body a line at its foot. Answers how many were placed.
WORD LayoutFieldsAcross(BOOL decoration, BYTE flags, const std::vector<DWORD>* fields);
// Installs the flow as the assistants' body builder and the repeating panel part's builder.
void InstallFieldFlow();
