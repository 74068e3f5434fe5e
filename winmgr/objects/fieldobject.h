// Field objects: the box showing one field of the current record with its label, borders, dotted
// baselines, drop-down arrow and, while browsing, its own scroll bar; its kind data and stored form;
// how a new one is made from a field and sized for a number of characters; and where its list of
// values comes from. FieldObjectHandler (objecthandlers.h) answers its messages and hands the rest
// to DataObjectHandler.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "user.h"
#include "winmgr/objects/dataobject.h"
#include "wintypes.h"

// The room of a label's text, its NUL included.
inline constexpr WORD kFieldLabelRoom = 256;
// The four field ids of an object's own value list: the listed field, the field shown and indexed,
// the key of that index, and one carried to the field editor.
inline constexpr int kValueListFieldCount = 4;

// A field object's kind data.
struct FieldObjectBlock {
  DataObjectPrefix prefix;  // the window is the scroll bar while one is shown
  DrawAttributes label;     // its font style word carries the label's alignment (centred, right)
  HGLOBAL ownList;          // the object's own value list (count, entry width, entries), null none
  LONG labelWidth;          // view units
  LONG labelHeight;
  LONG baseline;  // the ascent of the first text line, view units
  BYTE visibleLines;
  DWORD listFields[kValueListFieldCount];  // kNoField: none
  char labelText[kFieldLabelRoom];
};

inline FieldObjectBlock* FieldBlockOf(ViewObjectEntry* object) {
  return object ? static_cast<FieldObjectBlock*>(object->data) : nullptr;
}

// The stored block, from its first stored byte: 65 fixed bytes, the label and its NUL, one spare
// byte; its size in memory counts the two bytes of the window in front (69 + the label's length).
inline constexpr DWORD kFieldBlockFixedBytes = 65;
inline constexpr DWORD kFieldBlockLeastSize = 69;
// A value list block: a 16-bit count, a 16-bit entry width, the entries.
inline constexpr DWORD kValueListHead = 4;

// The flag-word bits of a field object beside the data-bound ones: its border sides, dotted
// baselines, data-entry style and the print-time options.
inline constexpr WORD kFieldBorderBits = 0x000F;
inline constexpr WORD kFieldBaselines = 0x0010;
inline constexpr WORD kFieldSideBits = 0x001F;
inline constexpr WORD kFieldEntryStyleBits = 0x0300;
inline constexpr WORD kFieldEntryBox = 0x0000;
inline constexpr WORD kFieldEntryBoxAndList = 0x0100;
inline constexpr WORD kFieldEntryDropDown = 0x0300;
inline constexpr WORD kFieldPrintOptions = 0x7000;
inline constexpr WORD kFieldPrintContinues = 0x1000;
// kObjectBounds of a field object: its value box alone, without the label.
inline constexpr DWORD kFieldBoundsValueBox = 0x02;
// The flag long's bits: the label kept outside the border and fill, the drop-down arrow drawn.
inline constexpr DWORD kFieldLabelOutside = 0x0002;
inline constexpr DWORD kFieldDrawsArrow = 0x0004;

// What a new field object is made from (message 1's parameter): the field and its display format,
// the bounds (updated to the object's final ones), the flag word, the label's attributes, a named
// style (kNoNamedStyle none) and the label text (null: the field's name).
struct FieldObjectCreation {
  DWORD fieldId;
  WORD displayFormat;
  LongRect* bounds;
  WORD flagWord;
  DrawAttributes labelAttributes;
  LONG namedStyle;
  LPCSTR labelText;
};

// Lays the label out (its width and height from its text and font, capped at the object's size;
// none when hidden) and the baseline offset; with countLines the value box's visible lines as well.
void LayoutFieldLabel(ViewObjectEntry* object, BOOL countLines);
// Sets the rectangle's right and bottom so that the value box holds the characters at 100 %, with
// its label, its width a whole number of grid units.
void SizeFieldForWidth(ViewObjectEntry* object, LongRect* rect, WORD characters);

// The flag word a new field object of the view takes: the view's default borders and label.
inline WORD DefaultFieldFlagWord(const ViewRecord* view) {
  return static_cast<WORD>((view->defaultWords[0] & kFieldSideBits) |
                           (view->defaultWords[1] & kDataLabelBits));
}
// The characters a field drawn with the field tool by a click is made wide.
inline constexpr WORD kDrawnFieldCharacters = 10;
// Message 8 of a field object (fielddrawing.cpp): the outline follows the mouse; at the end the field
// of the tracking record (none: the main table's first) is made at the drawn rectangle's corner, ten
// characters wide and at least as large as the drag, with the view's defaults.
LRESULT CreateFieldByDrawing(ViewObjectEntry* object, DWORD flags, LPARAM parameter);
// The drop-down arrow button at the top right of a value box (view-DC units): drawn, or with a hit
// point (view-DC units) only asked whether the point is on it.
BOOL DrawListArrow(const RECT& box, const POINT* hit);

// Where an object's list of values comes from: 0 for other kinds and fields without one; with its
// own list the data-entry style; with the field definition's values or lookup field
// kValueListFromField | the style. The out ids (kNoField first) and handle (null first) get the
// object's ids and own list, or a copy of the definition's values the caller frees, or the lookup
// field as the first id.
inline constexpr WORD kValueListFromField = 0x8000;
WORD GetFieldValueListSource(ViewObjectEntry* object, DWORD* ids, HGLOBAL* list);
WORD GetFieldValueListFlags(ViewObjectEntry* object);
// The first child of the window whose class is "EDIT" (case ignored), null when none.
HWND FindEditChild(HWND window);

// The object behind a field's scroll bar: the bar keeps its view and the object's index (not a
// pointer into the object table, which moves when the table grows). Null when either is gone.
ViewObjectEntry* FindScrollBarObject(HWND bar);

// Installs what the data side asks of the objects: which panels show a field.
void InstallFieldObjectServices();
