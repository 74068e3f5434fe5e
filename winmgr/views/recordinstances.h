// Record instances of a browse view: which instance and which object lie under a point (through the
// paint walk, so that what is hit is what was drawn), moving the view's current record to an
// instance, stepping from record to record, and showing a record once it is current. A form shows
// its one current record in the record line of its main layout; a report or a label sheet repeats the
// main layout once per record on its pages; a repeating panel repeats the related records of its
// table in lines inside either.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "user.h"
#include "utils/memory.h"
#include "wintypes.h"

// What a hit test found: the instance (its record, which the test allocates and the caller frees
// with FreeRecordHit, its layout and its origin) and, for an object test, the object and its field.
struct RecordHit {
  BYTE* record;
  const BandLayout* layout;
  RecordPoint point;
  SHORT objectIndex;  // the object found (1-based); -1 on entry starts at the front of the chain
  DWORD fieldId;      // 0 when the object shows no field
  WORD bandSlot;      // the summary band hit in find mode
  WORD panelKind;     // kPlacementRepeatedBody for a record line, a band id, 0 none
};
inline constexpr SHORT kHitFromFront = -1;

// The test run once per candidate record line: (record, layout, the line's origin, the point in
// view-DC units, the hit to fill): nonzero on a hit.
using InstanceTest = int (*)(BYTE* record, const BandLayout* layout, const RecordPoint& line, POINT point,
                             RecordHit* hit);
// Whether the point lies on the line (edges included); fills the hit with the instance.
int FindInstanceAt(BYTE* record, const BandLayout* layout, const RecordPoint& line, POINT point,
                   RecordHit* hit);
// The next object under the point after the hit's object index, front to back, in the line, its
// repeating-panel lines and its bands; fills the object index, its field id and that object's
// instance.
int ObjectHitTest(BYTE* record, const BandLayout* layout, const RecordPoint& line, POINT point,
                  RecordHit* hit);

// Runs the test over the record lines of the current view under a view-DC point: nonzero when it
// found something. Pages not laid out yet are not laid out for it: nothing lies there.
int HitTestRecordInstances(POINT point, RecordHit* hit, InstanceTest test);
// The first object that painting the 2 x 2 square around the point reaches (the find mode of
// reports, whose request lines are hit as drawn): nonzero when one was.
int PaintHitTest(int x, int y, RecordHit* hit);
// Frees the hit's record.
void FreeRecordHit(RecordHit* hit);

// A click in the fixed page header or footer of a report (not in the paged layout): the first
// object of the band under the point has its entering macro queued; 1 when the point lay there.
int ClickInFixedBand(HWND pane, POINT point);

// Makes the hit's instance current; with commit the old record is saved first. When the old edit
// will not end or its save is refused nothing moves: 0, the pending edit kept with its record.
int GoToRecordInstance(RecordHit* hit, BOOL commit);

// Where the record's instance of the layout lies: its top left into the record point (whose page is
// the page asked about) and its bottom right into the second; 1 when the record has one there.
int GetRecordInstanceRect(RecordPoint* point, POINT* bottomRight, const BandLayout* layout, BYTE* record);

// Makes a record the current record and brings the objects, panels and status pane along; with
// reread the record is read again where its table's cursor has lost it.
void ShowRecord(BYTE* record, BOOL reread);

// Stepping the current view: 1 moved, 0 not (at an end, or the commit was refused). Go To answers
// 1 in a label view, which does not move.
int GoToNextRecord();
int GoToPreviousRecord();
int GoToFirstRecord();
int GoToRecordNumber(DWORD number);
// Moves the view onto the record: 1 when it was shown.
int GoToRecord(BYTE* record, BOOL allowScan);

// Goes to a page: a form to the record of that number; other views lay the pages out up to it and,
// outside preview, make its first record (stepped skip records on) current, in preview scroll to
// the page's top. 1 when the view moved; 0 past the last page, without a record or when the commit
// was refused.
int GoToPage(WORD page, WORD skip);

// Whether the object is a stop of the tab order: it shows a field on a record line, of the layout
// when one is given, and its field may be edited in the current record; an embedded grid never is.
BOOL IsTabCandidate(ViewObjectEntry* entry, const BandLayout* layout);
// The first object of the tab order after afterIndex (from the head with 0) that shows a field on
// a record line, of the layout when one is given, whose field may be edited in the current record:
// its index, 0 none.
WORD FindFirstEditableField(WORD afterIndex, const BandLayout* layout);

// A copy of the record that addresses one instance of a band (kind 2 for a trailing band, else 1):
// the band's id and the view's layout tree in its panel area, so that values kept for one band
// instance are not taken for another's. Freed with FreeRecord; null without memory.
BYTE* CopyRecordForPanel(const BYTE* record, const PanelPlacement& band);

// The views' record commands (Next, Previous, First, Last) as the menus send them: 1 handled.
int RunRecordStepCommand(UINT command);
