// The Summary dialog of a summary panel and the texts that describe summary panels.
#pragma once

#define IDD_SUMMARY 32732
#define IDC_SUMMARY_EVERY 102
#define IDC_SUMMARY_GROUPED 103
#define IDC_SUMMARY_ALL 104
#define IDC_SUMMARY_COUNT 105
#define IDC_SUMMARY_TABLE 106
#define IDC_SUMMARY_LEFT 111
#define IDC_SUMMARY_CENTER 112
#define IDC_SUMMARY_RIGHT 113
#define IDC_SUMMARY_LEADING 115
#define IDC_SUMMARY_TRAILING 116
#define IDC_SUMMARY_PAGE_BREAK 120
#define IDC_SUMMARY_FIELDS 132

// Eighteen descriptions in the order: left, centred, right; within each every n, grouped, all
// records; the nine leading ones first.
#define IDS_SUMMARY_PANEL_FIRST 66
#define IDS_SUMMARY_PANEL_LAST 83
#define IDS_SUMMARY_NEEDS_FIELD 33292
