// Growing and sliding objects of a report's paged layout (the preview and printing): an object that
// shows a record's data may take the size that data needs (a field grows to hold its text, or shrinks
// to nothing when empty), the objects below it or right of it slide up or left to close the gap, and
// the panel that holds them grows or shrinks with them, so that record instances and summary bands
// take the height they need. The view's growth table keeps each object's designed and grown
// rectangles for the record computed last. Forms and mailing labels never grow.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// What the objects are asked about growing (datamgr/documents/objectmessages.h), all with
// kObjectQueryFlag but kObjectPrintExtent: whether the object slides left, slides up or grows
// (nonzero: it takes part), its rectangle for a record (kObjectPrintExtent with these flags,
// parameter a GrownRectQuery; nonzero when it gave one) and its flag word (kObjectGetFlagWord), whose
// print-layout bits select the behaviour.
inline constexpr DWORD kObjectRectForRecordFlags = 48;
inline constexpr DWORD kObjectGrowthBits = kObjectSlidesLeftBit | kObjectSlidesUpBit | kObjectGrowsBit;

// kObjectPrintExtent's parameter: the record, and the object's rectangle for it in view units
// against its panel's origin, as its bounds are (empty, right not beyond left, for none).
struct GrownRectQuery {
  BYTE* record;
  LongRect rect;
};

// One object of the growth table: its 1-based index on the view's design page, whether it was
// worked out for the current record as growing or sliding, its rectangle in view-DC units at 100 %
// against its panel (designed, or grown and slid), and the rectangle it gave for the record in view
// units (empty when none).
struct GrowthEntry {
  WORD object;
  BYTE adjusted;
  SHORT left, top, right, bottom;
  LongRect grown;
};

// Builds the table of the objects of the view's first design page, sorted by the tops of their
// designed rectangles, then by their lefts (equal places keep their drawing order): 1, or 0 without
// memory. No table is made when no object can grow or take part and no panel may grow. With null
// arguments it becomes the view's table (one kept when there is one already), else it is handed out.
int BuildGrowthTable(HGLOBAL* table, WORD* count);
// Frees the view's table and, when it had one, builds it again (its design changed).
void RebuildGrowthTable();
void FreeGrowthTable();
// Whether the view has a growth table.
bool HasGrowthTable();

// The index of the object's entry in the view's table; -1 when the object has none (its designed
// rectangle is then taken).
int FindGrowthEntry(WORD objectIndex);
// A copy of entry i of the view's table (an empty entry outside it).
GrowthEntry GetGrowthEntry(int index);

// Works out the rectangles of the objects for one record of the layout, the bands of bandMask shown.
void ComputeGrownObjects(const BandLayout* layout, BYTE* record, WORD bandMask);

// The bottom of the objects of a panel against the panel (view units): with designed their designed
// bottom, else their grown one; 0 for forms and label views, without a table, or when nothing in
// the panel takes part in growing.
LONG PanelGrownBottom(const PanelPlacement& placement, BOOL designed);
// How much the panel grows for the record computed last (negative: it shrinks).
LONG PanelGrowth(const PanelPlacement& placement);

// GetBandRect with the grown heights of the record computed last.
void GetGrownBandRect(const BandLayout* layout, WORD kind, WORD bandMask, LongRect* rect);

// 0 when the bands summarise the same group, 1 when band A's group encloses band B's (a band
// without a group encloses every other), -1 otherwise.
int CompareBandGroups(const BandLayout* layoutA, WORD bandA, const BandLayout* layoutB, WORD bandB);

// Where a growing field's text goes on on the page at hand: the offset in text of the first line not
// printed on the pages before, the text word-wrapped in width (view-DC units) on dc and the part of
// the field above the page's content (view units) taken as printed. 0 when the field starts on this
// page.
size_t FirstUnprintedLine(HDC dc, LPCSTR text, int width, LONG printedAbove);
// Draws a growing field's text within the page: word-wrapped in its display rectangle (field, view
// units on the current view), a field that began on an earlier page going on with its first line not
// yet printed, at the page's content top (contentTop).
void DrawContinuedText(HDC dc, LPCSTR text, const LongRect& field, LONG contentTop, LONG contentBottom);
