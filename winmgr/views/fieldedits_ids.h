// The messages, strings and window ids of editing field values in place.
#pragma once

// Refusals of a field edit (the table's name for both %s where there is one).
#define IDS_CANNOT_CHANGE_CALCULATED 55584
#define IDS_CANNOT_FIND_PICTURE 55587
#define IDS_JOIN_ALLOWS_NO_INSERT 55588
#define IDS_NO_FIELD_TO_EDIT 55589
#define IDS_FIND_ON_CIRCULAR_FORMULA 55590
#define IDS_MEMO_NOT_EDITABLE_NOW 55594
#define IDS_PICTURE_NOT_EDITABLE_NOW 55595
#define IDS_CANNOT_FIND_VARIABLE 55596
#define IDS_FIELD_READ_ONLY 55597
#define IDS_JOIN_ON_CALCULATED 55606
// Typing past a field's length.
#define IDS_INTEGER_PART_TOO_LONG 32988
#define IDS_FIELD_LENGTH_LIMIT 32989
// The stops of Ctrl+click (a sentence) and Ctrl+double-click (a paragraph) in a memo editor.
#define IDS_SENTENCE_STOPS 8800
#define IDS_PARAGRAPH_STOPS 8801

// Control ids of the editors: a field's editor, its value-list drop-down, a grid cell's editor (the
// frame's hidden editor is kFieldEditWindowId, winmgr/program/programglobals.h).
#define IDC_FIELD_EDITOR 11111
#define IDC_VALUE_LIST_COMBO 11113
#define IDC_GRID_CELL_EDITOR 256
// The pen cursor over a picture field being drawn into.
#define IDCUR_PICTURE_PEN 32631
