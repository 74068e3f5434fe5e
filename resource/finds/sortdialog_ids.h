// Templates, controls and messages of the Sort dialog and its pages.
#pragma once

#define IDD_SORT 32714
#define IDD_SORT_DEFAULTS 26490  // the Preferences page of the tables' default sorts

// Controls (the same ids in every template).
#define IDC_SORT_TABLES 101
#define IDC_SORT_FIELDS 102
#define IDC_SORT_ASCENDING 103
#define IDC_SORT_DESCENDING 104
#define IDC_SORT_KEYS 105
#define IDC_SORT_CLEAR 110
#define IDC_SORT_ADD 111
#define IDC_SORT_REMOVE 112
#define IDC_SORT_SUMMARIES 120
#define IDC_SORT_SUMMARY_FIELDS 135
#define IDC_SORT_SUMMARIZED_ON 141
// The macro step page's own controls.
#define IDC_SORT_STEP_ASK 400
#define IDC_SORT_STEP_NOW 410
#define IDC_SORT_STEP_GROUP 500

#define IDS_SUMMARY_ALL_RECORDS_IN 64
#define IDS_SUMMARY_ALL_DATABASES 65
#define IDS_CANNOT_SORT_ON 55647
