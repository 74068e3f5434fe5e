// The field edit of a browse or find view: at most one object of a view is edited at a time. An edit
// starts on a record instance (the old edit ended, another record committed, the pending edit opened
// for the field), the object makes its editor (object message 15 with the field edit context), and
// the edit ends with the editor's value taken into the pending edit or discarded. A refused end keeps
// the editor and the edit: nothing else happens until the value is mended or discarded.
#pragma once

#include "datamgr/records/viewstate.h"
#include "winmgr/views/fieldpermissions.h"
#include "winmgr/views/recordinstances.h"
#include "wintypes.h"

// What the view hands an object with the messages of its edit (15, and 19, 22, 23, 24, 33, 86 while it
// lasts): the current record instance and the edit running on it, laid out as the hit of a record
// instance is. The object sets the editor window; the view keeps it in its state.
struct FieldEditContext {
  BYTE* record;  // the instance's composite record (a summary band's own copy while one is edited)
  const BandLayout* layout;
  RecordPoint point;
  WORD editedObject;  // 1-based, 0 no edit
  HWND editWindow;    // the object's editor window, null none
  WORD editorWord;
  DWORD fieldId;      // of the edited object (table in the high word)
  WORD editorHidden;  // set while the editor is hidden because its instance is scrolled away
  WORD bandId;        // a summary band's id (kFieldEditBandInstance set), else the panel kind
};
// The band id of a summary band's instance carries this bit.
inline constexpr WORD kFieldEditBandInstance = 0x0100;

// Flags of object message 15.
inline constexpr DWORD kEditCreate = 0x0001;
inline constexpr DWORD kEditTake = 0x0004;
inline constexpr DWORD kEditNothing = 0x0008;
inline constexpr DWORD kEditStart = 0x0010;
inline constexpr DWORD kEditTextOnly = 0x0040;
inline constexpr DWORD kEditEnded = 0x0080;
inline constexpr DWORD kEditSelectAll = 0x0100;
inline constexpr DWORD kEditFindMode = 0x0200;
inline constexpr DWORD kEditDiscard = 0x1000;
inline constexpr DWORD kEditHasEditor = 0x4000;

// The context of the view's edit as the state holds it, and the object's part of it kept back.
FieldEditContext GetFieldEditContext(const ViewState* state);
void KeepFieldEditContext(ViewState* state, const FieldEditContext& context);

// Ends the edit of the view's edited object; discard drops what was typed into the editor. 1 when
// it ended (or none was running), 2 when it ended and the pending edit carries a record-level
// change, 0 when the object refused the value (the editor and the edit stay).
// A settings change the frame held back while the edit ran is posted to it again.
int EndFieldEdit(ViewState* state, BOOL discard);
// Whether a field of the active view is being edited while browsing: the frame holds settings
// changes back until the edit ends.
BOOL IsBrowseFieldEditRunning();
// Starts the edit of the hit's field: the old edit ends, another record is committed, the pending
// edit is opened for the field and the object makes its editor; selectAll selects the whole value.
// 1 when the edit started (also when the object made no editor), 0 when refused.
int BeginFieldEdit(RecordHit* hit, WORD selectAll, ViewState* state);
// Opens the pending edit of a new record (or a duplicate of the record's) in the table the layout
// repeats, at the main table's first editable field or a joined table's join field: what opening
// the pending edit answered, 0 when refused (a read-only table says so with 55632).
int BeginNewRecordInTable(BYTE* record, const BandLayout* layout, BOOL duplicate, WORD* outFlags);

// The date as Insert Today's Date types it: day, month and year in the date order of the
// international settings, two digits each, with the date
// separator (kDateOrder...). A date going into a date field or cell carries its whole year, since a date
// field reads a two-digit year as one of the 1900s. The length written.
inline constexpr WORD kDateOrderMonthFirst = 0;
inline constexpr WORD kDateOrderDayFirst = 1;
inline constexpr WORD kDateOrderYearFirst = 2;
int FormatInsertedDate(LPSTR out, int size, WORD year, WORD month, WORD day, WORD order, char separator,
                       BOOL wholeYear);
// Today's date so, in the order and separator of the international settings.
int FormatTodayAsDate(LPSTR out, int size, BOOL wholeYear);

// A walk callback that has every object whose shown value depends on a changed value of the
// instance's record redrawn; never stops the walk.
int RefreshChangedObjectCallback(WORD index, struct WalkContext* context);
// Asks every object shown in the view's pane whether its value changed, and has those that did redrawn.
void RefreshChangedObjects(const ViewState* state);
