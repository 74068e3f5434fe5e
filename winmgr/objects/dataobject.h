// What every object that shows a field keeps alike (the field object, the check box and radio button,
// the picture field): the head of its kind data (the child window it owns while one exists, the bound
// field and the display format), its label bits, its read-only state and use count, its tab-order
// marker, and the routines the view windows call after the document's fields changed or the view
// moved. DataObjectHandler (objecthandlers.h) answers these for each kind and hands the rest to the
// base.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "user.h"
#include "wintypes.h"

// The head every data-bound kind's data begins with. Only the field id and the format are stored;
// the window lives while the view shows it.
struct DataObjectPrefix {
  HWND window;
  DWORD fieldId;  // kNoField: none
  WORD format;    // bits 0-14 the display format (0 the field's own), bit 15 the format-on-input flag
};
inline constexpr WORD kDisplayFormatNumberBits = 0x7FFF;
inline constexpr WORD kDisplayFormatInputBit = 0x8000;

// The flag-word bits every data-bound object owns: the label shown and where, the memo flag, read
// only.
inline constexpr WORD kDataLabelShown = 0x0020;
inline constexpr WORD kDataLabelPositionBits = 0x00C0;
inline constexpr WORD kDataLabelAbove = 0x0000;
inline constexpr WORD kDataLabelBelow = 0x0040;
inline constexpr WORD kDataLabelLeft = 0x0080;
inline constexpr WORD kDataLabelRight = 0x00C0;
inline constexpr WORD kDataLabelBits = kDataLabelShown | kDataLabelPositionBits;
inline constexpr WORD kDataShowsMemo = 0x0400;
inline constexpr WORD kDataReadOnly = 0x0800;

// The flags of the data-bound messages: a field set without the memo flag recomputed; the
// tab-marker operations.
inline constexpr DWORD kDataKeepMemoFlag = 0x0800;
inline constexpr DWORD kTabMarkerCreate = 0x0001;
inline constexpr DWORD kTabMarkerDestroy = 0x0004;
inline constexpr DWORD kTabMarkerInvalidate = 0x0080;
inline constexpr DWORD kTabMarkerShow = 0x1000;
inline constexpr DWORD kTabMarkerHide = 0x2000;
// The tab-order marker windows: their class, and their control ids, this plus the object's index.
inline constexpr char kTabMarkerClass[] = "FSTab";
inline constexpr WORD kTabMarkerFirstId = 2134;
// The marker is told to take the number being typed into it.
inline constexpr WORD kTabMarkerCommit = 3403;
// A marker's side, device units.
inline constexpr int kTabMarkerSize = 30;

// How many read-only objects of the views show a field: the second of its descriptor's working
// words, which nothing else of the descriptor's users takes.
inline WORD& ReadOnlyUses(FieldDescriptor& field) {
  return field.working[1];
}
// One use of the field taken back: the new count, 0 when it already was 0 (a count never goes below
// it), kNoSuchFieldUse when the document has no such field.
inline constexpr int kNoSuchFieldUse = -2;
int ReleaseFieldUse(const DocumentData* document, DWORD fieldId);

// The head of an object's kind data, null for an object without any.
inline DataObjectPrefix* DataPrefixOf(ViewObjectEntry* object) {
  return object ? static_cast<DataObjectPrefix*>(object->data) : nullptr;
}

// The label's strip taken off a data-bound object's bounds by the label bits: the value box is what
// is left, the label rectangle the strip.
struct LabelSplit {
  LongRect valueBox;
  LongRect labelRect;
};
LabelSplit SplitLabelStrip(const LongRect& bounds, WORD flagWord, LONG labelWidth, LONG labelHeight);

// Whether a painted instance's record is the view's current record (the same record of the main
// table): its values, pending ones too, are then read from the current record. Positions alone do
// not tell: records read through an index all stand at 0.
bool IsCurrentRecord(const BYTE* record);

// After the document's tables or fields changed: every data-bound object of every page of the
// current view bound again (its memo flag refreshed), a picture field on a field of another type and
// any other kind on a picture field unbound, its read-only use counted, and a field object's value
// list index prepared.
void RebindViewDataObjects();
// Builds the index a value list reads its entries through: on the second list field when it is set,
// else the first, keyed by the third when it belongs to the same table. 1 when building failed.
int PrepareValueListIndex(DWORD fieldId, DWORD first, DWORD second, DWORD third);
// Moves an in-place edit window onto its object after the view scrolled or was zoomed: in design a
// size that changed (rounded ratio other than 1) is taken, otherwise the window keeps its size at
// the new place; an open drop-down list is closed, the window takes the object's font at the new
// scale and is redrawn, and its old place invalidated when it moved.
void RepositionFieldEditor(ViewObjectEntry* object, HWND edit, WORD flags);
// The child control ids of the in-place editors: the edit, and the drop-down list.
inline constexpr WORD kFieldEditId = 11111;
inline constexpr WORD kFieldListId = 11113;
