// The page rows of a view that shows several records a page (reports, mailing labels, the paged
// layout): one instance of the main layout per record (per copy of a label), placed one after the
// other down the page (or across label columns), with the summary bands due at each record and the
// page breaks they ask for. A page is laid out when it is asked for, after the pages before it; the
// page row store keeps each page's start record and rows.
#pragma once

#include <vector>

#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "wintypes.h"

// A label view's secondFlags: its labels run across the columns first, else down each column first.
inline constexpr WORD kViewLabelsAcross = 0x0004;
// Each band not shown leaves the record line no wider than this: the record line takes no height.
inline constexpr LONG kNarrowestInstance = 640;

// The page's row block, laid out when it is not or when recompute asks for it: null for page 0, past
// the last page, or without memory. With keepLocked the block stays locked for the caller (who
// releases it, ReleasePageRows) and the records between the page's first and the next page's are
// kept in the main table's cursor; without, the address is only a sign of success.
BYTE* BuildPageRows(WORD page, BOOL recompute, BOOL keepLocked);

// Where one instance of the layout goes for the record: position (in, and out when the instance moves
// to a later page) and where the instance after it starts (next). bandMask holds the bands due at
// the record (bit i for band slot i); a layout other than the main one works it out itself.
void LayoutRecordInstance(RecordPoint* position, RecordPoint* next, const BandLayout* layout, BYTE* record,
                          BYTE* bandMask);
// Lays out the lines of a repeating panel whose first line starts at start, one a related record of
// the record (the panel's rectangle when it has fixed lines): where the last line ends.
RecordPoint LayOutPanelLines(const RecordPoint& start, const BandLayout* panel, BYTE* record);
// The instance's extent: rect's left and top give its place, and right and bottom are set. Grown
// objects count in the paged layout; MeasurePlainInstance counts the designed sizes alone.
void MeasureRecordInstance(const BandLayout* layout, WORD bandMask, LongRect* rect, BYTE* record);
void MeasurePlainInstance(const BandLayout* layout, WORD bandMask, LongRect* rect);

// The bands of the layout due at the record: leading ones at the first record of their group,
// trailing ones at the last.
BYTE DueBands(const BandLayout* layout, BYTE* record);

// Steps the record to the next record of the layout's table: 1, or 0 at the end.
int FetchLayoutRecord(BYTE* record, const BandLayout* layout);

// The record of row index of the page: the page's start record stepped index times, into record (a
// composite record): 1, or 0 when the page or the row does not exist.
int GetPageRowRecord(WORD page, WORD row, BYTE* record);

// A record's row of the main table's cursor taken into use while its values are read, and released
// again, unless the view reads its records on demand. Given the layout whose record line the record
// fills, the joined tables' slices the line shows outside its repeating panels are read into the
// record first and their rows held as well (from a copy: the caller may step the record meanwhile),
// for a line's field of a joined table reads its value from the related row the line stands on.
class CursorRowInUse {
 public:
  CursorRowInUse(const BYTE* record, WORD table);
  CursorRowInUse(BYTE* record, WORD table, const BandLayout* line);
  ~CursorRowInUse();
  CursorRowInUse(const CursorRowInUse&) = delete;
  CursorRowInUse& operator=(const CursorRowInUse&) = delete;

 private:
  const BYTE* record_;
  WORD table_;
  bool taken_;
  std::vector<BYTE> copy_;
  std::vector<WORD> joined_;
};

// Installs the views' part of Last Record (every page laid out, the last record of the last page
// made current) and the record distance the record-number pane asks for.
void InstallPageRows();
