// Ids of the Join dialog, its canvas and the Relational Options dialog (resource/njoindlg.rc),
// shared by the script and the code.
#pragma once

// Relational Options: the two tables' insert and delete choices.
#define IDD_RELATIONAL_OPTIONS 32716
#define IDC_RELOPT_INSERT_FIRST 102
#define IDC_RELOPT_INSERT_FIRST_TEXT 103
#define IDC_RELOPT_DELETE_FIRST 104
#define IDC_RELOPT_INSERT_SECOND 114
#define IDC_RELOPT_INSERT_SECOND_TEXT 115
#define IDC_RELOPT_DELETE_SECOND 116
