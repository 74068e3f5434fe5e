// Strings of display format editing (resource/styles/displayformats.rc) beside those of the Field Format
// dialog (resource/styles/fieldformat_ids.h).
#pragma once

// The character of the format templates that stands for the list separator.
#define IDS_FORMAT_LIST_MARK 101
// The older date form: a separator and a form number.
#define IDS_FORMAT_OLD_DATE_TEMPLATE 105
// Scanning a stored format's time arguments.
#define IDS_FORMAT_TIME_SCAN 107
// The date pattern of older date form n is string IDS_FORMAT_OLD_DATE_BASE + n; forms 1 to 4 put
// their separator in with "%s".
#define IDS_FORMAT_OLD_DATE_BASE 463
#define IDS_FORMAT_OLD_DATE_LAST 476
// The captions of the properties panel's format-page labels: string (property + 531) for the
// properties 250 to 260.
#define IDS_FORMAT_CAPTION_OFFSET 531
#define IDS_FORMAT_CAPTION_CURRENT 781
#define IDS_FORMAT_CAPTION_CODE 782
#define IDS_FORMAT_CAPTION_WEEKDAY 783
#define IDS_FORMAT_CAPTION_MONTH 784
#define IDS_FORMAT_CAPTION_DAY 785
#define IDS_FORMAT_CAPTION_YEAR 786
#define IDS_FORMAT_CAPTION_TIME 787
#define IDS_FORMAT_CAPTION_TIME_SEPARATOR 789
#define IDS_FORMAT_CAPTION_TIME_SUFFIX 790
#define IDS_FORMAT_CAPTION_PREDEFINED 791
