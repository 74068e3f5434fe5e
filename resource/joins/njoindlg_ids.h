// Ids of the Join dialog, its canvas and the Relational Options dialog (resource/joins/njoindlg.rc),
// shared by the script and the code.
#pragma once

#include "utils/resource_ids.h"

// Relational Options: the two tables' insert and delete choices.
#define IDD_RELATIONAL_OPTIONS 32716
#define IDC_RELOPT_INSERT_FIRST 102
#define IDC_RELOPT_INSERT_FIRST_TEXT 103
#define IDC_RELOPT_DELETE_FIRST 104
#define IDC_RELOPT_INSERT_SECOND 114
#define IDC_RELOPT_INSERT_SECOND_TEXT 115
#define IDC_RELOPT_DELETE_SECOND 116

// The Join dialog.
#define IDD_JOIN 32734
#define IDC_JOIN_OPEN 101
#define IDC_JOIN_JOIN 102
#define IDC_JOIN_CLOSE 103
#define IDC_JOIN_UNJOIN 104
#define IDC_JOIN_OPTIONS 105
#define IDC_JOIN_CANVAS 107
#define IDC_JOIN_FILE 108
#define IDC_JOIN_FIELD 109
#define IDC_JOIN_ALIAS 110
#define IDC_JOIN_PRINT 111
#define IDC_JOIN_TYPE 113
#define IDC_JOIN_WIDTH 114
#define IDC_JOIN_FILE_FRAME 115
#define IDC_JOIN_FIELD_FRAME 116
#define IDC_JOIN_TYPE_FRAME 117
#define IDC_JOIN_WIDTH_FRAME 118

// Settings of the dialog's rectangle.
#define IDS_KEY_JOIN_DLG_X 576
#define IDS_KEY_JOIN_DLG_Y 577
#define IDS_KEY_JOIN_DLG_W 578
#define IDS_KEY_JOIN_DLG_H 579
// The print job's name.
#define IDS_JOIN_INFORMATION 507
// The information lines ("Type: %s" is IDS_FLDDEF_VARIABLE_TYPE).
#define IDS_JOIN_FILE_LINE 8490
#define IDS_JOIN_FIELD_LINE 8491
#define IDS_JOIN_WIDTH_LINE 8493
// Messages of the commands (those the error reporter prepares, closing a table and the join limit, are
// declared with the program's messages).
#define IDS_JOIN_CYCLE 32832
#define IDS_JOIN_EXISTS 32844
#define IDS_JOIN_FIELD_TWICE 55652
// The cursor over a field a dragged field can be joined to (the other drag cursors are those of
// resource/framework/dragsource_ids.h).
#define IDCUR_JOIN_TARGET 13
