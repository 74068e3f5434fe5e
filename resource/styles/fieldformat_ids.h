// Ids of the "Field Format" dialog (resource/styles/fieldformat.rc) and of its strings, shared by the
// script and the code.
#pragma once

#define IDD_FIELD_FORMAT 32724

// Kind buttons.
#define IDC_FORMAT_AS_ENTERED 101
#define IDC_FORMAT_DATE 102
#define IDC_FORMAT_TIME 103
#define IDC_FORMAT_NUMERIC 104
#define IDC_FORMAT_TEXT 105
// Time controls.
#define IDC_FORMAT_TIME_LIST 107
#define IDC_FORMAT_24_HOUR 110
#define IDC_FORMAT_12_HOUR 111
#define IDC_FORMAT_AM_TEXT 112
#define IDC_FORMAT_PM_TEXT 113
#define IDC_FORMAT_PM_LABEL 117
#define IDC_FORMAT_TIME_SEPARATOR 118
// Number and text controls.
#define IDC_FORMAT_NUMBER_PATTERN 108
#define IDC_FORMAT_TEXT_CASE 109
#define IDC_FORMAT_NUMBER_NAMES 150
// Date controls.
#define IDC_FORMAT_DAY_MONTH_YEAR 120
#define IDC_FORMAT_MONTH_DAY_YEAR 121
#define IDC_FORMAT_YEAR_MONTH_DAY 122
#define IDC_FORMAT_DATE_OTHER 123
#define IDC_FORMAT_WEEKDAY 125
#define IDC_FORMAT_MONTH 126
#define IDC_FORMAT_DAY 127
#define IDC_FORMAT_YEAR 128
#define IDC_FORMAT_SEPARATOR1 129
#define IDC_FORMAT_SEPARATOR2 130
#define IDC_FORMAT_SEPARATOR3 131
#define IDC_FORMAT_DATE_PATTERN 133
#define IDC_FORMAT_ON_INPUT 140
#define IDC_FORMAT_SAMPLE 116

// Format formula templates; "," stands for the list separator.
#define IDS_FORMAT_TIME_TEMPLATE 106
#define IDS_FORMAT_NUMBER_TEMPLATE 108
#define IDS_FORMAT_UPPER 110
#define IDS_FORMAT_LOWER 111
#define IDS_FORMAT_PROPER 112
#define IDS_FORMAT_DATE_TEMPLATE 113
// Number presets; l, d and t stand for the list, decimal and thousands separators.
#define IDS_FORMAT_PRESET_FIRST 128
#define IDS_FORMAT_PRESET_LAST 133
#define IDS_FORMAT_CASE_FIRST 134
#define IDS_FORMAT_PRESET_NAME_FIRST 8250
#define IDS_FORMAT_PRESET_NAME_LAST 8259
#define IDS_FORMAT_AS_ENTERED_SAMPLE 8951
// The other date forms offered in the "Other" combo: the strings from the first to the last that
// load (the quarter forms).
#define IDS_FORMAT_OTHER_DATE_FIRST 528
#define IDS_FORMAT_OTHER_DATE_LAST 544
#define IDS_FORMAT_INCOMPLETE 33324
// The Field Definition dialog's label over the template combo.
#define IDS_TEMPLATE_LABEL 9520
