// Strings of display format editing (resource/styles/displayformats.rc) beside those of the Field Format
// dialog (resource/styles/fieldformat_ids.h).
#pragma once

// The character of the format templates that stands for the list separator.
#define IDS_FORMAT_LIST_MARK 101
// The older date form: a separator and a form number.
#define IDS_FORMAT_OLD_DATE_TEMPLATE 105
// Scanning a stored format's text: the date pattern, the time arguments, the number pattern.
#define IDS_FORMAT_TIME_SCAN 107
#define IDS_FORMAT_NUMBER_SCAN 109
#define IDS_FORMAT_DATE_SCAN 114
// The date pattern of older date form n is string IDS_FORMAT_OLD_DATE_BASE + n; forms 1 to 4 put
// their separator in with "%s".
#define IDS_FORMAT_OLD_DATE_BASE 463
#define IDS_FORMAT_OLD_DATE_LAST 476
